/*
 * Places the background, the oarfish and the companions when the tank opens, then on each update
 * resizes the oarfish, swaps it when it comes of age and turns short taps into touches. Creatures
 * and food are created by coroutines that share the ran_ fields and obj_i as scratch space, so
 * those describe only a recent placement. obj_zorvane, by contrast, tracks the current oarfish for
 * sizing and replacement. Progress lives in score, which start has to find first; henka and
 * timmer_on are changed there and in the preferences together. The tutorial methods switch hint
 * panels, partly through timed coroutines.
 */
#include "tank/haichi.h"

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "state/score.h"
#include "tank/fin_hani.h"
#include "tank/hud_colours.h"
#include "tank/k_ai1.h"
#include "tank/tank_layers.h"
#include "timers/tes_timer2.h"
#include "timers/tes_timer3.h"

namespace {

k_ai1* creature_of(eng::GameObject* o) { return o ? o->get<k_ai1>() : nullptr; }

// Accepts null, so a panel the scene leaves unset is skipped.
void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

void set_text(eng::Label* l, int v) { eng::set_text(l, std::to_string(v)); }

}  // namespace

// ---------------------------------------------------------------- set-up and placement

const eng::Template* haichi::companion_template(int kind) const {
  const eng::Template* t[] = {&k_01_2, &k_02_2, &k_03_2, &k_04_2, &k_05_2, &k_06_2, &k_07_2, &k_08_2};
  return kind >= 1 && kind <= 8 ? t[kind - 1] : nullptr;
}

// Backgrounds count from 0, so 0 gives bg01 and 9 gives bg10; companion and food kinds count from
// 1.
const eng::Template* haichi::background_template(int bgn) const {
  const eng::Template* t[] = {&bg01, &bg02, &bg03, &bg04, &bg05, &bg06, &bg07, &bg08, &bg09, &bg10};
  return bgn >= 0 && bgn <= 9 ? t[bgn] : nullptr;
}

const eng::Template* haichi::food_template(int kind) const {
  const eng::Template* t[] = {&esa_why, &esa_red, &esa_blue, &esa_yell, &esa_green};
  return kind >= 1 && kind <= 5 ? t[kind - 1] : nullptr;
}

// Clamping keeps the index inside the array: kind 0 lands on hukusu1 and kind 9 on hukusu8.
int& haichi::hukusu(int kind) {
  int* v[] = {&hukusu1, &hukusu2, &hukusu3, &hukusu4, &hukusu5, &hukusu6, &hukusu7, &hukusu8};
  return *v[std::clamp(kind, 1, 8) - 1];
}

// A random speed from 0.4 to 1.0 keeps the creatures from animating in step.
void haichi::set_animator_speed(eng::GameObject* creature) {
  const float speed = engine().random().range(0.4f, 1.0f);
  if (!creature) return;
  if (auto* a = creature->get_in_children<eng::Animator>()) a->speed = speed;
}

void haichi::start() {
  engine().input_mut().multi_touch = false;
  score = find_score(engine());
  if (!score) return;
  for (eng::Label* l : {esa_max_r, esa_max_w, esa_max_b, esa_max_g, esa_max_y}) set_text(l, score->esa_yari_max);
  score->bust_time = score->def_t;
  score->timmer_on = engine().prefs().get_int("timmer_on");
  h_haichi();
  // Step 0 opens the first hint after 0.7 s and step 4 puts back the pair that tuto8m shows; only
  // the other steps place companions.
  const int tutorial = score->tutorial;
  haichi_senbatu();
  if (tutorial == 0) {
    invoke("tuto1m", 0.7);
  } else if (tutorial == 4) {
    show(tuto8, true);
    show(tuto8y, true);
  } else {
    haichi_senbatu2();
  }
  esa_keisan();
}

void haichi::h_haichi() {
  if (score) h_h_c(score->sui1_bg);
}

// An unknown number returns before anything is destroyed, so the current background stays.
void haichi::h_h_c(int bgn) {
  const eng::Template* t = background_template(bgn);
  if (!t) return;
  if (ui_col) ui_col->change_h();
  label_col = false;
  h_v(*t);
}

