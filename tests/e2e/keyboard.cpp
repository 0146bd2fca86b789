// The keyboard through the real program: scripted key presses move the focus ring over the
// controls a tap could reach, in reading order with Tab, spatially with the arrows, and Enter
// clicks the control under it through the same path as a tap (the menu opens, the starved
// oarfish is revived). The ring is read back from --dump-scene: it must stand around the
// control, centred on it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

using nlohmann::json;

struct Dump {
  std::vector<json> lines;
  // The shown object of this name, or null.
  const json* shown(const std::string& name) const {
    for (const json& j : lines)
      if (j.contains("name") && j["name"] == name && j["active"] == true) return &j;
    return nullptr;
  }
};

// The centre of a dumped object's box.
std::pair<double, double> centre(const json& j) {
  const json& r = j["rect"];
  return {(r[0].get<double>() + r[2].get<double>()) / 2, (r[1].get<double>() + r[3].get<double>()) / 2};
}

struct KeyCase {
  const char* what;
  const char* scene;
  bool revive;          // the tank's starved popup is answered first (see below)
  const char* script;   // the lines after that
  const char* ring_on;  // the control the ring must surround at the end; "" for no ring
  const char* shown;    // an object that must be shown at the end ("" for none)
};

// In the tank, a new save's oarfish has starved: its popup dims the HUD and holds the only
// control; Enter on it revives. Every tank case starts from there.
constexpr const char* revive = "at 0.5 key Tab\nat 0.7 key Return\n";

