// Text: fonts found through fontconfig cover both scripts of the game, layout breaks and
// aligns lines, and UTF-8 is decoded safely. No GPU is involved.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/log.h"

using namespace eng;

namespace {

std::size_t printable_count(const std::string& s) {
  std::size_t n = 0;
  for (char32_t c : utf8_decode(s))
    if (c > U' ' && c != 0x3000) ++n;
  return n;
}

}  // namespace

TEST(Text, PrimaryFontCarriesJapaneseAndLatin) {
  set_log_quiet(true);
  FontSystem& fs = FontSystem::instance();
  ASSERT_TRUE(fs.ok());
  // Every glyph of the game's title in both scripts, and the HUD's captions, is provided.
  for (const std::string s :
       {"リュウグウノツカイ", "Oarfish", "満腹度 50%", "ポイント 12345", "名無しのリュウグウノツカイ",
        "Oarfish seems to be sad.", "体長 30.00000cm", "「ー」、。！？"}) {
    std::u32string missing;
    EXPECT_TRUE(fs.covers(s, &missing)) << s << " misses " << utf8_encode(missing);
    EXPECT_EQ(fs.font_for(utf8_decode(s)[0]), 0) << s << ": the primary font should draw it";
  }
}

TEST(Text, CoverageReportsCodePointsNoFontHas) {
  FontSystem& fs = FontSystem::instance();
  std::u32string missing;
  // A private-use code point is in no installed font.
  EXPECT_FALSE(fs.covers(utf8_encode(U"a\U000F0001b"), &missing));
  EXPECT_EQ(missing, std::u32string(U"\U000F0001"));
}

TEST(Text, EveryPrintableGlyphGetsAQuadWithAtlasPixels) {
  FontSystem& fs = FontSystem::instance();
  for (const std::string s : {"リュウグウノツカイ", "Oarfish", "A b  c", "ＡＢＣ　あいう"}) {
    const TextLayout l = fs.layout(s, 30);
    ASSERT_EQ(l.quads.size(), printable_count(s)) << s;
    const auto atlas = fs.atlas(l.bucket);
    for (const GlyphQuad& q : l.quads) {
      // The quad's atlas area holds coverage: the glyph was rasterised where the uvs say.
      int covered = 0;
      const int x0 = int(q.uv0.x * atlas->width), x1 = int(q.uv1.x * atlas->width);
      const int y0 = int(q.uv0.y * atlas->height), y1 = int(q.uv1.y * atlas->height);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += atlas->at(x, y) > 128;
      EXPECT_GT(covered, 4) << s << " glyph U+" << std::hex << unsigned(q.codepoint);
      EXPECT_GT(q.p1.x, q.p0.x);
      EXPECT_GT(q.p1.y, q.p0.y);
    }
  }
}

// An atlas holds only what its glyphs need and grows as they come: the uvs of a layout made
// after a growth still find their glyph, one made before is marked stale, and the rows of the
// new glyphs are marked for the uploader.
TEST(Text, AtlasesGrowWithTheirGlyphsAndMarkWhatChanged) {
  FontSystem& fs = FontSystem::instance();
  constexpr float px = 120;  // a bucket no other case here uses
  const TextLayout first = fs.layout("0", px);
  const auto atlas = fs.atlas(first.bucket);
  ASSERT_EQ(atlas->width, FontSystem::atlas_size);
  EXPECT_LE(atlas->height, 256) << "one digit needs a strip, not the whole square";
  EXPECT_EQ(atlas->coverage.size(), std::size_t(atlas->width) * std::size_t(atlas->height));
  const std::uint64_t sent = atlas->version;  // what an uploader would hold now
  const int rows_before = atlas->height;

  const std::string many = "リュウグウノツカイ名無日本語餌色満腹度体長友達水槽背景購入";
  const TextLayout grown = fs.layout(many, px);
  ASSERT_GT(atlas->height, rows_before) << "thirty large glyphs do not fit the first strip";
  EXPECT_NE(fs.atlas_generation(first.bucket), first.atlas_generation) << "the digit's uvs are stale";
  EXPECT_EQ(fs.atlas_generation(grown.bucket), grown.atlas_generation);
  // Every glyph has its box, the new ones marked as come after what was sent, the growth
  // marked as a remaking (sent whole).
  EXPECT_GT(atlas->remade, sent);
  std::size_t new_boxes = 0;
  for (const GlyphAtlas::Box& b : atlas->boxes) {
    new_boxes += b.version > sent;
    EXPECT_LE(b.x + b.w, atlas->width);
    EXPECT_LE(b.y + b.h, atlas->height);
  }
  const std::u32string cps = utf8_decode(many);
  EXPECT_EQ(new_boxes, std::set<char32_t>(cps.begin(), cps.end()).size()) << "a box per glyph, repeated ones once";
  // Glyphs already in are not rasterised again: nothing changes, nothing is to be sent.
  const std::uint64_t now = atlas->version;
  const TextLayout again = fs.layout("0", px);
  EXPECT_EQ(atlas->version, now);
  ASSERT_EQ(again.quads.size(), 1u);
  for (const TextLayout* l : {&grown, &again})
    for (const GlyphQuad& q : l->quads) {
      int covered = 0;
      for (int y = int(q.uv0.y * float(atlas->height)); y < int(q.uv1.y * float(atlas->height)); ++y)
        for (int x = int(q.uv0.x * float(atlas->width)); x < int(q.uv1.x * float(atlas->width)); ++x)
          covered += atlas->at(x, y) > 128;
      EXPECT_GT(covered, 20) << "glyph U+" << std::hex << unsigned(q.codepoint) << " is not where its uvs say";
    }
}

