#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <unordered_map>

#include "platform/log.h"

namespace eng {

// ---- UTF-8 ----

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t min_of_len[] = {0, 0, 0x80, 0x800, 0x10000};
    if (bad || cp < min_of_len[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string utf8_encode(std::u32string_view s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

constexpr std::array<int, 11> bucket_sizes = {16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128};

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool is_printable(char32_t c) { return c >= 0x20 && !is_space(c) && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

bool is_wide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Marks that may not start a line (closing brackets, small kana, prolonged sound, stops).
bool no_break_before(char32_t c) {
  static constexpr std::u32string_view set =
      U"、。，．・：；？！ー～…‥）」』】〕〉》”’ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]}!?,.:;%";
  return set.find(c) != std::u32string_view::npos;
}
// Marks that may not end a line (opening brackets).
bool no_break_after(char32_t c) {
  static constexpr std::u32string_view set = U"（「『【〔〈《“‘([{";
  return set.find(c) != std::u32string_view::npos;
}

bool can_break_between(char32_t a, char32_t b) {
  if (is_space(a)) return !is_space(b);
  if (no_break_after(a) || no_break_before(b)) return false;
  return is_wide(a) || is_wide(b);
}

// Font file and face index that fontconfig picks for a pattern.
bool fc_match(FcPattern* pat, std::string& file, int& index) {
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  bool ok = false;
  if (m) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && f) {
      file = reinterpret_cast<const char*>(f);
      index = 0;
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
      ok = true;
    }
    FcPatternDestroy(m);
  }
  return ok;
}

// Whether a face gives Latin letters widths of their own ("i" narrower than "M"). Several
// Japanese gothic families come in two cuts, one with fixed-width Latin (VL Gothic, IPAGothic):
// English set in it reads like a terminal, and no pair of it can kern.
[[maybe_unused]] bool latin_is_proportional(TTF_Font* f) {  // not on the web, which packs one face
  int narrow = 0, wide = 0;
  if (TTF_GlyphMetrics32(f, U'i', nullptr, nullptr, nullptr, nullptr, &narrow) != 0 ||
      TTF_GlyphMetrics32(f, U'M', nullptr, nullptr, nullptr, nullptr, &wide) != 0)
    return false;
  return narrow * 10 < wide * 8;
}

// The primary face: in fontconfig's order of sans faces for Japanese, the first that draws kana
// and whose Latin is proportional; failing that, the first that draws kana. Each Japanese gothic
// font package carries Latin too, so one such package is all the game needs.
bool pick_japanese_face(std::string& file, int& index) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  if (!pat) return false;
#ifdef __EMSCRIPTEN__
  // The page packs one CJK face, and fontconfig's stand-in names it for Japanese.
  FcResult matched = FcResultNoMatch;
  FcPattern* face = FcFontMatch(nullptr, pat, &matched);
  FcPatternDestroy(pat);
  FcChar8* packed = nullptr;
  const bool named = face && FcPatternGetString(face, FC_FILE, 0, &packed) == FcResultMatch && packed;
  if (named) file = reinterpret_cast<const char*>(packed), index = 0;
  if (face) FcPatternDestroy(face);
  return named;
#else
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  // Untrimmed: the proportional cut of a family adds no code points to its fixed-width twin.
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
  FcPatternDestroy(pat);
  if (!set) return false;
  bool found = false;
  std::string first_file;
  int first_index = -1;
  int tried = 0;
  for (int i = 0; i < set->nfont && tried < 16; ++i) {
    FcLangSet* langs = nullptr;
    FcChar8* f = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangEqual ||
        FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) != FcResultMatch || !f)
      continue;
    int idx = 0;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &idx);
    ++tried;
    TTF_Font* probe = TTF_OpenFontIndex(reinterpret_cast<const char*>(f), 32, idx);
    if (!probe) continue;
    const bool kana = TTF_GlyphIsProvided32(probe, U'\u3042') != 0;
    const bool proportional = kana && latin_is_proportional(probe);
    TTF_CloseFont(probe);
    if (!kana) continue;
    if (first_index < 0) {
      first_file = reinterpret_cast<const char*>(f);
      first_index = idx;
    }
    if (proportional) {
      file = reinterpret_cast<const char*>(f);
      index = idx;
      found = true;
      break;
    }
  }
  FcFontSetDestroy(set);
  if (!found && first_index >= 0) {
    file = first_file;
    index = first_index;
    found = true;
  }
  return found;
