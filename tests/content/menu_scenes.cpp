// The menu scenes as built: each wires every field its behaviours declare, and has the buttons
// the dispatcher acts on by name (a renamed or forgotten button would silently do nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/add_scene.h"
#include "game_fixture.h"
#include "platform/ui.h"

namespace {

// Compares each menu scene, built in a game of its own, with a hand-kept list of the button names
// it must have. The lists are put together first, partly from numbered families of names, then a
// loop boots the scenes one after another. A button counts if an object not being destroyed has
// that exact name and a Button, whether or not it is showing.
bool has_button(eng::Engine& e, const std::string& name) {
  for (auto& o : e.objects())
    if (o->name == name && o->get<eng::Button>() && !o->destroying()) return true;
  return false;
}

TEST(MenuScenes, WireEveryDeclaredFieldAndHaveTheirButtons) {
  struct Case {
    const char* scene;
    std::vector<std::string> buttons;
  };
  std::vector<std::string> tank = {
      "config",      "bust",     "retun",  "shop",    "retray",   "bg_i",      "nakama",  "name_b",    "kansyou",
      "kansyou_end", "hint",     "ongaku", "k_modo",  "more",     "more_game", "hukatu",  "retun_kou", "ipai",
      "all_modoshi", "ok_name2", "retun3", "sound_b", "kurage_i", "k_retun1",  "k_retun2"};
  for (int k = 1; k <= 8; ++k)
    for (const char* suffix : {"np", "nm"}) tank.push_back("k_" + std::to_string(k) + suffix);
  for (int n = 1; n <= 10; ++n) tank.push_back("kbg_" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) tank.push_back("k_" + std::to_string(n));
  std::vector<std::string> bg = {"s_modori_bg", "retun3"};
  for (int n = 1; n <= 9; ++n) {
    bg.push_back("bgkou_" + std::to_string(n));
    bg.push_back("bg" + std::to_string(n) + "_y");
  }
  std::vector<std::string> kura1 = {"s_modori", "main_kura2", "kura1", "kura_n", "ok_poi"};
  std::vector<std::string> kura2 = {"s_modori", "main_kura", "kura_n", "ok_poi"};
  for (int k = 1; k <= 8; ++k) {
    // A reference, so the names land in the real list: kinds 1 to 4 in kura1, 5 to 8 in kura2.
    // Kind 3 adds kura3n and kura3_yn, while kind 1 adds only kura1_yn.
    std::vector<std::string>& page = k <= 4 ? kura1 : kura2;
    if (k > 1) page.push_back("kura" + std::to_string(k) + "n");
    page.push_back("kura" + std::to_string(k) + "_yn");
  }
  const Case cases[] = {
      {"tittle", {"start", "privacy"}},
      {"main_s", tank},
      {"shop_main", {"main_bg", "main_kura", "main_kura2", "s_modori", "review", "privacy"}},
      {"shop_bg", bg},
      {"shop_kurage", kura1},
      {"shop_kurage2", kura2},
      {"load", {}},
      {"load2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    GameHarness g;
    g.prefs->set_int("tutorial", 100);
    ASSERT_TRUE(g.engine->has_scene(c.scene));
    g.boot(c.scene);
    g.frames(2);
    // Fatal, because the checks below mean nothing in the wrong scene. The button checks are not,
    // so one run names every button the scene lacks.
    ASSERT_EQ(g.engine->scene_name(), c.scene);
    EXPECT_EQ(content::report_unwired(*g.engine), 0u);
    for (const std::string& b : c.buttons) EXPECT_TRUE(has_button(*g.engine, b)) << b;
  }
}

}  // namespace
