#include "menus/f_name.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "state/score.h"

void f_name::start() {
  score = find_score(engine());
  if (!UIInput) UIInput = obj().get<eng::InputField>();
  name_v();
}

void f_name::name_v() {
  names = engine().prefs().get_string("k_name1_1");
  // The name is the player's own text: the log tells only its length.
  eng::log_info("menus", "names+ ({} characters)", eng::utf8_decode(names).size());
  if (UIInput) UIInput->text = names;
}
