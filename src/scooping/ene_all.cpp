/*
 * Keeps a count for each of five kinds of creature and their total, zentai, and writes changes to
 * the preferences as they happen, so a later start can rebuild the stock. Collecting a creature
 * lowers both, opens a timed window if none is open and starts a routine that adds creatures until
 * zentai reaches zentai_fix. After a reload or a pause, timmer_kidou reads the recorded start and
 * sets tyuto_umi; the next update then turns the time away into added creatures, once. Counts,
 * total and saved keys must change together, since start compares them and rebuilds the total on a
 * mismatch.
 */
#include "scooping/ene_all.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "scooping/poi.h"
#include "state/score.h"

// The numbers skip 3, so a kind's number is not its index here. label_h pairs the rows with its
// labels by position, so the two orders must stay the same.
const ene_all::Kind ene_all::kinds[5] = {
    {1, "koaka", "koaka_k", "red_s"}, {2, "kaeru", "kaeru_k", "green_s"}, {4, "miru", "miru_k", "why_s"},
    {5, "ebi", "ebi_k", "blue_s"},    {6, "zari", "zari_k", "yell_s"},
};

const ene_all::Kind* ene_all::kind_of_tag(const std::string& tag) {
  for (const Kind& k : kinds)
    if (tag == k.tag) return &k;
  return nullptr;
}

// Returns a reference so callers can change the count in place. A number outside the table gets
// the shared dummy, which umidashi1 recognises by its address.
int& ene_all::count(int n) {
  switch (n) {
    case 1:
      return koaka_k;
    case 2:
      return kaeru_k;
    case 4:
      return miru_k;
    case 5:
      return ebi_k;
    case 6:
      return zari_k;
    default:
      return food_dummy_;
  }
}

int ene_all::cap(int n) const {
  switch (n) {
    case 1:
      return koaka_max;
    case 2:
      return kaeru_max;
    case 4:
      return miru_max;
    case 5:
      return ebi_max;
    case 6:
      return zari_max;
    default:
      return 0;
  }
}

// Without a score the dummy stands in, so label_h can still write its texts.
int& ene_all::food(int n) {
  if (!score) return food_dummy_;
  switch (n) {
    case 1:
      return score->red_s;
    case 2:
      return score->green_s;
    case 4:
      return score->why_s;
    case 5:
      return score->blue_s;
    case 6:
      return score->yell_s;
    default:
      return food_dummy_;
  }
}

const eng::Template& ene_all::cha(int n) const {
  switch (n) {
    case 1:
      return koaka;
    case 2:
      return kaeru;
    case 4:
      return miru;
    case 5:
      return ebi;
    default:
      return zari;
  }
}

bool ene_all::restocking() const { return engine().routine_alive(restock_.id); }

void ene_all::save_counts() {
  eng::PrefsStore& p = engine().prefs();
  for (const Kind& k : kinds) p.set_int(k.count_key, count(k.number));
  p.set_int("zentai", zentai);
}

void ene_all::start() {
  score = find_score(engine());
  koaka_max = kaeru_max = miru_max = ebi_max = zari_max = 4;
  zentai_fix = 20;
  huyo_point = 50;
  tim = 30;
  // This is an integer division: 30 / 20 gives 1, so the restock routine waits one second between
  // creatures.
  hukatu_time = float(tim / 20);
  ts1 = eng::Ticks(tim) * eng::ticks_per_second;
  eng::PrefsStore& p = engine().prefs();
  a_timer_on = p.get_int("a_timer_on");
  int sum = 0;
  bool bad = false;
  for (const Kind& k : kinds) {
    int& c = count(k.number);
    c = p.get_int(k.count_key);
    // Clamping keeps a bad saved value from creating too many creatures or a negative number of
    // them; a saved 9 becomes 4.
    if (c < 0 || c > cap(k.number)) {
      bad = true;
      c = std::clamp(c, 0, cap(k.number));
    }
    sum += c;
  }
  zentai = p.get_int("zentai");
  // The total must equal the sum of the counts, because restocking stops on the total alone. Saved
  // counts of 4, 4, 3, 4, 4 beside a total of 20 are put right to 19.
  if (bad || zentai != sum || (a_timer_on != 0 && a_timer_on != 1)) {
    eng::log_warn("ene_all", "saved pen counts out of range or inconsistent; kept within the caps");
    zentai = sum;
    a_timer_on = a_timer_on == 1 ? 1 : 0;
    save_counts();
  }
  label_h();
  if (a_timer_on == 1)
    timmer_kidou();
  else
    umidashi_syoki();
  if (score && score->tutorial == 1 && tuto4) tuto4->set_active(true);
}

