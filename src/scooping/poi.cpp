/*
 * Runs the net from touch to result. update sorts touches into drags and taps, and a tap on the
 * paper scoops or releases. Strain starts a wear chain on a quadrant; when its strength is gone it
 * tears, hantei changes the picture and g_over_s checks whether the play is over. The play then
 * either pauses on an offer, from which syokika gives a fresh net, or ends in kekka, which passes
 * the points to score. Quadrants are handled by index 0 to 3 through quad, which maps each index
 * to its named fields.
 */
#include "scooping/poi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/render_components.h"
#include "platform/ui.h"
#include "scooping/sakana_ai.h"
#include "state/score.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void set_text(eng::Label* l, int v) {
  if (l) l->text = std::to_string(v);
}
// The object of the collider a ray found: the net's paper is a collider on a child of the net's
// body, whose hit reports the body's object.
eng::GameObject* touched(const eng::RaycastHit& h) { return h.collider ? &h.collider->game_object() : h.game_object; }

}  // namespace

// ------------------------------------------------------------------ start-up and input

void poi::start() {
  engine().input_mut().multi_touch = false;
  dm_r1s = dm_r2s = dm_l1s = dm_l2s = 100;
  taikyu = 0.03f;
  dm_r1f = dm_r2f = dm_l1f = dm_l2f = 1;
  point = 0;
  hiki = 0;
  bairitu = 10;
  koukoku_nokori = 3;
  std::vector<eng::MeshRenderer*> parts;
  obj().get_all_in_children(parts, true);
  // The order must match the indices in quad, as the position of a name decides which quadrant its
  // paper belongs to.
  const char* names[4] = {"washi_r1", "washi_r2", "washi_l1", "washi_l2"};
  for (eng::MeshRenderer* m : parts)
    for (int q = 0; q < 4; ++q)
      if (m->game_object().name == names[q]) washi_[std::size_t(q)].push_back(m);
  labels();
  // Comes after the paper parts are gathered, since show_quadrant colours them.
  for (int q = 0; q < 4; ++q) show_quadrant(q);
  score = find_score(engine());
  if (score && score->tutorial != 100) {
    rock_poi = true;
    show(tuto4, true);
    show(pose, false);
  }
  if (eng::GameObject* s = engine().find("score")) {
    // The first ad SDK's banner makes room for the play; the controller answers to "dest".
    engine().send_message(*s, "dest");
  }
  if (score) score->baner_f = 1;
}

bool poi::cast(eng::RaycastHit& out) {
  eng::Camera* cam = eng::Camera::main(engine());
  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  if (!cam || !world) return false;
  ray = cam->screen_point_to_ray(engine().input().pointer_position, engine().screen_size());
  if (!world->raycast(ray, 1000, out, touch_mask)) return false;
  // A fish swimming just over the paper does not hide the net from the finger.
  if (touched(out) && touched(out)->tag == "kin")
    for (const eng::RaycastHit& h : world->raycast_all(ray, 1000, touch_mask))
      if (touched(h) && touched(h)->tag == "washi2") {
        out = h;
        break;
      }
  return true;
}

void poi::update() {
  const eng::InputState& in = engine().input();
  // A touch that lands on a control (the pause button, a panel) is not a touch on the pool.
  if (in.pointer_down && !eng::pointer_over_ui(engine())) {
    ClickOn();
    if (cast(hit) && touched(hit)) {
      const std::string& tag = touched(hit)->tag;
      // drag stays set for half a second after a scoop, so the net cannot be picked up while it is
      // scooping.
      if (tag == "washi2" && !input_locked() && !drag) {
        idou_o = &obj();
        takasa = 1.0f;
        start_routine("DragObject", 1.0f);
      } else if (tag == "owan" && !input_locked() && owan) {
        idou_o = owan;
        takasa = 0.23f;
        start_routine("DragObject", 0.23f);
      }
    }
  }
  if (in.pointer_up) {
    eng::RaycastHit up;
    // The release casts its own ray, so what counts is where the finger leaves, not where it
    // landed.
    if (!cast(up) || !touched(up)) return;
    hit = up;
    const std::string& tag = touched(up)->tag;
    if (tag == "washi2" && isClick && !input_locked()) {
      tap_on_paper();
    } else if ((tag == "soko" || tag == "kin") && isClick && !input_locked()) {
      if (tuch_Eff) tuch_Eff_i = engine().instantiate(tuch_Eff, up.point, eng::quat(1, 0, 0, 0));
      serchTag(up.point);
    }
  }
}

// A touch is a tap if it is released within 0.3 seconds; after that isClick is cleared and the
// touch can only drag.
void poi::ClickOn() {
  isClick = true;
  invoke("ClickOff", 0.3);
}
void poi::ClickOff() { isClick = false; }
void poi::rock_f() { rock_poi = false; }
void poi::drag_off() { drag = false; }

