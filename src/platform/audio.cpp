#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"

namespace eng {

namespace {
constexpr int mixer_channels = 32;
AudioSystem* g_device_system = nullptr;

int pitch_key(float pitch) { return int(std::lround(std::clamp(std::abs(pitch), 0.05f, 8.0f) * 100)); }
}  // namespace

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, double length_seconds, Generator generator)
    : name_(std::move(name)), length_(std::max(0.0, length_seconds)), generator_(std::move(generator)) {}

AudioClip::~AudioClip() {
  for (auto& [k, p] : pcm_)
    if (p.chunk) Mix_FreeChunk(p.chunk);
}

const synth::StereoBuffer& AudioClip::samples(int rate) {
  std::lock_guard<std::mutex> hold(made_);
  if (samples_.rate != rate || samples_.left.empty()) {
    samples_ = generator_ ? generator_(rate) : synth::StereoBuffer{};
    samples_.rate = rate;
    if (samples_.right.size() != samples_.left.size()) samples_.right = samples_.left;
  }
  return samples_;
}

bool AudioClip::has_samples(int rate) const {
  std::lock_guard<std::mutex> hold(made_);
  return samples_.rate == rate && !samples_.left.empty();
}

Mix_Chunk* AudioClip::chunk(float pitch) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
  const synth::StereoBuffer& s = samples(freq);
  if (!pcm_.empty() && pcm_rate_ != freq) {
    for (auto& [k, p] : pcm_)
      if (p.chunk) Mix_FreeChunk(p.chunk);
    pcm_.clear();
  }
  pcm_rate_ = freq;
  const int key = pitch_key(pitch);
  auto it = pcm_.find(key);
  if (it != pcm_.end()) return it->second.chunk;
  // Interleaved float stereo, resampled for the pitch (a higher pitch plays faster).
  const double step = key / 100.0;
  const std::size_t n = s.frames() == 0 ? 0 : std::size_t(double(s.frames()) / step);
  std::vector<float> inter(std::max<std::size_t>(n, 1) * 2, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double src = i * step;
    const std::size_t a = std::min(std::size_t(src), s.frames() - 1), b = std::min(a + 1, s.frames() - 1);
    const float t = float(src - double(a));
    inter[2 * i] = s.left[a] + (s.left[b] - s.left[a]) * t;
    inter[2 * i + 1] = s.right[a] + (s.right[b] - s.right[a]) * t;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 2, freq, format, Uint8(channels), freq) < 0) {
    log_warn("audio", "cannot convert clip {} to the mixer's format: {}", name_, SDL_GetError());
    return nullptr;
  }
  Pcm pcm;
  const std::size_t in_bytes = inter.size() * sizeof(float);
  pcm.bytes.resize(in_bytes * std::size_t(std::max(1, cvt.len_mult)));
  std::memcpy(pcm.bytes.data(), inter.data(), in_bytes);
  cvt.buf = pcm.bytes.data();
  cvt.len = int(in_bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_warn("audio", "cannot convert clip {}: {}", name_, SDL_GetError());
    return nullptr;
  }
  pcm.bytes.resize(std::size_t(cvt.needed ? cvt.len_cvt : int(in_bytes)));
  pcm.chunk = Mix_QuickLoad_RAW(pcm.bytes.data(), Uint32(pcm.bytes.size()));
  if (!pcm.chunk) {
    log_warn("audio", "cannot make a mixer chunk for {}: {}", name_, Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* c = pcm.chunk;
  pcm_.emplace(key, std::move(pcm));  // the vector's heap block does not move with it
  return c;
}

// ---- AudioSystem ----

std::unique_ptr<AudioSystem> AudioSystem::create(bool open_device) {
  std::unique_ptr<AudioSystem> a(new AudioSystem());
  if (!open_device) return a;
  if (g_device_system) {
    log_warn("audio", "the mixer is already open; this audio system runs without a device");
    return a;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_warn("audio", "no sound ({}); the game runs silent", SDL_GetError());
    return a;
  }
  if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
    log_warn("audio", "cannot open the mixer ({}); the game runs silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return a;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  Mix_AllocateChannels(mixer_channels);
  // The mixer does not say which device it opened; it is the one that now plays (ours is
  // the only one the game opens), and it is what a suspend pauses.
  for (SDL_AudioDeviceID id = 1; id < 32 && !a->device_id_; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) a->device_id_ = id;
  a->device_ = true;
  a->rate_ = freq;
  a->format_ = format;
  a->channels_ = channels;
  g_device_system = a.get();
  log_info("audio", "mixer open: {} Hz, {} channels, driver {}", freq, channels,
           SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return a;
}

AudioSystem::~AudioSystem() {
  for (auto& r : tracked_)
    if (AudioSource* s = r.get()) s->stop();
  if (device_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_system = nullptr;
  }
}

AudioSystem* AudioSystem::current() { return g_device_system; }

void AudioSystem::set_master_volume(float v) {
  master_ = std::clamp(v, 0.0f, 1.0f);
  if (device_) Mix_MasterVolume(int(std::lround(master_ * MIX_MAX_VOLUME)));
}

void AudioSystem::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // The whole device holds: every voice stays where it is and new ones wait with it.
  if (device_id_) SDL_PauseAudioDevice(device_id_, paused ? 1 : 0);
}

int AudioSystem::start_voice(Mix_Chunk* chunk, bool loop, float volume) {
  if (!device_ || !chunk) return -1;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {
    // All channels busy: make room rather than drop the sound.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + 8);
    ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return -1;
  }
  Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  return ch;
}

void AudioSystem::stop_voice(int channel, Mix_Chunk* chunk) {
  if (!device_ || channel < 0) return;
  // The channel may have finished and been given to another sound since.
  if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
}

void AudioSystem::set_voice_volume(int channel, Mix_Chunk* chunk, float volume) {
  if (!device_ || channel < 0) return;
  if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk)
    Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioSystem::track(AudioSource& s) {
  for (auto& r : tracked_)
    if (r.get() == &s) return;
  tracked_.emplace_back(&s);
}

void AudioSystem::update(Engine& e) {
  const double now = e.time().time;
  std::vector<Ref<AudioSource>> keep;
  for (auto& r : tracked_) {
    AudioSource* s = r.get();
    if (!s) continue;
    // Finished one-shots leave; volume changes reach the playing voice.
    auto& shots = s->shots_;
    shots.erase(std::remove_if(shots.begin(), shots.end(), [&](const AudioSource::Voice& v) { return v.ends <= now; }),
                shots.end());
    if (s->playing_ && !s->loop && now >= s->main_.ends) s->playing_ = false;
    if (s->playing_) set_voice_volume(s->main_.channel, s->main_.chunk, s->volume);
    if (s->playing_ || !s->shots_.empty()) keep.push_back(r);
  }
  tracked_ = std::move(keep);
}

AudioSystem* audio_system(const Engine& e) {
  return dynamic_cast<AudioSystem*>(const_cast<Engine&>(e).modules().audio.get());
}

float master_volume(const Engine& e) {
  const AudioSystem* a = audio_system(e);
  return a ? a->master_volume() : 1.0f;
}

void set_master_volume(Engine& e, float v) {
  if (AudioSystem* a = audio_system(e)) a->set_master_volume(v);
}

// ---- AudioSource ----

void AudioSource::play() {
  stop();
  if (!clip) return;
  const double now = engine().time().time;
  playing_ = true;
  started_ = now;
  const float p = std::max(std::abs(pitch), 0.05f);
  main_ = Voice{};
  main_.ends = loop ? std::numeric_limits<double>::infinity() : now + clip->length_seconds() / p;
  main_.volume = volume;
  if (AudioSystem* a = audio_system(engine())) {
    if (a->has_device()) {
      main_.chunk = clip->chunk(pitch);
      main_.channel = a->start_voice(main_.chunk, loop, volume);
    }
    a->track(*this);
  }
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale) {
  if (!c || !is_active_and_enabled()) return;
  Voice v;
  v.ends = engine().time().time + c->length_seconds() / std::max(std::abs(pitch), 0.05f);
  v.volume = volume * volume_scale;
  if (AudioSystem* a = audio_system(engine())) {
    if (a->has_device()) {
      v.chunk = c->chunk(pitch);
      v.channel = a->start_voice(v.chunk, false, v.volume);
    }
    a->track(*this);
  }
  shots_.push_back(v);
}

void AudioSource::stop() {
  AudioSystem* a = audio_system(engine());
  if (a) {
    a->stop_voice(main_.channel, main_.chunk);
    for (const Voice& v : shots_) a->stop_voice(v.channel, v.chunk);
  }
  main_ = Voice{};
  shots_.clear();
  playing_ = false;
}

bool AudioSource::is_playing() const {
  const double now = engine().time().time;
  if (playing_ && (loop || now < main_.ends)) return true;
  for (const Voice& v : shots_)
    if (now < v.ends) return true;
  return false;
}

double AudioSource::end_time() const { return playing_ ? main_.ends : started_; }

void AudioSource::on_enable() {
  if (play_on_awake && clip && !playing_) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

}  // namespace eng