// Clears by tag rather than through bg_i, so a background that this object did not create is
// removed as well.
void haichi::h_v(const eng::Template& o1) {
  for (eng::GameObject* b : engine().find_all_with_tag("bg")) engine().destroy(b);
  bg_i = engine().instantiate(o1);
}

// Growth equal to chigyo already counts as grown here. Raising henka at this point keeps update
// from swapping an oarfish that was placed grown.
void haichi::haichi_senbatu() {
  if (!score) return;
  if (score->taicyou < score->chigyo) {
    start_routine(haichi_k(k_01));
  } else {
    score->henka = 1;
    engine().prefs().set_int("henka", 1);
    start_routine(haichi_k(k_02));
  }
}

// The template is taken by value, so the coroutine holds its own copy across suspension.
eng::Routine haichi::haichi_k(eng::Template k_kazu) {
  eng::Random& r = engine().random();
  // On its swimming plane from the first frame, seen from the side; in a new game below the
  // first hint, which covers the middle of the tank.
  ran_transx = r.range(-4.0f, 4.0f);
  ran_transy = score->tutorial == 0 ? r.range(-2.0f, -1.6f) : r.range(2.0f, 3.0f);
  ran_transz = -9.6f;
  const int fullness = score->manpuku_dosu;
  // A starved oarfish lies on its back; a dying one starts its display belly up at once.
  const bool still = fullness == 0 || (fullness >= 2 && fullness <= 10);
  if (fullness != 0) {
    ran_torqx = r.range(-10.0f, 10.0f);
    ran_torqy = (r.range(0, 2) == 0 ? 90.0f : -90.0f) + r.range(-20.0f, 20.0f);
    ran_torqz = 0;
  }
  // With fullness 5 the fixed pose is used and the drawn angles are ignored; with 50 the drawn
  // angles apply, and f_move_on is set below.
  const eng::quat rot = still ? eng::euler(180, 100, 0) : eng::euler(ran_torqx, ran_torqy, ran_torqz);
  eng::GameObject* fish = engine().instantiate(k_kazu, {ran_transx, ran_transy, ran_transz}, rot);
  obj_zorvane = fish;
  if (fish) {
    // Lets update begin scaling. It stays set when haichi_start later replaces the oarfish, so the
    // grown one is sized too.
    scal_on = 1;
    if (!still)
      if (k_ai1* k = creature_of(fish)) k->f_move_on = true;
    set_animator_speed(fish);
  }
  co_await eng::next_frame{};
}

// State 2 selects the kinds to place. Each gets its own chain of coroutines, so the kinds appear
// side by side.
void haichi::haichi_senbatu2() {
  if (!score) return;
  for (int kind = 1; kind <= 8; ++kind)
    if (score->kurage_pn(kind) == 2) start_routine(haichi_kt(score->tomo(kind), kind));
}

// Places one companion and then starts itself again until k_s have appeared, with hukusu(syurui)
// as the count between runs. Two chains of the same kind must not overlap, because they would
// share that counter.
eng::Routine haichi::haichi_kt(int k_s, int syurui) {
  if (k_s <= 0) {
    co_await eng::next_frame{};
    co_return;
  }
  eng::Random& r = engine().random();
  ran_transx = r.range(-7.0f, 7.0f);
  ran_transy = r.range(2.0f, 3.0f);
  ran_transz = -9.72f;
  ran_torqx = r.range(0.0f, 90.0f);
  ran_torqy = r.range(0.0f, 90.0f);
  ran_torqz = r.range(0.0f, 90.0f);
  hukusu(syurui) += 1;
  if (const eng::Template* t = companion_template(syurui)) {
    obj_i = engine().instantiate(*t, {ran_transx, ran_transy, ran_transz}, eng::euler(ran_torqx, ran_torqy, ran_torqz));
    if (k_ai1* k = creature_of(obj_i)) k->f_move_on = true;
    set_animator_speed(obj_i);
  }
  // For k_s 3 the counter reads 1, 2, 3: the first two runs wait 0.5 s and start another, and the
  // third resets it to 0, so a later placement of this kind counts from the beginning.
  if (hukusu(syurui) < k_s) {
    co_await eng::wait_seconds(0.5);
    start_routine(haichi_kt(k_s, syurui));
  } else {
    hukusu(syurui) = 0;
  }
  co_await eng::next_frame{};
}

