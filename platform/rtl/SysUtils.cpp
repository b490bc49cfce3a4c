/*
 * Converts between text and numbers, rounds floating point values to integers, compares and
 * changes the case of text, and reads whole files. The integer functions share one parser that
 * takes the bounds of the target type, and the Try forms report failure by their result where the
 * plain forms throw. Float parsing checks the spelling itself before the library converts it. No
 * state is kept between calls.
 */
#include "SysUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tapkit {

void Assert(bool Condition) {
  if (!Condition) throw EAssertionFailed();
}

namespace {

// Parses the whole text or nothing; Min/Max bound the signed result.
bool ParseInteger(std::string_view S, int64_t Min, int64_t Max, int64_t& Value) {
  // Value is written only on success. Signs and prefixes are consumed first, so "-$10" gives -16,
  // while a sign or prefix with no digits after it fails.
  size_t I = 0;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  int Base = 10;
  if (I < S.size() && S[I] == '$') {
    Base = 16;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Base = 16;
    I += 2;
  }
  if (I == S.size()) return false;
  // Accumulate the magnitude unsigned so that the most negative value fits.
  uint64_t Magnitude = 0;
  // Negating Min directly would overflow, so one is added before the negation and again after it.
  // For int, the limit is 2147483648 with a minus sign and 2147483647 without. Hexadecimal has the
  // same limits: "$FFFFFFFF" is refused as an int and does not become -1.
  const uint64_t Limit = Negative ? static_cast<uint64_t>(-(Min + 1)) + 1 : static_cast<uint64_t>(Max);
  for (; I < S.size(); ++I) {
    char C = S[I];
    int Digit;
    if (C >= '0' && C <= '9')
      Digit = C - '0';
    else if (Base == 16 && C >= 'a' && C <= 'f')
      Digit = C - 'a' + 10;
    else if (Base == 16 && C >= 'A' && C <= 'F')
      Digit = C - 'A' + 10;
    else
      return false;
    // Tests before multiplying, so the magnitude cannot wrap. With the limit 2147483647 and
    // 214748364 read so far, a 7 gives (2147483647 - 7) / 10 = 214748364 and passes; an 8 gives
    // 214748363 and fails.
    if (Magnitude > (Limit - static_cast<uint64_t>(Digit)) / static_cast<uint64_t>(Base)) return false;
    Magnitude = Magnitude * static_cast<uint64_t>(Base) + static_cast<uint64_t>(Digit);
  }
  // A magnitude of 2^63 does not fit int64_t, so one is taken off before the cast and again after
  // the negation, which ends exactly at the minimum.
  if (Negative)
    Value = Magnitude == 0 ? 0 : -static_cast<int64_t>(Magnitude - 1) - 1;
  else
    Value = static_cast<int64_t>(Magnitude);
  return true;
}

[[noreturn]] void InvalidInteger(std::string_view S) {
  throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt64(std::string_view S, int64_t& Value) {
  return ParseInteger(S, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), Value);
}

bool TryStrToInt(std::string_view S, int& Value) {
  int64_t V;
  if (!ParseInteger(S, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), V)) return false;
  Value = static_cast<int>(V);
  return true;
}

int StrToInt(std::string_view S) {
  int V;
  if (!TryStrToInt(S, V)) InvalidInteger(S);
  return V;
}

int64_t StrToInt64(std::string_view S) {
  int64_t V;
  if (!TryStrToInt64(S, V)) InvalidInteger(S);
  return V;
}

int StrToIntDef(std::string_view S, int Default) {
  int V;
  return TryStrToInt(S, V) ? V : Default;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string FloatToStr(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  // Catches negative zero too, which would print as "-0".
  if (Value == 0) return "0";
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.15G", Value);
  std::string S = Buffer;
  size_t E = S.find('E');
  if (E == std::string::npos) return S;
  // "1.5E-07" -> "1.5E-7", "1E+20" -> "1E20".
  std::string Mantissa = S.substr(0, E);
  size_t I = E + 1;
  bool Negative = false;
  // Drops a plus sign and remembers a minus; the loop after it strips leading zeros but keeps the
  // last digit.
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  while (I + 1 < S.size() && S[I] == '0') ++I;
  return Mantissa + "E" + (Negative ? "-" : "") + S.substr(I);
}

namespace {

// Needed because from_chars also accepts "inf" and "nan". Digits are counted on both sides of the
// point, so ".5" and "5." pass and "." does not; an exponent needs digits of its own.
bool IsFloatText(std::string_view S) {
  size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  size_t Digits = 0;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  if (I < S.size() && S[I] == '.') {
    ++I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  }
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    size_t ExpDigits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++ExpDigits;
    if (ExpDigits == 0) return false;
  }
  return I == S.size();
}

}  // namespace

