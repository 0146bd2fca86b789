/*
 * Swims a fish in timed cycles. The move_modo loop polls k_move; at 0 it calls start_move, which
 * draws a target, a turn rate and a speed and books k_move_f to set k_move back to 0. Meanwhile
 * each physics step drives the body along its facing and turns it toward target_pos.
 */
#include "scooping/sakana_ai.h"

#include <string>

#include "platform/animation.h"
#include "platform/physics.h"
#include "scooping/ene_all.h"

void sakana_ai::start() {
  rb = obj().get<eng::Rigidbody>();
  anim = obj().get_in_children<eng::Animator>();
  if (eng::GameObject* e = engine().find("ene_all")) ene_all = e->get<::ene_all>();
  r_ran_pw_s = 3, r_ran_pw_e = 10;
  t_ran_pw_s = 2, t_ran_pw_e = 8;
  f_move_off_f();
}

// Restarting the cycle replaces the running loop instead of adding one more per restart.
void sakana_ai::f_move_off_f() {
  k_move = 0;
  master_move = true;
  stop_routine(loop_);
  loop_ = start_routine("move_modo", 0.0f);
}

eng::Routine sakana_ai::move_modo(float time) {
  co_await eng::wait_seconds(time);
  while (master_move) {
    if (k_move == 0) start_move();
    co_await eng::next_frame{};
  }
}

void sakana_ai::start_move() {
  eng::Random& r = engine().random();
  ran_target_pos_x = r.range(-12.3f, 12.3f);
  ran_target_pos_y = r.range(-2.3f, 6.0f);
  ran_target_pos_z = r.range(-10.3f, -8.9f);
  target_pos = {ran_target_pos_x, ran_target_pos_y, ran_target_pos_z};
  r_pw = r_ran_pw = r.range(r_ran_pw_s, r_ran_pw_e);
  t_ran_pw = r.range(t_ran_pw_s, t_ran_pw_e);
  // A startle lasts one cycle: nige 1 gives speed 2 and drops to 0, so the next cycle uses its
  // random draw again. 3 and 4 persist across cycles.
  switch (nige) {
    case 0:
      t_pw = t_ran_pw;
      break;
    case 1:
      t_pw = 2.0f;
      nige = 0;
      break;
    case 3:
      t_pw = 0.05f;
      break;
    case 4:
      t_pw = 1.0f;
      target_pos = {0, 0, 0};
      break;
    default:
      break;  // 2: the last cycle's speed
  }
  k_move = 1;
  rot_start = 1;
  ran_time = r.range(1.0f, 2.0f);
  invoke("k_move_f", ran_time);
}

void sakana_ai::k_move_f() { k_move = 0; }

void sakana_ai::move_state() {
  if (rb) rb->set_velocity(transform().forward() * t_pw);
}

void sakana_ai::fixed_update() {
  if (k_move == 1) move_state();
  if (rot_start == 1) {
    const eng::vec3 dir = target_pos - transform().position();
    // A target at the fish's own position gives no direction to look along, so the turn is
    // skipped.
    if (glm::dot(dir, dir) > 1e-12f) {
      const float h = float(engine().time().delta);
      // Step time times rate is the share of the remaining turn: 0.02 s at rate 5 covers a tenth,
      // so turning eases off near the target.
      const eng::quat q = eng::slerp(transform().rotation(), eng::look_rotation(dir), h * r_ran_pw);
      if (rb)
        rb->move_rotation(q);
      else
        transform().set_rotation(q);
    }
  }
}

void sakana_ai::on_collision_enter(const eng::Collision& c) {
  if (!c.game_object || c.game_object->name.rfind("col", 0) != 0 || syoutotu || c.contacts.empty()) return;
  syoutotu = true;
  const eng::vec3 p = c.contacts.front().point;
  // Mirrors x and z and keeps the height: a hit at x 12, z -9 gives x -12, z 9, until the next
  // cycle draws a new target.
  target_pos = {-p.x, transform().position().y, -p.z};
}

// A startle ends the running cycle at once: its pending end would otherwise cut the escape short.
void sakana_ai::nige_f2() {
  if (anim) anim->play("mot1");
  // Set before the restart, because start_move reads nige to choose the speed.
  nige = 1;
  cancel_invoke("k_move_f");
  f_move_off_f();
}

void sakana_ai::mot1_f() {
  if (anim) anim->set_bool("mot1", false);
}
void sakana_ai::abare_f() {
  if (anim) anim->set_bool("abare", false);
}
void sakana_ai::col_t() {
  nige = 0;
  if (auto* c = obj().get<eng::SphereCollider>()) c->set_trigger(false);
}
