// Everything the game shows: scenes, templates, panels, pictures and sounds, built in code
// and wired into the behaviours' public fields.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/input.h"

namespace content {

// Registers every behaviour class with its named operations and every scene.
void register_game(eng::Engine& e);

// Starts a run: the game-state object of the first scene, then the scene `first`.
void boot(eng::Engine& e, const std::string& first);

// The object "score" (tag "score") with the game state, the reminder scheduler and the ad
// controller; made once per run and kept across scene changes.
eng::GameObject& make_score_object(eng::Engine& e);

// Installs the frame-loop modules every run has: physics, animation, UI, sound (a real
// device only when asked) and script-driven input (wrapping live SDL input when given).
// Returns the input module so the caller can feed it script events.
eng::ScriptInput& install_modules(eng::Engine& e, bool audio_device,
                                  std::unique_ptr<eng::SdlInput> live_input = nullptr);

// The scene a fresh start opens.
inline constexpr const char* first_scene = "tittle";

}  // namespace content
