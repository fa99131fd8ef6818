/*
 * Turns a few fixed date texts into DateFields without consulting a locale. ParseDateText trims
 * the text, lets ReadDate try the three date forms in turn and then reads an optional time. The
 * caller's fields are written only once the whole text is used up and names a real date. The
 * readers share a Scanner, and alternatives are retried from a copy of it or from a restored
 * position.
 */
#include "framework/date_fields.h"

#include <array>
#include <cwctype>

namespace {

constexpr std::array<const wchar_t*, 12> kMonthAbbreviations = {
    L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

// A century is a leap year only when 400 divides it: 2000 is one, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so it must already be known to lie between 1 and 12.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads the text from left to right; every reader leaves the position alone
// when it fails.
class Scanner {
 public:
  explicit Scanner(std::wstring_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }

  // One to `max_digits` decimal digits; `*digits` tells how many were read.
  bool Number(int max_digits, int* value, int* digits = nullptr) {
    size_t start = pos_;
    int result = 0;
    while (pos_ < text_.size() && pos_ - start < static_cast<size_t>(max_digits) &&
           text_[pos_] >= L'0' && text_[pos_] <= L'9') {
      result = result * 10 + (text_[pos_++] - L'0');
    }
    if (pos_ == start) return false;
    // A longer run of digits fails as a whole instead of being split: with a limit of 2, "123" is
    // not read as 12 followed by a 3.
    if (pos_ < text_.size() && text_[pos_] >= L'0' && text_[pos_] <= L'9') {
      pos_ = start;  // more digits than allowed
      return false;
    }
    *value = result;
    if (digits) *digits = static_cast<int>(pos_ - start);
    return true;
  }

  bool Char(wchar_t expected) {
    if (pos_ >= text_.size() || text_[pos_] != expected) return false;
    ++pos_;
    return true;
  }

  bool Blanks() {
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] == L' ') ++pos_;
    return pos_ > start;
  }

  // A word of the list, matched without regard to case; its index.
  template <size_t N>
  bool Word(const std::array<const wchar_t*, N>& words, int* index) {
    for (size_t i = 0; i < N; ++i) {
      std::wstring_view word = words[i];
      // The position never passes the end of the text, so this unsigned difference cannot wrap.
      if (text_.size() - pos_ < word.size()) continue;
      bool same = true;
      for (size_t k = 0; k < word.size() && same; ++k) {
        same = std::towlower(text_[pos_ + k]) == std::towlower(word[k]);
      }
      if (same) {
        pos_ += word.size();
        *index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  size_t Position() const { return pos_; }
  void Restore(size_t pos) { pos_ = pos; }

 private:
  std::wstring_view text_;
  size_t pos_ = 0;
};

int FullYear(int year, int digits) {
  // The digit count decides, not the value: "06" becomes 2006 and "85" becomes 1985, while "0006"
  // stays 6 and later fails the range check.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// "H:MM", "H:MM:SS", each optionally followed by " AM" or " PM".
bool ReadTime(Scanner& in, DateFields* fields) {
  if (!in.Number(2, &fields->hour) || !in.Char(L':') || !in.Number(2, &fields->minute)) {
    return false;
  }
  size_t before_seconds = in.Position();
  // Seconds are optional. When they cannot be read, the position goes back to before the colon, so
  // a text such as "14:07:" still has a colon left and fails the caller's end check.
  if (!in.Char(L':') || !in.Number(2, &fields->second)) in.Restore(before_seconds);
  size_t before_marker = in.Position();
  static constexpr std::array<const wchar_t*, 2> kMarkers = {L"AM", L"PM"};
  int marker = 0;
  if (!in.Blanks() || !in.Word(kMarkers, &marker)) {
    in.Restore(before_marker);
    return true;
  }
  if (fields->hour < 1 || fields->hour > 12) return false;
  // The remainder turns 12 into 0, so 12 AM is hour 0, 12 PM is 0 + 12 = 12 and 2 PM is 2 + 12 =
  // 14.
  fields->hour = fields->hour % 12 + (marker == 1 ? 12 : 0);
  return true;
}

// "YYYY-MM-DD"
bool ReadIsoDate(Scanner& in, DateFields* fields) {
  int digits = 0;
  // The year needs exactly four digits, so "05-Jan-06" stops here with a count of 2 and is left to
  // the next form.
  return in.Number(4, &fields->year, &digits) && digits == 4 && in.Char(L'-') &&
         in.Number(2, &fields->month) && in.Char(L'-') && in.Number(2, &fields->day);
}

// "DD-Mon-YY" or "DD-Mon-YYYY"
bool ReadAbbreviatedDate(Scanner& in, DateFields* fields) {
  int month = 0, digits = 0;
  if (!in.Number(2, &fields->day) || !in.Char(L'-') || !in.Word(kMonthAbbreviations, &month) ||
      !in.Char(L'-') || !in.Number(4, &fields->year, &digits) || digits == 3) {
    return false;
  }
  fields->month = month + 1;
  fields->year = FullYear(fields->year, digits);
  return true;
}

// "M/D/YYYY"
bool ReadNumericDate(Scanner& in, DateFields* fields) {
  int digits = 0;
  if (!in.Number(2, &fields->month) || !in.Char(L'/') || !in.Number(2, &fields->day) ||
      !in.Char(L'/') || !in.Number(4, &fields->year, &digits) || digits == 3) {
    return false;
  }
  fields->year = FullYear(fields->year, digits);
  return true;
}

bool ReadDate(Scanner& in, DateFields* fields) {
  for (auto reader : {ReadIsoDate, ReadAbbreviatedDate, ReadNumericDate}) {
    // Each form starts from a copy, since a failed reader may have consumed characters. Fields it
    // has written stay behind, but a reader that succeeds sets year, month and day anew.
    Scanner attempt = in;
    if (reader(attempt, fields)) {
      in = attempt;
      return true;
    }
  }
  return false;
}

}  // namespace

bool AreValidDateFields(const DateFields& f) {
  // The month's range is tested before DaysInMonth is called, and && stops there for month 0 or
  // 13, which would index outside its table.
  return f.year >= 100 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DaysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
         f.minute <= 59 && f.second >= 0 && f.second <= 59;
}

bool ParseDateText(std::wstring_view text, DateFields* fields) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  Scanner in(text);
  DateFields parsed;
  if (!ReadDate(in, &parsed)) return false;
  // After the date comes either the end or at least one blank and a time, so "2006-01-05x" fails
  // at Blanks.
  if (!in.AtEnd() && (!in.Blanks() || !ReadTime(in, &parsed))) return false;
  if (!in.AtEnd() || !AreValidDateFields(parsed)) return false;
  *fields = parsed;
  return true;
}
