// Every text of the title in Japanese and in English, by the name of the object that shows it.
// Edit the words freely; keep the names (the builders and the behaviours find objects by them).
#include "content/title/title.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    // The game's name, shown in both scripts at once: "title_j" shows the Japanese, "title_e" the English.
    {"title",   "リュウグウノツカイ", "Oarfish"},
    {"start_c",   "はじめる",               "Start"},
    {"privacy_c", "プライバシーポリシー",   "Privacy policy"},
};
// clang-format on

}  // namespace

const ui::Text& title_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
