// Every text of the tank in Japanese and in English, by the name of the object that shows it.
// Edit the words freely; keep the names (the builders and the behaviours find objects by them).
// "\n" breaks a line. Numbers, units and marks that read the same in both languages (0, %, cm,
// OK, ×) are with the panels' builders.
#include "content/tank/tank_scene.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    // HUD captions
    {"point_c",   "ポイント", "Points"},
    {"shiiku_c",  "なかま",   "Friends"},
    {"manpuku_c", "満腹度",   "Fullness"},
    {"taicho_c",  "体長",     "Length"},
    {"config_c",  "メニュー", "Menu"},
    {"bust_c",    "エサ",     "Feed"},

    // The oarfish starved
    {"shibou_t",  "おなかがすいて動かなくなりました…",   "Your oarfish starved…"},
    {"shibou_s",  "もう一度、小さな命から育てましょう。", "Raise a new little one from the start."},
    {"hukatu_c",  "生き返らせる",                         "Revive"},

    // It grew while the game was closed
    {"au_t",      "留守の間に大きくなりました！", "It grew while you were away!"},

    // Tutorial hints
    {"tuto1_c",   "はじめまして！\nこの子があなたのリュウグウノツカイです。\nエサをあげてみましょう。",
                  "Hello! This is your oarfish.\nLet's give it something to eat."},
    {"tuto2_c",   "右下のメニューを開きましょう。",    "Open the menu at the bottom right."},
    {"tuto9_c",   "エサをタップして水槽に落とそう！", "Tap a food to drop it into the tank!"},
    {"tuto10_c",  "食べました！\nエサはすくい遊びで集められます。\nメニューから行ってみよう。",
                  "It ate it!\nYou can catch more food in the scooping game.\nFind it in the menu."},
    {"tuto6_c",   "なかまを水槽に入れてみよう。",     "Put a friend into the tank."},
    {"tuto7_c",   "背景も変えられます。",             "You can change the background too."},
    {"tuto8_c",   "すくい遊びでエサを集めよう！\nメニューから「すくい」へ。",
                  "Catch food in the scooping game!\nOpen the menu and choose Scoop."},
};
// clang-format on

}  // namespace

const ui::Text& tank_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
