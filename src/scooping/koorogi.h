// koorogi: a crawling or hopping creature of the live-food pen. An endless cycle on its physics
// body: turn toward a random target (up to 7 s), walk along its facing (2 to 3 s, with a hop
// "ko_jp"), rest (3 to 7 s), and again; a wall turns it back inward.
//
// How it moves comes from its tag. The pen's five kinds all move and can be collected:
//   "ebi", "kaeru", "zari"  walk as themselves;
//   "miru" (water fleas)    hop about like the shrimp and frogs;
//   "koaka" (bloodworms)    crawl slowly like "koorogi", the crawler the rows were made for.
// A tag outside these turns and rests but never walks.
// Looks up "ene_all" at start. Named operations: f_move_off_f, k_move_f, ani_p, k_move_f2,
// start_move; routine move_modo (seconds).
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Rigidbody;
class Animator;
}  // namespace eng
class ene_all;

class koorogi : public eng::Behaviour {
 public:
  eng::Rigidbody* rb = nullptr;
  eng::Animator* anim = nullptr;  // content
  float r_pw = 0, r_ran_pw = 0;
  float r_ran_pw_s = 1.3f, r_ran_pw_e = 2.0f;
  float t_pw = 0, t_ran_pw = 0;
  float t_ran_pw_s = 0, t_ran_pw_e = 0;
  float ran_target_pos_x = 0, ran_target_pos_y = 0, ran_target_pos_z = 0;
  eng::vec3 target_pos{0};
  int k_move = 0;  // 0 new cycle, 1 turning, 2 walking, 3 resting, 5 backing (from outside)
  float ran_time = 0;
  bool master_move = false;
  bool syoutotu = false;
  ::ene_all* ene_all = nullptr;

  // The movement row a tag moves by: "koorogi", "ebi" (also "kaeru", "miru"), "zari", or "".
  static std::string syurui(const std::string& tag);

  void start() override;
  void fixed_update() override;
  void on_collision_enter(const eng::Collision& c) override;

  void f_move_off_f();
  eng::Routine move_modo(float time);
  void start_move();
  void k_move_f();
  void ani_p();
  void k_move_f2();
  void move_state();
  void move_state2();

 private:
  eng::RoutineId loop_{};
  std::string row_;
};
