/*
 * Picks one of four score values by exact object name and writes it once at start. Later changes
 * in score do not show, and an unknown name or a missing score leaves the text as it was.
 */
#include "scenes/label_m2.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void label_m2::start() {
  score = find_score(engine());
  label = obj().get<eng::Label>();
  if (!score) return;
  const std::string& n = obj().name;
  if (n == "score_s0")
    eng::set_text(label, std::to_string(score->score_kin));
  else if (n == "score_b0")
    eng::set_text(label, std::to_string(score->b_score));
  else if (n == "score_g0")
    eng::set_text(label, std::to_string(score->score_point_kakutoku));
  else if (n == "score_gt")
    eng::set_text(label, std::to_string(score->score_point));
}
