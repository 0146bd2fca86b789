/*
 * Makes the behaviours of the tsuchinoko game known to the engine under their class names. For
 * each one it lists the operations and routines that can be started by name and the fields that
 * content fills in. The strings are the link between content, delayed calls and the C++ members,
 * so renaming a member does not rename its entry, and changing a string breaks whatever still uses
 * the old one.
 */
#include "tsuchinoko/register_tsuchinoko.h"

#include "tsuchinoko/tuti_iriguchi.h"
#include "tsuchinoko/tuti_setumei.h"
#include "tsuchinoko/tuti_top.h"
#include "tsuchinoko/tutinoko_c.h"
#include "tsuchinoko/tutinoko_m.h"

void register_tsuchinoko(eng::Registry& r) {
  // tutinoko_c also finds an object named "tutinoko_m" and takes this behaviour from it. The
  // fields pos1_1 to pos3_3 are nine separate entries, so each has to be wired on its own.
  r.add<tutinoko_m>("tutinoko_m")
      .op("st_k3", &tutinoko_m::st_k3)
      .op("k3_f", &tutinoko_m::k3_f)
      .op("k2_f", &tutinoko_m::k2_f)
      .op("k1_f", &tutinoko_m::k1_f)
      .op("ks_f", &tutinoko_m::ks_f)
      .op("ngg", &tutinoko_m::ngg)
      .op("fail_f", &tutinoko_m::fail_f)
      .op("unidashi", &tutinoko_m::unidashi)
      .routine("tuti_sicle", &tutinoko_m::tuti_sicle)
      .routine("haichi", &tutinoko_m::haichi)
      .wired("k3", &tutinoko_m::k3)
      .wired("k2", &tutinoko_m::k2)
      .wired("k1", &tutinoko_m::k1)
      .wired("start_p", &tutinoko_m::start_p)
      .wired("failed", &tutinoko_m::failed)
      .wired("pos1_1", &tutinoko_m::pos1_1)
      .wired("pos1_2", &tutinoko_m::pos1_2)
      .wired("pos1_3", &tutinoko_m::pos1_3)
      .wired("pos2_1", &tutinoko_m::pos2_1)
      .wired("pos2_2", &tutinoko_m::pos2_2)
      .wired("pos2_3", &tutinoko_m::pos2_3)
      .wired("pos3_1", &tutinoko_m::pos3_1)
      .wired("pos3_2", &tutinoko_m::pos3_2)
      .wired("pos3_3", &tutinoko_m::pos3_3)
      .wired("mainCamera", &tutinoko_m::mainCamera)
      .wired("tutinoko", &tutinoko_m::tutinoko)
      .wired("scoreTextTemplate", &tutinoko_m::scoreTextTemplate)
      .wired("t_b_combo_t", &tutinoko_m::t_b_combo_t)
      .wired("t_combo_t", &tutinoko_m::t_combo_t)
      .wired("why_l", &tutinoko_m::why_l)
      .wired("red_l", &tutinoko_m::red_l)
      .wired("blue_l", &tutinoko_m::blue_l)
      .wired("green_l", &tutinoko_m::green_l)
      .wired("yell_l", &tutinoko_m::yell_l)
      .wired("se", &tutinoko_m::se)
      .wired("c_se", &tutinoko_m::c_se)
      .wired("f_se", &tutinoko_m::f_se);
  // The eight item fields from ika_w to kinoko carry the same names that show_item compares with
  // the drawn item; a new item needs an entry here and one in that table.
  r.add<tutinoko_c>("tutinoko_c")
      .op("end", &tutinoko_c::end)
      .wired("parent", &tutinoko_c::parent)
      .wired("ika_w", &tutinoko_c::ika_w)
      .wired("ika_r", &tutinoko_c::ika_r)
      .wired("ika_g", &tutinoko_c::ika_g)
      .wired("ika_b", &tutinoko_c::ika_b)
      .wired("ika_y", &tutinoko_c::ika_y)
      .wired("ikayaki", &tutinoko_c::ikayaki)
      .wired("daikon", &tutinoko_c::daikon)
      .wired("kinoko", &tutinoko_c::kinoko);
  // Registered without entries: its posi is not set by name but read directly by tutinoko_c.
  r.add<tuti_top>("tuti_top");
  // end_f, delete_o and delete_o2 must stay listed under exactly these names, because the panel
  // schedules them with invoke, by string.
  r.add<tuti_setumei>("tuti_setumei")
      .op("OnClick", &tuti_setumei::OnClick)
      .op("end_t", &tuti_setumei::end_t)
      .op("end_f", &tuti_setumei::end_f)
      .op("end_f2", &tuti_setumei::end_f2)
      .op("delete_o", &tuti_setumei::delete_o)
      .op("delete_o2", &tuti_setumei::delete_o2)
      .wired("tutinoko_m", &tuti_setumei::tutinoko_m)
      .wired("k3", &tuti_setumei::k3)
      .wired("setumei", &tuti_setumei::setumei);
  r.add<tuti_iriguchi>("tuti_iriguchi")
      .op("OnClick", &tuti_iriguchi::OnClick)
      .wired("open_se", &tuti_iriguchi::open_se);
}
