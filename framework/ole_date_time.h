#pragma once

#include <cstdint>

#include "framework/cstring.h"
#include "framework/date_fields.h"

#ifdef _WIN32
#include <windows.h>
// The system headers name an old tick-count function so.
#undef GetCurrentTime
#endif

// A local date and time as a count of days since 1899-12-30 00:00, the
// fraction being the time of day (before that day the fraction counts
// forwards from the whole day, so -1.25 is 1899-12-29 06:00).
class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };
  static constexpr uint32_t kLangUserDefault = 0x400;

  // 1899-12-30 00:00:00, valid.
  COleDateTime() = default;
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  // The local time now, to the second.
  static COleDateTime GetCurrentTime();

  // Invalid fields leave the date invalid; returns 0 when valid, 1 when not.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);

  // Reads the date texts the program writes (see ParseDateText); on Windows
  // other texts go to the system's parser of the given locale. A text that
  // does not parse makes the date invalid.
  bool ParseDateTime(const wchar_t* text, uint32_t flags = 0, uint32_t locale = kLangUserDefault);

  // Pictures as strftime knows them: %Y %y %m %d %H %M %S %b and %%; any
  // other character is copied. An invalid date gives "Invalid DateTime", a
  // null one the empty text.
  CString Format(const wchar_t* picture) const;

  DateTimeStatus GetStatus() const { return status_; }
  void SetStatus(DateTimeStatus status) { status_ = status; }
  double GetDate() const { return date_; }

  // -1 when the date is not valid.
  int GetYear() const { return Field(&DateFields::year); }
  int GetMonth() const { return Field(&DateFields::month); }
  int GetDay() const { return Field(&DateFields::day); }
  int GetHour() const { return Field(&DateFields::hour); }
  int GetMinute() const { return Field(&DateFields::minute); }
  int GetSecond() const { return Field(&DateFields::second); }

 private:
  int Field(int DateFields::*member) const;
  bool GetFields(DateFields* fields) const;
  void SetFields(const DateFields& fields);

  double date_ = 0.0;
  DateTimeStatus status_ = valid;
};