const KeyCase cases[] = {
    {"title: the first Tab shows the ring on the first control, Start", "tittle", false, "at 0.3 key Tab\n", "start",
     ""},
    {"title: Tab goes on in reading order", "tittle", false, "at 0.3 key Tab\nat 0.4 key Tab\n", "privacy", ""},
    {"title: Tab wraps round", "tittle", false, "at 0.3 key Tab\nat 0.4 key Tab\nat 0.5 key Tab\n", "start", ""},
    {"title: a first Shift+Tab starts from the last control", "tittle", false, "at 0.3 key Shift+Tab\n", "privacy", ""},
    {"title: the arrows go to the nearest control their way", "tittle", false, "at 0.3 key Tab\nat 0.4 key Down\n",
     "privacy", ""},
    {"title: an arrow with nothing its way keeps the ring", "tittle", false, "at 0.3 key Tab\nat 0.4 key Up\n", "start",
     ""},
    {"title: no key, no ring", "tittle", false, "", "", ""},
    {"title: a tap hides the ring", "tittle", false, "at 0.3 key Tab\nat 0.4 tap 200 100\n", "", ""},
    {"tank: under the starved popup only its button is reached", "main_s", false, "at 0.5 key Tab\nat 0.7 key Tab\n",
     "hukatu", "shibou_ui"},
    {"tank: Enter revives, and the ring goes to the HUD", "main_s", true, "", "more_game", ""},
    {"tank: Tab order of the HUD: video, then the row of feed and menu", "main_s", true, "at 1.5 key Tab\n", "bust",
     ""},
    {"tank: Tab order, the menu button last", "main_s", true, "at 1.5 key Tab\nat 1.7 key Tab\n", "config", ""},
    {"tank: Shift+Tab goes back", "main_s", true, "at 1.5 key Tab\nat 1.7 key Tab\nat 1.9 key Shift+Tab\n", "bust", ""},
    {"tank: Right goes from the video to the feeding button", "main_s", true, "at 1.5 key Right\n", "bust", ""},
    {"tank: Left goes from the menu to the feeding button", "main_s", true,
     "at 1.5 key Tab\nat 1.7 key Tab\nat 1.9 key Left\n", "bust", ""},
    {"tank: Enter on the menu button opens the menu, the ring inside it", "main_s", true,
     "at 1.5 key Tab\nat 1.7 key Tab\nat 1.9 key Return\n", "", "config_ui"},
    {"tank: Space activates as Enter does", "main_s", true, "at 1.5 key Tab\nat 1.7 key Tab\nat 1.9 key Space\n", "",
     "config_ui"},
    {"tank: Enter on the feeding button opens the food tray", "main_s", true, "at 1.5 key Tab\nat 1.7 key Return\n",
     "bust", "esa_ui"},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class Keyboard : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keyboard, RingAndActivation) {
  const KeyCase& c = GetParam();
  e2e::TempFolder dir("oarfish-keys");
  const std::string save = "--save-dir " + (dir.path / "save").string();
  ASSERT_EQ(e2e::run("--headless --frames 3 --lang en " + save).status, 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "save" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 100 WHERE key = 'tutorial'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  std::ofstream(dir.path / "keys.txt") << (c.revive ? revive : "") << c.script;
  const e2e::Outcome r = e2e::run("--headless --lang en --seed 3 --frames 180 --scene " + std::string(c.scene) + " " +
                                  save + " --script " + (dir.path / "keys.txt").string() + " --dump-scene");
  ASSERT_EQ(r.status, 0) << r.err;
  const Dump d{r.lines()};

  const json* ring = d.shown("focus_ring_outer");
  if (std::string(c.ring_on).empty() && std::string(c.shown).empty()) {
    EXPECT_EQ(ring, nullptr) << "a ring with no key used, or after a tap";
  }
  if (!std::string(c.ring_on).empty()) {
    ASSERT_NE(ring, nullptr) << "no ring shown";
    const json* target = d.shown(c.ring_on);
    ASSERT_NE(target, nullptr) << c.ring_on << " is not shown";
    const auto [rx, ry] = centre(*ring);
    const auto [tx, ty] = centre(*target);
    EXPECT_NEAR(rx, tx, 1.5) << "the ring is not on " << c.ring_on;
    EXPECT_NEAR(ry, ty, 1.5) << "the ring is not on " << c.ring_on;
    // Around it, not on it: wider than the control on every side.
    EXPECT_LT((*ring)["rect"][0].get<double>(), (*target)["rect"][0].get<double>());
    EXPECT_GT((*ring)["rect"][2].get<double>(), (*target)["rect"][2].get<double>());
  }
  if (!std::string(c.shown).empty()) {
    const json* panel = d.shown(c.shown);
    ASSERT_NE(panel, nullptr) << c.shown << " is not shown";
    if (std::string(c.ring_on).empty()) {
      // The ring went into the panel that opened.
      ASSERT_NE(ring, nullptr);
      const auto [rx, ry] = centre(*ring);
      const json& p = (*panel)["rect"];
      EXPECT_TRUE(rx > p[0].get<double>() && rx < p[2].get<double>() && ry > p[1].get<double>() &&
                  ry < p[3].get<double>())
          << "the ring at " << rx << "," << ry << " is outside " << c.shown;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Script, Keyboard, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// Esc, then the menu is closed and the ring is back on the button that opened it.
TEST(KeyboardPanels, ClosingAPanelBringsTheRingBackToItsOpener) {
  e2e::TempFolder dir("oarfish-keys-back");
  const std::string save = "--save-dir " + (dir.path / "save").string();
  ASSERT_EQ(e2e::run("--headless --frames 3 --lang en " + save).status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path / "save" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE prefs SET value = 100 WHERE key = 'tutorial'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::ofstream(dir.path / "keys.txt") << revive
                                       << "at 1.5 key Tab\nat 1.7 key Tab\nat 1.9 key Return\nat 2.6 key Escape\n";
  const e2e::Outcome r = e2e::run("--headless --lang en --seed 3 --frames 240 --scene main_s " + save + " --script " +
                                  (dir.path / "keys.txt").string() + " --dump-scene");
  ASSERT_EQ(r.status, 0) << r.err;
  const Dump d{r.lines()};
  EXPECT_EQ(d.shown("config_ui"), nullptr);
  const json* ring = d.shown("focus_ring_outer");
  const json* config = d.shown("config");
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(config, nullptr);
  EXPECT_NEAR(centre(*ring).first, centre(*config).first, 1.5);
  EXPECT_NEAR(centre(*ring).second, centre(*config).second, 1.5);
}

}  // namespace
