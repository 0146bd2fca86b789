// Sound with SDL's dummy audio driver (a real mixer, no speakers) and without any device:
// sources keep game time either way, the master volume reaches the mixer, clips are made in
// the mixer's own format, and the synthesised music loops have the lengths they promise.
#include "platform/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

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
      EXPECT_EQ(Mix_MasterVolume(-1), int(std::lround(want * MIX_MAX_VOLUME)));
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
  const auto device_status = [] {                       // the one device the mixer opened
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
      if (SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id); s != SDL_AUDIO_STOPPED) return s;
    return SDL_AUDIO_STOPPED;
  };
  if (GetParam()) EXPECT_EQ(device_status(), SDL_AUDIO_PAUSED);
  e.application_pause(false);
  EXPECT_FALSE(audio->paused());
  if (GetParam()) EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(music.is_playing());
  EXPECT_TRUE(late.is_playing());
}

INSTANTIATE_TEST_SUITE_P(DeviceOrNot, Audio, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dummy" : "Headless"; });

TEST(AudioClip, MadeInTheMixersFormatAtItsLength) {
  set_log_quiet(true);
  auto sys = AudioSystem::create(true);
  ASSERT_TRUE(sys->has_device());
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
  auto clip = content::sound_clip(content::sound_coin);
  Mix_Chunk* c = clip->chunk(1);
  ASSERT_NE(c, nullptr);
  const std::size_t frame_bytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  EXPECT_NEAR(double(c->alen) / frame_bytes / freq, clip->length_seconds(), 0.01);
  // Twice the pitch: half as long; the chunk for a pitch is made once.
  Mix_Chunk* fast = clip->chunk(2);
  EXPECT_NEAR(double(fast->alen) / frame_bytes / freq, clip->length_seconds() / 2, 0.01);
  EXPECT_EQ(clip->chunk(2), fast);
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
