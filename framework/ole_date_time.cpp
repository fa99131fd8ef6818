/*
 * Keeps a date as a signed day count with the time of day as its fraction, and converts between
 * that number and calendar fields. SetFields and GetFields are the two directions, and both go
 * through a day count from 1970-01-01. Format and the single-field getters rely on GetFields,
 * which refuses a date that is not marked valid or not finite, so date_ and status_ have to be set
 * together.
 */
#include "framework/ole_date_time.h"

#include <cmath>
#include <ctime>

#ifdef _WIN32
#include <windows.h>

#include <oleauto.h>
#endif

namespace {

constexpr int kSecondsPerDay = 86400;
// Days from 1970-01-01 to 1899-12-30.
constexpr int64_t kEpochOffsetDays = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // is the last day of its year.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  // Five months from March span 153 days, which makes (153 * m + 2) / 5 the days before month m.
  // For 5 January m is 10, so 1532 / 5 = 306, and 306 + 5 - 1 = 310.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 years have 146097 days. Counted from 0000-03-01, 1970-01-01 is day 719468, so the
  // subtraction makes that date 0.
  return era * 146097 + day_of_era - 719468;
}

void CivilFromDays(int64_t days, DateFields* fields) {
  days += 719468;
  // Integer division rounds toward zero, so a negative count is lowered first: -1 becomes -146097
  // and gives era -1, not 0.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  // Leap days are taken out before the division by 365. Day 1460, a 29 February, gives (1460 - 1)
  // / 365 = 3 and so stays in its own year.
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // The reverse of the month formula in DaysFromCivil: day 310 gives 1552 / 153 = 10, which is
  // January, and 310 - 306 + 1 = 5 is the day.
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  fields->day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  fields->month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  fields->year = static_cast<int>(year_of_era + era * 400 + (fields->month <= 2));
}

const wchar_t* const kMonthAbbreviations[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                              L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

void AppendNumber(std::wstring& out, int value, int width) {
  std::wstring digits = std::to_wstring(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), L'0');
  out += digits;
}

// One picture letter of a strftime-like format; unknown letters stay as written.
void AppendField(std::wstring& out, wchar_t letter, const DateFields& f) {
  const struct {
    wchar_t letter;
    int value;
    int width;
  } kNumbers[] = {{L'Y', f.year, 4}, {L'y', f.year % 100, 2}, {L'm', f.month, 2}, {L'd', f.day, 2},
                  {L'H', f.hour, 2}, {L'M', f.minute, 2},     {L'S', f.second, 2}};
  for (const auto& number : kNumbers) {
    if (number.letter == letter) return AppendNumber(out, number.value, number.width);
  }
  if (letter == L'b') {
    // The index needs a month from 1 to 12; Format calls this only with fields that GetFields has
    // accepted.
    out += kMonthAbbreviations[f.month - 1];
  } else if (letter == L'%') {
    out += L'%';
  } else {
    out += L'%';
    out += letter;
  }
}

bool ParseWithSystem(const wchar_t* text, uint32_t flags, uint32_t locale, double* date) {
#ifdef _WIN32
  DATE parsed = 0;
  if (FAILED(VarDateFromStr(const_cast<wchar_t*>(text), locale, flags, &parsed))) return false;
  *date = parsed;
  return true;
#else
  (void)text, (void)flags, (void)locale, (void)date;
  return false;
#endif
}

DateFields LocalTimeNow() {
  DateFields now;
#ifdef _WIN32
  SYSTEMTIME local;
  GetLocalTime(&local);
  now = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
#else
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
         local.tm_hour,        local.tm_min,     local.tm_sec};
#endif
  return now;
}

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime() {
  COleDateTime now;
  now.SetFields(LocalTimeNow());
  return now;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  DateFields fields{year, month, day, hour, minute, second};
  if (!AreValidDateFields(fields)) {
    date_ = 0.0;
    status_ = invalid;
    return 1;
  }
  SetFields(fields);
  return 0;
}

void COleDateTime::SetFields(const DateFields& f) {
  // The offset is negative, so subtracting it moves the zero day back to 1899-12-30: 1970-01-01
  // gives 0 + 25569.
  const int64_t days = DaysFromCivil(f.year, f.month, f.day) - kEpochOffsetDays;
  const double time = (f.hour * 3600 + f.minute * 60 + f.second) / double{kSecondsPerDay};
  // Before the zero day the time is subtracted, so that the fraction's size is still the time of
  // day: 1899-12-28 18:00 is day -2 and time 0.75, stored as -2.75.
  date_ = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
  status_ = valid;
}

bool COleDateTime::GetFields(DateFields* fields) const {
  if (status_ != valid || !std::isfinite(date_)) return false;
  // Whole seconds from 1899-12-30, rounded to the nearest one.
  const double whole_days = std::trunc(date_);
  const double fraction = std::fabs(date_ - whole_days);
  int64_t days = static_cast<int64_t>(whole_days);
  int64_t seconds = std::llround(fraction * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    days += days >= 0 ? 1 : -1;
  }
  CivilFromDays(days + kEpochOffsetDays, fields);
  fields->hour = static_cast<int>(seconds / 3600);
  fields->minute = static_cast<int>(seconds / 60 % 60);
  fields->second = static_cast<int>(seconds % 60);
  // A finite number can still fall outside the years 100 to 9999. The caller's fields have been
  // written even when this returns false.
  return AreValidDateFields(*fields);
}

bool COleDateTime::ParseDateTime(const wchar_t* text, uint32_t flags, uint32_t locale) {
  DateFields fields;
  // The fixed forms go first, so "1/5/2006" is 5 January whatever the locale says.
  if (text && ParseDateText(text, &fields)) {
    SetFields(fields);
    return true;
  }
  double date = 0.0;
  if (text && ParseWithSystem(text, flags, locale, &date)) {
    date_ = date;
    status_ = valid;
    return true;
  }
  date_ = 0.0;
  status_ = invalid;
  return false;
}

CString COleDateTime::Format(const wchar_t* picture) const {
  // Tested before GetFields, which fails for a null date too and would lead to the text for
  // invalid ones.
  if (status_ == null) return CString();
  DateFields f;
  if (!GetFields(&f)) return L"Invalid DateTime";
  std::wstring out;
  for (const wchar_t* p = picture ? picture : L""; *p; ++p) {
    // A percent sign at the very end is copied as it is; testing p[1] also keeps ++p below from
    // landing on the terminator, which the loop would then step over.
    if (*p != L'%' || !p[1]) {
      out += *p;
      continue;
    }
    AppendField(out, *++p, f);
  }
  return CString(std::move(out));
}

// Each call converts the whole date again and picks one field. The -1 cannot be mistaken for a
// value, since accepted fields are not negative.
int COleDateTime::Field(int DateFields::*member) const {
  DateFields fields;
  return GetFields(&fields) ? fields.*member : -1;
}
