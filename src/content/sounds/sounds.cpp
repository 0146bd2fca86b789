/*
 * Synthesises the effects and music from formulas and note lists, and wraps them in clips and in
 * templates for the objects that play them. make_effect renders one effect sample by sample, and
 * the four track functions write scores that render_song turns into audio. sound_clip and
 * music_clip cache one clip per id or track; each clip holds a function that makes its samples
 * once a rate is known. prepare_sounds creates the clips first and then has a worker thread ask
 * for their samples. The templates fetch clips from the same caches when they are built.
 */
#include "content/sounds/sounds.h"

#include <array>
#include <cmath>
#include <string>
#include <thread>

#include "content/looks/maths.h"
#include "scenes/bgm_no.h"
#include "scenes/ochi_sound_saisei.h"

namespace content {

namespace {

using eng::synth::Instrument;
using eng::synth::Note;
using eng::synth::Song;
using eng::synth::StereoBuffer;

// A small deterministic noise source for the effects.
struct Noise {
  // The state must never be 0: the shifts and xors would then give 0 for ever. Every Noise starts
  // from this same seed, so a sound comes out the same each time it is rendered.
  std::uint32_t s = 0x12345678u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 gives -1..1.
    return float(s) / 2147483648.0f - 1.0f;
  }
};

// A sine whose frequency moves: integrates the phase sample by sample.
struct Sweep {
  // Counted in cycles, not radians, and kept as a double so that small steps are not lost as it
  // grows. It carries on when the frequency changes, so a jump in pitch makes no jump in the wave.
  double phase = 0;
  float step(float hz, int rate) {
    phase += double(hz) / rate;
    return std::sin(two_pi * float(phase - std::floor(phase)));
  }
};

// A single gliding tone that dies away. The pitch moves by equal ratios, not equal steps: from 420
// to 1500 Hz it passes about 794 Hz halfway, not 960. Equal f0 and f1 give a steady tone, and f0
// must not be 0 because it divides.
StereoBuffer blip(int rate, float seconds, float f0, float f1, float decay, float gain) {
  Sweep osc;
  // The lambda owns its copy of the oscillator and is mutable, since each sample continues from
  // the phase of the one before. The samples therefore have to be asked for in order.
  return eng::synth::render_effect(seconds, rate, [=](float t, std::size_t) mutable {
    const float k = std::min(1.0f, t / seconds);
    const float hz = f0 * std::pow(f1 / f0, k);
    return osc.step(hz, rate) * std::exp(-t * decay) * gain;
  });
}

// Renders one effect from local state only, so it can run on the worker thread. The length given
// to render_effect in each case must match that id's entry in effect_seconds, which the clip
// reports before any samples exist.
StereoBuffer make_effect(SoundId id, int rate) {
  switch (id) {
    case sound_open: {
      // Two quick rising bubbles.
      Sweep a, b;
      return eng::synth::render_effect(0.16f, rate, [=](float t, std::size_t) mutable {
        float v = a.step(520 + 2400 * t, rate) * std::exp(-t * 38) * 0.5f;
        // b is first stepped when its bubble begins, so it starts near zero phase and comes in
        // without a click. The envelope counts from that moment too, hence t - 0.055f.
        if (t > 0.055f) v += b.step(760 + 3200 * (t - 0.055f), rate) * std::exp(-(t - 0.055f) * 36) * 0.45f;
        return v;
      });
    }
    // The reverse of the opening sound: two overlapping tones that fall, the first from 900 to 540
    // Hz and the second from 640 to 460 Hz.
    case sound_close: {
      Sweep a, b;
      return eng::synth::render_effect(0.18f, rate, [=](float t, std::size_t) mutable {
        float v = a.step(900 - 2000 * t, rate) * std::exp(-t * 34) * 0.5f;
        if (t > 0.06f) v += b.step(640 - 1500 * (t - 0.06f), rate) * std::exp(-(t - 0.06f) * 32) * 0.4f;
        return v;
      });
    }
    case sound_splash: {
      // Filtered noise falling in brightness, with a few bubbles rising out of it.
      Noise n;
      eng::synth::Biquad lp;
      Sweep bub[4];
      return eng::synth::render_effect(0.7f, rate, [=](float t, std::size_t i) mutable {
        // The cutoff falls from 5300 Hz to about 375 Hz at the end. It is updated once in 64
        // samples, and since i = 0 counts too, the filter is set before the first sample goes
        // through it.
        if (i % 64 == 0) lp.set_lowpass(300 + 5000 * std::exp(-t * 6), 0.9f, rate);
        float v = lp.process(n.next()) * std::exp(-t * 5.5f) * 0.9f;
        for (int k = 0; k < 4; ++k) {
          // The bubbles start at 0.08, 0.19, 0.30 and 0.41 s, at 380, 640, 900 and 1160 Hz. Each
          // has its own oscillator, because they overlap.
          const float at = 0.08f + 0.11f * float(k);
          if (t > at) v += bub[k].step(380 + 260 * float(k) + 1600 * (t - at), rate) * std::exp(-(t - at) * 30) * 0.22f;
        }
        return v;
      });
    }
    case sound_tap: {
      // A soft "bloop" with a wobble, as a drop on still water.
      Sweep a;
      return eng::synth::render_effect(0.32f, rate, [=](float t, std::size_t) mutable {
        // The pitch rises from 300 towards 720 Hz, reaching about 565 Hz after 0.05 s, with a
        // wobble of 25 Hz either way, 18 times a second.
        const float hz = 300 + 420 * (1 - std::exp(-t * 20)) + 25 * std::sin(two_pi * 18 * t);
        return a.step(hz, rate) * std::exp(-t * 13) * 0.55f;
      });
    }
    case sound_heart:
      return blip(rate, 0.22f, 420, 1500, 14, 0.5f);
    case sound_coin: {
      // Two bright tones, B5 then E6.
      Sweep a;
      return eng::synth::render_effect(0.42f, rate, [=](float t, std::size_t) mutable {
        const float hz = t < 0.07f ? 987.8f : 1318.5f;
        // Time restarts with the second tone so that it gets a fresh attack, while the shared
        // oscillator keeps its phase across the change.
        const float local = t < 0.07f ? t : t - 0.07f;
        const float s = a.step(hz, rate);
        // Mixes in a little square wave (0.3 * 0.5 = 0.15) for brightness. The peak is 0.85 before
        // the envelope.
        const float tone = 0.7f * s + 0.3f * (s > 0 ? 1.0f : -1.0f) * 0.5f;
        return tone * std::exp(-local * (t < 0.07f ? 4.0f : 7.5f)) * 0.42f;
      });
    }
    case sound_scoop: {
      // A swish of water: band-passed noise sweeping up.
      Noise n;
      eng::synth::Biquad bp;
      return eng::synth::render_effect(0.38f, rate, [=](float t, std::size_t i) mutable {
        if (i % 64 == 0) bp.set_bandpass(500 + 2600 * (t / 0.38f), 1.6f, rate);
        // Half a sine arch: silent at both ends and loudest in the middle, so the clip neither
        // starts nor stops with a click.
        const float env = std::sin(3.14159f * std::min(1.0f, t / 0.38f));  // 3.14159 keeps the clip as made
        return bp.process(n.next()) * env * 1.4f;
      });
    }
    case sound_tear: {
      // Paper: bright noise chopped into crackles.
      Noise n, gate;
      eng::synth::OnePole lp;
      // The cutoff is set before the lambda is made, because the lambda works on a copy of the
      // filter.
      lp.set_lowpass(1800, rate);
      float g = 0;
      return eng::synth::render_effect(0.34f, rate, [=](float t, std::size_t i) mutable {
        // Picks a new loudness about 220 times a second, every 218 samples at 48000. The rate must
        // be at least 220, or the integer division gives 0 and the remainder is undefined. Values
        // above -0.2 cover 60 % of the range, so roughly three crackles in five are loud.
        if (i % std::size_t(rate / 220) == 0) g = gate.next() > -0.2f ? 1.0f : 0.15f;
        const float x = n.next();
        // What the low-pass removes is the high part, so subtracting its output leaves the noise
        // above about 1800 Hz.
        const float hp = x - lp.lowpass(x);
        return hp * g * (1 - t / 0.34f) * 0.7f;
      });
    }
    case sound_beep:
      return blip(rate, 0.16f, 880, 880, 8, 0.45f);
    case sound_beep_go:
      return blip(rate, 0.42f, 1318.5f, 1318.5f, 5, 0.45f);
    case sound_fail: {
      // A low, slightly beating buzz.
      eng::synth::OnePole lp;
      lp.set_lowpass(900, rate);
      double p1 = 0, p2 = 0;
      return eng::synth::render_effect(0.55f, rate, [=](float t, std::size_t) mutable {
        p1 += 110.0 / rate;
        p2 += 116.5 / rate;
        // Two square waves at 110 and 116.5 Hz drift in and out of step 6.5 times a second, which
        // makes the beating. Their sum is -2, 0 or 2.
        const float sq = (p1 - std::floor(p1) < 0.5 ? 1.0f : -1.0f) + (p2 - std::floor(p2) < 0.5 ? 1.0f : -1.0f);
        // Fades in over 0.02 s and out over the last 0.1 s; at t = 0.5 the level is half.
        const float env = std::min(1.0f, t / 0.02f) * (t > 0.45f ? (0.55f - t) / 0.1f : 1.0f);
        return lp.lowpass(sq) * env * 0.3f;
      });
    }
    case sound_collect: {
      // Three quick rising notes.
      Sweep a;
      return eng::synth::render_effect(0.3f, rate, [=](float t, std::size_t) mutable {
        // The limit of 2 lets the last note ring from 0.14 s to the end and keeps the array index
        // in range. At t = 0.29 the division alone would give 4.
        const int step = std::min(2, int(t / 0.07f));
        const float hz = std::array<float, 3>{1046.5f, 1318.5f, 1568.0f}[std::size_t(step)];
        const float local = t - 0.07f * float(step);
        return a.step(hz, rate) * std::exp(-local * (step == 2 ? 9.0f : 22.0f)) * 0.4f;
      });
    }
    case sound_pop: {
      // A springy "boing": a tone bending up with a fast wobble.
      Sweep a;
      return eng::synth::render_effect(0.24f, rate, [=](float t, std::size_t) mutable {
        const float hz = 260 + 520 * (1 - std::exp(-t * 18)) + 40 * std::sin(two_pi * 26 * t);
        // The decay alone still leaves about 6 % at the end, so the last factor fades the final
        // 0.04 s to zero.
        return a.step(hz, rate) * std::exp(-t * 12) * 0.45f * std::min(1.0f, (0.24f - t) / 0.04f);
      });
    }
    case sound_catch: {
      // A wooden bonk, then a bright sparkle over it.
      Sweep a, b;
      Noise n;
      return eng::synth::render_effect(0.32f, rate, [=](float t, std::size_t) mutable {
        float v = a.step(420 - 180 * std::min(1.0f, t * 20), rate) * std::exp(-t * 30) * 0.55f;
        // A burst of noise for the knock. The rise over 0.004 s softens its first edge, and the
        // steep decay leaves little of it by the time the sparkle enters at 0.05 s.
        v += n.next() * std::exp(-t * 90) * 0.15f * std::min(1.0f, t / 0.004f);
        if (t > 0.05f) v += b.step(1975.5f, rate) * std::exp(-(t - 0.05f) * 14) * 0.22f;
        return v;
      });
    }
    case sound_combo: {
      // Four quick rising notes, C6 E6 G6 C7.
      Sweep a;
      return eng::synth::render_effect(0.36f, rate, [=](float t, std::size_t) mutable {
        const int step = std::min(3, int(t / 0.06f));
        const float hz = std::array<float, 4>{1046.5f, 1318.5f, 1568.0f, 2093.0f}[std::size_t(step)];
        const float local = t - 0.06f * float(step);
        return a.step(hz, rate) * std::exp(-local * (step == 3 ? 8.0f : 20.0f)) * 0.36f *
               std::min(1.0f, (0.36f - t) / 0.05f);
      });
    }
    case sound_countdown: {
      // The countdown's pictures change every second: a beep with each of 3, 2, 1, a high go.
      Sweep a;
      return eng::synth::render_effect(3.45f, rate, [=](float t, std::size_t) mutable {
        const int beat = std::min(3, int(t));
        const float local = t - float(beat);
        // Silence between beeps: each of the first three lasts 0.18 s of its second. The
        // oscillator rests meanwhile. Both returns must be float, or the lambda's return type
        // cannot be deduced.
        if (beat < 3 && local > 0.18f) return 0.0f;
        const float hz = beat < 3 ? 880.0f : 1318.5f;
        // Stays above 1, and so has no effect through min(), until the last 0.03 s of a beep or
        // the last 0.06 s of the final tone.
        const float tail = beat < 3 ? (0.18f - local) / 0.03f : (3.45f - t) / 0.06f;
        return a.step(hz, rate) * std::exp(-local * (beat < 3 ? 8.0f : 5.0f)) * 0.42f * std::min(1.0f, tail);
      });
    }
    // Listed so that the switch names every enumerator. It leads to the empty buffer below.
    case sound_count:
      break;
  }
  return StereoBuffer{rate, {}, {}};
}

// Both tables are indexed by SoundId and must keep the enum's order. An id added without entries
// still compiles, and gets a length of 0 and a null name.
constexpr std::array<float, sound_count> effect_seconds = {0.16f, 0.18f, 0.7f,  0.32f, 0.22f, 0.42f, 0.38f, 0.34f,
                                                           0.16f, 0.42f, 0.55f, 0.3f,  0.24f, 0.32f, 0.36f, 3.45f};
constexpr std::array<const char*, sound_count> effect_names = {
    "open", "close",   "splash", "tap",     "heart", "coin",  "scoop", "tear",
    "beep", "beep_go", "fail",   "collect", "pop",   "catch", "combo", "countdown"};

// ---- music ----

void add(Song& s, Instrument inst, float start, float len, float midi, float vel, float pan = 0) {
  s.notes.push_back(Note{start, len, midi, vel, pan, inst});
}

// A melody written as (beats, midi) pairs; midi 0 is a rest.
void melody(Song& s, Instrument inst, float start, std::initializer_list<std::pair<float, float>> notes, float vel,
            float pan = 0, float legato = 0.9f) {
  // Time moves on by the full length, while the note sounds for only the legato share of it, so
  // repeated notes stay apart. A rest moves time and adds nothing.
  float t = start;
  for (auto [len, midi] : notes) {
    if (midi > 0) add(s, inst, t, len * legato, midi, vel, pan);
    t += len;
  }
}

// Track 0: calm ambient. Slow pads, a deep soft bass and a few bell notes; 64 bpm, 32 beats.
Song calm() {
  // Every part has to fill s.beats exactly for the loop to join up: 8 chords of 4 beats and a bell
  // phrase that also sums to 32. At 64 bpm that is 30 s.
  Song s;
  s.bpm = 64;
  s.beats = 32;
  s.echo_beats = 0.75f;
  s.echo_feedback = 0.35f;
  s.echo_mix = 0.3f;
  s.gain = 0.6f;
  // Cmaj7, Am9, Fmaj7, G6sus, Em7, Am7, Dm9, Gsus
  const std::array<std::array<float, 4>, 8> chords = {{{48, 55, 59, 64},
                                                       {45, 52, 59, 60},
                                                       {41, 52, 57, 60},
                                                       {43, 50, 55, 64},
                                                       {40, 50, 55, 59},
                                                       {45, 52, 55, 60},
                                                       {38, 53, 57, 64},
                                                       {43, 50, 55, 60}}};
  for (int c = 0; c < 8; ++c) {
    const float t = float(c) * 4;
    // Entry 0 of a chord is its bass note, so the pad takes entries 1 to 3, spread to one side,
    // the centre and the other side.
    for (int k = 1; k < 4; ++k)
      add(s, Instrument::pad, t, 4, chords[std::size_t(c)][std::size_t(k)], 0.28f, k == 1 ? -0.5f : k == 3 ? 0.5f : 0);
    add(s, Instrument::bass, t, 3.5f, chords[std::size_t(c)][0] - 12 + 12, 0.4f);
  }
  // Bells: a slow, open phrase on the pentatonic scale.
  melody(s, Instrument::bell, 0,
         {{2, 76},
          {1.5f, 79},
          {4.5f, 84},
          {2, 81},
          {2, 79},
          {4, 76},
          {2, 74},
          {2, 76},
          {4, 79},
          {1, 0},
          {1, 72},
          {1, 74},
          {5, 76}},
         0.32f, 0.3f);
  add(s, Instrument::chime, 14, 2, 91, 0.12f, -0.6f);
  add(s, Instrument::chime, 30, 2, 88, 0.12f, 0.6f);
  return s;
}

// Track 1: cheerful. G, D, Em, C with plucked arpeggios, a marimba tune, bass and shaker;
// 112 bpm, 48 beats.
Song cheerful() {
  Song s;
  s.bpm = 112;
  s.beats = 48;
  s.echo_beats = 0.75f;
  s.echo_feedback = 0.2f;
  s.echo_mix = 0.15f;
  s.gain = 0.65f;
  const std::array<std::array<float, 4>, 4> chords = {
      {{43, 55, 59, 62}, {38, 54, 57, 62}, {40, 55, 59, 64}, {36, 55, 60, 64}}};
  for (int bar = 0; bar < 12; ++bar) {
    const auto& ch = chords[std::size_t(bar % 4)];
    const float t = float(bar) * 4;
    add(s, Instrument::bass, t, 1.5f, ch[0], 0.55f);
    add(s, Instrument::bass, t + 2, 1.5f, ch[0] + 7, 0.45f);
    // Eight half-beat notes up and down the chord, two of them an octave higher. The first bar
    // gives 55, 59, 62, 71, 62, 59, 67, 59.
    const float arp[8] = {ch[1], ch[2], ch[3], ch[2] + 12, ch[3], ch[2], ch[1] + 12, ch[2]};
    for (int k = 0; k < 8; ++k)
      add(s, Instrument::pluck, t + 0.5f * float(k), 0.45f, arp[k], 0.22f, k % 2 ? 0.4f : -0.4f);
    for (int k = 0; k < 4; ++k) add(s, Instrument::shaker, t + float(k) + 0.5f, 0.1f, 60, 0.3f, 0.5f);
    add(s, Instrument::kick, t, 0.3f, 36, 0.45f);
    add(s, Instrument::kick, t + 2, 0.3f, 36, 0.35f);
  }
  for (int cycle = 0; cycle < 3; ++cycle) {
    const float t = float(cycle) * 16;
    melody(s, Instrument::marimba, t,
           {{1, 71},
            {0.5f, 74},
            {0.5f, 71},
            {1, 69},
            {1, 67},
            {1, 69},
            {0.5f, 66},
            {0.5f, 69},
            {2, 74},
            {1, 67},
            {1, 71},
            {1, 76},
            {1, 74}},
           0.5f, 0.1f);
    // The tune is 12 beats plus an ending of 4, three times over, which makes 48. The last ending
    // differs from the first two.
    if (cycle < 2)
      melody(s, Instrument::marimba, t + 12, {{1, 72}, {0.5f, 71}, {0.5f, 69}, {2, 67}}, 0.5f, 0.1f);
    else
      melody(s, Instrument::marimba, t + 12, {{1, 72}, {1, 74}, {1, 71}, {1, 67}}, 0.5f, 0.1f);
  }
  return s;
}

// Track 2: playful festival. A flute tune on the five-note festival scale over taiko,
// small bells and a plucked ostinato; 126 bpm, 48 beats.
Song festival() {
  Song s;
  s.bpm = 126;
  s.beats = 48;
  s.echo_beats = 0.5f;
  s.echo_feedback = 0.2f;
  s.echo_mix = 0.15f;
  s.gain = 0.65f;
  for (int bar = 0; bar < 12; ++bar) {
    const float t = float(bar) * 4;
    add(s, Instrument::taiko, t, 0.5f, 40, 0.7f);
    add(s, Instrument::taiko, t + 2, 0.5f, 40, 0.55f);
    add(s, Instrument::taiko, t + 2.5f, 0.5f, 40, 0.45f);
    if (bar % 2 == 1) add(s, Instrument::taiko, t + 3.5f, 0.5f, 40, 0.4f);
    for (int k = 0; k < 4; ++k) add(s, Instrument::chime, t + float(k) + 0.5f, 0.2f, 98, 0.06f, 0.6f);
    const float ost[8] = {50, 57, 62, 57, 50, 57, 64, 57};
    for (int k = 0; k < 8; ++k) add(s, Instrument::pluck, t + 0.5f * float(k), 0.4f, ost[k], 0.2f, -0.4f);
    add(s, Instrument::bass, t, 3.5f, 38, 0.35f);
  }
  for (int cycle = 0; cycle < 3; ++cycle) {
    const float t = float(cycle) * 16;
    // The middle of the three passes plays an octave higher, 12 semitones. One pass sums to 16
    // beats, so three fill the 48.
    const float up = cycle == 1 ? 12.0f : 0.0f;
    melody(s, Instrument::flute, t,
           {{0.5f, 74 + up}, {0.5f, 76 + up}, {1, 79 + up},    {0.5f, 81 + up}, {0.5f, 79 + up}, {1, 76 + up},
            {0.5f, 74 + up}, {0.5f, 76 + up}, {0.5f, 74 + up}, {0.5f, 71 + up}, {2, 69 + up},    {0.5f, 69 + up},
            {0.5f, 71 + up}, {1, 74 + up},    {0.5f, 76 + up}, {0.5f, 79 + up}, {1, 81 + up},    {0.5f, 83 + up},
            {0.5f, 81 + up}, {0.5f, 79 + up}, {0.5f, 76 + up}, {2, 74 + up}},
           0.42f, 0.15f, 0.95f);
  }
  return s;
}

// Track 3: quiet night. A soft electric piano walking through A minor, a faint pad and a
// few high bells; 66 bpm, 32 beats.
Song night() {
  Song s;
  s.bpm = 66;
  s.beats = 32;
  s.echo_beats = 1.0f;
  s.echo_feedback = 0.35f;
  s.echo_mix = 0.28f;
  s.gain = 0.55f;
  // Am, Fmaj7, C, G, Am, Dm7, Fmaj7, E7sus
  const std::array<std::array<float, 4>, 8> chords = {{{45, 57, 60, 64},
                                                       {41, 57, 60, 64},
                                                       {48, 55, 60, 64},
                                                       {43, 55, 59, 62},
                                                       {45, 57, 60, 64},
                                                       {38, 57, 60, 65},
                                                       {41, 57, 60, 64},
                                                       {40, 56, 59, 64}}};
  for (int c = 0; c < 8; ++c) {
    const auto& ch = chords[std::size_t(c)];
    const float t = float(c) * 4;
    add(s, Instrument::bass, t, 3.8f, ch[0], 0.3f);
    const float arp[4] = {ch[1], ch[2], ch[3], ch[2]};
    // One note per beat, each held for 1.4 beats, so it overlaps the next and the chord blends.
    for (int k = 0; k < 4; ++k) add(s, Instrument::epiano, t + float(k), 1.4f, arp[k], 0.3f, k % 2 ? 0.3f : -0.3f);
    add(s, Instrument::pad, t, 4, ch[2] + 12, 0.1f);
  }
  melody(
      s, Instrument::bell, 0,
      {{3, 76}, {1, 0}, {2, 72}, {2, 0}, {3, 79}, {1, 0}, {4, 74}, {3, 76}, {1, 0}, {2, 77}, {2, 76}, {4, 72}, {4, 71}},
      0.2f, 0.2f);
  return s;
}

}  // namespace

