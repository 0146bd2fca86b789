// The viewing mode, entered from the menu by "kansyou": the HUD's plates and controls
// ("ui_top") go away so the tank fills the screen, with only the capture button and the way
// out "kansyou_end" at the top right (Esc does the same).
#include "content/tank/tank_scene.h"
#include "menus/push_ui.h"
#include "tank/haichi.h"

namespace content {

namespace {

// Shows the capture button while the viewing overlay is up (haichi's cap_t) and puts it away
// with the overlay (cap_f).
class viewing_capture : public eng::Behaviour {
 public:
  eng::Ref<::haichi> haichi;
  void on_enable() override {
    if (haichi) haichi->cap_t();
  }
  void on_disable() override {
    if (haichi) haichi->cap_f();
  }
};

}  // namespace

void build_viewing(const TankScene& s, eng::GameObject& menu) {
  eng::GameObject& cap = ui::fill(s.e, s.hud, {.name = "cap"});
  cap.add<viewing_capture>().haichi = eng::Ref<::haichi>(&s.h);
  eng::Button& out = ui::text_button(s.e, cap,
                                     {.name = "kansyou_end",
                                      .text = tank_text("kansyou_end_c"),
                                      .anchor = ui::top_right,
                                      .pos = {-18, -16},
                                      .size = {200, 76},
                                      .color = palette::navy,
                                      .font = 28});
  tank_dispatcher(s, out.game_object());
  // The capture button stands under the way out.
  if (s.h.cap_b) {
    s.h.cap_b->transform.set_parent(&cap, false);
    if (auto* r = s.h.cap_b->get<eng::UiRect>()) r->place(ui::top_right, {-18, -110}, {88, 88});
  }
  cap.set_active(false);
  if (push_ui* open = menu_tile(menu, "kansyou")) {
    open->ui_top = s.links.ui_top;
    open->cap = &cap;
  }
}

}  // namespace content
