/*
 * Checks time stamps held as 64-bit counts of 100-nanosecond ticks since 0001-01-01: conversion
 * from Unix microseconds, text and back, clamped addition, and splitting a span into parts or
 * countdown text. Most tests are tables built from the tick constants below and one sample moment.
 * The real clock test changes the process's TZ variable and puts it back at the end.
 */
#include "platform/timestamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

using eng::Ticks;

constexpr Ticks s = eng::ticks_per_second;
constexpr Ticks minute = 60 * s;
constexpr Ticks hour = 60 * minute;
constexpr Ticks day = 24 * hour;

// 2024-01-02 03:04:05 UTC.
constexpr std::int64_t sample_unix = 1704164645;
// Equals the epoch's 621355968000000000 plus 1704164645 seconds at 10000000 ticks each.
constexpr Ticks sample_ticks = 638397614450000000;

TEST(Timestamp, UnixEpochAndOffsets) {
  EXPECT_EQ(eng::local_ticks_from_unix(0, 0), 621355968000000000);
  // 0001-01-01 to 1970-01-01 is 719162 days.
  EXPECT_EQ(eng::unix_epoch_ticks, 719162 * day);
  // The first argument is in microseconds and the second is the local offset in seconds, positive
  // east of UTC. A microsecond is ten ticks, so 123456 of them add 1234560 below.
  EXPECT_EQ(eng::local_ticks_from_unix(sample_unix * 1'000'000, 0), sample_ticks);
  EXPECT_EQ(eng::local_ticks_from_unix(sample_unix * 1'000'000, 9 * 3600), sample_ticks + 9 * hour);
  EXPECT_EQ(eng::local_ticks_from_unix(sample_unix * 1'000'000, -5 * 3600), sample_ticks - 5 * hour);
  EXPECT_EQ(eng::local_ticks_from_unix(sample_unix * 1'000'000 + 123456, 0), sample_ticks + 1234560);
}

