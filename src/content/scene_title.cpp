/*
 * Registers two scene builders with the engine by name; the title scene built here holds nothing
 * but a tagged camera.
 */
#include "platform/camera.h"
#include "content/scene_tank.h"
#include "content/scenes.h"

namespace content {

void build_title(eng::Engine& e) {
  eng::GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.local_position = {0, 2, -20};
  cam.add<eng::Camera>();
}

void register_scenes(eng::Engine& e) {
  e.register_scene("tittle", build_title);
  e.register_scene("main_s", build_tank);
}

}  // namespace content
