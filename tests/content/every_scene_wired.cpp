// Every registered scene, built in any build type, leaves none of the fields that content must
// wire unset (a debug build also asserts it when the scene is built; release builds only log).
#include <gtest/gtest.h>

#include "content/add_scene.h"
#include "game_fixture.h"

namespace {

TEST(EverySceneWired, NoRegisteredSceneLeavesAFieldUnset) {
  std::vector<std::string> scenes;
  {
    GameHarness probe;
    scenes = probe.engine->scene_names();
  }
  ASSERT_FALSE(scenes.empty());
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    GameHarness g;
    g.prefs->set_int("tutorial", 100);
    g.boot(scene);
    g.frames(2);
    EXPECT_EQ(content::report_unwired(*g.engine), 0u);
  }
}

}  // namespace