bool TryStrToFloat(std::string_view S, double& Value) {
  // This also guarantees at least one character, so S[0] below exists.
  if (!IsFloatText(S)) return false;
  // from_chars takes no leading '+'.
  std::string_view Body = S[0] == '+' ? S.substr(1) : S;
  double V = 0;
  auto [End, Error] = std::from_chars(Body.data(), Body.data() + Body.size(), V, std::chars_format::general);
  if (Error == std::errc::result_out_of_range) {
    // Tell overflow from underflow: strtod saturates to HUGE_VAL on the former.
    std::string Copy(Body);
    // The text is copied because strtod needs a terminating zero. "1e400" comes back infinite and
    // is refused; "1e-400" comes back as 0 and is accepted.
    errno = 0;
    double Approx = std::strtod(Copy.c_str(), nullptr);
    if (std::isinf(Approx)) return false;
    V = Approx;
  } else if (Error != std::errc() || End != Body.data() + Body.size()) {
    return false;
  }
  if (std::isinf(V)) return false;
  Value = V;
  return true;
}

double StrToFloat(std::string_view S) {
  double V;
  if (!TryStrToFloat(S, V)) throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
  return V;
}

namespace {

// 2^63 is the first double past int64_t.
constexpr double Int64Bound = 9223372036854775808.0;

int64_t CheckedToInt64(double Value) {
  // Both bounds are exact doubles: -2^63 fits int64_t and 2^63 does not, hence >= and <. Casting a
  // value outside them is undefined, and the negated form refuses NaN too.
  if (!(Value >= -Int64Bound && Value < Int64Bound)) throw EInvalidOp();
  return static_cast<int64_t>(Value);
}

}  // namespace

int64_t Round(double Value) {
  if (!std::isfinite(Value)) throw EInvalidOp();
  double Whole = std::trunc(Value);
  double Fraction = Value - Whole;  // exact for doubles
  double Result = Whole;
  // Works on the fraction, because adding 0.5 first could itself round up just below a half. 2.5
  // has the even whole part 2 and stays 2; 3.5 goes to 4, and -1.5 to -2.
  if (std::fabs(Fraction) > 0.5 || (std::fabs(Fraction) == 0.5 && std::fmod(Whole, 2.0) != 0))
    Result += Value < 0 ? -1.0 : 1.0;
  return CheckedToInt64(Result);
}

// Drops the fraction towards zero, so -2.7 gives -2.
int64_t Trunc(double Value) {
  if (!std::isfinite(Value)) throw EInvalidOp();
  return CheckedToInt64(std::trunc(Value));
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are.
std::string UpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return R;
}

std::string LowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return R;
}

// Folds ASCII letters only, which never changes the length, so texts of different sizes can be
// refused at once.
bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

std::string ReadFileText(const std::string& FileName) {
  // The reason with the name: a folder or a missing file passed for a form
  // file said only "cannot read", or the stream's own text without the name.
  const auto Fail = [&FileName](int Err) {
    throw Exception("cannot read " + FileName + (Err ? ": " + std::generic_category().message(Err) : ""));
  };
  std::error_code Ec;
  // Some systems open a folder as a file and fail only on reading, so folders are refused first.
  // With Ec passed, a missing file does not throw here and is reported by the open below.
  if (std::filesystem::is_directory(FileName, Ec)) Fail(EISDIR);
  // Cleared so that an old error is not given as the reason; if it stays 0, the message has no
  // reason.
  errno = 0;
  std::ifstream In(FileName, std::ios::binary);
  if (!In) Fail(errno);
  std::string Text;
  try {
    // The iterators read the stream's buffer directly, so an exception from it arrives here and is
    // replaced by one that names the file.
    Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    Fail(errno);
  }
  if (In.bad()) Fail(errno);
  return Text;
}

}  // namespace tapkit
