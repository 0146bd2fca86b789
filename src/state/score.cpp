#include "state/score.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/morvo_network.h"
#include "platform/notifications.h"
#include "platform/prefs_store.h"
#include "platform/text_format.h"
#include "state/NotificationExample.h"

bool system_is_japanese(const eng::Engine& e) { return e.device().system_language() == "Japanese"; }

score* find_score(const eng::Engine& e) {
  eng::GameObject* o = e.find("score");
  return o ? o->get<score>() : nullptr;
}

int& score::kurage_pn(int kind) {
  int* v[] = {&kurage1_1_pn, &kurage2_1_pn, &kurage3_1_pn, &kurage4_1_pn,
              &kurage5_1_pn, &kurage6_1_pn, &kurage7_1_pn, &kurage8_1_pn};
  return *v[std::clamp(kind, 1, 8) - 1];
}

int& score::tomo(int kind) {
  int* v[] = {&tomo1, &tomo2, &tomo3, &tomo4, &tomo5, &tomo6, &tomo7, &tomo8};
  return *v[std::clamp(kind, 1, 8) - 1];
}

int& score::bg(int n) {
  int* v[] = {&bg1, &bg2, &bg3, &bg4, &bg5, &bg6, &bg7, &bg8, &bg9};
  return *v[std::clamp(n, 1, 9) - 1];
}

void score::set_constants() {
  end_bust = 30;
  def_t = 1;
  bust_t = 0.1f;
  s_tuch = 3;
  bust_time = 1;
  taicyou_h_b = 30;
  taicyou_s = 0.5f;
  taicyou_s_b = 0.5f;
  taicyou_max = 1728000;
  s_size = 8;
  m_size = 4;
  s_time = 1;
  taicyou_saidai = 1.7f;
  suisou_max = 8;
  l_size = 2;
  chigyo = 288000;
  manpuku_time = 259200;
  manpuku_dosu = 0;
  maxf = 100;
  minf = 40;
}

void score::awake() {
  set_constants();
  NotificationExample = obj().get<::NotificationExample>();
  engine().notifications().cancel_all();
  bg_nedan1 = 1000, bg_nedan2 = 1000, bg_nedan3 = 2000, bg_nedan4 = 3000, bg_nedan5 = 4000;
  bg_nedan6 = 5000, bg_nedan7 = 10000, bg_nedan8 = 20000, bg_nedan9 = 30000;
  k_01nprice = 1000, k_02nprice = 2000, k_03nprice = 5000, k_04nprice = 8000;
  k_05nprice = 10000, k_06nprice = 15000, k_07nprice = 20000, k_08nprice = 30000;
  engine().dont_destroy_on_load(obj());

  st_start01 = engine().prefs().get_int("st_start01");
  if (st_start01 != 0) {
    load_saved();
  } else {
    write_first_run();
  }

  if (Instance(engine()) != this) {
    engine().destroy(this);  // a second copy: the first one keeps running
  } else {
    engine().dont_destroy_on_load(obj());
  }
}

namespace {

// The int fields saved under a key of the same name: every one is loaded at wake and written
// on the first run.
struct IntKey {
  const char* key;
  int score::*field;
};
const IntKey int_keys[] = {
    {"henka", &score::henka},
    {"b_score", &score::b_score},
    {"rf", &score::rf},
    {"gf", &score::gf},
    {"bf", &score::bf},
    {"tomo1", &score::tomo1},
    {"tomo2", &score::tomo2},
    {"tomo3", &score::tomo3},
    {"tomo4", &score::tomo4},
    {"tomo5", &score::tomo5},
    {"tomo6", &score::tomo6},
    {"tomo7", &score::tomo7},
    {"tomo8", &score::tomo8},
    {"suisou_s", &score::suisou_s},
    {"manpuku_dosu", &score::manpuku_dosu},
    {"name_f", &score::name_f},
    {"tutorial", &score::tutorial},
    {"bg1", &score::bg1},
    {"bg2", &score::bg2},
    {"bg3", &score::bg3},
    {"bg4", &score::bg4},
    {"bg5", &score::bg5},
    {"bg6", &score::bg6},
    {"bg7", &score::bg7},
    {"bg8", &score::bg8},
    {"bg9", &score::bg9},
    {"sui1_bg", &score::sui1_bg},
    {"timmer_on", &score::timmer_on},
    {"score_point", &score::score_point},
    {"red_s", &score::red_s},
    {"green_s", &score::green_s},
    {"why_s", &score::why_s},
    {"blue_s", &score::blue_s},
    {"yell_s", &score::yell_s},
    {"kurage1_1_pn", &score::kurage1_1_pn},
    {"kurage2_1_pn", &score::kurage2_1_pn},
    {"kurage3_1_pn", &score::kurage3_1_pn},
    {"kurage4_1_pn", &score::kurage4_1_pn},
    {"kurage5_1_pn", &score::kurage5_1_pn},
    {"kurage6_1_pn", &score::kurage6_1_pn},
    {"kurage7_1_pn", &score::kurage7_1_pn},
    {"kurage8_1_pn", &score::kurage8_1_pn},
    {"bgm_no", &score::bgm_no},
    {"sound_sw", &score::sound_sw},
    {"manpuku", &score::manpuku},
};

}  // namespace

