// kuufuku: the hunger warning on the tank's fullness row. At `warn_at` percent and below it
// shows a warning mark (an icon, so the warning never rests on colour alone) and tints the
// row's backing amber, at `danger_at` and below red; above, both are hidden. Once the
// oarfish has starved it writes the fullness ("0") itself, since the hunger timer stops
// writing at 0. It looks from its first frame, so a tank opened hungry shows it at once.
#pragma once
#include "platform/engine.h"

namespace eng {
class Label;
class Image;
}  // namespace eng
class score;

class kuufuku : public eng::Behaviour {
 public:
  eng::Label* value = nullptr;      // the fullness number (content)
  eng::GameObject* mark = nullptr;  // the warning icon (content)
  eng::Image* backing = nullptr;    // the row's backing (content)
  int warn_at = 25, danger_at = 10;
  eng::vec4 warn_colour{0.96f, 0.62f, 0.12f, 0.85f}, danger_colour{0.88f, 0.16f, 0.16f, 0.9f};
  ::score* score = nullptr;

  void start() override;
  void update() override;

  // 0 fed, 1 hungry, 2 close to starving (or starved).
  int level() const;
};