TEST(Text, SizesScaleFromTheirBucket) {
  FontSystem& fs = FontSystem::instance();
  const vec2 a = fs.measure("Oarfish", 32), b = fs.measure("Oarfish", 64);
  EXPECT_NEAR(b.x / a.x, 2.0f, 0.08f);
  EXPECT_NEAR(b.y / a.y, 2.0f, 0.08f);
  EXPECT_EQ(FontSystem::bucket_for(27), 28);
  EXPECT_EQ(FontSystem::bucket_for(500), 128);
}

TEST(Text, WrapsAtSpacesForLatinAndAnywhereForJapanese) {
  FontSystem& fs = FontSystem::instance();
  const float px = 30;
  const float word = fs.measure("Oarfish", px).x;
  TextBox box;
  box.width = word * 1.5f;  // room for one word a line
  const TextLayout latin = fs.layout("Oarfish Oarfish Oarfish", px, box);
  EXPECT_EQ(latin.lines, 3);
  EXPECT_LE(latin.size.x, box.width + 0.5f);

  const float kana = fs.measure("リ", px).x;
  box.width = kana * 4.5f;
  const TextLayout ja = fs.layout("リュウグウノツカイ", px, box);  // nine kana, four a line
  EXPECT_EQ(ja.lines, 3);
  // A small kana or a long-vowel mark never starts a line: "ュ" stays with "リ".
  const TextLayout no_start = fs.layout("リュ", px, TextBox{kana * 1.2f});
  EXPECT_EQ(no_start.lines, 1);

  // A word longer than the box is split rather than lost.
  const TextLayout long_word = fs.layout("Oarfishoarfishoarfish", px, TextBox{word});
  EXPECT_GE(long_word.lines, 3);
  EXPECT_EQ(long_word.quads.size(), 21u);

  // Explicit new lines count, blank ones too.
  EXPECT_EQ(fs.layout("a\n\nb", px).lines, 3);
}

TEST(Text, AlignsLinesInTheBox) {
  FontSystem& fs = FontSystem::instance();
  const float px = 28;
  const float w = fs.measure("Oarfish", px).x;
  struct Case {
    HAlign h;
    VAlign v;
    float left, top;
  };
  const float bw = 400, bh = 200;
  const float lh = fs.line_height(px);
  for (const Case& c :
       {Case{HAlign::left, VAlign::top, 0, 0}, Case{HAlign::center, VAlign::middle, (bw - w) / 2, (bh - lh) / 2},
        Case{HAlign::right, VAlign::bottom, bw - w, bh - lh}}) {
    TextBox box{bw, bh, c.h, c.v};
    const TextLayout l = fs.layout("Oarfish", px, box);
    EXPECT_NEAR(l.origin.x, c.left, 0.5f) << int(c.h);
    EXPECT_NEAR(l.origin.y, c.top, 0.5f) << int(c.v);
    ASSERT_FALSE(l.quads.empty());
    EXPECT_NEAR(l.quads.front().p0.x, c.left, px * 0.3f);
  }
}

TEST(Text, Utf8DecodingIsSafeOnBrokenInput) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"\xE3\x83\xAA", U"リ"},
      {"\xF0\x9F\x90\x9F", U"\U0001F41F"},
      {"\xE3\x83", U"\uFFFD\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xFF", U"\uFFFD"},
      {"a\x80"
       "b",
       U"a\uFFFDb"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_decode(c.in), c.out) << c.in;
  EXPECT_EQ(utf8_encode(U"リュウグウノツカイ Oarfish \U0001F41F"), "リュウグウノツカイ Oarfish \U0001F41F");
}
