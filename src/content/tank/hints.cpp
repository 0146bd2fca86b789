// The tank's tutorial hints: panels with a short text and an OK button, and arrows that
// point at the control to use next. All start hidden; the tank controller shows them.
#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "platform/animation.h"
#include "tank/haichi.h"
#include "tutorial/tuto.h"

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

struct HintDef {
  std::string name{};        // the panel; its text is the row name + "_c" of the texts
  vec2 anchor = ui::centre;  // placed from this point of the HUD
  vec2 pos{0, 60};           // offset from the anchor, reference pixels (most hints: here)
  vec2 size{560, 200};       // reference pixels (most hints: this size)
  std::string ok{};          // the OK button's name (the tutorial waits for it); empty: none
};

eng::GameObject& hint(const TankScene& s, const HintDef& d) {
  constexpr float margin = 20;         // the text's box from the panel's sides and top
  constexpr float ok_room = 110 - 36;  // the OK button's band below the text
  eng::Panel& p = ui::panel(s.e, s.hud, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  ui::bilingual(s.e, p.game_object(),
                {.text = tank_text(d.name + "_c"),
                 .name_j = d.name + "_j",
                 .name_e = d.name + "_e",
                 .anchor = ui::top,
                 .pos = {0, -18},
                 .size = {d.size.x - 2 * margin, d.size.y - 36 - (d.ok.empty() ? 0 : ok_room)},
                 .font = 26});
  if (!d.ok.empty()) {
    eng::Button& ok = ui::button(s.e, p.game_object(),
                                 {.name = d.ok,
                                  .caption = "OK",
                                  .anchor = ui::bottom,
                                  .pos = {0, 18},
                                  .size = {180, 66},
                                  .color = palette::coral,
                                  .font = 30});
    tuto& t = ok.game_object().add<tuto>();
    t.haichi = &s.h;
    t.oya = &p.game_object();
    t.open_se = sound_template(sound_open);
  }
  p.game_object().add<eng::Animator>().controller = hint_controller();
  p.game_object().set_active(false);
  return p.game_object();
}

// A bouncing arrow pointing down at a control.
eng::GameObject& arrow(const TankScene& s, const std::string& name, vec2 anchor, vec2 pos) {
  eng::GameObject& a = ui::node(s.e, s.hud, {.name = name, .anchor = anchor, .pos = pos, .size = {70, 70}});
  eng::Label& l = a.add<eng::Label>();
  l.text = "▼";
  l.font_size = 60;
  l.color = palette::gold;
  l.outline = true;
  a.set_active(false);
  return a;
}

}  // namespace

void build_hints(const TankScene& s) {
  haichi& h = s.h;
  // Above the menu button, above the menu's feeding tile, above the first food button.
  constexpr vec2 over_menu{-36, 130}, over_feed_tile{-296, 200}, over_first_food{-252, 150};
  h.tuto1 = &hint(s, {.name = "tuto1", .pos = {0, 40}, .size = {640, 300}, .ok = "ok_tutio1"});
  // No OK button: the menu button itself moves this lesson on (an OK here would skip the
  // stage at which the feeding button answers, and leave its arrow pointing at a dead button).
  h.tuto2 = &hint(s, {.name = "tuto2", .size = {560, 140}});
  h.tuto2y = &arrow(s, "tuto2y", ui::bottom_right, over_menu);
  h.tuto3y = &arrow(s, "tuto3y", ui::centre, over_feed_tile);
  h.tuto4y = &arrow(s, "tuto4y", ui::bottom, over_first_food);
  h.tuto5y = &arrow(s, "tuto5y", ui::bottom_right, over_menu);
  h.tuto9 = &hint(s, {.name = "tuto9", .anchor = ui::bottom, .pos = {0, 190}, .size = {560, 130}});
  h.tuto9y = &arrow(s, "tuto9y", ui::bottom, {0, 150});
  h.tuto10 = &hint(s, {.name = "tuto10", .size = {640, 260}});
  h.tuto6 = &hint(s, {.name = "tuto6"});
  h.tuto6y = &arrow(s, "tuto6y", ui::bottom_right, over_menu);
  h.tuto7 = &hint(s, {.name = "tuto7"});
  h.tuto8 = &hint(s, {.name = "tuto8", .size = {620, 240}});
  h.tuto8y = &arrow(s, "tuto8y", ui::bottom_right, over_menu);
}

}  // namespace content
