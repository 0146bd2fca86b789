// The look of the scooping game: the festival pool with its fish, the paper net with its
// sixteen torn-net pictures, the red lacquer bowl, and the five small creatures of the
// live-food pen. Each builder returns the root of a new subtree that is not yet woken.
//
// Coordinates: the pool's water lies between y 0 (the floor "soko") and y 1.5 (the surface),
// x -6.8 .. 6.8, z -12.6 .. -6.6; the net is carried at y 1, the bowl at y 0.23 on the near
// rim of the pen; the pen's sand floor is at y 0, x -8.6 .. 8.6, z -2.2 .. 4.6. The camera
// stands above the near edge of the pool and looks down over the pool to the pen.
#pragma once
#include "platform/engine.h"

namespace content {

inline constexpr eng::vec3 pool_camera_position{0, 6.4f, -13.5f};
inline constexpr eng::vec3 pool_camera_target{0, 0, -7};
inline constexpr float pool_camera_fov = 72;

// A goldfish of the pool, variant 0 red, 1 orange, 2 white-red, 3 black: root "kin", tag "kin",
// a physics body and sakana_ai.
eng::GameObject* build_kin(eng::Engine& e, int variant);
// The same fish swimming in the bowl: no body, a gentle wiggle.
eng::GameObject* build_owan_kin(eng::Engine& e, int variant);
// A creature of the pen, kind 1 "koaka", 2 "kaeru", 4 "miru", 5 "ebi", 6 "zari": root named
// and tagged as its kind, a physics body, koorogi, and an Animator with the hop "ko_jp".
eng::GameObject* build_pen_creature(eng::Engine& e, int kind);

// The pool, its walls ("col_p*"), its floor "soko", the water and its caustics; the pen with its
// walls ("col_1", "col_2", "col_5", "col_13", "col_14") and the deck between them.
void build_pool(eng::Engine& e);

// The parts of the net content wires into poi.
struct NetParts {
  eng::GameObject* root;           // "poi": kinematic body, poi, ami_hantei
  eng::GameObject* pictures[16];   // w_0 .. w_4, by the torn set (bit 0 r1, 1 r2, 2 l1, 3 l2)
  eng::GameObject* catch_body[4];  // poi_get_r1, poi_get_r2, poi_get_l1, poi_get_l2
  eng::GameObject* triggers[3];    // the bodies carrying poi2, poi3, poi4
};
NetParts build_net(eng::Engine& e);
// Picture names by torn set, as poi shows them.
extern const char* const net_picture_names[16];

// The bowl "owan" (tag "owan") with its zones "ow" and "ow2"; `water` is the bowl's water.
struct BowlParts {
  eng::GameObject* root;
  eng::GameObject* water;
};
BowlParts build_bowl(eng::Engine& e);

}  // namespace content
