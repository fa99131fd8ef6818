#pragma once

#include <string>
#include <string_view>

// The framework's wide string: value semantics over std::wstring, with the
// members the program uses. Positions and lengths are ints, as callers expect.
class CString {
 public:
  CString() = default;
  CString(const wchar_t* text);  // null gives an empty string
  CString(const wchar_t* text, int length);
  CString(std::wstring text) : text_(std::move(text)) {}
  CString(std::wstring_view text) : text_(text) {}
  CString(wchar_t ch, int repeat = 1);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }

  const wchar_t* GetString() const { return text_.c_str(); }
  operator const wchar_t*() const { return text_.c_str(); }
  const std::wstring& str() const { return text_; }

  wchar_t GetAt(int index) const { return text_.at(static_cast<size_t>(index)); }

  CString& operator+=(const CString& other);
  CString& operator+=(const wchar_t* other);
  CString& operator+=(wchar_t ch);

  int Compare(const wchar_t* other) const;
  int CompareNoCase(const wchar_t* other) const;

  // -1 when not found.
  int Find(const wchar_t* sub, int start = 0) const;
  int Find(wchar_t ch, int start = 0) const;
  int ReverseFind(wchar_t ch) const;

  // Out-of-range counts and positions are clamped, as in the original class.
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Replaces every occurrence; returns how many were replaced.
  int Replace(const wchar_t* old_text, const wchar_t* new_text);
  CString& MakeLower();
  CString& MakeUpper();
  CString& Trim();

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend auto operator<=>(const CString& a, const CString& b) { return a.text_ <=> b.text_; }

 private:
  std::wstring text_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const wchar_t* b);
CString operator+(const wchar_t* a, const CString& b);
CString operator+(const CString& a, wchar_t b);
