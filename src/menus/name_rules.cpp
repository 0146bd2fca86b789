/*
 * Cleans a typed name code point by code point, so that neither the trim nor the cut can split a
 * character's bytes.
 */
#include "menus/name_rules.h"

#include "platform/text.h"

namespace {

bool is_space(char32_t c) {
  return c == U' ' || c == U'\u00A0' || c == U'\u3000' || (c >= U'\u2000' && c <= U'\u200B') || c == U'\u202F' ||
         c == U'\u205F' || c == U'\uFEFF';
}

// Control characters, line and paragraph separators, direction overrides, and the stand-in
// that decoding gives malformed bytes.
bool is_dropped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == U'\u2028' || c == U'\u2029' ||
         (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069') || c == U'\uFFFD';
}

void trim(std::u32string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  s = s.substr(b, e - b);
}

}  // namespace

std::string clean_name(std::string_view typed, std::size_t max) {
  std::u32string cps;
  for (char32_t c : eng::utf8_decode(typed))
    if (!is_dropped(c)) cps.push_back(c);
  // Trimming follows the dropping, since a control character at the end would shield the space
  // before it.
  trim(cps);
  if (cps.size() > max) {
    cps.resize(max);
    // The cut can end on a space: with max 5, "abcd efg" becomes "abcd " and then "abcd".
    trim(cps);
  }
  return eng::utf8_encode(cps);
}
