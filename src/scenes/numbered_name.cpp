/*
 * Cuts out the text between prefix and suffix and accepts it only as a plain decimal number within
 * the limit.
 */
#include "scenes/numbered_name.h"

#include "platform/text_format.h"

int numbered_name(const std::string& name, const std::string& prefix, const std::string& suffix, int max) {
  // At least one character must remain for the number, which also keeps the positions used below
  // in bounds.
  if (name.size() <= prefix.size() + suffix.size()) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
  const std::string mid = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // A leading zero is refused: with prefix "bg", "bg7" gives 7 but "bg07" gives 0.
  if (mid.empty() || mid[0] == '0' || mid.find_first_not_of("0123456789") != std::string::npos) return 0;
  auto n = eng::parse_whole(mid);
  return n && *n >= 1 && *n <= max ? int(*n) : 0;
}
