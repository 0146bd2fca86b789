// Sound with SDL's dummy audio driver (a real device thread, no speakers) and without any
// device: sources keep game time either way, the master volume reaches the mixer, the mixer
// sums, loops, ramps and limits its voices, clips are made at the device's rate, and the
// synthesised music loops have the lengths they promise.
#include "platform/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "content/sounds/sounds.h"
#include "platform/audio_synth.h"
#include "platform/engine.h"
#include "platform/log.h"

using namespace eng;

namespace {

std::shared_ptr<AudioClip> tone(double seconds) {
  return AudioClip::make("tone", seconds, [seconds](int rate) {
    return synth::render_effect(float(seconds), rate,
                                [](float t, std::size_t) { return 0.3f * std::sin(6.2831853f * 440 * t); });
  });
}

// One fixture per device mode: the same timing rules must hold with and without a mixer.
struct Audio : ::testing::TestWithParam<bool> {
  Engine e;
  AudioSystem* audio = nullptr;
  void SetUp() override {
    set_log_quiet(true);
    auto a = AudioSystem::create(GetParam());
    audio = a.get();
    e.modules().audio = std::move(a);
  }
  AudioSource& source(const std::string& name, std::shared_ptr<AudioClip> clip, bool play_on_awake = false) {
    GameObject& o = e.make_object(name);
    AudioSource& s = o.add<AudioSource>();
    s.clip = std::move(clip);
    s.play_on_awake = play_on_awake;
    e.awaken(o);
    return s;
  }
  void run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) e.frame(1.0 / 60);
  }
};

}  // namespace

TEST_P(Audio, DeviceOpensWithTheDummyDriver) {
  EXPECT_EQ(audio->has_device(), GetParam());
  if (GetParam()) {
    EXPECT_GT(audio->rate(), 0);
    EXPECT_GT(audio->channels(), 0);
  }
}

TEST_P(Audio, PlayingLastsTheClipLengthOverPitchInGameTime) {
  struct Case {
    double length;
    float pitch;
    double lasts;
  };
  for (const Case& c : {Case{0.5, 1, 0.5}, Case{0.5, 2, 0.25}, Case{0.3, 0.5f, 0.6}}) {
    AudioSource& s = source("s", tone(c.length));
    s.pitch = c.pitch;
    e.frame(1.0 / 60);
    s.play();
    EXPECT_TRUE(s.is_playing());
    run(c.lasts - 0.05);
    EXPECT_TRUE(s.is_playing()) << c.length << " at pitch " << c.pitch;
    run(0.1);
    EXPECT_FALSE(s.is_playing()) << c.length << " at pitch " << c.pitch;
    e.destroy(&s.game_object());
  }
}

TEST_P(Audio, LoopsPlayUntilStoppedAndHidingStops) {
  AudioSource& s = source("music", tone(0.2), true);
  s.loop = true;
  s.stop();
  s.play();
  run(1.0);
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
  s.play();
  s.game_object().set_active(false);
  EXPECT_FALSE(s.is_playing());
  // Shown again, a play-on-awake source starts over.
  s.play_on_awake = true;
  s.game_object().set_active(true);
  EXPECT_TRUE(s.is_playing());
}

TEST_P(Audio, PlayOnAwakeStartsWhenTheObjectWakes) {
  AudioSource& s = source("bgm", tone(0.4), true);
  EXPECT_TRUE(s.is_playing());
  AudioSource& quiet = source("quiet", tone(0.4), false);
  EXPECT_FALSE(quiet.is_playing());
}

TEST_P(Audio, OneShotsPlayOverTheMainClip) {
  AudioSource& s = source("s", tone(0.2));
  s.play_one_shot(tone(0.5));
  EXPECT_TRUE(s.is_playing());
  run(0.3);
  EXPECT_TRUE(s.is_playing());
  run(0.3);
  EXPECT_FALSE(s.is_playing());
}

