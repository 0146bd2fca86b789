// Menu panels and buttons built by hand in the running scene, wired as the content wires them,
// on a game whose saved data lives in a real file (purchases are read back from it).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/sounds/sounds.h"
#include "game_fixture.h"
#include "menus/menu_panels.h"
#include "menus/push_ui.h"
#include "platform/animation.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"

namespace menus_test {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "oarfish_menus_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// A player who finished the tutorial, with `points`.
inline void saved_player(eng::PrefsStore& p, int points, int tutorial = 100) {
  p.set_int("st_start01", 1);
  p.set_int("tutorial", tutorial);
  p.set_int("score_point", points);
  p.set_string("count_t", "30");
  p.set_int("manpuku_dosu", 80);
  p.set_string("k_name1_1", "Nameless Oarfish");
}

// The close animation of the menu panels: "idle" plays when a panel shows, "close" shrinks it.
inline std::shared_ptr<eng::AnimatorController> panel_controller() {
  static auto c = [] {
    auto ctl = std::make_shared<eng::AnimatorController>();
    eng::AnimationClip idle = eng::AnimationClip::named("idle", 0.2f);
    idle.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(0.9f)}, {0.2f, eng::vec3(1)}}));
    eng::AnimationClip close = eng::AnimationClip::named("close", 0.4f);
    close.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(1)}, {0.4f, eng::vec3(0.9f)}}));
    ctl->add_state("idle", std::move(idle));
    ctl->add_state("close", std::move(close));
    ctl->default_state = "idle";
    return ctl;
  }();
  return c;
}

struct MenuGame {
  TempDir dir;
  GameHarness g;
  eng::GameObject* root_ = nullptr;

  explicit MenuGame(const std::string& lang = "en") : g(eng::PrefsStore::open(dir.path), lang) {}

  eng::Engine& e() { return *g.engine; }
  score& s() { return g.state(); }

  // Starts the game in `scene` (an empty scene of that name is made when the game has none).
  void boot(const std::string& scene = content::first_scene) {
    for (const char* n : {"load", "load2", "shop_main", "shop_bg", "shop_kurage", "shop_kurage2", "sukui"})
      if (!e().has_scene(n)) e().register_scene(n, [](eng::Engine&) {});
    if (!e().has_scene(scene)) e().register_scene(scene, [](eng::Engine&) {});
    g.boot(scene);
    g.frames(1);
  }

  // Everything a test builds goes under this object; ready() wakes it.
  eng::GameObject& root() {
    if (!root_) root_ = &e().make_object("menu_test");
    return *root_;
  }
  void ready() {
    e().awaken(root());
    g.frames(1);
  }

  eng::GameObject& panel(const std::string& name, eng::GameObject* parent = nullptr, bool shown = true) {
    eng::GameObject& p = e().make_object(name, parent ? parent : &root());
    p.add<eng::Animator>().controller = panel_controller();
    p.set_active(shown);
    return p;
  }

  push_ui& button(const std::string& name, eng::GameObject* parent = nullptr) {
    eng::GameObject& b = e().make_object(name, parent ? parent : &root());
    auto& u = b.add<push_ui>();
    u.open_se = content::sound_template(content::sound_open);
    u.close_se = content::sound_template(content::sound_close);
    return u;
  }

  // A tap on a shown button (a hidden one cannot be tapped).
  static bool click(push_ui& b) {
    if (!b.obj().active_in_hierarchy()) return false;
    b.OnClick();
    return true;
  }

  // The saved data as the file holds it (the frame loop commits at the end of every frame).
  std::unique_ptr<eng::PrefsStore> on_disk() { return eng::PrefsStore::open(dir.path); }

  int count(const std::string& name) const {
    int n = 0;
    for (auto& o : g.engine->objects())
      if (o->name == name && o->born() && !o->destroying()) ++n;
    return n;
  }
};

inline bool shown(const eng::GameObject* o) { return o && o->active_self(); }

}  // namespace menus_test