#endif
}

}  // namespace

struct FontSystem::Shaper {
  hb_font_t* font = nullptr;  // scaled to font units
  int upem = 1000;
  hb_buffer_t* buffer = nullptr;
  ~Shaper() {
    if (buffer) hb_buffer_destroy(buffer);
    if (font) hb_font_destroy(font);
  }
};

struct FontSystem::Bucket {
  int size = 0;
  std::unordered_map<char32_t, Glyph> glyphs;
  std::shared_ptr<GlyphAtlas> atlas = std::make_shared<GlyphAtlas>();
  int pen_x = 0, pen_y = 0, row_h = 0;
  std::uint64_t generation = 1;
  int ascent = 0, line_skip = 0;
};

namespace {
std::future<void>& loading() {
  static std::future<void> f;
  return f;
}
}  // namespace

FontSystem& FontSystem::made() {
  static FontSystem fs;
  return fs;
}

FontSystem& FontSystem::instance() {
  // The loading thread has the font system to itself until it is done; it is waited for once.
  if (std::future<void>& f = loading(); f.valid()) f.get();
  return made();
}

void FontSystem::start_loading() {
#ifdef __EMSCRIPTEN__
  return;  // a page has one thread: the fonts open when first asked for
#endif
  if (loading().valid()) return;
  loading() = std::async(std::launch::async, [] {
    FontSystem& fs = made();
    // A run that ends before it uses text (no display) waits for this thread before the font
    // system is destroyed: registered after it was made, this runs before its destructor.
    std::atexit([] {
      if (loading().valid()) loading().wait();
    });
    fs.draws_japanese();  // opens the primary face and probes it, as a drawn run asks
  });
}

