// The advertisement shown before a continue or a refill: the second ad network's interstitial.
// The departure flags of `score` (tap_action, koukoku) say that the coming suspend and resume
// are the ad's; when no ad comes up (nothing loaded, offline) they are cleared again at once, or
// the next real departure would schedule no reminders and the next return would be ignored.
#pragma once
#include "platform/engine.h"

class score;

namespace scooping {
// Shows the interstitial; true when one is on screen.
bool show_interstitial(eng::Engine& e, score* s);
}  // namespace scooping