// Replaces the oarfish at the given position and Euler angles. Kind 1 gives the young one and any
// other value the grown one.
eng::Routine haichi::haichi_start(int syurui, eng::vec3 trans, eng::vec3 rot_s) {
  if (obj_zorvane) engine().destroy(obj_zorvane.get());
  const eng::Template& t = syurui == 1 ? k_01 : k_02;
  eng::GameObject* fish = engine().instantiate(t, trans, eng::euler(rot_s));
  obj_zorvane = fish;
  set_animator_speed(fish);
  if (k_ai1* k = creature_of(fish)) k->f_move_on = true;
  co_await eng::next_frame{};
}

void haichi::haichi_k2(int syurui, eng::vec3 trans, eng::vec3 rot_s) {
  start_routine(haichi_start(syurui, trans, rot_s));
}

void haichi::haichi_k3(int syurui) { start_routine(haichi_start2(syurui)); }

// Drops one bought companion in from above, at height 6 near the middle. Unlike haichi_kt it
// leaves the hukusu counters alone and hands the entry to suisou_ire instead of setting f_move_on.
eng::Routine haichi::haichi_start2(int syurui) {
  const eng::Template* t = companion_template(syurui);
  if (!t) co_return;
  eng::Random& r = engine().random();
  ran_transx = r.range(-1.6f, 1.6f);
  ran_transy = 6;
  ran_transz = -9.72f;
  ran_torqx = r.range(0.0f, 90.0f);
  ran_torqy = r.range(0.0f, 90.0f);
  ran_torqz = r.range(0.0f, 90.0f);
  obj_i = engine().instantiate(*t, {ran_transx, ran_transy, ran_transz}, eng::euler(ran_torqx, ran_torqy, ran_torqz));
  if (obj_i) {
    if (auto* c = obj_i->get<eng::SphereCollider>()) c->set_trigger(true);
    set_animator_speed(obj_i);
    if (water_se) water_se_i = engine().instantiate(water_se);
    if (k_ai1* k = creature_of(obj_i)) k->suisou_ire();
  }
  co_await eng::next_frame{};
}

void haichi::des_zorv() {
  if (obj_zorvane) engine().destroy(obj_zorvane.get());
}

void haichi::update() {
  if (!score) return;
  // Size follows growth.
  if (scal_on == 1 && obj_zorvane) {
    // The cap affects only the display: with taicyou_saidai 1.7, a taicyou_s of 2.0 is drawn at
    // 1.7 while the stored value is unchanged.
    const float s = std::min(score->taicyou_s, score->taicyou_saidai);
    obj_zorvane->transform.local_scale = eng::vec3(s);
  }
  // Coming of age.
  if (score->henka == 0 && score->taicyou > score->chigyo) {
    // Raised before the swap starts, so the next update does not start a second one.
    score->henka = 1;
    engine().prefs().set_int("henka", 1);
    eng::vec3 pos(0, 2.5f, 0), rot(0);
    // The grown oarfish takes over the young one's place and angles; the defaults above serve when
    // there is none.
    if (obj_zorvane) {
      pos = obj_zorvane->transform.position();
      rot = obj_zorvane->transform.euler_angles();
    }
    start_routine(haichi_start(2, pos, rot));
    if (k_ai1* k = creature_of(obj_zorvane.get())) k->play(k->grow_se);
  }
  tap_handling();
}

// ---------------------------------------------------------------- feeding

void haichi::esa_keisan() {
  // Looks score up itself, so it does not rely on start having run.
  score = find_score(engine());
  if (!score) return;
  struct Row {
    int stock;
    eng::GameObject *by, *bn;
  };
  const Row rows[] = {{score->why_s, esa_why_by, esa_why_bn},
                      {score->red_s, esa_red_by, esa_red_bn},
                      {score->blue_s, esa_blue_by, esa_blue_bn},
                      {score->yell_s, esa_yell_by, esa_yell_bn},
                      {score->green_s, esa_green_by, esa_green_bn}};
  for (const Row& r : rows) {
    // Stock 0 shows the empty mark and a positive stock the available one; a negative stock
    // changes neither.
    if (r.stock == 0) {
      show(r.bn, true);
      show(r.by, false);
    } else if (r.stock > 0) {
      show(r.by, true);
      show(r.bn, false);
    }
  }
  esa_rh();
  esa_bh();
  esa_yh();
  esa_wh();
  esa_gh();
}

