/*
 * Pins the date routines to their serial form: a double whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. The table tests encode a civil date, compare
 * the serial and decode it again, so both directions have to agree. The clock and the format
 * settings are process-wide state; the tests that replace them put the defaults back before they
 * end, because later tests read the same state.
 */
#include <gtest/gtest.h>

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

using namespace tapkit;

TEST(RtlDate, EncodesDaysSince18991230) {
  struct Case {
    int Y, M, D;
    double Serial;
  };
  const Case Cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1},   {1900, 1, 1, 2},      {1900, 3, 1, 61},  // 1900 is no leap year
      {2000, 2, 29, 36585}, {2000, 3, 1, 36586}, {2024, 2, 29, 45351}, {1899, 12, 29, -1},
      {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  for (const Case& C : Cases) {
    // Whole day counts are exact in a double, so plain equality is enough.
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Serial) << C.Y << "-" << C.M << "-" << C.D;
    TDateParts P = DecodeDateTime(C.Serial);
    EXPECT_EQ(P.Year, C.Y);
    EXPECT_EQ(P.Month, C.M);
    EXPECT_EQ(P.Day, C.D);
  }
}

TEST(RtlDate, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
}

TEST(RtlDate, InvalidDatesAndTimesRaise) {
  // Covers day 29 in a common year and in 1900 (divisible by 100 but not by 400), day 31 of a
  // 30-day month, and values one step outside the month, day and year ranges.
  const int Bad[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2023, 4, 31}, {2023, 0, 1}, {2023, 13, 1},
                        {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& B : Bad) {
    EXPECT_THROW(EncodeDate(B[0], B[1], B[2]), EConvertError) << B[0] << "-" << B[1] << "-" << B[2];
    // 5 is a marker: a failed try must leave the output variable as it was.
    TDateTime V = 5;
    EXPECT_FALSE(TryEncodeDate(B[0], B[1], B[2], V));
    EXPECT_EQ(V, 5);
  }
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
  // The last valid day is 2958465, so 1e12 is far out of range. NaN compares false with both
  // limits, so a plain "below or above" test would let it through.
  EXPECT_THROW(DecodeDateTime(1e12), EConvertError);
  EXPECT_THROW(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()), EConvertError);
}

TEST(RtlDate, TimeOfDayWhateverTheSign) {
  TDateTime V = EncodeDateTime(2024, 7, 14, 13, 45, 30, 250);
  TDateParts P = DecodeDateTime(V);
  EXPECT_EQ(P.Year, 2024);
  EXPECT_EQ(P.Month, 7);
  EXPECT_EQ(P.Day, 14);
  EXPECT_EQ(P.Hour, 13);
  EXPECT_EQ(P.Minute, 45);
  EXPECT_EQ(P.Second, 30);
  EXPECT_EQ(P.MilliSecond, 250);

  // Before the epoch the time is subtracted: -1.25 is 1899-12-29 06:00.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  P = DecodeDateTime(-1.25);
  EXPECT_EQ(P.Day, 29);
  EXPECT_EQ(P.Hour, 6);

  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // A value a hair before midnight rounds to the next day, not to 24:00.
  P = DecodeDateTime(EncodeDate(2023, 12, 31) + 0.99999999999);
  EXPECT_EQ(P.Year, 2024);
  EXPECT_EQ(P.Month, 1);
  EXPECT_EQ(P.Day, 1);
  EXPECT_EQ(P.Hour, 0);
  EXPECT_EQ(P.MilliSecond, 0);
}

TEST(RtlDate, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 7, 14)), 1);   // a Sunday
  // The serial is about 45488.958. The time has to be cut off, since rounding up to 45489 would
  // give Tuesday, 3.
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 7, 15, 23, 0, 0, 0)), 2);
  // Serial -6: the C++ remainder by 7 is negative here and has to be brought up to 1, the Sunday
  // value.
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);  // proleptic Gregorian Monday
}

TEST(RtlDate, InjectedClockDrivesNowDateTime) {
  const TDateTime Fixed = EncodeDateTime(2021, 3, 4, 18, 30, 0, 0);
  // The lambda refers to the local Fixed, so it must be uninstalled before the test returns; a
  // null clock brings back the system one.
  SetClock([&] { return Fixed; });
  EXPECT_EQ(Now(), Fixed);
  EXPECT_EQ(Date(), EncodeDate(2021, 3, 4));
  EXPECT_EQ(Time(), EncodeTime(18, 30, 0, 0));
  SetClock(nullptr);
  // The system clock again: some time after this test was written.
  EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
  EXPECT_NE(Now(), Fixed);
}

TEST(RtlDate, FormatSettingsDefaultToEnglishAndCanBeReplaced) {
  EXPECT_EQ(FormatSettings().LongMonthNames[0], "January");
  EXPECT_EQ(FormatSettings().ShortMonthNames[11], "Dec");
  EXPECT_EQ(FormatSettings().LongDayNames[0], "Sunday");
  EXPECT_EQ(FormatSettings().ShortDayNames[6], "Sat");
  TFormatSettings German = DefaultFormatSettings();
  German.LongMonthNames[2] = "M\xc3\xa4rz";
  SetFormatSettings(German);
  EXPECT_EQ(FormatSettings().LongMonthNames[2], "M\xc3\xa4rz");
  SetFormatSettings(DefaultFormatSettings());
  EXPECT_EQ(FormatSettings().LongMonthNames[2], "March");
}

TEST(RtlDate, MilliSecondsBetweenCountsWholeMillisecondsEitherWay) {
  const TDateTime A = EncodeDateTime(2026, 12, 22, 10, 0, 0, 0);
  const struct {
    TDateTime Other;
    int64_t Expected;
  } Cases[] = {
      {EncodeDateTime(2026, 12, 22, 10, 0, 0, 400), 400},  // not 399 by rounding
      {EncodeDateTime(2026, 12, 22, 9, 59, 59, 601), 399},
      {EncodeDateTime(2026, 12, 23, 10, 0, 0, 0), 86400000},
      {A, 0},
      {0, 46378 * int64_t{86400000} + 36000000},
      // Before 1899-12-30 the time still counts forward from the day.
      {EncodeDateTime(1899, 12, 29, 23, 0, 0, 0), 46378 * int64_t{86400000} + 36000000 + 3600000},
  };
  // The result is a distance without sign, so both argument orders must agree. In the last row
  // 1899-12-29 23:00 is about -1.958; subtracting the serials directly would count 46 hours too
  // many.
  for (const auto& C : Cases) {
    EXPECT_EQ(MilliSecondsBetween(A, C.Other), C.Expected) << C.Other;
    EXPECT_EQ(MilliSecondsBetween(C.Other, A), C.Expected) << C.Other;
  }
}
