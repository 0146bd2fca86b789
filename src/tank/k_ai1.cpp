/*
 * Steers one body through shared flags. update watches the game state, fixed_update turns and
 * pushes the body by whichever flags are set, and delayed calls by name flip those flags to pass
 * from one episode to the next. While master_move is true the loop move_modo calls start_move
 * whenever k_move is 0; start_move sets it to 3 and schedules k_move_f to clear it. tach and
 * shibou_mm take over by clearing master_move and cancelling the pending restart, and f_move_off_f
 * is the way back to wandering.
 */
#include "tank/k_ai1.h"

#include <algorithm>
#include <vector>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/render_components.h"
#include "platform/ui.h"
#include "state/score.h"
#include "tank/haichi.h"

namespace {
bool name_begins(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }
}  // namespace

bool k_ai1::is_oarfish() const { return obj().tag == "Player"; }

// Raises an animator flag and has the named operation drop it 0.1 s later. off_op must be
// registered in register_tank and must clear the same param.
void k_ai1::pulse(const char* param, const char* off_op) {
  if (anim) anim->set_bool(param, true);
  invoke(off_op, 0.1);
}

void k_ai1::mot1_f() {
  if (anim) anim->set_bool("mot1", false);
}
void k_ai1::mot2_f() {
  if (anim) anim->set_bool("mot2", false);
}
void k_ai1::mot3_f() {
  if (anim) anim->set_bool("mot3", false);
}

eng::vec3 k_ai1::effect_point() const { return eff_pos ? eff_pos->transform.position() : obj().transform.position(); }

// Turns the stored percentages into 0..1 channels, so an rf of 55 gives 0.55. Each part keeps its
// own alpha, except that an alpha of 0 becomes 1.
void k_ai1::apply_colour() {
  if (!score) return;
  rfl = score->rf * 0.01f;
  gfl = score->gf * 0.01f;
  bfl = score->bf * 0.01f;
  if (!mat1) return;
  std::vector<eng::MeshRenderer*> parts;
  mat1->get_all_in_children(parts, true);
  for (eng::MeshRenderer* m : parts) m->color = {rfl, gfl, bfl, m->color.a > 0 ? m->color.a : 1.0f};
}

void k_ai1::start() {
  rb = obj().get<eng::Rigidbody>();
  anim = obj().get_in_children<eng::Animator>();
  score = find_score(engine());
  if (eng::GameObject* cam = engine().find("Main Camera")) haichi = cam->get<::haichi>();
  if (is_oarfish()) apply_colour();
  if (name_begins(obj().name, "k_2") || name_begins(obj().name, "k_6")) {
    tuch_t = 1;
    tuch_r = 5;
  } else {
    tuch_t = 0.3f;
    tuch_r = 3;
  }
  r_ran_pw_s = 0.3f;
  r_ran_pw_e = 1;
  t_ran_pw_s = 0.2f;
  t_ran_pw_e = 0.8f;
  if (is_oarfish()) invoke("tru_col", 0.5);
}

void k_ai1::update() {
  if (tama && score) tama->transform.local_scale = eng::vec3(score->tama_scl);
  // Fires once per hunger spell, because shibou leaves 0 here. A meal sets it back to 0 but also
  // adds 25, so a fullness of 2 becomes 27 and does not fire again at once.
  if (is_oarfish() && score && shibou == 0 && score->manpuku_dosu >= 2 && score->manpuku_dosu <= 10) {
    shibou = 1;
    pulse("mot3", "mot3_f");
    shibou_mm();
    play(hunger_se);
  }
  // bust_on latches until a meal clears it. shibou must become 3 before the call, since
  // f_move_off_f returns early while it is 2; this is how food ends the dying display.
  if (haichi && haichi->bust_on_h > 0 && !bust_on) {
    bust_on = true;
    shibou = 3;
    f_move_off_f();
  }
}

void k_ai1::play(const eng::Template& se) {
  if (se) engine().instantiate(se);
}

// The angle between two unit quaternions is 2 * acos(|dot|); abs is there because q and -q are the
// same rotation, and min keeps rounding from pushing acos out of range. At 150 degrees per second
// a 0.02 s step allows 3 degrees, so a wanted turn of 12 is cut to a quarter of the way.
eng::quat k_ai1::limit_turn(eng::quat from, eng::quat to, float seconds) const {
  const float d = std::min(1.0f, std::abs(glm::dot(from, to)));
  const float angle = 2 * std::acos(d);
  const float most = glm::radians(max_turn_deg_s) * seconds;
  return angle > most && angle > 1e-6f ? eng::slerp(from, to, most / angle) : to;
}

