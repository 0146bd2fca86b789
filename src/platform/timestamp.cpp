/*
 * Converts 100 ns local-time ticks to and from text, Unix time and seconds, and splits spans for
 * display. Saved text is read through parse_whole, and parse_stamp adds the range check that
 * parse_ticks leaves out. Countdown text takes its signed parts from span_parts and pads minutes
 * and seconds with two_digits.
 */
#include "platform/timestamp.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/text_format.h"

namespace eng {

std::string format_ticks(Ticks t) { return std::to_string(t); }

std::optional<Ticks> parse_ticks(std::string_view text) { return parse_whole(text); }

std::optional<Ticks> parse_stamp(std::string_view text) {
  const auto t = parse_ticks(text);
  if (!t || !ticks_in_range(*t)) return std::nullopt;
  return t;
}

Ticks add_ticks_clamped(Ticks a, Ticks b) {
  Ticks sum = 0;
  // Addition overflows only when both operands share a sign, so the sign of b alone tells which
  // end was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? max_ticks : min_ticks;
  return clamp_ticks(sum);
}

Ticks local_ticks_from_unix(std::int64_t unix_us, int utc_offset_s) {
  return unix_epoch_ticks + unix_us * 10 + Ticks(utc_offset_s) * ticks_per_second;
}

Ticks local_ticks_now_real() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const std::time_t secs = ts.tv_sec;
  long offset = 0;
  // If the conversion fails, offset stays 0 and the result is in UTC.
  if (localtime_r(&secs, &local) != nullptr) offset = local.tm_gmtoff;
  return unix_epoch_ticks + (Ticks(ts.tv_sec) + offset) * ticks_per_second + ts.tv_nsec / 100;
}

Ticks ticks_from_seconds(double seconds) {
  const double t = seconds * double(ticks_per_second);
  // NaN would fail both limit comparisons below and reach llround, so it is caught first.
  if (std::isnan(t)) return 0;
  // Clamp well inside the range so llround never overflows.
  constexpr double limit = 9.0e18;
  if (t >= limit) return Ticks(limit);
  if (t <= -limit) return -Ticks(limit);
  return Ticks(std::llround(t));
}

double seconds_from_ticks(Ticks t) { return double(t) / double(ticks_per_second); }

SpanParts span_parts(Ticks span) {
  SpanParts p;
  p.days = span / ticks_per_day;
  // Division and % both keep the sign: -3930 s gives hours -1, minutes -65 % 60 = -5 and seconds
  // -30.
  p.hours = (span / ticks_per_hour) % 24;
  p.minutes = (span / ticks_per_minute) % 60;
  p.seconds = (span / ticks_per_second) % 60;
  return p;
}

namespace {

// At least two digits, then the sign.
std::string two_digits(std::int64_t v) {
  const bool negative = v < 0;
  // Magnitude as unsigned so the most negative value does not overflow.
  const std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
  std::string digits = std::to_string(mag);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

std::string countdown_text(Ticks span) {
  const SpanParts p = span_parts(span);
  // Days and hours never differ in sign, so they add up cleanly: 2 days 3 hours reads as 51.
  return std::to_string(p.days * 24 + p.hours) + ":" + two_digits(p.minutes) + ":" + two_digits(p.seconds);
}

}  // namespace eng