FontSystem::FontSystem() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    log_error("text", "cannot start the font library: {}", TTF_GetError());
    return;
  }
  ttf_ready_ = true;
  if (!FcInit()) log_warn("text", "fontconfig did not start; looking for fonts by their usual paths");
  auto add_face = [this](const std::string& file, int index) {
    bool have =
        std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) { return f.file == file && f.index == index; });
    if (have) return;
    if (TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), 16, index)) {
      TTF_CloseFont(probe);
      faces_.push_back({file, index});
    } else {
      log_warn("text", "cannot open font {}: {}", file, TTF_GetError());
    }
  };
  auto add = [&](const char* pattern) {
    std::string file;
    int index = 0;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return;
    if (fc_match(p, file, index)) add_face(file, index);
    FcPatternDestroy(p);
  };
  // The primary face: a sans family for Japanese, which carries Latin too.
  {
    std::string file;
    int index = 0;
    if (pick_japanese_face(file, index))
      add_face(file, index);
    else
      add("sans-serif:lang=ja");
  }
  add("sans-serif:lang=en");
  if (faces_.empty()) {
    for (const char* f :
         {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
      if (TTF_Font* probe = TTF_OpenFontIndex(f, 16, 0)) {
        TTF_CloseFont(probe);
        faces_.push_back({f, 0});
      }
  }
  if (faces_.empty())
    log_error("text", "no usable font found; text will not be drawn");
  else
    log_info("text", "primary font {} (face {})", faces_[0].file, faces_[0].index);
}

FontSystem::Shaper* FontSystem::shaper(int face) {
  if (face < 0 || face >= int(faces_.size())) return nullptr;
  if (shapers_.size() < faces_.size()) shapers_.resize(faces_.size());
  auto& sh = shapers_[std::size_t(face)];
  if (!sh) {
    sh = std::make_unique<Shaper>();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(faces_[std::size_t(face)].file.c_str());
    if (blob) {
      hb_face_t* f = hb_face_create(blob, unsigned(faces_[std::size_t(face)].index));
      sh->upem = int(std::max(1u, hb_face_get_upem(f)));
      sh->font = hb_font_create(f);
      hb_font_set_scale(sh->font, sh->upem, sh->upem);
      hb_face_destroy(f);
      hb_blob_destroy(blob);
      sh->buffer = hb_buffer_create();
    } else {
      log_warn("text", "cannot read {} for shaping; its text is placed without kerning",
               faces_[std::size_t(face)].file);
    }
  }
  return sh->font ? sh.get() : nullptr;
}

void FontSystem::shape_run(int face, int size, std::u32string_view run, Placement* out) {
  Shaper* sh = shaper(face);
  if (!sh || run.empty()) return;
  hb_buffer_t* buf = sh->buffer;
  hb_buffer_clear_contents(buf);
  static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
  hb_buffer_add_codepoints(buf, reinterpret_cast<const std::uint32_t*>(run.data()), int(run.size()), 0,
                           int(run.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);  // lines are laid out left to right
  // Ligatures off: the atlas holds one glyph per code point.
  static const hb_feature_t features[] = {
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(sh->font, buf, features, 2);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  if (n != run.size()) return;
  for (unsigned i = 0; i < n; ++i)
    if (info[i].cluster != i) return;
  const float to_px = float(size) / float(sh->upem);
  for (unsigned i = 0; i < n; ++i) {
    const hb_position_t nominal = hb_font_get_glyph_h_advance(sh->font, info[i].codepoint);
    out[i].advance = float(pos[i].x_advance - nominal) * to_px;
    out[i].dx = float(pos[i].x_offset) * to_px;
    out[i].dy = -float(pos[i].y_offset) * to_px;  // HarfBuzz's y grows up, ours down
  }
}

bool FontSystem::draws_japanese() {
  // Hiragana, katakana, the long-vowel mark and kanji the game's texts use.
  return covers("あいうえおかなアイウエオカナー名無日本語餌色");
}

FontSystem::~FontSystem() {
  shapers_.clear();
  for (auto& b : buckets_) buckets_.clear();
  for (TTF_Font* f : fonts_)
    if (f) TTF_CloseFont(f);
}

std::vector<FontSystem::FontFace> FontSystem::font_faces() const { return faces_; }

std::vector<std::string> FontSystem::font_files() const {
  std::vector<std::string> out;
  for (auto& f : faces_) out.push_back(f.file);
  return out;
}

int FontSystem::bucket_for(float px) {
  for (int s : bucket_sizes)
    if (float(s) >= px - 0.01f) return s;
  return bucket_sizes.back();
}

FontSystem::Bucket& FontSystem::bucket(int size) {
  for (auto& b : buckets_)
    if (b->size == size) return *b;
  auto b = std::make_unique<Bucket>();
  b->size = size;
  b->atlas->width = atlas_size;  // no rows yet: they come with the first glyph
  if (!faces_.empty()) {
    if (TTF_Font* f = font_at(0, size)) {
      b->ascent = TTF_FontAscent(f);
      b->line_skip = TTF_FontLineSkip(f);
    }
  }
  if (b->line_skip <= 0) b->line_skip = int(size * 1.3f);
  buckets_.push_back(std::move(b));
  return *buckets_.back();
}

void FontSystem::open_fallback_for(char32_t cp) {
  if (faces_.size() >= 8 || std::find(fallback_tried_.begin(), fallback_tried_.end(), cp) != fallback_tried_.end())
    return;
  fallback_tried_.push_back(cp);
  FcPattern* p = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, FcChar32(cp));
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  std::string file;
  int index = 0;
  if (fc_match(p, file, index)) {
    bool have =
        std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) { return f.file == file && f.index == index; });
    if (!have) {
      if (TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), 16, index)) {
        const bool provides = TTF_GlyphIsProvided32(probe, Uint32(cp)) != 0;
        TTF_CloseFont(probe);
        if (provides) {
          faces_.push_back({file, index});
          log_info("text", "fallback font {} for U+{:04X}", file, std::uint32_t(cp));
        }
      }
    }
  }
  FcCharSetDestroy(cs);
  FcPatternDestroy(p);
}

