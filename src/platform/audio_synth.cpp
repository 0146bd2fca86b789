/*
 * Builds sound as arrays of float samples, from single waveforms up to whole looped songs. For a
 * song, each note's beat times become frames, render_note makes a mono note (some instruments at a
 * reduced rate, then stretched back), mix_into adds it to the stereo loop, and echo and a final
 * level adjustment follow. Effects take a shorter path: a caller's function supplies the samples
 * and only the ends are faded. The filters and decays carry state from one sample to the next, so
 * sample loops must run forwards and step each of them once per frame.
 */
#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace eng::synth {

namespace {
constexpr double two_pi = 6.283185307179586;

// Sine by table with linear interpolation: the music is made at start, and libm's sin() per
// sample per partial is most of that time. The error (< 1e-6) is far below hearing.
struct SineTable {
  static constexpr int size = 4096;
  // The extra entry closes the circle: interpolating in the last interval, i = 4095, reads
  // v[4096].
  float v[size + 1];
  SineTable() {
    for (int i = 0; i <= size; ++i) v[i] = float(std::sin(two_pi * i / size));
  }
};
// Filled during static initialisation and constant afterwards, so threads can share it without a
// lock. A static initialiser in another source file must not rely on it being ready.
const SineTable sine_table;

// Takes cycles, not radians: 1.25 loses its whole cycle, 0.25 * 4096 gives entry 1024, and the
// result is 1.
inline float fsin(double cycles) {
  const double f = (cycles - std::floor(cycles)) * SineTable::size;
  const int i = int(f);
  const float t = float(f - i);
  return sine_table.v[i] + (sine_table.v[i + 1] - sine_table.v[i]) * t;
}

// e^(-rate * t) stepped by one multiplication a sample.
struct Decay {
  // `step` is the factor for one sample, so next() must be called exactly once per frame. It
  // returns the value before stepping, which makes the first result 1. At 18 per second the value
  // is down to about 0.37 after 1/18 s.
  float value = 1, step = 1;
  Decay(float per_second, int sample_rate) : step(float(std::exp(-double(per_second) / sample_rate))) {}
  float next() {
    const float v = value;
    value *= step;
    return v;
  }
};
}  // namespace

float StereoBuffer::peak() const {
  float p = 0;
  for (float v : left) p = std::max(p, std::abs(v));
  for (float v : right) p = std::max(p, std::abs(v));
  return p;
}

void StereoBuffer::normalize(float target) {
  const float p = peak();
  // Silence, or an empty buffer whose peak is 0, is left alone; dividing by such a peak would blow
  // up the scale.
  if (p <= 1e-9f) return;
  const float k = target / p;
  for (float& v : left) v *= k;
  for (float& v : right) v *= k;
}

float oscillator(Wave w, double phase, std::uint32_t& noise) {
  const double f = phase - std::floor(phase);
  switch (w) {
    case Wave::sine:
      return fsin(f);
    case Wave::triangle:
      // Rises from -1 at phase 0 to 1 at 0.5 and falls back, so unlike the sine it does not start
      // at zero.
      return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::square:
      return f < 0.5 ? 1.0f : -1.0f;
    case Wave::saw:
      return float(2 * f - 1);
    case Wave::noise:
      // A 32-bit xorshift step on the caller's state. The state must not be zero, because zero
      // maps to itself and the output would stick at -1.
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      return float(noise) / 2147483648.0f - 1.0f;
  }
  return 0;
}

float Envelope::at(float t, float len) const {
  if (t < 0) return 0;
  // Level while the note is still held, x seconds in. The release uses it too, to find the level
  // it starts from.
  auto held = [&](float x) {
    if (x < attack) return attack > 0 ? x / attack : 1.0f;
    x -= attack;
    if (x < decay) return 1.0f - (1.0f - sustain) * (decay > 0 ? x / decay : 1.0f);
    return sustain;
  };
  if (t < len) return held(t);
  // A note let go during its attack fades from the level it had reached, not from the sustain
  // level. With attack 0.9 and release 1.6, a note held 0.45 s releases from 0.5 and is at 0.25
  // after another 0.8 s.
  const float at_release = held(len);
  const float r = t - len;
  if (release <= 0 || r >= release) return 0;
  return at_release * (1.0f - r / release);
}

