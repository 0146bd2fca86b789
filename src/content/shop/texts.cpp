// Every text of the shops in Japanese and in English, by the name of the object that shows it.
// Edit the words freely; keep the names (the builders find them by these). Prices and counts
// are numbers, the same in both languages.
#include "content/shop/shop.h"

namespace content {

namespace {

// clang-format off
constexpr ui::Text texts[] = {
    {"shop_t",      "ショップ",            "Shop"},
    {"shop_bg_t",   "背景ショップ",        "Backgrounds"},
    {"shop_kura_t", "なかまショップ",      "Friends"},
    {"back_c",      "もどる",              "Back"},
    {"main_bg_c",   "背景",                "Backgrounds"},
    {"main_kura_c", "なかま 1",            "Friends 1"},
    {"main_kura2_c","なかま 2",            "Friends 2"},
    {"review_c",    "レビューを書く",      "Write a review"},
    {"privacy_c",   "プライバシーポリシー", "Privacy policy"},
    {"page1_c",     "つぎへ",              "Next"},
    {"page2_c",     "まえへ",              "Previous"},
    {"pt_c",        "pt",                  "pt"},
    {"sold_c",      "購入済み",            "Bought"},
    {"buy_bg_q",    "この背景を買いますか？",   "Buy this background?"},
    {"buy_kura_q",  "このなかまを買いますか？", "Buy this friend?"},
    {"yes_c",       "買う",                "Buy"},
    {"no_c",        "やめる",              "Cancel"},
    {"bought_t",    "買いました！\nメニューから使えます。", "Bought!\nYou can use it from the menu."},
    {"short_t",     "ポイントが足りません。",   "Not enough points."},

    // Tutorial hints
    {"tuto4_c",     "水槽のなかまは\nここで買えます。\n「なかま 1」を\n開いてみよう！",
                    "Friends for the tank\nare sold here.\nOpen Friends 1!"},
    {"tuto5_c",     "なかまをタップすると\n値段が見られます。\nポイントがたまったら\n買ってみよう！",
                    "Tap a friend to see its price.\nBuy one once you have\nenough points!"},
    {"tuto7_c",     "背景はチュートリアルが\n終わってから買えます。\n水槽にもどりましょう。",
                    "Backgrounds can be bought once\nthe tutorial is over.\nLet's go back to the tank."},
};
// clang-format on

}  // namespace

const ui::Text& shop_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
