/*
 * Lists the declared wired fields still unset on one object's behaviours; other components, and
 * behaviours of classes that were never registered, are skipped.
 */
#include "platform/behaviour.h"

namespace eng {

std::vector<Registry::Unwired> Registry::unwired_fields(const GameObject& obj) const {
  std::vector<Unwired> out;
  for (const auto& c : obj.components()) {
    const auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (!b) continue;
    const ClassInfo* info = find(*b);
    if (!info) continue;
    for (const WiredField& f : info->wired)
      if (!f.is_set(*b)) out.push_back({&obj, info->name, f.name});
  }
  return out;
}

}  // namespace eng