void k_ai1::turn_toward(eng::vec3 point, float factor) {
  eng::Transform& t = transform();
  const eng::vec3 dir = point - t.position();
  // A point at the body's own position gives no direction to look along, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const eng::quat q =
      limit_turn(t.rotation(), eng::slerp(t.rotation(), eng::look_rotation(dir), factor), float(engine().time().delta));
  if (rb)
    rb->move_rotation(q);
  else
    t.set_rotation(q);
}

void k_ai1::fixed_update() {
  const float h = float(engine().time().delta);
  // The dying display turns by a share of what is left, 1.4% in a 0.02 s step, and does not pass
  // through limit_turn.
  if (shibou == 2) {
    const eng::quat q = eng::slerp(transform().rotation(), eng::euler(shibou_rot), h * 0.7f);
    if (rb)
      rb->move_rotation(q);
    else
      transform().set_rotation(q);
    shibou_up();
  }
  if (moveon) move_state();
  if (f_move_on) {
    // The latch makes only the first pushed step schedule f_move_off_f; later steps just keep
    // pushing.
    if (!f_move_off) {
      f_move_off = true;
      invoke("f_move_off_f", 0.5);
    }
    move_state();
  }
  if (tach_modo) {
    turn_toward(target_pos, h * tuch_r);
    // Covers a fixed share of the remaining way each step, so the approach slows as it nears the
    // point.
    const eng::vec3 p = eng::lerp(transform().position(), target_pos, h * tuch_t);
    if (rb)
      rb->move_position(p);
    else
      transform().set_position(p);
  }
  if (rot_start == 1) turn_toward(target_pos, h * r_ran_pw);
}

void k_ai1::tru_col() {
  if (auto* c = obj().get<eng::SphereCollider>()) c->set_trigger(false);
}

// Reached 0.5 s after the start-up push begins, 1 s after a touch approach ends, or directly when
// food appears.
void k_ai1::f_move_off_f() {
  f_move_on = false;
  // A dying oarfish keeps to its display: the start-up push must not hand it to the wander.
  if (shibou == 2) return;
  // shibou_mm leaves k_move at 1 with k_move_f cancelled, so without this reset the loop would
  // never pick a target again.
  k_move = 0;
  master_move = true;
  start_routine("move_modo", 0.0f);
}

// Looks once per frame, so clearing master_move ends the loop at its next look, not at once.
eng::Routine k_ai1::move_modo(float time) {
  co_await eng::wait_seconds(time);
  while (true) {
    if (!master_move) co_return;
    if (k_move == 0) start_move();
    co_await eng::next_frame{};
  }
}

void k_ai1::start_move() {
  // Set before anything else so that the loop does not pick another target on the next frame.
  k_move = 3;
  eng::Random& r = engine().random();
  const bool chase = is_oarfish() && bust_on;
  if (chase) {
    emono = serchTag(&obj(), "esa");
    if (emono) {
      const eng::vec3 p = emono->transform.position();
      ran_target_pos_x = p.x, ran_target_pos_y = p.y, ran_target_pos_z = p.z;
    } else {
      // With no food in range the oarfish waits around a narrow spot high in the middle of the
      // tank.
      ran_target_pos_x = r.range(-0.5f, 0.5f);
      ran_target_pos_y = r.range(3.0f, 4.0f);
      ran_target_pos_z = r.range(-10.3f, -8.9f);
    }
  } else {
    const eng::vec3 t = wander_target(r);
    ran_target_pos_x = t.x, ran_target_pos_y = t.y, ran_target_pos_z = t.z;
  }
  if (chase) {
    ran_time = r.range(0.5f, 1.0f);
    r_ran_pw_s = 6, r_ran_pw_e = 7, t_ran_pw_s = 8, t_ran_pw_e = 10;
    tuch_t = 0.3f, tuch_r = 3;
    // A timer left from wandering may run for up to 5 s; dropping it leaves one pending re-target,
    // here after 0.5 to 1 s, so the chase follows moving food.
    cancel_invoke("k_move_f");
    invoke("k_move_f", ran_time);
    // During a chase movemode cycles. 0 becomes 1 and waits 2 s for k_move_m, which sets 2 and
    // turns the push on; the next re-target sets 3, and 0.1 s later k_move_m_f stops the push and
    // returns to 0. Re-targets in modes 1 and 3 only draw a new target and new rates.
    if (movemode == 2) {
      pulse("mot1", "mot1_f");
      movemode = 3;
      invoke("k_move_m_f", 0.1);
    } else if (movemode == 0) {
      movemode = 1;
      pulse("mot2", "mot2_f");
      cancel_invoke("k_move_m");
      invoke("k_move_m", 2);
    }
  } else {
    cancel_invoke("k_move_m");
    pulse("mot1", "mot1_f");
    ran_time = 5;
    r_ran_pw_s = 0.3f, r_ran_pw_e = 1, t_ran_pw_s = 0.2f, t_ran_pw_e = 0.8f;
    tuch_t = 0.3f, tuch_r = 3;
    cancel_invoke("k_move_f");
    invoke("k_move_f", ran_time);
    moveon = true;
  }
  target_pos = {ran_target_pos_x, ran_target_pos_y, ran_target_pos_z};
  r_ran_pw = r.range(r_ran_pw_s, r_ran_pw_e);
  t_pw = r.range(t_ran_pw_s, t_ran_pw_e);
  rot_start = 1;
}

