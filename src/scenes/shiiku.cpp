/*
 * Takes the companion kind from the object's name and writes its count and limit. Call keisan()
 * again after either changes, since nothing here refreshes them.
 */
#include "scenes/shiiku.h"

#include <algorithm>

#include "platform/render_components.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "scenes/numbered_name.h"
#include "state/score.h"

void shiiku::start() { keisan(); }

void shiiku::keisan() {
  score = find_score(engine());
  if (!score) return;
  const int k = numbered_name(obj().name, "k_", "n", 8);
  if (!k) return;
  // Limits by kind, from 1 to 8: "k_5n" gives k = 5 and reads limits[4], which is l_size.
  const int limits[] = {score->m_size, score->s_size, score->m_size, score->m_size,
                        score->l_size, score->l_size, score->m_size, score->l_size};
  eng::set_text(s_label, std::to_string(score->tomo(k)));
  eng::set_text(max_label, std::to_string(limits[k - 1]));
}
