#pragma once

#include <string_view>

// A calendar date and time of day, as broken-down fields.
struct DateFields {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// True when the fields name a real day of the proleptic Gregorian calendar in
// the years 100 to 9999 and a time of day.
bool AreValidDateFields(const DateFields& fields);

// The texts the program writes itself, independent of any locale:
//   "2006-01-05", "2006-01-05 14:07", "2006-01-05 14:07:00"
//   "05-Jan-06 14:07", "05-Jan-2006 14:07:00"
//   "1/5/2006", "1/5/2006 2:07 PM", "1/5/2006 14:07:00"
// with blanks allowed around the text. Two-digit years 00 to 29 are 2000 to
// 2029, 30 to 99 are 1930 to 1999. Fails on anything else or an impossible
// date.
bool ParseDateText(std::wstring_view text, DateFields* fields);
