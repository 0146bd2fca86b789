// Sound: SDL2_mixer channels, a master volume, clips synthesised in the mixer's own format,
// and AudioSource components on scene objects.
//
// Without a device (--headless runs, or no sound card) everything still keeps time: a
// source is playing until its clip's length, divided by its pitch, of game time has passed
// since play(), so game code that waits for a sound to end behaves the same everywhere.
// With a device the clip really plays; the game-time rule still decides is_playing().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_synth.h"
#include "platform/engine.h"

struct Mix_Chunk;

namespace eng {

// A sound. Its samples are made by a generator the first time it plays on a device, at the
// device's rate, and kept; its length is known up front, so headless runs never make them.
class AudioClip {
 public:
  using Generator = std::function<synth::StereoBuffer(int rate)>;
  AudioClip(std::string name, double length_seconds, Generator generator);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  static std::shared_ptr<AudioClip> make(std::string name, double length_seconds, Generator generator) {
    return std::make_shared<AudioClip>(std::move(name), length_seconds, std::move(generator));
  }

  const std::string& name() const { return name_; }
  double length_seconds() const { return length_; }
  // Float samples at `rate` (made on first use, kept for that rate). Safe to call from a
  // worker thread that makes clips ahead of time; a caller waits for a clip being made.
  const synth::StereoBuffer& samples(int rate);
  bool has_samples(int rate) const;

  // The mixer chunk for a pitch (1 = as made); made on first use. Needs an open mixer.
  Mix_Chunk* chunk(float pitch);

 private:
  struct Pcm {
    std::vector<std::uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  std::string name_;
  double length_;
  Generator generator_;
  mutable std::mutex made_;  // guards samples_
  synth::StereoBuffer samples_;
  std::map<int, Pcm> pcm_;  // by pitch in hundredths (main thread only)
  int pcm_rate_ = 0;
};

class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool play_on_awake = true;

  void play();
  // Plays `c` once on a channel of its own, over whatever this source is playing.
  void play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale = 1);
  void stop();
  bool is_playing() const;
  // Game time at which the current clip ends (infinite while looping).
  double end_time() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class AudioSystem;
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    double ends = 0;  // game time
    float volume = 1;
  };
  bool playing_ = false;
  double started_ = 0;
  Voice main_;
  std::vector<Voice> shots_;
};

class AudioSystem : public AudioModule {
 public:
  // With `open_device` the mixer is opened (SDL audio); if that fails the system runs
  // without a device, logging why. Without it no audio device is touched.
  static std::unique_ptr<AudioSystem> create(bool open_device);
  ~AudioSystem() override;

  void update(Engine& e) override;

  float master_volume() const { return master_; }
  void set_master_volume(float v);
  bool has_device() const { return device_; }
  // The device holds every voice where it is (new ones wait too) until unpaused.
  void set_paused(bool paused) override;
  bool paused() const { return paused_; }
  // The mixer's format (valid with a device).
  int rate() const { return rate_; }
  std::uint16_t format() const { return format_; }
  int channels() const { return channels_; }

  // Used by AudioSource.
  int start_voice(Mix_Chunk* chunk, bool loop, float volume);
  void stop_voice(int channel, Mix_Chunk* chunk);
  void set_voice_volume(int channel, Mix_Chunk* chunk, float volume);
  void track(AudioSource& s);

  static AudioSystem* current();  // the one with an open device, if any

 private:
  AudioSystem() = default;
  bool device_ = false;
  bool paused_ = false;
  std::uint32_t device_id_ = 0;  // the mixer's SDL audio device
  float master_ = 1;
  int rate_ = 48000;
  std::uint16_t format_ = 0;
  int channels_ = 2;
  std::vector<Ref<AudioSource>> tracked_;
};

// The engine's AudioSystem, or nullptr when none is installed.
AudioSystem* audio_system(const Engine& e);
// Master volume through the engine's AudioSystem (1 when there is none; setting is then a no-op).
float master_volume(const Engine& e);
void set_master_volume(Engine& e, float v);

}  // namespace eng