// A wander target anywhere in the swimming space. A companion heads for the most open of a few
// such places (far from where the others are and are heading, not too far from itself): one that
// only ever takes the next random point drifts, on average, to the middle, where the whole
// crowd would hide the oarfish. The oarfish (and a food piece) roams freely; the companions
// keep clear of it.
eng::vec3 k_ai1::wander_target(eng::Random& r) const {
  const auto draw = [&r] {
    const float x = r.range(-12.3f, 12.3f);
    const float y = r.range(-2.3f, 6.0f);
    return eng::vec3{x, y, r.range(-10.3f, -8.9f)};
  };
  if (!obj().tag.starts_with("tomo")) return draw();  // the oarfish and food pieces
  std::vector<eng::vec3> taken;
  for (const char* tag : {"Player", "tomo1", "tomo2", "tomo3", "tomo4", "tomo5", "tomo6", "tomo7", "tomo8"})
    for (eng::GameObject* o : engine().find_all_with_tag(tag)) {
      if (o == &obj()) continue;
      taken.push_back(o->transform.position());
      // Another creature counts twice, by where it is and by where it is heading.
      if (const k_ai1* ai = o->get<k_ai1>()) taken.push_back(ai->target_pos);
    }
  eng::vec3 best = draw();
  if (taken.empty()) return best;
  const eng::vec3 here = transform().position();
  // Open water near at hand beats open water across the tank: a jelly reaches only part of the
  // way before it looks again, so a far target would only draw it back through the crowd.
  constexpr float reach_weight = 0.5f;
  // Scores a place by the distance to its nearest taken point less half the distance from here. A
  // place 4 clear but 6 away scores 1; one 3 clear and 2 away scores 2 and wins.
  const auto room = [&taken, here](eng::vec3 c) {
    float d = 1e9f;
    for (const eng::vec3& t : taken) d = std::min(d, glm::distance(c, t));
    return d - reach_weight * glm::distance(c, here);
  };
  float best_room = room(best);
  // Starts at 1 because the first draw already counts as a choice.
  for (int i = 1; i < wander_choices; ++i) {
    const eng::vec3 c = draw();
    if (const float d = room(c); d > best_room) best = c, best_room = d;
  }
  return best;
}

void k_ai1::k_move_f() { k_move = 0; }

void k_ai1::k_move_m() {
  movemode = 2;
  moveon = true;
}

void k_ai1::k_move_m_f() {
  movemode = 0;
  moveon = false;
}

// Replaces the velocity instead of adding to it, so the path bends with the facing.
void k_ai1::move_state() {
  if (rb) rb->set_velocity(transform().forward() * t_pw);
}