// One open font per face, set to the size asked for when it differs: each opening of a large
// CJK face costs over a megabyte, and glyphs are rasterised once per bucket, so switching the
// size is rare work.
TTF_Font* FontSystem::font_at(int face, int size) {
  if (face < 0 || face >= int(faces_.size())) return nullptr;
  if (fonts_.size() < faces_.size()) {
    fonts_.resize(faces_.size(), nullptr);
    font_sizes_.resize(faces_.size(), 0);
  }
  const auto i = std::size_t(face);
  if (!fonts_[i]) {
    const int open_size = size > 0 ? size : bucket_sizes.front();
    fonts_[i] = TTF_OpenFontIndex(faces_[i].file.c_str(), open_size, faces_[i].index);
    if (!fonts_[i]) {
      log_warn("text", "cannot open font {}: {}", faces_[i].file, TTF_GetError());
      return nullptr;
    }
    font_sizes_[i] = open_size;
  }
  if (size > 0 && font_sizes_[i] != size) {
    if (TTF_SetFontSize(fonts_[i], size) != 0) {
      log_warn("text", "cannot set font {} to {} px: {}", faces_[i].file, size, TTF_GetError());
      return nullptr;
    }
    font_sizes_[i] = size;
  }
  return fonts_[i];
}

int FontSystem::font_for(char32_t cp) {
  if (faces_.empty()) return -1;
  auto probe = [&](std::size_t i) {
    TTF_Font* f = font_at(int(i), 0);  // whether a face has a glyph does not hang on the size
    return f && TTF_GlyphIsProvided32(f, Uint32(cp)) != 0;
  };
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (probe(i)) return int(i);
  const std::size_t before = faces_.size();
  open_fallback_for(cp);
  for (std::size_t i = before; i < faces_.size(); ++i)
    if (probe(i)) return int(i);
  return -1;
}

bool FontSystem::covers(std::string_view text, std::u32string* missing) {
  bool all = true;
  for (char32_t cp : utf8_decode(text)) {
    if (!is_printable(cp)) continue;
    if (font_for(cp) < 0) {
      all = false;
      if (missing) missing->push_back(cp);
    }
  }
  return all;
}

const FontSystem::Glyph& FontSystem::glyph(Bucket& b, char32_t cp) {
  auto it = b.glyphs.find(cp);
  if (it != b.glyphs.end()) return it->second;
  Glyph g;
  g.ready = true;
  int face = font_for(cp);
  if (face < 0) face = 0;  // the primary font's missing-glyph box
  g.face = face;
  TTF_Font* font = font_at(face, b.size);
  if (!font) return b.glyphs.emplace(cp, g).first->second;

  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv);
  g.advance = float(adv);
  const int base_shift = b.ascent - TTF_FontAscent(font);  // align a fallback face's baseline
  if (is_printable(cp)) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* conv =
          s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      if (conv) {
        SDL_LockSurface(conv);
        int x0 = conv->w, x1 = -1, y0 = conv->h, y1 = -1;
        auto alpha = [&](int x, int y) {
          const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
          return Uint8(row[x] >> 24);
        };
        for (int y = 0; y < conv->h; ++y)
          for (int x = 0; x < conv->w; ++x)
            if (alpha(x, y)) {
              x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 >= x0) {
          const int w = x1 - x0 + 1 + 2 * glyph_pad, h = y1 - y0 + 1 + 2 * glyph_pad;
          if (place(b, w, h)) {
            GlyphAtlas& a = *b.atlas;
            g.x = b.pen_x, g.y = b.pen_y, g.w = w, g.h = h;
            ++a.version;
            for (int y = y0; y <= y1; ++y) {
              std::uint8_t* row = &a.coverage[std::size_t(g.y + glyph_pad + y - y0) * std::size_t(a.width)];
              for (int x = x0; x <= x1; ++x) row[g.x + glyph_pad + x - x0] = alpha(x, y);
            }
            a.boxes.push_back({g.x, g.y, w, h, a.version});
            g.ox = float(std::min(0, minx) + x0 - glyph_pad);
            g.oy = float(y0 - glyph_pad + base_shift);
            b.pen_x += w;
            b.row_h = std::max(b.row_h, h);
          }
        }
        SDL_UnlockSurface(conv);
        if (conv != s) SDL_FreeSurface(conv);
      }
      SDL_FreeSurface(s);
    }
  }
  return b.glyphs.emplace(cp, g).first->second;
}

