// The installed fonts draw every character of every text the game can show: each string
// literal of the game's sources is read back from the source files, so a text added to any
// table, panel or overlay is checked without being listed here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/text.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Code points of the string literals on each line of C++ source, with the first file:line
// each appears on. Escapes are skipped whole ("\n" is no character to draw).
void collect_literals(const std::string& text, const std::string& where, std::map<char32_t, std::string>& out) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    bool in_string = false;
    std::string literal;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (!in_string) {
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;  // a comment to the line's end
        if (c == '\'') {                                                   // a character literal: '"' is no string
          const std::size_t close = line.find('\'', i + (i + 1 < line.size() && line[i + 1] == '\\' ? 3 : 2));
          if (close == std::string::npos) break;
          i = close;
          continue;
        }
        if (c == '"') {
          in_string = true;
          literal.clear();
        }
        continue;
      }
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c == '"') {
        in_string = false;
        for (char32_t cp : utf8_decode(literal))
          if (cp >= 0x20 && cp != 0x7F) out.emplace(cp, where + ":" + std::to_string(number));
        continue;
      }
      literal.push_back(c);
    }
  }
}

std::map<char32_t, std::string> game_characters() {
  std::map<char32_t, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(OARFISH_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    collect_literals(text.str(), fs::relative(entry.path(), OARFISH_SOURCE_DIR).string(), out);
  }
  return out;
}

// Kana, kanji, CJK and full-width marks: one design should draw all of a Japanese line.
bool japanese(char32_t cp) { return (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF); }

std::string hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
  return buf;
}

}  // namespace

TEST(FontCoverage, LiteralScannerReadsStringsOnly) {
  std::map<char32_t, std::string> got;
  collect_literals("x = '\"'; y = \"名\\n\"; // \"餌\"\nz = \"a\\\"b\";", "f", got);
  std::set<char32_t> cps;
  for (const auto& [cp, where] : got) cps.insert(cp);
  EXPECT_EQ(cps, (std::set<char32_t>{U'名', U'a', U'b'}));
  EXPECT_EQ(got[U'名'], "f:1");
  EXPECT_EQ(got[U'b'], "f:2");
}

TEST(FontCoverage, EveryCharacterOfTheGamesTextsIsDrawn) {
  set_log_quiet(true);
  FontSystem& font = FontSystem::instance();
  ASSERT_TRUE(font.ok());
  const std::map<char32_t, std::string> chars = game_characters();
  // The game has Japanese texts all over: a scanner that found few has lost its way.
  int kanji = 0;
  for (const auto& [cp, where] : chars) kanji += cp >= 0x4E00 && cp <= 0x9FFF;
  ASSERT_GT(kanji, 50);
  ASSERT_TRUE(font.draws_japanese()) << "no Japanese font is installed";
  for (const auto& [cp, where] : chars) {
    const int face = font.font_for(cp);
    EXPECT_GE(face, 0) << hex(cp) << " (" << utf8_encode(std::u32string(1, cp)) << ", " << where
                       << ") is in no installed font";
    if (japanese(cp)) {
      EXPECT_EQ(face, 0) << hex(cp) << " (" << utf8_encode(std::u32string(1, cp)) << ", " << where
                         << ") is not drawn by the primary font";
    }
  }
}

TEST(FontCoverage, PrimaryFontSetsLatinProportionally) {
  // A face with fixed-width Latin would draw "Points" as wide as "MMMMMM".
  FontSystem& font = FontSystem::instance();
  ASSERT_TRUE(font.ok());
  ASSERT_EQ(font.font_for(U'i'), 0);
  EXPECT_LT(font.measure("iiiiii", 40).x, 0.8f * font.measure("MMMMMM", 40).x);
}