// Ignored while dying or while food is about. A touch at 0 s ends its approach at 3 s and
// wandering resumes at 4 s; a new touch restarts the 3 s.
void k_ai1::tach(eng::vec3 pos) {
  if (shibou != 0 || bust_on) return;
  tru_col();
  if (hart_eff) engine().instantiate(hart_eff, effect_point(), eng::quat(1, 0, 0, 0));
  if (score) score_txet(score->s_tuch);
  target_pos = pos;
  tach_modo = true;
  cancel_invoke("tach_modo_end");
  invoke("tach_modo_end", 3);
  rot_start = 0;
  pulse("mot2", "mot2_f");
  master_move = false;
  // A restart still pending from an earlier touch would otherwise set the body wandering in the
  // middle of this approach.
  cancel_invoke("f_move_off_f");
}

void k_ai1::tach_modo_end() {
  tach_modo = false;
  pulse("mot1", "mot1_f");
  invoke("f_move_off_f", 1);
}

void k_ai1::mot1_t() {
  k_move = 0;
  pulse("mot1", "mot1_f");
}

// Starts the dying display by name, without update's fullness check; suisou_ire2 cancels a pending
// call.
void k_ai1::tomo_shibou_f() {
  pulse("mot3", "mot3_f");
  shibou_mm();
}

// Cancels the calls that would hand the body back to steering. shibou can be set last because both
// routines read it only after their first wait.
void k_ai1::shibou_mm() {
  master_move = false;
  cancel_invoke("f_move_off_f");
  cancel_invoke("tach_modo_end");
  cancel_invoke("k_move_f");
  tach_modo = false;
  k_move = 1;
  rot_start = 0;
  tru_col();
  start_routine("shibou_fc");
  start_routine("shibou_jg");
  shibou = 2;
}

// About 180 on x turns the body on its back, a little differently each time.
void k_ai1::shibou_ran_kaiten() {
  eng::Random& r = engine().random();
  shibou_rot = {float(r.range(175, 185)), float(r.range(75, 105)), float(r.range(-5, 5))};
}

void k_ai1::shibou_up() {
  if (!rb) return;
  if (shibou_tra == 1)
    rb->set_velocity({0, 0.1f, 0});
  else if (shibou_tra == 2)
    rb->set_velocity({0, -0.1f, 0});
}

// Restarts itself every 2 s with a new pose, and stops at the first check that finds shibou no
// longer 2.
eng::Routine k_ai1::shibou_fc() {
  shibou_ran_kaiten();
  co_await eng::wait_seconds(2);
  if (shibou == 2) start_routine("shibou_fc");
  co_await eng::next_frame{};
}

// Flips between rise and sink every 4 s; at 0.1 units per second that is about 0.4 units each way.
eng::Routine k_ai1::shibou_jg() {
  shibou_tra = shibou_tra == 1 ? 2 : 1;
  co_await eng::wait_seconds(4);
  if (shibou == 2) start_routine("shibou_jg");
  co_await eng::next_frame{};
}

// The drop-in. From the throw, suisou_ire2 brakes at 0.7 s, uki lifts at 1.5 s, the collider turns
// solid at 2 s and suisou_ire3 starts the swim at 3.7 s. It fetches rb itself, so it does not
// depend on start having run.
void k_ai1::suisou_ire() {
  rb = obj().get<eng::Rigidbody>();
  if (!rb) return;
  rb->add_force({0, -6, 0}, eng::ForceMode::velocity_change);
  eng::Random& r = engine().random();
  ran_torqx = r.range(0.0f, 5.0f);
  ran_torqy = r.range(0.0f, 5.0f);
  ran_torqz = r.range(0.0f, 5.0f);
  rb->add_torque({ran_torqx, ran_torqy, ran_torqz}, eng::ForceMode::force);
  invoke("suisou_ire2", 0.7);
  if (start_eff) {
    if (eng::GameObject* fx = engine().instantiate(start_eff, transform().position(), eng::quat(1, 0, 0, 0)))
      fx->transform.set_parent(&obj());
  }
  invoke("tru_col", 2);
}

void k_ai1::suisou_ire2() {
  cancel_invoke("tomo_shibou_f");
  if (rb) rb->drag = 2;
  invoke("suisou_ire3", 3);
  invoke("uki", 0.8);
}

void k_ai1::uki() {
  if (!rb) return;
  rb->drag = 0.3f;
  rb->add_force({0, 3, 0}, eng::ForceMode::velocity_change);
}

void k_ai1::suisou_ire3() {
  if (rb) rb->drag = 0.3f;
  // An oarfish with a fullness of 0, or with no score found, gets no push and so does not start to
  // wander from here.
  if (!is_oarfish() || (score && score->manpuku_dosu != 0)) f_move_on = true;
}

