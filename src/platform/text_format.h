// Number <-> text conversions for labels and saved data. Always the C locale, whatever the
// user's locale says, so a save written in one language reads back in any other.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Fixed-point text with `decimals` digits after the point (0 or less: no point).
// Rounds half away from zero on the exact value of `v`; a result that is all zeros carries no
// minus sign: fixed_text(30, 5) == "30.00000", fixed_text(-0.000001, 5) == "0.00000".
// NaN and infinities read "NaN", "Infinity", "-Infinity".
std::string fixed_text(double v, int decimals);

// Plain text of a float: at most 7 significant digits (rounded half away from zero), trailing
// zeros and a trailing point removed: 30 -> "30", 1/3 -> "0.3333333", 2.5 -> "2.5".
// Exponent form ("1E+07", "1E-05") when the decimal exponent is 7 or more, or below -4.
std::string float_text(float v);

// A whole number: optional surrounding white space, at most one sign, then digits only.
// Anything else (empty, inner spaces, a point, a second sign) or out of range -> nullopt.
std::optional<std::int64_t> parse_whole(std::string_view text);
std::optional<std::int32_t> parse_int32(std::string_view text);

// A decimal number: optional surrounding white space, an optional sign, digits with an optional
// point (digits on at least one side of it), an optional exponent (e or E, optional sign,
// digits). Nothing else: no "inf", "nan", hex or thousands separators. Out of range -> nullopt.
std::optional<double> parse_decimal(std::string_view text);

// The text with white space (space, tab, CR, LF, VT, FF) removed from both ends.
std::string_view trim_spaces(std::string_view text);

}  // namespace eng