void score::load_saved() {
  eng::PrefsStore& p = engine().prefs();
  for (const IntKey& k : int_keys) this->*k.field = p.get_int(k.key);
  count_t_st = p.get_string("count_t");
  if (auto v = eng::parse_decimal(count_t_st)) {
    count_t = float(*v);
  } else {
    // Always written as a number; if it got damaged, the gauge simply shows full.
    eng::log_warn("score", "saved \"count_t\" is not a number (\"{}\"); using the full gauge {}", count_t_st, end_bust);
    count_t = end_bust;
  }
  taicyou = p.get_float("taicyou");
  taicyou_h = p.get_float("taicyou_h");
  old_taicyou = p.get_float("old_taicyou");
  k_name1_1 = p.get_string("k_name1_1");
  keep_saved_values_in_range();
}

namespace {

// A saved number outside anything the game can produce (edited by hand, or damaged) is brought
// back into range in memory, with one log line; the saved row is left for the game to rewrite.
template <class T>
void bring_into_range(T& value, T lo, T hi, const char* key) {
  const T before = value;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) value = lo;
  }
  value = std::clamp(value, lo, hi);
  if (!(value == before))
    eng::log_warn("prefs", "saved \"{}\" is {}, outside {} .. {}; using {}", key, before, lo, hi, value);
}

// Size in tank units and most of one kind in the tank, for companion kinds 1..8.
struct CompanionKind {
  int units;
  int score::*limit;
};
const CompanionKind companion_kinds[] = {
    {2, &score::m_size}, {1, &score::s_size}, {2, &score::m_size}, {2, &score::m_size},
    {4, &score::l_size}, {4, &score::l_size}, {2, &score::m_size}, {4, &score::l_size},
};

}  // namespace

void score::keep_saved_values_in_range() {
  bring_into_range(score_point, 0, std::numeric_limits<int>::max(), "score_point");
  bring_into_range(manpuku_dosu, 0, 100, "manpuku_dosu");
  // Growth times are whole seconds within what a time stamp can span.
  const auto longest = float(eng::max_span_seconds);
  bring_into_range(taicyou, 0.0f, longest, "taicyou");
  bring_into_range(old_taicyou, 0.0f, longest, "old_taicyou");
  bring_into_range(taicyou_h, 0.0f, 11000.0f, "taicyou_h");
  // Companions: each kind within its own limit, the kinds in the tank within its capacity
  // (in kind order, as many as still fit), and the load in use is what they take up.
  int load = 0;
  for (int kind = 1; kind <= 8; ++kind) {
    const CompanionKind& k = companion_kinds[kind - 1];
    const std::string key = "tomo" + std::to_string(kind);
    bring_into_range(tomo(kind), 0, this->*k.limit, key.c_str());
    if (kurage_pn(kind) != 2) continue;  // not in the tank: takes no room and is not placed
    const int room = std::max(0, suisou_max - load) / k.units;
    if (tomo(kind) > room) {
      eng::log_warn("prefs", "saved \"{}\" is {}, more than the {} that still fit in the tank; using {}", key,
                    tomo(kind), room, room);
      tomo(kind) = room;
    }
    load += tomo(kind) * k.units;
  }
  if (suisou_s != load) {
    eng::log_warn("prefs", "saved \"suisou_s\" is {}, but the companions in the tank take {}; using {}", suisou_s, load,
                  load);
    suisou_s = load;
  }
}

void score::add_points(int points) {
  // Saturating: a long-kept save at the top of the range stays there instead of wrapping.
  const long long sum = std::clamp(static_cast<long long>(score_point) + points, 0LL,
                                   static_cast<long long>(std::numeric_limits<int>::max()));
  score_point = int(sum);
  engine().prefs().set_int("score_point", score_point);
}

