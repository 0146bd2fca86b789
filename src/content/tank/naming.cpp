// The oarfish's name: its label on the HUD (k_name), and the naming panel "kura_name", opened
// from the menu by "name_b" (push_ui2), with a text field showing the current name (f_name),
// OK ("ok_name2") to keep what was typed and a way back ("retun3") to keep the old name.
#include "content/tank/tank_scene.h"
#include "menus/f_name.h"
#include "menus/f_name_s.h"
#include "menus/k_name.h"
#include "menus/name_rules.h"
#include "menus/push_ui.h"
#include "menus/push_ui2.h"
#include "state/score.h"

namespace content {

// Builds the panel around one InputField: the clear button, f_name, f_name_s and the OK button's
// push_ui all hold that same field, so what one changes the others see. It reads
// s.links.name_label, which build_name_label sets, so the label has to be built first or OK is
// handed whatever the link held before.
void build_naming(const TankScene& s, eng::GameObject& menu_box) {
  const ui::Popup p = ui::menu_panel(s.e, s.hud, {.name = "kura_name", .size = {760, 380}});
  ui::bilingual(s.e, p.box,
                {.text = tank_text("name_t"),
                 .name_j = "name_t_j",
                 .name_e = "name_t_e",
                 .anchor = ui::top,
                 .pos = {0, -40},
                 .size = {640, 56},
                 .font = 36});
  eng::GameObject& f =
      ui::image(s.e, p.box,
                {.name = "name_field", .pos = {0, 20}, .size = {620, 84}, .color = palette::white, .corner = 20})
          .game_object();
  f.get<eng::Image>()->border_width = 3;
  f.get<eng::Image>()->border_color = palette::teal;
  auto& field = f.add<eng::InputField>();
  field.font_size = 34;
  // The length limit comes from a shared constant, so the field follows when that constant
  // changes.
  field.character_limit = int(name_max_code_points);
  // A placeholder holds one string, unlike the bilingual labels, so the language is picked once,
  // here at build time.
  field.placeholder = system_is_japanese(s.e) ? tank_text("name_hint").ja : tank_text("name_hint").en;
  f.add<f_name>().UIInput = &field;
  // A clear button inside the field's right end, to start a name afresh.
  eng::Button& clear = ui::button(s.e, f,
                                  {.name = "name_clear",
                                   .caption = "×",
                                   .anchor = ui::right,
                                   .pos = {-12, 0},
                                   .size = {60, 60},
                                   .color = {0.62f, 0.68f, 0.76f, 1},
                                   .font = 34});
  // The click handler outlives this function, so it captures an eng::Ref by value and tests it
  // before use, instead of keeping a reference to a field that may be gone.
  eng::Ref<eng::InputField> cleared(&field);
  // Only the typed text is emptied here; the stored name is not touched by this handler.
  clear.on_click.push_back([cleared] {
    if (cleared) cleared->text.clear();
  });
  f.add<f_name_s>().UIInput = &field;

  eng::GameObject& ok = ui::button(s.e, p.box,
                                   {.name = "ok_name2",
                                    .caption = "OK",
                                    .anchor = ui::bottom,
                                    .pos = {130, 30},
                                    .size = {220, 80},
                                    .color = palette::coral,
                                    .font = 34})
                            .game_object();
  push_ui& keep = tank_dispatcher(s, ok);
  // OK needs three targets: the field to read, the label that shows the name, and the panel's
  // root.
  keep.UIInput = &field;
  keep.k_name = s.links.name_label;
  keep.k_o_pane = &p.root;
  eng::Button& cancel = ui::text_button(s.e, p.box,
                                        {.name = "retun3",
                                         .text = tank_text("name_cancel"),
                                         .anchor = ui::bottom,
                                         .pos = {-130, 30},
                                         .size = {220, 80},
                                         .color = {0.55f, 0.6f, 0.68f, 1},
                                         .font = 28});
  // Cancel gets the panel but neither the field nor the label, so the typed text is not passed to
  // it.
  tank_dispatcher(s, cancel.game_object()).k_o_pane = &p.root;
  // Escape is paired with cancel, not OK, so leaving that way keeps the old name.
  s.links.escape.push_back({&p.root, &cancel.game_object()});

  // If the menu has no child called "name_b", the panel is still built but gets no opener here.
  if (eng::GameObject* b = menu_box.transform.find_child("name_b")) b->add<push_ui2>().kura_name = &p.root;
}

void build_name_label(const TankScene& s, eng::GameObject& parent) {
  eng::Label& l = ui::label(s.e, parent,
                            {.name = "k_name",
                             .text = "",
                             .anchor = ui::top_left,
                             .pos = {24, -166},
                             .size = {520, 40},
                             .font = 26,
                             .look = ui::TextLook::over_scene,
                             .align = eng::HAlign::left});
  auto& shows = l.game_object().add<k_name>();
  shows.label = &l;
  // The link holds the k_name component, not the Label, because that is what build_naming passes
  // to the OK button.
  s.links.name_label = &shows;
}

}  // namespace content
