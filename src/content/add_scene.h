// Every scene of the game is registered through add_scene, so that in debug builds a scene
// that forgets to wire a field is caught as it is built.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/engine.h"

namespace content {

// Registers the scene `name`. In debug builds, once `build` has run, every behaviour on the
// objects it made is checked for the fields its class declares as wired (Registry's wired()):
// each one left unset is logged with the object, class and field, and then it asserts.
void add_scene(eng::Engine& e, std::string name, std::function<void(eng::Engine&)> build);

// Logs (tag "content") each declared wired field left unset on the objects from index `first`
// of Engine::objects() on, and returns how many there are.
std::size_t report_unwired(eng::Engine& e, std::size_t first = 0);

}  // namespace content
