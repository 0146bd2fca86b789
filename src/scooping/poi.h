// poi: the paper net of the scooping game, on the object "poi". Drags the net (and the bowl)
// with one finger, scoops and releases on a tap, wears its four paper quadrants (r1, r2, l1,
// l2) while they are under strain, shows the torn-net picture for every set of torn quadrants,
// counts caught fish with the rising multiplier and the multi-catch bonus, startles fish on a
// tap on the floor or a fish, and ends the play: the continue offer (twice at most per play) or
// the result. Strain and catches are judged by ami_hantei on the same object.
// Reads `score` (tutorial, baner_f) on "score". Named operations: ClickOn, ClickOff, drag_off,
// get_f, out_f, get_col_t, get_col_f, ones_f, g_over_syori, result_l, dmr1, dmr2, dml1, dml2,
// syokika, po_keisan, rock_f; routines DragObject (height), dmr1_c, dmr2_c, dml1_c, dml2_c,
// c_ui_del (popup).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace eng {
class MeshRenderer;
class Animator;
class Image;
class Label;
}  // namespace eng
class score;

class poi : public eng::Behaviour {
 public:
  // Input and dragging.
  bool isClick = false;
  bool drag = false;
  eng::GameObject* idou_o = nullptr;
  float takasa = 1;
  eng::vec3 tra_pos{0};
  bool h_pos_f = false;
  eng::GameObject* null_o = nullptr;
  eng::Ray ray;
  eng::RaycastHit hit;

  // The four quadrants: strain, durability, colour factor, torn, gauge, number, catch.
  bool dm_r1 = false, dm_r2 = false, dm_l1 = false, dm_l2 = false;
  int dm_r1s = 100, dm_r2s = 100, dm_l1s = 100, dm_l2s = 100;
  float dm_r1f = 1, dm_r2f = 1, dm_l1f = 1, dm_l2f = 1;
  bool r1_yabu = false, r2_yabu = false, l1_yabu = false, l2_yabu = false;
  eng::Image *pui_r1 = nullptr, *pui_r2 = nullptr, *pui_l1 = nullptr, *pui_l2 = nullptr;              // content
  eng::Label *pui_r1_la = nullptr, *pui_r2_la = nullptr, *pui_l1_la = nullptr, *pui_l2_la = nullptr;  // content
  bool catchi_r1 = false, catchi_r2 = false, catchi_l1 = false, catchi_l2 = false;
  float taikyu = 0.03f;

  // The sixteen net pictures (content).
  eng::GameObject *w_0 = nullptr, *w_1_r1 = nullptr, *w_1_r2 = nullptr, *w_1_l1 = nullptr, *w_1_l2 = nullptr;
  eng::GameObject *w_2_r = nullptr, *w_2_l = nullptr, *w_2_u = nullptr, *w_2_o = nullptr;
  eng::GameObject *w_22_r = nullptr, *w_22_l = nullptr;
  eng::GameObject *w_3_1 = nullptr, *w_3_2 = nullptr, *w_3_3 = nullptr, *w_3_4 = nullptr, *w_4 = nullptr;

  // Play-wide flags.
  bool g_over_f = false;
  bool rock_poi = false;
  bool g_o_ones = false;
  bool ones = false;
  // The end of this play is decided (the result is scheduled or applied): from then on the net
  // and the pause button are locked and nothing is credited again.
  bool kekka_ones = false;

  // Counters of the play.
  int hiki = 0;
  int point = 0;
  int bairitu = 10;
  int koukoku_nokori = 3;

  // Scoring and the bowl.
  bool ow_in = false;
  bool ow_in2 = false;
  eng::GameObject *poi_get_r1 = nullptr, *poi_get_r2 = nullptr, *poi_get_l1 = nullptr,
                  *poi_get_l2 = nullptr;  // content
  int c_ui = 0;
  eng::GameObject *c_ui2 = nullptr, *c_ui3 = nullptr, *c_ui4 = nullptr, *c_ui5 = nullptr, *c_ui6 = nullptr,
                  *c_ui7 = nullptr, *c_ui8 = nullptr, *c_pt = nullptr;  // content

