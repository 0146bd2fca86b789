// push_ui: the button dispatcher of the menus. Most menu controls carry one; a click runs the
// action bound to the name of the button's own object, when that action's guard holds against
// the game state (the menu locks b_rock and b_rock2, the tutorial step, feeding mode). Which
// panels a button opens or closes is given by its fields, wired per button by the content.
// Also the shop purchases (backgrounds and companions), the background choice, the naming OK,
// the click sounds and the panel moves (fal_k: a delayed show or hide; open_close: a swap).
//
// Buttons that change the scene, place an oarfish or buy act once: a second tap before the
// scene ends (or, for a yes button or the revive button, before its panel is shown again) does
// nothing. A purchase never charges for an item already owned.
//
// Named operations: see register_menus.cpp (OnClick, open_s, close_s, water_s, kesu, ...).
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class InputField;
}
class score;
class haichi;
class tes_timer3;
class tes_timer4;
class k_name;
class sumi;
class ad_requests;

class push_ui : public eng::Behaviour {
 public:
  eng::GameObject* config = nullptr;          // main panel of this button's screen (content)
  eng::GameObject* ui_top = nullptr;          // top bar, hidden in viewing mode (content)
  eng::GameObject* cap = nullptr;             // viewing-mode overlay (content)
  eng::GameObject* kurage_dashi = nullptr;    // second-level panel of the menu (content)
  eng::GameObject* k1_panel = nullptr;        // item or confirmation panel this button opens (content)
  eng::GameObject* k_o_pane = nullptr;        // panel this button closes, as a rule the one it sits on (content)
  eng::GameObject* k_o_pane2 = nullptr;       // background yes button: that background's item button (content)
  eng::GameObject* kura_tarinai = nullptr;    // not-enough-points panel (content)
  eng::GameObject* kura_kounyu = nullptr;     // bought panel (content)
  eng::GameObject* name_in = nullptr;         // name-entry panel (content)
  eng::GameObject* hint_panel = nullptr;      // hint panel (content)
  eng::GameObject* rank_w = nullptr;          // name window of the ranking buttons (content)
  eng::GameObject* esa_ui = nullptr;          // feeding controls of the tank (content)
  eng::GameObject* kakaku = nullptr;          // background item button: its price mark (content)
  eng::GameObject* kakaku_n = nullptr;        // background item button: its bought mark (content)
  eng::InputField* UIInput = nullptr;         // "ok_name2": the name input field (content)
  eng::Template open_se, close_se, water_se;  // click sounds, each copy plays once (content)
  eng::Ref<eng::GameObject> se_i;             // the sound copy made last
  ::score* score = nullptr;                   // found at start
  ad_requests* VistelDemoScript = nullptr;    // the ad controller, found on "score"
  ::haichi* haichi = nullptr;                 // tank controller (content, tank buttons)
  ::tes_timer3* tes_timer3 = nullptr;         // "hukatu": the hunger timer (content)
  ::tes_timer4* tes_timer4 = nullptr;         // "hukatu": the growth timer (content)
  ::k_name* k_name = nullptr;                 // "ok_name2": the tank's name label (content)
  ::sumi* sumi = nullptr;                     // companion yes button: that kind's sold mark (content)
  eng::GameObject* c_push1 = nullptr;         // hidden by push_off1 (content, optional)
  eng::GameObject* c_push2 = nullptr;         // hidden by push_off2 (content, optional)
  bool kou = false;                           // background item button: the background is owned
  bool retray_f = false;                      // this button has started a scene change

  void start() override;
  void on_enable() override;
  void on_click() override { OnClick(); }
  void on_application_pause(bool paused) override;

  void OnClick();
  void open_s();
  void close_s();
  void water_s();
  // After `time` seconds shows (bo true) or hides `fal`; replaces a move still waiting on it.
  eng::RoutineId fal_k(eng::GameObject* fal, float time, bool bo);
  // Plays "close" on `e_pane`, shows `s_pane` after 0.3 s and hides `e_pane` after 0.4 s.
  eng::Routine open_close(eng::GameObject* e_pane, eng::GameObject* s_pane);
  void kesu();
  void push_off1();
  void push_off2();
  void naiyou(std::string name);
  // Ends the viewing mode this button started: the top bar back, the overlay away, menus free.
  void kansyou_end();
  // The outside page opened by this button did not take the game away: its flags go.
  void page_back();

  // Shop (purchases of backgrounds and companions, the background choice).
  void bg_kakunin();
  eng::Routine bg_kounyu(int price, int syurui);
  eng::Routine kurage_kounyu2(int price, int syurui);
  eng::Routine kurage_kounyu(int price, int syurui);
  void bg_change(int bgn);

  // Naming.
  void name_keisan2();
  void name_keisan(std::string k_n, int kazu, int syoji);

 private:
  bool dispatch(const std::string& n);
  bool promotion(const std::string& n, int first, int last);
  void close_anim(eng::GameObject* panel);
  void hide(eng::GameObject* panel) { fal_k(panel, 0.5f, false); }
  void show_now(eng::GameObject* panel);
  void swap(eng::GameObject* from, eng::GameObject* to);
  void load(const char* scene);
  void fade(const char* scene);
  // Opens the outside address of setting `key`; false (logged) when it is empty or did not open.
  bool open_page(const std::string& key);
  // After an outside page has opened: `koukoku` too when asked, `tap_action` always.
  void page_opened(bool ad_flag);
  void tuto_shop2(const char* op);
  ad_requests* ads();

  bool once_used_ = false;   // a once-per-opening action has run since the button was last shown
  bool holds_page_ = false;  // this button set koukoku for a page it opened
};
