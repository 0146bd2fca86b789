/*
 * Fills a page of slots from the game state each time the panel is enabled. refresh filters the
 * page's items through had, packs the ones that pass into the slots from the front, writes each
 * name and detail line, and then hands the totals to the slots' looks. The state is read afresh
 * each time, so nothing about what the player has is kept between showings.
 */
#include "menus/zukan_m.h"

#include <fmt/format.h>

#include <algorithm>

#include "menus/kounyu_m.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "state/score.h"

namespace {

// An id outside 0..4 counts as no stock, so had reports such a food as not had.
int food_stock(const ::score& s, int id) {
  switch (id) {
    case 0:
      return s.why_s;
    case 1:
      return s.red_s;
    case 2:
      return s.blue_s;
    case 3:
      return s.yell_s;
    case 4:
      return s.green_s;
  }
  return 0;
}

}  // namespace

void zukan_m::on_enable() { refresh(); }

// The id range is tested before the state is read, so an id outside it is simply not had.
// Background 0 needs no flag.
bool zukan_m::had(::score& s, const Item& it) {
  switch (it.kind) {
    case Kind::companion:
      return it.id >= 1 && it.id <= 8 && s.kurage_pn(it.id) > 0;
    case Kind::background:
      return it.id == 0 || (it.id >= 1 && it.id <= 9 && s.bg(it.id) == 1);
    case Kind::food:
      return food_stock(s, it.id) > 0;
    case Kind::oarfish:
      return true;
  }
  return false;
}

std::string zukan_m::detail(::score& s, const Item& it) {
  switch (it.kind) {
    case Kind::companion: {
      // Having a kind is decided by kurage_pn but this number comes from tomo, so a kind can be
      // listed with none in the tank.
      const int n = s.tomo(it.id);
      return n > 0 ? s.kura_n(fmt::format("水槽に{}匹", n), fmt::format("{} in the tank", n))
                   : s.kura_n("水槽にいません", "None in the tank");
    }
    case Kind::background:
      return s.sui1_bg == it.id ? s.kura_n("いまの背景", "In the tank now") : s.kura_n("持っています", "Yours");
    case Kind::food:
      return s.kura_n(fmt::format("のこり{}個", food_stock(s, it.id)),
                      fmt::format("{} in stock", food_stock(s, it.id)));
    case Kind::oarfish:
      return s.henka == 1 ? s.kura_n("おとなの姿", "Grown up") : s.kura_n("こどもの姿", "Young");
  }
  return {};
}

void zukan_m::refresh() {
  ::score* s = find_score(engine());
  if (!s || !slots) return;
  if (slots->k_s.empty()) slots->b_hyouji();
  const int size = int(slots->k_s.size());
  if (size == 0) {
    eng::log_warn("menus", "{}: the page has no slots; nothing is shown", obj().name);
    return;
  }
  // With items 1, 3 and 4 had and two slots, slot 0 shows item 1, slot 1 shows item 3, and item 4
  // gets no slot.
  std::vector<int> have;  // indices into items, in the book's order
  for (int i = 0; i < int(items.size()); ++i)
    if (had(*s, items[i])) have.push_back(i);
  const int shown = std::min(int(have.size()), size);
  int counts[4] = {0, 0, 0, 0};
  for (int slot = 0; slot < size; ++slot) {
    // -1 matches no picture index, so an empty slot has its pictures hidden by the loop below.
    const int item = slot < shown ? have[slot] : -1;
    if (slot < int(faces.size()))
      for (int i = 0; i < int(faces[slot].size()); ++i)
        if (faces[slot][i]) faces[slot][i]->set_active(i == item);
    if (item < 0) continue;
    const Item& it = items[item];
    if (slot < int(names.size())) eng::set_text(names[slot], s->kura_n(it.ja, it.en));
    if (slot < int(details.size())) eng::set_text(details[slot], detail(*s, it));
    if (slot < 4) counts[slot] = it.kind == Kind::companion ? s->tomo(it.id) : 1;
  }
  slots->kounyu(shown, size, counts[0], counts[1], counts[2], counts[3]);
}
