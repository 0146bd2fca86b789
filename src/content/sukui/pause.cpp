// Bottom left of the scooping game: the pause button "pose" and its window, with "no_g"
// (resume) and "retray2" (back to the tank, nothing kept).
#include "content/sukui/sukui_scene.h"
#include "scooping/poi.h"
#include "scooping/pose.h"

namespace content {

using ui::TextLook;

// Makes the pause button first and its window second, then links the two. One behaviour class,
// pose, serves all three buttons, and the field that is filled decides what each can reach: the
// opener gets the window in wi, the two buttons inside get it in oya. The net controller is given
// the pause button's object as well. The window ends up hidden, so the button is all that shows at
// the start.
void build_pause(const SukuiScene& s) {
  eng::Button& button = ui::button(
      s.e, s.hud,
      {.name = "pose", .anchor = ui::bottom_left, .pos = {22, 22}, .size = {150, 72}, .color = palette::teal});
  ui::bilingual(s.e, button.game_object(),
                {.text = sukui_text("pose_c"),
                 .name_j = "pose_j",
                 .name_e = "pose_e",
                 .size = {140, 40},
                 .font = 26,
                 .look = TextLook::over_scene});
  // Kept as a reference because the window it must point to is built only further down.
  pose& opener = button.game_object().add<pose>();
  s.net.pose = &button.game_object();

  const ui::Popup wi = ui::popup(s.e, s.hud, {.name = "wi", .size = {560, 360}});
  ui::bilingual(s.e, wi.box,
                {.text = sukui_text("wi_t"),
                 .name_j = "wi_j",
                 .name_e = "wi_e",
                 .anchor = ui::top,
                 .pos = {0, -36},
                 .size = {520, 60},
                 .font = 40});
  ui::bilingual(s.e, wi.box,
                {.text = sukui_text("wi_s"),
                 .name_j = "wi_sj",
                 .name_e = "wi_se",
                 .pos = {0, 36},
                 .size = {520, 40},
                 .font = 22});
  struct Choice {
    const char* name;
    const char* caption;
    eng::vec2 pos;
    eng::vec4 colour;
  };
  for (const Choice& c : {Choice{"no_g", "no_g_c", {-130, 40}, palette::leaf},
                          Choice{"retray2", "retray2_c", {130, 40}, palette::coral}}) {
    eng::Button& b = ui::button(
        s.e, wi.box, {.name = c.name, .anchor = ui::bottom, .pos = c.pos, .size = {240, 80}, .color = c.colour});
    ui::bilingual(s.e, b.game_object(),
                  {.text = sukui_text(c.caption),
                   .name_j = std::string(c.name) + "_j",
                   .name_e = std::string(c.name) + "_e",
                   .size = {230, 44},
                   .font = 26,
                   .look = TextLook::over_scene});
    // This is a separate pose for each choice, with its wi left unset here. Both choices are wired
    // alike, so the object names "no_g" and "retray2" are what distinguishes them.
    pose& p = b.game_object().add<pose>();
    p.oya = &wi.root;
  }
  // Without this link the opener would have no window to show, as the window is inactive from the
  // next line on.
  opener.wi = &wi.root;
  wi.root.set_active(false);
}

}  // namespace content
