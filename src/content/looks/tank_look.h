// The look of the tank: the oarfish, its companions, the food pieces, the backgrounds and the
// small effects, each built in code as a template subtree (see eng::Template).
//
// Coordinates: the tank camera sits near (0, 1.9, -26) looking along +Z; creatures swim
// around z -9.6 (x -12.3 .. 12.3, y -2.3 .. 6), food drops in at y 6, z -2 .. 3.3, and the
// backgrounds stand behind everything between z 4 and z 14. Every builder returns the root of
// a new subtree that is not yet woken (instantiate wakes it).
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/render_components.h"

namespace content {

// Where the tank camera stands (it looks along +Z).
inline constexpr eng::vec3 tank_camera_position{0, 1.9f, -26};

// The effect templates creatures and food are wired with.
struct TankFx {
  eng::Template splash;      // drop-in: a ring of bubbles and a splash; removes itself
  eng::Template hearts;      // touch: small pink hearts rising; removes itself
  eng::Template score_text;  // floating "+N" (TextMesh and ScoreTextScript)
  eng::Template touch;       // tap: an expanding water ripple; removes itself
};
TankFx make_tank_fx();

// The oarfish's two forms: young (shorter, paler, translucent, with the yolk sac "tama") and
// grown (after its coming of age).
enum class Growth { young, grown };

// The oarfish: "k_01" (young) or "k_02" (grown), tag "Player", head toward local +Z.
eng::GameObject* build_oarfish(eng::Engine& e, Growth growth, const TankFx& fx);

// A companion, kind 1 .. 8: root "k_<kind>_kurage", tag "tomo<kind>".
eng::GameObject* build_companion(eng::Engine& e, int kind, const TankFx& fx);

// A food piece, kind 1 white, 2 red, 3 blue, 4 yellow, 5 green: root "<colour>_esa", tag "esa".
eng::GameObject* build_food(eng::Engine& e, int kind, const TankFx& fx);

// A background, n 0 .. 9: root "bg01" .. "bg10", tag "bg".
eng::GameObject* build_background(eng::Engine& e, int n);

// The root names the builders give (the game finds creatures and food by them).
std::string oarfish_name(Growth growth);
std::string companion_name(int kind);
std::string food_name(int kind);
std::string background_name(int n);

// A child object of `parent` drawing `mesh`: the parts every builder above is made of.
eng::MeshRenderer& add_mesh_part(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                                 std::shared_ptr<eng::Mesh> mesh, eng::vec4 color = {1, 1, 1, 1},
                                 eng::vec4 emission = {0, 0, 0, 0}, eng::BlendMode blend = eng::BlendMode::opaque);

}  // namespace content
