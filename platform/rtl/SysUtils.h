// Exceptions and conversions of the run-time library.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tapkit {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
  using Exception::Exception;
};

class EAssertionFailed : public Exception {
 public:
  EAssertionFailed() : Exception("Assertion failure") {}
  using Exception::Exception;
};

class EListError : public Exception {
 public:
  using Exception::Exception;
};

class EReadError : public Exception {
 public:
  using Exception::Exception;
};

class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

// A floating point value that has no integer (NaN, infinite, out of range).
class EInvalidOp : public Exception {
 public:
  EInvalidOp() : Exception("Invalid floating point operation") {}
  using Exception::Exception;
};

// Raises EAssertionFailed ("Assertion failure") when the condition is false.
void Assert(bool Condition);

// Decimal integers with an optional sign, or hexadecimal with a leading '$'
// or "0x" (after the sign, if any). Blanks, empty texts and values outside the
// type's range raise EConvertError "'S' is not a valid integer value".
int StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
int StrToIntDef(std::string_view S, int Default);
bool TryStrToInt(std::string_view S, int& Value);
bool TryStrToInt64(std::string_view S, int64_t& Value);
std::string IntToStr(int64_t Value);

// The general format with 15 significant digits, as "%.15G" chooses it: plain
// digits while the decimal exponent X (of d.ddd x 10^X) is in -4..14, else
// mantissa, "E", a '-' only for negative exponents and no leading zeros
// ("1E20", "1E-5", "1.5E-7"). No trailing zeros; "0" for both zeros; "NAN",
// "INF", "-INF". The decimal separator is always '.'.
std::string FloatToStr(double Value);
// Optional sign, digits with an optional '.', optional exponent (E or e, with
// an optional sign). No blanks, no hexadecimal, no "INF"/"NAN"; too large a
// value raises EConvertError, too small a one reads as 0.
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& Value);

// Rounds to the nearest integer, ties to the even one (banker's rounding).
// NaN, infinities and values outside int64_t raise EInvalidOp.
int64_t Round(double Value);
int64_t Trunc(double Value);

std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B);

// A whole file's bytes; raises Exception naming the file when it cannot be read.
std::string ReadFileText(const std::string& FileName);

}  // namespace tapkit
