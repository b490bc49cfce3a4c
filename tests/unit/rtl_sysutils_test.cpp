/*
 * Fixes the exact text forms accepted and produced by the number conversions, along with rounding,
 * case helpers, assertions and file reading. Tables of inputs run through the raising, the Try
 * and, for integers, the Def variant of a conversion, which must agree on what is valid. Floats
 * are written with at most 15 significant digits, so reading them back is checked within a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "rtl/SysUtils.h"

using namespace tapkit;

TEST(RtlStrToInt, AcceptsDecimalAndHex) {
  struct Case {
    const char* Text;
    int Value;
  };
  // A sign goes before the hex prefix. The lowest int has no positive counterpart, so its digits
  // cannot be gathered in an int and negated afterwards.
  const Case Cases[] = {
      {"0", 0},          {"42", 42},        {"-42", -42},           {"+7", 7},
      {"007", 7},        {"$1F", 31},       {"$ff", 255},           {"0x1F", 31},
      {"0X10", 16},      {"-$10", -16},     {"2147483647", 2147483647}, {"-2147483648", INT_MIN},
      {"$7FFFFFFF", 2147483647},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
}

TEST(RtlStrToInt, RefusesEverythingElse) {
  // Surrounding blanks are refused, not trimmed. $80000000 is 2147483648, one past the limit; it
  // does not wrap to a negative number.
  const char* Bad[] = {"",   " 1",  "1 ",  "abc", "1a",         "-",           "+",           "$",
                       "0x", "1.5", "--1", "$-1", "2147483648", "-2147483649", "$80000000",   "99999999999"};
  for (const char* S : Bad) {
    EXPECT_THROW(StrToInt(S), EConvertError) << "'" << S << "'";
    int V = 123;
    EXPECT_FALSE(TryStrToInt(S, V)) << S;
    EXPECT_EQ(V, 123) << "a failed parse leaves the value alone";
    EXPECT_EQ(StrToIntDef(S, -9), -9);
  }
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "'abc' is not a valid integer value");
  }
}

TEST(RtlStrToInt, Int64Range) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("-9223372036854775809"), EConvertError);
  // This is 2 to the power 64, which would wrap to 0 if the digits were gathered in 64 bits
  // without an overflow check.
  EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(-5), "-5");
}

TEST(RtlFloatToStr, GeneralFifteenDigitFormat) {
  struct Case {
    double Value;
    const char* Text;
  };
  // 0.1 + 0.2 is 0.30000000000000004 in a double and comes out as 0.3 after rounding to 15 digits.
  // Plain notation ends where the integer part would need a 16th digit, so 1e14 is written out and
  // 1e15 is not; at the small end 0.0001 is still plain and 1e-5 is not.
  const Case Cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {100, "100"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e14, "100000000000000"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e20, "1E20"},
      {-1e20, "-1E20"},
      {1e100, "1E100"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-5, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {1e-100, "1E-100"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FloatToStr(C.Value), C.Text) << C.Text;
}

TEST(RtlStrToFloat, ParsesAndRefuses) {
  EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-2"), -2);
  EXPECT_DOUBLE_EQ(StrToFloat("+.5"), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloat("5."), 5);
  EXPECT_DOUBLE_EQ(StrToFloat("1E20"), 1e20);
  EXPECT_DOUBLE_EQ(StrToFloat("1.5e-7"), 1.5e-7);
  // Too small becomes zero, while the too large 1e400 is refused below.
  EXPECT_EQ(StrToFloat("1e-400"), 0.0);
  // What FloatToStr writes reads back.
  for (double D : {0.1, 1.0 / 3, 1e20, 1.5e-7, -123.25}) EXPECT_NEAR(StrToFloat(FloatToStr(D)), D, std::fabs(D) * 1e-14);
  // INF and NAN are refused although FloatToStr writes them, so only finite values make the round
  // trip.
  const char* Bad[] = {"", " 1", "1 ", "abc", ".", "e5", "1e", "1e+", "1,5", "INF", "NAN", "0x10", "1e400", "--1"};
  for (const char* S : Bad) {
    EXPECT_THROW(StrToFloat(S), EConvertError) << "'" << S << "'";
    double V = 7;
    EXPECT_FALSE(TryStrToFloat(S, V));
    EXPECT_EQ(V, 7);
  }
}

TEST(RtlRound, TiesToEven) {
  struct Case {
    double Value;
    int64_t Rounded, Truncated;
  };
  // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4. The value just below 0.5 and the
  // one above 2 to the power 52 catch rounding done by adding 0.5, where the sum itself rounds up
  // and yields 1 and 4503599627370498.
  const Case Cases[] = {
      {0.5, 0, 0},   {1.5, 2, 1},   {2.5, 2, 2},     {3.5, 4, 3},     {-0.5, 0, 0},  {-1.5, -2, -1},
      {-2.5, -2, -2}, {-3.5, -4, -3}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-2.6, -3, -2}, {0.49999999999999994, 0, 0},
      {4503599627370497.0, 4503599627370497, 4503599627370497},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(Round(C.Value), C.Rounded) << C.Value;
    EXPECT_EQ(Trunc(C.Value), C.Truncated) << C.Value;
  }
  EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(Round(1e19), EInvalidOp);
  EXPECT_THROW(Trunc(-std::numeric_limits<double>::infinity()), EInvalidOp);
  // The lower limit is itself a valid result, so the range check has to include it.
  EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

TEST(RtlText, CaseHelpersAndAssert) {
  // Only ASCII letters change; the two UTF-8 bytes of the accented letter pass through.
  EXPECT_EQ(UpperCase("abC1_\xc3\xa9"), "ABC1_\xc3\xa9");
  EXPECT_EQ(LowerCase("AbC"), "abc");
  EXPECT_TRUE(SameText("Button1", "BUTTON1"));
  EXPECT_FALSE(SameText("Button1", "Button2"));
  EXPECT_FALSE(SameText("a", "ab"));
  EXPECT_NO_THROW(Assert(true));
  try {
    Assert(false);
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_STREQ(E.what(), "Assertion failure");
  }
}

TEST(RtlText, ReadFileTextNamesTheFileAndTheReason) {
  const std::string Missing = testing::TempDir() + "tapkit-no-such-file.json";
  struct TCase {
    // A directory can often be opened for reading on Linux and fails only at the first read, so
    // that error must be reported as well.
    std::string Name, Reason;
  } Cases[] = {{Missing, "No such file or directory"}, {testing::TempDir(), "Is a directory"}};
  for (const auto& C : Cases) {
    try {
      ReadFileText(C.Name);
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), "cannot read " + C.Name + ": " + C.Reason);
    }
  }
}
