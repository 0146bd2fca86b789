/*
 * Makes, caches and plays sound. An AudioClip generates its samples on demand and keeps a
 * resampled copy per pitch; an AudioSource starts such copies as voices through the AudioSystem;
 * the Mixer adds the voices together on the device's audio thread, with its mutex guarding what
 * both threads touch. Whether a source is playing is worked out from the engine clock and the clip
 * length, not from the mixer, so the game sees the same timing when no sound device is open.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"

namespace eng {

namespace {
// The one system that owns the sound device, or null; create refuses to open a second.
AudioSystem* g_device_system = nullptr;

// Turns a pitch into whole percent, so nearly equal pitches share a cached copy: 1.256 becomes
// 126. The sign is dropped and the range is 5 to 800, which keeps the resampling step above zero.
int pitch_key(float pitch) { return int(std::lround(std::clamp(std::abs(pitch), 0.05f, 8.0f) * 100)); }

// What the device asks for: frames of float stereo, filled by the mixer.
void fill_device(void* mixer, Uint8* stream, int bytes) {
  // A frame is two floats, so 8192 bytes make 1024 frames.
  static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (2 * sizeof(float)));
}
}  // namespace

// ---- Mixer ----

Mixer::Mixer() { voices_.reserve(64); }  // the audio thread never grows it

// Returns 0 for missing or empty sound, which the callers treat as no voice. The voice shares
// ownership of the samples, so they outlive the clip's cache if need be.
Mixer::VoiceId Mixer::start(std::shared_ptr<const Pcm> pcm, bool loop, float volume) {
  if (!pcm || pcm->frames() == 0) return 0;
  std::lock_guard<std::mutex> hold(m_);
  Voice v;
  v.id = next_++;
  v.pcm = std::move(pcm);
  v.loop = loop;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

// Only marks the voice. The next mix fades it to silence over one block and then removes it, which
// avoids a click; playing and voices already leave it out.
void Mixer::stop(VoiceId id) {
  std::lock_guard<std::mutex> hold(m_);
  for (Voice& v : voices_)
    if (v.id == id) v.stopping = true;
}

void Mixer::stop_all() {
  std::lock_guard<std::mutex> hold(m_);
  for (Voice& v : voices_) v.stopping = true;
}

void Mixer::set_volume(VoiceId id, float volume) {
  std::lock_guard<std::mutex> hold(m_);
  for (Voice& v : voices_)
    if (v.id == id) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::playing(VoiceId id) const {
  std::lock_guard<std::mutex> hold(m_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id && !v.stopping; });
}

std::size_t Mixer::voices() const {
  std::lock_guard<std::mutex> hold(m_);
  return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

void Mixer::set_master(float volume) {
  std::lock_guard<std::mutex> hold(m_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::master() const {
  std::lock_guard<std::mutex> hold(m_);
  return master_;
}

std::uint64_t Mixer::frames_mixed() const {
  std::lock_guard<std::mutex> hold(m_);
  return mixed_;
}

void Mixer::mix(float* out, std::size_t frames) {
  // Cleared first because voices are added on top, and a block without voices must be silent.
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard<std::mutex> hold(m_);
  mixed_ += frames;
  if (frames == 0) return;
  const float step = 1.0f / float(frames);
  for (Voice& v : voices_) {
    const float target = v.stopping ? 0.0f : v.volume * master_;
    // A negative applied gain marks a voice with no earlier gain to ramp from, so it begins at its
    // target at once.
    const float from = v.applied < 0 ? target : v.applied;
    const float* src = v.pcm->samples.data();
    const std::size_t n = v.pcm->frames();
    std::size_t i = 0;
    if (from == target) {
      // The common case: a steady gain.
      while (i < frames && v.at < n) {
        // Copies up to the end of the block or of the sound, whichever is nearer; a looping voice
        // then wraps and goes on filling the same block.
        const std::size_t run = std::min(frames - i, n - v.at);
        const float* s = src + 2 * v.at;
        float* o = out + 2 * i;
        for (std::size_t k = 0; k < 2 * run; ++k) o[k] += s[k] * target;
        i += run;
        v.at += run;
        if (v.at >= n && v.loop) v.at = 0;
      }
    } else {
      for (; i < frames && v.at < n; ++i) {
        // Spreads a gain change over the block and lands on the target at its last frame: from 1
        // to 0 in four frames gives 0.75, 0.5, 0.25 and 0.
        const float g = from + (target - from) * float(i + 1) * step;
        out[2 * i] += src[2 * v.at] * g;
        out[2 * i + 1] += src[2 * v.at + 1] * g;
        if (++v.at >= n && v.loop) v.at = 0;
      }
    }
    v.applied = target;
  }
  // Ended and faded-out voices leave (erasing never allocates, so the audio thread may do it).
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.stopping || v.at >= v.pcm->frames(); }),
                voices_.end());
  // Several loud voices can add up beyond full scale, so the sum is limited at the end.
  for (std::size_t k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, double length_seconds, Generator generator)
    : name_(std::move(name)), length_(std::max(0.0, length_seconds)), generator_(std::move(generator)) {}

AudioClip::~AudioClip() = default;

// Generates on first use and keeps one rate at a time; asking for another rate replaces the
// buffer. The lock is held while generating, so a second caller waits instead of making the
// samples again.
const synth::StereoBuffer& AudioClip::samples(int rate) {
  std::lock_guard<std::mutex> hold(made_);
  if (samples_.rate != rate || samples_.left.empty()) {
    samples_ = generator_ ? generator_(rate) : synth::StereoBuffer{};
    samples_.rate = rate;
    // A generator that fills only the left channel is heard on both sides.
    if (samples_.right.size() != samples_.left.size()) samples_.right = samples_.left;
  }
  return samples_;
}

bool AudioClip::has_samples(int rate) const {
  std::lock_guard<std::mutex> hold(made_);
  return samples_.rate == rate && !samples_.left.empty();
}

std::shared_ptr<const Pcm> AudioClip::pcm(int rate, float pitch) {
  if (rate <= 0) return nullptr;
  const synth::StereoBuffer& s = samples(rate);
  // Cached copies fit one output rate only and are dropped when it changes.
  if (pcm_rate_ != rate) pcm_.clear();  // voices still playing keep their own
  pcm_rate_ = rate;
  const int key = pitch_key(pitch);
  auto it = pcm_.find(key);
  if (it != pcm_.end()) return it->second;
  // Interleaved stereo, resampled for the pitch (a higher pitch plays faster).
  auto pcm = std::make_shared<Pcm>();
  const double step = key / 100.0;
  // Pitch 2 has key 200 and step 2, so 48000 source frames become 24000. An empty source gives n =
  // 0, so the loop, with its frames() - 1, is not entered.
  const std::size_t n = s.frames() == 0 ? 0 : std::size_t(double(s.frames()) / step);
  pcm->samples.assign(n * 2, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const double src = double(i) * step;
    // Blends two neighbouring frames: at pitch 1.5, output frame 1 lies at 1.5, halfway between
    // source frames 1 and 2. The last frame has no neighbour and uses itself.
    const std::size_t a = std::min(std::size_t(src), s.frames() - 1), b = std::min(a + 1, s.frames() - 1);
    const float t = float(src - double(a));
    pcm->samples[2 * i] = s.left[a] + (s.left[b] - s.left[a]) * t;
    pcm->samples[2 * i + 1] = s.right[a] + (s.right[b] - s.right[a]) * t;
  }
  pcm_.emplace(key, pcm);
  return pcm;
}

// ---- AudioSystem ----

std::unique_ptr<AudioSystem> AudioSystem::create(bool open_device) {
  std::unique_ptr<AudioSystem> a(new AudioSystem());
  if (!open_device) return a;
  if (g_device_system) {
    log_warn("audio", "the sound device is already open; this audio system runs without one");
    return a;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_warn("audio", "no sound ({}); the game runs silent", SDL_GetError());
    return a;
  }
  auto mixer = std::make_unique<Mixer>();
  // Float stereo always (SDL converts for the hardware); the rate is the device's own, so
  // clips are made at it and nothing is resampled while playing.
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = fill_device;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // Only the rate may differ from what was asked, so fill_device can rely on stereo floats.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    log_warn("audio", "cannot open a sound device ({}); the game runs silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return a;
  }
  a->device_id_ = id;
  // Moving the unique_ptr leaves the mixer at the same address, so the pointer already given to
  // the callback stays valid.
  a->mixer_ = std::move(mixer);
  a->mixer_->set_master(a->master_);
  a->device_ = true;
  a->rate_ = have.freq;
  a->channels_ = have.channels;
  g_device_system = a.get();
  SDL_PauseAudioDevice(id, 0);  // devices open paused
  log_info("audio", "sound device open: {} Hz, {} channels, driver {}", have.freq, int(have.channels),
           SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
  return a;
}

AudioSystem::~AudioSystem() {
  for (auto& r : tracked_)
    if (AudioSource* s = r.get()) s->stop();
  if (device_) {
    // Must come before the mixer is freed, because the callback uses it until the device is
    // closed.
    SDL_CloseAudioDevice(device_id_);  // the audio thread has stopped when this returns
    mixer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_system = nullptr;
  }
}

AudioSystem* AudioSystem::current() { return g_device_system; }

void AudioSystem::set_master_volume(float v) {
  // Kept here as well as in the mixer, so the setting can be read back without a device.
  master_ = std::clamp(v, 0.0f, 1.0f);
  if (mixer_) mixer_->set_master(master_);
}

void AudioSystem::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // The whole device holds: every voice stays where it is and new ones wait with it.
  if (device_id_) SDL_PauseAudioDevice(device_id_, paused ? 1 : 0);
}

Mixer::VoiceId AudioSystem::start_voice(std::shared_ptr<const Pcm> pcm, bool loop, float volume) {
  if (!mixer_) return 0;
  return mixer_->start(std::move(pcm), loop, volume);
}

void AudioSystem::stop_voice(Mixer::VoiceId id) {
  // An id of 0 means that no voice was started, as happens without a device.
  if (mixer_ && id) mixer_->stop(id);
}

void AudioSystem::set_voice_volume(Mixer::VoiceId id, float volume) {
  if (mixer_ && id) mixer_->set_volume(id, volume);
}

void AudioSystem::track(AudioSource& s) {
  // A source is listed once however many sounds it plays; update drops it when none are left, and
  // the next play adds it again.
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
    // Only the main sound follows later changes of volume; a one-shot keeps the volume it started
    // with.
    if (s->playing_) set_voice_volume(s->main_.id, s->volume);
    if (s->playing_ || !s->shots_.empty()) keep.push_back(r);
  }
  tracked_ = std::move(keep);
}

AudioSystem* audio_system(const Engine& e) {
  // Null when the engine has no audio module or one of another type, so callers must check.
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
  // Silences the main sound and any one-shots of this source, even when there is no clip to play
  // next.
  stop();
  if (!clip) return;
  const double now = engine().time().time;
  playing_ = true;
  started_ = now;
  const float p = std::max(std::abs(pitch), 0.05f);
  main_ = Voice{};
  // A 2-second clip at pitch 2 ends after 1 second. A loop never ends by itself, hence infinity.
  main_.ends = loop ? std::numeric_limits<double>::infinity() : now + clip->length_seconds() / p;
  main_.volume = volume;
  if (AudioSystem* a = audio_system(engine())) {
    if (a->has_device()) {
      main_.id = a->start_voice(clip->pcm(a->rate(), pitch), loop, volume);
    }
    a->track(*this);
  }
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale) {
  // Ignored while the source is hidden or disabled. Otherwise the sound overlaps whatever the
  // source is already playing.
  if (!c || !is_active_and_enabled()) return;
  Voice v;
  v.ends = engine().time().time + c->length_seconds() / std::max(std::abs(pitch), 0.05f);
  v.volume = volume * volume_scale;
  if (AudioSystem* a = audio_system(engine())) {
    if (a->has_device()) {
      v.id = a->start_voice(c->pcm(a->rate(), pitch), false, v.volume);
    }
    a->track(*this);
  }
  shots_.push_back(v);
}

void AudioSource::stop() {
  AudioSystem* a = audio_system(engine());
  if (a) {
    a->stop_voice(main_.id);
    for (const Voice& v : shots_) a->stop_voice(v.id);
  }
  main_ = Voice{};
  shots_.clear();
  playing_ = false;
}

bool AudioSource::is_playing() const {
  // Compares with the clock rather than trusting playing_, which stays set after the end until the
  // next update.
  const double now = engine().time().time;
  if (playing_ && (loop || now < main_.ends)) return true;
  for (const Voice& v : shots_)
    if (now < v.ends) return true;
  return false;
}

// Infinite for a loop. When nothing is playing it gives the time of the last start.
double AudioSource::end_time() const { return playing_ ? main_.ends : started_; }

void AudioSource::on_enable() {
  // Leaves a sound that is already playing alone instead of restarting it.
  if (play_on_awake && clip && !playing_) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

}  // namespace eng
