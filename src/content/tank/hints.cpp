// The tank's tutorial hints: panels with a short text and an OK button, and arrows that
// point at the control to use next. All start hidden; the tank controller shows them.
#include "content/tank/tank_scene.h"
#include "content/ui/ui_kit.h"
#include "platform/animation.h"
#include "tank/haichi.h"

namespace content {

namespace {

using eng::vec2;

// The close state of every hint panel: shrink to 0.9 and fade over 0.4 s.
std::shared_ptr<eng::AnimatorController> hint_controller() {
  static std::shared_ptr<eng::AnimatorController> c = [] {
    auto ctl = std::make_shared<eng::AnimatorController>();
    eng::AnimationClip idle = eng::AnimationClip::named("idle", 0.25f);
    idle.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(0.9f)}, {0.25f, eng::vec3(1)}}));
    eng::AnimationClip close = eng::AnimationClip::named("close", 0.4f);
    close.tracks.push_back(eng::Track::scale("", {{0, eng::vec3(1)}, {0.4f, eng::vec3(0.9f)}}));
    ctl->add_state("idle", std::move(idle));
    ctl->add_state("close", std::move(close));
    ctl->default_state = "idle";
    return ctl;
  }();
  return c;
}

eng::GameObject& hint(eng::Engine& e, eng::GameObject& hud, const std::string& name, const std::string& ja,
                      const std::string& en, vec2 anchor, vec2 pos, vec2 size, const std::string& ok) {
  eng::Panel& p = ui::panel(e, hud, name, anchor, pos, size);
  ui::bilingual(e, p.game_object(), name + "_c", name + "_j", ja, name + "_e", en, {0.5f, 1}, {0, -18},
                {size.x - 40, size.y - (ok.empty() ? 36 : 110)}, 26, false);
  if (!ok.empty()) ui::button(e, p.game_object(), ok, "OK", {0.5f, 0}, {0, 18}, {180, 66}, ui::coral, 30);
  p.game_object().add<eng::Animator>().controller = hint_controller();
  p.game_object().set_active(false);
  return p.game_object();
}

// A bouncing arrow pointing down at a control.
eng::GameObject& arrow(eng::Engine& e, eng::GameObject& hud, const std::string& name, vec2 anchor, vec2 pos) {
  eng::GameObject& a = ui::node(e, hud, name, anchor, pos, {70, 70});
  eng::Label& l = a.add<eng::Label>();
  l.text = "▼";
  l.font_size = 60;
  l.color = ui::gold;
  l.outline = true;
  a.set_active(false);
  return a;
}

}  // namespace

void build_tank_hints(eng::Engine& e, eng::GameObject& hud, haichi& h) {
  const vec2 mid{0.5f, 0.5f};
  h.tuto1 =
      &hint(e, hud, "tuto1", "はじめまして！\nこの子があなたのリュウグウノツカイです。\nエサをあげてみましょう。",
            "Hello! This is your oarfish.\nLet's give it something to eat.", mid, {0, 40}, {640, 300}, "ok_tutio1");
  h.tuto2 = &hint(e, hud, "tuto2", "右下のメニューを開きましょう。", "Open the menu at the bottom right.", mid, {0, 60},
                  {560, 200}, "ok_tutio2");
  h.tuto2y = &arrow(e, hud, "tuto2y", {1, 0}, {-36, 130});
  h.tuto3y = &arrow(e, hud, "tuto3y", {1, 0}, {-154, 130});
  h.tuto4y = &arrow(e, hud, "tuto4y", {0.5f, 0}, {-252, 150});
  h.tuto5y = &arrow(e, hud, "tuto5y", {1, 0}, {-36, 130});
  h.tuto9 = &hint(e, hud, "tuto9", "エサをタップして水槽に落とそう！", "Tap a food to drop it into the tank!",
                  {0.5f, 0}, {0, 190}, {560, 130}, "");
  h.tuto9y = &arrow(e, hud, "tuto9y", {0.5f, 0}, {0, 150});
  h.tuto10 = &hint(e, hud, "tuto10", "食べました！\nエサはすくい遊びで集められます。\nメニューから行ってみよう。",
                   "It ate it!\nYou can catch more food in the scooping game.\nFind it in the menu.", mid, {0, 60},
                   {640, 260}, "");
  h.tuto6 = &hint(e, hud, "tuto6", "なかまを水槽に入れてみよう。", "Put a friend into the tank.", mid, {0, 60},
                  {560, 200}, "");
  h.tuto6y = &arrow(e, hud, "tuto6y", {1, 0}, {-36, 130});
  h.tuto7 = &hint(e, hud, "tuto7", "背景も変えられます。", "You can change the background too.", mid, {0, 60},
                  {560, 200}, "");
  h.tuto8 = &hint(e, hud, "tuto8", "すくい遊びでエサを集めよう！\nメニューから「すくい」へ。",
                  "Catch food in the scooping game!\nOpen the menu and choose Scoop.", mid, {0, 60}, {620, 240}, "");
  h.tuto8y = &arrow(e, hud, "tuto8y", {1, 0}, {-36, 130});
}

}  // namespace content
