// ami_hantei: what the paper feels and what it holds, on the net's object beside poi.
//
// Strain. A quadrant is under strain while
//   - a fish has just been caught on it: for `lift_time` the paper lifts the fish's weight out
//     of the water (every fish costs its quadrant a little, however gently it is taken),
//   - a caught fish lies on it and the net is carried faster than `load_speed` (the wet fish
//     drags on the paper; a slow carry costs nothing),
//   - a caught fish has lain on it longer than `wriggle_after`: it thrashes until it is put
//     into the bowl or falls,
//   - a free fish presses on it while the net is pushed faster than `push_speed`, or
//   - the net is whipped through the water faster than `whip_speed` (all four quadrants).
// When strain begins its flag (dm_r1 ...) is set and its wear operation (dmr1 ...) called once;
// when it ends the flag is cleared. A torn quadrant, a locked net or the offer on screen feel
// nothing. The net's speed is its horizontal speed, smoothed over about 0.1 s.
//
// Catch. While a scoop's catch bodies (poi_get_r1 ...) are shown, every free fish ("kin") that a
// catch body of an intact quadrant overlaps (a physics overlap test) is caught: it stops
// swimming, lies on that quadrant (its catch flag set) and the count of fish taken together
// (c_ui) rises by one. A caught fish on a quadrant that tears falls through the hole back into
// the pool. On release (the flags cleared by a tap) the fish on the net are released together:
// over the bowl (ow_in) c_ui becomes their number and po_keisan is called once for each, so the
// first call pays the multi-catch bonus; away from the bowl they drop back and c_ui is cleared.
// Each fish put into the bowl is shown in it (`owan_kin`) and a new fish (`kin`) joins the
// pool two seconds later, so the pool stays full.
// Named operation: kin_tuika.
#pragma once
#include <vector>

#include "platform/engine.h"

class poi;

class ami_hantei : public eng::Behaviour {
 public:
  ::poi* poi = nullptr;                  // content: the net on this object
  eng::Template owan_kin;                // content: a fish swimming in the bowl
  eng::Template kin;                     // content: a pool fish (a newcomer for each one taken)
  eng::Template splash;                  // content: a small splash where a fish drops
  eng::GameObject* owan_mizu = nullptr;  // content: the bowl's water, parent of its fish
  float lift_time = 1.5f;                // seconds
  float load_speed = 1.2f;               // units a second
  float wriggle_after = 3.0f;            // seconds
  float push_speed = 2.5f;               // units a second
  float whip_speed = 6.0f;
  float catch_radius = 0.45f;  // reach of a catch body, beside the fish's own radius
  int pool_count = 0;          // fish in the pool at start (kept by the newcomers)

  void start() override;
  void update() override;
  void fixed_update() override;
  void kin_tuika();

  // The quadrant (0 r1, 1 r2, 2 l1, 3 l2) under a point in the net's local space.
  static int quadrant_at(eng::vec3 local);
  // Centre of a quadrant's paper in the net's local space.
  static eng::vec3 quadrant_centre(int q);
  int carried() const { return int(fish_.size()); }
  float speed() const { return speed_; }

 private:
  struct Carried {
    eng::Ref<eng::GameObject> fish;
    int q;
    double caught_at;  // engine time
  };
  void catch_fish(eng::GameObject& f, int q);
  void drop_back(eng::GameObject& f);
  void into_bowl(eng::GameObject& f);
  void judge_strain();
  std::vector<Carried> fish_;
  eng::vec3 last_pos_{0};
  float speed_ = 0;
  bool have_last_ = false;
  bool strained_[4] = {false, false, false, false};
  double lift_until_[4] = {0, 0, 0, 0};  // engine time
};