void score::write_first_run() {
  eng::PrefsStore& p = engine().prefs();
  st_start01 = 1;
  rf = gf = bf = 40;
  why_s = 1;
  taicyou = 0;
  old_taicyou = taicyou_h_b;
  k_name1_1 = kura_n("名無しのリュウグウノツカイ", "Nameless Oarfish");
  count_t = end_bust;
  p.set_string("k_name1_1", k_name1_1);
  p.set_string("count_t", eng::float_text(end_bust));
  p.set_float("old_taicyou", old_taicyou);
  p.set_float("taicyou_h", taicyou_h);
  p.set_float("taicyou", 0);
  for (const IntKey& k : int_keys) p.set_int(k.key, this->*k.field);  // 0, but 40 for the colour, 1 white
  p.set_int("st_start01", 1);
  save_last_seen();
}

void score::save_last_seen() {
  k_startDateTime = engine().device().now();
  engine().prefs().set_ticks("k_startDateTime", k_startDateTime);
}

void score::start() {
  esa_yari_max = 4;
  for (auto& c : obj().components())
    if (auto* b = dynamic_cast<eng::Behaviour*>(c.get()))
      if (auto* info = engine().registry().find(*b); info && info->name == "VistelDemoScript") VistelDemoScript = b;

  eng::MorvoNetwork& morvo = engine().service<eng::MorvoNetwork>();
  morvo.initialize();
  morvo.preload_interstitial();
  morvo.load_rewarded_interstitial();
  morvo.set_event_receiver("score");

  if (tutorial == 0) {
    eng::PrefsStore& p = engine().prefs();
    score_point = 0;
    p.set_int("score_point", 0);
    red_s = 0, green_s = 0, why_s = 1, blue_s = 0, yell_s = 0;
    p.set_int("red_s", 0);
    p.set_int("green_s", 0);
    p.set_int("why_s", 1);
    p.set_int("blue_s", 0);
    p.set_int("yell_s", 0);
    taicyo_hyouji = true;
    manpuku_dosu = 50;
    tama_scl = 1;
  }
}

std::string score::kura_n(const std::string& jpn, const std::string& eng) const {
  return system_is_japanese(engine()) ? jpn : eng;
}

void score::loca() { gengo = !system_is_japanese(engine()); }

void score::kurage_col_e() {
  kurage_col = true;
  invoke("kurage_col_f", 1);
}

void score::kurage_col_f() { kurage_col = false; }

void score::bust_f2() { bust_time = def_t; }

void score::cansel_bust() { cancel_invoke("bust_f2"); }

void score::inter_f() { inter = false; }

void score::onMorvoEventReceived(std::string ev) {
  auto has = [&](const char* word) { return ev.find(word) != std::string::npos; };
  if (has("REWARDAPPROVEDINFO") || has("LOADEDREWARDED") || has("LOADREWARDEDFAILED")) return;
  if (has("HIDDENREWARDED")) {
    engine().service<eng::MorvoNetwork>().load_rewarded_interstitial();
    return;
  }
  if (has("DISPLAYEDINTER")) {
    koukoku = false;
    return;
  }
  if (has("LOADEDINTER") || has("LOADINTERFAILED")) return;
  if (has("HIDDENINTER")) engine().service<eng::MorvoNetwork>().preload_interstitial();
}

void score::on_application_pause(bool paused) {
  if (paused) {
    save_last_seen();
    if (inter) {
      inter = false;
      return;
    }
    if (!koukoku && tutorial != 0) {
      loca();
      if (auto* n = NotificationExample) {
        n->tit = gengo ? met_e : met_j;
        n->bun = gengo ? me_e : me_j;
        n->bun2 = gengo ? me_e2 : me_j2;
        n->ScheduleCustom();
        n->ScheduleCustom2();
      }
    }
    return;
  }
  if (cap) cap = false;
  if (tap_action) {
    // Back from something the game opened: it is off the screen now.
    tap_action = false;
    koukoku = false;
    return;
  }
  NotificationExample = obj().get<::NotificationExample>();
  engine().notifications().cancel_all();
  if (morvo_kaisu == 1) {
    morvo_kaisu = 0;
    inter = true;
    invoke("inter_f", 2);
    koukoku = true;
    eng::MorvoNetwork& morvo = engine().service<eng::MorvoNetwork>();
    morvo.show_interstitial();
    // With nothing loaded (offline, no fill) no ad comes up and none will report being shown,
    // so the flags must not stay set: a later suspend would schedule no reminders.
    if (!morvo.interstitial_on_screen()) {
      koukoku = false;
      inter = false;
      cancel_invoke("inter_f");
    }
  } else if (morvo_kaisu == 0) {
    morvo_kaisu = 1;
  }
}

void score::on_application_quit() {
  // Our own close handling replaces the base's: the quitting flag stays clear.
  old_taicyou = taicyou;
  engine().prefs().set_float("old_taicyou", old_taicyou);
  save_last_seen();
}
