/*
 * Gives a new figure one randomly drawn item to show, and on end frees its hole and removes it.
 */
#include "tsuchinoko/tutinoko_c.h"

#include <string_view>

#include "tsuchinoko/tuti_top.h"
#include "tsuchinoko/tutinoko_m.h"

void tutinoko_c::start() {
  if (parent) tuti_top = parent->get<::tuti_top>();
  if (eng::GameObject* m = engine().find("tutinoko_m")) tutinoko_m = m->get<::tutinoko_m>();
  ran = engine().random().range(0, 160);  // 0 .. 159
  show_item(ran);
  if (se) se_i = engine().instantiate(se);
}

void tutinoko_c::show_item(int r) {
  // One draw picks one name, so at most one item stays visible; the others are switched off.
  const std::string_view shown = ::tutinoko_m::item_of(r);
  const std::pair<std::string_view, eng::GameObject*> items[] = {
      {"ika_w", ika_w}, {"ika_r", ika_r},     {"ika_g", ika_g},   {"ika_b", ika_b},
      {"ika_y", ika_y}, {"ikayaki", ikayaki}, {"daikon", daikon}, {"kinoko", kinoko}};
  for (auto [name, o] : items)
    if (o) o->set_active(name == shown);
}

void tutinoko_c::end() {
  // A posi of 0, the default, names no hole, so nothing is freed. The hole is released before the
  // parent, which holds posi, is destroyed.
  if (tuti_top && tutinoko_m && tuti_top->posi >= 1 && tuti_top->posi <= ::tutinoko_m::hole_count)
    tutinoko_m->hole(tuti_top->posi) = false;
  if (parent) engine().destroy(parent);
}