// Carries the object set in idou_o until the finger lifts. It is copied into a reference at the
// start, so a later change of idou_o does not switch objects midway, and the loop ends if the
// object goes away.
eng::Routine poi::DragObject(float height) {
  eng::Ref<eng::GameObject> moved(idou_o);
  while (engine().input().pointer_held && moved) {
    eng::Camera* cam = eng::Camera::main(engine());
    if (!cam) break;
    ray = cam->screen_point_to_ray(engine().input().pointer_position, engine().screen_size());
    const eng::vec3 p = ray.point(5.44f);
    // Only x and z follow the ray; the fixed height keeps the object moving in a level plane.
    tra_pos = {p.x, height, p.z};
    if (!h_pos_f) {
      h_pos_f = true;
      null_o = &engine().make_object("null_o");
      // The anchor is placed under the finger before the object becomes its child; from then on
      // only the anchor is moved.
      null_o->transform.set_position(tra_pos);
      engine().awaken(*null_o);
      moved->transform.set_parent(null_o, true);
    }
    null_o->transform.set_position(tra_pos);
    co_await eng::next_frame{};
  }
  h_pos_f = false;
  // Detached first, so the object no longer hangs on the anchor when that is destroyed.
  if (moved) moved->transform.set_parent(nullptr, true);
  if (null_o) engine().destroy(null_o);
  null_o = nullptr;
}

// ------------------------------------------------------------------ wear and tear

poi::Quadrant poi::quad(int q) {
  switch (q) {
    case 0:
      return {&dm_r1, &dm_r1s, &dm_r1f, &r1_yabu, &catchi_r1, &pui_r1, &pui_r1_la};
    case 1:
      return {&dm_r2, &dm_r2s, &dm_r2f, &r2_yabu, &catchi_r2, &pui_r2, &pui_r2_la};
    case 2:
      return {&dm_l1, &dm_l1s, &dm_l1f, &l1_yabu, &catchi_l1, &pui_l1, &pui_l1_la};
    default:
      return {&dm_l2, &dm_l2s, &dm_l2f, &l2_yabu, &catchi_l2, &pui_l2, &pui_l2_la};
  }
}
bool& poi::dm(int q) { return *quad(q).dm; }
int& poi::dms(int q) { return *quad(q).s; }
bool& poi::catchi(int q) { return *quad(q).catchi; }
// The cast only reaches the shared lookup in quad; nothing is changed through it.
bool poi::yabu(int q) const { return *const_cast<poi*>(this)->quad(q).yabu; }
bool poi::wearing(int q) const { return engine().routine_alive(chain_[std::size_t(q)].id); }

void poi::show_quadrant(int q) {
  Quadrant d = quad(q);
  set_text(*d.la, *d.s);
  // Full red and opacity; green and blue follow the colour factor: white when fresh, red when worn.
  const float f = std::clamp(*d.f, 0.0f, 1.0f);
  if (*d.gauge) (*d.gauge)->color = {1, f, f, 1};
  // The paper fades less than the gauge: at a factor of 0.5 green is 0.725 and blue 0.75, while
  // opacity is left as it was.
  for (eng::MeshRenderer* m : washi_[std::size_t(q)]) m->color = {1, 0.45f + 0.55f * f, 0.5f + 0.5f * f, m->color.a};
}

// One wear chain per quadrant: a call while the quadrant's chain runs does nothing, so strain
// that begins again within a tick does not wear the paper twice as fast.
void poi::start_wear(int q, const char* routine_name) {
  if (wearing(q)) return;
  chain_[std::size_t(q)] = start_routine(routine_name);
}
void poi::dmr1() { start_wear(0, "dmr1_c"); }
void poi::dmr2() { start_wear(1, "dmr2_c"); }
void poi::dml1() { start_wear(2, "dml1_c"); }
void poi::dml2() { start_wear(3, "dml2_c"); }

// Takes one point of strength at once and another after each wait of taikyu, so even a brief
// strain costs a point. At 0.03 seconds a tick, fresh paper under constant strain lasts about
// three seconds. The chain ends when the strain flag is clear at a tick, or with the tear.
eng::Routine poi::wear(int q, const char* routine_name) {
  while (true) {
    Quadrant d = quad(q);
    if (*d.s <= 0) {
      *d.s = 0;
      *d.dm = false;
      *d.catchi = false;
      *d.f = 0;
      *d.yabu = true;
      show_quadrant(q);
      if (tear_se) engine().instantiate(tear_se);
      // Called after the strength and the torn flag are set, because the picture depends on the
      // flags and the end of the play on the strengths.
      hantei();
      co_return;
    }
    *d.s -= 1;
    *d.f -= 0.01f;
    show_quadrant(q);
    co_await eng::wait_seconds(taikyu);
    // Paper worn to nothing tears on the next tick, even if the strain has just ended.
    if (!*quad(q).dm && *quad(q).s > 0) co_return;
  }
}
eng::Routine poi::dmr1_c() { return wear(0, "dmr1_c"); }
eng::Routine poi::dmr2_c() { return wear(1, "dmr2_c"); }
eng::Routine poi::dml1_c() { return wear(2, "dml1_c"); }
eng::Routine poi::dml2_c() { return wear(3, "dml2_c"); }

