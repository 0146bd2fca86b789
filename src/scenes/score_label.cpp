#include "scenes/score_label.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

namespace {
void show(eng::Label* l, const std::string& text) {
  if (l) l->text = text;
}
}  // namespace

void score_label::start() {
  label = obj().get<eng::Label>();
  score = find_score(engine());
}

void score_label::update() {
  if (score) show(label, std::to_string(score->score_point));
}
