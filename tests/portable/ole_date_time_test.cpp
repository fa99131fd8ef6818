/*
 * Checks COleDateTime, which keeps a date as a count of days with the time as a fraction, and the
 * strict parser behind its text input. Dates are built from fields or text and read back through
 * ExpectFields, GetDate or Format. Along with the value goes a status of valid, invalid or null,
 * and the failure tests check what the getters and Format give in the other two states.
 */
#include "framework/ole_date_time.h"

#include <gtest/gtest.h>

namespace {

struct Stamp {
  int year, month, day, hour, minute, second;
};

void ExpectFields(const COleDateTime& date, const Stamp& expected) {
  // Stops here for a date that is not valid, whose fields would only add noise. The assertion
  // leaves this helper, not the calling test.
  ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(date.GetYear(), expected.year);
  EXPECT_EQ(date.GetMonth(), expected.month);
  EXPECT_EQ(date.GetDay(), expected.day);
  EXPECT_EQ(date.GetHour(), expected.hour);
  EXPECT_EQ(date.GetMinute(), expected.minute);
  EXPECT_EQ(date.GetSecond(), expected.second);
}

TEST(COleDateTime, DefaultIsTheValidZeroDate) {
  COleDateTime zero;
  EXPECT_EQ(zero.GetDate(), 0.0);
  ExpectFields(zero, {1899, 12, 30, 0, 0, 0});
}

TEST(COleDateTime, SerialDaysCountFromTheZeroDate) {
  // Before the zero date the fraction still counts forward from midnight: -1.25 is the day before,
  // at a quarter past its start, 06:00, and not 18:00 two days before.
  const struct {
    Stamp stamp;
    double date;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 25569.0},     {{2006, 1, 5, 12, 0, 0}, 38722.5},
      {{1899, 12, 29, 6, 0, 0}, -1.25},     {{1000, 1, 1, 0, 0, 0}, -328716.0},
      {{9999, 12, 31, 0, 0, 0}, 2958465.0},
  };
  for (const auto& c : cases) {
    const Stamp& s = c.stamp;
    COleDateTime date(s.year, s.month, s.day, s.hour, s.minute, s.second);
    EXPECT_DOUBLE_EQ(date.GetDate(), c.date) << s.year;
    ExpectFields(date, s);
  }
}

// A second is 1/86400 of a day and has no exact binary fraction, so a getter that cut off instead
// of rounding could land one second short.
TEST(COleDateTime, FieldsSurviveTheRoundTripToTheSecond) {
  for (Stamp s : {Stamp{1000, 1, 1, 12, 0, 1}, Stamp{1899, 12, 29, 23, 59, 59},
                  Stamp{2024, 2, 29, 0, 0, 1}, Stamp{2038, 1, 19, 3, 14, 8}}) {
    ExpectFields(COleDateTime(s.year, s.month, s.day, s.hour, s.minute, s.second), s);
  }
}

TEST(COleDateTime, ImpossibleFieldsMakeItInvalid) {
  for (Stamp s :
       {Stamp{2006, 2, 29, 0, 0, 0}, Stamp{2006, 13, 1, 0, 0, 0}, Stamp{99, 1, 1, 0, 0, 0},
        Stamp{2006, 1, 1, 24, 0, 0}, Stamp{2006, 4, 31, 0, 0, 0}}) {
    COleDateTime date;
    // A result of 1 reports the failure. Year 99 is refused, not taken as 1999.
    EXPECT_EQ(date.SetDateTime(s.year, s.month, s.day, s.hour, s.minute, s.second), 1);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(date.GetDay(), -1);
    EXPECT_EQ(date.Format(L"%Y"), L"Invalid DateTime");
  }
}

TEST(COleDateTime, FormatsStrftimePictures) {
  COleDateTime date(2006, 1, 5, 14, 7, 9);
  EXPECT_EQ(date.Format(L"%Y-%m-%d %H:%M:%S"), L"2006-01-05 14:07:09");
  EXPECT_EQ(date.Format(L"%d-%b-%y %H:%M"), L"05-Jan-06 14:07");
  EXPECT_EQ(date.Format(L"%Y%m%d%H%M%S"), L"20060105140709");
  // An unknown conversion is copied as it stands.
  EXPECT_EQ(date.Format(L"100%% %Q"), L"100% %Q");
  EXPECT_EQ(COleDateTime(1000, 1, 1, 0, 0, 0).Format(L"%Y-%m-%d"), L"1000-01-01");
  COleDateTime nothing;
  // A null date formats as empty text, while an invalid one gives a message.
  nothing.SetStatus(COleDateTime::null);
  EXPECT_EQ(nothing.Format(L"%Y"), L"");
}

TEST(COleDateTime, ParsesTheTextsTheProgramWrites) {
  const struct {
    const wchar_t* text;
    Stamp stamp;
  } cases[] = {
      {L"2006-01-05 14:07:09", {2006, 1, 5, 14, 7, 9}},
      {L"1000-01-01 00:00:00", {1000, 1, 1, 0, 0, 0}},
      {L"2006-01-05", {2006, 1, 5, 0, 0, 0}},
      {L"  2006-01-05 14:07  ", {2006, 1, 5, 14, 7, 0}},
      {L"05-Jan-06 14:07", {2006, 1, 5, 14, 7, 0}},
      {L"31-Dec-99 23:59", {1999, 12, 31, 23, 59, 0}},
      {L"29-feb-2028 00:00", {2028, 2, 29, 0, 0, 0}},
      {L"1/5/2006 2:07:00 PM", {2006, 1, 5, 14, 7, 0}},
      {L"12/31/2005 12:00:00 AM", {2005, 12, 31, 0, 0, 0}},
      {L"1/5/2006", {2006, 1, 5, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starts from another date, so a parse that succeeds without storing its fields would show.
    // Two-digit years go to either century, 06 to 2006 and 99 to 1999, and 12 AM is hour 0.
    COleDateTime date(1990, 1, 1, 0, 0, 0);
    EXPECT_TRUE(date.ParseDateTime(c.text)) << c.text;
    ExpectFields(date, c.stamp);
  }
}

TEST(COleDateTime, TextThatDoesNotParseMakesItInvalid) {
  // The cast gives the null pointer the same type as the literals, without which the list's
  // element type could not be deduced.
  for (const wchar_t* text :
       {L"", L"abc", L"2006-02-30", L"Never", static_cast<const wchar_t*>(nullptr)}) {
    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(text));
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
  }
}

TEST(COleDateTime, CurrentTimeIsValidLocalTime) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  EXPECT_GE(now.GetYear(), 2024);
}

TEST(ParseDateText, IsStrictAboutItsForms) {
  for (const wchar_t* text :
       {L"2006-13-05 14:07:00", L"2006-01-05 25:00", L"2006-01-05x", L"06-01-05",
        L"05-Foo-06 14:07", L"05-Jan-006 14:07", L"1/5/2006 13:00 PM", L"1/5/2006 0:00 AM",
        L"2006-01-05 14", L"2006-01-05 14:07:", L"2006-001-05"}) {
    // A failed parse must leave the caller's fields alone, so they start with values that can be
    // recognized.
    DateFields fields{1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(ParseDateText(text, &fields)) << text;
    EXPECT_EQ(fields.year, 1);
  }
}

}  // namespace
