/*
 * Turns SDL events and script actions into the per-frame input flags. Events and actions are only
 * queued as they arrive; sample() replays them in order through a PointerTracker, which works out
 * down, held and up. ScriptInput samples the live SDL input first, then adds its own keys and,
 * while the script uses the pointer, overwrites the pointer fields.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/script.h"

namespace eng {

// ---- PointerTracker ----

void PointerTracker::press(vec2 p) {
  position_ = p;
  changed_ = true;
  // A press while already held only moves the pointer; it gives no second "went down".
  if (held_) return;
  held_ = true;
  went_down_ = true;
}

void PointerTracker::move(vec2 p) {
  if (p != position_) changed_ = true;
  position_ = p;
}

void PointerTracker::release(vec2 p) {
  position_ = p;
  changed_ = true;
  // Ignores a release without a press, and a second one while the first is still waiting.
  if (!held_ || carry_release_) return;
  if (went_down_) {
    carry_release_ = true;  // seen as held this frame, up in the next
  } else {
    held_ = false;
    came_up_ = true;
  }
}

// Reports the frame, then prepares the next. A press and release between two samples give down and
// held now, then only up at the next sample.
void PointerTracker::sample(InputState& s) {
  s.pointer_down = went_down_;
  s.pointer_up = came_up_;
  s.pointer_held = held_;
  s.pointer_position = position_;
  went_down_ = false;
  came_up_ = false;
  changed_ = false;
  if (carry_release_) {
    // Next frame starts released.
    carry_release_ = false;
    held_ = false;
    came_up_ = true;
    // Keeps active() true until the delayed "came up" has been sampled; ScriptInput relies on this
    // to report it.
    changed_ = true;
  }
}

// ---- SdlInput ----

void SdlInput::set_sizes(vec2 window_points, vec2 drawable_pixels) {
  fixed_sizes_ = true;
  window_size_ = window_points;
  drawable_size_ = drawable_pixels;
}

std::string SdlInput::take_text() { return std::exchange(text_, {}); }

void SdlInput::handle_event(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches; dropping them keeps one touch from counting
      // twice.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
      queue_.push_back({ev.type == SDL_MOUSEBUTTONDOWN ? Kind::mouse_down : Kind::mouse_up,
                        float(ev.button.x),
                        float(ev.button.y),
                        0,
                        {}});
      return;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      queue_.push_back({Kind::mouse_move, float(ev.motion.x), float(ev.motion.y), 0, {}});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      const Kind k = ev.type == SDL_FINGERDOWN ? Kind::finger_down
                     : ev.type == SDL_FINGERUP ? Kind::finger_up
                                               : Kind::finger_move;
      queue_.push_back({k, ev.tfinger.x, ev.tfinger.y, std::int64_t(ev.tfinger.fingerId), {}});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) return;
      Raw r{ev.type == SDL_KEYDOWN ? Kind::key_down : Kind::key_up, 0, 0, 0, SDL_GetKeyName(ev.key.keysym.sym)};
      // SDL gives an empty name for keys it cannot name; those are dropped.
      if (!r.key.empty()) queue_.push_back(std::move(r));
      return;
    }
    case SDL_TEXTINPUT:
      text_ += ev.text.text;
      return;
    default:
      return;
  }
}

// Fingers scale by the drawable size, the mouse by the drawable to window ratio, and both flip y.
// With an 800x600 window and a 1600x1200 drawable, mouse (100, 50) becomes (200, 1100) and finger
// (0.25, 0.25) becomes (400, 900). A window size of 0 uses ratio 1.
vec2 SdlInput::to_drawable(const Raw& r, vec2 window, vec2 drawable) const {
  const bool finger = r.kind == Kind::finger_down || r.kind == Kind::finger_up || r.kind == Kind::finger_move;
  if (finger) return {r.x * drawable.x, drawable.y - r.y * drawable.y};
  const vec2 ratio{window.x > 0 ? drawable.x / window.x : 1.0f, window.y > 0 ? drawable.y / window.y : 1.0f};
  return {r.x * ratio.x, drawable.y - r.y * ratio.y};
}

void SdlInput::sample(Engine& e, InputState& s) {
  vec2 window = e.screen_size(), drawable = e.screen_size();
  if (fixed_sizes_) {
    window = window_size_;
    drawable = drawable_size_;
  } else if (window_) {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
      dw = w;
      dh = h;
    }
    window = vec2(float(w), float(h));
    drawable = vec2(float(dw), float(dh));
  }

  s.keys_down.clear();
  // Done before the queue is replayed, so a key pressed again this frame stays held.
  for (const std::string& k : keys_up_later_) s.keys_held.erase(k);
  keys_up_later_.clear();

  for (const Raw& r : queue_) {
    const vec2 p = to_drawable(r, window, drawable);
    switch (r.kind) {
      case Kind::mouse_down:
        // The mouse cannot take over while a finger holds the pointer; its release is ignored
        // below for the same reason.
        if (primary_is_finger_ && pointer_.held()) break;
        primary_is_finger_ = false;
        pointer_.press(p);
        break;
      case Kind::mouse_up:
        if (!primary_is_finger_) pointer_.release(p);
        break;
      case Kind::mouse_move:
        if (!primary_is_finger_ || !pointer_.held()) pointer_.move(p);
        break;
      case Kind::finger_down:
        if (std::find(fingers_.begin(), fingers_.end(), r.finger) == fingers_.end()) {
          // Without multi-touch a second finger is ignored entirely.
          if (!s.multi_touch && !fingers_.empty()) break;
          fingers_.push_back(r.finger);
        }
        // Only a finger that is alone takes the pointer. With A and B down, lifting A does not
        // promote B, and a new finger C makes two, so it does not press either.
        if (fingers_.size() == 1 && !pointer_.held()) {
          primary_finger_ = r.finger;
          primary_is_finger_ = true;
          pointer_.press(p);
        }
        break;
      case Kind::finger_up:
        fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), r.finger), fingers_.end());
        if (primary_is_finger_ && r.finger == primary_finger_) {
          pointer_.release(p);
          primary_finger_ = -1;
        }
        break;
      case Kind::finger_move:
        if (primary_is_finger_ && r.finger == primary_finger_) pointer_.move(p);
        break;
      case Kind::key_down:
        s.keys_down.insert(r.key);
        s.keys_held.insert(r.key);
        break;
      case Kind::key_up:
        // Erasing it now would show a key that went down but was never held.
        if (s.keys_down.count(r.key))
          keys_up_later_.push_back(r.key);  // held through this frame
        else
          s.keys_held.erase(r.key);
        break;
    }
  }
  queue_.clear();
  pointer_.sample(s);
  s.touch_count = s.multi_touch ? int(fingers_.size()) : std::min(1, int(fingers_.size()));
}

// ---- ScriptInput ----

void ScriptInput::feed(const ScriptEvent& ev) {
  switch (ev.action) {
    case ScriptAction::press:
      now_.push_back({Op::press, ev.x, ev.y});
      break;
    case ScriptAction::move:
      now_.push_back({Op::move, ev.x, ev.y});
      break;
    case ScriptAction::release:
      now_.push_back({Op::release, ev.x, ev.y});
      break;
    case ScriptAction::tap:
      now_.push_back({Op::press, ev.x, ev.y});
      // Waiting a frame gives the tap one frame of down and held, then one of up.
      next_frame_.push_back({Op::release, ev.x, ev.y});
      break;
    case ScriptAction::key:
      keys_now_.push_back(ev.text);
      break;
    default:
      break;
  }
}

void ScriptInput::sample(Engine& e, InputState& s) {
  // The live input goes first because it clears keys_down and fills the pointer fields, which the
  // script then adds to or replaces.
  if (live_)
    live_->sample(e, s);
  else
    s.keys_down.clear();
  // Last frame's scripted keys are lifted before the new ones go in, so a key scripted in two
  // successive frames stays held.
  for (const std::string& k : keys_held_) s.keys_held.erase(k);
  keys_held_.clear();
  for (const std::string& spec : keys_now_) {
    const std::vector<std::string> keys = keys_of(spec);
    // Only the first key counts as going down; the others are just held. The list must not be
    // empty.
    s.keys_down.insert(keys.front());
    for (const std::string& k : keys) {
      s.keys_held.insert(k);
      keys_held_.push_back(k);
    }
  }
  keys_now_.clear();
  const double h = double(e.screen_size().y);
  // Read before now_ is replaced. active() covers frames without new actions, such as a pointer
  // still held.
  const bool scripted = !now_.empty() || pointer_.active();
  for (const Op& op : now_) {
    const vec2 p{float(op.x), float(h - op.y)};
    switch (op.kind) {
      case Op::press:
        pointer_.press(p);
        break;
      case Op::move:
        pointer_.move(p);
        break;
      case Op::release:
        pointer_.release(p);
        break;
    }
  }
  // A tap's release becomes the start of the next frame's list, ahead of whatever is fed then, so
  // a following press comes after it.
  now_ = std::move(next_frame_);
  next_frame_.clear();
  // The live pointer's fields are replaced while the script drives the pointer; the
  // scripted pointer is a mouse (no touches).
  if (scripted || !live_) pointer_.sample(s);
}

}  // namespace eng
