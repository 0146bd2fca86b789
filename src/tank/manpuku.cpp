/*
 * Copies the number into the label each frame, if start found both.
 */
#include "tank/manpuku.h"

#include "platform/ui.h"
#include "state/score.h"

void manpuku::start() {
  label = obj().get<eng::Label>();
  score = find_score(engine());
}

void manpuku::update() {
  if (label && score) label->text = std::to_string(score->manpuku);
}
