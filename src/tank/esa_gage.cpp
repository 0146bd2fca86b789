/*
 * Copies the food gauge into the sprite's fill on every update: count_t 15 of end_bust 30 fills
 * half.
 */
#include "tank/esa_gage.h"

#include "platform/ui.h"
#include "state/score.h"

void esa_gage::start() {
  sliderCtrl = obj().get<eng::Image>();
  score = find_score(engine());
  if (sliderCtrl) sliderCtrl->fill_amount = 1;
  if (score && score->count_t != 0) timeElapsed = score->end_bust / score->count_t;
}

void esa_gage::update() {
  if (!score || score->end_bust == 0) return;
  timeElapsed = score->count_t / score->end_bust;
  // A negative ratio leaves the previous fill standing.
  if (timeElapsed >= 0 && sliderCtrl) sliderCtrl->fill_amount = timeElapsed;
}
