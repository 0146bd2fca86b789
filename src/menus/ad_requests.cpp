/*
 * Finds the ad controller through the state's own reference first, then among the components
 * beside it, skipping those being destroyed.
 */
#include "menus/ad_requests.h"

#include "state/score.h"

ad_requests* find_ad_requests(const score* s) {
  if (!s) return nullptr;
  if (auto* a = dynamic_cast<ad_requests*>(s->VistelDemoScript.get())) return a;
  for (auto& c : s->obj().components())
    if (auto* a = dynamic_cast<ad_requests*>(c.get()); a && !c->destroying()) return a;
  return nullptr;
}
