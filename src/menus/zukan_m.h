// zukan_m: a page of the collection book, next to kounyu_m on an item panel "k_1_panel" ..
// "k_10_panel". The page holds a group of things the player can have (companion kinds,
// backgrounds, food colours, the oarfish); each time the panel is shown it fills its slots
// with what the player has, in the book's order: slot i shows the i-th thing had (its picture,
// its name and a detail line), the slots after those show the empty mark, and a companion kind
// with two or more in the tank shows the stacked look with the count beyond the first
// (kounyu_m::kounyu does the looks).
#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {
class Label;
}
class kounyu_m;
class score;

class zukan_m : public eng::Behaviour {
 public:
  enum class Kind { companion, background, food, oarfish };
  struct Item {
    Kind kind = Kind::companion;
    int id = 0;          // companion 1..8, background 0..9, food 0..4 (white, red, blue, yellow, green)
    std::string ja, en;  // its name
  };
  std::vector<Item> items;                           // the page's group, in the book's order (content)
  kounyu_m* slots = nullptr;                         // the slots' looks, on the same panel (content)
  std::vector<std::vector<eng::GameObject*>> faces;  // [slot][item]: the item's picture in that slot (content)
  std::vector<eng::Label*> names, details;           // per slot (content)

  void on_enable() override;
  // Fills the slots from the game state.
  void refresh();

  // Whether the player has `it`, and the line under its name.
  static bool had(::score& s, const Item& it);
  static std::string detail(::score& s, const Item& it);
};
