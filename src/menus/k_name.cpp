#include "menus/k_name.h"

#include "menus/name_rules.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "state/score.h"

void k_name::start() {
  if (!label) label = obj().get<eng::Label>();
  name_henkou();
}

void k_name::name_henkou() {
  score = find_score(engine());
  if (!score) return;
  // A saved name that the rules leave empty (never saved, or only spaces) keeps the one in memory.
  if (std::string saved = clean_name(engine().prefs().get_string("k_name1_1")); !saved.empty())
    score->k_name1_1 = std::move(saved);
  eng::set_text(label, score->k_name1_1);
}