bool FontSystem::place(Bucket& b, int w, int h) {
  GlyphAtlas& a = *b.atlas;
  if (w > a.width || h > atlas_size) return false;
  if (b.pen_x + w > a.width) {
    b.pen_x = 0;
    b.pen_y += b.row_h;
    b.row_h = 0;
  }
  if (b.pen_y + h > atlas_size) {
    // Full: start the atlas again. Layouts made before are stale (a new generation), and the
    // renderer lays them out again before it draws them.
    log_warn("text", "glyph atlas of size {} is full; starting it again", b.size);
    b.glyphs.clear();
    std::fill(a.coverage.begin(), a.coverage.end(), std::uint8_t(0));
    ++a.version;
    a.boxes.clear();
    a.remade = a.version;
    b.pen_x = b.pen_y = b.row_h = 0;
    ++b.generation;
  }
  if (b.pen_y + h > a.height) {
    // Taller, doubling: the rows kept are where they were (rows are whole widths), the new
    // ones empty. The uvs' fractions change, so this is a new generation too.
    int height = std::max(a.height, atlas_min_height);
    while (height < b.pen_y + h) height *= 2;
    height = std::min(height, atlas_size);
    ++a.version;
    a.coverage.resize(std::size_t(a.width) * std::size_t(height), 0);
    a.height = height;
    a.remade = a.version;
    ++b.generation;
  }
  return true;
}

std::uint64_t FontSystem::atlas_generation(int size) { return bucket(bucket_for(float(size))).generation; }

std::shared_ptr<const GlyphAtlas> FontSystem::atlas(int size) { return bucket(bucket_for(float(size))).atlas; }

float FontSystem::line_height(float px) {
  Bucket& b = bucket(bucket_for(px));
  return float(b.line_skip) * px / float(b.size);
}

