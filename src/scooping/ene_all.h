// ene_all: the live-food pen of the scooping scene, on the object "ene_all". Five kinds of small
// creatures, four of each at most: touching one (every frame the finger is held) collects it into
// the food stock of its colour on `score`, or 50 points once that colour is full. The stock
// refills one creature a second while the scene is open and, across absences, by a 30-second
// window on the wall clock: back within 30 s, the saved stock returns with one creature per
// second passed; later, a fresh full stock.
// Reads and writes "koaka_k", "kaeru_k", "miru_k", "ebi_k", "zari_k", "zentai", "a_timer_on",
// "a_startDateTime"; on collection "red_s", "green_s", "why_s", "blue_s", "yell_s" or
// "score_point". Named operations: umidashi_syoki, umi_1, umi_2, umi_4, umi_5, umi_6, hukatu,
// hukatu2, hukatu3, timmer_kidou, umi_douga, label_h; routine hukatu_modo (seconds).
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/timestamp.h"

namespace eng {
class Label;
}
class score;

class ene_all : public eng::Behaviour {
 public:
  eng::Template koaka, kaeru, miru, ebi, zari;  // content
  int koaka_k = 0, kaeru_k = 0, miru_k = 0, ebi_k = 0, zari_k = 0;
  int koaka_max = 4, kaeru_max = 4, miru_max = 4, ebi_max = 4, zari_max = 4;
  int zentai = 0;
  int zentai_fix = 20;
  int a_timer_on = 0;
  eng::Ticks a_startDateTime = 0;
  eng::Ticks endDateTime = 0;
  eng::Ticks ts = 0;   // time left in the window, or zero
  eng::Ticks ts1 = 0;  // the window's length
  eng::Ticks ts4 = 0;
  int tim = 30;
  float hukatu_time = 1;
  int hukatu_modo_on = 0;  // 0 no restock routine, 1 waiting, 2 awake, 3 has just restocked
  bool ones_umi = false;
  int ran_syuzoku = 0;
  bool tyuto_umi = false;
  bool huki_can = false;
  int t3 = 0;
  int huyo_point = 50;
  bool rock = false;
  int tuto_kaisu = 0;
  eng::GameObject *tuto4 = nullptr, *tuto6 = nullptr, *tuto6y = nullptr;
  eng::Template kaihuku_eff, se;  // content
  eng::GameObject *kaihuku_i = nullptr, *se_i = nullptr, *koaka_i = nullptr;
  eng::Label *koaka_l = nullptr, *kaeru_l = nullptr, *miru_l = nullptr, *ebi_l = nullptr,
             *zari_l = nullptr;  // content: the five food stocks
  float ranx = 0, rany = 0, ranz = 0, ran_torqy = 0;
  eng::Ray ray;
  eng::RaycastHit hit;
  ::score* score = nullptr;

  void start() override;
  void update() override;
  void on_application_pause(bool paused) override;
  void on_application_quit() override;

  void umidashi1(int kazu, const eng::Template& cha, int syurui, int sai);
  void umidashi_syoki();
  void umi_1();
  void umi_2();
  void umi_4();
  void umi_5();
  void umi_6();
  void hukatu();
  void hukatu3();
  void hukatu2();
  eng::Routine hukatu_modo(float time);
  void timmer_kidou();
  void umi_douga();
  void label_h();

  // The kinds 1, 2, 4, 5, 6 by number: tag, template, count, cap, count key, food key.
  struct Kind {
    int number;
    const char* tag;
    const char* count_key;
    const char* food_key;
  };
  static const Kind kinds[5];
  static const Kind* kind_of_tag(const std::string& tag);
  int& count(int number);
  int cap(int number) const;
  int& food(int number);  // the food stock on `score` of the kind's colour
  bool restocking() const;

 private:
  const eng::Template& cha(int number) const;
  void umi(int number);
  void save_counts();
  void close_window();
  void start_restock();
  void collect();
  eng::RoutineId restock_{};  // the one restock routine
  int food_dummy_ = 0;
};
