/*
 * Converts between calendar parts and day-number doubles, and supplies the current time and the
 * month and day names. Dates pass through integer day counts from 1970-01-01, shifted by
 * UnixDateDelta on the way in and out, while times become fractions of a day. The current time
 * comes from a replaceable clock, or from the system clock when none is set. The clock is shared
 * under a mutex; the format settings are shared without one, so they need to be set before threads
 * read them.
 */
#include "DateUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "SysUtils.h"

namespace tapkit {

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// 1899-12-30 counted from 1970-01-01.
constexpr int64_t UnixDateDelta = -25569;
constexpr double MinDateTime = -693593.0;  // 0001-01-01
constexpr double MaxDateTime = 2958466.0;  // 10000-01-01, excluded

// Proleptic Gregorian calendar, days relative to 1970-01-01.
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned Yoe = static_cast<unsigned>(Y - Era * 400);
  const unsigned Doy = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
  const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + static_cast<int64_t>(Doe) - 719468;
}

void CivilFromDays(int64_t Z, int& Year, int& Month, int& Day) {
  Z += 719468;
  // Integer division truncates toward zero, so negative counts are moved down first to get the
  // floor and keep Doe within 0..146096.
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned Doe = static_cast<unsigned>(Z - Era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: Doe 146096 becomes 145999 and yields year 399, not 400.
  const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const unsigned Mp = (5 * Doy + 2) / 153;
  Day = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  Month = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  Year = static_cast<int>(static_cast<int64_t>(Yoe) + Era * 400 + (Month <= 2));
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  Value = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
  return true;
}

std::mutex ClockLock;
// Hands out a reference to the shared function, so callers hold ClockLock while they use it.
std::function<TDateTime()>& ClockFunction() {
  static std::function<TDateTime()> F;
  return F;
}

TDateTime SystemNow() {
  using namespace std::chrono;
  const auto Stamp = system_clock::now();
  const std::time_t Seconds = system_clock::to_time_t(Stamp);
  // The remainder is negative for times before 1970; the call below turns that into 0, and a leap
  // second of 60 into 59, because EncodeTime rejects both.
  const int MSec = static_cast<int>(duration_cast<milliseconds>(Stamp.time_since_epoch()).count() % 1000);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min,
                        Local.tm_sec < 60 ? Local.tm_sec : 59, MSec < 0 ? 0 : MSec);
}

TFormatSettings& CurrentSettings() {
  static TFormatSettings S = DefaultFormatSettings();
  return S;
}

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInAMonth(int Year, int Month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) throw EConvertError("Invalid month " + std::to_string(Month));
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value) {
  // The month test must come before DaysInAMonth, which throws on a bad month; short-circuiting
  // keeps this function returning false instead.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
    return false;
  Value = static_cast<double>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) -
                              UnixDateDelta);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime V;
  if (!TryEncodeDate(Year, Month, Day, V)) throw EConvertError("Invalid argument to date encode");
  return V;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime V;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, V)) throw EConvertError("Invalid argument to time encode");
  return V;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
  TDateTime D = EncodeDate(Year, Month, Day);
  TDateTime T = EncodeTime(Hour, Min, Sec, MSec);
  return D >= 0 ? D + T : D - T;
}

TDateParts DecodeDateTime(TDateTime Value) {
  // The lower bound lies a day below MinDateTime because times on 0001-01-01 run downward from
  // -693593 toward -693594. NaN would pass both comparisons, hence the finite test.
  if (!std::isfinite(Value) || Value <= MinDateTime - 1 || Value >= MaxDateTime)
    throw EConvertError("Invalid date and time value");
  double Whole = std::trunc(Value);
  int64_t Day = static_cast<int64_t>(Whole);
  int64_t MSecs = std::llround(std::fabs(Value - Whole) * MSecsPerDay);
  if (MSecs >= MSecsPerDay) {
    // Rounded up to midnight: the next calendar day, whichever the sign.
    MSecs -= MSecsPerDay;
    ++Day;
  }
  TDateParts P;
  CivilFromDays(Day + UnixDateDelta, P.Year, P.Month, P.Day);
  // Catches a time in the last half millisecond of 9999-12-31, which passes the first check and
  // then rounds up into year 10000.
  if (P.Year < 1 || P.Year > 9999) throw EConvertError("Invalid date and time value");
  P.MilliSecond = static_cast<int>(MSecs % 1000);
  P.Second = static_cast<int>(MSecs / 1000 % 60);
  P.Minute = static_cast<int>(MSecs / 60000 % 60);
  P.Hour = static_cast<int>(MSecs / 3600000);
  return P;
}

int DayOfWeek(TDateTime Value) {
  // Decoding first applies the range check and lets a time that rounds up to midnight count as the
  // next day.
  TDateParts P = DecodeDateTime(Value);
  int64_t Days = DaysFromCivil(P.Year, static_cast<unsigned>(P.Month), static_cast<unsigned>(P.Day));
  // 1970-01-01 was a Thursday (5).
  int64_t W = (Days + 4) % 7;
  // The remainder keeps the sign of Days: 1899-12-30 is day -25569, giving -1, then 6, and so 7
  // for Saturday.
  if (W < 0) W += 7;
  return static_cast<int>(W) + 1;
}

namespace {
// Milliseconds on one straight line: before 1899-12-30 the fraction counts
// forward from the (negative) day, not back.
int64_t LinearMilliSeconds(TDateTime Value) {
  const double Whole = std::trunc(Value);
  // For example, -1.25 becomes -0.75, which is 18 hours before day 0.
  const double Day = Value < 0 ? Whole + std::fabs(Value - Whole) : Value;
  return std::llround(Day * MSecsPerDay);
}
}  // namespace

int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen) {
  const int64_t D = LinearMilliSeconds(ANow) - LinearMilliSeconds(AThen);
  return D < 0 ? -D : D;
}

TDateTime Now() {
  std::function<TDateTime()> F;
  {
    std::lock_guard<std::mutex> G(ClockLock);
    // Copied so that the clock runs after the lock is released; a clock that itself calls Now or
    // SetClock would otherwise deadlock.
    F = ClockFunction();
  }
  return F ? F() : SystemNow();
}

// Truncation toward zero suits negative values too: -1.25 gives -1, where floor would give the day
// before.
TDateTime Date() { return std::trunc(Now()); }

// Through the parts, so that the result equals EncodeTime's for the same time.
TDateTime Time() {
  TDateParts P = DecodeDateTime(Now());
  return EncodeTime(P.Hour, P.Minute, P.Second, P.MilliSecond);
}

void SetClock(std::function<TDateTime()> Clock) {
  std::lock_guard<std::mutex> G(ClockLock);
  ClockFunction() = std::move(Clock);
}

TFormatSettings DefaultFormatSettings() {
  return TFormatSettings{
      {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
       "November", "December"},
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
  };
}

const TFormatSettings& FormatSettings() { return CurrentSettings(); }

void SetFormatSettings(const TFormatSettings& Settings) { CurrentSettings() = Settings; }

}  // namespace tapkit
