/*
 * Turns a click into a tutorial step: OnClick picks a branch by the button's name, closes the
 * panel and schedules the matching nex method, which brings up or unlocks what follows. The stage
 * lives in score->tutorial, shared with the other hint classes.
 */
#include "tutorial/tuto.h"

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "state/score.h"
#include "tank/haichi.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void tuto::start() { score = find_score(engine()); }

void tuto::close(eng::GameObject* panel) {
  if (!panel) return;
  if (auto* a = panel->get<eng::Animator>()) a->play("close");
}

void tuto::fade_out(eng::GameObject* panel) {
  close(panel);
  // The routine runs on this button, which sits on the panel: hiding the panel is its last
  // step. The delayed calls that follow (nex2 ...) run on hidden objects too.
  if (panel) start_routine(fal_k(panel, 0.5f, false));
}

// The panel is held through a Ref, so if it is destroyed during the wait the last step is skipped.
eng::Routine tuto::fal_k(eng::GameObject* fal, float time, bool bo) {
  eng::Ref<eng::GameObject> target(fal);
  co_await eng::wait_seconds(time);
  if (target) target->set_active(bo);
}

void tuto::OnClick() {
  // Looked up again in case it was not there at start. Without it the click only makes its sound.
  if (!score) score = find_score(engine());
  if (open_se) se_i = engine().instantiate(open_se);
  if (!score) return;
  const std::string& n = obj().name;
  if (n == "ok_tutio1") {
    score->tutorial = 1;
    fade_out(oya);
    invoke("nex2", 0.5);
  } else if (n == "ok_tutio2") {
    score->tutorial = 2;
    fade_out(oya);
    invoke("nex3", 0.5);
  } else if (n == "ok_tutio4") {
    // At 0.4 s the next hint appears 0.1 s before this panel is hidden.
    invoke("nex4", 0.4);
    fade_out(oya);
  } else if (n == "ok_tutio5") {
    invoke("nex5", 0.4);
    fade_out(oya);
  } else if (n == "ok_tutio6") {
    fade_out(oya);
    invoke("nex6", 0.5);
  } else if (n == "ok_tutio9") {
    fade_out(oya);
    invoke("nex9", 0.5);
  } else if (n == "ok_tutio10") {
    score->faze = 0;
    score->bust_on = 0;
    engine().load_scene_async("load");
    close(oya);
  } else if (n == "ok_tutio11") {
    // Stage 100 is also written to the saved data, unlike the stages set above.
    score->tutorial = 100;
    engine().prefs().set_int("tutorial", 100);
    fade_out(oya);
  } else {
    close(oya);
  }
}

void tuto::nex2() {
  if (haichi) haichi->tuto2m();
}

void tuto::nex3() {
  if (haichi) haichi->tuto3m();
}

void tuto::nex4() { show(tuto5, true); }

// Stage 2 is the one tuto_shop1 waits for before showing its hint.
void tuto::nex5() {
  show(tuto5_y, false);
  if (score) score->tutorial = 2;
}

void tuto::nex6() {
  show(tuto6_y, false);
  if (eng::GameObject* p = engine().find("poi"); !p || !engine().send_message(*p, "rock_f"))
    eng::log_warn("tuto", "{}: no net on \"poi\" to unlock", obj().name);
}

void tuto::nex9() {
  show(tuto9_y, false);
  show(tuto11, true);
}
