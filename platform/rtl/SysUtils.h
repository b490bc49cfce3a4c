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

// Raises EAssertionFailed ("Assertion failure") when the condition is false.
void Assert(bool Condition);

// Decimal integers with an optional sign, or hexadecimal with a leading '$'
// or "0x"; surrounding blanks are refused, as the run-time library does.
int StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
int StrToIntDef(std::string_view S, int Default);
bool TryStrToInt(std::string_view S, int& Value);
std::string IntToStr(int64_t Value);

// The general format with 15 significant digits: no trailing zeros, an
// exponent only when the number cannot be written plainly in 15 digits.
std::string FloatToStr(double Value);
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& Value);

// Rounds to the nearest integer, ties to the even one (banker's rounding).
int64_t Round(double Value);
int64_t Trunc(double Value);

std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B);

}  // namespace tapkit