const char* sound_name(SoundId id) { return id >= 0 && id < sound_count ? effect_names[std::size_t(id)] : ""; }

// Makes a clip on its first request and hands out the same one afterwards. Filling the cache takes
// no lock, so clips should be first requested from one thread; prepare_sounds does that before its
// worker starts.
std::shared_ptr<eng::AudioClip> sound_clip(SoundId id) {
  static std::array<std::shared_ptr<eng::AudioClip>, sound_count> clips;
  if (id < 0 || id >= sound_count) return nullptr;
  auto& c = clips[std::size_t(id)];
  if (!c)
    c = eng::AudioClip::make(effect_names[std::size_t(id)], effect_seconds[std::size_t(id)],
                             [id](int rate) { return make_effect(id, rate); });
  return c;
}

std::shared_ptr<eng::AudioClip> sound_clip(std::string_view name) {
  for (int i = 0; i < sound_count; ++i)
    if (name == effect_names[std::size_t(i)]) return sound_clip(SoundId(i));
  return nullptr;
}

eng::synth::Song music_song(int track) {
  switch (track) {
    case 0:
      return calm();
    case 1:
      return cheerful();
    case 2:
      return festival();
    case 3:
      return night();
    default:
      return Song{};
  }
}

const char* music_name(int track) {
  static constexpr const char* names[music_track_count] = {"calm", "cheerful", "festival", "night"};
  return track >= 0 && track < music_track_count ? names[track] : "";
}

