// score: the one game-state object of a run. Sits on the object "score" (tag "score") in
// the first scene, survives every scene change, loads every saved key when it wakes (or
// writes the first-run values), and handles suspend, resume and close: it records the
// last-seen time, schedules the two reminders through NotificationExample, and shows the
// second ad network's interstitial on every second return.
// Every other behaviour finds it by the object name "score" and reads its fields.
// Named operations: kurage_col_f, bust_f2, inter_f, onMorvoEventReceived.
#pragma once
#include <string>

#include "platform/timestamp.h"
#include "state/singleton.h"

class NotificationExample;

class score : public singleton<score> {
 public:
  static constexpr const char* class_name = "score";

  int score_point = 0;           // the player's points
  int score_point_kakutoku = 0;  // points earned in the last scooping game
  int score_kin = 0;             // prey caught in the last scooping game
  int st_start01 = 0;            // 1 once the first-run initialisation has run
  int baner_f = 0;               // 1 while a scooping game runs
  int k_01nprice = 1000, k_02nprice = 2000, k_03nprice = 5000, k_04nprice = 8000;
  int k_05nprice = 10000, k_06nprice = 15000, k_07nprice = 20000, k_08nprice = 30000;
  int kurage1_1_pn = 0, kurage2_1_pn = 0, kurage3_1_pn = 0, kurage4_1_pn = 0;
  int kurage5_1_pn = 0, kurage6_1_pn = 0, kurage7_1_pn = 0, kurage8_1_pn = 0;
  int suisou_s = 0;    // tank capacity units in use
  int suisou_max = 8;  // tank capacity
  int tomo1 = 0, tomo2 = 0, tomo3 = 0, tomo4 = 0, tomo5 = 0, tomo6 = 0, tomo7 = 0, tomo8 = 0;
  int s_size = 8, m_size = 4, l_size = 2;  // most companions of one kind by size
  bool tushin = false;                     // a banner has loaded
  int douga_syurui = 0;                    // kind of rewarded video requested; 0 = points video
  bool intar_play = false;                 // an interstitial of the first ad SDK is on screen
  std::string k_name1_1;                   // the oarfish's name
  int k_syurui = 0;
  bool b_rock = false;   // main interface lock
  bool b_rock2 = false;  // second interface lock (shop confirmations, roster panels)
  int sound_sw = 0;      // 0 sound on, 1 off
  int s_tuch = 3;        // points for touching the oarfish
  float bust_time = 1;   // seconds between two growth point awards
  int bust_on = 0;
  float end_bust = 30;  // full value of the food gauge
  std::string count_t_st;
  float count_t = 0;  // the food gauge
  int manpuku = 0;
  double manpuku_time = 259200;  // hunger period, seconds (72 h)
  int manpuku_dosu = 0;          // fullness in percent; 0 = starved
  float taicyou = 0;             // growth time, whole seconds
  float old_taicyou = 0;         // growth time at the last orderly close
  float taicyou_h = 0;           // body length
  float taicyou_h_b = 30;
  float taicyou_s = 0.5f;  // display scale
  float taicyou_s_b = 0.5f;
  float taicyou_max = 1728000;  // growth time of a fully grown oarfish (20 days)
  float tama_scl = 0;           // scale of the young oarfish's yolk sac
  eng::Ticks k_startDateTime = 0;
  int timmer_on = 0;  // the feeding cooldown is shown
  int bg1 = 0, bg2 = 0, bg3 = 0, bg4 = 0, bg5 = 0, bg6 = 0, bg7 = 0, bg8 = 0, bg9 = 0;
  int sui1_bg = 0;  // background shown in the tank, 0 standard
  int bg_nedan1 = 1000, bg_nedan2 = 1000, bg_nedan3 = 2000, bg_nedan4 = 3000, bg_nedan5 = 4000;
  int bg_nedan6 = 5000, bg_nedan7 = 10000, bg_nedan8 = 20000, bg_nedan9 = 30000;
  int tutorial = 0;  // 0 new player .. 100 finished
  float def_t = 1;   // normal bust_time
  float bust_t = 0.1f;
  bool cap = false;
  bool kurage_col = false;                    // raised for 1 s after the tank background changes
  eng::Ref<eng::Behaviour> VistelDemoScript;  // the ad controller on this object
  bool tap_action = false;                    // the game itself is sending the app to the background
  int morvo_kaisu = 0;                        // resume counter for the resume interstitial
  int faze = 0;
  ::NotificationExample* NotificationExample = nullptr;
  bool koukoku = false;  // an advertisement or outside page is on screen
  bool inter = false;    // the resume interstitial has just started
  bool gengo = false;    // reminder language: false Japanese, true English
  std::string met_j = "リュウグウノツカイ";
  std::string me_j = "リュウグウノツカイが寂しそうです。";
  std::string me_j2 = "リュウグウノツカイがお腹を空かせています。";
  std::string met_e = "Oarfish";
  std::string me_e = "Oarfish seems to be sad.";
  std::string me_e2 = "Oarfish is hungry.";
  int b_score = 0;  // best catch of one scooping game
  int bgm_no = 0;   // music track 0..7
  int s_time = 1;   // points per growth award
  int name_f = 0;
  int n_f = 0;
  int retun_t = 0;
  int red_s = 0, green_s = 0, why_s = 0, blue_s = 0, yell_s = 0;  // food stocks
  int esa_yari_max = 4;
  int henka = 0;               // 0 young, 1 grown
  float chigyo = 288000;       // growth time of coming of age (80 h)
  bool taicyo_hyouji = false;  // the growth-while-away report is handled for this run
  int rf = 0, gf = 0, bf = 0;  // the oarfish's colour, percent per channel
  int maxf = 100, minf = 40;
  float taicyou_saidai = 1.7f;  // largest display scale
  int koukoku_kaisu = 0;        // loading-screen interstitial rotation, 0..3

  void awake() override;
  void start() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

  // eng when the system language is not Japanese, jpn when it is.
  std::string kura_n(const std::string& jpn, const std::string& eng) const;
  void loca();
  void kurage_col_e();
  void kurage_col_f();
  void bust_f2();
  void cansel_bust();
  void inter_f();
  void onMorvoEventReceived(std::string ev);

  // Adds (or, negative, takes) points and saves them, staying within 0 .. the largest int.
  void add_points(int points);

  // Companion kind 1..8 state and count by number, for code that loops over kinds.
  int& kurage_pn(int kind);
  int& tomo(int kind);
  int& bg(int n);

 private:
  void set_constants();
  void load_saved();
  void keep_saved_values_in_range();
  void write_first_run();
  void save_last_seen();
};

// True when the platform's system language is Japanese (every language choice uses this).
bool system_is_japanese(const eng::Engine& e);
// The game state on the object "score", or nullptr.
score* find_score(const eng::Engine& e);
