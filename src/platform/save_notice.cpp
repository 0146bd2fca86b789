/*
 * Builds the banner once, hidden, then works out on each update whether it shows, how wide it is
 * and what it says. The store's save status and the current scene decide the first, and the
 * window's width less the scene's kept corners gives the second. The texts are worded, measured
 * and shrunk again only when the problem or the width has changed. The objects must come from
 * create, since update and lay_out use the pointers it fills in without checking them.
 */
#include "platform/save_notice.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace eng {

float fit_font_size(const std::string& text, float font, float width) {
  FontSystem& fonts = FontSystem::instance();
  const float w = fonts.measure(text, font).x;
  // Text that measures nothing keeps the full size, which also keeps the division below away from
  // zero.
  if (w <= width || w <= 0) return font;
  // Widths do not scale quite in proportion (glyphs are placed on whole pixels): from the
  // proportional size, down in quarter steps until it fits.
  float size = std::floor(font * width / w * 4) / 4;
  // For example, font 26 measuring 400 for a width of 300 starts at 19.5. The steps end after 40
  // (10 units) or at size 1, so a very narrow width may still leave the text too wide.
  for (int i = 0; i < 40 && size > 1 && fonts.measure(text, size).x > width; ++i) size -= 0.25f;
  return size;
}

SaveNoticeText save_notice_text(PrefsStore::SaveProblem problem, bool ja) {
  using P = PrefsStore::SaveProblem;
  const char* reason = nullptr;
  switch (problem) {
    case P::none:
      return {};
    case P::read_only:
      reason = ja ? "保存先が読み取り専用です" : "The save location is read-only";
      break;
    case P::locked:
      reason = ja ? "他のプログラムが使用中です" : "Another program has the save open";
      break;
    case P::disk_full:
      reason = ja ? "ディスクの空きがありません" : "The disk is full";
      break;
    case P::refused:
      reason = ja ? "書き込みが拒否されました" : "The save file refuses changes";
      break;
    case P::write_error:
      reason = ja ? "ディスクの書き込みエラーです" : "The disk reported a write error";
      break;
    case P::unavailable:
      reason = ja ? "セーブデータを開けませんでした" : "The save file could not be opened";
      break;
  }
  // `reason` stays null for a value outside the cases above, and a std::string must not be built
  // from a null pointer.
  return {ja ? "進行状況を保存できません" : "Progress cannot be saved", reason ? reason : ""};
}

namespace {

constexpr float mark_size = 44;
constexpr float title_font = 26, reason_font = 20;

GameObject& box(Engine& e, GameObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
  GameObject& o = e.make_object(name, &parent);
  o.add<UiRect>().place(anchor, pos, size);
  return o;
}

Label& text(Engine& e, GameObject& parent, const std::string& name, vec2 pos, vec2 size, float font, vec4 color) {
  Label& l = box(e, parent, name, {0, 1}, pos, size).add<Label>();
  l.font_size = font;
  l.color = color;
  // One line only: lay_out makes a long text fit by shrinking its font instead.
  l.wrap = false;
  l.halign = HAlign::left;
  return l;
}

}  // namespace

GameObject& SaveNotice::create(Engine& e, SaveNoticeDef def) {
  GameObject& root = e.make_object("save_notice");
  root.add<Canvas>().sorting_order = canvas_order;

  // A light panel as the game's own, with a coral mark: a warning, not an error screen.
  GameObject& banner = box(e, root, "save_notice_banner", {0.5f, 1}, {0, -10}, {widest, height});
  Panel& panel = banner.add<Panel>();
  panel.raycast_target = false;  // taps go through to the tank
  panel.corner_radius = 16;
  GameObject& mark = box(e, banner, "save_notice_mark", {0, 0.5f}, {12, 0}, {mark_size, mark_size});
  Image& dot = mark.add<Image>();
  dot.color = {0.95f, 0.45f, 0.38f, 1};
  // Half the side as the radius turns the square into a disc.
  dot.corner_radius = mark_size / 2;
  dot.raycast_target = false;
  Label& bang = mark.add<Label>();
  bang.text.assign(1, '!');  // (assigning the literal trips a false -Wrestrict in GCC 12)
  bang.font_size = 32;
  bang.color = {1, 1, 1, 1};

  // The behaviour sits on the root and not on the banner, so hiding the banner leaves the
  // behaviour's own object active to show it again.
  SaveNotice& notice = root.add<SaveNotice>();
  notice.def_ = std::move(def);
  // Read once, here: the notice keeps this language for its whole life, and English when there is
  // no device service.
  notice.japanese_ = e.services().device && e.device().system_language() == "Japanese";
  const float wide = widest - text_left - text_right;
  notice.title_ =
      &text(e, banner, "save_notice_title", {text_left, -6}, {wide, 36}, title_font, {0.08f, 0.13f, 0.28f, 1});
  notice.reason_ =
      &text(e, banner, "save_notice_reason", {text_left, -40}, {wide, 30}, reason_font, {0.30f, 0.34f, 0.44f, 1});
  notice.banner_ = &banner;
  banner.set_active(false);
  e.awaken(root);
  e.dont_destroy_on_load(root);
  return root;
}

void SaveNotice::update() {
  const PrefsStore* store = engine().services().prefs;
  const PrefsStore::SaveProblem problem = store ? store->save_status().problem : PrefsStore::SaveProblem::none;
  const auto& scenes = def_.scenes;
  const auto here = std::find_if(scenes.begin(), scenes.end(),
                                 [&](const SaveNoticeScene& s) { return s.name == engine().scene_name(); });
  const bool shown = problem != PrefsStore::SaveProblem::none && here != scenes.end();
  if (banner_->active_self() != shown) banner_->set_active(shown);
  // Past this point `here` is a real scene, as `shown` requires one; the lines below rely on that.
  if (!shown) return;

  // Between the corners kept clear, as wide as there is room for (within its limits).
  const vec2 screen = engine().screen_size();
  const float across = screen.x / ui_scale_for(screen);
  const float room = across - here->clear_left - here->clear_right;
  const float width = std::clamp(room, narrowest, widest);
  // The offset centres the banner in the free stretch. With 800 across, 200 kept on the left and
  // 100 on the right, the room is 500, the width 460 and the offset 50. With less room than
  // `narrowest` it is centred on the screen instead.
  if (auto* r = banner_->get<UiRect>())
    r->anchored_position.x = room >= narrowest ? (here->clear_left - here->clear_right) / 2 : 0;
  // Measuring text is left to the frames that change something. `shown_` starts as none, so the
  // first problem is always laid out.
  if (problem != shown_ || width != shown_width_) lay_out(width, problem);
}

void SaveNotice::lay_out(float width, PrefsStore::SaveProblem problem) {
  shown_ = problem;
  shown_width_ = width;
  const SaveNoticeText t = save_notice_text(problem, japanese_);
  const float wide = width - text_left - text_right;
  if (auto* r = banner_->get<UiRect>()) r->size.x = width;
  for (auto [label, text, font] :
       {std::tuple{title_, &t.title, title_font}, std::tuple{reason_, &t.reason, reason_font}}) {
    set_text(label, *text);
    // Fitted from the full font each time, not from the label's present size, so the text grows
    // back when the banner widens.
    label->font_size = fit_font_size(*text, font, wide);
    if (auto* r = label->game_object().get<UiRect>()) r->size.x = wide;
  }
}

}  // namespace eng