std::shared_ptr<eng::AudioClip> music_clip(int track) {
  static std::array<std::shared_ptr<eng::AudioClip>, music_track_count> clips;
  if (track < 0 || track >= music_track_count) return nullptr;
  auto& c = clips[std::size_t(track)];
  if (!c) {
    const Song song = music_song(track);
    // The song is captured by copy, because rendering happens after this function has returned.
    c = eng::AudioClip::make(std::string("music_") + music_name(track), song.seconds(),
                             [song](int rate) { return eng::synth::render_song(song, rate); });
  }
  return c;
}

void prepare_sounds(int rate) {
  // The clips exist before the worker, so the worker (joined when the program ends) is
  // destroyed first.
  std::vector<std::shared_ptr<eng::AudioClip>> clips;
  for (int i = 0; i < sound_count; ++i) clips.push_back(sound_clip(SoundId(i)));  // short ones first
  for (int t = 0; t < music_track_count; ++t) clips.push_back(music_clip(t));
  // A static is initialised once, so a later call starts no second worker, even with another rate.
  // The worker checks for no stop request, so leaving the program waits until the remaining clips
  // are done.
  static std::jthread worker([clips, rate] {
    for (const auto& c : clips) c->samples(rate);
  });
}

eng::Template sound_template(SoundId id) {
  const std::string name = std::string("se_") + sound_name(id);
  // id and name are captured by value because the template outlives this call and can be built
  // many times.
  return {name, [id, name](eng::Engine& e) {
            eng::GameObject& o = e.make_object(name);
            auto& src = o.add<eng::AudioSource>();
            // The source stays silent by itself; ochi_sound_saisei, which gets the same clip,
            // decides when it plays.
            src.play_on_awake = false;
            src.clip = sound_clip(id);
            o.add<ochi_sound_saisei>().audioClip = sound_clip(id);
            return &o;
          }};
}

