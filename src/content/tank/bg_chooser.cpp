// The background chooser, opened from the menu by "bg_i": ten cards "kbg_1" .. "kbg_10" (the
// free open blue first, then backgrounds 1 .. 9), each with its picture and name, and a lock
// over those not bought yet (bg_hyouji shows "k_N" or "k_N_2" for background N). Choosing one
// shows it in the tank and closes the chooser.
#include <string>

#include "content/tank/tank_scene.h"
#include "menus/bg_hyouji.h"
#include "menus/push_ui.h"
#include "scenes/label_m.h"

namespace content {

namespace {

constexpr eng::vec2 chooser_size{1100, 560};
constexpr eng::vec2 card_size{190, 170};
constexpr float card_step = 206;

}  // namespace

void build_bg_chooser(const TankScene& s, eng::GameObject& menu) {
  const ui::Popup p = sub_panel(s, menu, "bg_ui", "bg_i", "bg_t", chooser_size);

  auto& owned = p.root.add<bg_hyouji>();
  eng::GameObject** yes[9] = {&owned.k_1, &owned.k_2, &owned.k_3, &owned.k_4, &owned.k_5,
                              &owned.k_6, &owned.k_7, &owned.k_8, &owned.k_9};
  eng::GameObject** no[9] = {&owned.k_1_2, &owned.k_2_2, &owned.k_3_2, &owned.k_4_2, &owned.k_5_2,
                             &owned.k_6_2, &owned.k_7_2, &owned.k_8_2, &owned.k_9_2};
  for (int n = 0; n <= 9; ++n) {
    const std::string N = std::to_string(n + 1);
    eng::Button& card = ui::button(s.e, p.box,
                                   {.name = "kbg_" + N,
                                    .pos = {card_step * float(n % 5 - 2), 80 - 200 * float(n / 5)},
                                    .size = card_size,
                                    .color = {0.86f, 0.92f, 0.96f, 1}});
    card.game_object().get<eng::Image>()->corner_radius = 22;
    tank_dispatcher(s, card.game_object()).k_o_pane = &p.root;
    ui::background_picture(s.e, card.game_object(), n, {.name = "pic", .pos = {0, 20}, .size = {170, 106}});
    // The name under the picture, by the shop's names of the backgrounds.
    eng::GameObject& names =
        ui::node(s.e, card.game_object(), {.name = "names", .anchor = ui::bottom, .pos = {0, 6}, .size = {180, 36}});
    const ui::Bilingual name = ui::bilingual(s.e, names,
                                             {.text = tank_text("bg_name" + std::to_string(n)),
                                              .name_j = "bg_name_j",
                                              .name_e = "bg_name_e",
                                              .size = {180, 36},
                                              .font = 20});
    (void)name;
    if (n == 0) continue;  // the open blue is everyone's
    eng::GameObject& mine = ui::node(s.e, card.game_object(), {.name = "k_" + std::to_string(n), .size = {0, 0}});
    eng::GameObject& lock = ui::image(s.e, card.game_object(),
                                      {.name = "k_" + std::to_string(n) + "_2",
                                       .pos = {0, 20},
                                       .size = {170, 106},
                                       .color = {0.05f, 0.08f, 0.16f, 0.62f},
                                       .corner = 20,
                                       .pointer = ui::Pointer::passes})
                                .game_object();
    ui::bilingual(s.e, lock,
                  {.text = tank_text("bg_lock"),
                   .name_j = "bg_lock_j",
                   .name_e = "bg_lock_e",
                   .size = {160, 60},
                   .font = 22,
                   .look = ui::TextLook::over_scene});
    *yes[n - 1] = &mine;
    *no[n - 1] = &lock;
  }
}

}  // namespace content
