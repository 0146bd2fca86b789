/*
 * Runs the menu, shop and naming buttons from one component: a click goes to dispatch, which picks
 * the action by the name of the object the button sits on. The tutorial step and the locks b_rock
 * and b_rock2 in the game state decide which entries may run, and the entries set or release those
 * locks as panels open and close. Delayed panel moves go through the scene's menu_panels, so
 * buttons share one set of waiting moves. Purchases and the chosen background are written to the
 * game state and the saved preferences together. Opening an outside page raises flags that are
 * dropped on return or after a short wait.
 */
#include "menus/push_ui.h"

#include "menus/ad_requests.h"
#include "menus/k_name.h"
#include "menus/menu_panels.h"
#include "menus/name_rules.h"
#include "menus/settings.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/morvo_network.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "scenes/sumi.h"
#include "state/score.h"
#include "tank/haichi.h"
#include "timers/tes_timer3.h"
#include "timers/tes_timer4.h"

namespace {

constexpr const char* tag = "menus";

// An outside page that has opened but not taken the game away within this many seconds of
// game time opened beside the game (a desktop browser window): the departure flags go.
constexpr double page_departure_wait = 3.0;

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

// Entries count from 1 and the settings from 0: entry 8 with "url" gives "links.promotions.7.url".
std::string promotion_key(int entry, const char* what) {
  return "links.promotions." + std::to_string(entry - 1) + "." + what;
}

}  // namespace

// ---------------------------------------------------------------- life

void push_ui::start() {
  // The state comes first, because both the controller search and bg_kakunin need it.
  score = find_score(engine());
  VistelDemoScript = find_ad_requests(score);
  bg_kakunin();
}

// Shown again (with its panel): the once-per-opening actions are live again.
void push_ui::on_enable() { once_used_ = false; }

void push_ui::on_application_pause(bool paused) {
  if (paused) {
    cancel_invoke("page_back");  // the page did take the game away
    return;
  }
  // Only the button that raised koukoku for a page lowers it here; the flag may otherwise belong
  // to an advertisement the controller is showing.
  if (holds_page_ && score) {
    score->koukoku = false;  // back from the page
    holds_page_ = false;
  }
}

ad_requests* push_ui::ads() {
  // Searched anew for each request, so a controller that appeared or went away since start is
  // noticed.
  VistelDemoScript = find_ad_requests(score);
  if (!VistelDemoScript) eng::log_warn(tag, "{}: there is no ad controller; nothing is requested", obj().name);
  return VistelDemoScript;
}

// ---------------------------------------------------------------- sounds and panel moves

void push_ui::open_s() {
  if (open_se) se_i = engine().instantiate(open_se);
}

void push_ui::close_s() {
  if (close_se) se_i = engine().instantiate(close_se);
}

void push_ui::water_s() {
  if (water_se) se_i = engine().instantiate(water_se);
}

eng::RoutineId push_ui::fal_k(eng::GameObject* fal, float time, bool bo) {
  return menu_panels::of(engine()).fal_k(fal, time, bo);
}

// The new panel appears at 0.3 seconds and the old one goes at 0.4, so the two overlap for a tenth
// of a second and no gap shows between them.
void push_ui::swap(eng::GameObject* from, eng::GameObject* to) {
  close_anim(from);
  fal_k(from, 0.4f, false);
  fal_k(to, 0.3f, true);
}

eng::Routine push_ui::open_close(eng::GameObject* e_pane, eng::GameObject* s_pane) {
  swap(e_pane, s_pane);
  // A caller waiting on this routine goes on after one frame, normally well before the panels have
  // changed, since swap only queues the moves.
  co_await eng::next_frame{};
}

void push_ui::close_anim(eng::GameObject* panel) {
  if (!panel) return;
  // A panel without an animator is simply left still; the caller hides it in any case.
  if (auto* a = panel->get<eng::Animator>()) a->play("close");
}

void push_ui::show_now(eng::GameObject* panel) { menu_panels::of(engine()).set_now(panel, true); }

