// What the renderer draws, as plain components: meshes with a material colour, 3D text and
// particle systems. Game code changes them; the renderer only reads them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace eng {

// A triangle mesh in the object's local space. Colours multiply the material colour.
struct Mesh {
  std::vector<vec3> positions;
  std::vector<vec3> normals;  // one per position
  std::vector<vec4> colors;   // one per position, or empty for white
  std::vector<vec2> uvs;      // one per position, or empty
  std::vector<std::uint32_t> indices;
  // Bumped whenever the data changes, so the renderer re-uploads it.
  std::uint64_t version = 1;
  void touch() { ++version; }
};

// A picture for meshes and UI images: RGBA8, rows from the top.
struct Texture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 1;
};

enum class BlendMode { opaque, alpha, additive };

// Gentle motion the renderer gives scenery from the game's clock (kelp in the current, light
// shafts swinging, light breathing on the floor) without the mesh being touched: each vertex
// moves along `offset` (world units) times its weight, the mesh's uv.x (0 where it is rooted,
// 1 at its free end), and its colour breathes by `pulse` (0.3: 30 % brighter and darker), in
// a wave of `period` seconds whose phase at the vertex is its uv.y (radians), with a second,
// quicker wave over it so the motion never looks mechanical. A mesh that sways is drawn
// every frame, also under a Backdrop (the still part stays in its picture). Its uvs are its
// weights and phases, so a swaying mesh has no texture.
struct Sway {
  vec3 offset{0};
  float pulse = 0;
  float period = 6;
  bool moves() const { return pulse != 0 || offset != vec3(0); }
};

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Texture> texture;  // optional
  vec4 color{1, 1, 1, 1};            // the material colour
  vec4 emission{0, 0, 0, 0};         // added after lighting (glow)
  BlendMode blend = BlendMode::opaque;
  bool lit = true;
  bool cast_depth = true;  // write depth (off for soft transparent layers)
  int sorting_order = 0;   // transparent draws: lower first, then back to front
  Sway sway;               // none unless set
};

// Text standing in the scene, facing the camera's plane.
class TextMesh : public Component {
 public:
  std::string text;
  vec4 color{1, 1, 1, 1};
  float character_size = 0.25f;  // world units per line of text
  bool outline = true;           // dark outline, readable on any background
  int sorting_order = 100;
};

struct Particle {
  vec3 position{0};
  vec3 velocity{0};
  vec4 color{1, 1, 1, 1};
  float size = 0.1f;
  float age = 0;
  float lifetime = 1;
};

enum class ParticleShape { sphere, hemisphere, cone, ring };

// A particle emitter simulated on the logic side; the renderer draws `particles`.
// Shapes are in the object's local axes: hemisphere and cone open toward +Y (the cone's
// base disc has shape_radius), the ring lies in the XZ plane and throws outward.
class ParticleSystem : public Behaviour {
 public:
  // Settings (content).
  bool play_on_awake = true;
  bool looping = false;
  float duration = 1;  // seconds of emission per cycle
  float start_lifetime = 1;
  float start_speed = 1;
  float start_size = 0.1f;
  vec4 start_color{1, 1, 1, 1};
  vec4 end_color{1, 1, 1, 0};  // colour at the end of a particle's life
  float gravity_modifier = 0;
  float rate_over_time = 10;  // particles per second while emitting
  int burst_count = 0;        // emitted at once when play starts
  int max_particles = 200;
  ParticleShape shape = ParticleShape::sphere;
  float shape_radius = 0.1f;
  float shape_angle = 25;   // cone half angle, degrees
  bool world_space = true;  // particles stay where they were emitted
  BlendMode blend = BlendMode::alpha;
  int sorting_order = 50;

  // Control.
  void play();
  void stop();  // stops emitting; live particles finish their life
  void clear();
  void emit(int count);
  bool is_playing() const { return playing_; }
  bool is_alive() const { return playing_ || !particles.empty(); }

  std::vector<Particle> particles;  // positions in world space when world_space

  void awake() override;
  void on_enable() override;  // plays when play_on_awake (every time the object shows)
  void update() override;

  // Seconds into the current emission cycle.
  float cycle_time() const { return emit_clock_; }

 private:
  void spawn_one();
  void simulate(float dt);
  bool playing_ = false;
  float emit_clock_ = 0;
  float emit_accum_ = 0;
};

}  // namespace eng
