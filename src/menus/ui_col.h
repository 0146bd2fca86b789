// ui_col: the colour of the tank's eighteen HUD labels. change_h() makes them white (every
// time the tank shows a background); change_b() gives them the second HUD colour.
#pragma once
#include <array>

#include "tank/hud_colours.h"

namespace eng {
class Label;
}
class score;

class ui_col : public hud_colours {
 public:
  // The labels (content; the tank's HUD has all but g_sui and shiiku_t, which come with the menus).
  eng::Label *point_j = nullptr, *point_e = nullptr, *manpuku = nullptr, *manpuku_p = nullptr, *manpuku_e = nullptr,
             *manpuku_j = nullptr, *taicho = nullptr, *taicho_p = nullptr, *taicho_e = nullptr, *taicho_j = nullptr,
             *g_sui = nullptr, *shiiku_t = nullptr, *shiiku_e = nullptr, *shiiku_e2 = nullptr, *shiiku_m = nullptr,
             *shiku_ = nullptr, *point = nullptr, *shiku_jp = nullptr;
  ::score* score = nullptr;

  // The second HUD colour: a deep navy that reads on the light backgrounds.
  static constexpr eng::vec4 second_colour{0.08f, 0.16f, 0.32f, 1.0f};

  void change_h() override;
  void change_b();

 private:
  void paint(eng::vec4 c);
};