// Hides the ranking name window, unless a ranking button has opened it again meanwhile.
void push_ui::kesu() {
  if (score && score->n_f != 0) return;
  menu_panels::of(engine()).set_now(rank_w, false);
}

void push_ui::push_off1() { show(c_push1, false); }

void push_ui::push_off2() { show(c_push2, false); }

void push_ui::naiyou(std::string name) {
  if (eng::GameObject* o = engine().find(name)) engine().destroy(o);
}

void push_ui::kansyou_end() {
  menu_panels& p = menu_panels::of(engine());
  // The check keeps a button that did not start the viewing mode from ending another button's hold
  // on it.
  if (p.viewer() == this) p.stop_viewing();
  p.set_now(ui_top, true);
  p.set_now(cap, false);
  if (score) score->b_rock = false;
  close_s();
}

// ---------------------------------------------------------------- leaving the game

void push_ui::load(const char* scene) { engine().load_scene(scene); }

void push_ui::fade(const char* scene) { engine().fade_load(scene, 0.3); }

// Returns true only when the device accepted the address. Callers raise the departure flags on
// that result alone, so a missing setting or a failed opening leaves the game running as before.
bool push_ui::open_page(const std::string& key) {
  const std::string url = game_settings().text(key);
  if (url.empty()) {
    eng::log_warn(tag, "{}: no address is set for \"{}\" in the settings; nothing is opened", obj().name, key);
    return false;
  }
  if (!engine().device().open_url(url)) {
    eng::log_warn(tag, "{}: the address of \"{}\" did not open", obj().name, key);
    return false;
  }
  return true;
}

// Marks that the game is being left for a page. tap_action is raised for any page, koukoku only
// with ad_flag, and holds_page_ remembers that this button raised koukoku.
void push_ui::page_opened(bool ad_flag) {
  if (!score) return;
  score->tap_action = true;
  if (ad_flag) {
    score->koukoku = true;
    holds_page_ = true;
  }
  // Restarts the wait: with pages opened at 0 and 2 seconds, page_back runs at 5 seconds and not
  // at 3.
  cancel_invoke("page_back");
  invoke("page_back", page_departure_wait);
}

// Runs when no pause has cancelled it, which means the page did not take the game away.
void push_ui::page_back() {
  if (!score) return;
  score->tap_action = false;
  if (holds_page_) {
    score->koukoku = false;
    holds_page_ = false;
  }
}

// Passes a tutorial step on by name. A missing object and an operation that nobody takes end in
// the same warning, and the click's other effects still stand.
void push_ui::tuto_shop2(const char* op) {
  eng::GameObject* t = engine().find("tuto_shop2");
  if (!t || !engine().send_message(*t, op))
    eng::log_warn(tag, "{}: no tutorial on \"tuto_shop2\" takes {}", obj().name, op);
}

