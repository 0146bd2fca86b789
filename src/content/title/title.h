// The title scene "tittle".
#pragma once
#include <string_view>

#include "content/ui/ui_kit.h"
#include "platform/engine.h"

namespace content {

void build_title(eng::Engine& e);

// The title's texts in both languages, by object name (texts.cpp).
const ui::Text& title_text(std::string_view name);

}  // namespace content
