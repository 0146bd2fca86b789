// The input of one frame, sampled once at its start. "Went down" and "came up" stay true
// for every callback of the frame, fixed steps included.
#pragma once
#include <string>
#include <unordered_set>

#include "platform/maths.h"

namespace eng {

struct InputState {
  // Primary pointer: mouse button 1 or the first touch. Position in drawable pixels with
  // the origin at the bottom left (as screen rays expect).
  bool pointer_down = false;  // went down this frame
  bool pointer_held = false;
  bool pointer_up = false;  // came up this frame
  vec2 pointer_position{0, 0};
  int touch_count = 0;
  bool multi_touch = true;  // the multi-touch switch; when off only the first touch counts

  // Keys by SDL key name ("Escape", "F11", "Return", "Space", "A" ...).
  std::unordered_set<std::string> keys_down;  // went down this frame
  std::unordered_set<std::string> keys_held;
  bool key_down(const std::string& k) const { return keys_down.count(k) > 0; }
  bool key_held(const std::string& k) const { return keys_held.count(k) > 0; }
};

}  // namespace eng