  // Scene references (content).
  eng::GameObject* owan = nullptr;
  eng::Animator* anim = nullptr;
  eng::Template se;
  eng::GameObject* se_i = nullptr;
  eng::Template tuch_Eff;
  eng::GameObject* tuch_Eff_i = nullptr;
  eng::GameObject* tuto4 = nullptr;
  eng::GameObject* pose = nullptr;
  eng::Label *hiki_la = nullptr, *point_la = nullptr, *bairitu_la = nullptr;
  eng::GameObject* g_over = nullptr;
  eng::Label *kukoku_nokori_la = nullptr, *bairitu_la2 = nullptr;
  eng::Template tear_se;  // the paper rips (content)
  // The paper's look: every mesh under the net named "washi_r1", "washi_r2", "washi_l1" or
  // "washi_l2" takes its quadrant's wear tint, white when fresh to a deep pink when worn.

  ::score* score = nullptr;

  // Colliders on this layer are passed by the scene's touch rays (the bowl's zones, the net's
  // trigger bodies, the water's surface): a touch finds the paper, the bowl or a creature.
  static constexpr int ray_ignore_layer = 2;
  static constexpr std::uint32_t touch_mask = ~(1u << ray_ignore_layer);

  void start() override;
  void update() override;

  eng::Routine DragObject(float height);
  void ClickOn();
  void rock_f();  // unlocks the net (the tutorial's last scooping hint)
  void ClickOff();
  void drag_off();

  void dmr1();
  void dmr2();
  void dml1();
  void dml2();
  eng::Routine dmr1_c();
  eng::Routine dmr2_c();
  eng::Routine dml1_c();
  eng::Routine dml2_c();
  void hantei();
  void all_kesu();
  void syokika();

  void get_f();
  void out_f();
  void get_col_t();
  void get_col_f();
  void ones_f();
  void po_keisan();
  eng::Routine c_ui_del(eng::GameObject* ui);
  void serchTag(eng::vec3 hit_p);

  void g_over_s();
  void g_over_syori();
  void result_l();
  // Credits the play once (result_l here, and the offer's "no"); false when it already was.
  bool kekka(bool declined);

  // The multiplier for a catch count (the band table).
  static int bairitu_of(int hiki);
  // The multi-catch bonus for `c_ui` fish taken together (0 below 2; nine and more as eight).
  static int bonus_of(int c_ui);

  // Quadrants by index 0..3 = r1, r2, l1, l2, for code that loops over them.
  bool& dm(int q);
  int& dms(int q);
  bool& catchi(int q);
  bool yabu(int q) const;
  bool wearing(int q) const;  // its wear chain runs
  bool any_catchi() const { return catchi_r1 || catchi_r2 || catchi_l1 || catchi_l2; }
  bool any_strain() const { return dm_r1 || dm_r2 || dm_l1 || dm_l2; }
  // Net input is ignored: the offer shows, the net is locked, or the play's end is decided.
  bool input_locked() const { return g_over_f || rock_poi || g_o_ones || kekka_ones; }

 private:
  struct Quadrant {
    bool* dm;
    int* s;
    float* f;
    bool* yabu;
    bool* catchi;
    eng::Image** gauge;
    eng::Label** la;
  };
  Quadrant quad(int q);
  eng::Routine wear(int q, const char* routine_name);
  void start_wear(int q, const char* routine_name);
  void show_quadrant(int q);
  void labels();
  void release();
  void scoop();
  void tap_on_paper();
  bool cast(eng::RaycastHit& out);
  std::array<eng::RoutineId, 4> chain_{};  // the running wear chain of each quadrant
  bool kekka_applied_ = false;
  std::array<std::vector<eng::MeshRenderer*>, 4> washi_;
};
