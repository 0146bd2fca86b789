/*
 * Layers ad unit identifiers from JSON settings: each text starts from the identifiers found so
 * far, overwrites only those it gives properly, and its result is the base for the next file. Bad
 * input is logged and leaves the base as it came.
 */
#include "platform/vistel_sdk.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace eng {

namespace {
constexpr const char* tag = "settings";
}

VistelAdUnits read_vistel_units_text(const std::string& json_text, const std::string& origin, VistelAdUnits base) {
  // The last argument turns exceptions off: broken text gives a discarded value, caught below,
  // instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log_warn(tag, "{} is not a JSON object; its ad unit identifiers are ignored", origin);
    return base;
  }
  auto it = doc.find("vistel");
  if (it == doc.end()) return base;
  if (!it->is_object()) {
    log_warn(tag, "{}: \"vistel\" is not an object; ignored", origin);
    return base;
  }
  const struct {
    const char* key;
    std::string VistelAdUnits::*field;
  } keys[] = {{"banner_unit", &VistelAdUnits::banner},
              {"interstitial_unit", &VistelAdUnits::interstitial},
              {"rewarded_unit", &VistelAdUnits::rewarded}};
  for (const auto& k : keys) {
    auto v = it->find(k.key);
    if (v == it->end()) continue;
    // The type is tested first because get<std::string>() throws on a number or null.
    if (!v->is_string() || v->get<std::string>().empty()) {
      log_warn(tag, "{}: \"vistel\".\"{}\" is not a non-empty text; keeping \"{}\"", origin, k.key, base.*k.field);
      continue;
    }
    base.*k.field = v->get<std::string>();
  }
  return base;
}

VistelAdUnits read_vistel_units(const std::vector<std::filesystem::path>& files, VistelAdUnits base) {
  for (const auto& path : files) {
    std::error_code ec;
    // With the error_code, a path that cannot be examined counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      log_warn(tag, "cannot read {}; its ad unit identifiers are ignored", path.string());
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    base = read_vistel_units_text(text.str(), path.string(), std::move(base));
  }
  return base;
}

}  // namespace eng
