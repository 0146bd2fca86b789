// What a frame would show, written down so two frames can be told apart without drawing
// them, and a render module that leaves out the frames that would show what is on screen
// already.
//
// A still screen (the title waiting for a tap, a shop left open) draws the very same picture
// sixty times a second; on software GL each costs several cores. The signature is every input
// the renderer draws from: each shown mesh, 3D text and particle system (world matrix, colour,
// emission, mesh and texture with their versions, sway and the game time while it sways,
// every particle), the main camera, the screen size, every laid-out UI item (box, alpha,
// image, label, button tint, text field with its caret's blink phase), the scene fade and the
// immediate-mode GUI's buttons. Two frames with equal signatures draw equal pictures.
//
//   eng::FrameSignature a, b;
//   eng::sign_frame(e, a);
//   ... e.frame(dt) ...
//   eng::sign_frame(e, b);
//   if (a == b) { /* nothing on screen would change */ }
//
// The signature is the written-out inputs themselves, compared byte for byte (not a hash):
// frames that differ never compare equal. Meshes and textures count by identity and version,
// so the signature holds on to the ones it names: none can be freed and another made at the
// same address while it stands.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace eng {

struct FrameSignature {
  std::string scene;                              // the world, the UI, the fade and the screen
  std::string gui;                                // the immediate-mode GUI's buttons of its last pass
  std::vector<std::shared_ptr<const void>> held;  // the meshes and textures named in `scene`
  UiLayout layout;                                // scratch, kept so signing needs no new memory

  bool operator==(const FrameSignature& o) const { return scene == o.scene && gui == o.gui; }
  void clear();
};

// Writes what `e` would draw now into `out` (its storage reused). The GUI part is the buttons
// of the last run_on_gui pass (see imgui.h): run it first for this frame's.
void sign_frame(const Engine& e, FrameSignature& out);
// Only the GUI part, from the last run_on_gui pass.
void sign_gui(FrameSignature& out);

// Stands in for the engine's render module and draws through it only when the frame would
// differ from the last one drawn; the immediate-mode GUI still runs on every frame (its
// buttons are the game's logic). While skipping is off every frame is drawn and nothing is
// signed.
//
// The caller swaps the window's buffers only after a frame that drew(). After skipped frames
// the next one drawn is a whole frame as always: the renderer's caches are keyed by identity
// and version, not by frame, so the frames left out change nothing for it.
class StillFrameSkipper : public RenderModule {
 public:
  explicit StillFrameSkipper(std::unique_ptr<RenderModule> inner) : inner_(std::move(inner)) {}

  void draw(Engine& e) override;
  // The last drawn frame; meaningful only after a frame that drew().
  bool read_pixels(Texture& out) override { return inner_->read_pixels(out); }

  void set_skipping(bool on) { skipping_ = on; }
  bool skipping() const { return skipping_; }
  // The next frame draws whatever its signature says (the window was exposed, a screenshot
  // is due, the run ends).
  void force_draw() { forced_ = true; }
  // Whether the last draw() drew (and so whether there is a new frame to present).
  bool drew() const { return drew_; }
  std::uint64_t frames_drawn() const { return drawn_; }
  std::uint64_t frames_skipped() const { return skipped_; }
  RenderModule& inner() { return *inner_; }

  // However still the screen, a frame is drawn at least this often (seconds of unscaled
  // time): a window manager that lost the picture without saying so gets it back.
  static constexpr double max_still_seconds = 1.0;

 private:
  void draw_now(Engine& e);

  std::unique_ptr<RenderModule> inner_;
  FrameSignature last_, next_;
  bool have_last_ = false;
  bool skipping_ = false;
  bool forced_ = false;
  bool drew_ = false;
  double last_drawn_at_ = 0;
  std::uint64_t drawn_ = 0, skipped_ = 0;
};

}  // namespace eng
