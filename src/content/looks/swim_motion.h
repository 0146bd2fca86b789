// Visual motion of the tank's creatures, all below the root: these never move the object the
// game steers and never touch physics.
//
// swim_motion bends meshes with a wave that travels along local -Z (from a head at +Z to a
// tail behind it), its amplitude growing toward the tail: the oarfish's body and fins, and
// a jelly's tentacles. The meshes are rewritten from their base positions every frame.
// bell_pulse beats a jelly's bell: a quick squeeze and a slow relaxation of a child's scale.
//
// Both read a "tempo" from the object the Animator animates (see below), so an animation
// state can quicken the wave (the lunge) or change the beat without knowing these classes.
#pragma once
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/render_components.h"

namespace content {

class swim_motion : public eng::Behaviour {
 public:
  struct Part {
    eng::MeshRenderer* renderer = nullptr;
    std::vector<eng::vec3> base_positions;
    std::vector<eng::vec3> base_normals;
    // Per vertex: 0 follows the body wave only, 1 adds the full ripple (fin edges, ray tips).
    std::vector<float> ripple;
    // Per vertex, optional: added to the phase (several tentacles merged into one mesh).
    // It and `phase` are read when the part is first bent.
    std::vector<float> vertex_phase;
    float phase = 0;          // added to the wave's phase (tentacles out of step)
    eng::vec3 side{1, 0, 0};  // the direction the wave bends this part (perpendicular to Z)
    float gain = 1;           // scales the body wave for this part

    // Per vertex, worked out from the settings when they change (see Shape): the wave's
    // amplitude and its slope along Z, and the cosine and sine of the phase offsets of the
    // body wave and of the ripple. A frame then needs no trigonometry per vertex.
    struct Wave {
      float amp, amp_slope, cos_body, sin_body, cos_ripple, sin_ripple;
    };
    std::vector<Wave> wave;
  };

  // Settings (content).
  float head_z = 4;   // the wave starts here ...
  float tail_z = -4;  // ... and grows toward here
  float amplitude_head = 0.04f;
  float amplitude_tail = 0.5f;
  float amplitude_power = 1.5f;  // how the amplitude grows from head to tail
  float wavelength = 5;          // local units
  float frequency = 0.5f;        // waves per second at tempo 1
  float ripple_amplitude = 0.06f;
  float ripple_wavelength = 0.9f;
  float ripple_frequency = 1.6f;
  // The bending is only seen: runs that draw nothing (headless) skip it unless asked.
  bool bend_when_not_drawn = false;
  // The animated tempo: the local scale x of this object multiplies the frequency (the
  // Animator animates it; 1 when there is none) and its local scale y the amplitude.
  eng::GameObject* tempo_source = nullptr;
  // The creature's Animator, if any: its playback speed (which the tank varies per creature)
  // also sets the pace of the wave.
  eng::Animator* animator = nullptr;

  // Starts bending `r`'s mesh (taken as it is now: its base shape).
  Part& add(eng::MeshRenderer& r, float phase = 0, eng::vec3 side = {1, 0, 0}, float gain = 1);

  void update() override;

  // Bends every part to the wave's phase `t` (radians of the body wave) with the given
  // amplitude scale; update() calls this with the running phase.
  void apply(float t, float amplitude_scale = 1);
  // Lateral offset of a point at local z for the wave phase t (no ripple).
  float offset_at(float z, float t) const;

  std::vector<Part> parts;
  float body_phase = 0;
  float ripple_phase = 0;

 private:
  // The settings the per-vertex constants were worked out for.
  struct Shape {
    float head_z, tail_z, amplitude_head, amplitude_tail, amplitude_power, wavelength, ripple_wavelength;
    bool operator==(const Shape&) const = default;
  };
  Shape shape() const;
  void prepare(Part& p) const;
  Shape prepared_for_{};
  bool prepared_ = false;
};

class bell_pulse : public eng::Behaviour {
 public:
  // Settings (content).
  eng::GameObject* bell = nullptr;  // scaled around its own origin; the bell's axis is local Z
  float rate = 0.7f;                // beats per second at tempo 1
  float depth = 0.12f;              // radial squeeze at the peak of a beat
  float phase = 0;                  // start of the cycle, 0..1 (companions beat out of step)
  // As for swim_motion: local scale x multiplies the rate, local scale y the depth.
  eng::GameObject* tempo_source = nullptr;
  eng::Animator* animator = nullptr;

  void start() override;
  void update() override;

  // Squeeze of a beat at cycle position c (0..1): a quick rise, a slow relaxation, 0..1.
  static float beat_shape(float c);

  eng::vec3 base_scale{1};
  float cycle = 0;
};

}  // namespace content