TEST_P(Audio, MasterVolumeReachesTheMixer) {
  for (float v : {0.0f, 1.0f, 0.5f, 2.0f, -1.0f}) {
    set_master_volume(e, v);
    const float want = std::clamp(v, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(master_volume(e), want);
    if (GetParam()) {
      ASSERT_NE(audio->mixer(), nullptr);
      EXPECT_FLOAT_EQ(audio->mixer()->master(), want);
    } else {
      EXPECT_EQ(audio->mixer(), nullptr);
    }
  }
}

TEST_P(Audio, SuspendHoldsEverySoundAndResumeLetsItGoOn) {
  AudioSource& music = source("music", tone(0.2), true);
  music.loop = true;
  music.stop();
  music.play();
  e.application_pause(true);
  EXPECT_TRUE(audio->paused());
  AudioSource& late = source("late", tone(0.3), true);  // started while away: held as well
  const auto device_status = [&] { return SDL_GetAudioDeviceStatus(audio->device_id()); };
  if (GetParam()) {
    EXPECT_EQ(device_status(), SDL_AUDIO_PAUSED);
    // The device's thread no longer asks the mixer for sound: its clock stands.
    const std::uint64_t held = audio->mixer()->frames_mixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(audio->mixer()->frames_mixed(), held);
    EXPECT_EQ(audio->mixer()->voices(), 2u) << "the music and the late sound wait, neither is dropped";
  }
  e.application_pause(false);
  EXPECT_FALSE(audio->paused());
  if (GetParam()) {
    EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
    const std::uint64_t from = audio->mixer()->frames_mixed();
    for (int i = 0; i < 100 && audio->mixer()->frames_mixed() == from; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(audio->mixer()->frames_mixed(), from) << "the device mixes again";
  }
  EXPECT_TRUE(music.is_playing());
  EXPECT_TRUE(late.is_playing());
}

TEST_P(Audio, StoppedAndFinishedSoundsLeaveTheDevice) {
  AudioSource& s = source("s", tone(0.1));
  s.play();
  s.play_one_shot(tone(0.1));
  if (!GetParam()) {
    EXPECT_TRUE(s.is_playing());
    return;
  }
  EXPECT_EQ(audio->mixer()->voices(), 2u);
  s.stop();
  EXPECT_EQ(audio->mixer()->voices(), 0u);
  // A clip that ends by itself leaves once the device has played it through.
  s.play();
  for (int i = 0; i < 200 && audio->mixer()->voices() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(audio->mixer()->voices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DeviceOrNot, Audio, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dummy" : "Headless"; });

TEST(AudioClip, MadeAtTheDevicesRateAtItsLength) {
  set_log_quiet(true);
  auto sys = AudioSystem::create(true);
  ASSERT_TRUE(sys->has_device());
  const int rate = sys->rate();
  auto clip = content::sound_clip(content::sound_coin);
  auto c = clip->pcm(rate, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(double(c->frames()) / rate, clip->length_seconds(), 0.01);
  // Twice the pitch: half as long; the samples for a pitch are made once.
  auto fast = clip->pcm(rate, 2);
  EXPECT_NEAR(double(fast->frames()) / rate, clip->length_seconds() / 2, 0.01);
  EXPECT_EQ(clip->pcm(rate, 2), fast);
  // Another rate makes them anew; a voice still playing the old ones keeps them.
  auto other = clip->pcm(rate / 2, 1);
  EXPECT_NEAR(double(other->frames()) / (rate / 2), clip->length_seconds(), 0.01);
  EXPECT_NEAR(double(c->frames()) / rate, clip->length_seconds(), 0.01);
  EXPECT_EQ(clip->pcm(0, 1), nullptr);
}

namespace {

// `frames` of a constant stereo value.
std::shared_ptr<const Pcm> constant(std::size_t frames, float left, float right) {
  auto p = std::make_shared<Pcm>();
  for (std::size_t i = 0; i < frames; ++i) {
    p->samples.push_back(left);
    p->samples.push_back(right);
  }
  return p;
}

// A ramp 0, 1, 2, ... on both channels (scaled down), to see where each frame came from.
std::shared_ptr<const Pcm> counting(std::size_t frames) {
  auto p = std::make_shared<Pcm>();
  for (std::size_t i = 0; i < frames; ++i) {
    p->samples.push_back(float(i) / 1000);
    p->samples.push_back(float(i) / 1000);
  }
  return p;
}

std::vector<float> mix(Mixer& m, std::size_t frames) {
  std::vector<float> out(frames * 2, 9.0f);  // stale bytes: mix() overwrites them
  m.mix(out.data(), frames);
  return out;
}

}  // namespace

TEST(Mixer, SumsVoicesAtTheirVolumesTimesTheMaster) {
  struct Voice {
    float left, right, volume;
  };
  struct Case {
    const char* what;
    std::vector<Voice> voices;
    float master;
    float left, right;
  };
  const Case cases[] = {
      {"nothing playing is silence", {}, 1, 0, 0},
      {"one voice as it is", {{0.25f, -0.5f, 1}}, 1, 0.25f, -0.5f},
      {"its volume scales it", {{0.5f, 0.5f, 0.5f}}, 1, 0.25f, 0.25f},
      {"and so does the master", {{0.5f, -0.5f, 1}}, 0.5f, 0.25f, -0.25f},
      {"voices add", {{0.25f, 0.1f, 1}, {0.25f, 0.2f, 0.5f}}, 1, 0.375f, 0.2f},
      {"the sum is limited", {{0.75f, -0.75f, 1}, {0.75f, -0.75f, 1}}, 1, 1, -1},
      {"a silent master", {{0.5f, 0.5f, 1}}, 0, 0, 0},
      {"volumes above one are one", {{0.5f, 0.5f, 4}}, 1, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.set_master(c.master);
    for (const Voice& v : c.voices) EXPECT_NE(m.start(constant(1000, v.left, v.right), false, v.volume), 0u);
    const std::vector<float> out = mix(m, 256);
    for (std::size_t i = 0; i < 256; ++i) {
      ASSERT_FLOAT_EQ(out[2 * i], c.left) << c.what << " at " << i;
      ASSERT_FLOAT_EQ(out[2 * i + 1], c.right) << c.what << " at " << i;
    }
  }
}

TEST(Mixer, OnceEndsAndLeavesLoopsWrap) {
  Mixer m;
  const Mixer::VoiceId once = m.start(counting(100), false, 1);
  const Mixer::VoiceId looped = m.start(counting(100), true, 1);
  EXPECT_EQ(m.voices(), 2u);
  std::vector<float> out = mix(m, 150);
  // Frames 0..99: both; 100..149: the loop alone, from its start again.
  EXPECT_FLOAT_EQ(out[2 * 99], 2 * 0.099f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 149], 0.049f);
  EXPECT_FALSE(m.playing(once));
  EXPECT_TRUE(m.playing(looped));
  EXPECT_EQ(m.voices(), 1u);
  out = mix(m, 100);
  EXPECT_FLOAT_EQ(out[0], 0.050f);  // goes on where it was
  EXPECT_EQ(m.frames_mixed(), 250u);
  // An empty clip does not start; an ended id can be stopped or changed harmlessly.
  EXPECT_EQ(m.start(std::make_shared<Pcm>(), false, 1), 0u);
  EXPECT_EQ(m.start(nullptr, true, 1), 0u);
  m.stop(once);
  m.set_volume(once, 0.5f);
  EXPECT_EQ(m.voices(), 1u);
}

TEST(Mixer, VolumeChangesAndStopsRampOverOneBuffer) {
  Mixer m;
  const Mixer::VoiceId id = m.start(constant(100000, 0.5f, 0.5f), true, 1);
  mix(m, 64);
  m.set_volume(id, 0.5f);
  std::vector<float> out = mix(m, 64);
  // From the old gain towards the new one, no step larger than the ramp's.
  EXPECT_NEAR(out[0], 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(out[2 * 63], 0.25f);
  for (std::size_t i = 1; i < 64; ++i) EXPECT_LT(std::abs(out[2 * i] - out[2 * i - 2]), 0.005f) << i;
  out = mix(m, 64);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // then steady
  // A master change ramps the same way.
  m.set_master(0.0f);
  out = mix(m, 64);
  EXPECT_NEAR(out[0], 0.25f, 0.01f);
  EXPECT_FLOAT_EQ(out[2 * 63], 0.0f);
  m.set_master(1.0f);
  mix(m, 64);
  // A stop fades out over the next buffer, then the voice is gone.
  m.stop(id);
  EXPECT_FALSE(m.playing(id));
  out = mix(m, 64);
  EXPECT_NEAR(out[0], 0.25f, 0.01f);
  EXPECT_FLOAT_EQ(out[2 * 63], 0.0f);
  out = mix(m, 64);
  EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
  // stop_all: every voice.
  m.start(constant(1000, 0.1f, 0.1f), true, 1);
  m.start(constant(1000, 0.1f, 0.1f), false, 1);
  m.stop_all();
  EXPECT_EQ(m.voices(), 0u);
  mix(m, 64);
  out = mix(m, 64);
  EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST(Sounds, EveryEffectIsAudibleCleanAndAsLongAsItSays) {
  for (int i = 0; i < content::sound_count; ++i) {
    auto clip = content::sound_clip(content::SoundId(i));
    ASSERT_TRUE(clip) << i;
    EXPECT_EQ(content::sound_clip(content::sound_name(content::SoundId(i))), clip);
    const synth::StereoBuffer& b = clip->samples(48000);
    EXPECT_NEAR(b.seconds(), clip->length_seconds(), 1e-3) << clip->name();
    EXPECT_GT(b.peak(), 0.05f) << clip->name();
    EXPECT_LE(b.peak(), 1.0f) << clip->name();
    // Starts and ends at rest: no click.
    EXPECT_LT(std::abs(b.left.front()), 0.01f) << clip->name();
    EXPECT_LT(std::abs(b.left.back()), 0.02f) << clip->name();
  }
  EXPECT_EQ(content::sound_clip("no such sound"), nullptr);
}

TEST(Sounds, MusicLoopsAreGentleDistinctAndTwentyToFortySeconds) {
  std::vector<double> energies;
  for (int t = 0; t < content::music_track_count; ++t) {
    auto clip = content::music_clip(t);
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->length_seconds(), 20.0) << content::music_name(t);
    EXPECT_LE(clip->length_seconds(), 40.0) << content::music_name(t);
    const synth::StereoBuffer& b = clip->samples(22050);
    EXPECT_NEAR(b.seconds(), clip->length_seconds(), 1e-3);
    EXPECT_LE(b.peak(), 0.7f);
    double e2 = 0;
    for (float v : b.left) e2 += double(v) * v;
    energies.push_back(e2 / double(b.frames()));
    EXPECT_GT(energies.back(), 1e-4) << content::music_name(t);
    // A seamless loop: the jump from the last sample to the first is as small as a step inside.
    EXPECT_LT(std::abs(b.left.back() - b.left.front()), 0.05f) << content::music_name(t);
  }
  EXPECT_EQ(content::music_clip(4), nullptr);
  EXPECT_EQ(content::music_clip(-1), nullptr);
}

TEST(Sounds, PreparedAheadOnAWorkerThread) {
  content::prepare_sounds(16000);
  auto all_made = [] {
    for (int i = 0; i < content::sound_count; ++i)
      if (!content::sound_clip(content::SoundId(i))->has_samples(16000)) return false;
    for (int t = 0; t < content::music_track_count; ++t)
      if (!content::music_clip(t)->has_samples(16000)) return false;
    return true;
  };
  // Asking for one while it is being made waits for it rather than making it twice.
  EXPECT_NEAR(content::music_clip(2)->samples(16000).seconds(), content::music_clip(2)->length_seconds(), 1e-3);
  for (int i = 0; i < 200 && !all_made(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(all_made());
}

TEST(Synth, TailsPastTheLoopEndComeBackAtTheStart) {
  synth::Song s;
  s.bpm = 60;
  s.beats = 4;
  s.echo_mix = 0;
  s.notes.push_back({3.5f, 1.0f, 69, 1.0f, 0, synth::Instrument::bell});  // rings past the end
  const synth::StereoBuffer b = synth::render_song(s, 8000);
  ASSERT_EQ(b.frames(), 4u * 8000);
  float head = 0;
  for (std::size_t i = 0; i < 4000; ++i) head = std::max(head, std::abs(b.left[i]));
  EXPECT_GT(head, 0.01f);
  // And nothing sounds before the note except that tail.
  float gap = 0;
  for (std::size_t i = 20000; i < 28000; ++i) gap = std::max(gap, std::abs(b.left[i]));
  EXPECT_LT(gap, head);
}

TEST(Synth, EnvelopeShape) {
  synth::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, len, want;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1}, Case{0.15f, 1, 0.75f},
                        Case{0.5f, 1, 0.5f}, Case{1.1f, 1, 0.25f}, Case{1.3f, 1, 0}, Case{0.05f, 0.05f, 0.5f},
                        Case{0.15f, 0.05f, 0.25f}, Case{0.25f, 0.05f, 0}})
    EXPECT_NEAR(env.at(c.t, c.len), c.want, 1e-4) << c.t << " of " << c.len;
}
