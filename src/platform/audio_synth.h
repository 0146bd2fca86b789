// Sound synthesis for the game's clips and music: oscillators, noise, envelopes, filters,
// a small instrument set and a sequencer that renders seamless loops.
//
// Everything renders float stereo at the rate asked for (the mixer's), so a clip is made
// once in the device's own format and never resampled.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace eng::synth {

struct StereoBuffer {
  int rate = 48000;
  std::vector<float> left, right;
  std::size_t frames() const { return left.size(); }
  double seconds() const { return rate > 0 ? double(left.size()) / rate : 0; }
  void resize(std::size_t n) {
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
  }
  // Peak absolute sample over both channels.
  float peak() const;
  // Scales so the peak is `target` (no change for silence).
  void normalize(float target);
};

enum class Wave { sine, triangle, square, saw, noise };

// One cycle per unit of phase; noise ignores the phase.
float oscillator(Wave w, double phase, std::uint32_t& noise_state);

// Attack, decay to the sustain level, release after the note's length. Times in seconds.
struct Envelope {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.2f;
  float at(float t, float note_length) const;
  float tail(float note_length) const { return note_length + release; }
};

// First-order filters (cheap, smooth) and a resonant two-pole low-pass.
class OnePole {
 public:
  void set_lowpass(float cutoff_hz, int rate);
  float lowpass(float x) { return y_ += a_ * (x - y_); }
  float highpass(float x) { return x - lowpass(x); }

 private:
  float a_ = 1, y_ = 0;
};

class Biquad {
 public:
  void set_lowpass(float cutoff_hz, float q, int rate);
  void set_bandpass(float center_hz, float q, int rate);
  float process(float x);

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

float midi_to_hz(float midi);

// The instruments of the music.
enum class Instrument { pad, bell, pluck, bass, flute, epiano, marimba, taiko, shaker, kick, chime };

// Renders one note (mono) of `seconds` held length, tail included, at `hz`.
std::vector<float> render_note(Instrument inst, float hz, float seconds, int rate);
// Seconds the note sounds after it is let go.
float release_of(Instrument inst);

struct Note {
  float start = 0;   // beats
  float length = 1;  // beats
  float midi = 60;   // pitch (drums ignore it, or use it as a tuning)
  float velocity = 0.8f;
  float pan = 0;  // -1 left .. 1 right
  Instrument instrument = Instrument::pluck;
};

struct Song {
  float bpm = 100;
  int beats = 64;  // loop length
  std::vector<Note> notes;
  float echo_beats = 0.75f;  // ping-pong echo delay
  float echo_feedback = 0.3f;
  float echo_mix = 0.25f;
  float gain = 0.8f;  // peak after mixing
  double seconds() const { return double(beats) * 60.0 / double(bpm); }
};

// Renders a song as a loop: tails that run past the end come back in at the start, so the
// buffer plays seamlessly when repeated. Identical notes are rendered once and reused.
StereoBuffer render_song(const Song& song, int rate);

// Adds a mono signal into a stereo buffer at `at_frame` (wrapping when `wrap`) with a pan.
void mix_into(StereoBuffer& out, const std::vector<float>& mono, std::size_t at_frame, float gain, float pan,
              bool wrap);

// A sound effect built sample by sample: fn(t seconds, frame index) -> mono sample.
StereoBuffer render_effect(float seconds, int rate, const std::function<float(float, std::size_t)>& fn);

}  // namespace eng::synth
