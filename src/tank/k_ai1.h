// k_ai1: how every living thing in the tank moves: the oarfish (tag "Player"), each companion
// ("tomo1".."tomo8") and each food piece ("esa"). A steering controller on the physics body:
// pick a random target, turn toward it, get pushed forward along the facing; re-target after a
// few seconds. Episodes take over: the drop-in, the approach to a touched point, the chase of
// food (oarfish), the dying display when nearly starved (oarfish). Eating happens on contact.
// Reads `score` and `haichi` (bust_on_h); credits touch and meal points with floating "+N".
// Named operations: tru_col, suisou_ire2, uki, suisou_ire3, f_move_off_f, k_move_f, k_move_m,
// k_move_m_f, tach_modo_end, mot1_t, mot1_f, mot2_f, mot3_f, tomo_shibou_f; routines
// move_modo (seconds), shibou_fc, shibou_jg.
#pragma once
#include <string>

#include "platform/engine.h"

namespace eng {
class Rigidbody;
class Animator;
}  // namespace eng
class score;
class haichi;

class k_ai1 : public eng::Behaviour {
 public:
  eng::Rigidbody* rb = nullptr;
  int k_move = 0;          // 0 needs a target, 3 heading for it, 1 re-targeting blocked
  bool f_move_on = false;  // start-up push; the first step that sees it schedules the wander loop
  bool f_move_off = false;
  bool master_move = false;  // the wander loop may run
  float ran_torqx = 0, ran_torqy = 0, ran_torqz = 0;
  float ran_time = 0;
  bool tach_modo = false;
  eng::Template start_eff, hart_eff, scoreTextTemplate;  // (content; food pieces have start_eff only)
  eng::vec3 score_scal{0.4f, 0.3f, 0.4f};
  eng::GameObject* eff_pos = nullptr;  // where effects and texts appear (content)
  ::score* score = nullptr;
  std::string sc;
  int rot_start = 0;
  float r_ran_pw = 0;
  float r_ran_pw_s = 0.3f, r_ran_pw_e = 1;
  float t_pw = 0;
  float t_ran_pw_s = 0.2f, t_ran_pw_e = 0.8f;
  float tuch_t = 0.3f, tuch_r = 3;
  eng::vec3 target_pos{0};
  float ran_target_pos_x = 0, ran_target_pos_y = 0, ran_target_pos_z = 0;
  eng::Animator* anim = nullptr;
  int shibou = 0;      // 0 normal, 1 dying triggered, 2 dying, 3 food in the tank
  int shibou_tra = 0;  // while dying: 1 rise, 2 sink
  eng::vec3 shibou_rot{0};
  ::haichi* haichi = nullptr;
  eng::GameObject* emono = nullptr;
  int movemode = 0;
  bool moveon = false;
  eng::GameObject* tama = nullptr;  // the young oarfish's yolk sac (content)
  bool bust_on = false;
  eng::GameObject* mat1 = nullptr;  // the part that takes the oarfish's colour (content)
  float rfl = 0, gfl = 0, bfl = 0;
  // Steering never turns the body faster than this: a long ribbon that swings round in a
  // tenth of a second reads as a glitch, not as a fish.
  float max_turn_deg_s = 150;
  // How many places a companion weighs for its next wander target (see wander_target).
  int wander_choices = 4;
  // How far above eff_pos a floating "+N" appears, in the creature's own units (content):
  // clear of its fins, and never lower than the hearts of a touch reach.
  float text_lift = 0;
  static constexpr float hearts_top = 2.4f;
  // The oarfish's sounds (content; companions and food have none): a meal, the dying
  // display beginning, the coming of age (played by the tank controller on the grown one).
  eng::Template eat_se, hunger_se, grow_se;

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_collision_enter(const eng::Collision& c) override;

  void tru_col();
  void f_move_off_f();
  eng::Routine move_modo(float time);
  void start_move();
  void k_move_f();
  void k_move_m();
  void k_move_m_f();
  void move_state();
  void tach(eng::vec3 pos);
  void tach_modo_end();
  void mot1_t();
  void mot1_f();
  void mot2_f();
  void mot3_f();
  void tomo_shibou_f();
  void shibou_mm();
  void shibou_ran_kaiten();
  void shibou_up();
  eng::Routine shibou_fc();
  eng::Routine shibou_jg();
  void suisou_ire();
  void suisou_ire2();
  void uki();
  void suisou_ire3();
  eng::GameObject* serchTag(eng::GameObject* nowObj, const std::string& tagName) const;
  eng::vec3 wander_target(eng::Random& r) const;
  void score_txet(int tensu);
  void i_score(int plus_p, const std::string& plus_pst, eng::vec3 scal_i, eng::vec4 col);
  // The oarfish's colour from rf, gf, bf onto mat1.
  void apply_colour();
  // Plays one of the sound templates above (nothing for an unset one).
  void play(const eng::Template& se);
  // The rotation one steering step may reach from `from` toward `to`.
  eng::quat limit_turn(eng::quat from, eng::quat to, float seconds) const;

 private:
  bool is_oarfish() const;
  void pulse(const char* param, const char* off_op);
  void turn_toward(eng::vec3 point, float factor);
  eng::vec3 effect_point() const;
};
