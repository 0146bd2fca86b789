/*
 * Wraps each scene's build function so that a debug build scans the newly made objects for unset
 * fields and halts if it finds one, while a release build just builds.
 */
#include "content/add_scene.h"

#include <cassert>

#include "platform/log.h"

namespace content {

namespace {

// "hud/status/manpuku": where to find the object.
std::string path_of(const eng::GameObject& o) {
  std::string path = o.name;
  // Parents go in front, nearest first: "manpuku", "status/manpuku", then "hud/status/manpuku".
  for (const eng::GameObject* p = o.transform.parent(); p; p = p->transform.parent()) path = p->name + "/" + path;
  return path;
}

}  // namespace

std::size_t report_unwired(eng::Engine& e, std::size_t first) {
  std::size_t count = 0;
  const auto& objects = e.objects();
  for (std::size_t i = first; i < objects.size(); ++i)
    for (const eng::Registry::Unwired& u : e.registry().unwired_fields(*objects[i])) {
      eng::log_error("content", "{}: {}.{} is not wired", path_of(*u.object), u.class_name, u.field);
      ++count;
    }
  return count;
}

void add_scene(eng::Engine& e, std::string name, std::function<void(eng::Engine&)> build) {
  e.register_scene(std::move(name), [build = std::move(build)](eng::Engine& en) {
#ifndef NDEBUG
    // Must be read before build runs: with 40 objects already present, the scan starts at index 40
    // and skips them.
    const std::size_t first = en.objects().size();
    build(en);
    const std::size_t unwired = report_unwired(en, first);
    assert(unwired == 0 && "the scene leaves wired fields unset (see the log)");
#else
    build(en);
#endif
  });
}

}  // namespace content
