/*
 * Looks up the label and score once, then rewrites the point total every frame; without a score
 * the text stays unchanged.
 */
#include "scenes/score_label.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void score_label::start() {
  label = obj().get<eng::Label>();
  score = find_score(engine());
}

void score_label::update() {
  if (score) eng::set_text(label, std::to_string(score->score_point));
}
