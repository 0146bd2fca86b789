// Objects whose name carries a number: "kakaku3n", "k_5n", "bg7" ...
#pragma once
#include <string>

// The number N in `name` between `prefix` and `suffix`, if it is 1..max; otherwise 0.
int numbered_name(const std::string& name, const std::string& prefix, const std::string& suffix, int max);
