// Every text of the scooping game in Japanese and in English, by the name of the object that
// shows it. Edit the words freely; keep the names. Numbers and marks (×, +) are with the panels.
#include "content/sukui/sukui_scene.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    // HUD captions
    {"hiki_c",     "すくった数", "Caught"},
    {"point_c",    "ポイント",   "Points"},
    {"bairitu_c",  "倍率",       "Rate"},
    {"taikyu_c",   "ポイの強さ", "Net"},
    {"esa_c",      "エサ",       "Food"},
    {"hukatu_c",   "補充",       "Refill"},
    {"pose_c",     "一時停止",   "Pause"},

    // The continue offer
    {"g_over_t",   "ポイが破れた！",                 "Your net tore!"},
    {"g_over_s",   "広告を見て新しいポイで続ける？", "Watch an ad and go on with a new net?"},
    {"nokori_c",   "残り",                           "Left"},
    {"yes_c",      "続ける",                         "Go on"},
    {"no_c",       "終わる",                         "Finish"},

    // The pause window
    {"wi_t",       "一時停止中",     "Paused"},
    {"no_g_c",     "つづける",       "Resume"},
    {"retray2_c",  "水槽にもどる",   "Back to the tank"},
    {"wi_s",       "今回の得点は持ち帰れません。", "Points of this play are not kept."},

    // Multi-catch
    {"c_pt_t",     "まとめてすくい！", "Multi-catch!"},

    // First play: the tutorial
    {"tuto4_c",    "すくい遊びへようこそ！\nまずはリュウグウノツカイのエサを集めましょう。",
                   "Welcome to the scooping game!\nFirst, let's collect food for your oarfish."},
    {"tuto5_c",    "手前の小さな生き物にさわるとエサになります。\n7匹集めてみよう！",
                   "Touch the little creatures at the front to collect food.\nCollect seven of them!"},
    {"tuto6_c",    "よくできました！ ポイで金魚をすくおう。\nドラッグして金魚の下へ、タップですくって\nお椀の上でもう一度タップ！",
                   "Well done! Now scoop goldfish with the net.\nDrag it under a goldfish, tap to scoop,\nthen tap again over the bowl!"},

    // The result screen: the tutorial's end, and the note of every other visit
    {"tuto12_c",   "金魚すくい、おつかれさま！\nすくった金魚はポイントに、\n集めたエサは水槽でリュウグウノツカイに。",
                   "Nice scooping!\nThe goldfish you caught became points,\nand the food you collected waits in the tank."},
    {"tuto11_c",   "チュートリアルはこれでおしまい。\nすべての遊びが使えます。\n「水槽にもどる」で水槽へ！",
                   "That's the end of the tutorial.\nEverything in the game is open now.\nPress \"Back to the tank\"!"},
    {"setu_c",     "集めたエサは水槽でリュウグウノツカイにあげよう。",
                   "Feed the food you collected to your oarfish in the tank."},
};
// clang-format on

}  // namespace

const ui::Text& sukui_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