eng::GameObject& add_panel_sound(eng::Engine& e, eng::GameObject& panel, SoundId id) {
  eng::GameObject* o = sound_template(id).build(e);
  // Set on this one object, so others built from the same template keep their one-shot behaviour.
  // The pointer is used unchecked because the template always adds the component.
  o->get<ochi_sound_saisei>()->on_show = true;
  o->transform.set_parent(&panel);
  return *o;
}

eng::Template music_template(int track) {
  const std::string name = "bgm_track" + std::to_string(track + 1);
  return {name, [track, name](eng::Engine& e) {
            eng::GameObject& o = e.make_object(name);
            o.tag = "bgm";
            auto& src = o.add<eng::AudioSource>();
            // The clip is fetched when the template is built, so preparing all four templates
            // creates no music.
            src.clip = music_clip(track);
            src.loop = true;
            src.play_on_awake = true;
            src.volume = 0.7f;
            return &o;
          }};
}

eng::GameObject& make_music_player(eng::Engine& e) {
  eng::GameObject& o = e.make_object("bgm_player");
  auto& player = o.add<bgm_no>();
  // Maps track numbers to the player's four separate fields. The list must have at least
  // music_track_count entries, as the loop below runs to that count.
  eng::Template* tracks[] = {&player.bgm1, &player.bgm2, &player.bgm3, &player.bgm4};
  for (int t = 0; t < music_track_count; ++t) *tracks[t] = music_template(t);
  return o;
}

}  // namespace content
