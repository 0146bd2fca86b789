/*
 * Reads JSON settings files into one flat map from dotted path to text. settings_files gives the
 * paths in order, from_files merges them one after another so that later texts win, and
 * game_settings keeps the result for the rest of the run. Edits to a file after that first read
 * are not seen.
 */
#include "menus/settings.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace {

constexpr const char* tag = "settings";

// Keeps strings only: numbers, booleans and nulls are dropped and so read as empty. {"a": [{"b":
// "x"}]} becomes "a.0.b" with the text "x".
void flatten(const nlohmann::json& j, const std::string& path, std::map<std::string, std::string, std::less<>>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      flatten(it.value(), path.empty() ? it.key() : path + "." + it.key(), out);
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) flatten(j[i], path + "." + std::to_string(i), out);
  } else if (j.is_string()) {
    out[path] = j.get<std::string>();
  }
}

// Null until the settings are first read or set.
std::unique_ptr<settings>& current() {
  static std::unique_ptr<settings> s;
  return s;
}

}  // namespace

settings settings::from_files(const std::vector<std::filesystem::path>& files) {
  settings s;
  for (const auto& f : files) s.merge_file(f);
  return s;
}

void settings::merge_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    eng::log_warn(tag, "cannot read {}; its settings are skipped", file.string());
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  merge_text(text.str(), file.string());
}

void settings::merge_text(const std::string& json_text, const std::string& origin) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
  const nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    eng::log_warn(tag, "{} is not a JSON object; its settings are skipped", origin);
    return;
  }
  std::map<std::string, std::string, std::less<>> read;
  flatten(j, "", read);
  // Arrays merge by entry too: three promotions followed by a file with one replace entry 0 and
  // keep 1 and 2.
  for (auto& [k, v] : read) texts_[k] = std::move(v);
}

std::string settings::text(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string() : it->second;
}

// SDL's base path ends in a separator, so the first parent_path only strips it: "/opt/g/bin/"
// gives "/opt/g/bin", then "/opt/g". Reordering the list changes which file wins.
std::vector<std::filesystem::path> settings_files() {
  std::vector<std::filesystem::path> files;
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path dir(base);
    SDL_free(base);
    files.push_back(dir / "settings.json");  // a build, or a folder install
    files.push_back(dir.parent_path().parent_path() / "share" / "oarfish" / "settings.json");  // bin/../share
  }
  // A relative config folder is ignored, as the desktop's rules say.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && std::filesystem::path(x).is_absolute())
    files.push_back(std::filesystem::path(x) / "oarfish" / "settings.json");
  else if (const char* h = std::getenv("HOME"); h && *h)
    files.push_back(std::filesystem::path(h) / ".config" / "oarfish" / "settings.json");
  return files;
}

const settings& game_settings() {
  auto& s = current();
  if (!s) s = std::make_unique<settings>(settings::from_files(settings_files()));
  return *s;
}

// Destroys the previous settings, so a reference taken earlier from game_settings must not be used
// afterwards.
void set_game_settings(settings s) { current() = std::make_unique<settings>(std::move(s)); }