// With sai 0 the creatures are new: total and count rise and are saved one by one. With another
// value the objects are only put back for counts that already include them.
void ene_all::umidashi1(int kazu, const eng::Template& t, int syurui, int sai) {
  eng::Random& r = engine().random();
  for (int i = 0; i < kazu; ++i) {
    ranx = r.range(-8.0f, 8.0f);
    rany = r.range(0.0f, 4.0f);
    ranz = float(r.range(-1, 1));
    ran_torqy = r.range(0.0f, 90.0f);
    if (t) koaka_i = engine().instantiate(t, {ranx, rany, ranz}, eng::euler({0, ran_torqy, 0}));
    if (sai == 0) {
      zentai += 1;
      engine().prefs().set_int("zentai", zentai);
      if (int& c = count(syurui); &c != &food_dummy_) {
        c += 1;
        for (const Kind& k : kinds)
          if (k.number == syurui) engine().prefs().set_int(k.count_key, c);
      }
    }
  }
}

void ene_all::umidashi_syoki() {
  a_timer_on = 0;
  engine().prefs().set_int("a_timer_on", 0);
  // A fresh stock replaces whatever the scene still holds.
  for (const Kind& k : kinds) {
    // Old creatures are destroyed before new ones are made, as a search by tag would otherwise
    // find the new ones too.
    for (eng::GameObject* o : engine().find_all_with_tag(k.tag)) engine().destroy(o);
    // The counts go back to zero first because umidashi1 adds to them; starting from 4 they would
    // end at 8.
    count(k.number) = 0;
  }
  zentai = 0;
  save_counts();
  for (const Kind& k : kinds) umidashi1(cap(k.number), cha(k.number), k.number, 0);
}

// Adds one creature if the kind has room and ones_umi is clear, then sets the flag. Callers clear
// it before each creature they want.
void ene_all::umi(int n) {
  if (count(n) < cap(n) && !ones_umi) {
    umidashi1(1, cha(n), n, 0);
    ones_umi = true;
  }
}
void ene_all::umi_1() { umi(1); }
void ene_all::umi_2() { umi(2); }
void ene_all::umi_4() { umi(4); }
void ene_all::umi_5() { umi(5); }
void ene_all::umi_6() { umi(6); }

// Adds at most one creature: the kinds are tried in the drawn order and the first with room sets
// ones_umi, which stops the rest. A draw of 27 picks row 2, so kind 6 is tried first, then 5, 1, 4
// and 2.
void ene_all::hukatu3() {
  ones_umi = false;
  ran_syuzoku = engine().random().range(0, 40);
  static constexpr int orders[4][5] = {{1, 2, 4, 5, 6}, {6, 5, 4, 2, 1}, {6, 5, 1, 4, 2}, {4, 2, 6, 1, 5}};
  for (int n : orders[ran_syuzoku / 10]) umi(n);
}

void ene_all::close_window() {
  hukatu_modo_on = 0;
  a_timer_on = 0;
  engine().prefs().set_int("a_timer_on", 0);
  ts = 0;
}

void ene_all::hukatu() {
  hukatu_modo_on = 3;
  hukatu3();
  if (zentai >= zentai_fix) close_window();
}

// Makes up for an absence inside the window. After a load the saved creatures are put back first,
// without counting them again; after a pause they are still in the scene and only the t3 additions
// follow.
void ene_all::hukatu2() {
  if (!huki_can)
    for (const Kind& k : kinds) umidashi1(count(k.number), cha(k.number), k.number, 1);
  // The total is checked on each pass, so with 15 creatures and t3 at 8 only five are added.
  for (int i = 0; i < t3; ++i)
    if (zentai < zentai_fix) hukatu3();
  if (zentai >= zentai_fix) close_window();
  if (!huki_can) {
    hukatu_modo_on = 1;
    // The routine starts even when the loop above has filled the stock; if it is still full at the
    // first waking, the routine closes the window and ends.
    start_restock();
  }
}

// One restock routine at a time: a second one would double the refill rate.
void ene_all::start_restock() {
  if (restocking()) return;
  restock_ = start_routine("hukatu_modo", hukatu_time);
}

// Waits before it adds, so the first creature comes one interval after the start. When hukatu
// fills the stock it has already closed the window, and the routine just ends.
eng::Routine ene_all::hukatu_modo(float time) {
  while (true) {
    co_await eng::wait_seconds(time);
    hukatu_modo_on = 2;
    if (zentai < zentai_fix) {
      hukatu();
      if (zentai < zentai_fix) continue;
      co_return;
    }
    close_window();
    co_return;
  }
}

void ene_all::timmer_kidou() {
  const eng::Ticks now = engine().device().now();
  a_startDateTime = now;
  if (a_timer_on == 1) {
    const std::optional<eng::Ticks> saved = engine().prefs().get_ticks("a_startDateTime");
    if (!saved) {
      eng::log_warn("ene_all", "\"a_startDateTime\" unreadable: the restock window counts as run out");
      // An end just behind the present makes update see a negative remainder and take the path for
      // a window that has run out.
      endDateTime = now - 1;
    } else {
      a_startDateTime = *saved;
      // The window runs from the saved start: one saved 12 seconds ago ends in 18. The clamped sum
      // keeps an extreme saved value from overflowing.
      endDateTime = eng::add_ticks_clamped(*saved, ts1);
    }
    tyuto_umi = true;
  } else {
    a_timer_on = 1;
    engine().prefs().set_int("a_timer_on", 1);
    engine().prefs().set_ticks("a_startDateTime", now);
    endDateTime = now + ts1;
  }
}

