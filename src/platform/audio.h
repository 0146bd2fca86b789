// Sound: a small mixer of our own on an SDL audio device (float stereo voices, a master
// volume), clips synthesised at the device's rate, and AudioSource components on scene objects.
// The game makes every sound itself, so it needs no decoders: a voice is samples, a place in
// them, a loop flag and a volume.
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

namespace eng {

// A clip's samples at the device's rate for one pitch: interleaved stereo float (L R L R ...).
struct Pcm {
  std::vector<float> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

// The voices that sound on the device. SDL's audio thread calls mix(); the game thread starts
// and stops voices. Each voice plays its Pcm from the start, once or looping, at its volume
// times the master volume; the sum is limited to [-1, 1]. A change of volume, and a stop, is
// ramped over one buffer so that it does not click. Voice ids are never reused: stopping or
// changing a voice that has already ended does nothing.
class Mixer {
 public:
  using VoiceId = std::uint64_t;
  Mixer();
  VoiceId start(std::shared_ptr<const Pcm> pcm, bool loop, float volume);
  void stop(VoiceId id);
  void stop_all();
  void set_volume(VoiceId id, float volume);
  bool playing(VoiceId id) const;
  std::size_t voices() const;
  void set_master(float volume);
  float master() const;
  // Writes `frames` stereo frames to `out` (the sum of the voices) and moves the voices on.
  void mix(float* out, std::size_t frames);
  // Frames mixed so far (the device's clock: it stands while the device is paused).
  std::uint64_t frames_mixed() const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const Pcm> pcm;
    std::size_t at = 0;  // next frame
    bool loop = false;
    bool stopping = false;  // fades out over the next buffer, then leaves
    float volume = 1;
    float applied = -1;  // gain the last buffer ended on (< 0: none yet)
  };
  mutable std::mutex m_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1;
  std::uint64_t mixed_ = 0;
};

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

  // The samples for a device at `rate` and a pitch (1 = as made; 2 plays twice as fast and
  // lasts half as long), made on first use and kept. Main thread only.
  std::shared_ptr<const Pcm> pcm(int rate, float pitch);

 private:
  std::string name_;
  double length_;
  Generator generator_;
  mutable std::mutex made_;  // guards samples_
  synth::StereoBuffer samples_;
  std::map<int, std::shared_ptr<const Pcm>> pcm_;  // by pitch in hundredths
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
    Mixer::VoiceId id = 0;  // 0: not on a device
    double ends = 0;        // game time
    float volume = 1;
  };
  bool playing_ = false;
  double started_ = 0;
  Voice main_;
  std::vector<Voice> shots_;
};

class AudioSystem : public AudioModule {
 public:
  // With `open_device` an SDL audio device is opened for the mixer; if that fails the system
  // runs without a device, logging why. Without it no audio device is touched.
  static std::unique_ptr<AudioSystem> create(bool open_device);
  ~AudioSystem() override;

  void update(Engine& e) override;

  float master_volume() const { return master_; }
  void set_master_volume(float v);
  bool has_device() const { return device_; }
  // The device holds every voice where it is (new ones wait too) until unpaused.
  void set_paused(bool paused) override;
  bool paused() const { return paused_; }
  // The device's format (valid with a device): float stereo at rate().
  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // The mixer feeding the device; nullptr without one.
  Mixer* mixer() { return mixer_.get(); }
  std::uint32_t device_id() const { return device_id_; }

  // Used by AudioSource.
  Mixer::VoiceId start_voice(std::shared_ptr<const Pcm> pcm, bool loop, float volume);
  void stop_voice(Mixer::VoiceId id);
  void set_voice_volume(Mixer::VoiceId id, float volume);
  void track(AudioSource& s);

  static AudioSystem* current();  // the one with an open device, if any

 private:
  AudioSystem() = default;
  bool device_ = false;
  bool paused_ = false;
  std::uint32_t device_id_ = 0;  // the SDL audio device the mixer feeds
  std::unique_ptr<Mixer> mixer_;
  float master_ = 1;
  int rate_ = 48000;
  int channels_ = 2;
  std::vector<Ref<AudioSource>> tracked_;
};

// The engine's AudioSystem, or nullptr when none is installed.
AudioSystem* audio_system(const Engine& e);
// Master volume through the engine's AudioSystem (1 when there is none; setting is then a no-op).
float master_volume(const Engine& e);
void set_master_volume(Engine& e, float v);

}  // namespace eng
