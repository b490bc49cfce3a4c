// Dates and times as days since 1899-12-30 (the fraction is the time of day),
// with an injectable clock so that tests decide what "now" is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tapkit {

using TDateTime = double;

struct TDateParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// Years 1..9999. Invalid dates and times raise EConvertError.
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
// Before 1899-12-30 the value is negative and the time is subtracted: the
// fraction's magnitude is the time of day whatever the sign (-1.25 is
// 1899-12-29 06:00).
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
// Rounds to the millisecond; raises EConvertError outside years 1..9999.
TDateParts DecodeDateTime(TDateTime Value);
bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Value);

// Whole milliseconds between two times, whatever their order (each rounded
// to the millisecond first, so that 400 ms apart never reads as 399).
int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen);

// The local time of the clock in force.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Replaces the clock (local time); an empty function restores the system clock.
void SetClock(std::function<TDateTime()> Clock);

// Locale month and day names (the default is English).
struct TFormatSettings {
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 7> LongDayNames;   // Sunday first
  std::array<std::string, 7> ShortDayNames;
};
// Meant to be set at start-up (or by a test), not while sessions run.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& Settings);
TFormatSettings DefaultFormatSettings();

}  // namespace tapkit
