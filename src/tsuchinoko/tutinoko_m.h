// tutinoko_m: the controller of the tsuchinoko tap game, on the scene object "tutinoko_m".
// Figures pop up one at a time in nine holes, each holding an item; a tap on one catches it
// for points that grow with the combo and one piece of food of the item's colour (up to the
// stock's limit). A tap on the forbidden figure breaks the combo: the failure picture for 2 s,
// then a new 3-2-1 countdown. The game has no end of its own; its buttons lead back.
//
// Taps count only while an attempt is in play (from the start picture until a forbidden tap):
// a tap during the failure display or the countdown does nothing, and every collider of a
// caught or forbidden figure is switched off at once, so one figure is caught (or fails the
// attempt) once. The spawn loops of an attempt end when the attempt ends, whatever their turn.
//
// The whole-number draws read as inclusive ranges: a hole 0 .. 8 (nine holes, pos1_1 included,
// entry k of pos_list is hole k + 1) and an item 0 .. 159. A spawn turn that draws an occupied
// hole draws again at once while any hole is free; with all nine occupied it gives up.
//
// Named operations: st_k3, k3_f, k2_f, k1_f, ks_f, ngg, fail_f; routines tuti_sicle (seconds
// between spawns), haichi.
#pragma once
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace eng {
class Label;
}
class score;

class tutinoko_m : public eng::Behaviour {
 public:
  static constexpr int hole_count = 9;

  eng::Ray ray{};
  eng::RaycastHit hit{};
  eng::GameObject *k3 = nullptr, *k2 = nullptr, *k1 = nullptr, *start_p = nullptr;
  eng::GameObject* failed = nullptr;
  int start_t = 0;
  bool ng = false;
  eng::GameObject *pos1_1 = nullptr, *pos1_2 = nullptr, *pos1_3 = nullptr;
  eng::GameObject *pos2_1 = nullptr, *pos2_2 = nullptr, *pos2_3 = nullptr;
  eng::GameObject *pos3_1 = nullptr, *pos3_2 = nullptr, *pos3_3 = nullptr;
  eng::Camera* mainCamera = nullptr;
  eng::Template tutinoko;
  eng::Template scoreTextTemplate;
  eng::Label *t_b_combo_t = nullptr, *t_combo_t = nullptr;
  int t_b_combo = 0, t_combo = 0;
  eng::Label *why_l = nullptr, *red_l = nullptr, *blue_l = nullptr, *green_l = nullptr, *yell_l = nullptr;
  eng::Ref<eng::GameObject> tutinoko_i;
  bool p1 = false, p2 = false, p3 = false, p4 = false, p5 = false, p6 = false, p7 = false, p8 = false, p9 = false;
  int ones = 0;
  std::vector<eng::vec3> pos_list;
  int ran = 0;
  int hoikaku = 0;
  float sucsess = 0;
  ::score* score = nullptr;
  eng::Template se, c_se, f_se;
  eng::Ref<eng::GameObject> se_i;
  bool ones_tuti = false;
  eng::Ref<eng::Behaviour> VistelDemoScript;  // the ad controller on "score"
  // A chime when a catch moves the combo into a higher band of points (content; may be empty).
  eng::Template combo_se;

  // Points for a catch at combo `combo` (the combo after the catch has counted).
  static int points_of(int combo);
  // Item child shown for an item draw 0 .. 159: "ika_w", "ika_r", "ika_g", "ika_b", "ika_y",
  // "ikayaki", "daikon", "kinoko".
  static const char* item_of(int draw);

  void start() override;
  void update() override;

  void st_k3();
  void k3_f();
  void k2_f();
  void k1_f();
  void ks_f();
  void ngg();
  void fail_f();
  eng::Routine tuti_sicle(float time);
  eng::Routine haichi();
  void unidashi(int po);

  // The occupied flag of hole 1 .. 9 (p1 .. p9).
  bool& hole(int n);
  // True from the start picture until a forbidden tap.
  bool in_play() const { return playing_; }
  // The spawn loops running now.
  int spawn_loops() const { return loops_; }

  // A tap at a screen point (pixels from the bottom left), as the frame's touch handling does.
  void tap(eng::vec2 pixel);

 private:
  void catch_figure(const eng::RaycastHit& h);
  void show_stock(eng::Label* l, int v);
  void show_combo();
  static void colliders_off(eng::GameObject& body);

  bool playing_ = false;
  int attempt_ = 0;  // bumped when an attempt fails; a spawn loop of an older one ends
  int loops_ = 0;
};
