/*
 * Moves companions into and out of the tank and saves each change to the preferences as it is
 * made. A click that passes the b_rock2 test goes to name_s, which reads the action and the kind
 * from the button's object name: dasu2 adds one, kesu and then kesu2 remove one, all_modoshi
 * empties the tank. Count, kind state and tank load sit in score, so a change to one has to bring
 * the others along.
 */
#include "menus/push_ui3.h"

#include <algorithm>

#include "menus/k_k_hyouji.h"
#include "menus/menu_panels.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "scenes/shiiku.h"
#include "state/score.h"
#include "tank/haichi.h"

namespace {

constexpr const char* tag = "roster";

// One string serves twice: kind 3 gives "tomo3", both the preference key of its count and the tag
// of its objects in the tank.
std::string count_key(int kind) { return "tomo" + std::to_string(kind); }
std::string state_key(int kind) { return "kurage" + std::to_string(kind) + "_1_pn"; }

}  // namespace

int push_ui3::size_units(int kind) {
  static constexpr int units[] = {2, 1, 2, 2, 4, 4, 2, 4};
  return kind >= 1 && kind <= 8 ? units[kind - 1] : 0;
}

// Follows size_units: kinds of 1 unit use s_size, of 2 units m_size, of 4 units l_size.
int push_ui3::limit(int kind) const {
  if (!score || kind < 1 || kind > 8) return 0;
  const int limits[] = {score->m_size, score->s_size, score->m_size, score->m_size,
                        score->l_size, score->l_size, score->m_size, score->l_size};
  return limits[kind - 1];
}

::shiiku* push_ui3::count_display(int kind) const {
  ::shiiku* d[] = {shiiku1, shiiku2, shiiku3, shiiku4, shiiku5, shiiku6, shiiku7, shiiku8};
  return kind >= 1 && kind <= 8 ? d[kind - 1] : nullptr;
}

void push_ui3::start() { score = find_score(engine()); }

// The lock is tested here and not in name_s, which is also an operation of its own.
void push_ui3::OnClick() {
  if (!score) score = find_score(engine());
  if (!score || score->b_rock2) return;
  name_s();
}

void push_ui3::name_s() {
  if (!score) return;
  const std::string& n = obj().name;
  if (const int k = numbered_name(n, "k_", "np", 8)) {
    dasu2(n, score->tomo(k), limit(k), size_units(k));
  } else if (const int k = numbered_name(n, "k_", "nm", 8)) {
    kesu(n, size_units(k));
  } else if (n == "all_modoshi") {
    all_modoshi();
  }
}

void push_ui3::show_load() {
  if (k_k_hyouji) eng::set_text(k_k_hyouji->suisou_l, std::to_string(score->suisou_s));
}

// Tests ownership, then the kind's limit, then capacity. With a load of 9 out of 10, a kind of 2
// units would make 11 and opens the full panel; a kind of 1 unit makes 10 and goes in.
void push_ui3::dasu2(std::string k_name, int h1, int h2, int size) {
  if (!score) return;
  const int k = numbered_name(k_name, "k_", "np", 8);
  if (!k) return;
  if (score->kurage_pn(k) == 0) {
    // Only owned kinds live in the tank.
    eng::log_warn(tag, "{}: companion kind {} is not owned; nothing is put in", obj().name, k);
  } else if (h1 >= h2) {
    // At the kind's limit: only the labels are refreshed.
  } else if (score->suisou_s + size > score->suisou_max) {
    menu_panels::of(engine()).set_now(ipai, true);
    // From here OnClick refuses the roster buttons until the lock is cleared.
    score->b_rock2 = true;
  } else {
    eng::PrefsStore& p = engine().prefs();
    score->tomo(k) += 1;
    p.set_int(count_key(k), score->tomo(k));
    score->kurage_pn(k) = 2;
    p.set_int(state_key(k), 2);
    if (haichi) haichi->haichi_k3(k);
    score->suisou_s += size;
    p.set_int("suisou_s", score->suisou_s);
    show_load();
  }
  if (shiiku) shiiku->keisan();
}

void push_ui3::kesu(std::string k_name, int size) {
  if (!score) return;
  const int k = numbered_name(k_name, "k_", "nm", 8);
  if (!k || score->tomo(k) <= 0) return;
  eng::PrefsStore& p = engine().prefs();
  score->tomo(k) -= 1;
  p.set_int(count_key(k), score->tomo(k));
  // Going from 2 companions to 1 leaves the state at 2; only the last one out sets it back to 1,
  // owned but not in the tank.
  if (score->tomo(k) == 0) {
    score->kurage_pn(k) = 1;
    p.set_int(state_key(k), 1);
  }
  kesu2(count_key(k), size);
}

void push_ui3::kesu2(std::string tagn, int size) {
  if (!score) return;
  close_s();
  const std::vector<eng::GameObject*> found = engine().find_all_with_tag(tagn);
  if (!found.empty()) engine().destroy(found.back());
  if (shiiku) shiiku->keisan();
  // Stops at zero: a load of 1 less a size of 2 gives 0, not -1.
  score->suisou_s = std::max(0, score->suisou_s - size);
  engine().prefs().set_int("suisou_s", score->suisou_s);
  show_load();
}

void push_ui3::all_modoshi() {
  eng::PrefsStore& p = engine().prefs();
  for (int k = 1; k <= 8; ++k) {
    // Skips a kind only when state and count both say it is out, so a kind with state 1 and count
    // 2 is still cleared.
    if (score->kurage_pn(k) != 2 && score->tomo(k) <= 0) continue;
    score->tomo(k) = 0;
    p.set_int(count_key(k), 0);
    for (eng::GameObject* o : engine().find_all_with_tag(count_key(k))) engine().destroy(o);
    // State 0 stays 0, so emptying the tank does not make a kind owned.
    if (score->kurage_pn(k) == 2) {
      score->kurage_pn(k) = 1;
      p.set_int(state_key(k), 1);
    }
    if (::shiiku* d = count_display(k)) d->keisan();
  }
  score->suisou_s = 0;
  p.set_int("suisou_s", 0);
  show_load();
}

void push_ui3::saisoku_w() {
  if (score) score->b_rock = true;
  menu_panels::of(engine()).set_now(saisoku_ui, true);
}

void push_ui3::can_w() {
  close_s();
  if (score) score->b_rock2 = true;
  menu_panels::of(engine()).set_now(cansel_w, true);
}

void push_ui3::open_s() {
  if (open_se) se_i = engine().instantiate(open_se);
}

void push_ui3::close_s() {
  if (close_se) se_i = engine().instantiate(close_se);
}
