// The result of a scooping game, "result": the play's catch and points, the best catch, the
// points in all, and the button back to the tank ("start3").
#pragma once
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

namespace content {

void build_result(eng::Engine& e);
// The scene's texts in both languages, by object name.
const ui::Text& result_text(std::string_view name);

}  // namespace content
