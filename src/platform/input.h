// Input from SDL and from run scripts into the frame's InputState.
//
// The app's window loop hands every SDL event to SdlInput::handle_event; the engine calls
// sample() once at the start of each frame. Pointer positions come out in drawable pixels
// from the bottom left (SDL's mouse y runs down and is in window points: both converted).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input_state.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

struct ScriptEvent;

// The primary pointer's presses, moves and releases turned into per-frame flags. A press
// and release inside one frame give "went down" in that frame and "came up" in the next.
class PointerTracker {
 public:
  void press(vec2 p);
  void move(vec2 p);
  void release(vec2 p);
  // Fills the pointer fields for a new frame and starts collecting the next one.
  void sample(InputState& s);
  bool held() const { return held_; }
  // Anything happened since the last sample, or the pointer is held.
  bool active() const { return held_ || changed_ || carry_release_; }

 private:
  bool held_ = false;
  bool went_down_ = false;
  bool came_up_ = false;
  bool carry_release_ = false;  // released in the frame it went down: comes up next frame
  bool changed_ = false;
  vec2 position_{0};
};

class SdlInput : public InputModule {
 public:
  // Every SDL event of the window loop; the ones that are not input are ignored.
  void handle_event(const SDL_Event& ev);
  void sample(Engine& e, InputState& s) override;

  // Where sizes come from for the coordinate conversion: a window (queried each frame),
  // or fixed sizes (window points and drawable pixels). Neither: the engine's screen size.
  void set_window(SDL_Window* w) { window_ = w; }
  void set_sizes(vec2 window_points, vec2 drawable_pixels);

  // Text typed since the last call (SDL text input events), UTF-8.
  std::string take_text();

  const PointerTracker& pointer() const { return pointer_; }

 private:
  enum class Kind { mouse_down, mouse_up, mouse_move, finger_down, finger_up, finger_move, key_down, key_up };
  struct Raw {
    Kind kind;
    float x = 0, y = 0;  // window points (mouse) or 0..1 of the window (fingers)
    std::int64_t finger = 0;
    std::string key;
  };
  vec2 to_drawable(const Raw& r, vec2 window, vec2 drawable) const;

  std::vector<Raw> queue_;
  PointerTracker pointer_;
  SDL_Window* window_ = nullptr;
  bool fixed_sizes_ = false;
  vec2 window_size_{0}, drawable_size_{0};
  std::vector<std::int64_t> fingers_;  // down, in order
  std::int64_t primary_finger_ = -1;
  bool primary_is_finger_ = false;
  std::vector<std::string> keys_up_later_;  // released in the frame they went down
  std::string text_;
};

// Drives the pointer from a run script's press / move / release / tap actions and the keys
// from its key actions, on top of real SDL input when there is any (the script's pointer wins
// while it is in use; touches come from SDL). A scripted key goes down in its frame and comes
// up in the next, its modifiers held with it.
class ScriptInput : public InputModule {
 public:
  explicit ScriptInput(std::unique_ptr<SdlInput> live = nullptr) : live_(std::move(live)) {}

  // A pointer or key action due this frame; other actions are the app's and are ignored here.
  // Coordinates are the script's: drawable pixels from the top left.
  void feed(const ScriptEvent& ev);
  void sample(Engine& e, InputState& s) override;

  SdlInput* live() { return live_.get(); }

 private:
  struct Op {
    enum Kind { press, move, release } kind;
    double x, y;  // from the top left
  };
  std::unique_ptr<SdlInput> live_;
  PointerTracker pointer_;
  std::vector<Op> now_, next_frame_;    // a tap's release waits one frame
  std::vector<std::string> keys_now_;   // key specs due this frame ("Shift+Tab")
  std::vector<std::string> keys_held_;  // held by the script since the last frame
};

}  // namespace eng