// Promotion entries `first` .. `last` (1 .. 10): their object names and store pages are settings.
bool push_ui::promotion(const std::string& n, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const std::string name = game_settings().text(promotion_key(i, "name"));
    // An entry without a name in the settings is skipped, so it can match no button.
    if (name.empty() || name != n) continue;
    if (i == 7 || i == 10) open_s();
    // Entries 8 and 9 raise tap_action but not koukoku. The click counts as handled even if the
    // page fails to open, so no later entry is tried.
    if (open_page(promotion_key(i, "url"))) page_opened(i != 8 && i != 9);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- the dispatch table

void push_ui::OnClick() {
  // The state may have appeared only after start, so one more search is made before the click is
  // given up.
  if (!score) score = find_score(engine());
  if (!score) {
    eng::log_warn(tag, "{}: no game state; the click is ignored", obj().name);
    return;
  }
  dispatch(obj().name);
}

// The first entry whose name matches and whose guard holds runs; a refused click does nothing.
bool push_ui::dispatch(const std::string& n) {
  ::score& s = *score;
  eng::PrefsStore& prefs = engine().prefs();
  // tut and feeding hold the values from before the click. Entries change the tutorial step and
  // the feeding flag as they run, and their later tests must still see the old ones.
  const int tut = s.tutorial;
  const bool feeding = haichi && haichi->esa_tyu;
  int k = 0;

  // Leaving for a loading screen: once per button (its scene ends).
  if (n == "start" && !s.b_rock) {
    s.b_rock = true;
    open_s();
    load("load");
    return true;
  }
  if (n == "start2" && !s.b_rock && tut == 100) {
    s.b_rock = true;
    // The banner request is optional: without a controller the scene still loads.
    if (ad_requests* a = ads()) a->RequestBanner();
    load("load2");
    return true;
  }
  if (n == "start3" && tut == 100 && !retray_f) {
    // retray_f stays set once the button has begun to leave, so a second tap cannot start a second
    // load.
    retray_f = true;
    s.b_rock = false;
    s.b_rock2 = false;
    load("load2");
    return true;
  }
  if (n == "s_modori_bg" && !s.b_rock && tut == 100 && !retray_f) {
    retray_f = true;
    s.b_rock2 = false;
    open_s();
    load("load");
    return true;
  }
  if (n == "s_modori" && !s.b_rock && tut == 100 && !retray_f) {
    retray_f = true;
    open_s();
    load("load");
    return true;
  }
  if (n == "s_modori2" && !s.b_rock && !retray_f) {
    retray_f = true;
    open_s();
    load("load");
    return true;
  }

  // The tank menu.
  if (n == "config" && ((!s.b_rock && (tut == 100 || tut == 1 || tut == 4)) || (feeding && tut == 100))) {
    open_s();
    if (tut == 1) {
      if (haichi) haichi->tuto3m();
      s.b_rock = true;
    } else {
      s.b_rock = true;
      if (tut == 4 && haichi) haichi->tuto9m();
    }
    show_now(config);
    // Opening the menu ends feeding, and the feeding display goes with it.
    if (haichi && haichi->esa_tyu) {
      haichi->esa_tyu = false;
      hide(esa_ui);
    }
    return true;
  }
  if (n == "ipai") {
    close_anim(config);
    close_s();
    // Only b_rock2 is released; b_rock keeps its value, unlike in the return entries below.
    s.b_rock2 = false;
    hide(config);
    return true;
  }
  if (n == "hukatu" && !once_used_) {
    once_used_ = true;  // one new oarfish per starvation
    if (tes_timer3) tes_timer3->reset();
    if (tes_timer4) tes_timer4->reset();
    s.henka = 0;
    // Memory and preferences get the same zero, so a later read of the saved value does not bring
    // the old one back.
    prefs.set_int("henka", 0);
    if (haichi) haichi->haichi_senbatu();
    close_anim(config);
    close_s();
    s.b_rock = false;
    hide(config);
    return true;
  }
  if (n == "retun_kou") {
    close_anim(config);
    s.b_rock = false;
    close_s();
    hide(config);
    return true;
  }
  if ((n == "retun" || n == "bg_retun") && tut == 100) {
    // bg_retun also releases b_rock2, the lock that retun2 below requires to be clear.
    if (n == "bg_retun") s.b_rock2 = false;
    close_anim(config);
    close_s();
    s.b_rock = false;
    hide(config);
    return true;
  }
  if (n == "retun2" && !s.b_rock2 && tut == 100) {
    close_s();
    s.b_rock = false;
    close_anim(config);
    hide(config);
    return true;
  }
  if (n == "retun3") {
    close_anim(k_o_pane);
    // b_rock keeps its value, so entries that check only b_rock2, such as "more", work again while
    // those that need b_rock clear may still be refused.
    s.b_rock2 = false;
    close_s();
    hide(k_o_pane);
    return true;
  }
  if (n == "ok_poi") {
    close_anim(k_o_pane);
    s.b_rock = false;
    close_s();
    hide(k_o_pane);
    return true;
  }
  if (n == "k_retun1" && tut == 100) {
    close_s();
    swap(kurage_dashi, config);
    return true;
  }
  if (n == "k_retun2" && !s.b_rock2 && tut == 100) {
    close_s();
    swap(k1_panel, kurage_dashi);
    return true;
  }
  // An owned background has kou set by bg_kakunin, so its button does not open the panel again.
  if (numbered_name(n, "bgkou_", "", 9) && !s.b_rock2 && !kou) {
    s.b_rock2 = true;
    open_s();
    show_now(k1_panel);
    return true;
  }
  if (n == "shop" && tut == 100 && !s.b_rock2 && !retray_f) {
    // Cleared before leaving, since at tutorial step 100 shop entries such as "kura1" refuse a
    // click while b_rock is set.
    s.b_rock = false;
    retray_f = true;
    open_s();
    fade("shop_main");
    return true;
  }
  if (n == "more" && tut == 100 && !s.b_rock2) {
    s.b_rock = false;
    open_s();
    if (open_page("links.maker_page")) page_opened(false);
    return true;
  }
  if (n == "kawaden" && !s.b_rock) {
    if (open_page("links.maker_page")) page_opened(false);
    return true;
  }
  if (n == "more_game" && tut == 100 && !s.b_rock2) {
    s.douga_syurui = 0;
    // The allowance timer keeps the count of videos left saved at every change.
    if (prefs.get_int("douga_nokori") == 0) {
      eng::log_info(tag, "no points video is left in this allowance");
    } else if (ad_requests* a = ads()) {
      // Raised only when there is a controller to take the request; otherwise ads() has logged the
      // reason and the flag stays as it was.
      s.tap_action = true;
      a->UserChoseToWatchAd();  // sets koukoku when the video is on screen
    }
    return true;
  }
  if (n == "koukoku" && tut == 100) {
    page_opened(true);  // the advertisement's page is opened by the ad network
    return true;
  }
  if (n == "hint" && tut == 100) {
    swap(config, hint_panel);
    return true;
  }
  if (n == "privacy" && !s.b_rock) {
    if (open_page("links.privacy_policy")) page_opened(false);
    return true;
  }
  // b_rock is not released here, so a lock taken by the menu lasts through the viewing mode until
  // kansyou_end clears it.
  if (n == "kansyou" && tut == 100) {
    close_anim(config);
    open_s();
    hide(config);
    hide(ui_top);
    show_now(cap);
    menu_panels::of(engine()).start_viewing(*this);
    return true;
  }
  if (n == "kou_ok") {
    open_s();
    show_now(kurage_dashi);
    close_anim(k_o_pane);
    hide(k_o_pane);
    return true;
  }
  if (n == "bust" && (tut == 100 || tut == 1) && !feeding) {
    if (haichi) haichi->esa_keisan();
    show_now(esa_ui);
    s.b_rock = true;
    if (haichi) haichi->esa_tyu = true;
    // This tests the step from before the click: feeding during step 1 is what moves the tutorial
    // on to step 2.
    if (tut == 1) {
      s.tutorial = 2;
      if (haichi) haichi->tuto9on();
    }
    close_anim(config);
    close_s();
    hide(config);
    return true;
  }
  // Step 3 of the tutorial lets the player through to the shop even while b_rock is set.
  if ((n == "main_kura" || n == "main_kura2") && (!s.b_rock || tut == 3) && !retray_f) {
    retray_f = true;
    open_s();
    fade(n == "main_kura" ? "shop_kurage" : "shop_kurage2");
    return true;
  }

  // Shops.
  if (n == "kura1" && ((!s.b_rock && tut == 100) || tut == 4)) {
    s.b_rock = true;
    show_now(k1_panel);
    open_s();
    // At step 4 the tutorial follows the panel: opening it sends "tuto5_m", and backing out
    // through "kura_n" sends "tuto5_n".
    if (tut == 4) tuto_shop2("tuto5_m");
    return true;
  }
  // "kura3n" gives k = 3, and the panel opens only while kind 3 has the value 0, so an owned kind
  // is not offered again.
  if ((k = numbered_name(n, "kura", "n", 8)) && !s.b_rock && tut == 100 && s.kurage_pn(k) == 0) {
    s.b_rock = true;
    open_s();
    show_now(k1_panel);
    return true;
  }
  if (n == "kura_n") {
    s.b_rock = false;
    s.b_rock2 = false;
    close_anim(k_o_pane);
    close_s();
    if (tut == 4) tuto_shop2("tuto5_n");
    hide(k_o_pane);
    return true;
  }
  if ((k = numbered_name(n, "bg", "_y", 9)) && !s.b_rock && !once_used_) {
    once_used_ = true;  // one purchase per opening of the confirmation
    // Listed in the order of the numbers in the names: "bg4_y" gives k = 4 and reads prices[3],
    // which is bg_nedan4.
    const int prices[] = {s.bg_nedan1, s.bg_nedan2, s.bg_nedan3, s.bg_nedan4, s.bg_nedan5,
                          s.bg_nedan6, s.bg_nedan7, s.bg_nedan8, s.bg_nedan9};
    start_routine(bg_kounyu(prices[k - 1], k));
    return true;
  }
  if ((k = numbered_name(n, "kura", "_yn", 8)) && !once_used_) {
    // Set before the routine starts, so a double tap cannot buy twice; on_enable clears it when
    // the button is shown again.
    once_used_ = true;
    const int prices[] = {s.k_01nprice, s.k_02nprice, s.k_03nprice, s.k_04nprice,
                          s.k_05nprice, s.k_06nprice, s.k_07nprice, s.k_08nprice};
    start_routine(kurage_kounyu2(prices[k - 1], k));
    return true;
  }

  // Naming.
  if (n == "ok_name" || n == "kura_name_n") {
    open_s();
    swap(k_o_pane, kura_kounyu);
    return true;
  }
  if (n == "ok_name2") {
    // Released whatever the typed name is, because name_keisan2 closes the window even when it
    // keeps the old name.
    s.b_rock2 = false;
    name_keisan2();
    return true;
  }
  if (n == "kura_name_y") {
    open_s();
    swap(k_o_pane, name_in);
    return true;
  }

  if (n == "main_bg" && tut == 100 && !retray_f) {
    retray_f = true;
    open_s();
    s.b_rock = false;
    fade("shop_bg");
    return true;
  }
  if ((n == "kurage_i" || n == "nakama" || n == "bg_i" || n == "ongaku") && tut == 100 && !s.b_rock2) {
    s.b_rock = true;
    open_s();
    swap(config, kurage_dashi);
    return true;
  }
  if (n == "k_modo") {
    swap(kurage_dashi, config);
    return true;
  }
  if (numbered_name(n, "k_", "", 10)) {
    open_s();
    swap(k_o_pane, k1_panel);
    return true;
  }
  // The number after the underscore: "kbg_1" is the free default background 0, "kbg_10" is 9.
  if ((k = numbered_name(n, "kbg_", "", 10))) {
    bg_change(k - 1);
    return true;
  }
  if (n == "sai_no") {
    close_s();
    s.b_rock = false;
    close_anim(k_o_pane);
    hide(k_o_pane);
    return true;
  }

  // The maker's other apps, the maker's page, the review page, the other network's games.
  if (promotion(n, 1, 4)) return true;
  if (n == "kawaden2" && tut == 100 && !s.b_rock2) {
    if (open_page("links.maker_page")) page_opened(false);
    return true;
  }
  if (promotion(n, 5, 10)) return true;
  if (n == "review" && !s.b_rock) {
    open_s();
    // By default the review page is the store page of promotion entry 8.
    const bool own = !game_settings().text("links.review_page").empty();
    if (open_page(own ? "links.review_page" : promotion_key(8, "url"))) page_opened(true);
    return true;
  }
  if (n == "o_games" && !s.b_rock) {
    open_s();
    eng::MorvoNetwork& morvo = engine().service<eng::MorvoNetwork>();
    // Both conditions must hold before the flags are raised; otherwise they would stay up with
    // nothing on screen.
    if (morvo.initialized() && morvo.interstitial_loaded()) {
      s.tap_action = true;
      s.koukoku = true;  // cleared when the network reports the interstitial on screen
      s.morvo_kaisu = 0;
      morvo.show_interstitial();
    } else {
      eng::log_info(tag, "o_games: no interstitial of the second network is ready; nothing is shown");
    }
    return true;
  }

  // b_rock2 blocks this at every step, while b_rock is overlooked at steps 4 and 100.
  if (n == "retray" && !retray_f && !s.b_rock2 && (!s.b_rock || tut == 4 || tut == 100)) {
    open_s();
    retray_f = true;
    s.b_rock = false;
    fade("sukui");
    return true;
  }

  // Ranking name window.
  if ((n == "ranking" && s.n_f == 0 && tut == 100 && !s.b_rock2) || (n == "ranking2" && s.n_f == 0 && tut == 100)) {
    s.b_rock = false;
    open_s();
    // With name_f already set, the click plays its sound and counts as handled, but no window
    // opens.
    if (s.name_f == 0) {
      s.n_f = 1;
      show_now(rank_w);
    }
    return true;
  }
  if (n == "n_botton" && s.n_f == 0) {
    s.n_f = 1;
    show_now(rank_w);
    return true;
  }
  if (n == "ok_play") {
    // Must be 0 by the time kesu runs a second later, since kesu leaves the window up for any
    // other value. A ranking click in between sets it to 1 again and so keeps the window.
    s.n_f = 0;
    open_s();
    close_anim(rank_w);
    invoke("kesu", 1);
    return true;
  }

  // The way out of the viewing mode (its overlay's control); Esc does the same.
  if (n == "kansyou_end") {
    // The button that started the mode holds the ui_top and cap it changed, so it is the one to
    // restore them. Without a viewer, this button uses its own.
    push_ui* v = menu_panels::of(engine()).viewer();
    (v ? v : this)->kansyou_end();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- shop

void push_ui::bg_kakunin() {
  // Only objects named "bgkou_1" to "bgkou_9" have marks to set; the other buttons leave here.
  const int bn = numbered_name(obj().name, "bgkou_", "", 9);
  if (!bn) return;
  if (!score) score = find_score(engine());
  if (!score) return;
  // 1 shows the owned mark and sets kou, 0 shows the price, and any other value changes neither.
  const int owned = score->bg(bn);
  if (owned == 1) {
    show(kakaku, false);
    show(kakaku_n, true);
    kou = true;
  } else if (owned == 0) {
    show(kakaku, true);
    show(kakaku_n, false);
  }
}

// Buys background syurui for price points. The arguments are checked before anything changes, so a
// bad number or a negative price can neither charge nor credit points.
eng::Routine push_ui::bg_kounyu(int price, int syurui) {
  if (!score || syurui < 1 || syurui > 9 || price < 0) {
    eng::log_warn(tag, "{}: no purchase of background {} for {} points", obj().name, syurui, price);
    co_return;
  }
  ::score& s = *score;
  // The shop item is another button with its own marks, so its bg_kakunin is called from here.
  // After a purchase this must follow the change of ownership, which bg_kakunin reads.
  auto refresh_item = [this] {
    if (k_o_pane2)
      if (auto* item = k_o_pane2->get<push_ui>()) item->bg_kakunin();
  };
  // Ownership is tested before the points, so a player short of points is not told so about a
  // background already owned.
  if (s.bg(syurui) == 1) {
    eng::log_info(tag, "background {} is owned already; nothing is charged", syurui);
    open_s();
    refresh_item();
    swap(k_o_pane, kura_kounyu);
  } else if (s.score_point < price) {
    swap(k_o_pane, kura_tarinai);
  } else {
    eng::PrefsStore& p = engine().prefs();
    // Points equal to the price are enough. With 1200 points and a price of 500 for background 4,
    // 700 is kept and saved under "score_point", and "bg4" is saved as 1.
    s.score_point -= price;
    p.set_int("score_point", s.score_point);
    s.bg(syurui) = 1;
    p.set_int("bg" + std::to_string(syurui), 1);
    open_s();
    refresh_item();
    swap(k_o_pane, kura_kounyu);
  }
  co_await eng::next_frame{};
}

// Follows the same order as bg_kounyu: arguments, ownership, points, then the charge.
eng::Routine push_ui::kurage_kounyu2(int price, int syurui) {
  if (!score || syurui < 1 || syurui > 8 || price < 0) {
    eng::log_warn(tag, "{}: no purchase of companion kind {} for {} points", obj().name, syurui, price);
    co_return;
  }
  ::score& s = *score;
  if (s.kurage_pn(syurui) > 0) {
    // Owned (perhaps in the tank too): its state stays as it is.
    eng::log_info(tag, "companion kind {} is owned already; nothing is charged", syurui);
    // Called for an owned kind as well as after a purchase, but not when the points are short.
    if (sumi) sumi->n_meirei();
    open_s();
    swap(k_o_pane, kura_kounyu);
  } else if (s.score_point < price) {
    close_s();
    swap(k_o_pane, kura_tarinai);
  } else {
    eng::PrefsStore& p = engine().prefs();
    s.score_point -= price;
    p.set_int("score_point", s.score_point);
    // Reached only for a kind that is not owned, so a higher value is not overwritten with 1. For
    // kind 3 the saved key is "kurage3_1_pn".
    s.kurage_pn(syurui) = 1;
    p.set_int("kurage" + std::to_string(syurui) + "_1_pn", 1);
    if (sumi) sumi->n_meirei();
    open_s();
    swap(k_o_pane, kura_kounyu);
  }
  co_await eng::next_frame{};
}

eng::Routine push_ui::kurage_kounyu(int price, int syurui) { co_await eng::next_frame{}; }

void push_ui::bg_change(int bgn) {
  if (!score) return;
  if (bgn < 0 || bgn > 9) {
    eng::log_warn(tag, "{}: there is no background {}", obj().name, bgn);
    return;
  }
  // Background 0 needs no purchase and skips the ownership test, so bg() is asked only about 1 to
  // 9. A refusal here leaves the panel open and the lock unchanged.
  if (bgn > 0 && score->bg(bgn) != 1) {
    eng::log_info(tag, "{}: background {} is not owned; the tank keeps its background", obj().name, bgn);
    return;
  }
  open_s();
  // Set in memory and in the preferences before the tank is updated by the calls below.
  score->sui1_bg = bgn;
  engine().prefs().set_int("sui1_bg", bgn);
  score->kurage_col_e();
  score->b_rock = false;
  if (haichi) haichi->h_haichi();
  close_anim(k_o_pane);
  hide(k_o_pane);
}

// ---------------------------------------------------------------- naming

void push_ui::name_keisan2() {
  if (!UIInput) {
    eng::log_warn(tag, "{}: no name input field; the name stays", obj().name);
  } else if (const std::string name = clean_name(UIInput->text); name.empty()) {
    eng::log_info(tag, "the name typed is empty; the old name stays");
  } else {
    // Saved before name_henkou is called below, because that reads the name back from the
    // preferences into the game state and the label.
    engine().prefs().set_string("k_name1_1", name);
    // The field then shows the name as kept, which may be shorter than what was typed.
    UIInput->text = name;
  }
  if (k_name) k_name->name_henkou();
  close_anim(k_o_pane);
  hide(k_o_pane);
}

void push_ui::name_keisan(std::string k_n, int kazu, int syoji) {
  // syoji may run from 0 up to and including kazu; outside that, nothing is saved.
  if (syoji < 0 || syoji > kazu || !UIInput) return;
  const std::string name = clean_name(UIInput->text);
  if (name.empty()) {
    eng::log_info(tag, "the name typed is empty; the old name stays");
    return;
  }
  // The number completes the key: "k_name1_" with syoji 1 saves under "k_name1_1". Unlike
  // name_keisan2, this leaves the field, the label and the panel alone.
  engine().prefs().set_string(k_n + std::to_string(syoji), name);
}
