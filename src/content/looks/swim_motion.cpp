#include "content/looks/swim_motion.h"

#include <algorithm>
#include <cmath>

#include "content/looks/maths.h"

namespace content {

namespace {
// (frequency factor, amplitude factor) from the animated tempo object and the animator's speed.
eng::vec2 tempo_of(const eng::GameObject* src, const eng::Animator* anim) {
  eng::vec2 t{1, 1};
  if (src) t = {src->transform.local_scale.x, src->transform.local_scale.y};
  if (anim) t.x *= anim->speed;
  return t;
}
}  // namespace

swim_motion::Part& swim_motion::add(eng::MeshRenderer& r, float phase, eng::vec3 side, float gain) {
  Part p;
  p.renderer = &r;
  if (r.mesh) {
    p.base_positions = r.mesh->positions;
    p.base_normals = r.mesh->normals;
  }
  p.ripple.assign(p.base_positions.size(), 0.0f);
  p.phase = phase;
  p.side = side;
  p.gain = gain;
  parts.push_back(std::move(p));
  return parts.back();
}

float swim_motion::offset_at(float z, float t) const {
  const float length = std::max(head_z - tail_z, 1e-3f);
  const float s = std::clamp((head_z - z) / length, 0.0f, 1.0f);  // 0 at the head, 1 at the tail
  const float amp = amplitude_head + (amplitude_tail - amplitude_head) * std::pow(s, amplitude_power);
  const float k = two_pi / std::max(wavelength, 1e-3f);
  // Crests sit where t - k·(head - z) is constant: they move toward the tail as t grows.
  return amp * std::sin(t - k * (head_z - z));
}

swim_motion::Shape swim_motion::shape() const {
  return {head_z, tail_z, amplitude_head, amplitude_tail, amplitude_power, wavelength, ripple_wavelength};
}

// The wave at a vertex is amp(z)·sin(t + c) with c fixed per vertex, so with sin(t + c) =
// sin t·cos c + cos t·sin c only cos c and sin c need keeping; its slope along Z is
// amp'(z)·sin(t + c) + amp(z)·k·cos(t + c).
void swim_motion::prepare(Part& p) const {
  const float length = std::max(head_z - tail_z, 1e-3f);
  const float k = two_pi / std::max(wavelength, 1e-3f);
  const float kr = two_pi / std::max(ripple_wavelength, 1e-3f);
  const std::size_t n = p.base_positions.size();
  const bool phased = p.vertex_phase.size() == n;
  p.wave.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float z = p.base_positions[i].z;
    const float raw = (head_z - z) / length;
    const float s = std::clamp(raw, 0.0f, 1.0f);
    const float grow = amplitude_tail - amplitude_head;
    // d amp / dz; flat beyond the head and the tail, where the amplitude stops changing.
    const float slope = raw > 0 && raw < 1 ? -grow * amplitude_power * std::pow(s, amplitude_power - 1) / length : 0.0f;
    const float extra = p.phase + (phased ? p.vertex_phase[i] : 0.0f);
    const float body = extra - k * (head_z - z);
    const float ripple = extra - kr * (head_z - z);
    p.wave[i] = {amplitude_head + grow * std::pow(s, amplitude_power),
                 slope,
                 std::cos(body),
                 std::sin(body),
                 std::cos(ripple),
                 std::sin(ripple)};
  }
}

void swim_motion::apply(float t, float amplitude_scale) {
  const float k = two_pi / std::max(wavelength, 1e-3f);
  const float kr = two_pi / std::max(ripple_wavelength, 1e-3f);
  if (!prepared_ || !(prepared_for_ == shape())) {
    for (Part& p : parts) p.wave.clear();
    prepared_for_ = shape();
    prepared_ = true;
  }
  const float st = std::sin(t), ct = std::cos(t);
  const float sr = std::sin(ripple_phase), cr = std::cos(ripple_phase);
  for (Part& p : parts) {
    if (!p.renderer || !p.renderer->mesh) continue;
    eng::Mesh& m = *p.renderer->mesh;
    if (m.positions.size() != p.base_positions.size()) continue;  // mesh replaced: leave it alone
    const std::size_t n = p.base_positions.size();
    if (p.wave.size() != n) prepare(p);
    const bool has_normals = m.normals.size() == p.base_normals.size();
    const float g = p.gain * amplitude_scale;
    const float gr = ripple_amplitude * amplitude_scale;
    const bool rippled = p.ripple.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
      const eng::vec3 b = p.base_positions[i];
      const Part::Wave& w = p.wave[i];
      const float sin_a = st * w.cos_body + ct * w.sin_body;
      const float cos_a = ct * w.cos_body - st * w.sin_body;
      float d = g * w.amp * sin_a;
      float slope = g * (w.amp_slope * sin_a + w.amp * k * cos_a);
      const float r = rippled ? p.ripple[i] : 0.0f;
      if (r != 0) {
        const float sin_r = sr * w.cos_ripple + cr * w.sin_ripple;
        const float cos_r = cr * w.cos_ripple - sr * w.sin_ripple;
        d += r * gr * sin_r;
        slope += r * gr * kr * cos_r;
      }
      m.positions[i] = b + p.side * d;
      if (has_normals) {
        // Turn the normal with the bend: about the axis perpendicular to Z and the bend side.
        const eng::vec3 nb = p.base_normals[i];
        const float inv = 1.0f / std::sqrt(1 + slope * slope);
        const float c = inv, sn = slope * inv;
        const float along_side = glm::dot(nb, p.side);
        const eng::vec3 rest = nb - p.side * along_side - eng::vec3(0, 0, nb.z);
        const float ns = along_side * c + nb.z * sn;
        const float nz = -along_side * sn + nb.z * c;
        m.normals[i] = rest + p.side * ns + eng::vec3(0, 0, nz);
      }
    }
    m.touch();
  }
}

void swim_motion::update() {
  const float dt = float(engine().time().delta);
  const eng::vec2 tempo = tempo_of(tempo_source, animator);
  body_phase = std::fmod(body_phase + two_pi * frequency * tempo.x * dt, two_pi * 64);
  ripple_phase = std::fmod(ripple_phase + two_pi * ripple_frequency * tempo.x * dt, two_pi * 64);
  if (engine().modules().render || bend_when_not_drawn) apply(body_phase, tempo.y);
}

float bell_pulse::beat_shape(float c) {
  c = c - std::floor(c);
  constexpr float rise = 0.28f;  // share of the cycle spent squeezing
  if (c < rise) {
    const float x = c / rise;
    return x * x * (3 - 2 * x);
  }
  const float x = (c - rise) / (1 - rise);
  const float y = 1 - x;
  return y * y * (3 - 2 * y);
}

void bell_pulse::start() {
  if (bell) base_scale = bell->transform.local_scale;
  cycle = phase;
}

void bell_pulse::update() {
  if (!bell) return;
  const eng::vec2 tempo = tempo_of(tempo_source, animator);
  cycle += rate * tempo.x * float(engine().time().delta);
  cycle -= std::floor(cycle);
  const float b = beat_shape(cycle) * depth * tempo.y;
  // The bell narrows and lengthens a little as it squeezes (its volume stays about the same).
  bell->transform.local_scale = base_scale * eng::vec3(1 - b, 1 - b, 1 + 0.7f * b);
}

}  // namespace content
