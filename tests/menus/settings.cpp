// The settings files: the shipped one first, the user's over it key by key, a broken or
// missing file skipped without losing what came before.
#include "menus/settings.h"

#include <fstream>

#include "menu_fixture.h"

using namespace menus_test;

namespace {

TEST(Settings, LaterFilesOverrideKeyByKeyAndBrokenOnesAreSkipped) {
  TempDir dir;
  const fs::path shipped = dir.path / "shipped.json", user = dir.path / "user.json", broken = dir.path / "broken.json";
  std::ofstream(shipped)
      << R"({"links": {"maker_page": "https://maker.example/", "privacy_policy": "https://maker.example/p",
                                 "promotions": [{"name": "app_1", "url": "https://store.example/1"}]},
                                "vistel": {"banner_unit": "b"}})";
  std::ofstream(user) << R"({"links": {"privacy_policy": "https://mirror.example/p", "review_page": 7}})";
  std::ofstream(broken) << R"({"links": {"maker_page": )";
  const settings s = settings::from_files({shipped, dir.path / "missing.json", user, broken});
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"links.maker_page", "https://maker.example/"},        // only in the shipped file
      {"links.privacy_policy", "https://mirror.example/p"},  // the user's wins
      {"links.promotions.0.name", "app_1"},
      {"links.promotions.0.url", "https://store.example/1"},
      {"links.promotions.1.url", ""},  // no such entry
      {"links.review_page", ""},       // not a text
      {"links", ""},                   // a section, not a text
      {"vistel.banner_unit", "b"},
      {"nothing.here", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(s.text(c.key), c.text) << c.key;
}

}  // namespace
