// settings: texts the game reads from its settings files rather than from code, such as the
// outside addresses that menu buttons open. The file shipped with the game comes first, then
// the one in the user's config folder, each overriding what came before, key by key:
//
//   { "links": { "maker_page": "https://...", "privacy_policy": "https://...",
//                "review_page": "https://...",
//                "promotions": [ { "name": "...", "url": "https://..." }, ... ] } }
//
// (Other sections, such as the ad unit identifiers, are read by their own readers from the same
// files.) A key is a dotted path; array entries are numbered from 0: "links.promotions.0.url".
// A missing key, or one that does not hold a text, reads as the empty text.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class settings {
 public:
  // A missing file is skipped quietly; a file that is not JSON is logged and skipped, so the
  // texts that came before stay.
  static settings from_files(const std::vector<std::filesystem::path>& files);
  void merge_file(const std::filesystem::path& file);
  // The same for one settings text; `origin` names it in log lines.
  void merge_text(const std::string& json_text, const std::string& origin);

  std::string text(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;  // dotted path -> text
};

// Where the settings files are, in the order they are read: "settings.json" in the program's
// folder or in ../share/oarfish beside it (shipped with the game), then "oarfish/settings.json"
// in the user's config folder ($XDG_CONFIG_HOME when absolute, or ~/.config).
std::vector<std::filesystem::path> settings_files();

// The game's settings: read from settings_files() on first use, unless set before.
const settings& game_settings();
void set_game_settings(settings s);