void haichi::esa_rh() { set_text(esa_r_l, score ? score->red_s : 0); }
void haichi::esa_yh() { set_text(esa_y_l, score ? score->yell_s : 0); }
void haichi::esa_bh() { set_text(esa_b_l, score ? score->blue_s : 0); }
void haichi::esa_wh() { set_text(esa_w_l, score ? score->why_s : 0); }
void haichi::esa_gh() { set_text(esa_g_l, score ? score->green_s : 0); }

// Drops one piece of food. The caller takes the piece from the stock first, as esa_c does, so that
// the esa_keisan call below shows the reduced count.
eng::Routine haichi::haichi_esa(int syurui) {
  const eng::Template* t = food_template(syurui);
  if (!t) co_return;
  eng::Random& r = engine().random();
  ran_transx = r.range(-7.0f, 7.0f);
  ran_transy = 6;
  ran_transz = r.range(-2.0f, 3.3f);
  ran_torqx = r.range(0.0f, 90.0f);
  ran_torqy = r.range(0.0f, 90.0f);
  ran_torqz = r.range(0.0f, 90.0f);
  obj_i = engine().instantiate(*t, {ran_transx, ran_transy, ran_transz}, eng::euler(ran_torqx, ran_torqy, ran_torqz));
  esa_keisan();
  if (obj_i) {
    set_animator_speed(obj_i);
    if (water_se) water_se_i = engine().instantiate(water_se);
    if (k_ai1* k = creature_of(obj_i)) k->suisou_ire();
  }
  co_await eng::next_frame{};
}

void haichi::esa_m(int syurui) { start_routine(haichi_esa(syurui)); }

// esa_c calls this beside haichi_esa; the piece is added to bust_on_h only two seconds later.
void haichi::bust_on() { invoke("bust_on_h_f", 2); }

void haichi::bust_on_h_f() { bust_on_h += 1; }

// The flag is cleared both in memory and in the preferences before time_serch runs, so the two
// agree by then.
void haichi::esaon() {
  if (!tes_timer3) return;
  tes_timer3->t_timer_on_m = 0;
  engine().prefs().set_int("t_timer_on_m", 0);
  tes_timer3->time_serch();
}

// ---------------------------------------------------------------- touch and HUD

void haichi::ClickOn() {
  isClick = true;
  invoke("ClickOff", 0.4);
}

void haichi::ClickOff() { isClick = false; }

// Linear search for the nearest object with the tag. The first one found wins a tie, and the
// result is null when there is none.
eng::GameObject* haichi::serchTag(eng::vec3 nowObj, const std::string& tagName) const {
  eng::GameObject* best = nullptr;
  float best_d = 0;
  for (eng::GameObject* o : engine().find_all_with_tag(tagName)) {
    const float d = glm::distance(o->transform.position(), nowObj);
    if (!best || d < best_d) {
      best = o;
      best_d = d;
    }
  }
  return best;
}

void haichi::tap_s() {
  if (tap_se) se_i = engine().instantiate(tap_se);
}

void haichi::tap_handling() {
  const eng::InputState& in = engine().input();
  // The press is tested before the release, so a press and release seen in the same update still
  // make a tap. b_rock blocks both halves.
  if (in.pointer_down && fin_hani && fin_hani->hit_tyuu && !score->b_rock) ClickOn();
  if (!(in.pointer_up && !score->b_rock && isClick)) return;
  eng::Camera* cam = eng::Camera::main(engine());
  if (!cam) return;
  const eng::Ray ray = cam->screen_point_to_ray(in.pointer_position, engine().screen_size());
  // Without this, a quick second press would be cut short: pressed at 0 s and again at 0.2 s, it
  // would end at 0.4 s instead of 0.6 s.
  cancel_invoke("ClickOff");
  isClick = false;
  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  eng::RaycastHit hit;
  if (!world || !world->raycast(ray, 50, hit, tank_tap_mask)) return;
  if (tuch_eff) engine().instantiate(tuch_eff, hit.point, eng::quat(1, 0, 0, 0));
  // The touch goes to the "Player" object nearest the hit point, which need not be the object the
  // ray struck.
  kurage_target = serchTag(hit.point, "Player");
  tap_s();
  // Before the tutorial is finished a tap still gives its effect and sound, but the creature is
  // not told.
  if (!kurage_target || score->tutorial != 100) return;
  if (k_ai1* k = creature_of(kurage_target)) k->tach(hit.point);
}

