// The game's sounds, all synthesised: the named effect clips, the four music loops, and
// templates of the sound objects that play them.
//
// A clip's samples are made the first time it plays on a device (in the mixer's format) and
// kept; headless runs only use the clips' lengths and never make samples.
#pragma once
#include <memory>
#include <string_view>

#include "platform/audio.h"
#include "platform/engine.h"

namespace content {

enum SoundId {
  sound_open,       // panel opens: a bubbly rising click
  sound_close,      // panel closes: a falling click
  sound_splash,     // food drops in
  sound_tap,        // a tap on the water: a soft ripple
  sound_heart,      // hearts pop from the oarfish
  sound_coin,       // points
  sound_scoop,      // the net scoops water
  sound_tear,       // the net's paper tears
  sound_beep,       // countdown 3, 2, 1
  sound_beep_go,    // countdown start
  sound_fail,       // a low buzz
  sound_collect,    // food collected: a chirp
  sound_pop,        // a tsuchinoko pops out of its burrow: a short springy boing
  sound_catch,      // a tsuchinoko caught: a bright bonk and a sparkle
  sound_combo,      // the combo reaches more points: a quick rising arpeggio
  sound_countdown,  // 3, 2, 1 and start: three beeps a second apart and a high go
  sound_count
};

// Track 0 calm ambient, 1 cheerful, 2 playful festival, 3 quiet night.
inline constexpr int music_track_count = 4;

// The clip of an effect (the same object every call).
std::shared_ptr<eng::AudioClip> sound_clip(SoundId id);
// By name: "open", "close", "splash", "tap", "heart", "coin", "scoop", "tear", "beep",
// "beep_go", "fail", "collect", "pop", "catch", "combo", "countdown"; nullptr for another name.
std::shared_ptr<eng::AudioClip> sound_clip(std::string_view name);
const char* sound_name(SoundId id);

// A looping music track 0..3 (nullptr outside).
std::shared_ptr<eng::AudioClip> music_clip(int track);
const char* music_name(int track);
// The score of a track (what music_clip renders), for tests and tools.
eng::synth::Song music_song(int track);

// Makes every effect and music track at `rate` on a worker thread, so a scene that starts
// its music does not wait for it (a clip asked for while it is being made is waited for).
// Call once the mixer is open, with AudioSystem::rate(); later calls do nothing.
void prepare_sounds(int rate);

// A one-shot sound object "se_<name>": an AudioSource and ochi_sound_saisei, which plays the
// clip once and removes the object when it has ended.
eng::Template sound_template(SoundId id);
// A sound object "se_<name>" under `panel` that plays each time the panel is shown.
eng::GameObject& add_panel_sound(eng::Engine& e, eng::GameObject& panel, SoundId id);
// A music object "bgm_track<track+1>" tagged "bgm": a looping AudioSource that plays at once.
eng::Template music_template(int track);

// A scene's music player "bgm_player": starts the selected track (0..3) when the scene starts.
eng::GameObject& make_music_player(eng::Engine& e);

}  // namespace content