// The real clock follows the machine's local offset; TZ strings in POSIX form need no tz data.
TEST(Timestamp, RealClockUsesTheLocalOffset) {
  const char* old = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer from getenv. After this, old only
  // tells whether TZ was set at all.
  const std::string saved = old ? old : "";
  struct Zone {
    const char* tz;
    int offset_s;
  };
  // POSIX TZ strings count hours west of UTC, so JST-9 means nine hours ahead and its offset here
  // is positive.
  for (const Zone z : {Zone{"UTC0", 0}, Zone{"JST-9", 9 * 3600}, Zone{"EST5", -5 * 3600}}) {
    setenv("TZ", z.tz, 1);
    tzset();
    const std::int64_t before = std::int64_t(std::time(nullptr));
    const Ticks now = eng::local_ticks_now_real();
    const std::int64_t after = std::int64_t(std::time(nullptr));
    EXPECT_GE(now, eng::local_ticks_from_unix(before * 1'000'000, z.offset_s)) << z.tz;
    // std::time drops the fraction of the second, so the clock may read up to just under one
    // second past after. Hence the added second and the strict comparison.
    EXPECT_LT(now, eng::local_ticks_from_unix((after + 1) * 1'000'000, z.offset_s)) << z.tz;
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Timestamp, WrittenAsPlainDigitsAndReadBack) {
  EXPECT_EQ(eng::format_ticks(sample_ticks), "638397614450000000");
  EXPECT_EQ(eng::format_ticks(0), "0");
  // Negative values are left out because the digits-only check would fail on their minus sign; -5
  // is read back separately below.
  for (Ticks t : {Ticks(0), Ticks(1), sample_ticks, sample_ticks + 1, std::numeric_limits<Ticks>::max()}) {
    const std::string text = eng::format_ticks(t);
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_EQ(eng::parse_ticks(text), t);
  }
  EXPECT_EQ(eng::parse_ticks(eng::format_ticks(-5)), -5);
}

TEST(Timestamp, ParseRejectsWhatIsNotAWholeNumber) {
  struct Case {
    const char* text;
    std::optional<Ticks> expected;
  };
  const Case cases[] = {
      {" 638397614450000000 ", sample_ticks},
      {"+12", 12},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"6383976144e5", std::nullopt},
      {"638397614450000000.0", std::nullopt},
      {"2024-01-02", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::parse_ticks(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Timestamp, SavedStampsLieWithinTheYearsOneTo9999) {
  // 0001-01-01 to 10000-01-01 is 3652059 days.
  EXPECT_EQ(eng::max_ticks + 1, 3652059 * day);
  struct Case {
    const char* text;
    std::optional<Ticks> expected;
  };
  // parse_stamp is narrower than parse_ticks: it also refuses numbers that fit in 64 bits but lie
  // below 0 or above max_ticks, such as -1.
  const Case cases[] = {
      {"0", 0},
      {"638397614450000000", sample_ticks},
      {"3155378975999999999", eng::max_ticks},
      {"3155378976000000000", std::nullopt},
      {"-1", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"-9223372036854775808", std::nullopt},
      {"lots", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::parse_stamp(c.text), c.expected) << c.text;
}

TEST(Timestamp, ClampedAdditionNeverLeavesTheRange) {
  constexpr Ticks top = eng::max_ticks;
  constexpr Ticks int64_max = std::numeric_limits<Ticks>::max();
  constexpr Ticks int64_min = std::numeric_limits<Ticks>::min();
  struct Case {
    Ticks a, b, expected;
  };
  // Results are held between 0 and max_ticks even when the plain sum would not fit in 64 bits. Two
  // int64_min values must give 0, not a wrapped sum.
  const Case cases[] = {
      {sample_ticks, hour, sample_ticks + hour},
      {sample_ticks, -sample_ticks, 0},
      {sample_ticks, -sample_ticks - 1, 0},
      {top, 1, top},
      {sample_ticks, int64_max, top},  // would overflow 64 bits
      {sample_ticks, int64_min, 0},
      {int64_max, int64_max, top},
      {int64_min, int64_min, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::add_ticks_clamped(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(Timestamp, SpanPartsTruncateTowardZeroAndCarryTheSign) {
  struct Case {
    Ticks span;
    eng::SpanParts expected;
  };
  // Each part carries the sign of the span, so minus 1:05:30 gives -1, -5 and -30. Leftover ticks
  // are dropped toward zero: a span of -1 tick is all zeros, not -1 second.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {hour + 5 * minute + 7 * s, {0, 1, 5, 7}},
      {day + 2 * hour + 3 * minute + 4 * s, {1, 2, 3, 4}},
      {3 * day + 23 * hour + 59 * minute + 59 * s + s - 1, {3, 23, 59, 59}},
      {-(hour + 5 * minute + 30 * s), {0, -1, -5, -30}},
      {-(2 * day + 3 * hour), {-2, -3, 0, 0}},
      {-day, {-1, 0, 0, 0}},
      {-1, {0, 0, 0, 0}},
      {-(s + 1), {0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    const eng::SpanParts p = eng::span_parts(c.span);
    EXPECT_EQ(p.days, c.expected.days) << c.span;
    EXPECT_EQ(p.hours, c.expected.hours) << c.span;
    EXPECT_EQ(p.minutes, c.expected.minutes) << c.span;
    EXPECT_EQ(p.seconds, c.expected.seconds) << c.span;
  }
}

TEST(Timestamp, CountdownTextPadsThenSigns) {
  struct Case {
    Ticks span;
    const char* expected;
  };
  // Days are folded into the hours, so minus 2 days 3 hours starts with -51. Minutes and seconds
  // are padded to two digits before their own minus is added, giving -05, and a part that is zero
  // shows no sign.
  const Case cases[] = {
      {hour + 5 * minute + 7 * s, "1:05:07"},
      {-(hour + 5 * minute + 30 * s), "-1:-05:-30"},
      {0, "0:00:00"},
      {s - 1, "0:00:00"},
      {26 * hour, "26:00:00"},
      {-30 * s, "0:00:-30"},
      {-(5 * minute), "0:-05:00"},
      {100 * hour + 9 * s, "100:00:09"},
      {-(2 * day + 3 * hour + 4 * minute + 5 * s), "-51:-04:-05"},
      {59 * minute + 59 * s + s / 2, "0:59:59"},
      {72 * hour, "72:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::countdown_text(c.span), c.expected) << c.span;
}

TEST(Timestamp, SecondsToTicksRoundsToTheNearestTick) {
  EXPECT_EQ(eng::ticks_from_seconds(1.5), 15'000'000);
  EXPECT_EQ(eng::ticks_from_seconds(-86400), -day);
  // A sixtieth of a second is 166666.67 ticks, so truncation would give 166666 and fail here.
  EXPECT_EQ(eng::ticks_from_seconds(1.0 / 60.0), 166667);
  EXPECT_EQ(eng::ticks_from_seconds(std::nan("")), 0);
  EXPECT_GT(eng::ticks_from_seconds(1e300), 0);  // clamped, not overflowed
  EXPECT_LT(eng::ticks_from_seconds(-1e300), 0);
}

}  // namespace
