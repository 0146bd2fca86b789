/*
 * Closes the explanation panel on its first click, through delayed calls by name: either into the
 * first countdown or, at tutorial stage 4, into the closing note.
 */
#include "tsuchinoko/tuti_setumei.h"

#include "platform/animation.h"
#include "platform/prefs_store.h"
#include "state/score.h"
#include "tsuchinoko/tutinoko_m.h"

void tuti_setumei::start() {
  anim = obj().get<eng::Animator>();
  if (se) se_i = engine().instantiate(se);
  score = find_score(engine());
}

void tuti_setumei::OnClick() {
  if (ones) return;
  ones = true;
  // Without a score object the click counts as normal play.
  if (!score || score->tutorial != 4) {
    end_t();
    return;
  }
  score->tutorial = 100;
  engine().prefs().set_int("tutorial", 100);
  if (anim) anim->set_bool("end", true);
  invoke("delete_o", 0.6);
  // Has to fire before delete_o at 0.6 s, which destroys the object this behaviour sits on.
  invoke("delete_o2", 0.4);
}

void tuti_setumei::end_t() {
  if (anim) anim->set_bool("end", true);
  invoke("end_f", 0.05);
}

void tuti_setumei::end_f() {
  if (k3) k3->set_active(true);
  if (tutinoko_m) tutinoko_m->st_k3();
  if (anim) anim->set_bool("men", false);
  invoke("delete_o", 0.6);
}

void tuti_setumei::end_f2() {
  if (k3) k3->set_active(true);
}

void tuti_setumei::delete_o() { engine().destroy(&obj()); }

void tuti_setumei::delete_o2() {
  if (setumei) setumei->set_active(true);
}
