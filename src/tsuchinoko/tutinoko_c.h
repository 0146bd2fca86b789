// tutinoko_c: on the body of each tsuchinoko figure (a child of the root with tuti_top). When
// it starts it draws its item (0 .. 159, see tutinoko_m::item_of), shows that item child and
// plays its appearance sound. end() frees its hole and removes the figure; the figure's
// content calls it when its pop-up animation is over. Named operation: end.
#pragma once
#include "platform/engine.h"

class tuti_top;
class tutinoko_m;

class tutinoko_c : public eng::Behaviour {
 public:
  eng::GameObject* parent = nullptr;  // the figure's root
  ::tuti_top* tuti_top = nullptr;
  int ran = 0;
  eng::GameObject *ika_w = nullptr, *ika_r = nullptr, *ika_g = nullptr, *ika_b = nullptr, *ika_y = nullptr;
  eng::GameObject *ikayaki = nullptr, *daikon = nullptr, *kinoko = nullptr;
  ::tutinoko_m* tutinoko_m = nullptr;
  eng::Template se;
  eng::Ref<eng::GameObject> se_i;

  void start() override;
  // Shows the item child of draw `r` (and no other).
  void show_item(int r);
  void end();
};
