// Every text of the result screen in Japanese and in English, by the name of the object that
// shows it.
#include "content/result/result_scene.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    {"kekka_t",   "すくい結果",     "Scooping results"},
    {"score_s_c", "すくった金魚",   "Goldfish caught"},
    {"score_b_c", "ベスト記録",     "Best catch"},
    {"score_g_c", "獲得ポイント",   "Points earned"},
    {"score_t_c", "所持ポイント",   "Your points"},
    {"start3_c",  "水槽にもどる",   "Back to the tank"},
};
// clang-format on

}  // namespace

const ui::Text& result_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