// Turns the cutoff into the share of the remaining distance covered per sample: 3000 Hz at 48000
// gives about 0.325. The filter's memory is not reset.
void OnePole::set_lowpass(float hz, int rate) { a_ = float(1.0 - std::exp(-two_pi * double(hz) / double(rate))); }

void Biquad::set_lowpass(float hz, float q, int rate) {
  // The clamp keeps the angle below pi, where its sine is positive; at 48000 the highest cutoff is
  // 21600 Hz. `q` is a divisor below and must be above zero.
  const double w = two_pi * std::clamp(double(hz), 10.0, rate * 0.45) / rate;
  const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  b0_ = float((1 - c) / 2 / a0);
  b1_ = float((1 - c) / a0);
  b2_ = b0_;
  a1_ = float(-2 * c / a0);
  a2_ = float((1 - alpha) / a0);
}

void Biquad::set_bandpass(float hz, float q, int rate) {
  const double w = two_pi * std::clamp(double(hz), 10.0, rate * 0.45) / rate;
  const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  // The outer two input weights cancel and the middle one is 0, so a constant input dies away,
  // while the centre frequency passes at gain 1.
  b0_ = float(alpha / a0);
  b1_ = 0;
  b2_ = float(-alpha / a0);
  a1_ = float(-2 * c / a0);
  a2_ = float((1 - alpha) / a0);
}

float Biquad::process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must be moved before the newer one is overwritten, or both history slots would
  // hold the same sample.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880; fractional notes fall in between.
float midi_to_hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Sets the buffer's tail in both render_note and render_note_at, and is also the envelope's
// release where an instrument has one. The two uses must agree, or the note would be cut off early
// or end in silence.
float release_of(Instrument inst) {
  switch (inst) {
    case Instrument::pad:
      return 1.6f;
    case Instrument::bell:
      return 2.2f;
    case Instrument::chime:
      return 2.8f;
    case Instrument::pluck:
      return 0.5f;
    case Instrument::bass:
      return 0.25f;
    case Instrument::flute:
      return 0.18f;
    case Instrument::epiano:
      return 1.2f;
    case Instrument::marimba:
      return 0.5f;
    case Instrument::taiko:
      return 0.6f;
    case Instrument::shaker:
      return 0.08f;
    case Instrument::kick:
      return 0.3f;
  }
  return 0.3f;
}

namespace {
std::vector<float> render_note_at(Instrument inst, float hz, float seconds, int rate);

// How much lower a rate an instrument can be made at and still have everything it sounds
// below the new Nyquist limit (soft pads and basses have nothing up high).
int decimation(Instrument inst, float hz, int rate) {
  // Whatever the instrument asks for, k is halved at the end until the reduced rate is at least
  // 8000 or k is 1. At 22050 a pad's 4 would give 5512, so it drops to 2 and 11025.
  int k = 1;
  switch (inst) {
    case Instrument::pad:
      k = 4;
      break;
    case Instrument::bass:
      k = 4;
      break;
    case Instrument::epiano:
      k = 2;
      break;
    case Instrument::bell:
    case Instrument::chime:
    case Instrument::marimba:
      // At 48000 this halves the rate for notes below 2000 Hz. The highest partial, 5.4 times the
      // pitch, then stays under 10800 Hz, inside the 12000 Hz limit of the halved rate.
      k = hz * 6 < rate / 4 ? 2 : 1;
      break;
    default:
      k = 1;
      break;
  }
  while (k > 1 && rate / k < 8000) k /= 2;
  return k;
}
}  // namespace

