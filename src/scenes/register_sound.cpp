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
  r.add<sound_h_onof>("sound_h_onof").op("OnClick", &sound_h_onof::OnClick).op("open_s", &sound_h_onof::open_s);
  r.add<bgm_no>("bgm_no").op("keisan", &bgm_no::keisan);
  r.add<bgm_no2>("bgm_no2").op("OnClick", &bgm_no2::OnClick);
  r.add<ochi_sound_saisei>("ochi_sound_saisei").op("sai", &ochi_sound_saisei::sai);
}
