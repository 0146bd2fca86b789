// The game with its ad controller wired as the app will wire it: the simulated first ad SDK
// (following the simulated device's reachability), VistelDemoScript on the object "score", both
// full-screen ad sheets, and the scene-flow and ad classes registered. Frames run the SDK after
// the engine, as the frame hook will.
#pragma once
#include <string>

#include "ads/VistelDemoScript.h"
#include "ads/douga_m.h"
#include "ads/register_ads.h"
#include "game_fixture.h"
#include "platform/ad_overlay.h"
#include "platform/ui.h"
#include "platform/vistel_overlay.h"
#include "platform/vistel_simulated.h"
#include "scenes/register_flow.h"
#include "timers/tes_timer6.h"
#include "timers/tes_timer7.h"

// The tank's video button as content will build it: "more_game" with its hidden timer, the
// allowance display, the cover and the two count labels, and the countdown "douga_wait".
struct AllowanceObjects {
  eng::GameObject* button = nullptr;
  tes_timer7* t7 = nullptr;
  douga_m* display = nullptr;
  tes_timer6* t6 = nullptr;
  eng::GameObject* cover = nullptr;
  eng::Label* count_e = nullptr;
  eng::Label* count_j = nullptr;
  eng::Label* countdown = nullptr;

  // The tank's own video button, as its content built it (empty fields where it has none).
  static AllowanceObjects of_tank(eng::Engine& e) {
    AllowanceObjects a;
    a.button = e.find("more_game");
    if (!a.button) return a;
    a.t7 = a.button->get<tes_timer7>();
    a.display = a.button->get<douga_m>();
    if (!a.display) return a;
    a.cover = a.display->douga_b;
    a.count_e = a.display->d_noko_e;
    a.count_j = a.display->d_noko_j;
    a.t6 = a.display->tes_timer6;
    if (a.t6) a.countdown = a.t6->game_object().get<eng::Label>();
    return a;
  }

  static AllowanceObjects make(eng::Engine& e) {
    AllowanceObjects a;
    a.button = &e.make_object("more_game");
    a.t7 = &a.button->add<tes_timer7>();
    a.display = &a.button->add<douga_m>();
    a.cover = &e.make_object("douga_b", a.button);
    a.cover->set_active(false);
    a.count_e = &e.make_object("d_noko_e", a.button).add<eng::Label>();
    a.count_j = &e.make_object("d_noko_j", a.button).add<eng::Label>();
    eng::GameObject& wait = e.make_object("douga_wait");
    a.countdown = &wait.add<eng::Label>();
    a.t6 = &wait.add<tes_timer6>();
    a.t7->douga_m = a.display;
    a.t6->douga_m = a.display;
    a.t6->tes_timer7 = a.t7;
    a.display->douga_b = a.cover;
    a.display->d_noko_e = a.count_e;
    a.display->d_noko_j = a.count_j;
    a.display->tes_timer6 = a.t6;
    a.display->tes_timer7 = a.t7;
    e.awaken(*a.button);
    e.awaken(wait);
    return a;
  }
};

struct AdHarness {
  GameHarness g;
  eng::SimulatedVistelSdk sdk;

  explicit AdHarness(eng::VistelSimConfig config = {})
      : sdk(std::move(config), [this] { return g.device.internet_reachable(); }) {
    register_classes();
  }

  void register_classes() {
    // An empty scene, for runs that need no tank.
    g.engine->register_scene("blank", [](eng::Engine& e) { e.make_object("blank"); });
  }

  // A player who has finished the tutorial, fed and growing, as the tank expects.
  void saved_player() {
    auto& p = *g.prefs;
    p.set_int("st_start01", 1);
    p.set_int("tutorial", 100);
    p.set_int("rf", 40), p.set_int("gf", 40), p.set_int("bf", 40);
    p.set_string("count_t", "30");
    p.set_int("manpuku_dosu", 80);
    p.set_float("old_taicyou", 0);
    p.set_int("t_timer_on_c", 1);
    p.set_ticks("startDateTime_c", g.now() - GameHarness::hours(1));
    p.set_int("tuto_lock_t4", 1);
    p.set_int("t_timer_on_m", 1);
    p.set_ticks("startDateTime_m", g.now() - eng::Ticks(0.2 * 259200 * eng::ticks_per_second));
  }

  // Starts the game in `scene`: the object "score" with the ad controller, the sheets, the scene.
  void boot(const std::string& scene) {
    eng::Engine& e = *g.engine;
    eng::GameObject& holder = content::make_score_object(e);
    holder.get<VistelDemoScript>()->sdk = &sdk;
    e.awaken(holder);
    eng::AdOverlay::create(e);
    eng::VistelOverlay::create(e, sdk);
    e.load_scene(scene);
  }

  // An orderly close and a new engine on the same saved data (the SDK keeps running, as a
  // real one would between two launches).
  void relaunch() {
    g.relaunch();
    register_classes();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      g.device.advance(g.frame_time);
      g.engine->frame(g.frame_time);
      sdk.update(g.engine->time().unscaled_time);
    }
  }
  void run_for(double seconds) { frames(int(seconds / g.frame_time + 0.5)); }
  // Runs frames until `done` holds or `seconds` have passed; true when it held.
  template <class F>
  bool run_until(F done, double seconds) {
    for (int i = 0, n = int(seconds / g.frame_time + 0.5); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  bool click(const std::string& name) {
    auto* ui = dynamic_cast<eng::UiSystem*>(g.engine->modules().ui.get());
    return ui && ui->click_by_name(*g.engine, name);
  }

  score& state() { return g.state(); }
  VistelDemoScript& ads() {
    VistelDemoScript* a = g.engine->find("score")->get<VistelDemoScript>();
    EXPECT_NE(a, nullptr);
    return *a;
  }
  const std::string& scene() const { return g.engine->scene_name(); }
};
