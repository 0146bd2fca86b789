/*
 * Ties name strings to the tank's classes and member functions, so that a component can be added,
 * and a delayed call or routine started, by name. Plain methods go in with op, and coroutines
 * returning eng::Routine with routine. The compiler does not compare these strings with the ones
 * passed to invoke or start_routine, so a renamed operation must be changed in both places.
 */
#include "tank/register_tank.h"

#include "tank/esa_c.h"
#include "tank/esa_gage.h"
#include "tank/fin_hani.h"
#include "tank/haichi.h"
#include "tank/k_ai1.h"
#include "tank/kurage_col.h"
#include "tank/manpuku.h"
#include "tank/owan.h"

void register_tank(eng::Registry& r) {
  // esaon and tuto10m are also called directly from k_ai1::on_collision_enter. bust_on here is an
  // operation of haichi, separate from the k_ai1 field of the same name.
  r.add<haichi>("haichi")
      .op("h_haichi", &haichi::h_haichi)
      .op("haichi_senbatu", &haichi::haichi_senbatu)
      .op("haichi_senbatu2", &haichi::haichi_senbatu2)
      .op("haichi_k3", &haichi::haichi_k3)
      .op("des_zorv", &haichi::des_zorv)
      .op("esa_keisan", &haichi::esa_keisan)
      .op("esa_rh", &haichi::esa_rh)
      .op("esa_yh", &haichi::esa_yh)
      .op("esa_bh", &haichi::esa_bh)
      .op("esa_wh", &haichi::esa_wh)
      .op("esa_gh", &haichi::esa_gh)
      .op("esa_m", &haichi::esa_m)
      .op("bust_on", &haichi::bust_on)
      .op("bust_on_h_f", &haichi::bust_on_h_f)
      .op("esaon", &haichi::esaon)
      .op("ClickOn", &haichi::ClickOn)
      .op("ClickOff", &haichi::ClickOff)
      .op("tap_s", &haichi::tap_s)
      .op("timmer_on", &haichi::timmer_on)
      .op("timmer_eff", &haichi::timmer_eff)
      .op("cap_t", &haichi::cap_t)
      .op("cap_f", &haichi::cap_f)
      .op("fal", &haichi::fal)
      .op("tuto1m", &haichi::tuto1m)
      .op("tuto2m", &haichi::tuto2m)
      .op("tuto3m", &haichi::tuto3m)
      .op("tuto3c", &haichi::tuto3c)
      .op("tuto9on", &haichi::tuto9on)
      .op("tuto9mm", &haichi::tuto9mm)
      .op("tuto10m", &haichi::tuto10m)
      .op("tuto9m", &haichi::tuto9m)
      .op("tuto6m", &haichi::tuto6m)
      .op("tuto7m", &haichi::tuto7m)
      .op("tuto8m", &haichi::tuto8m);
  // mot1_f, mot2_f and mot3_f are reached through the off_op argument of pulse. Methods such as
  // start_move and tach_modo's steering step are called directly and need no entry.
  r.add<k_ai1>("k_ai1")
      .op("tru_col", &k_ai1::tru_col)
      .op("suisou_ire", &k_ai1::suisou_ire)
      .op("suisou_ire2", &k_ai1::suisou_ire2)
      .op("uki", &k_ai1::uki)
      .op("suisou_ire3", &k_ai1::suisou_ire3)
      .op("f_move_off_f", &k_ai1::f_move_off_f)
      .op("k_move_f", &k_ai1::k_move_f)
      .op("k_move_m", &k_ai1::k_move_m)
      .op("k_move_m_f", &k_ai1::k_move_m_f)
      .op("tach_modo_end", &k_ai1::tach_modo_end)
      .op("mot1_t", &k_ai1::mot1_t)
      .op("mot1_f", &k_ai1::mot1_f)
      .op("mot2_f", &k_ai1::mot2_f)
      .op("mot3_f", &k_ai1::mot3_f)
      .op("tomo_shibou_f", &k_ai1::tomo_shibou_f)
      .routine("move_modo", &k_ai1::move_modo)
      .routine("shibou_fc", &k_ai1::shibou_fc)
      .routine("shibou_jg", &k_ai1::shibou_jg);
  r.add<esa_c>("esa_c").op("OnClick", &esa_c::OnClick);
  r.add<esa_gage>("esa_gage");
  r.add<manpuku>("manpuku");
  r.add<fin_hani>("fin_hani")
      .op("Test_OnPress", &fin_hani::Test_OnPress)
      .op("Test_OnRelease", &fin_hani::Test_OnRelease);
  // kurage_col::recolour asks for this name to lift its 2 s hold.
  r.add<kurage_col>("kurage_col").op("col_henka_f", &kurage_col::col_henka_f);
  r.add<owan>("owan");
}
