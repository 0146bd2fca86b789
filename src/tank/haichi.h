// haichi: the tank controller, on the tank scene's "Main Camera". At start it applies the
// saved background, places the young or grown oarfish and every companion in the tank (one
// every 0.5 s per kind) or begins the tutorial, and fills the food panel. While the scene runs
// it keeps the oarfish's size in step with its growth, swaps the young oarfish for the grown
// one when it comes of age, drops food and companions in, turns taps into touches, runs the
// feeding-cooldown display and the tutorial hints.
// Reads and writes `score`; calls k_ai1 (f_move_on, suisou_ire, tach) and ui_col.change_h.
// Named operations: see register_tank.cpp (tuto1m, bust_on_h_f, ClickOff, fal, tuto3c ...).
// Fields marked (content) are set by the tank scene; register_tank.cpp declares them as wired.
#pragma once
#include <string>

#include "platform/engine.h"
#include "timers/tank_controller.h"

namespace eng {
class Label;
}
class score;
class hud_colours;
class fin_hani;
class tes_timer2;
class tes_timer3;

class haichi : public tank_controller {
 public:
  // ---- set-up and placement ----
  eng::Template k_01, k_02;                                                      // young and grown oarfish (content)
  eng::Template k_01_2, k_02_2, k_03_2, k_04_2, k_05_2, k_06_2, k_07_2, k_08_2;  // companions (content)
  eng::Template bg01, bg02, bg03, bg04, bg05, bg06, bg07, bg08, bg09, bg10;      // backgrounds 0..9 (content)
  eng::GameObject* config_ui = nullptr;  // main menu panel (content, with the menu panels)
  eng::GameObject* tushin_ui = nullptr;  // no-connection panel (content, with the menu panels)
  eng::GameObject* bg_i = nullptr;
  eng::GameObject* obj_i = nullptr;
  eng::Ref<eng::GameObject> obj_zorvane;  // the oarfish in the tank
  float ran_transx = 0, ran_transy = 0, ran_transz = 0;
  float ran_torqx = 0, ran_torqy = 0, ran_torqz = 0;
  ::score* score = nullptr;
  hud_colours* ui_col = nullptr;  // HUD colours (content)
  bool label_col = false;
  int hukusu1 = 0, hukusu2 = 0, hukusu3 = 0, hukusu4 = 0, hukusu5 = 0, hukusu6 = 0, hukusu7 = 0, hukusu8 = 0;
  eng::Template water_se;  // splash sound (content)
  eng::GameObject* water_se_i = nullptr;
  eng::Label *esa_max_r = nullptr, *esa_max_w = nullptr, *esa_max_b = nullptr, *esa_max_g = nullptr,
             *esa_max_y = nullptr;  // food limits on the tray's badges (content)
  int scal_on = 0;

  // ---- feeding ----
  eng::Template esa_why, esa_red, esa_blue, esa_yell, esa_green;  // food pieces (content)
  eng::GameObject *esa_why_by = nullptr, *esa_why_bn = nullptr, *esa_red_by = nullptr, *esa_red_bn = nullptr,
                  *esa_blue_by = nullptr, *esa_blue_bn = nullptr, *esa_yell_by = nullptr, *esa_yell_bn = nullptr,
                  *esa_green_by = nullptr, *esa_green_bn = nullptr;  // available and empty marks (content)
  eng::Label *esa_w_l = nullptr, *esa_r_l = nullptr, *esa_b_l = nullptr, *esa_y_l = nullptr,
             *esa_g_l = nullptr;       // food stocks on the tray's badges (content)
  ::tes_timer3* tes_timer3 = nullptr;  // hunger timer (content)
  int bust_on_h = 0;                   // food pieces edible and not yet eaten
  eng::GameObject* esa_ui = nullptr;   // food panel (content)
  bool esa_tyu = false;                // the food panel is open

  // ---- touch, HUD, effects ----
  eng::Template tuch_eff;          // touch effect (content)
  ::fin_hani* fin_hani = nullptr;  // touch area (content)
  bool isClick = false;
  eng::GameObject* kurage_target = nullptr;
  eng::GameObject *timmer = nullptr, *timmer_off = nullptr, *esa = nullptr;  // cooldown and feeding (content)
  eng::Template tap_se;                                                      // tap sound (content)
  eng::GameObject* se_i = nullptr;
  eng::GameObject* cap_b = nullptr;    // capture button (content)
  ::tes_timer2* tes_timer2 = nullptr;  // feeding cooldown (content)

  // ---- tutorial hints (content) ----
  eng::GameObject *tuto1 = nullptr, *tuto2 = nullptr, *tuto2y = nullptr, *tuto3y = nullptr, *tuto4y = nullptr,
                  *tuto5y = nullptr, *tuto6 = nullptr, *tuto6y = nullptr, *tuto7 = nullptr, *tuto8 = nullptr,
                  *tuto8y = nullptr, *tuto9 = nullptr, *tuto9y = nullptr, *tuto10 = nullptr, *esa_window = nullptr;

  void start() override;
  void update() override;

  // Set-up and placement.
  void h_haichi();
  void h_h_c(int bgn);
  void h_v(const eng::Template& o1);
  void haichi_senbatu();
  void haichi_senbatu2();
  eng::Routine haichi_k(eng::Template k_kazu);
  eng::Routine haichi_kt(int k_s, int syurui);
  eng::Routine haichi_start(int syurui, eng::vec3 trans, eng::vec3 rot_s);
  void haichi_k2(int syurui, eng::vec3 trans, eng::vec3 rot_s);
  void haichi_k3(int syurui);
  eng::Routine haichi_start2(int syurui);
  void des_zorv() override;

  // Feeding.
  void esa_keisan();
  void esa_rh();
  void esa_yh();
  void esa_bh();
  void esa_wh();
  void esa_gh();
  eng::Routine haichi_esa(int syurui);
  void esa_m(int syurui);
  void bust_on();
  void bust_on_h_f();
  void esaon();

  // Touch and HUD.
  void ClickOn();
  void ClickOff();
  eng::GameObject* serchTag(eng::vec3 nowObj, const std::string& tagName) const;
  void tap_s();
  void timmer_on();
  void timmer_eff() override;
  void cap_t();
  void cap_f();
  void fal();

  // Tutorial hints.
  void tuto1m();
  void tuto2m();
  void tuto3m();
  void tuto3c();
  void tuto9on();
  void tuto9mm();
  void tuto10m();
  void tuto9m();
  void tuto6m();
  void tuto7m();
  void tuto8m();
  eng::Routine fal_k(eng::GameObject* fal, float time, bool bo);

  // The companion template of kind 1..8, the background template 0..9, the food template 1..5.
  const eng::Template* companion_template(int kind) const;
  const eng::Template* background_template(int bgn) const;
  const eng::Template* food_template(int kind) const;
  int& hukusu(int kind);

 private:
  void tap_handling();
  void fade_out(eng::GameObject* panel);
  void set_animator_speed(eng::GameObject* creature);
};
