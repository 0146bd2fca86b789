/*
 * Checks number formatting by fixed_text and float_text, and parsing by parse_whole, parse_int32
 * and parse_decimal, which return an empty optional for text they refuse. Tables of cases drive
 * the larger tests, with the input printed on a failure, and one test feeds written text back to
 * the parser. The last two switch the process-wide C++ and C locales to a decimal comma, so they
 * have to restore them for later tests.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

using eng::fixed_text;
using eng::float_text;
using eng::parse_decimal;
using eng::parse_int32;
using eng::parse_whole;

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(FixedText, RoundsHalfAwayFromZeroOnTheExactValue) {
  const double inf = std::numeric_limits<double>::infinity();
  // Ties are judged on the double as stored, not on the decimal as typed. 0.125 is exact in
  // binary, so it is a true tie at 2 decimals and goes to 0.13, while 1.005 is stored just below
  // the tie and gives 1.00. A negative count acts as 0.
  const FixedCase cases[] = {
      {30, 5, "30.00000"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {2.5, 0, "3"},  // not to even
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},  // exact binary tie
      {-0.125, 2, "-0.13"},
      {1234567.5, 0, "1234568"},
      {1234568.5, 0, "1234569"},
      {1.005, 2, "1.00"},    // really 1.00499999999999989...
      {0.045, 2, "0.04"},    // really 0.04499999999999999833...
      {-0.005, 2, "-0.01"},  // really -0.00500000000000000010...
      {0.1, 20, "0.10000000000000000555"},
      {99.5, 0, "100"},
      {999.9996, 3, "1000.000"},
      {-999.9996, 3, "-1000.000"},
      {123.456, 0, "123"},
      {123.456, -3, "123"},
      {0.0, 2, "0.00"},
      {1e20, 1, "100000000000000000000.0"},
      {5e-324, 3, "0.000"},
      {std::nan(""), 2, "NaN"},
      {inf, 2, "Infinity"},
      {-inf, 2, "-Infinity"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(fixed_text(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
}

TEST(FixedText, AllZeroResultHasNoMinusSign) {
  // The sign depends on the rounded digits, not on the input: -0.004 at 2 decimals leaves only
  // zeros and loses its minus, while -0.005 above becomes -0.01.
  const FixedCase cases[] = {
      {-0.000001, 5, "0.00000"}, {-0.0, 2, "0.00"}, {-0.004, 2, "0.00"}, {-0.4, 0, "0"}, {-1e-300, 10, "0.0000000000"},
  };
  for (const FixedCase& c : cases) EXPECT_EQ(fixed_text(c.value, c.decimals), c.expected) << c.value;
}

struct FloatCase {
  float value;
  const char* expected;
};

TEST(FloatText, SevenSignificantDigitsWithoutTrailingZeros) {
  // Exponent form starts where seven digits no longer reach the units, so 9999999 stays plain and
  // 1e7 becomes 1E+07. At the small end 0.0001 is still plain and 0.00001 becomes 1E-05.
  const FloatCase cases[] = {
      {30.0f, "30"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {0.1f, "0.1"},
      {2.5f, "2.5"},
      {-1.25f, "-1.25"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {1234567.5f, "1234568"},
      {1234568.5f, "1234569"},  // half away from zero, not to even
      {0.99999994f, "0.9999999"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {9999999.0f, "9999999"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::min(), "1.175494E-38"},
      {-1.5e-10f, "-1.5E-10"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(float_text(c.value), c.expected) << c.value;
}

struct WholeCase {
  const char* text;
  std::optional<std::int64_t> expected;
};

TEST(ParseWhole, SpacesOneSignDigitsOnly) {
  // The negative limit is one larger in magnitude than the positive one, so 9223372036854775808 is
  // refused while the same digits after a minus are accepted. Spaces may stand only at the ends.
  const WholeCase cases[] = {
      {"42", 42},
      {" 42 ", 42},
      {"\t-12\n", -12},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"1 2", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12a", std::nullopt},
      {"1,000", std::nullopt},
      {"\xef\xbc\x91\xef\xbc\x92", std::nullopt},  // full-width "１２"
  };
  for (const WholeCase& c : cases) EXPECT_EQ(parse_whole(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseWhole, Int32Range) {
  EXPECT_EQ(parse_int32("2147483647"), 2147483647);
  EXPECT_EQ(parse_int32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(parse_int32("2147483648"), std::nullopt);
  EXPECT_EQ(parse_int32("-2147483649"), std::nullopt);
  EXPECT_EQ(parse_int32(" +15 "), 15);
  EXPECT_EQ(parse_int32("15x"), std::nullopt);
}

struct DecimalCase {
  const char* text;
  std::optional<double> expected;
};

TEST(ParseDecimal, DecimalNumbersAndNothingElse) {
  // strtod would accept inf, nan and 0x1p3, but here they must be refused. 1e400 is well formed
  // yet beyond the largest double, about 1.8e308, and gives no value instead of infinity.
  const DecimalCase cases[] = {
      {"1.5", 1.5},
      {" -2.25 ", -2.25},
      {"+3", 3.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"-1.5e+2", -150.0},
      {"0.1", 0.1},
      {"30", 30.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1 .2", std::nullopt},
      {"1,5", std::nullopt},
      {"++1", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"nan", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1e400", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const DecimalCase& c : cases) EXPECT_EQ(parse_decimal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseDecimal, ReadsBackWhatFixedTextWrote) {
  for (double v : {0.1, -123.456789, 1e-7, 98765.4321, 3.0}) {
    // The 17 counts places after the point, not significant digits. 1e-7 survives because its
    // decimal form is short; a value that small with many digits would be cut at 1e-17 and miss
    // the tolerance.
    const auto back = parse_decimal(fixed_text(v, 17));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-15) << v;
  }
}

// A decimal comma in the user's locale must not leak into saved data or labels.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's value, 3, is the group size, not the digit '3'. A stream that followed this
  // locale would write 1234.5 with two decimals as 1.234,50.
  std::string do_grouping() const override { return "\3"; }
};

TEST(TextFormatLocale, IgnoresTheGlobalCxxLocale) {
  // The locale owns the new facet and deletes it with its last user. The checks below are EXPECTs,
  // so a failed one still reaches the line that restores the old locale.
  const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_EQ(fixed_text(1234.5, 2), "1234.50");
  EXPECT_EQ(float_text(1234.5f), "1234.5");
  EXPECT_EQ(parse_decimal("1234.5"), 1234.5);
  EXPECT_EQ(parse_decimal("1234,5"), std::nullopt);
  std::locale::global(old);
}

// A German C locale, made on the spot with localedef when none is installed.
const char* german_c_locale(std::string& made_dir) {
  for (const char* n : {"de_DE.UTF-8", "de_DE.utf8"})
    if (std::setlocale(LC_ALL, n) != nullptr) return n;
  // This must be a writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/locale_test_XXXXXX";
  if (mkdtemp(dir) == nullptr) return nullptr;
  const std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return nullptr;
  // A non-empty made_dir tells the caller that it has a directory to delete and LOCPATH to unset.
  // It stays empty when an installed locale was found.
  made_dir = dir;
  setenv("LOCPATH", dir, 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ? "de_DE.UTF-8" : nullptr;
}

TEST(TextFormatLocale, IgnoresTheCLocale) {
  std::string made_dir;
  const char* name = german_c_locale(made_dir);
  if (name == nullptr) GTEST_SKIP() << "no German locale installed and localedef could not make one";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really is in force
  EXPECT_EQ(fixed_text(1234.5, 2), "1234.50");
  EXPECT_EQ(float_text(0.25f), "0.25");
  EXPECT_EQ(parse_decimal("0.25"), 0.25);
  EXPECT_EQ(parse_decimal("0,25"), std::nullopt);
  // The C locale is process-wide, so later tests would otherwise run with a decimal comma.
  std::setlocale(LC_ALL, "C");
  if (!made_dir.empty()) {
    unsetenv("LOCPATH");
    std::filesystem::remove_all(made_dir);
  }
}

}  // namespace