// Switches the feeding controls to the cooldown display. The saved flag is what start reads back
// when the tank is opened again.
void haichi::timmer_on() {
  if (!score) return;
  score->timmer_on = 1;
  engine().prefs().set_int("timmer_on", 1);
  show(esa_ui, false);
  show(timmer, true);
  if (tes_timer2) tes_timer2->time_serch();
  show(esa, false);
  show(timmer_off, false);
}

// Ends the cooldown by undoing timmer_on, and also clears the count of edible pieces and restores
// the normal bust_time. The food panel itself stays closed.
void haichi::timmer_eff() {
  if (!score) return;
  score->timmer_on = 0;
  bust_on_h = 0;
  score->bust_time = score->def_t;
  if (tes_timer2) tes_timer2->t_timer_on = 0;
  engine().prefs().set_int("t_timer_on", 0);
  engine().prefs().set_int("timmer_on", score->timmer_on);
  show(esa, true);
  show(timmer, false);
  show(timmer_off, true);
}

void haichi::cap_t() { show(cap_b, true); }

// The button goes at once, but score's cap flag stays as it is for two more seconds until fal
// clears it.
void haichi::cap_f() {
  show(cap_b, false);
  invoke("fal", 2);
}

void haichi::fal() {
  if (score) score->cap = false;
}

// ---------------------------------------------------------------- tutorial hints

void haichi::fade_out(eng::GameObject* panel) {
  // The panel is deactivated 0.5 s after "close" starts, which leaves the animation time to be
  // seen.
  if (!panel) return;
  if (auto* a = panel->get<eng::Animator>()) a->play("close");
  start_routine(fal_k(panel, 0.5f, false));
}

eng::Routine haichi::fal_k(eng::GameObject* fal, float time, bool bo) {
  // Held through a Ref and tested again after the wait, because the panel may be gone by then. A
  // null panel is simply skipped.
  eng::Ref<eng::GameObject> target(fal);
  co_await eng::wait_seconds(time);
  if (target) target->set_active(bo);
}

void haichi::tuto1m() { show(tuto1, true); }

void haichi::tuto2m() {
  show(tuto2, true);
  show(tuto2y, true);
}

void haichi::tuto3m() {
  show(tuto2y, false);
  fade_out(tuto2);
  // The same 0.5 s as in fade_out, so the next hint appears as the old panel goes.
  invoke("tuto3c", 0.5);
}

void haichi::tuto3c() { show(tuto3y, true); }

void haichi::tuto9on() {
  show(tuto4y, true);
  show(tuto3y, false);
  show(tuto9, true);
  show(tuto9y, false);
}

// esa_c calls this when the lesson's piece is taken. Releasing b_rock matters because tap_handling
// ignores presses while it is set.
void haichi::tuto9mm() {
  show(esa_window, false);
  if (score) score->b_rock = false;
  show(tuto4y, false);
  show(tuto9, false);
}

void haichi::tuto10m() {
  show(tuto2y, true);
  show(tuto10, true);
}

void haichi::tuto9m() {
  show(tuto2y, false);
  show(tuto5y, true);
  fade_out(tuto10);
}

void haichi::tuto6m() {
  start_routine(fal_k(tuto6, 1, true));
  start_routine(fal_k(tuto6y, 1, true));
}

void haichi::tuto7m() {
  show(tuto6y, false);
  if (tuto6)
    if (auto* a = tuto6->get<eng::Animator>()) a->play("close");
  if (score) score->b_rock = false;
  // Both waits are 0.5 s, so tuto7 appears as tuto6 disappears; tuto8m hands over in the same way.
  start_routine(fal_k(tuto6, 0.5f, false));
  start_routine(fal_k(tuto7, 0.5f, true));
}

void haichi::tuto8m() {
  if (tuto7)
    if (auto* a = tuto7->get<eng::Animator>()) a->play("close");
  start_routine(fal_k(tuto7, 0.5f, false));
  start_routine(fal_k(tuto8, 0.5f, true));
  start_routine(fal_k(tuto8y, 0.5f, true));
}
