// Text: fonts chosen at run time through fontconfig (a sans family that carries Japanese,
// with fallbacks for glyphs it lacks), glyph atlases of one coverage byte per texel (the
// renderer uploads them; measuring and layout need no GPU), and layout with line breaks,
// alignment and UTF-8.
//
// Each run of text in one font is shaped with HarfBuzz, so the font's kerning and mark
// placement (its GPOS table) apply; glyphs are still drawn from the atlas by code point.
//
// Sizes are in pixels of the em. Glyphs are rasterised at a few fixed bucket sizes and
// scaled to the size asked for, so a label that animates its size does not flood the atlas.
// Only the glyphs a text needs are rasterised, when it is first laid out, and an atlas is only
// as tall as its glyphs need: a bucket that draws the digits of a score holds a strip, not a
// megabyte.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"
#include "platform/render_components.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

// Code points of a UTF-8 string; malformed bytes become U+FFFD.
std::u32string utf8_decode(std::string_view s);
std::string utf8_encode(std::u32string_view s);

// One glyph placed by layout: a rectangle in pixels with y growing DOWN from the top-left of
// the layout box, and its place in the bucket's atlas (0..1).
struct GlyphQuad {
  vec2 p0{0}, p1{0};
  vec2 uv0{0}, uv1{0};
  char32_t codepoint = 0;
};

struct TextBox {
  float width = 0;   // 0: no wrapping and alignment about x = 0
  float height = 0;  // used for vertical alignment only
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  float line_spacing = 1.0f;  // multiplies the font's line skip
  bool wrap = true;           // break lines longer than a non-zero width
};

// A bucket's glyphs: one byte of coverage per texel, rows from the top. The width is fixed
// (FontSystem::atlas_size); the atlas starts empty and grows taller, doubling, as its rows
// fill, up to a square. Growing changes the uvs (they are fractions of the height), so it
// counts as a new generation of the atlas.
struct GlyphAtlas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // width * height
  std::uint64_t version = 1;           // bumped by every change
  // Where the glyphs are (padding included), in the order they came, each with the version
  // it came with: an uploader holding version v sends only the boxes that came after it.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    std::uint64_t version = 0;
  };
  std::vector<Box> boxes;
  // The version at which the atlas was last emptied or grew: an uploader holding an older one
  // sends it whole.
  std::uint64_t remade = 0;
  std::uint8_t at(int x, int y) const { return coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  vec2 size{0};    // extent of the laid-out lines (widest line, all lines' height)
  vec2 origin{0};  // top-left of the laid-out block inside the box
  int lines = 0;
  int bucket = 0;                      // atlas the uvs refer to (FontSystem::atlas)
  std::uint64_t atlas_generation = 0;  // the atlas was reset or grew when this changes
  float line_height = 0;
};

class FontSystem {
 public:
  // The process-wide font system; opened on first use (TTF_Init, fontconfig).
  static FontSystem& instance();
  // Opens the font system on a thread of its own (fontconfig, the primary face, whether it
  // draws Japanese), so that this overlaps the window's start; the first instance() waits for
  // it. Call at most once, before anything else uses text.
  static void start_loading();
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  bool ok() const { return !faces_.empty(); }
  // Files of the fonts in use, primary first.
  std::vector<std::string> font_files() const;
  struct FontFace {
    std::string file;
    int index = 0;  // face in a collection (.ttc)
  };
  std::vector<FontFace> font_faces() const;

  // True when every printable code point of `text` has a glyph in one of the fonts;
  // the ones none has go to `missing`.
  bool covers(std::string_view text, std::u32string* missing = nullptr);
  // Index of the font (0 = primary) that draws `cp`, or -1 when none has it.
  int font_for(char32_t cp);
  // True when the fonts found draw Japanese (kana and common kanji), not missing-glyph boxes.
  bool draws_japanese();

  // Lays out `text` at `px` pixels per em in `box`. Rasterises any glyph not yet in the atlas.
  TextLayout layout(std::string_view text, float px, const TextBox& box = {});
  // Width and height of the text laid out without a width limit.
  vec2 measure(std::string_view text, float px);
  float line_height(float px);

  // The atlas of a bucket (see GlyphAtlas).
  std::shared_ptr<const GlyphAtlas> atlas(int bucket);
  // Bucket used for a size: the smallest rasterised size not below `px` (the largest for more).
  static int bucket_for(float px);
  // Bumped each time a bucket's atlas is started again or grows (layouts made before are stale).
  std::uint64_t atlas_generation(int bucket);
  static constexpr int atlas_size = 1024;
  static constexpr int glyph_pad = 3;          // free pixels around each glyph (outline taps, filtering)
  static constexpr int atlas_min_height = 64;  // the first strip of a bucket's atlas

 private:
  FontSystem();
  static FontSystem& made();  // the one, without waiting for start_loading
  using Face = FontFace;
  struct Shaper;  // a face opened for HarfBuzz
  struct Glyph {
    bool ready = false;
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas (0 size: nothing to draw)
    float ox = 0, oy = 0;            // offset of the bitmap from the pen (x) and line top (y)
    float advance = 0;
    int face = 0;  // the font that draws it
  };
  struct Bucket;
  Bucket& bucket(int size);
  const Glyph& glyph(Bucket& b, char32_t cp);
  // Makes room for a w x h glyph at the pen (next row, a taller atlas, or an atlas started
  // again); false when it cannot fit at all.
  bool place(Bucket& b, int w, int h);
  void open_fallback_for(char32_t cp);
  Shaper* shaper(int face);
  struct Placement {
    float advance = 0;  // added to the glyph's own advance (kerning), bucket pixels
    float dx = 0, dy = 0;
  };
  // Shapes `run` (code points all drawn by `face`) and writes what shaping changes per code
  // point to `out`; leaves it zero when the glyphs do not map one to one onto the code points.
  void shape_run(int face, int size, std::u32string_view run, Placement* out);

  // The open font of a face, at `size` pixels (0: whatever size it has); nullptr when it
  // cannot be opened.
  TTF_Font* font_at(int face, int size);

  std::vector<Face> faces_;
  std::vector<TTF_Font*> fonts_;                  // by face, opened on first use
  std::vector<int> font_sizes_;                   // the size each is set to
  std::vector<std::unique_ptr<Shaper>> shapers_;  // by face, opened on first use
  std::vector<std::unique_ptr<Bucket>> buckets_;
  std::vector<char32_t> fallback_tried_;
  bool ttf_ready_ = false;
};

}  // namespace eng
