/*
 * Runs the tap game as a chain of delayed calls, from st_k3 through k3_f, k2_f and k1_f to ks_f,
 * which opens play and starts the spawn loop tuti_sicle. Each turn of the loop has haichi draw a
 * hole and unidashi put a figure there. Meanwhile update hands presses to tap, which ends in
 * catch_figure or in ngg, and ngg leads through fail_f back to k3_f. The hole flags are shared
 * with the figures, while playing_ gates the taps and ng and attempt_ stop the loops.
 */
#include "tsuchinoko/tutinoko_m.h"

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/render_components.h"
#include "platform/ui.h"
#include "state/score.h"
#include "tsuchinoko/tuti_top.h"

namespace {

// Points by combo: 1 .. 5 give 5, then a step every ten catches from 6 on, 50 from 116.
struct Band {
  int first;
  int points;
};
// Must stay in descending order of `first`, because points_of takes the first band that the combo
// reaches.
constexpr Band bands[] = {{116, 50}, {106, 46}, {96, 43}, {86, 40}, {76, 36}, {66, 33}, {56, 30},
                          {46, 25},  {36, 20},  {26, 16}, {16, 13}, {6, 10},  {1, 5}};

}  // namespace

// Combo 27 fails every band down to 36, then meets 26 and pays 16. Combo 0 meets none and falls
// through to the last entry, 5, so the first catch does not look like a change of band.
int tutinoko_m::points_of(int combo) {
  for (const Band& b : bands)
    if (combo >= b.first) return b.points;
  return bands[std::size(bands) - 1].points;
}

// The bounds are inclusive and the shares are not quite equal: "ika_b" has 21 draws (60 .. 80),
// "kinoko" 19 (141 .. 159) and the others 20 each.
const char* tutinoko_m::item_of(int draw) {
  if (draw <= 19) return "ika_w";
  if (draw <= 39) return "ika_r";
  if (draw <= 59) return "ika_g";
  if (draw <= 80) return "ika_b";
  if (draw <= 100) return "ika_y";
  if (draw <= 120) return "ikayaki";
  if (draw <= 140) return "daikon";
  return "kinoko";
}

// Returns a reference, so the caller can set the flag as well as read it. Callers must keep n in 1
// .. 9, since the assert is gone in builds with NDEBUG.
bool& tutinoko_m::hole(int n) {
  bool* flags[hole_count] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9};
  assert(n >= 1 && n <= hole_count);
  return *flags[n - 1];
}

void tutinoko_m::start() {
  t_b_combo = engine().prefs().get_int("t_b_combo");
  if (t_b_combo_t) t_b_combo_t->text = std::to_string(t_b_combo);
  t_combo = 0;
  score = find_score(engine());
  pos_list.clear();
  // A missing marker still gets an entry, at the origin. Skipping it would shift the later holes
  // and leave the list shorter than the nine that unidashi demands.
  for (eng::GameObject* p : {pos1_1, pos1_2, pos1_3, pos2_1, pos2_2, pos2_3, pos3_1, pos3_2, pos3_3})
    pos_list.push_back(p ? p->transform.position() : eng::vec3(0));
  sucsess = 1;
  engine().set_time_scale(1);
  if (score) {
    show_stock(why_l, score->why_s);
    show_stock(red_l, score->red_s);
    show_stock(blue_l, score->blue_s);
    show_stock(green_l, score->green_s);
    show_stock(yell_l, score->yell_s);
    // Held as a plain Behaviour with its operation looked up by name, so this code needs no ad
    // header.
    VistelDemoScript = score->VistelDemoScript;
  }
  // The banner stays away while this game runs.
  if (eng::Behaviour* ads = VistelDemoScript.get())
    if (const eng::Registry::Op* dest = engine().registry().find_op(*ads, "dest")) (*dest)(*ads, {});
}

void tutinoko_m::show_stock(eng::Label* l, int v) {
  if (l) l->text = std::to_string(v);
}

void tutinoko_m::show_combo() {
  if (t_combo_t) t_combo_t->text = std::to_string(t_combo);
}

// ---------------------------------------------------------------- the countdown

void tutinoko_m::st_k3() {
  if (c_se) se_i = engine().instantiate(c_se);
  invoke("k3_f", 1);
}

// Clears the previous attempt's catches and speed-up. As ng also comes down here, a loop that has
// not yet woken is stopped by its attempt number instead.
void tutinoko_m::k3_f() {
  hoikaku = 0;
  ng = false;
  ones = 0;
  if (k3) k3->set_active(false);
  if (k2) k2->set_active(true);
  invoke("k2_f", 1);
}

void tutinoko_m::k2_f() {
  if (k2) k2->set_active(false);
  if (k1) k1->set_active(true);
  invoke("k1_f", 1);
}

void tutinoko_m::k1_f() {
  if (k1) k1->set_active(false);
  if (start_p) start_p->set_active(true);
  invoke("ks_f", 1);
}

void tutinoko_m::ks_f() {
  if (start_p) start_p->set_active(false);
  start_t = 1;
  playing_ = true;
  start_routine("tuti_sicle", 1.0f);
}

// ---------------------------------------------------------------- spawning

eng::Routine tutinoko_m::tuti_sicle(float time) {
  // The loop's own copy, which stops matching once ngg raises attempt_.
  const int attempt = attempt_;
  ++loops_;
  for (;;) {
    if (ng || attempt != attempt_) break;
    start_routine("haichi");
    co_await eng::wait_seconds(time);
    // Checked again because the attempt may have failed during the wait; without this a dead loop
    // could still start the faster one below.
    if (ng || attempt != attempt_) break;
    // From the tenth catch a second loop runs beside the first, giving roughly three spawns a
    // second instead of one. `ones` keeps it to a single extra loop per attempt.
    if (hoikaku > 9 && ones == 0) {
      ones = 1;
      start_routine("tuti_sicle", 0.5f);
    }
    co_await eng::next_frame{};
  }
  --loops_;
}

