// The collection book "zukan_ui", opened from the menu by "kurage_i": ten page buttons "k_1" ..
// "k_10" (three of friends, three of backgrounds, three of food and the oarfish), each opening
// its page "k_N_panel" (kounyu_m's slots, 2, 4 or 1 by page, filled by zukan_m with what the
// player has). "k_retun1" goes back to the menu, a page's "k_retun2" back to the book.
#include <string>

#include "content/sounds/sounds.h"
#include "content/tank/tank_scene.h"
#include "menus/kounyu_m.h"
#include "menus/push_ui.h"
#include "menus/zukan_m.h"

namespace content {

namespace {

using Kind = zukan_m::Kind;

// Ten buttons in two rows of five have to fit in the book. The outer columns are centred at 2 *
// 206 = 412 and are 190 wide, so they reach 507 of the 550 available on each side.
constexpr eng::vec2 book_size{1100, 580};
constexpr eng::vec2 page_button{190, 176};
// Centre to centre across a row: the button's 190 plus a gap of 16. Widening page_button without
// this makes neighbours touch.
constexpr float page_step = 206;

// One row of the table drives a whole page: its layout, its colour and which items it holds.
// `slots` and `count` are equal in all ten rows, but they do different jobs: `slots` sizes the
// cards, `count` sets the items and the pictures built for them.
struct Page {
  int slots;         // kounyu_m's count for this page's name
  eng::vec4 colour;  // the page's group colour
  Kind kind;
  int first;  // the first item's id; the page holds `count` items from it
  int count;
};
// "k_1" .. "k_10", in order.
constexpr Page pages[10] = {
    {2, palette::leaf, Kind::companion, 1, 2},  {4, palette::leaf, Kind::companion, 3, 4},
    {2, palette::leaf, Kind::companion, 7, 2},  {4, palette::teal, Kind::background, 0, 4},
    {2, palette::teal, Kind::background, 4, 2}, {4, palette::teal, Kind::background, 6, 4},
    {2, palette::gold, Kind::food, 0, 2},       {2, palette::gold, Kind::food, 2, 2},
    {1, palette::gold, Kind::food, 4, 1},       {1, palette::coral, Kind::oarfish, 0, 1},
};

// Builds the text's key from the item's id, so companion 3 reads "kind3" and background 0 reads
// "bg_name0". Companions are numbered from 1, backgrounds and food from 0, and the table's `first`
// follows that. The oarfish is a single item, so its id is not used.
const ui::Text& item_text(Kind k, int id) {
  switch (k) {
    case Kind::companion:
      return tank_text("kind" + std::to_string(id));
    case Kind::background:
      return tank_text("bg_name" + std::to_string(id));
    case Kind::food:
      return tank_text("food" + std::to_string(id));
    case Kind::oarfish:
      break;
  }
  return tank_text("oarfish");
}

// A food pellet: a round drop in its colour with a soft light on it.
eng::GameObject& food_picture(eng::Engine& e, eng::GameObject& parent, int id, const ui::PictureDef& d) {
  // The root draws nothing itself. It carries the name, anchor and size asked for, so the caller
  // can place or hide the whole picture as one object.
  eng::GameObject& root = ui::node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  // `r` is the pellet's full width, not its radius, which is why a corner of r * 0.5 makes it
  // round. A 150 by 110 picture gives 110 * 0.62 = 68.2, and the halo is 1.3 times that, about 89,
  // so it still fits the height.
  const float r = std::min(d.size.x, d.size.y) * 0.62f;
  ui::image(e, root,
            {.name = "halo",
             .size = {r * 1.3f, r * 1.3f},
             .color = {1, 1, 1, 0.35f},
             .corner = r * 0.65f,
             .pointer = ui::Pointer::passes});
  // The id indexes the food palette directly with no range check, so it has to be a food id from
  // the table (0 to 4) and not an id of another kind.
  eng::Image& ball = ui::image(e, root,
                               {.name = "pellet",
                                .size = {r, r},
                                .color = palette::food[id].button,
                                .corner = r * 0.5f,
                                .pointer = ui::Pointer::passes});
  ball.border_width = 2;
  ball.border_color = {0.2f, 0.25f, 0.35f, 0.35f};
  ui::image(e, root,
            {.name = "shine",
             .pos = {-r * 0.18f, r * 0.18f},
             .size = {r * 0.28f, r * 0.28f},
             .color = {1, 1, 1, 0.8f},
             .corner = r * 0.14f,
             .pointer = ui::Pointer::passes});
  return root;
}

// The oarfish from the side: a long silver ribbon, its red fin along the back and its crest.
eng::GameObject& oarfish_picture(eng::Engine& e, eng::GameObject& parent, const ui::PictureDef& d) {
  eng::GameObject& root = ui::node(e, parent, {.name = d.name, .anchor = d.anchor, .pos = d.pos, .size = d.size});
  // All parts below are fractions of the ribbon's width and height, so one drawing serves both the
  // small page button and the large card. On the button's 150 by 110 picture, w is 138 and h is
  // 22.
  const float w = d.size.x * 0.92f, h = d.size.y * 0.2f;
  // The fin spans 0.3 h to 0.8 h above the centre line while the body's top edge is at 0.5 h, so
  // 0.3 h of red stands out along the back. It is shifted towards the tail to leave the head
  // clear.
  ui::image(e, root,
            {.name = "fin",
             .pos = {w * 0.04f, h * 0.55f},
             .size = {w * 0.86f, h * 0.5f},
             .color = {0.9f, 0.16f, 0.2f, 1},
             .corner = h * 0.25f,
             .pointer = ui::Pointer::passes});
  // Four thin spikes just behind the eye, from -0.36 w to -0.255 w. Each is shorter than the one
  // before, 1.3 h down to 0.85 h, and every second one sits 0.25 h higher, which gives the crest
  // its ragged edge.
  for (int i = 0; i < 4; ++i)
    ui::image(e, root,
              {.name = "crest",
               .pos = {-w * 0.36f + w * 0.035f * float(i), h * (1.1f + 0.25f * float(i % 2))},
               .size = {w * 0.02f, h * (1.3f - 0.15f * float(i))},
               .color = {0.95f, 0.2f, 0.24f, 1},
               .corner = w * 0.01f,
               .pointer = ui::Pointer::passes});
  ui::image(e, root,
            {.name = "body",
             .size = {w, h},
             .color = {0.86f, 0.89f, 0.94f, 1},
             .corner = h * 0.5f,
             .pointer = ui::Pointer::passes});
  ui::image(e, root,
            {.name = "line",
             .pos = {w * 0.05f, -h * 0.1f},
             .size = {w * 0.8f, h * 0.12f},
             .color = {0.6f, 0.66f, 0.78f, 1},
             .corner = h * 0.06f,
             .pointer = ui::Pointer::passes});
  // The eye at -0.42 w makes the left end the head; the crest and the shifted fin depend on that.
  // To turn the fish round, mirror the x offsets of all the parts together.
  ui::image(e, root,
            {.name = "eye",
             .pos = {-w * 0.42f, h * 0.08f},
             .size = {h * 0.42f, h * 0.42f},
             .color = palette::navy,
             .corner = h * 0.21f,
             .pointer = ui::Pointer::passes});
  return root;
}

// The one place that picks a picture by kind, used by the page buttons and the page's cards alike.
// A new Kind needs a case here and in item_text, because a kind that matches no case falls through
// to the oarfish in both.
eng::GameObject& item_picture(eng::Engine& e, eng::GameObject& parent, Kind k, int id, const ui::PictureDef& d) {
  switch (k) {
    case Kind::companion:
      return ui::companion_picture(e, parent, id, d);
    case Kind::background:
      return ui::background_picture(e, parent, id, d);
    case Kind::food:
      return food_picture(e, parent, id, d);
    case Kind::oarfish:
      break;
  }
  return oarfish_picture(e, parent, d);
}

// Page N's panel "k_N_panel": its slots side by side, each a card with the five looks of
// kounyu_m (t single, s several with its count badge, m empty, n the picture and name, nn the
// detail line).
eng::GameObject& build_page(const TankScene& s, eng::GameObject& book, int n) {
  // Pages count from 1 and the table from 0. Nothing checks n, so it must stay within 1 to 10, as
  // the loop in build_collection keeps it.
  const Page& pg = pages[n - 1];
  const std::string N = std::to_string(n);
  // Fewer slots get wider cards: 224 for four, 300 for two, 360 for one.
  const float slot_w = pg.slots == 4 ? 224.f : pg.slots == 2 ? 300.f : 360.f;
  const float step = slot_w + 20;
  // Four slots need 244 * 4 + 100 = 1076 and two need 320 * 2 + 100 = 740. A single slot would
  // come to only 480, so the minimum of 720 applies there.
  const float width = std::max(720.f, step * float(pg.slots) + 100);
  const ui::Popup p = ui::menu_panel(s.e, s.hud, {.name = "k_" + N + "_panel", .size = {width, 500}});
  panel_title(s, p.box, "k_" + N + "_c", width - 220);
  push_ui& back = panel_back(s, p.box, "k_retun2");
  // The back button is given both ends of its step: this page and the book it returns to. Here
  // kurage_dashi is the book, whereas on a back button from sub_panel it is that button's own
  // panel.
  back.k1_panel = &p.root;
  back.kurage_dashi = &book;
  s.links.escape.push_back({&p.root, &back.obj()});

  auto& looks = p.root.add<kounyu_m>();
  auto& page = p.root.add<zukan_m>();
  page.slots = &looks;
  // The order matters: items[i] and the i-th picture in each slot below must be the same item, so
  // both loops walk the ids upwards from pg.first.
  for (int i = 0; i < pg.count; ++i) {
    const ui::Text& t = item_text(pg.kind, pg.first + i);
    page.items.push_back({pg.kind, pg.first + i, t.ja, t.en});
  }
  // Addresses of kounyu_m's numbered fields, so that the loop over the slots can fill them by
  // index. There are four of each, so a page cannot have more than four slots. On smaller pages
  // the remaining fields are left as kounyu_m made them.
  eng::GameObject** ss[] = {&looks.k_01_s, &looks.k_02_s, &looks.k_03_s, &looks.k_04_s};
  eng::GameObject** tt[] = {&looks.k_01_t, &looks.k_02_t, &looks.k_03_t, &looks.k_04_t};
  eng::GameObject** mm[] = {&looks.k_01_m, &looks.k_02_m, &looks.k_03_m, &looks.k_04_m};
  eng::GameObject** n1[] = {&looks.k_01_n, &looks.k_02_n, &looks.k_03_n, &looks.k_04_n};
  eng::GameObject** n2[] = {&looks.k_01_nn, &looks.k_02_nn, &looks.k_03_nn, &looks.k_04_nn};
  eng::Label** counts[] = {&looks.label1, &looks.label2, &looks.label3, &looks.label4};
  // Backgrounds keep a wide shape at 0.62 of the width: 260 by about 161 on a page of two, 184 by
  // about 114 on a page of four. The other kinds get a fixed height of 150.
  const eng::vec2 pic{slot_w - 40, pg.kind == Kind::background ? (slot_w - 40) * 0.62f : 150.f};
  // Cards are spread evenly about the panel's centre: x is -366, -122, 122 and 366 for four slots,
  // -160 and 160 for two, and 0 for one.
  for (int j = 0; j < pg.slots; ++j) {
    const std::string J = std::to_string(j + 1);
    eng::GameObject& card = ui::image(s.e, p.box,
                                      {.name = "slot" + J,
                                       .pos = {step * (float(j) - float(pg.slots - 1) * 0.5f), -30},
                                       .size = {slot_w, 330},
                                       .color = {0.86f, 0.92f, 0.96f, 1},
                                       .corner = 24,
                                       .pointer = ui::Pointer::passes})
                                .game_object();
    // Single: a soft light behind the picture.
    *tt[j] = &ui::image(s.e, card,
                        {.name = "k_0" + J + "_t",
                         .pos = {0, 50},
                         .size = {slot_w - 24, pic.y + 24},
                         .color = {1, 1, 1, 0.7f},
                         .corner = 20,
                         .pointer = ui::Pointer::passes})
                  .game_object();
    // Several: two cards stacked behind the picture, and the count beyond the first.
    eng::GameObject& several = ui::node(s.e, card, {.name = "k_0" + J + "_s", .size = {slot_w, 330}});
    // From the far card to the near one: k = 2 is offset by 12 and darker, k = 1 by 6 and lighter.
    // Counting down keeps the far card from being built over the near one.
    for (int k = 2; k >= 1; --k)
      ui::image(s.e, several,
                {.name = "stack",
                 .pos = {6.f * float(k), 50 + 6.f * float(k)},
                 .size = {slot_w - 24, pic.y + 24},
                 .color = k == 2 ? eng::vec4{0.7f, 0.8f, 0.88f, 1} : eng::vec4{0.93f, 0.96f, 0.99f, 1},
                 .corner = 20,
                 .pointer = ui::Pointer::passes});
    // Empty: a question mark where the picture would be.
    eng::GameObject& empty = ui::node(s.e, card, {.name = "k_0" + J + "_m", .size = {slot_w, 330}});
    ui::image(s.e, empty,
              {.name = "hole",
               .pos = {0, 50},
               .size = {slot_w - 24, pic.y + 24},
               .color = {0.7f, 0.76f, 0.84f, 1},
               .corner = 20,
               .pointer = ui::Pointer::passes});
    ui::label(
        s.e, empty,
        {.name = "q", .text = "?", .pos = {0, 50}, .size = {120, 100}, .font = 80, .color = eng::vec4{1, 1, 1, 0.95f}});
    ui::bilingual(s.e, empty,
                  {.text = tank_text("zukan_empty"),
                   .name_j = "zukan_empty_j",
                   .name_e = "zukan_empty_e",
                   .pos = {0, -110},
                   .size = {slot_w - 20, 40},
                   .font = 22,
                   .look = ui::TextLook::on_panel});
    *mm[j] = &empty;
    // The item: its picture (one per item of the page, the one shown in this slot) and name.
    eng::GameObject& item = ui::node(s.e, card, {.name = "k_0" + J + "_n", .size = {slot_w, 330}});
    // Each slot gets a picture of every item on the page, so any slot can show any item without
    // building anything later. A page of four items therefore holds 16 pictures.
    std::vector<eng::GameObject*> faces;
    for (int i = 0; i < pg.count; ++i) {
      faces.push_back(&item_picture(s.e, item, pg.kind, pg.first + i,
                                    {.name = "face" + std::to_string(i + 1), .pos = {0, 50}, .size = pic}));
      // All start hidden, because which item belongs in this slot is not known yet while the page
      // is being built.
      faces.back()->set_active(false);
    }
    // Pictures, names and detail lines are each pushed once per pass, so index j means the same
    // slot in all three lists. Skipping a push for one slot would shift the slots after it.
    page.faces.push_back(std::move(faces));
    page.names.push_back(&ui::label(
        s.e, item,
        {.name = "item_name", .pos = {0, -78}, .size = {slot_w - 16, 44}, .font = slot_w < 260 ? 24.f : 28.f}));
    *n1[j] = &item;
    // The detail line has a node of its own beside the item's, so it can be shown or hidden
    // without touching the picture and name.
    eng::GameObject& line = ui::node(s.e, card, {.name = "k_0" + J + "_nn", .size = {slot_w, 330}});
    page.details.push_back(&ui::label(s.e, line,
                                      {.name = "item_detail",
                                       .pos = {0, -120},
                                       .size = {slot_w - 16, 36},
                                       .font = 21,
                                       .color = eng::vec4{0.3f, 0.38f, 0.5f, 1}}));
    *n2[j] = &line;
    // The several look's badge goes over the picture's corner: "+2" and so on.
    eng::GameObject& badge = ui::image(s.e, several,
                                       {.name = "badge",
                                        .anchor = ui::top_right,
                                        .pos = {-6, -8},
                                        .size = {74, 48},
                                        .color = palette::navy,
                                        .corner = 24,
                                        .pointer = ui::Pointer::passes})
                                 .game_object();
    // The plus sign is a separate label, so the count label holds only the number.
    ui::label(s.e, badge,
              {.name = "plus",
               .text = "+",
               .anchor = ui::left,
               .pos = {10, 1},
               .size = {20, 40},
               .font = 26,
               .look = ui::TextLook::over_scene});
    *counts[j] = &ui::label(s.e, badge,
                            {.name = "count",
                             .text = "0",
                             .anchor = ui::left,
                             .pos = {28, 1},
                             .size = {40, 40},
                             .font = 26,
                             .look = ui::TextLook::over_scene,
                             .align = eng::HAlign::left});
    *ss[j] = &several;
    // Hidden only after their children are built. The light, the item and the detail line stay on,
    // with no picture active, until the looks are set.
    several.set_active(false);
    empty.set_active(false);
  }
  return p.root;
}

}  // namespace

// The "kurage_i" tile must already be in the menu, because sub_panel finds it by name to link it
// to the book. Building the book first would leave the tile without its panel.
void build_collection(const TankScene& s, eng::GameObject& menu) {
  const ui::Popup p = sub_panel(s, menu, "zukan_ui", "kurage_i", "zukan_t", book_size, "k_retun1");
  ui::bilingual(s.e, p.box,
                {.text = tank_text("zukan_s"),
                 .name_j = "zukan_s_j",
                 .name_e = "zukan_s_e",
                 .anchor = ui::top,
                 .pos = {0, -92},
                 .size = {700, 36},
                 .font = 24});

  for (int n = 1; n <= 10; ++n) {
    const Page& pg = pages[n - 1];
    const std::string N = std::to_string(n);
    // Column and row come from n - 1. For n = 7 that is 6: column 6 % 5 - 2 = -1 gives x = -206,
    // and row 6 / 5 = 1 gives y = 54 - 196 = -142.
    eng::Button& b = ui::button(s.e, p.box,
                                {.name = "k_" + N,
                                 .pos = {page_step * float((n - 1) % 5 - 2), 54 - 196 * float((n - 1) / 5)},
                                 .size = page_button,
                                 .color = {0.86f, 0.92f, 0.96f, 1}});
    eng::GameObject& o = b.game_object();
    // Used without a null check: this relies on ui::button putting its Image on the button's own
    // object.
    o.get<eng::Image>()->corner_radius = 22;
    ui::image(s.e, o,
              {.name = "band",
               .anchor = ui::bottom,
               .size = {page_button.x, 52},
               .color = pg.colour,
               .corner = 22,
               .pointer = ui::Pointer::passes});
    // The first item stands for the whole page, whether or not the player has it. At 110 high and
    // raised by 26, its lower edge is 29 below the centre, just clear of the band, which starts at
    // 36 below.
    item_picture(s.e, o, pg.kind, pg.first,
                 {.name = "pic", .pos = {0, 26}, .size = {150, pg.kind == Kind::background ? 96.f : 110.f}});
    // The caption uses the same text key as the title of the page it opens, so the two stay alike.
    // The tenth page's caption gets a smaller font to fit the same 182 wide box.
    ui::bilingual(s.e, o,
                  {.text = tank_text("k_" + N + "_c"),
                   .name_j = "k_" + N + "_j",
                   .name_e = "k_" + N + "_e",
                   .anchor = ui::bottom,
                   .pos = {0, 6},
                   .size = {182, 40},
                   .font = n == 10 ? 18.f : 22.f,
                   .look = ui::TextLook::over_scene});
    push_ui& u = tank_dispatcher(s, o);
    u.k_o_pane = &p.root;
    // The page is built here, after the book has registered its own back button, so the book comes
    // before its pages in the escape list.
    u.k1_panel = &build_page(s, p.root, n);
  }
}

}  // namespace content
