// The button dispatcher on hand-built panels: the menu locks and the guards of the tank menu,
// the timing of the panel moves and what a newer move does to one still waiting, the viewing
// mode's way out, buttons that leave the scene acting once, and the outside pages with the
// departure flags they set.
#include <algorithm>
#include <fstream>
#include <thread>

#include "ads/VistelDemoScript.h"
#include "menu_fixture.h"
#include "menus/ad_requests.h"
#include "menus/k_k_hyouji.h"
#include "menus/settings.h"
#include "platform/device.h"
#include "platform/morvo_network.h"

using namespace menus_test;

namespace {

// The tank menu: the main panel "config", its sub-panel and a button under test.
struct MenuScreen {
  MenuGame m;
  eng::GameObject* config = nullptr;
  eng::GameObject* kurage_dashi = nullptr;

  MenuScreen() {
    m.boot();
    config = &m.panel("config_panel", nullptr, false);
    kurage_dashi = &m.panel("kurage_dashi", nullptr, false);
  }
  // A button wired to the two panels, shown beside them.
  push_ui& menu_button(const std::string& name, eng::GameObject* parent = nullptr) {
    push_ui& b = m.button(name, parent);
    b.config = config;
    b.kurage_dashi = kurage_dashi;
    return b;
  }
};

TEST(Dispatcher, MenuButtonsFollowTheLocksAndTheTutorialStep) {
  struct Case {
    const char* name;
    int tutorial;
    bool lock, lock2, config_before;
    bool lock_after, lock2_after, config_after;
  };
  const Case cases[] = {
      {"config", 100, false, false, false, true, false, true},
      {"config", 100, true, false, false, true, false, false},  // another panel owns the screen
      {"config", 2, false, false, false, false, false, false},  // a tutorial step without the menu
      {"config", 1, false, false, false, true, false, true},
      {"config", 4, false, false, false, true, false, true},
      {"retun", 100, true, false, true, false, false, false},
      {"retun", 4, true, false, true, true, false, true},
      {"retun_kou", 0, true, false, true, false, false, false},
      {"bg_retun", 100, true, true, true, false, false, false},
      {"retun2", 100, true, true, true, true, true, true},  // a confirmation is open
      {"retun2", 100, true, false, true, false, false, false},
      {"ipai", 0, false, true, true, false, false, false},
      {"nakama", 100, false, false, true, true, false, false},  // swapped for the sub-panel
      {"kurage_i", 100, false, true, true, false, true, true},
      {"unknown_button", 100, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at tutorial " + std::to_string(c.tutorial));
    MenuScreen t;
    push_ui& b = t.menu_button(c.name);
    t.config->set_active(c.config_before);
    t.m.ready();
    score& s = t.m.s();
    s.tutorial = c.tutorial;
    s.b_rock = c.lock;
    s.b_rock2 = c.lock2;
    ASSERT_TRUE(MenuGame::click(b));
    t.m.g.run_for(1);
    EXPECT_EQ(s.b_rock, c.lock_after);
    EXPECT_EQ(s.b_rock2, c.lock2_after);
    EXPECT_EQ(shown(t.config), c.config_after);
  }
}

TEST(Dispatcher, SwapShowsTheNewPanelFirstAndHideWaitsHalfASecond) {
  MenuScreen t;
  push_ui& sub = t.menu_button("nakama");
  push_ui& back = t.menu_button("retun");
  t.config->set_active(true);
  t.m.ready();
  t.m.s().tutorial = 100;
  auto* anim = t.config->get<eng::Animator>();

  MenuGame::click(sub);
  EXPECT_EQ(anim->current_state(), "close");
  t.m.g.run_for(0.25);
  EXPECT_TRUE(shown(t.config));
  EXPECT_FALSE(shown(t.kurage_dashi));
  t.m.g.run_for(0.1);  // 0.35 s
  EXPECT_TRUE(shown(t.kurage_dashi));
  EXPECT_TRUE(shown(t.config));
  t.m.g.run_for(0.1);  // 0.45 s
  EXPECT_FALSE(shown(t.config));

  t.config->set_active(true);
  MenuGame::click(back);
  t.m.g.run_for(0.45);
  EXPECT_TRUE(shown(t.config));
  t.m.g.run_for(0.1);
  EXPECT_FALSE(shown(t.config));
}

// A panel shown or hidden again while an earlier move still waits on it ends that move: the
// later tap wins, and the menu lock matches what is on screen.
TEST(Dispatcher, ANewerMoveOfAPanelEndsTheOneStillWaiting) {
  {
    SCOPED_TRACE("return, then the menu again at once");
    MenuScreen t;
    push_ui& open = t.menu_button("config");
    push_ui& back = t.menu_button("retun");
    t.m.ready();
    t.m.s().tutorial = 100;
    MenuGame::click(open);
    t.m.g.run_for(0.5);
    MenuGame::click(back);
    t.m.g.run_for(0.2);
    EXPECT_FALSE(t.m.s().b_rock);
    ASSERT_TRUE(MenuGame::click(open));
    t.m.g.run_for(1);
    EXPECT_TRUE(shown(t.config));
    EXPECT_TRUE(t.m.s().b_rock);
    EXPECT_EQ(t.config->get<eng::Animator>()->current_state(), "idle");  // opened afresh, not half closed
  }
  {
    SCOPED_TRACE("into the sub-panel and straight back");
    MenuScreen t;
    push_ui& sub = t.menu_button("nakama");
    push_ui& back = t.menu_button("k_modo");
    t.config->set_active(true);
    t.m.ready();
    t.m.s().tutorial = 100;
    MenuGame::click(sub);
    t.m.g.run_for(0.1);
    MenuGame::click(back);
    t.m.g.run_for(1);
    EXPECT_TRUE(shown(t.config));
    EXPECT_FALSE(shown(t.kurage_dashi));
  }
  {
    SCOPED_TRACE("the ranking window closed and opened again within its second");
    MenuScreen t;
    eng::GameObject& rank = t.m.panel("rank_w");
    push_ui& ok = t.m.button("ok_play");
    push_ui& again = t.m.button("n_botton");
    ok.rank_w = again.rank_w = &rank;
    t.m.ready();
    t.m.s().n_f = 1;
    MenuGame::click(ok);
    t.m.g.run_for(0.5);
    MenuGame::click(again);
    t.m.g.run_for(1);
    EXPECT_TRUE(shown(&rank));
    EXPECT_EQ(t.m.s().n_f, 1);
  }
}

// Esc for the frames it is given.
struct Keys : eng::InputModule {
  std::vector<std::string> next;
  void sample(eng::Engine&, eng::InputState& s) override {
    s.keys_down.clear();
    for (auto& k : next) s.keys_down.insert(k);
    next.clear();
  }
};

TEST(Dispatcher, ViewingModeEndsByEscOrByItsOverlayAndFreesTheMenus) {
  for (const bool by_esc : {true, false}) {
    SCOPED_TRACE(by_esc ? "Esc" : "the overlay's control");
    MenuScreen t;
    eng::GameObject& top = t.m.panel("ui_top");
    eng::GameObject& cap = t.m.panel("cap", nullptr, false);
    push_ui& open = t.menu_button("config");
    push_ui& view = t.menu_button("kansyou", t.config);
    view.ui_top = &top;
    view.cap = &cap;
    push_ui& out = t.m.button("kansyou_end", &cap);  // nothing wired: it ends the viewing mode that runs
    auto keys = std::make_unique<Keys>();
    Keys* k = keys.get();
    t.m.e().modules().input = std::move(keys);
    t.m.ready();
    t.m.s().tutorial = 100;

    MenuGame::click(open);
    t.m.g.run_for(0.5);
    ASSERT_TRUE(MenuGame::click(view));
    t.m.g.run_for(1);
    EXPECT_FALSE(shown(t.config));
    EXPECT_FALSE(shown(&top));
    EXPECT_TRUE(shown(&cap));
    EXPECT_TRUE(t.m.s().b_rock);
    MenuGame::click(open);  // the menu stays locked meanwhile
    t.m.g.run_for(0.1);
    EXPECT_FALSE(shown(t.config));

    if (by_esc)
      k->next.push_back("Escape");
    else
      ASSERT_TRUE(MenuGame::click(out));
    t.m.g.frames(2);
    EXPECT_TRUE(shown(&top));
    EXPECT_FALSE(shown(&cap));
    EXPECT_FALSE(t.m.s().b_rock);
    MenuGame::click(open);
    t.m.g.run_for(0.5);
    EXPECT_TRUE(shown(t.config));

    k->next.push_back("Escape");  // no viewing mode any more: Esc leaves the menu alone
    t.m.g.frames(2);
    EXPECT_TRUE(t.m.s().b_rock);
  }
}

TEST(Dispatcher, ButtonsThatLeaveTheSceneActOnce) {
  struct Case {
    const char* name;
    const char* scene;
    bool sound;
  };
  const Case cases[] = {{"start", "load", true},
                        {"start3", "load2", false},
                        {"s_modori_bg", "load", true},
                        {"s_modori", "load", true},
                        {"s_modori2", "load", true},
                        {"shop", "shop_main", true},
                        {"retray", "sukui", true},
                        {"main_bg", "shop_bg", true},
                        {"main_kura", "shop_kurage", true},
                        {"main_kura2", "shop_kurage2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuGame m;
    m.boot();
    push_ui& b = m.button(c.name);
    m.ready();
    m.s().tutorial = 100;
    MenuGame::click(b);
    MenuGame::click(b);  // the second tap of a double tap, before the scene has gone
    EXPECT_EQ(m.count("se_open"), c.sound ? 1 : 0);
    // The first scene entered (a loading screen goes on to the tank by itself soon after).
    const std::string from = m.e().scene_name();
    std::string entered;
    for (int i = 0; i < 60 && entered.empty(); ++i) {
      m.g.frames(1);
      if (m.e().scene_name() != from) entered = m.e().scene_name();
    }
    EXPECT_EQ(entered, c.scene);
  }
}

// Outside addresses come from the settings; a recording opener stands in for the browser.
struct OutsidePages : ::testing::Test {
  MenuGame m;
  fs::path opened;

  void SetUp() override {
    settings links;
    std::string promotions;
    for (int i = 1; i <= 10; ++i)
      promotions += std::string(i > 1 ? "," : "") + R"({"name": "app_)" + std::to_string(i) +
                    R"(", "url": "https://store.example/app)" + std::to_string(i) + R"("})";
    links.merge_text(
        R"({"links": {"maker_page": "https://maker.example/", "privacy_policy": "https://maker.example/privacy",
                         "promotions": [)" +
            promotions + "]}}",
        "test");
    set_game_settings(links);
    const fs::path script = m.dir.path / "opener.sh";
    opened = m.dir.path / "opened.txt";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"$1\"\n";
    fs::permissions(script, fs::perms::owner_all);
    m.g.device.set_url_opener({script.string(), opened.string()});
    m.boot();
  }
  void TearDown() override { set_game_settings(settings{}); }