TextLayout FontSystem::layout(std::string_view text, float px, const TextBox& box) {
  TextLayout out;
  if (px <= 0) return out;
  Bucket& b = bucket(bucket_for(px));
  out.bucket = b.size;
  const float scale = px / float(b.size);
  out.line_height = float(b.line_skip) * scale * box.line_spacing;

  struct Item {
    char32_t cp;
    const Glyph* g;
    float adv;
    vec2 offset;  // from shaping, layout pixels
  };
  std::vector<std::vector<Item>> lines;
  const float limit = box.wrap ? box.width : 0.0f;
  std::vector<Item> line;
  float w = 0;
  int brk = -1;
  auto finish_line = [&](std::vector<Item> l) { lines.push_back(std::move(l)); };
  const std::u32string cps = utf8_decode(text);
  // Rasterise first: an atlas restart in the middle would leave stale pointers behind.
  for (char32_t cp : cps)
    if (cp != U'\n' && cp != U'\r') glyph(b, cp);
  // Shaping, per run of code points drawn by one font within a line.
  std::vector<Placement> placed(cps.size());
  for (std::size_t i = 0; i < cps.size();) {
    if (cps[i] == U'\n' || cps[i] == U'\r') {
      ++i;
      continue;
    }
    const int face = glyph(b, cps[i]).face;
    std::size_t end = i + 1;
    while (end < cps.size() && cps[end] != U'\n' && cps[end] != U'\r' && glyph(b, cps[end]).face == face) ++end;
    shape_run(face, b.size, std::u32string_view(cps).substr(i, end - i), placed.data() + i);
    i = end;
  }
  for (std::size_t ci = 0; ci < cps.size(); ++ci) {
    const char32_t cp = cps[ci];
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      finish_line(std::move(line));
      line.clear();
      w = 0;
      brk = -1;
      continue;
    }
    const Glyph& g = glyph(b, cp);
    Item it{cp, &g, (g.advance + placed[ci].advance) * scale, vec2(placed[ci].dx, placed[ci].dy) * scale};
    if (limit > 0 && !line.empty() && w + it.adv > limit + 0.01f && !is_space(cp)) {
      if (brk > 0) {
        std::vector<Item> rest(line.begin() + brk, line.end());
        line.resize(std::size_t(brk));
        finish_line(std::move(line));
        line = std::move(rest);
        w = 0;
        for (auto& r : line) w += r.adv;
        brk = -1;
      } else if (!no_break_before(cp) && !no_break_after(line.back().cp)) {
        // No place to break: split the word rather than lose it past the edge.
        finish_line(std::move(line));
        line.clear();
        w = 0;
        brk = -1;
      }
      // Otherwise the mark stays on its line, a little past the edge.
    }
    if (!line.empty() && can_break_between(line.back().cp, cp)) brk = int(line.size());
    line.push_back(it);
    w += it.adv;
  }
  finish_line(std::move(line));

  out.lines = int(lines.size());
  const float block_h = out.line_height * float(lines.size());
  float widest = 0;
  std::vector<float> widths;
  for (auto& l : lines) {
    std::size_t n = l.size();
    while (n > 0 && is_space(l[n - 1].cp)) --n;  // trailing spaces do not count
    float lw = 0;
    for (std::size_t i = 0; i < n; ++i) lw += l[i].adv;
    widths.push_back(lw);
    widest = std::max(widest, lw);
  }
  out.size = {widest, block_h};
  float top = 0;
  if (box.valign == VAlign::middle)
    top = (box.height - block_h) * 0.5f;
  else if (box.valign == VAlign::bottom)
    top = box.height - block_h;
  auto line_x = [&](float lw) {
    const float span = box.width > 0 ? box.width : 0;
    switch (box.halign) {
      case HAlign::left:
        return 0.0f;
      case HAlign::center:
        return (span - lw) * 0.5f;
      case HAlign::right:
        return span - lw;
    }
    return 0.0f;
  };
  out.origin = {line_x(widest), top};
  // After every glyph is in: the atlas may have grown while they were rasterised.
  const vec2 inv(1.0f / float(b.atlas->width), 1.0f / float(std::max(b.atlas->height, 1)));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float pen = line_x(widths[li]);
    const float y = top + out.line_height * float(li);
    for (const Item& it : lines[li]) {
      const Glyph& g = *it.g;
      if (g.w > 0) {
        GlyphQuad q;
        q.codepoint = it.cp;
        q.p0 = vec2(pen + g.ox * scale, y + g.oy * scale) + it.offset;
        q.p1 = q.p0 + vec2(float(g.w), float(g.h)) * scale;
        q.uv0 = vec2(float(g.x), float(g.y)) * inv;
        q.uv1 = vec2(float(g.x + g.w), float(g.y + g.h)) * inv;
        out.quads.push_back(q);
      }
      pen += it.adv;
    }
  }
  out.atlas_generation = b.generation;
  return out;
}

vec2 FontSystem::measure(std::string_view text, float px) { return layout(text, px).size; }

}  // namespace eng