// Returns null when nothing is in range; on equal distances the first one found stays.
eng::GameObject* k_ai1::serchTag(eng::GameObject* nowObj, const std::string& tagName) const {
  eng::GameObject* best = nullptr;
  float best_d = 100;  // nothing at 100 or farther is taken
  const eng::vec3 from = nowObj->transform.position();
  for (eng::GameObject* o : engine().find_all_with_tag(tagName)) {
    const float d = glm::distance(o->transform.position(), from);
    if (d < best_d) {
      best = o;
      best_d = d;
    }
  }
  return best;
}

void k_ai1::score_txet(int tensu) {
  score_scal = {0.4f, 0.3f, 0.4f};
  sc = std::to_string(tensu);
  if (score) {
    score->add_points(tensu);
    engine().prefs().set_int("score_point", score->score_point);
  }
  i_score(tensu, sc, score_scal, {1, 1, 1, 1});
}

void k_ai1::i_score(int, const std::string& plus_pst, eng::vec3 scal_i, eng::vec4) {
  if (!scoreTextTemplate) return;
  // A text_lift of 4 at scale 0.5 gives 2, so hearts_top (2.4) is used; at scale 1 the text rises
  // 4.
  const float lift = std::max(hearts_top, text_lift * transform().lossy_scale().y);
  eng::GameObject* t =
      engine().instantiate(scoreTextTemplate, effect_point() + eng::vec3(0, lift, 0), eng::quat(1, 0, 0, 0));
  if (!t) return;
  if (auto* tm = t->get_in_children<eng::TextMesh>()) tm->text = "+" + plus_pst;
  t->transform.local_scale = scal_i;
}

void k_ai1::on_collision_enter(const eng::Collision& c) {
  if (!is_oarfish() || !bust_on || !c.game_object || c.game_object->tag != "esa" || !score) return;
  eng::GameObject* food = c.game_object;
  cancel_invoke("mot1_t");
  invoke("mot1_t", 1);
  if (haichi) haichi->bust_on_h -= 1;
  // If bust_on_h is still above 0 after the decrement, the next update sets bust_on again and the
  // chase goes on to the next piece.
  bust_on = false;
  if (haichi) haichi->esaon();
  // Colour shift by the food's colour word.
  auto raise = [&](int& f) {
    if (score->minf <= f && f < score->maxf) f += 5;
  };
  auto lower = [&](int& f) {
    if (score->minf < f && f <= score->maxf) f -= 5;
  };
  const std::string& n = food->name;
  if (name_begins(n, "red")) {
    raise(score->rf), lower(score->gf), lower(score->bf);
  } else if (name_begins(n, "blue")) {
    lower(score->rf), lower(score->gf), raise(score->bf);
  } else if (name_begins(n, "green")) {
    lower(score->rf), raise(score->gf), lower(score->bf);
  } else if (name_begins(n, "yellow")) {
    raise(score->rf), raise(score->gf), lower(score->bf);
  } else if (name_begins(n, "white")) {
    lower(score->rf), lower(score->gf), lower(score->bf);
  }
  apply_colour();
  eng::PrefsStore& p = engine().prefs();
  p.set_int("rf", score->rf);
  p.set_int("gf", score->gf);
  p.set_int("bf", score->bf);
  if (score->manpuku_dosu != 100) {
    // 74 becomes 99, while 75 and above become 100.
    score->manpuku_dosu = score->manpuku_dosu > 74 ? 100 : score->manpuku_dosu + 25;
    p.set_int("manpuku_dosu", score->manpuku_dosu);
  }
  shibou = 0;
  play(eat_se);
  score_txet(10);
  eng::Random& r = engine().random();
  const eng::vec3 here = transform().position();
  // A nearby target to drift to until the next re-target, which mot1_t forces after 1 s at the
  // latest.
  target_pos = here + eng::vec3(r.range(-3.0f, 3.0f), r.range(-3.0f, 3.0f), r.range(-3.0f, 3.0f));
  // Comes after the last use of n, which refers to this object's name.
  engine().destroy(food);
  if (score->tutorial == 3) {
    score->tutorial = 4;
    score->manpuku_dosu = 99;
    p.set_int("manpuku_dosu", 99);
    if (haichi) haichi->tuto10m();
  }
}
