// Shaped text: layout follows what HarfBuzz makes of the font's own positioning (its GPOS
// kerning), on top of the glyph advances the atlas uses, and says whether Japanese can be drawn.
#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/text.h"

using namespace eng;

namespace {

struct HbWidths {
  float shaped = 0;   // the sum of HarfBuzz's shaped advances
  float nominal = 0;  // the same glyphs' advances without positioning
  unsigned glyphs = 0;
};

// The line as HarfBuzz shapes it in `face` at `px` pixels per em, ligatures off as in the game.
HbWidths harfbuzz_widths(const FontSystem::FontFace& face, const std::string& text, float px) {
  HbWidths w;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(face.file.c_str());
  if (!blob) return w;
  hb_face_t* f = hb_face_create(blob, unsigned(face.index));
  hb_font_t* font = hb_font_create(f);
  const float to_px = px / float(hb_face_get_upem(f));
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.c_str(), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buf);
  const hb_feature_t off[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};
  hb_shape(font, buf, off, 2);
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &w.glyphs);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  for (unsigned i = 0; i < w.glyphs; ++i) {
    w.shaped += float(pos[i].x_advance) * to_px;
    w.nominal += float(hb_font_get_glyph_h_advance(font, info[i].codepoint)) * to_px;
  }
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(f);
  hb_blob_destroy(blob);
  return w;
}

// The line's width with each code point laid out alone: no pair can kern. (No spaces: a
// space alone measures nothing, trailing spaces do not count.)
float unshaped_width(FontSystem& fs, const std::string& text, float px) {
  float w = 0;
  for (char32_t cp : utf8_decode(text)) w += fs.measure(utf8_encode(std::u32string(1, cp)), px).x;
  return w;
}

}  // namespace

TEST(TextShaping, KerningFollowsHarfBuzz) {
  set_log_quiet(true);
  FontSystem& fs = FontSystem::instance();
  ASSERT_TRUE(fs.ok());
  const FontSystem::FontFace primary = fs.font_faces().at(0);
  struct Case {
    const char* text;
    bool kerned;  // the font moves some pair of it closer
  };
  const Case cases[] = {
      {"AV", true},         {"To", true},  {"Yo,We'll", true}, {"Points", true}, {"リュウグウノツカイ", false},
      {"満腹度50%", false}, {"HH", false},  // straight-sided capitals: no font kerns them
  };
  for (const float px : {24.0f, 40.0f, 64.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(px));
      const HbWidths hb = harfbuzz_widths(primary, c.text, px);
      ASSERT_EQ(hb.glyphs, utf8_decode(c.text).size());
      const float kerning = hb.shaped - hb.nominal;
      if (c.kerned)
        EXPECT_LT(kerning, -0.01f * px) << "the font was expected to kern this";
      else
        EXPECT_NEAR(kerning, 0.0f, 0.01f);
      // What the layout adds to the glyphs' own advances is HarfBuzz's positioning...
      const float laid_out = fs.measure(c.text, px).x;
      EXPECT_NEAR(laid_out - unshaped_width(fs, c.text, px), kerning, 0.02f);
      // ...and the whole line is HarfBuzz's, up to the rounding of each atlas glyph's advance.
      const float per_glyph = px / float(FontSystem::bucket_for(px));
      EXPECT_NEAR(laid_out, hb.shaped, 0.5f * per_glyph * float(hb.glyphs) + 0.01f);
    }
  }
}

TEST(TextShaping, KernedGlyphsMoveTheirQuads) {
  FontSystem& fs = FontSystem::instance();
  const float px = 64;
  const TextLayout kerned = fs.layout("AV", px);
  const TextLayout a = fs.layout("A", px);
  const TextLayout v = fs.layout("V", px);
  ASSERT_EQ(kerned.quads.size(), 2u);
  ASSERT_EQ(a.quads.size(), 1u);
  ASSERT_EQ(v.quads.size(), 1u);
  const HbWidths hb = harfbuzz_widths(fs.font_faces().at(0), "AV", px);
  // The V sits where A's advance would put it, moved by the kerning; the A does not move.
  EXPECT_FLOAT_EQ(kerned.quads[0].p0.x, a.quads[0].p0.x);
  EXPECT_NEAR(kerned.quads[1].p0.x, a.size.x + v.quads[0].p0.x + (hb.shaped - hb.nominal), 0.02f);
}

TEST(TextShaping, JapaneseIsDrawableWithTheInstalledFonts) {
  // A Japanese gothic font (fonts-vlgothic) is one of the packages the game sets up; without one the game falls back to
  // English (tests/e2e/command_line.cpp runs that case with a Latin-only font set).
  EXPECT_TRUE(FontSystem::instance().draws_japanese());
}
