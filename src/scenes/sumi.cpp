/*
 * Shows either the price or the "bought" mark, depending on how many of the kind named by the
 * object are owned. Run n_meirei() again after a purchase to switch them.
 */
#include "scenes/sumi.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void sumi::start() { n_meirei(); }

void sumi::n_meirei() {
  score = find_score(engine());
  if (!score) return;
  const int k = numbered_name(obj().name, "kura", "n", 8);
  if (!k) return;
  const int owned = score->kurage_pn(k);
  // A negative count matches neither branch and leaves both displays as they are.
  if (owned == 0) {
    if (nedan) nedan->set_active(true);
    if (sumi_g) sumi_g->set_active(false);
  } else if (owned > 0) {
    if (nedan) nedan->set_active(false);
    if (sumi_g) sumi_g->set_active(true);
  }
}
