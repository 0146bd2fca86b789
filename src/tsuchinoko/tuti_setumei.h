// tuti_setumei: the explanation panel of the tsuchinoko game, shown when the scene opens. Its
// first click closes it: in play it starts the first countdown (0.05 s after the click); at the
// tutorial's last stage (4) it finishes the tutorial instead (stored as 100) and shows the
// closing note `setumei`, and no countdown starts. Animator flags: "end" (closing), "men"
// (shown). Named operations: OnClick, end_t, end_f, end_f2, delete_o, delete_o2.
#pragma once
#include "platform/engine.h"

namespace eng {
class Animator;
}
class score;
class tutinoko_m;

class tuti_setumei : public eng::Behaviour {
 public:
  eng::Animator* anim = nullptr;
  ::tutinoko_m* tutinoko_m = nullptr;
  bool ones = false;
  eng::GameObject* k3 = nullptr;
  eng::Template se;
  eng::Ref<eng::GameObject> se_i;
  ::score* score = nullptr;
  eng::GameObject* setumei = nullptr;

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void end_t();
  void end_f();
  void end_f2();
  void delete_o();
  void delete_o2();
};
