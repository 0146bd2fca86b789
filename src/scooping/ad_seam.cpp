/*
 * Asks the second ad network for an interstitial and keeps the departure flags raised only if one
 * comes up.
 */
#include "scooping/ad_seam.h"

#include "platform/log.h"
#include "platform/morvo_network.h"
#include "state/score.h"

namespace scooping {

bool show_interstitial(eng::Engine& e, score* s) {
  // Raised before the request, so a suspend caused by the ad already finds them set.
  if (s) s->tap_action = true, s->koukoku = true;
  eng::MorvoNetwork* morvo = e.find_service<eng::MorvoNetwork>();
  if (morvo) morvo->show_interstitial();
  // Checked right after the request: an ad that opens later counts as not shown.
  const bool shown = morvo && morvo->interstitial_on_screen();
  if (!shown) {
    if (!morvo) eng::log_warn("scooping", "no second ad network: the continue goes on without an ad");
    if (s) s->tap_action = false, s->koukoku = false;
  }
  return shown;
}

}  // namespace scooping
