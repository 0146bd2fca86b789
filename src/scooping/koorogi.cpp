/*
 * Moves a creature through a cycle held in k_move: start_move picks a target and speeds, k_move_f
 * starts the walk, k_move_f2 the rest, and f_move_off_f begins again. The timed calls only change
 * the state; fixed_update reads it on each physics step and does the turning or walking. A wall
 * hit leaves a new target and sets syoutotu, which the next start_move uses up.
 */
#include "scooping/koorogi.h"

#include "platform/animation.h"
#include "platform/physics.h"
#include "scooping/ene_all.h"

std::string koorogi::syurui(const std::string& tag) {
  if (tag == "koorogi" || tag == "koaka") return "koorogi";
  if (tag == "ebi" || tag == "kaeru" || tag == "miru") return "ebi";
  if (tag == "zari") return "zari";
  return "";
}

void koorogi::start() {
  rb = obj().get<eng::Rigidbody>();
  if (eng::GameObject* e = engine().find("ene_all")) ene_all = e->get<::ene_all>();
  row_ = syurui(obj().tag);
  r_ran_pw_s = 1.3f, r_ran_pw_e = 2.0f;
  if (row_ == "koorogi")
    t_ran_pw_s = 0.1f, t_ran_pw_e = 0.5f;
  else if (row_ == "ebi")
    t_ran_pw_s = 0.5f, t_ran_pw_e = 1.5f;
  else if (row_ == "zari")
    t_ran_pw_s = 0.1f, t_ran_pw_e = 0.2f;
  else
    t_ran_pw_s = 0, t_ran_pw_e = 0;
  const eng::vec3 p = transform().position();
  ran_target_pos_x = p.x, ran_target_pos_z = p.z;
  f_move_off_f();
}

// Runs at the end of each cycle too, so the old loop is stopped before a new one starts; otherwise
// the loops would pile up.
void koorogi::f_move_off_f() {
  k_move = 0;
  master_move = true;
  stop_routine(loop_);
  loop_ = start_routine("move_modo", 0.0f);
}

eng::Routine koorogi::move_modo(float time) {
  co_await eng::wait_seconds(time);
  while (master_move) {
    if (k_move == 0) start_move();
    co_await eng::next_frame{};
  }
}

void koorogi::start_move() {
  eng::Random& r = engine().random();
  const float h = transform().position().y;
  // After a wall hit the target set by the collision is kept for this cycle, and clearing the flag
  // lets the next hit count.
  if (syoutotu) {
    syoutotu = false;
  } else {
    if (row_ == "koorogi") {
      ran_target_pos_x = r.range(2.0f, 7.0f);
      ran_target_pos_z = r.range(-1.0f, 1.0f);
    } else if (row_ == "ebi" || row_ == "zari") {
      ran_target_pos_x = r.range(-5.2f, 1.6f);
      ran_target_pos_z = r.range(-1.6f, 4.0f);
    }
    ran_target_pos_y = h;
    // The target takes the creature's own height, so it turns level instead of tilting up or down.
    target_pos = {ran_target_pos_x, h, ran_target_pos_z};
  }
  r_pw = r_ran_pw = r.range(r_ran_pw_s, r_ran_pw_e);
  t_pw = t_ran_pw = r.range(t_ran_pw_s, t_ran_pw_e);
  k_move = 1;
  ran_time = r.range(0.0f, 7.0f);
  invoke("k_move_f", ran_time);
}

// "koorogi" hops one second into the walk, which lasts at least two, "ebi" at once and "zari" not
// at all.
void koorogi::k_move_f() {
  k_move = 2;
  if (row_ == "koorogi")
    invoke("ani_p", 1);
  else if (row_ == "ebi")
    ani_p();
  ran_time = engine().random().range(2.0f, 3.0f);
  invoke("k_move_f2", ran_time);
}

void koorogi::ani_p() {
  if (anim) anim->play("ko_jp");
}

void koorogi::k_move_f2() {
  k_move = 3;
  ran_time = engine().random().range(3.0f, 7.0f);
  invoke("f_move_off_f", ran_time);
}

void koorogi::move_state() {
  if (rb) {
    const eng::vec3 v = transform().forward() * t_pw;
    // The vertical speed is carried over, so walking does not cancel a fall.
    rb->set_velocity({v.x, rb->velocity().y, v.z});
  }
}

void koorogi::move_state2() {
  if (rb) {
    const eng::vec3 v = -transform().forward() * t_pw;
    rb->set_velocity({v.x, rb->velocity().y, v.z});
  }
}

void koorogi::fixed_update() {
  if (k_move == 2) {
    move_state();
  } else if (k_move == 5) {
    move_state2();
  } else if (k_move == 1) {
    const eng::vec3 dir = target_pos - transform().position();
    // A target at the creature's own position gives no direction to look in.
    if (glm::dot(dir, dir) > 1e-12f) {
      const float h = float(engine().time().delta);
      // Each step turns a share of the angle still left: a delta of 0.02 at a rate of 1.5 gives 3
      // percent, so the turn slows as it nears the target.
      const eng::quat q = eng::slerp(transform().rotation(), eng::look_rotation(dir), h * r_ran_pw);
      if (rb)
        rb->move_rotation(q);
      else
        transform().set_rotation(q);
    }
  }
}

void koorogi::on_collision_enter(const eng::Collision& c) {
  if (!c.game_object || syoutotu || c.contacts.empty()) return;
  const std::string& n = c.game_object->name;
  float dx = 0;
  if (n == "col_2") {
    if (row_ == "koorogi")
      dx = 3;
    else if (row_ == "ebi" || row_ == "zari")
      dx = -3;
    else {
      syoutotu = true;
      return;
    }
  } else if (n == "col_5") {
    dx = -3;
  } else if (n == "col_1") {
    dx = 3;
  } else if (n == "col_13" || n == "col_14") {
    dx = 0;
  } else {
    return;
  }
  syoutotu = true;
  const eng::vec3 p = c.contacts.front().point;
  // Shifts x by dx from the contact and mirrors z: touching "col_1" at x -5, z 3 gives a target at
  // x -2, z -3. A walk under way keeps its facing; the target is used when turning.
  target_pos = {p.x + dx, transform().position().y, -p.z};
}
