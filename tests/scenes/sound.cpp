// The sound settings in a small scene of their own: the master-volume switch, the music
// track buttons and the one-shot sound objects, on a real mixer (SDL's dummy driver), with
// the game state and its saved data as the game has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/sounds/sounds.h"
#include "game_fixture.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "scenes/bgm_no.h"
#include "scenes/bgm_no2.h"
#include "scenes/ochi_sound_saisei.h"
#include "scenes/register_sound.h"
#include "scenes/sound_h_onof.h"
#include "scenes/sound_onoff.h"

using namespace eng;

namespace {

// Checks the volume switch, the music choice and the one-shot sounds in a scene built by hand.
// SoundScene gives the engine its sounds, mixer and UI, and boot() then loads the scene, so saved
// values meant to apply on entry must be stored before boot(). The tests click buttons by object
// name and compare the game state, the saved data, the marks and the live sound objects. The
// current music is found by its tag, since its name changes with the track and it can outlive a
// scene.
GameObject& ui_object(Engine& e, GameObject& parent, const std::string& name, vec2 pos) {
  GameObject& o = e.make_object(name, &parent);
  o.add<UiRect>().place({0, 0}, pos, {80, 80});
  return o;
}

// The scene: camera with the volume switch, the sound button with its two marks, the music
// player with four selection marks, and track buttons bgm1 .. bgm8 plus two stray names.
void build_sound_scene(Engine& e) {
  // The volume switch sits on the camera, so entering the scene is enough to apply the saved
  // setting.
  GameObject& cam = e.make_object("Main Camera");
  cam.tag = "MainCamera";
  cam.add<Camera>();
  cam.add<sound_onoff>();
  GameObject& canvas = e.make_object("canvas");
  canvas.add<Canvas>();

  GameObject& button = ui_object(e, canvas, "sound_button", {0, 0});
  button.add<Image>();
  button.add<Button>();
  auto& sw = button.add<sound_h_onof>();
  // Both marks are left visible. A setting that is neither on nor off changes neither, and a test
  // below relies on seeing both.
  sw.on_f = &ui_object(e, button, "on_mark", {0, 0});
  sw.off_f = &ui_object(e, button, "off_mark", {0, 0});
  sw.open_se = content::sound_template(content::sound_open);

  GameObject& player = e.make_object("music");
  auto& bn = player.add<bgm_no>();
  // Templates count from 0 and the fields from 1, so track 0 goes to bgm1 and plays as
  // "bgm_track1".
  bn.bgm1 = content::music_template(0);
  bn.bgm2 = content::music_template(1);
  bn.bgm3 = content::music_template(2);
  bn.bgm4 = content::music_template(3);
  // Holds the addresses of the four fields, so the loop can fill each one as it makes the marks.
  GameObject** marks[4] = {&bn.bgm1s, &bn.bgm2s, &bn.bgm3s, &bn.bgm4s};
  for (int i = 0; i < 4; ++i) {
    *marks[i] = &ui_object(e, canvas, "mark" + std::to_string(i + 1), {100.0f * float(i), 200});
    (*marks[i])->set_active(false);
  }
  // The buttons differ only in name, and that name selects the track. The object called "bgm" is a
  // button, not the music, which carries "bgm" as its tag.
  const char* names[] = {"bgm1", "bgm2", "bgm3", "bgm4", "bgm5", "bgm6", "bgm7", "bgm8", "bgm9", "bgm"};
  float x = 0;
  for (const char* n : names) {
    GameObject& b = ui_object(e, canvas, n, {x, 400});
    b.add<Image>();
    b.add<Button>();
    // Every button points at the one player, which has to stay alive as long as they do.
    b.add<bgm_no2>().bgm_no = &bn;
    x += 100;
  }
}

struct SoundScene : ::testing::Test {
  GameHarness h;
  UiSystem* ui = nullptr;

