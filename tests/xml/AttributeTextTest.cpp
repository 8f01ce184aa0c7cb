/*
 * Checks the text form of typed attribute values: integers in decimal, colours as three
 * comma-separated bytes, and doubles as printf's "%f" cut after 19 characters with NaN and
 * infinity named. The helpers fill a stack buffer sized by kIntTextMax or kColorTextMax and take
 * the count that the write function returns as the string's length.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "xml/AttributeText.h"

namespace {

std::string IntText(int32_t value) {
  char text[kIntTextMax];
  return std::string(text, WriteIntText(text, value));
}

std::string ColorText(uint32_t colour) {
  char text[kColorTextMax];
  return std::string(text, WriteColorText(text, colour));
}

TEST(AttributeTextTest, IntIsPlainDecimalUpToTheExtremes) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-60), "-60");
  EXPECT_EQ(IntText(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntText(INT32_MAX), "2147483647");
}

TEST(AttributeTextTest, ColorIsRedFirstAndIgnoresTheTopByte) {
  // The lowest byte is red, so 0x00C08040 gives red 0x40=64, green 0x80=128 and blue 0xC0=192.
  EXPECT_EQ(ColorText(0x00C08040u), "64,128,192");
  EXPECT_EQ(ColorText(0xFF102030u), "48,32,16");
  EXPECT_EQ(ColorText(0xFFFFFFFFu), "255,255,255");
  EXPECT_EQ(ColorText(0), "0,0,0");
}

TEST(AttributeTextTest, DoubleHasSixDecimalsCutAfter19CharactersAndNamesNanAndInf) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.2, "0.200000"},
      {static_cast<double>(0.2f), "0.200000"},  // 0.20000000298...
      {0.75, "0.750000"},
      {-0.0, "-0.000000"},
      {1e15, "1000000000000000.00"},  // cut after 19 characters
      {-1e15, "-1000000000000000.0"},
      {0.0078125, "0.007812"},  // an exact tie rounds to even
      {0.0000005, "0.000000"},  // just below the tie in binary
      {0.0000015, "0.000002"},
      {2.5e-7, "0.000000"},
      {DBL_MAX, "1797693134862315708"},
      {nan, "nan"},
      {-nan, "-nan"},
      {std::copysign(nan, -1.0), "-nan"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleText(c.value), c.text) << c.value;
}

// Every finite value must give the digits of glibc's "%f", cut after 19
// characters; random bit patterns reach every exponent.
TEST(AttributeTextTest, DoubleMatchesPrintfForFiniteValues) {
  // A fixed seed makes every failing pattern repeat, and the failing bits are streamed with the
  // failure.
  std::mt19937_64 random(12345);
  char expected[400];
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    // Even rounds keep only the part below one in magnitude and halve it up to 29 times, so small
    // values get checked as well.
    if (i % 2 == 0) value = std::ldexp(std::fmod(value, 1.0), -(i % 30));  // small values
    std::snprintf(expected, sizeof expected, "%f", value);
    // A text shorter than 19 characters is compared whole, since substr stops at the string's end.
    EXPECT_EQ(DoubleText(value), std::string(expected).substr(0, 19)) << bits;
  }
}

}  // namespace