std::vector<float> render_note(Instrument inst, float hz, float seconds, int rate) {
  const int k = decimation(inst, hz, rate);
  if (k == 1) return render_note_at(inst, hz, seconds, rate);
  const std::vector<float> low = render_note_at(inst, hz, seconds, rate / k);
  // The length comes from the full rate, so it does not depend on the reduction chosen.
  const std::size_t n = std::size_t(std::max(0.0f, seconds + release_of(inst)) * float(rate));
  std::vector<float> out(n, 0.0f);
  for (std::size_t i = 0; i < n && !low.empty(); ++i) {
    const float src = float(i) / float(k);
    // Both neighbours are clamped, since the last few output frames lie beyond the final low-rate
    // sample.
    const std::size_t a = std::min(std::size_t(src), low.size() - 1), b = std::min(a + 1, low.size() - 1);
    out[i] = low[a] + (low[b] - low[a]) * (src - float(a));
  }
  return out;
}

namespace {
std::vector<float> render_note_at(Instrument inst, float hz, float seconds, int rate) {
  const float total = seconds + release_of(inst);
  const std::size_t n = std::size_t(std::max(0.0f, total) * float(rate));
  std::vector<float> out(n, 0.0f);
  // Seeded from the pitch alone, so rendering the same note again gives the same noise.
  std::uint32_t noise = 0x9E3779B9u ^ std::uint32_t(hz * 1000);
  const double dt = 1.0 / rate;
  switch (inst) {
    case Instrument::pad: {
      // Three detuned saws, softened by a low-pass, with a slow swell.
      Envelope env{0.9f, 0.6f, 0.8f, release_of(inst)};
      OnePole lp1, lp2;
      // Two equal filters in series cut the highs more steeply than one. The cutoff follows the
      // pitch at four times its frequency until 350 Hz, then stays at 1400.
      lp1.set_lowpass(std::min(1400.0f, hz * 4), rate);
      lp2.set_lowpass(std::min(1400.0f, hz * 4), rate);
      double p1 = 0, p2 = 0.33, p3 = 0.67;
      for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i * dt);
        // The detuning makes the voices beat slowly: at 440 Hz the others run at 442.64 and 437.8.
        p1 += hz * dt;
        p2 += hz * 1.006 * dt;
        p3 += hz * 0.995 * dt;
        const float s = (oscillator(Wave::saw, p1, noise) + oscillator(Wave::saw, p2, noise) +
                         oscillator(Wave::triangle, p3, noise)) /
                        3;
        out[i] = lp2.lowpass(lp1.lowpass(s)) * env.at(t, seconds) * 0.6f;
      }
      break;
    }
    case Instrument::bell:
    case Instrument::chime: {
      // Inharmonic partials with their own decays.
      const bool chime = inst == Instrument::chime;
      const float ratios[3] = {1.0f, chime ? 3.0f : 2.76f, chime ? 5.2f : 5.4f};
      const float amps[3] = {1.0f, 0.45f, 0.22f};
      const float decays[3] = {chime ? 1.6f : 1.1f, 2.6f, 4.5f};
      // These decays run from the strike and ignore when the note is let go; the held length only
      // makes the buffer longer.
      Decay d0(decays[0], rate), d1(decays[1], rate), d2(decays[2], rate);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i * dt;
        const float s = amps[0] * fsin(hz * ratios[0] * t) * d0.next() +
                        amps[1] * fsin(hz * ratios[1] * t) * d1.next() + amps[2] * fsin(hz * ratios[2] * t) * d2.next();
        const float attack = float(std::min(1.0, t / 0.004));
        // A partial may still be audible when the buffer ends, so the last 50 ms ramp to zero. For
        // a bell held 1 s, the lowest partial is still at about 3% after 3.2 s.
        const float end = t > total - 0.05 ? float((total - t) / 0.05) : 1.0f;
        out[i] = s * attack * std::max(end, 0.0f) * 0.5f;
      }
      break;
    }
    case Instrument::pluck: {
      Envelope env{0.005f, 0.35f, 0.15f, release_of(inst)};
      OnePole lp;
      lp.set_lowpass(std::min(5000.0f, hz * 6), rate);
      double p = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i * dt);
        p += hz * dt;
        const float s = 0.8f * oscillator(Wave::triangle, p, noise) + 0.2f * oscillator(Wave::square, p, noise);
        out[i] = lp.lowpass(s) * env.at(t, seconds) * 0.6f;
      }
      break;
    }
    case Instrument::bass: {
      Envelope env{0.01f, 0.2f, 0.6f, release_of(inst)};
      double p = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i * dt);
        p += hz * dt;
        const float s = 0.8f * fsin(p) + 0.25f * oscillator(Wave::triangle, p * 2, noise);
        out[i] = s * env.at(t, seconds) * 0.7f;
      }
      break;
    }
    case Instrument::flute: {
      // Sine with vibrato that grows in, a touch of breath noise.
      Envelope env{0.07f, 0.1f, 0.85f, release_of(inst)};
      OnePole breath;
      breath.set_lowpass(2500, rate);
      double p = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i * dt);
        const float vib = 1.0f + 0.006f * std::min(1.0f, t / 0.4f) * fsin(5.2 * t);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by t would make the phase jump.
        p += hz * vib * dt;
        const float s = fsin(p) + 0.12f * fsin(2 * p) + 0.08f * breath.lowpass(oscillator(Wave::noise, 0, noise));
        out[i] = s * env.at(t, seconds) * 0.45f;
      }
      break;
    }
    case Instrument::epiano: {
      // Two-operator FM with a bright attack that mellows.
      Envelope env{0.005f, 1.2f, 0.3f, release_of(inst)};
      Decay index(3.0f, rate);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i * dt;
        const double ph = hz * t;
        // The modulation depth of 1.4 is in radians and is divided by two_pi because fsin takes
        // cycles. It decays to about 5% after one second, leaving nearly a plain sine.
        const float s = fsin(ph + 1.4 / two_pi * index.next() * fsin(ph));
        out[i] = s * env.at(float(t), seconds) * 0.5f;
      }
      break;
    }
    case Instrument::marimba: {
      Decay d0(7, rate), d1(18, rate);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i * dt;
        const float s = fsin(hz * t) * d0.next() + 0.25f * fsin(hz * 4 * t) * d1.next();
        const float attack = float(std::min(1.0, t / 0.002));
        const float end = t > total - 0.03 ? float((total - t) / 0.03) : 1.0f;
        out[i] = s * attack * std::max(end, 0.0f) * 0.6f;
      }
      break;
    }
    case Instrument::taiko:
    case Instrument::kick: {
      // A drum: a falling sine thump with a soft skin noise.
      const bool taiko = inst == Instrument::taiko;
      const float f0 = taiko ? 140.0f : 110.0f, f1 = taiko ? 55.0f : 45.0f;
      OnePole lp;
      lp.set_lowpass(taiko ? 900.0f : 400.0f, rate);
      double p = 0;
      Decay sweep(18, rate), body_d(taiko ? 6.0f : 9.0f, rate), skin_d(30, rate);
      for (std::size_t i = 0; i < n; ++i) {
        // The pitch comes from f0 and f1, not `hz`, which here only affects the noise seed. A
        // taiko starts at 140 Hz and is near 86 Hz after 1/18 s.
        const float f = f1 + (f0 - f1) * sweep.next();
        p += f * dt;
        const float body = fsin(p) * body_d.next();
        const float skin = lp.lowpass(oscillator(Wave::noise, 0, noise)) * skin_d.next() * (taiko ? 0.6f : 0.3f);
        out[i] = (body + skin) * 0.8f;
      }
      break;
    }
    case Instrument::shaker: {
      OnePole lp;
      lp.set_lowpass(6000, rate);
      Decay d(40, rate);
      for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i * dt);
        const float nz = oscillator(Wave::noise, 0, noise);
        // Subtracting the low-passed noise leaves the part above the cutoff.
        const float hp = nz - lp.lowpass(nz);
        const float env = std::min(1.0f, t / 0.01f) * d.next();
        out[i] = hp * env * 0.35f;
      }
      break;
    }
  }
  return out;
}

}  // namespace

