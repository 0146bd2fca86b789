// Every text of the tank in Japanese and in English, by the name of the object that shows it.
// Edit the words freely; keep the names (the builders and the behaviours find objects by them).
// "\n" breaks a line. Numbers, units and marks that read the same in both languages (0, %, mm, cm,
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
    {"shibou_t",  "おなかがすいて動かなくなりました…",   "Your oarfish starved..."},
    {"shibou_s",  "もう一度、小さな命から育てましょう。", "Raise a new little one from the start."},
    {"hukatu_c",  "生き返らせる",                         "Revive"},

    // It grew while the game was closed
    {"au_t",      "留守の間に大きくなりました！", "It grew while you were away!"},

    // The menu and its tiles
    {"menu_t",     "メニュー",     "Menu"},
    {"shop_c",     "ショップ",     "Shop"},
    {"retray_c",   "すくい",       "Scoop"},
    {"bg_i_c",     "背景",         "Backgrounds"},
    {"nakama_c",   "なかま",       "Friends"},
    {"name_b_c",   "名前",         "Name"},
    {"kansyou_c",  "ながめる",     "Watch"},
    {"hint_c",     "ヒント",       "Hints"},
    {"ongaku_c",   "設定",         "Settings"},
    {"tuti_c",     "ツチノコつかまえ", "Catch the tsuchinoko"},

    // Settings
    {"settei_t",    "設定",             "Settings"},
    {"sound_on_c",  "サウンド：オン",   "Sound: on"},
    {"sound_off_c", "サウンド：オフ",   "Sound: off"},
    {"more_c",      "開発元のページ",   "The maker's page"},
    {"bgm1_c",      "おだやか",         "Calm"},
    {"bgm2_c",      "げんき",           "Cheerful"},
    {"bgm3_c",      "おまつり",         "Festival"},
    {"bgm4_c",      "よる",             "Night"},

    // Hints
    {"hint_t", "ヒント", "Hints"},
    {"hint1",  "エサをあげると満腹度が上がり、エサの色で体の色が少しずつ変わります。",
               "Food fills your oarfish up, and each colour slowly tints its body."},
    {"hint2",  "体長は時間とともに伸びます。ゲームを閉じている間も育ちます。",
               "It grows with time, even while the game is closed."},
    {"hint3",  "魚をタッチするとポイント。ショップで背景やなかまと交換できます。",
               "Touch it for points, and spend them on backgrounds and friends in the shop."},
    {"hint4",  "エサが足りなくなったら、すくい遊びで集めましょう。",
               "Running out of food? Catch more in the scooping game."},

    // The companions' roster
    {"roster_t",      "なかまを水槽に入れる",                 "Friends in the tank"},
    {"kind1",         "ミズクラゲ",                           "Moon jelly"},
    {"kind2",         "クシクラゲ",                           "Comb jelly"},
    {"kind3",         "シマクラゲ",                           "Striped nettle"},
    {"kind4",         "ハコクラゲ",                           "Box jelly"},
    {"kind5",         "ライオンタテガミ",                     "Lion's mane"},
    {"kind6",         "目玉焼きクラゲ",                       "Fried-egg jelly"},
    {"kind7",         "オワンクラゲ",                         "Crystal jelly"},
    {"kind8",         "サカサクラゲ",                         "Upside-down jelly"},
    {"not_owned",     "ショップで手に入ります",               "Get it in the shop"},
    {"load_c",        "水槽のなかま",                         "In the tank"},
    {"all_modoshi_c", "ぜんぶもどす",                         "Take all out"},
    {"ipai_t",        "水槽がいっぱいです。\nだれかをもどしてから入れてね。",
                      "The tank is full.\nTake someone out first."},

    // The background chooser
    {"bg_t",     "背景をえらぶ",    "Choose a background"},
    {"bg_lock",  "ショップで\n買えます", "In the\nshop"},
    {"bg_name0", "青い海",          "Open blue"},
    {"bg_name1", "サンゴ礁",        "Coral reef"},
    {"bg_name2", "海藻の森",        "Kelp forest"},
    {"bg_name3", "深海",            "Deep abyss"},
    {"bg_name4", "夕焼けの入り江",  "Sunset lagoon"},
    {"bg_name5", "月夜",            "Moonlit night"},
    {"bg_name6", "氷の海",          "Ice"},
    {"bg_name7", "海底火山",        "Volcanic vents"},
    {"bg_name8", "沈没船",          "Sunken ship"},
    {"bg_name9", "光る夜",          "Glowing night"},

    // The collection book and its pages
    {"kurage_i_c",  "図鑑",               "Collection"},
    {"zukan_t",     "図鑑",               "Collection"},
    {"zukan_s",     "集めたものを見てみよう", "See what you have collected"},
    {"k_1_c",       "なかま 1",           "Friends 1"},
    {"k_2_c",       "なかま 2",           "Friends 2"},
    {"k_3_c",       "なかま 3",           "Friends 3"},
    {"k_4_c",       "背景 1",             "Backgrounds 1"},
    {"k_5_c",       "背景 2",             "Backgrounds 2"},
    {"k_6_c",       "背景 3",             "Backgrounds 3"},
    {"k_7_c",       "エサ 1",             "Food 1"},
    {"k_8_c",       "エサ 2",             "Food 2"},
    {"k_9_c",       "エサ 3",             "Food 3"},
    {"k_10_c",      "リュウグウノツカイ", "Oarfish"},
    {"food0",       "白いエサ",           "White food"},
    {"food1",       "赤いエサ",           "Red food"},
    {"food2",       "青いエサ",           "Blue food"},
    {"food3",       "黄色いエサ",         "Yellow food"},
    {"food4",       "緑のエサ",           "Green food"},
    {"oarfish",     "リュウグウノツカイ", "Oarfish"},
    {"zukan_empty", "まだ持っていません", "Not yet yours"},

    // Naming
    {"name_t",      "名前をつけよう", "Name your oarfish"},
    {"name_hint",   "名前を入力",     "Type a name"},
    {"name_cancel", "やめる",         "Cancel"},

    // The points video and the viewing mode
    {"more_game_c",   "動画で+3000",   "Video +3000"},
    {"douga_wait_c",  "次の動画まで",  "Next video in"},
    {"kansyou_end_c", "もどる",        "Back"},

    // No connection
    {"tushin_t", "インターネットにつながっていません。\n接続を確かめてもう一度どうぞ。",
                 "No internet connection.\nCheck it and try again."},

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

// Rows are matched by their string key at run time, so the compiler does not notice a misspelt or
// renamed one; change a key together with each builder that asks for it. The key need not be the
// object's full name: "manpuku_c" supplies the words for the labels "manpuku_j" and "manpuku_e".
// Equal words under different keys are separate rows, as with "shiiku_c" and "nakama_c", which
// both read "Friends" and can be edited apart. Numbered rows differ in where they start: kind1 to
// kind8, but bg_name0 to bg_name9 and food0 to food4. The table is static, so its rows last as
// long as the program.
const ui::Text& tank_text(std::string_view name) { return ui::find_text(texts, name); }

}  // namespace content
