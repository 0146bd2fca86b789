// A minimal immediate-mode GUI for Behaviour::on_gui(): buttons in screen pixels from the
// top-left corner, drawn on top of everything in the UI pass.
//
//   void on_gui() override {
//     if (eng::gui::button({0, 1000, 200, 50}, "Start Recording")) StartRecording();
//   }
//
// A button returns true once per click (pressed and released on it), however often on_gui
// runs in that frame. The renderer calls run_on_gui() once a frame; tests may call it
// without a renderer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"

namespace eng {
class Engine;
}

namespace eng::gui {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels from the top-left corner
  bool contains(vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

bool button(const Rect& r, std::string_view label);

// What was asked for in the last pass, for drawing.
struct Command {
  Rect rect;
  std::string label;
  bool hot = false;     // under the pointer
  bool active = false;  // held down on it
};

// Runs on_gui of every started, shown, enabled behaviour of `e` with this frame's pointer.
void run_on_gui(Engine& e);
const std::vector<Command>& commands();
// Whether a point (pixels from the top-left) is on a button of the last pass.
bool over_button(vec2 top_left_pixel);

}  // namespace eng::gui
