// Wall-clock time stamps: 100 ns ticks since 0001-01-01 00:00 LOCAL time (proleptic Gregorian),
// saved as plain decimal digits. Differences between two stamps are plain tick differences.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using Ticks = std::int64_t;

constexpr Ticks ticks_per_second = 10'000'000;
constexpr Ticks ticks_per_minute = 60 * ticks_per_second;
constexpr Ticks ticks_per_hour = 60 * ticks_per_minute;
constexpr Ticks ticks_per_day = 24 * ticks_per_hour;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr Ticks unix_epoch_ticks = 621355968000000000;

// What a time stamp can hold: from 0001-01-01 00:00 to the last tick of 9999-12-31. The clock
// stays inside this range and a saved stamp outside it is unreadable, so the difference of two
// stamps (and a stamp plus such a difference) never overflows 64 bits.
constexpr Ticks min_ticks = 0;
constexpr Ticks max_ticks = 3'155'378'975'999'999'999;
// The longest span between two stamps, in seconds (about 10000 years).
constexpr double max_span_seconds = double(max_ticks - min_ticks) / double(ticks_per_second);
constexpr bool ticks_in_range(Ticks t) { return t >= min_ticks && t <= max_ticks; }
constexpr Ticks clamp_ticks(Ticks t) { return t < min_ticks ? min_ticks : t > max_ticks ? max_ticks : t; }
// a + b, held at the range's ends instead of overflowing (b may be any value).
Ticks add_ticks_clamped(Ticks a, Ticks b);

// Plain decimal digits (an 18-digit number in the 2020s). A negative value, which no clock
// reading produces, gets a leading '-' so that it still reads back.
std::string format_ticks(Ticks t);
// Reads what format_ticks wrote: surrounding white space allowed, one optional sign, digits
// only; anything else or out of range -> nullopt.
std::optional<Ticks> parse_ticks(std::string_view text);
// A saved time stamp: parse_ticks, and inside [min_ticks, max_ticks].
std::optional<Ticks> parse_stamp(std::string_view text);

// The real clock of the machine in local time (its current UTC offset, daylight saving included).
Ticks local_ticks_now_real();
// Local time stamp of a Unix time (microseconds, UTC) at a given UTC offset in seconds.
Ticks local_ticks_from_unix(std::int64_t unix_us, int utc_offset_s);

// Seconds as ticks, rounded to the nearest tick.
Ticks ticks_from_seconds(double seconds);
double seconds_from_ticks(Ticks t);

// A span split into days, hours (0..23), minutes and seconds (0..59), each truncated toward
// zero; every non-zero part of a negative span is negative.
struct SpanParts {
  std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
};
SpanParts span_parts(Ticks span);

// "H:MM:SS" with H = whole hours of the span (days folded in); each part is padded to two
// digits before its sign goes on: 1h 5m 7s -> "1:05:07", -(1h 5m 30s) -> "-1:-05:-30".
std::string countdown_text(Ticks span);

}  // namespace eng
