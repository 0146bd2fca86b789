// Naming the oarfish: the rules a typed name goes through, and the naming panel (name button,
// input field, OK button, the tank's name label) with the name read back from the saved file
// and from a new run.
#include "menu_fixture.h"
#include "menus/f_name.h"
#include "menus/f_name_s.h"
#include "menus/k_name.h"
#include "menus/name_rules.h"
#include "menus/push_ui2.h"
#include "platform/log.h"
#include "platform/text.h"

using namespace menus_test;

namespace {

// Follows a typed name from the input field to the saved file. The first test runs clean_name by
// itself; the others build a naming panel and drive it. The name button opens the panel and takes
// b_rock2, and the field starts with the current name. OK cleans the text, passes it to the score,
// label and store if anything is left, frees the lock, and hides the panel a little later. Saved
// data must be set before the screen is built.
TEST(NameRules, TypedNamesAreTrimmedCleanedAndCutWhole) {
  const std::string twenty_a(20, 'a');
  const std::string long_ja = "リュウグウノツカイのリュウグウノツカイのリュウ";  // 23 code points
  struct Case {
    const char* what;
    std::string typed, kept;
  };
  // The limit counts code points: long_ja has 23 and keeps its first 20. Spaces are trimmed after
  // the cut as well: 19 letters, a space and bcd are cut to 20 code points ending in the space,
  // which then goes and leaves 19.
  const Case cases[] = {
      {"empty", "", ""},
      {"only spaces", " \t\u3000 ", ""},
      {"spaces around", "  Ryu  ", "Ryu"},
      {"ideographic spaces", "\u3000リュウ子\u3000", "リュウ子"},
      {"inner space kept", "Big Ryu", "Big Ryu"},
      {"very long", std::string(30, 'a'), twenty_a},
      {"long Japanese, cut between code points", long_ja, "リュウグウノツカイのリュウグウノツカイの"},
      {"cut leaves a space at the end", std::string(19, 'a') + " bcd", std::string(19, 'a')},
      {"markup is text", "<b>Ryu</b> [c]", "<b>Ryu</b> [c]"},
      {"control characters", "Ry\nu\t\x1b!", "Ryu!"},
      {"malformed bytes", "\xff\xfeRyu\xc3", "Ryu"},
      {"emoji are one code point each", "🐟🐟", "🐟🐟"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = clean_name(c.typed);
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(eng::utf8_decode(kept).size(), name_max_code_points);
    EXPECT_EQ(eng::utf8_encode(eng::utf8_decode(kept)), kept);  // valid UTF-8
  }
}

// The tank's name label, the name button, and the naming panel with its input field and OK.
struct NamingScreen {
  MenuGame m;
  eng::GameObject* panel = nullptr;
  eng::InputField* field = nullptr;
  eng::Label* label = nullptr;
  push_ui2* name_button = nullptr;
  push_ui* ok = nullptr;

  explicit NamingScreen(const std::string& lang = "en") : m(lang) {}

  void build() {
    m.boot();
    eng::GameObject& l = m.e().make_object("name_label", &m.root());
    label = &l.add<eng::Label>();
    auto& shows = l.add<k_name>();
    // Hidden from the start, so the field inside and its components start only when the panel is
    // first opened.
    panel = &m.panel("kura_name", nullptr, false);
    eng::GameObject& f = m.e().make_object("name_field", panel);
    field = &f.add<eng::InputField>();
    f.add<f_name>();
    f.add<f_name_s>();
    name_button = &m.e().make_object("name_button", &m.root()).add<push_ui2>();
    name_button->kura_name = panel;
    ok = &m.button("ok_name2", panel);
    ok->UIInput = field;
    ok->k_name = &shows;
    ok->k_o_pane = panel;
    m.ready();
    m.s().tutorial = 100;
  }
  // Opens the panel, types `typed` over what the field shows, and presses OK.
  void name(const std::string& typed) {
    name_button->OnClick();
    m.g.frames(1);  // the field starts, showing the current name
    ASSERT_TRUE(shown(panel));
    field->text = typed;
    ASSERT_TRUE(MenuGame::click(*ok));
    m.g.run_for(0.6);
  }
};

TEST(Naming, TheNameIsSavedShownAndOfferedForEditingNextTime) {
  NamingScreen t;
  t.m.g.prefs->set_string("k_name1_1", "Old Ryu");
  t.m.g.prefs->set_int("st_start01", 1);
  t.build();
  score& s = t.m.s();
  EXPECT_EQ(t.label->text, "Old Ryu");
  t.name_button->OnClick();
  t.m.g.frames(1);
  EXPECT_TRUE(s.b_rock2);
  EXPECT_EQ(t.field->text, "Old Ryu");        // the field starts with the current name
  t.field->text = "  リュウ子 <i>\");'--  ";  // quotes and markup stay text, in SQL and on screen
  MenuGame::click(*t.ok);
  const std::string kept = "リュウ子 <i>\");'--";
  // No frame has run since the tap: label, score and lock change within the click itself, and only
  // the panel's hiding is delayed.
  EXPECT_EQ(t.label->text, kept);
  EXPECT_EQ(s.k_name1_1, kept);
  EXPECT_FALSE(s.b_rock2);
  t.m.g.run_for(0.6);
  EXPECT_FALSE(shown(t.panel));
  EXPECT_EQ(t.m.on_disk()->get_string("k_name1_1"), kept);

  t.m.g.relaunch();
  // The old root belonged to the engine that the relaunch replaced. Cleared, it is made anew by
  // build(); kept, it would be a dangling pointer.
  t.m.root_ = nullptr;
  t.build();
  EXPECT_EQ(t.m.s().k_name1_1, kept);
  EXPECT_EQ(t.label->text, kept);
  t.name_button->OnClick();
  t.m.g.frames(1);
  EXPECT_EQ(t.field->text, kept);
}

TEST(Naming, ANameThatCleansToNothingKeepsTheOldOne) {
  for (const std::string& typed :
       {std::string(""), std::string("   "), std::string("\u3000\u3000"), std::string("\n\t")}) {
    SCOPED_TRACE("\"" + typed + "\"");
    NamingScreen t;
    t.build();
    const std::string before = t.m.s().k_name1_1;
    ASSERT_EQ(before, "Nameless Oarfish");
    t.name(typed);
    EXPECT_EQ(t.m.s().k_name1_1, before);
    EXPECT_EQ(t.label->text, before);
    EXPECT_EQ(t.m.on_disk()->get_string("k_name1_1"), before);
    EXPECT_FALSE(t.m.s().b_rock2);
  }
}

TEST(Naming, NameButtonWaitsForTheTutorialAndTheOtherLock) {
  NamingScreen t;
  t.build();
  score& s = t.m.s();
  // Each pair breaks one condition: step 4 with the lock free, then step 100 with the lock held.
  for (const auto& [tutorial, lock2] : {std::pair{4, false}, std::pair{100, true}}) {
    s.tutorial = tutorial;
    s.b_rock2 = lock2;
    t.name_button->OnClick();
    EXPECT_FALSE(shown(t.panel));
  }
  // OK, then the name button again before the panel has gone: it stays up.
  s.b_rock2 = false;
  s.tutorial = 100;
  t.name("Ryu");
  t.name_button->OnClick();
  MenuGame::click(*t.ok);
  // The OK before it has started a delayed hide. This opening must cancel it, or the panel would
  // vanish within the second while b_rock2 stayed held.
  t.name_button->OnClick();
  t.m.g.run_for(1);
  EXPECT_TRUE(shown(t.panel));
  EXPECT_TRUE(s.b_rock2);
}

TEST(Naming, TheNameStaysOutOfTheLog) {
  NamingScreen t;
  t.m.g.prefs->set_string("k_name1_1", "SecretRyu");
  t.m.g.prefs->set_int("st_start01", 1);
  // Comes after the harness, whose setup silences the log, and before build(), so that loading the
  // saved name is covered too.
  eng::set_log_quiet(false);
  ::testing::internal::CaptureStderr();
  t.build();
  t.name("AnotherSecret");
  t.name("");
  const std::string log = ::testing::internal::GetCapturedStderr();
  eng::set_log_quiet(true);
  // Shows that naming did write to the log; with an empty capture the two checks below would pass
  // for nothing.
  EXPECT_NE(log.find("names+"), std::string::npos);
  EXPECT_EQ(log.find("SecretRyu"), std::string::npos);
  EXPECT_EQ(log.find("AnotherSecret"), std::string::npos);
}

TEST(Naming, KindDefaultNamesFollowTheLanguage) {
  for (const char* lang : {"en", "ja"}) {
    NamingScreen t(lang);
    t.build();
    f_name_s* suggest = t.field->game_object().get<f_name_s>();
    t.panel->set_active(true);
    t.m.g.frames(1);
    score& s = t.m.s();
    const std::string before = t.field->text;
    // Kinds 0 and 10 leave the text alone, while 9 further down replaces it with a name in the
    // game's language.
    for (int k : {0, 10}) {
      s.k_syurui = k;
      suggest->name_c();
      EXPECT_EQ(t.field->text, before) << k;
    }
    s.k_syurui = 9;
    suggest->name_c();
    EXPECT_EQ(t.field->text, std::string(lang) == "ja" ? "ジャンボオランダ" : "jumbo Netherlands");
  }
}

}  // namespace
