/*
 * Finds the ad controller by casting each component to the loading_ads interface in turn.
 */
#include "scenes/loading_ads.h"

loading_ads* find_loading_ads(eng::GameObject* holder) {
  if (!holder) return nullptr;
  for (auto& c : holder->components())
    if (auto* a = dynamic_cast<loading_ads*>(c.get())) return a;
  return nullptr;
}
