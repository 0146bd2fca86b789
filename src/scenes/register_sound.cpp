/*
 * Binds the names of the sound and music classes to their C++ types, operations and content
 * fields. The click handlers are registered as operations too, so they can be run by name as well
 * as through on_click().
 */
#include "scenes/register_sound.h"

#include "scenes/bgm_no.h"
#include "scenes/bgm_no2.h"
#include "scenes/ochi_sound_saisei.h"
#include "scenes/sound_h_onof.h"
#include "scenes/sound_onoff.h"

void register_sound(eng::Registry& r) {
  r.add<sound_onoff>("sound_onoff")
      .op("s_onoff", &sound_onoff::s_onoff)
      .op("s_on", &sound_onoff::s_on)
      .op("s_off", &sound_onoff::s_off);
  // Only the marks and the click sound are wired; sound_h_onof::start() finds its sound_onoff and
  // score by object name.
  r.add<sound_h_onof>("sound_h_onof")
      .op("OnClick", &sound_h_onof::OnClick)
      .op("open_s", &sound_h_onof::open_s)
      .wired("on_f", &sound_h_onof::on_f)
      .wired("off_f", &sound_h_onof::off_f)
      .wired("open_se", &sound_h_onof::open_se);
  // The selection marks bgm1s .. bgm4s are on the music panel only.
  r.add<bgm_no>("bgm_no")
      .op("keisan", &bgm_no::keisan)
      .wired("bgm1", &bgm_no::bgm1)
      .wired("bgm2", &bgm_no::bgm2)
      .wired("bgm3", &bgm_no::bgm3)
      .wired("bgm4", &bgm_no::bgm4);
  r.add<bgm_no2>("bgm_no2").op("OnClick", &bgm_no2::OnClick);
  r.add<ochi_sound_saisei>("ochi_sound_saisei").op("sai", &ochi_sound_saisei::sai);
}
