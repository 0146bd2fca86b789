// menu_panels: the delayed shows and hides of the menu panels of one scene, made on first use
// as an object of its own (so a button hidden with its panel does not end the moves it started).
// A panel has at most one move waiting: showing or hiding it again, at once or later, replaces
// the move still waiting on it, so a hide started by a return button cannot remove the menu
// that a quick tap on "config" has opened again.
// Also holds the viewing mode (the menu and the top bar hidden to look at the tank): Esc, or the
// viewing mode's own control, ends it.
#pragma once
#include <vector>

#include "platform/engine.h"

class push_ui;

class menu_panels : public eng::Behaviour {
 public:
  static constexpr const char* object_name = "menu_panels";

  // The scene's, made when first asked for.
  static menu_panels& of(eng::Engine& e);

  // After `time` seconds of game time, shows `panel` (bo true) or hides it.
  eng::RoutineId fal_k(eng::GameObject* panel, float time, bool bo);
  // Shows or hides `panel` now.
  void set_now(eng::GameObject* panel, bool show);
  // A show or hide of `panel` is waiting.
  bool waiting(const eng::GameObject* panel) const;

  // The viewing mode, started by the button `by`, which also ends it (push_ui::kansyou_end).
  void start_viewing(push_ui& by);
  void stop_viewing() { viewer_ = nullptr; }
  push_ui* viewer() const { return viewer_.get(); }

  void update() override;

 private:
  struct Move {
    eng::Ref<eng::GameObject> panel;
    eng::RoutineId id;
  };
  eng::Routine move(eng::Ref<eng::GameObject> panel, float time, bool bo);
  // Drops the move waiting on `panel`; true when there was one.
  bool cancel(const eng::GameObject* panel);
  void shown(eng::GameObject& panel, bool was_closing);

  std::vector<Move> moves_;
  eng::Ref<push_ui> viewer_;
};
