// Every text of the tsuchinoko game in Japanese and in English, by the name of the object that
// shows it. Edit the words freely; keep the names. Numbers and marks are with the panels.
#include "content/tsuchinoko/tutinoko_scene.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    // HUD captions
    {"combo_c",   "コンボ",     "Combo"},
    {"b_combo_c", "ベスト",     "Best"},
    {"point_c",   "ポイント",   "Points"},
    {"esa_c",     "エサ",       "Food"},
    {"modori_c",  "水槽にもどる", "To the tank"},

    // The countdown and the failure
    {"start_c",   "スタート！", "Start!"},
    {"failed_c",  "しっぱい…",  "Oops!"},
    {"failed_s",  "おじいさんをタップしちゃった！", "You tapped the old one!"},

    // The explanation
    {"setumei_t", "ツチノコをつかまえよう！", "Catch the tsuchinoko!"},
    {"setumei_s", "穴から出てきたツチノコをタップ。\n持っているイカの色のエサがもらえます。\n続けてつかまえるとコンボでポイントアップ！\nおじいさんをタップするとコンボが切れます。",
                  "Tap the tsuchinoko that pop out of the holes.\nEach squid it holds gives food of its colour.\nCatch one after another: combos earn more points!\nTap the old one and the combo breaks."},
    {"setumei_go", "タップしてスタート", "Tap to start"},

    // The end of the tutorial
    {"tuto_end_t", "チュートリアルはおしまい！", "That's the end of the tutorial!"},
    {"tuto_end_s", "これで全部遊べます。水槽にもどってリュウグウノツカイを育てよう。",
                   "Everything is open now. Go back to the tank and raise your oarfish."},
};
// clang-format on

}  // namespace

const ui::Text& tuti_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
