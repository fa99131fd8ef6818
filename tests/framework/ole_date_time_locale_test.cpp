/*
 * Lets the system write a fixed date in the user's locale and in German, then checks that
 * ParseDateTime reads each text back to the same second.
 */
#include "framework/ole_date_time.h"

#include <gtest/gtest.h>

#include <oleauto.h>

namespace {

// What the system writes for a date in a locale.
std::wstring SystemText(const SYSTEMTIME& time, LCID locale) {
  SYSTEMTIME copy = time;
  DATE date = 0;
  EXPECT_TRUE(SystemTimeToVariantTime(&copy, &date));
  BSTR text = nullptr;
  EXPECT_EQ(VarBstrFromDate(date, locale, 0, &text), S_OK);
  std::wstring result = text ? text : L"";
  SysFreeString(text);
  return result;
}

TEST(COleDateTimeLocale, ReadsWhatTheSystemWritesInTheLocale) {
  // The third field is the day of the week: 4 is Thursday, and 5 is the day of the month.
  const SYSTEMTIME time = {2006, 1, 4, 5, 14, 7, 9, 0};
  const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
  for (LCID locale : {static_cast<LCID>(LANG_USER_DEFAULT), german}) {
    const std::wstring text = SystemText(time, locale);
    COleDateTime date;
    ASSERT_TRUE(date.ParseDateTime(text.c_str(), 0, locale)) << text;
    EXPECT_EQ(date.Format(L"%Y-%m-%d %H:%M:%S"), L"2006-01-05 14:07:09") << text;
  }
}

}  // namespace