void ene_all::umi_douga() {
  for (const Kind& k : kinds)
    for (int i = count(k.number); i < cap(k.number); ++i) {
      // umi sets this flag after each creature, so without the reset a single one would be added
      // in total.
      ones_umi = false;
      umi(k.number);
    }
}

void ene_all::label_h() {
  eng::Label* const labels[5] = {koaka_l, kaeru_l, miru_l, ebi_l, zari_l};
  for (int i = 0; i < 5; ++i)
    if (labels[i]) labels[i]->text = std::to_string(food(kinds[i].number));
}

void ene_all::update() {
  // Moving to 4 also stops collecting, since collect accepts only 2 and 100.
  if (score && tuto_kaisu >= 7 && score->tutorial == 2) {
    score->tutorial = 4;
    if (tuto6) tuto6->set_active(true);
    if (tuto6y) tuto6y->set_active(true);
  }
  if (a_timer_on == 1) {
    const eng::Ticks now = engine().device().now();
    ts = endDateTime - now;
    if (ts < 0) {
      if (tyuto_umi) {
        tyuto_umi = false;
        // Back after the window ran out: the fresh full stock, whether the scene was kept in
        // the background (its creatures are still here, and the rest are added) or loaded anew.
        if (huki_can)
          umi_douga();
        else
          umidashi_syoki();
      }
      // The window also closes this way while the scene is simply open. The restock routine is not
      // stopped and goes on until the stock is full.
      a_timer_on = 0;
      engine().prefs().set_int("a_timer_on", 0);
      ts = 0;
    } else if (tyuto_umi) {
      tyuto_umi = false;
      // A clock set back can leave more time than the window is long; the limit keeps the time
      // passed from going below zero.
      const eng::Ticks left = std::min(ts, ts1);
      // The seconds left are cut to a whole number, so the time passed rounds up: 12.4 seconds
      // away leaves 17.6, taken as 17, and gives 13 creatures.
      t3 = int(float(tim - int(left / eng::ticks_per_second)) / hukatu_time);
      hukatu2();
    }
  }
  collect();
}

void ene_all::collect() {
  const eng::InputState& in = engine().input();
  if (!in.pointer_held || !score || !(score->tutorial == 2 || score->tutorial == 100)) return;
  eng::Camera* cam = eng::Camera::main(engine());
  eng::PhysicsWorld* world = eng::PhysicsWorld::of(engine());
  if (!cam || !world) return;
  ray = cam->screen_point_to_ray(in.pointer_position, engine().screen_size());
  if (!world->raycast(ray, 1000, hit, poi::touch_mask) || !hit.game_object) return;
  const Kind* k = kind_of_tag(hit.game_object->tag);
  // The check on the count keeps it from going below zero if the scene holds more creatures than
  // were counted.
  if (!k || rock || count(k->number) <= 0) return;
  eng::PrefsStore& p = engine().prefs();
  count(k->number) -= 1;
  p.set_int(k->count_key, count(k->number));
  int& f = food(k->number);
  if (f < score->esa_yari_max) {
    f += 1;
    p.set_int(k->food_key, f);
  } else {
    score->add_points(huyo_point);
  }
  zentai -= 1;
  p.set_int("zentai", zentai);
  label_h();
  // The routine is tested as well as the mode, because the mode can still be nonzero after the
  // routine has gone.
  if (hukatu_modo_on == 0 || !restocking()) {
    hukatu_modo_on = 1;
    // A window already recorded is kept as it is (for every kind): reloading it here would
    // re-create the saved stock a second time at the next frame.
    if (a_timer_on == 0) {
      timmer_kidou();
      a_timer_on = 1;
      p.set_int("a_timer_on", 1);
    }
    start_restock();
  }
  eng::GameObject* c = hit.game_object;
  if (kaihuku_eff) kaihuku_i = engine().instantiate(kaihuku_eff, c->transform.position(), eng::quat(1, 0, 0, 0));
  if (se) se_i = engine().instantiate(se);
  c->set_active(false);  // gone from this frame's touches; destroyed at the end of the frame
  engine().destroy(c);
  tuto_kaisu += 1;
}

// Pausing moves the recorded start to the moment of leaving, so on return the 30 seconds are
// measured from there and not from the first collection.
void ene_all::on_application_pause(bool paused) {
  if (paused) {
    engine().prefs().set_ticks("a_startDateTime", engine().device().now());
    return;
  }
  if (a_timer_on == 1) {
    // Tells update and hukatu2 that the creatures are still in the scene and must not be created
    // again.
    huki_can = true;
    if (!restocking()) hukatu_modo_on = 0;
    timmer_kidou();
  }
}

void ene_all::on_application_quit() { engine().prefs().set_ticks("a_startDateTime", engine().device().now()); }
