/*
 * Carries out delayed panel moves that can still be replaced while they wait. fal_k starts a
 * routine and records it in moves_; the routine drops its record on waking and then changes the
 * panel. set_now uses the same cancel, so an immediate change beats an older delayed one.
 */
#include "menus/menu_panels.h"

#include <algorithm>

#include "menus/k_k_hyouji.h"
#include "menus/push_ui.h"
#include "platform/animation.h"

menu_panels& menu_panels::of(eng::Engine& e) {
  if (eng::GameObject* o = e.find(object_name))
    if (auto* p = o->get<menu_panels>()) return *p;
  eng::GameObject& o = e.make_object(object_name);
  auto& p = o.add<menu_panels>();
  e.awaken(o);
  return p;
}

bool menu_panels::cancel(const eng::GameObject* panel) {
  bool found = false;
  for (auto it = moves_.begin(); it != moves_.end();) {
    if (!it->panel) {
      // Records of destroyed panels are swept out on the way; their routines end by themselves at
      // the null test in move.
      it = moves_.erase(it);
    } else if (it->panel.get() == panel) {
      stop_routine(it->id);
      it = moves_.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found;
}

bool menu_panels::waiting(const eng::GameObject* panel) const {
  return std::any_of(moves_.begin(), moves_.end(), [&](const Move& m) { return m.panel && m.panel.get() == panel; });
}

eng::RoutineId menu_panels::fal_k(eng::GameObject* panel, float time, bool bo) {
  if (!panel) return {};
  cancel(panel);
  const eng::RoutineId id = start_routine(move(eng::Ref<eng::GameObject>(panel), time, bo));
  if (id) moves_.push_back({eng::Ref<eng::GameObject>(panel), id});
  return id;
}

eng::Routine menu_panels::move(eng::Ref<eng::GameObject> panel, float time, bool bo) {
  co_await eng::wait_seconds(time);
  // The record goes before the panel changes, so code that runs during the change finds nothing
  // waiting and cannot cancel this routine midway.
  std::erase_if(moves_, [&](const Move& m) { return !m.panel || m.panel == panel; });
  if (!panel) co_return;
  // Must be read before set_active, after which a panel being shown would count as already up.
  const bool was_shown = panel->active_self();
  panel->set_active(bo);
  if (bo) shown(*panel, was_shown);
}

void menu_panels::set_now(eng::GameObject* panel, bool show) {
  if (!panel) return;
  cancel(panel);
  const bool was_shown = panel->active_self();
  panel->set_active(show);
  if (show) shown(*panel, was_shown);
}

void menu_panels::shown(eng::GameObject& panel, bool was_shown) {
  // Shown again while still up (its close animation may have begun): it opens afresh.
  if (was_shown)
    if (auto* a = panel.get<eng::Animator>(); a && a->controller)
      if (const eng::AnimatorState* s = a->controller->initial()) a->play(s->name);
  // The companion roster's marks follow purchases made since it was last shown.
  if (panel.name == "kurage_dashi2")
    if (auto* d = panel.get<k_k_hyouji>()) d->g_use2();
}

void menu_panels::start_viewing(push_ui& by) { viewer_ = eng::Ref<push_ui>(&by); }

void menu_panels::update() {
  if (push_ui* v = viewer_.get(); v && engine().input().key_down("Escape")) v->kansyou_end();
}
