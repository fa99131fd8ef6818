/*
 * Turns a file time into local date text, the details through an OLE date and the system's locale
 * formatting, the report through a fixed picture.
 */
#include "cleaners/browsers/visit_dates.h"

#include <oleauto.h>

#include "framework/ole_date_time.h"

namespace {

constexpr wchar_t kInvalidDate[] = L"Invalid DateTime";
constexpr wchar_t kReportPicture[] = L"%d-%b-%y %H:%M";

// On false `local` may be unset, so callers must not read it.
bool ToLocalTime(const FILETIME& visited, SYSTEMTIME* local) {
  FILETIME local_time;
  return FileTimeToLocalFileTime(&visited, &local_time) && FileTimeToSystemTime(&local_time, local);
}

// Frees the string that a call stored through Out(); copying is barred because two owners would
// free it twice.
class ScopedBstr {
 public:
  ScopedBstr() = default;
  ~ScopedBstr() { SysFreeString(text_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  BSTR* Out() { return &text_; }
  const wchar_t* Get() const { return text_ ? text_ : L""; }

 private:
  BSTR text_ = nullptr;
};

}  // namespace

CString DetailsDateText(const FILETIME& visited) {
  SYSTEMTIME local;
  DATE date = 0;
  if (!ToLocalTime(visited, &local) || !SystemTimeToVariantTime(&local, &date)) {
    return kInvalidDate;
  }
  ScopedBstr text;
  if (FAILED(VarBstrFromDate(date, LANG_USER_DEFAULT, 0, text.Out()))) return kInvalidDate;
  // The returned CString is built before `text` goes out of scope and frees its string.
  return text.Get();
}

CString ReportDateText(const FILETIME& visited) {
  SYSTEMTIME local;
  if (!ToLocalTime(visited, &local)) return kInvalidDate;
  COleDateTime date(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                    local.wSecond);
  return date.Format(kReportPicture);
}
