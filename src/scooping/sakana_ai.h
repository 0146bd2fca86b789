// sakana_ai: a fish of the pool (tag "kin"). An endless cycle on its physics body: pick a random
// target, turn toward it and swim along its facing for one to two seconds, and again. A tap
// nearby startles it (nige_f2: a slow escape cycle); its first wall contact in life sends it
// back the other way. Looks up "ene_all" at start.
// Named operations: f_move_off_f, k_move_f, nige_f2, mot1_f, abare_f, col_t; routine
// move_modo (seconds).
#pragma once
#include "platform/engine.h"

namespace eng {
class Rigidbody;
class Animator;
}  // namespace eng
class ene_all;

class sakana_ai : public eng::Behaviour {
 public:
  eng::Rigidbody* rb = nullptr;
  eng::Animator* anim = nullptr;
  float r_pw = 0, r_ran_pw = 0;
  float r_ran_pw_s = 3, r_ran_pw_e = 10;
  float t_pw = 0, t_ran_pw = 0;
  float t_ran_pw_s = 2, t_ran_pw_e = 8;
  float ran_target_pos_x = 0, ran_target_pos_y = 0, ran_target_pos_z = 0;
  eng::vec3 target_pos{0};
  int k_move = 0;  // 0 needs a new cycle, 1 swimming
  float ran_time = 0;
  bool master_move = false;
  bool syoutotu = false;
  ::ene_all* ene_all = nullptr;
  int rot_start = 0;
  int nige = 0;  // 0 normal, 1 startled, 2 keep the last speed, 3 crawl, 4 to the origin

  void start() override;
  void fixed_update() override;
  void on_collision_enter(const eng::Collision& c) override;

  void f_move_off_f();
  eng::Routine move_modo(float time);
  void start_move();
  void k_move_f();
  void move_state();
  void nige_f2();
  void mot1_f();
  void abare_f();
  void col_t();

 private:
  eng::RoutineId loop_{};  // the one running move_modo
};