eng::Routine tutinoko_m::haichi() {
  ran = engine().random().range(0, hole_count);  // 0 .. 8: hole ran + 1
  const int k = ran + 1;
  if (hole(k)) {
    bool any_free = false;
    // With no free hole a redraw could never succeed, so the turn is dropped.
    for (int n = 1; n <= hole_count; ++n) any_free = any_free || !hole(n);
    if (any_free) start_routine("haichi");
  } else {
    // Claimed before the figure is made, so no later draw can take the same hole; the figure's
    // end() gives it back.
    hole(k) = true;
    unidashi(k);
  }
  co_await eng::next_frame{};
}

// `po` counts from 1 and pos_list from 0. The number is also passed to the figure as posi, tying
// it to its hole.
void tutinoko_m::unidashi(int po) {
  if (!tutinoko || pos_list.size() < std::size_t(hole_count)) return;
  eng::GameObject* f = engine().instantiate(tutinoko, pos_list[std::size_t(po - 1)], eng::quat(1, 0, 0, 0));
  tutinoko_i = f;
  if (f)
    if (auto* top = f->get<::tuti_top>()) top->posi = po;
}

// ---------------------------------------------------------------- taps

void tutinoko_m::update() {
  const eng::InputState& in = engine().input();
  if (!in.pointer_down || eng::pointer_over_ui(engine())) return;
  tap(in.pointer_position);
}

void tutinoko_m::tap(eng::vec2 pixel) {
  if (!playing_ || !mainCamera) return;
  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  if (!world) return;
  ray = mainCamera->screen_point_to_ray(pixel, engine().screen_size());
  // Both parts are needed: the tag is read from the rigidbody's object, the item name from the
  // collider's.
  if (!world->raycast(ray, 500, hit) || !hit.rigidbody || !hit.collider) return;
  eng::GameObject& body = hit.rigidbody->game_object();
  if (body.tag == "ochi_main") {
    catch_figure(hit);
  } else if (body.tag == "jiji_main") {
    colliders_off(body);
    if (f_se) se_i = engine().instantiate(f_se);
    t_combo = 0;
    show_combo();
    ngg();
  }
}

void tutinoko_m::colliders_off(eng::GameObject& body) {
  std::vector<eng::Collider*> cs;
  body.get_all_in_children(cs, true);
  for (eng::Collider* c : cs) c->set_enabled(false);
}

void tutinoko_m::catch_figure(const eng::RaycastHit& h) {
  eng::GameObject& body = h.rigidbody->game_object();
  const std::string item = h.collider->game_object().name;
  hoikaku += 1;
  colliders_off(body);
  // The figure ducks away with its catch (its content ends it).
  if (auto* a = body.get<eng::Animator>()) a->set_bool("get", true);

  eng::GameObject* text = scoreTextTemplate ? engine().instantiate(scoreTextTemplate) : nullptr;
  // Taken before the combo grows, to compare with the new points at the end. Going from combo 5 to
  // 6 changes 5 to 10 and plays the chime.
  const int band_before = points_of(t_combo);
  t_combo += 1;
  show_combo();
  if (t_combo > t_b_combo) {
    t_b_combo = t_combo;
    engine().prefs().set_int("t_b_combo", t_b_combo);
    if (t_b_combo_t) t_b_combo_t->text = std::to_string(t_b_combo);
  }
  eng::log_info("tutinoko", "hit.name+{}", item);

  if (score) {
    // Ties an item name to its counter in score, its saved key and its label through member
    // pointers, so one loop serves all five colours. Items not in the table earn points only.
    struct Stock {
      const char* item;
      int ::score::*field;
      const char* key;
      eng::Label* tutinoko_m::*label;
    };
    static const Stock stocks[] = {{"ika_w", &::score::why_s, "why_s", &tutinoko_m::why_l},
                                   {"ika_r", &::score::red_s, "red_s", &tutinoko_m::red_l},
                                   {"ika_b", &::score::blue_s, "blue_s", &tutinoko_m::blue_l},
                                   {"ika_g", &::score::green_s, "green_s", &tutinoko_m::green_l},
                                   {"ika_y", &::score::yell_s, "yell_s", &tutinoko_m::yell_l}};
    for (const Stock& s : stocks) {
      if (item != s.item) continue;
      int& v = score->*s.field;
      // At the limit nothing is added or saved, but the points below are still paid.
      if (v < score->esa_yari_max) {
        v += 1;
        engine().prefs().set_int(s.key, v);
        show_stock(this->*s.label, v);
      }
    }
  }

  const int points = points_of(t_combo);
  if (text) {
    if (auto* tm = text->get_in_children<eng::TextMesh>(true)) tm->text = "+" + std::to_string(points);
    text->transform.set_position({h.point.x - 0.2f, h.point.y, -3});
  }
  if (score) score->add_points(points);
  if (se) se_i = engine().instantiate(se);
  if (combo_se && t_combo > 1 && points != band_before) engine().instantiate(combo_se);
}

// ---------------------------------------------------------------- failure

void tutinoko_m::ngg() {
  sucsess = 1;
  engine().set_time_scale(1);
  ng = true;
  playing_ = false;
  attempt_ += 1;
  if (failed) failed->set_active(true);
  invoke("fail_f", 2);
}

void tutinoko_m::fail_f() {
  if (failed) failed->set_active(false);
  if (c_se) se_i = engine().instantiate(c_se);
  invoke("k3_f", 1);
  if (k3) k3->set_active(true);
}