void mix_into(StereoBuffer& out, const std::vector<float>& mono, std::size_t at, float gain, float pan, bool wrap) {
  const std::size_t n = out.frames();
  if (n == 0) return;
  // Equal-power pan.
  const float a = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
  // The squares of the two gains sum to gain squared, so loudness holds as the pan moves; in the
  // centre each side gets about 0.707.
  const float gl = std::cos(a) * gain, gr = std::sin(a) * gain;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    std::size_t k = at + i;
    if (k >= n) {
      if (!wrap) break;
      // A modulo rather than one subtraction, because a note with its tail can be longer than the
      // whole loop.
      k %= n;
    }
    out.left[k] += mono[i] * gl;
    out.right[k] += mono[i] * gr;
  }
}

StereoBuffer render_song(const Song& song, int rate) {
  StereoBuffer out;
  out.rate = rate;
  const double spb = 60.0 / std::max(1.0f, song.bpm);
  const std::size_t frames = std::size_t(song.seconds() * rate);
  out.resize(frames);
  // Keyed by instrument, pitch to a hundredth of a semitone and length to a millisecond. Velocity
  // and pan are left out because mix_into applies them, so notes differing only in those share
  // samples.
  std::map<std::tuple<int, int, int>, std::vector<float>> cache;
  for (const Note& nt : song.notes) {
    const float seconds = float(nt.length * spb);
    const auto key =
        std::make_tuple(int(nt.instrument), int(std::lround(nt.midi * 100)), int(std::lround(seconds * 1000)));
    auto it = cache.find(key);
    if (it == cache.end())
      it = cache.emplace(key, render_note(nt.instrument, midi_to_hz(nt.midi), seconds, rate)).first;
    // Starts past the end wrap: in a 64-beat loop, beat 65 lands on beat 1. Negative starts become
    // 0, and the max avoids a modulo by zero for an empty song.
    const std::size_t at = std::size_t(std::max(0.0, nt.start * spb) * rate) % std::max<std::size_t>(frames, 1);
    mix_into(out, it->second, at, nt.velocity, nt.pan, true);
  }
  // Ping-pong echo, wrapping so the loop stays seamless: two passes settle the feedback.
  if (song.echo_mix > 0 && frames > 0) {
    const std::size_t d = std::size_t(song.echo_beats * spb * rate);
    // A delay of 0 would read the frame being written, and one longer than the loop would make the
    // index below go negative.
    if (d > 0 && d < frames) {
      std::vector<float> el(frames, 0.0f), er(frames, 0.0f);
      OnePole lpl, lpr;
      lpl.set_lowpass(3000, rate);
      lpr.set_lowpass(3000, rate);
      for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < frames; ++i) {
          // The first d frames read from the loop's end, where el and er are still zero on the
          // first pass; the second pass finds the first one's echoes there. Each side reads the
          // other, so repeats alternate.
          const std::size_t j = (i + frames - d) % frames;
          el[i] = lpl.lowpass(out.right[j] * song.echo_mix + er[j] * song.echo_feedback);
          er[i] = lpr.lowpass(out.left[j] * song.echo_mix + el[j] * song.echo_feedback);
        }
      // The echo is added only after both passes, since they read `out` as the dry signal; adding
      // it earlier would echo the echoes a second time.
      for (std::size_t i = 0; i < frames; ++i) {
        out.left[i] += el[i];
        out.right[i] += er[i];
      }
    }
  }
  // Comes last so that the peak includes overlapping notes and echo.
  out.normalize(song.gain);
  return out;
}

StereoBuffer render_effect(float seconds, int rate, const std::function<float(float, std::size_t)>& fn) {
  StereoBuffer out;
  out.rate = rate;
  const std::size_t n = std::size_t(std::max(0.0f, seconds) * float(rate));
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // `fn` is called once per frame in rising order, so it may keep a phase or filter state
    // between calls.
    const float v = fn(float(double(i) / rate), i);
    out.left[i] = out.right[i] = v;
  }
  // A few milliseconds of fade at both ends: no clicks.
  const std::size_t fade = std::min<std::size_t>(n / 2, std::size_t(rate * 0.004));
  // At 48000 each ramp is 192 frames, capped at half the buffer so the two never overlap. The
  // factor starts at 0, so the first and last samples become exactly zero.
  for (std::size_t i = 0; i < fade; ++i) {
    const float k = float(i) / float(std::max<std::size_t>(fade, 1));
    out.left[i] *= k;
    out.right[i] *= k;
    out.left[n - 1 - i] *= k;
    out.right[n - 1 - i] *= k;
  }
  return out;
}

}  // namespace eng::synth
