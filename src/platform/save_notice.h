// The notice that progress is not being saved: while the saved data cannot be written (see
// PrefsStore::save_status), a small banner at the top of the screen says so and why, in the
// player's language. It is drawn beneath every screen of the game (its canvas comes before
// theirs), so no button, tray, panel or hint is ever covered by it, and it takes no taps; it
// shows only on the scenes it is given, the ones whose top is free between the corners kept
// clear for their plates. It narrows with the window, its texts shrinking to fit, and goes
// away by itself once a commit gets through again (a lock released, room made on the disk).
//
// Objects: "save_notice" (the surviving root), "save_notice_banner" (hidden while saving
// works), "save_notice_mark", "save_notice_title", "save_notice_reason".
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/prefs_store.h"

namespace eng {

class Label;

struct SaveNoticeText {
  std::string title;   // empty while saving works
  std::string reason;  // why, in a few words
};

// What the banner says for `problem`; nothing for SaveProblem::none.
SaveNoticeText save_notice_text(PrefsStore::SaveProblem problem, bool japanese);

// The font size at which `text` fits `width` reference units on one line: `font`, or smaller.
float fit_font_size(const std::string& text, float font, float width);

// A scene on which the notice shows, with the reference units at its top left and top right
// that it leaves free (the scene's plates).
struct SaveNoticeScene {
  std::string name;
  float clear_left = 0, clear_right = 0;
};
struct SaveNoticeDef {
  std::vector<SaveNoticeScene> scenes;  // where it may show
};

class SaveNotice : public Behaviour {
 public:
  // The canvas order: before the game's own canvases (0) and the ad sheets (1000 up).
  static constexpr int canvas_order = -10;
  static constexpr float widest = 460, narrowest = 360, height = 76;
  static constexpr float text_left = 66, text_right = 12;  // the texts' margins in the banner

  // Makes the notice's surviving root, hidden.
  static GameObject& create(Engine& e, SaveNoticeDef def);

  void update() override;

 private:
  void lay_out(float width, PrefsStore::SaveProblem problem);

  SaveNoticeDef def_;
  GameObject* banner_ = nullptr;
  Label* title_ = nullptr;
  Label* reason_ = nullptr;
  PrefsStore::SaveProblem shown_ = PrefsStore::SaveProblem::none;
  float shown_width_ = 0;
  bool japanese_ = false;
};

}  // namespace eng