void poi::all_kesu() {
  for (eng::GameObject* w : {w_0, w_1_r1, w_1_r2, w_1_l1, w_1_l2, w_2_r, w_2_l, w_2_u, w_2_o, w_22_r, w_22_l, w_3_1,
                             w_3_2, w_3_3, w_3_4, w_4})
    show(w, false);
}

void poi::hantei() {
  all_kesu();
  // Index by the torn set: bit 0 r1, bit 1 r2, bit 2 l1, bit 3 l2.
  eng::GameObject* const pictures[16] = {w_0,    w_1_r1, w_1_r2, w_2_r, w_1_l1, w_2_o, w_22_l, w_3_3,
                                         w_1_l2, w_22_r, w_2_u,  w_3_4, w_2_l,  w_3_2, w_3_1,  w_4};
  // With r1 and l1 torn the set is 1 + 4 = 5, which picks w_2_o. The table's order has to follow
  // these bits.
  const int set = (r1_yabu ? 1 : 0) | (r2_yabu ? 2 : 0) | (l1_yabu ? 4 : 0) | (l2_yabu ? 8 : 0);
  show(pictures[set], true);
  g_over_s();
}

// Renews the paper but leaves points, fish count and remaining offers alone. A wear chain still
// waiting ends at its next tick, as its flag is clear and the strength is above zero.
void poi::syokika() {
  // Without this reset g_over_s would ignore the end of the renewed net.
  g_o_ones = false;
  for (int q = 0; q < 4; ++q) {
    Quadrant d = quad(q);
    *d.s = 100;
    *d.f = 1;
    *d.dm = false;
    *d.yabu = false;
  }
  all_kesu();
  show(w_0, true);
  g_over_f = false;
  for (int q = 0; q < 4; ++q) show_quadrant(q);
}

// ------------------------------------------------------------------ scoop, release, count

void poi::tap_on_paper() {
  // While the paper holds a catch a tap lets it go; otherwise it scoops, unless ow_in2 is set or
  // the last scoop is still running.
  if (any_catchi())
    release();
  else if (!ow_in2 && !ones)
    scoop();
}

// Sets off a fixed sequence: the animation flag drops after 0.1 seconds, the catch bodies appear
// at 0.5 and vanish at 0.6, and the next scoop is possible at 1.2. Fish can thus be caught for
// about a tenth of a second.
void poi::scoop() {
  if (se) se_i = engine().instantiate(se);
  ones = true;
  drag = true;
  invoke("drag_off", 0.5);
  invoke("get_col_t", 0.5);
  // A call left from an earlier scoop would otherwise clear the flag too soon.
  cancel_invoke("ones_f");
  invoke("ones_f", 1.2);
  cancel_invoke("get_col_f");
  invoke("get_col_f", 0.6);
  if (anim) anim->set_bool("get", true);
  invoke("get_f", 0.1);
}

void poi::release() {
  // The catch flags must be clear before po_keisan is called, as it settles the bonus only then.
  catchi_r1 = catchi_r2 = catchi_l1 = catchi_l2 = false;
  dm_r1 = dm_r2 = dm_l1 = dm_l2 = false;
  if (anim) anim->set_bool("out", true);
  invoke("out_f", 0.1);
}

void poi::get_f() {
  if (anim) anim->set_bool("get", false);
}
void poi::out_f() {
  if (anim) anim->set_bool("out", false);
}
void poi::get_col_t() {
  for (eng::GameObject* g : {poi_get_r1, poi_get_r2, poi_get_l1, poi_get_l2}) show(g, true);
}
void poi::get_col_f() {
  for (eng::GameObject* g : {poi_get_r1, poi_get_r2, poi_get_l1, poi_get_l2}) show(g, false);
}
void poi::ones_f() { ones = false; }

// Gives the points for one fish by how many have been taken. Integer division makes steps of five;
// 105 to 114 is a single step of ten, so the formula starts afresh at 115.
int poi::bairitu_of(int n) {
  if (n <= 4) return 13;
  if (n <= 9) return 16;
  if (n <= 14) return 19;
  if (n <= 19) return 21;
  if (n <= 104) return 24 + 3 * ((n - 20) / 5);  // 20-24 24, 25-29 27, ... 100-104 72
  if (n <= 114) return 75;
  if (n <= 134) return 78 + 3 * ((n - 115) / 5);  // 115-119 78 ... 130-134 87
  return 90;
}

