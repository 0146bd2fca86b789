/*
 * Fills a label once at start from the number in its object's name. The price tables are copied
 * from score at that moment, so a later price change does not reach the label.
 */
#include "scenes/label_m.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void label_m::start() {
  label = obj().get<eng::Label>();
  score = find_score(engine());
  if (!score) return;
  const std::string& n = obj().name;
  const int prices[] = {score->k_01nprice, score->k_02nprice, score->k_03nprice, score->k_04nprice,
                        score->k_05nprice, score->k_06nprice, score->k_07nprice, score->k_08nprice};
  const int bg_prices[] = {score->bg_nedan1, score->bg_nedan2, score->bg_nedan3, score->bg_nedan4, score->bg_nedan5,
                           score->bg_nedan6, score->bg_nedan7, score->bg_nedan8, score->bg_nedan9};
  // A result of 0 means no match and falls through to the next pattern. "kakaku3n" gives 3 and
  // shows prices[2]; "kakaku_bg3" fails here for lack of the final "n" and is matched by the next
  // test. The limits 8 and 9 equal the table sizes, so the index stays in range.
  if (int k = numbered_name(n, "kakaku", "n", 8)) {
    eng::set_text(label, std::to_string(prices[k - 1]));
  } else if (int b = numbered_name(n, "kakaku_bg", "", 9)) {
    eng::set_text(label, std::to_string(bg_prices[b - 1]));
  } else if (int j = numbered_name(n, "name_bg_j", "", 10)) {
    eng::set_text(label, "背景" + std::to_string(j));
  } else if (int e = numbered_name(n, "name_bg_e", "", 10)) {
    eng::set_text(label, "buckground" + std::to_string(e));
  }
}
