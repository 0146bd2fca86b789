/*
 * Runs the on_gui callbacks and turns their button() calls into click results and a list of draw
 * commands. All state sits in one static Context: run_on_gui() loads the pointer into it, button()
 * reads it, and commands() and over_button() serve the result until the next pass. The pressed
 * button and the clicks already reported carry over between passes of one frame.
 */
#include "platform/imgui.h"

#include <functional>

#include "platform/engine.h"

namespace eng::gui {

namespace {

struct Context {
  Engine* engine = nullptr;  // set while on_gui runs
  vec2 pointer{0};           // top-left origin
  bool down = false, up = false, held = false;
  std::int64_t frame = -1;
  std::size_t active = 0;     // id of the button held down, 0 for none
  bool release_seen = false;  // the active button is cleared when the next frame begins
  std::vector<std::size_t> clicked_this_frame;
  std::vector<Command> commands;
};

Context& ctx() {
  static Context c;
  return c;
}

// Label and rectangle together make the id, so a button that moves between press and release
// counts as another one.
std::size_t id_of(const Rect& r, std::string_view label) {
  std::size_t h = std::hash<std::string_view>()(label);
  for (float v : {r.x, r.y, r.w, r.h}) h = h * 1000003u ^ std::hash<float>()(v);
  return h | 1;  // never 0
}

}  // namespace

bool button(const Rect& r, std::string_view label) {
  Context& c = ctx();
  if (!c.engine) return false;
  const std::size_t id = id_of(r, label);
  const bool inside = r.contains(c.pointer);
  // Only a press inside claims the button; sliding onto it with the pointer already down cannot
  // click it.
  if (c.down && inside) c.active = id;
  bool clicked = false;
  if (c.up && inside && c.active == id) {
    bool already = false;
    // A later pass in the same frame sees the same release, so the id is looked up first.
    for (std::size_t k : c.clicked_this_frame) already = already || k == id;
    if (!already) {
      c.clicked_this_frame.push_back(id);
      clicked = true;
    }
  }
  Command cmd{r, std::string(label), inside, c.active == id && c.held};
  bool replaced = false;
  for (Command& old : c.commands)
    if (id_of(old.rect, old.label) == id) {
      old = cmd;
      replaced = true;
    }
  if (!replaced) c.commands.push_back(std::move(cmd));
  return clicked;
}

void run_on_gui(Engine& e) {
  Context& c = ctx();
  const InputState& in = e.input();
  if (e.time().frame != c.frame) {
    c.frame = e.time().frame;
    if (c.release_seen) c.active = 0;
    c.release_seen = false;
    c.clicked_this_frame.clear();
  }
  c.commands.clear();
  const bool blocked = e.input_blocked();
  // Flips y to run down: on a screen 1080 high, 1000 becomes 80.
  c.pointer = {in.pointer_position.x, e.screen_size().y - in.pointer_position.y};
  c.down = in.pointer_down && !blocked;
  c.up = in.pointer_up && !blocked;
  c.held = in.pointer_held && !blocked;
  if (c.up) c.release_seen = true;
  c.engine = &e;
  // Collected first, since a callback may change the object list; each is checked again before its
  // call.
  std::vector<Ref<Behaviour>> targets;
  for (auto& o : e.objects()) {
    if (!o->born() || o->destroying() || !o->active_in_hierarchy()) continue;
    for (Behaviour* b : o->get_all<Behaviour>())
      if (b->started() && b->enabled()) targets.emplace_back(b);
  }
  for (auto& r : targets)
    if (Behaviour* b = r.get(); b && b->is_active_and_enabled()) b->on_gui();
  c.engine = nullptr;
}

const std::vector<Command>& commands() { return ctx().commands; }

bool over_button(vec2 p) {
  for (const Command& cmd : ctx().commands)
    if (cmd.rect.contains(p)) return true;
  return false;
}

}  // namespace eng::gui