  void SetUp() override {
    Engine& e = *h.engine;
    register_sound(e.registry());
    e.modules().audio = AudioSystem::create(true);
    auto sys = std::make_unique<UiSystem>();
    // Taken before ownership moves to the engine. It is valid only while that engine keeps this
    // UI, so a new engine needs SetUp() again.
    ui = sys.get();
    e.modules().ui = std::move(sys);
    e.register_scene("sound_test", build_sound_scene);
  }
  void boot() {
    h.boot("sound_test");
    h.frames(2);
  }
  Engine& e() { return *h.engine; }
  // Passes over objects not yet born or already going away, because during a scene change the old
  // and the new one can share a name.
  bool shown(const std::string& name) {
    for (auto& o : e().objects())
      if (o->name == name && o->born() && !o->destroying()) return o->active_in_hierarchy();
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  GameObject* music() { return e().find_with_tag("bgm"); }
  void click(const std::string& name) { ASSERT_TRUE(ui->click_by_name(e(), name)) << name; }
  // Counts live objects only, so a sound already on its way out is not included.
  int count(const std::string& name) {
    int n = 0;
    for (auto& o : e().objects()) n += o->name == name && o->born() && !o->destroying();
    return n;
  }
};

}  // namespace

TEST_F(SoundScene, NewGamePlaysTrackOneWithSoundOn) {
  boot();
  EXPECT_FLOAT_EQ(master_volume(e()), 1.0f);
  ASSERT_NE(music(), nullptr);
  EXPECT_EQ(music()->name, "bgm_track1");
  EXPECT_TRUE(music()->get<AudioSource>()->is_playing());
  EXPECT_EQ(e().find_all_with_tag("bgm").size(), 1u);
  EXPECT_TRUE(shown("mark1"));
  EXPECT_FALSE(shown("mark2"));
  EXPECT_FALSE(shown("mark3"));
  EXPECT_FALSE(shown("mark4"));
  EXPECT_TRUE(shown("on_mark"));
  EXPECT_FALSE(shown("off_mark"));
}

TEST_F(SoundScene, SwitchTwiceTurnsOffThenBackOnAndSavesEachTime) {
  boot();
  click("sound_button");
  // The stored value runs against intuition: 0 is sound on and 1 is sound off.
  EXPECT_EQ(h.state().sound_sw, 1);
  // The fallback of -9 is no real setting, so a key that was never saved cannot pass as a match.
  EXPECT_EQ(h.prefs->get_int("sound_sw", -9), 1);
  EXPECT_FLOAT_EQ(master_volume(e()), 0.0f);
  EXPECT_FALSE(shown("on_mark"));
  EXPECT_TRUE(shown("off_mark"));
  h.frames(1);
  click("sound_button");
  EXPECT_EQ(h.state().sound_sw, 0);
  EXPECT_EQ(h.prefs->get_int("sound_sw", -9), 0);
  EXPECT_FLOAT_EQ(master_volume(e()), 1.0f);
  EXPECT_TRUE(shown("on_mark"));
  EXPECT_FALSE(shown("off_mark"));
  // Each click made a click sound, and each removes itself once it has played.
  EXPECT_EQ(count("se_open"), 2);
  h.run_for(0.5);
  EXPECT_EQ(count("se_open"), 0);
}

TEST_F(SoundScene, SavedSoundOffIsAppliedOnEntry) {
  h.prefs->set_int("st_start01", 1);
  // Stored before boot(), because the state is taken from the saved data when the scene is
  // entered.
  h.prefs->set_int("sound_sw", 1);
  boot();
  EXPECT_FLOAT_EQ(master_volume(e()), 0.0f);
  EXPECT_FALSE(shown("on_mark"));
  EXPECT_TRUE(shown("off_mark"));
}

TEST_F(SoundScene, AnotherSoundSettingLeavesVolumeAndMarksAlone) {
  for (int odd : {2, -1, 7}) {
    SCOPED_TRACE(odd);
    TearDown();
    h.prefs->set_int("st_start01", 1);
    h.prefs->set_int("sound_sw", odd);
    h.make_engine();
    // The engine is new, so sounds, mixer, UI and scene have to be set up again, and the ui
    // pointer renewed.
    SetUp();
    // Neither 0 nor 1, so a write of either volume would show.
    set_master_volume(e(), 0.37f);
    boot();
    EXPECT_FLOAT_EQ(master_volume(e()), 0.37f);
    EXPECT_TRUE(shown("on_mark"));  // as the scene was built: both shown
    EXPECT_TRUE(shown("off_mark"));
    click("sound_button");
    EXPECT_EQ(count("se_open"), 1) << "the click sound plays all the same";
    EXPECT_EQ(h.state().sound_sw, odd);
    EXPECT_EQ(h.prefs->get_int("sound_sw"), odd);
    EXPECT_FLOAT_EQ(master_volume(e()), 0.37f);
    EXPECT_TRUE(shown("on_mark"));
    EXPECT_TRUE(shown("off_mark"));
  }
}

TEST_F(SoundScene, TrackButtonsOneToFourSwitchTheMusic) {
  boot();
  // Play begins with track 0 and no click picks the track already playing, so each one must
  // replace the music. Track 3 is button "bgm4".
  for (int track : {1, 3, 0, 2}) {
    const std::string button = "bgm" + std::to_string(track + 1);
    SCOPED_TRACE(button);
    Ref<GameObject> before = music()->ref();
    click(button);
    EXPECT_EQ(h.state().bgm_no, track);
    EXPECT_EQ(h.prefs->get_int("bgm_no", -9), track);
    // The old music object is removed within the frame, not inside the click.
    h.frames(1);
    EXPECT_FALSE(before) << "the old music is gone";
    ASSERT_EQ(e().find_all_with_tag("bgm").size(), 1u);
    EXPECT_EQ(music()->name, "bgm_track" + std::to_string(track + 1));
    EXPECT_TRUE(music()->get<AudioSource>()->is_playing());
    for (int m = 0; m < 4; ++m) EXPECT_EQ(shown("mark" + std::to_string(m + 1)), m == track);
  }
}

TEST_F(SoundScene, TracksFiveToEightAreStoredButKeepTheMusicAndLaterStartNone) {
  for (int track = 4; track <= 7; ++track) {
    const std::string button = "bgm" + std::to_string(track + 1);
    SCOPED_TRACE(button);
    TearDown();
    // Without an empty store, the track chosen in the previous round would be loaded and no music
    // would start.
    h.make_engine(PrefsStore::in_memory());  // a new game on an empty save
    SetUp();
    boot();
    Ref<GameObject> playing = music()->ref();
    click(button);
    EXPECT_EQ(h.state().bgm_no, track);
    EXPECT_EQ(h.prefs->get_int("bgm_no", -9), track);
    h.frames(3);
    EXPECT_TRUE(playing) << "the current music goes on";
    EXPECT_TRUE(playing->get<AudioSource>()->is_playing());
    EXPECT_TRUE(shown("mark1"));
    EXPECT_FALSE(shown("mark2"));
    // The next entry into a scene with music starts none, and its marks stay as built.
    e().load_scene("sound_test");
    h.frames(3);
    // The old track did not carry over either: the stored choice has no music of its own, so the
    // scene is silent.
    EXPECT_TRUE(e().find_all_with_tag("bgm").empty());
    for (int m = 1; m <= 4; ++m) EXPECT_FALSE(shown("mark" + std::to_string(m)));
  }
}

TEST_F(SoundScene, OtherButtonNamesDoNothing) {
  boot();
  Ref<GameObject> playing = music()->ref();
  for (const char* name : {"bgm9", "bgm"}) {
    click(name);
    // A new game starts at 0, so this shows that the click stored nothing.
    EXPECT_EQ(h.state().bgm_no, 0) << name;
    h.frames(1);
    EXPECT_TRUE(playing) << name;
  }
}

TEST_F(SoundScene, OneShotRemovesItsObjectOnTheFirstFrameAfterItEnds) {
  boot();
  for (content::SoundId id : {content::sound_beep, content::sound_coin, content::sound_splash}) {
    GameObject* o = e().instantiate(content::sound_template(id));
    ASSERT_NE(o, nullptr);
    Ref<GameObject> ref = o->ref();
    h.frames(1);  // starts and plays
    AudioSource* src = o->get<AudioSource>();
    ASSERT_TRUE(src->is_playing());
    // Taken after the frame in which the sound started, so the length is measured from its real
    // beginning.
    const double started = e().time().time;
    const double length = content::sound_clip(id)->length_seconds();
    double last_alive = started;
    while (ref) {
      // Ends up as the time of the last frame in which the object still existed. The loop then
      // leaves with the clock at the frame that removed it.
      last_alive = e().time().time;
      h.frames(1);
      // Ends the loop if the object is never removed, one second past the clip's length.
      ASSERT_LT(e().time().time - started, length + 1) << "never removed";
    }
    // Gone in the first frame whose time reached the end, not later and not sooner.
    EXPECT_LT(last_alive - started, length) << content::sound_name(id);
    // The small allowance covers rounding in the summed frame times.
    EXPECT_GE(e().time().time - started, length - 1e-9) << content::sound_name(id);
  }
}

TEST_F(SoundScene, OneShotKeepsTimeWithoutADevice) {
  // Replaced before boot(), so the whole scene runs without a device. The sound must still be
  // there at 0.1 s and gone by 0.3 s, as it would be if it were heard.
  e().modules().audio = AudioSystem::create(false);
  boot();
  GameObject* o = e().instantiate(content::sound_template(content::sound_heart));
  Ref<GameObject> ref = o->ref();
  h.run_for(0.1);
  EXPECT_TRUE(ref);
  h.run_for(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(SoundScene, TheSameTrackPlaysOnAcrossSceneChangesAndAnotherReplacesIt) {
  boot();
  Ref<GameObject> playing = music()->ref();
  h.run_for(1);
  // Loading the same scene again asks for the track already playing. The music object survives the
  // change and is neither doubled nor started afresh.
  e().load_scene("sound_test");
  h.frames(3);
  EXPECT_TRUE(playing) << "not restarted from the top";
  ASSERT_EQ(e().find_all_with_tag("bgm").size(), 1u);
  EXPECT_TRUE(playing->get<AudioSource>()->is_playing());
  EXPECT_TRUE(shown("mark1"));
  // Another saved track replaces it on the next entry.
  h.state().bgm_no = 2;
  e().load_scene("sound_test");
  h.frames(3);
  EXPECT_FALSE(playing);
  ASSERT_EQ(e().find_all_with_tag("bgm").size(), 1u);
  // Track 2 counted from 0 is the third one, hence the name.
  EXPECT_EQ(music()->name, "bgm_track3");
}
