// push_ui3: a button of the tank's roster panel. "k_1np" .. "k_8np" put one companion of that
// kind into the tank (within the kind's limit and the tank's capacity, else the tank-full
// panel), "k_1nm" .. "k_8nm" take one out, "all_modoshi" returns them all. Refused while the
// second menu lock (b_rock2) is held. Keeps, for every kind, its state 2 exactly while some are
// in the tank, and the tank load equal to the sum of count x size units.
// Named operations: see register_menus.cpp (OnClick, name_s, saisoku_w, can_w, ...).
#pragma once
#include <string>

#include "platform/engine.h"

class score;
class haichi;
class k_k_hyouji;
class shiiku;

class push_ui3 : public eng::Behaviour {
 public:
  eng::Template open_se, close_se;        // click sounds (content)
  eng::Ref<eng::GameObject> se_i;         // the sound copy made last
  eng::GameObject* ipai = nullptr;        // tank-full panel (content)
  eng::GameObject* saisoku_ui = nullptr;  // panel shown by saisoku_w (content, optional)
  eng::GameObject* cansel_w = nullptr;    // panel shown by can_w (content, optional)
  ::k_k_hyouji* k_k_hyouji = nullptr;     // the roster panel's display; its suisou_l shows the load (content)
  ::shiiku* shiiku = nullptr;             // count display of this button's kind (content)
  ::shiiku *shiiku1 = nullptr, *shiiku2 = nullptr, *shiiku3 = nullptr, *shiiku4 = nullptr, *shiiku5 = nullptr,
           *shiiku6 = nullptr, *shiiku7 = nullptr, *shiiku8 = nullptr;  // count displays of kinds 1..8 (content)
  ::haichi* haichi = nullptr;                                           // tank controller (content)
  ::score* score = nullptr;                                             // found at start

  void start() override;
  void on_click() override { OnClick(); }
  void OnClick();
  void name_s();
  // Puts one companion of the kind named by `k_name` in: `h1` its count, `h2` its limit.
  void dasu2(std::string k_name, int h1, int h2, int size);
  // Takes one companion of the kind named by `k_name` out.
  void kesu(std::string k_name, int size);
  void kesu2(std::string tagn, int size);
  void saisoku_w();
  void can_w();
  void open_s();
  void close_s();

  // Size units and per-kind limit of companion kind 1..8.
  static int size_units(int kind);
  int limit(int kind) const;

 private:
  void all_modoshi();
  void show_load();
  ::shiiku* count_display(int kind) const;
};