  // The addresses the opener was given, sorted, once it has written `expect` of them.
  std::vector<std::string> opened_lines(std::size_t expect) {
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.size() < expect; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lines.clear();
      std::ifstream in(opened);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_F(OutsidePages, EachButtonOpensItsAddressAndSetsTheFlagsOnlyWhenItOpened) {
  struct Case {
    const char* name;
    const char* url;  // nullptr: nothing opens
    bool koukoku;
  };
  const Case cases[] = {
      {"privacy", "https://maker.example/privacy", false}, {"kawaden", "https://maker.example/", false},
      {"review", "https://store.example/app8", true},  // no review page set: promotion entry 8's
      {"app_3", "https://store.example/app3", true},       {"app_8", "https://store.example/app8", false},
      {"app_10", "https://store.example/app10", true},     {"app_11", nullptr, false},  // not a promotion entry
  };
  std::vector<push_ui*> buttons;
  for (const Case& c : cases) buttons.push_back(&m.button(c.name));
  m.ready();
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    push_ui& b = *buttons[i];
    SCOPED_TRACE(c.name);
    score& s = m.s();
    s.tap_action = s.koukoku = false;
    MenuGame::click(b);
    EXPECT_EQ(s.tap_action, c.url != nullptr);
    EXPECT_EQ(s.koukoku, c.koukoku);
    if (c.url) expected.push_back(c.url);
    // Back from the page: the ad flag goes with it.
    m.e().application_pause(true);
    m.e().application_pause(false);
    EXPECT_FALSE(s.koukoku);
  }
  // Each address goes to an opener process of its own: they may write in any order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened_lines(expected.size()), expected);
}

TEST_F(OutsidePages, AnAddressThatIsMissingOrDoesNotOpenLeavesTheFlagsAlone) {
  push_ui& more = m.button("more");
  push_ui& review = m.button("review");
  m.ready();
  score& s = m.s();
  s.tutorial = 100;
  set_game_settings(settings{});  // no addresses at all
  MenuGame::click(more);
  EXPECT_FALSE(s.tap_action);
  settings only_review;
  only_review.merge_text(R"({"links": {"review_page": "https://store.example/review"}})", "test");
  set_game_settings(only_review);
  m.g.device.set_url_opener({(m.dir.path / "no_such_opener").string()});
  MenuGame::click(review);
  EXPECT_FALSE(s.tap_action);
  EXPECT_FALSE(s.koukoku);
}

// On a desktop the browser opens beside the game and nothing suspends it: after a few seconds
// the game stops counting on the player's return from the page.
TEST_F(OutsidePages, APageThatDoesNotTakeTheGameAwayLetsTheFlagsGo) {
  push_ui& b = m.button("review");
  m.ready();
  MenuGame::click(b);
  score& s = m.s();
  EXPECT_TRUE(s.tap_action && s.koukoku);
  m.g.run_for(2);
  EXPECT_TRUE(s.tap_action && s.koukoku);
  m.g.run_for(1.5);
  EXPECT_FALSE(s.tap_action);
  EXPECT_FALSE(s.koukoku);
}

TEST(Dispatcher, OtherGamesShowTheSecondNetworksInterstitialOnlyWhenOneIsReady) {
  MenuGame m;
  m.boot();
  push_ui& b = m.button("o_games");
  m.ready();
  score& s = m.s();
  s.morvo_kaisu = 1;
  MenuGame::click(b);  // the network is still loading its first interstitial
  EXPECT_FALSE(s.tap_action || s.koukoku);
  EXPECT_EQ(s.morvo_kaisu, 1);
  m.g.run_for(1.5);
  ASSERT_TRUE(m.g.morvo.interstitial_loaded());
  MenuGame::click(b);
  EXPECT_TRUE(s.tap_action && s.koukoku);
  EXPECT_EQ(s.morvo_kaisu, 0);
  EXPECT_TRUE(m.g.morvo.interstitial_on_screen());
  m.g.frames(2);
  EXPECT_FALSE(s.koukoku);  // the network reported it on screen
}

// The roster's ownership marks follow purchases made since it was last shown.
TEST(Dispatcher, ShowingTheCompanionRosterRefreshesItsMarks) {
  MenuScreen t;
  eng::GameObject& roster = t.m.panel("kurage_dashi2");
  auto& marks = roster.add<k_k_hyouji>();
  marks.k_3 = &t.m.e().make_object("owned3", &roster);
  marks.k_3_2 = &t.m.e().make_object("not_owned3", &roster);
  push_ui& open = t.menu_button("nakama");
  open.kurage_dashi = &roster;
  t.config->set_active(true);
  t.m.ready();
  EXPECT_FALSE(shown(marks.k_3));  // as it started
  roster.set_active(false);
  score& s = t.m.s();
  s.tutorial = 100;
  s.kurage3_1_pn = 1;  // bought while the roster was hidden
  MenuGame::click(open);
  t.m.g.run_for(0.5);
  ASSERT_TRUE(shown(&roster));
  EXPECT_TRUE(shown(marks.k_3));
  EXPECT_FALSE(shown(marks.k_3_2));
}

TEST(Dispatcher, VideoButtonAsksTheAdControllerOnlyWhileVideosAreLeft) {
  struct Ads : eng::Behaviour, ad_requests {
    int banners = 0, videos = 0;
    void RequestBanner() override { ++banners; }
    void UserChoseToWatchAd() override { ++videos; }
  };
  MenuGame m;
  m.boot();
  push_ui& video = m.button("more_game");
  push_ui& start = m.button("start2");
  m.ready();
  score& s = m.s();
  m.e().destroy(m.e().find("score")->get<VistelDemoScript>());  // the game's own controller
  m.g.frames(1);
  s.tutorial = 100;
  s.douga_syurui = 3;
  m.g.prefs->set_int("douga_nokori", 0);
  MenuGame::click(video);  // nothing left, and no controller yet: nothing asked, no flag
  EXPECT_EQ(s.douga_syurui, 0);
  EXPECT_FALSE(s.tap_action);
  EXPECT_FALSE(s.koukoku);

  Ads& ads = m.e().find("score")->add<Ads>();
  MenuGame::click(video);
  EXPECT_EQ(ads.videos, 0);
  m.g.prefs->set_int("douga_nokori", 1);
  MenuGame::click(video);
  EXPECT_EQ(ads.videos, 1);
  EXPECT_TRUE(s.tap_action);
  EXPECT_FALSE(s.koukoku);  // the controller raises it when the video is on screen
  MenuGame::click(start);
  EXPECT_EQ(ads.banners, 1);
}

}  // namespace