// The number of fish is the index, and larger catches use the last entry: 11 fish pay 1500.
int poi::bonus_of(int n) {
  static constexpr int bonus[9] = {0, 0, 100, 200, 300, 500, 700, 1000, 1500};
  if (n < 2) return 0;
  return bonus[std::min(n, 8)];
}

// Counts the fish before setting the rate, so the fifth already pays 16. Three fish released over
// the bowl after three earlier ones pay 200 + 13, then 16 and 16: the first call clears c_ui, so
// the others add no bonus.
void poi::po_keisan() {
  hiki += 1;
  bairitu = bairitu_of(hiki);
  if (!any_catchi()) {
    if (c_ui >= 2 && ow_in) {
      // Nine or more taken together are paid as eight, and the count is cleared like any other.
      const int n = std::min(c_ui, 8);
      eng::GameObject* const popups[] = {c_ui2, c_ui3, c_ui4, c_ui5, c_ui6, c_ui7, c_ui8};
      // The list starts with the popup for two fish, hence the offset; n is between 2 and 8 here.
      eng::GameObject* ui = popups[n - 2];
      show(ui, true);
      show(c_pt, true);
      // The sum is made in 64 bits and capped at the largest int, so a huge score stops there
      // instead of overflowing.
      point = int(std::min<long long>(2147483647LL, (long long)point + bonus_of(n)));
      c_ui = 0;
      start_routine("c_ui_del", ui);
    } else {
      c_ui = 0;
    }
  }
  point = int(std::min<long long>(2147483647LL, (long long)point + bairitu));
  labels();
}

eng::Routine poi::c_ui_del(eng::GameObject* ui) {
  // Held as a reference because the popup may be gone when the second is over.
  eng::Ref<eng::GameObject> popup(ui);
  co_await eng::wait_seconds(1);
  if (popup) popup->set_active(false);
  show(c_pt, false);
}

void poi::labels() {
  set_text(hiki_la, hiki);
  set_text(point_la, point);
  set_text(bairitu_la, bairitu);
}

void poi::serchTag(eng::vec3 hit_p) {
  for (eng::GameObject* f : engine().find_all_with_tag("kin"))
    if (glm::distance(f->transform.position(), hit_p) < 1.6f)
      if (auto* ai = f->get<sakana_ai>()) ai->nige_f2();
}

// ------------------------------------------------------------------ end of a play

void poi::g_over_s() {
  // The test is on strength, not on the torn flags, so a quadrant worn to zero but still waiting
  // for its last tick already counts.
  if (dm_r1s != 0 || dm_r2s != 0 || dm_l1s != 0 || dm_l2s != 0) return;
  // The last quadrants can wear out together, each tear running this check: the play's end is
  // decided once, by the first, and the net and the pause button are locked from here.
  if (kekka_ones || g_o_ones) return;
  // koukoku_nokori starts at 3 and falls by one with each offer, so the first two ends of a net
  // bring an offer (3 to 2, 2 to 1) and the third goes to the result.
  if (!score || score->tutorial != 100 || koukoku_nokori <= 1) {
    kekka_ones = true;
    invoke("result_l", 1.5);
  } else {
    g_o_ones = true;
    invoke("g_over_syori", 1);
  }
}

void poi::g_over_syori() {
  show(g_over, true);
  g_over_f = true;
  koukoku_nokori -= 1;
  set_text(kukoku_nokori_la, koukoku_nokori);
  set_text(bairitu_la2, bairitu);
}

// Takes no argument, so the delayed call by name can reach kekka; this path counts as not
// declined.
void poi::result_l() { kekka(false); }

// Credits the play once and returns true only for the call that did it. Both a declined offer and
// the delayed result_l come here, and kekka_applied_ keeps the points from being added twice.
bool poi::kekka(bool declined) {
  if (kekka_applied_) return false;
  kekka_applied_ = true;
  kekka_ones = true;
  if (!score) {
    eng::log_warn("poi", "no game state: the play's points cannot be credited");
    engine().fade_load("result", 0.3);
    return true;
  }
  eng::PrefsStore& p = engine().prefs();
  score->add_points(point);
  // Saved after add_points, so the stored value is the total that score holds with this play
  // included.
  p.set_int("score_point", score->score_point);
  score->score_kin = hiki;
  score->score_point_kakutoku = point;
  if (declined) p.set_int("score_esa", 2);
  if (hiki > score->b_score) {
    score->b_score = hiki;
    p.set_int("b_score", score->b_score);
  }
  // start sets this flag; clearing it here means the banner is asked for once per play.
  if (score->baner_f == 1) {
    score->baner_f = 0;
    if (eng::GameObject* s = engine().find("score")) engine().send_message(*s, "RequestBanner");
  }
  engine().fade_load("result", 0.3);
  return true;
}
