// The rules for a name typed by the player before it is kept: it is plain text, shown as typed
// (labels interpret no markup), without control characters or malformed bytes, without spaces
// at either end, and no longer than the name labels can show.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Longest name kept, in code points ("名無しのリュウグウノツカイ" has 13, "Nameless Oarfish" 16).
inline constexpr std::size_t name_max_code_points = 20;

// The name to keep for `typed`: control characters and malformed bytes dropped, white space
// (the ideographic space too) trimmed at both ends, cut to `max` code points (never inside one)
// and trimmed again. Empty when nothing is left: the caller then keeps the old name.
std::string clean_name(std::string_view typed, std::size_t max = name_max_code_points);
