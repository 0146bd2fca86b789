#include "platform/text_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace eng {

namespace {

// The exact decimal value of a finite double: digits d0 d1 d2 ... with the decimal point after
// `int_digits` of them (int_digits <= 0 means leading zeros after the point). No leading zeros
// in `digits`; zero has empty digits.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  int int_digits = 0;
};

ExactDecimal exact_decimal(double v) {
  ExactDecimal x;
  x.negative = std::signbit(v);
  const double a = std::fabs(v);
  if (a == 0) return x;
  // a = M * 2^(e - 53) with M a 53-bit integer, so 53 - e fraction digits are always enough
  // for the expansion to be exact (2^-k has exactly k decimal digits).
  int e = 0;
  std::frexp(a, &e);
  int precision = 53 - e;
  if (precision < 0) precision = 0;
  if (precision > 1074) precision = 1074;
  std::array<char, 1500> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, precision);
  const std::string_view text(buf.data(), std::size_t(res.ptr - buf.data()));
  for (char c : text) {
    if (c == '.') break;
    ++x.int_digits;
  }
  x.digits.reserve(text.size());
  for (char c : text)
    if (c != '.') x.digits.push_back(c);
  std::size_t lead = 0;
  while (lead < x.digits.size() && x.digits[lead] == '0') ++lead;
  x.digits.erase(0, lead);
  x.int_digits -= int(lead);
  while (!x.digits.empty() && x.digits.back() == '0') x.digits.pop_back();
  if (x.digits.empty()) x.int_digits = 0;
  return x;
}

// Keeps the first `keep` digits, rounding half away from zero on the digits dropped.
// A carry out of the first digit ("999" -> "1000") adds one to int_digits.
void round_to_digits(ExactDecimal& x, int keep) {
  if (x.digits.empty()) return;
  if (keep < 0) {
    x.digits.clear();
    x.int_digits = 0;
    return;
  }
  if (std::size_t(keep) >= x.digits.size()) return;
  const bool up = x.digits[std::size_t(keep)] >= '5';
  x.digits.resize(std::size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.digits[std::size_t(i)] == '9') {
      x.digits[std::size_t(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++x.digits[std::size_t(i)];
    } else {
      x.digits.insert(x.digits.begin(), '1');
      ++x.int_digits;
    }
  }
  while (!x.digits.empty() && x.digits.back() == '0') x.digits.pop_back();
  if (x.digits.empty()) x.int_digits = 0;
}

// The digit standing for 10^place.
char digit_at(const ExactDecimal& x, int place) {
  const int j = x.int_digits - 1 - place;
  if (j < 0 || j >= int(x.digits.size())) return '0';
  return x.digits[std::size_t(j)];
}

std::optional<std::string> special_text(double v) {
  if (std::isnan(v)) return std::string("NaN");
  if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
  return std::nullopt;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string fixed_text(double v, int decimals) {
  if (auto s = special_text(v)) return *s;
  if (decimals < 0) decimals = 0;
  ExactDecimal x = exact_decimal(v);
  round_to_digits(x, x.int_digits + decimals);
  std::string out;
  if (x.negative && !x.digits.empty()) out.push_back('-');
  const int top = x.int_digits > 0 ? x.int_digits - 1 : 0;
  for (int place = top; place >= 0; --place) out.push_back(digit_at(x, place));
  if (decimals > 0) {
    out.push_back('.');
    for (int place = -1; place >= -decimals; --place) out.push_back(digit_at(x, place));
  }
  return out;
}

std::string float_text(float v) {
  if (auto s = special_text(v)) return *s;
  if (v == 0) return "0";
  ExactDecimal x = exact_decimal(double(v));
  round_to_digits(x, 7);
  std::string out;
  if (x.negative) out.push_back('-');
  const int exponent = x.int_digits - 1;
  if (exponent >= 7 || exponent < -4) {
    out.push_back(x.digits[0]);
    if (x.digits.size() > 1) {
      out.push_back('.');
      out.append(x.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int mag = exponent < 0 ? -exponent : exponent;
    if (mag < 10) out.push_back('0');
    out += std::to_string(mag);
    return out;
  }
  const int top = exponent > 0 ? exponent : 0;
  for (int place = top; place >= 0; --place) out.push_back(digit_at(x, place));
  const int lowest = x.int_digits - int(x.digits.size());  // place of the last digit
  if (lowest < 0) {
    out.push_back('.');
    for (int place = -1; place >= lowest; --place) out.push_back(digit_at(x, place));
  }
  return out;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = trim_spaces(text);
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  if (body.empty()) return std::nullopt;
  for (char c : body)
    if (!is_digit(c)) return std::nullopt;
  // from_chars takes a leading '-' (so the most negative value parses) but not '+'.
  const std::string_view digits = text.front() == '+' ? body : text;
  std::int64_t value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parse_int32(std::string_view text) {
  const auto v = parse_whole(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return std::int32_t(*v);
}

std::optional<double> parse_decimal(std::string_view text) {
  text = trim_spaces(text);
  // Check the whole shape first: from_chars alone would also take "inf", "nan" and hex forms.
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t sign_end = i;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < n && is_digit(text[i])) ++i, ++int_digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && is_digit(text[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  const std::string_view number = text[0] == '+' ? text.substr(sign_end) : text;
  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace eng
