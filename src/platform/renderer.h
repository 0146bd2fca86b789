// The OpenGL ES 3.0 renderer: draws the scene through the main camera, then the UI, the
// immediate-mode GUI and the scene fade on top.
//
// Needs a current GLES 3 context (make the Window first). The viewport is the engine's
// screen size, so the app sets engine.set_screen_size(window.drawable_size()) before each
// frame. Headless runs install no renderer at all.
//
// Per frame: clear to the camera's colour (or show the backdrop's picture); opaque meshes;
// then everything transparent (alpha and additive meshes, 3D text, particles) by sorting
// order, then back to front; then canvases in sorting order, on_gui buttons, and the fade
// cover.
//
// Lighting is a soft directional light with wrap-around (no hard terminator), an ambient
// term and a rim light that outlines creatures against dark water. Surfaces are lit from
// the side facing the viewer, so thin ribbons and fins read from either side.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/render_components.h"

namespace eng {

struct UiLayout;

struct RendererConfig {
  // Multisampling into a buffer of the renderer's own (0 = draw straight to the window).
  int msaa_samples = 4;
  // Show Backdrop subtrees from a picture while they stay as they are (see Backdrop).
  bool cache_backdrop = true;
  // Keep the UI in a picture of its own and redraw only the tiles of it that changed.
  bool cache_ui = true;
  // Build every shader variant at start, failing the start if one does not build (the tests
  // check them all this way). Otherwise each is built when first drawn with.
  bool build_all_programs = false;
};

// Marks its object and everything below it as a backdrop. While the camera, the screen and
// those meshes stay as they are, the renderer draws them once into a picture of its own and
// shows that picture instead of drawing them again: a stack of layers costs one copy per
// frame. Particles and text below it, and transparent meshes that other things could come
// between, are still drawn live, behind the backdrop's nearer meshes as before. Meshes that
// sway (see Sway) stay out of the picture: opaque ones are drawn live over it, hidden by its
// nearer meshes; swaying light (additive, at the head of the drawing order) goes into two
// rolling copies of the picture, a band of rows redrawn each frame. Used when drawing
// without multisampling (software rendering is where layers cost).
class Backdrop : public Component {};

// Whether an enabled Backdrop is on the object or above it. `memo` remembers the answer for
// every object looked at on the way up (kept for one frame: the answer changes as objects do).
bool in_backdrop(const GameObject* o, std::unordered_map<const GameObject*, bool>& memo);

struct Lighting {
  vec3 direction_to_light = glm::normalize(vec3(-0.35f, 0.8f, -0.5f));
  vec3 light_color{0.85f, 0.88f, 0.9f};
  vec3 ambient{0.42f, 0.47f, 0.55f};
  vec3 rim_color{0.55f, 0.75f, 0.95f};
  float rim_strength = 0.45f;
  float specular = 0.18f;
};

struct RenderStats {
  int draw_calls = 0;
  int triangles = 0;
  int single_sided = 0;           // draws of closed meshes with their back faces culled
  int coarse = 0;                 // draws of meshes small on screen, with their coarse version
  int backdrop_from_picture = 0;  // backdrop meshes shown from the backdrop's picture
  int swaying = 0;                // draws of meshes that sway (see Sway)
  bool cover_folded = false;      // a full-screen UI cover was folded into the scene's colours
  int ui_tiles_redrawn = 0;       // tiles of the UI's picture drawn anew this frame
  int ui_tiles_shown = 0;         // tiles shown from the UI's picture (0: the UI drawn live)
  std::size_t cached_meshes = 0;
  std::size_t cached_textures = 0;
};

class GlRenderer : public RenderModule {
 public:
  // Nullptr (with `error`) when the shaders cannot be built or no GL context is current.
  static std::unique_ptr<GlRenderer> create(const RendererConfig& config = {}, std::string* error = nullptr);
  ~GlRenderer() override;

  void draw(Engine& e) override;
  // The finished frame, rows from the top, RGBA8 with opaque alpha; call before the swap.
  bool read_pixels(Texture& out) override;

  // Waits until everything drawn so far is finished (benchmarks, frame timing).
  void finish();

  Lighting lighting;
  const RenderStats& stats() const { return stats_; }

  struct Impl;

 private:
  GlRenderer() = default;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace eng
