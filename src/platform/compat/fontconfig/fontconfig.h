// The few fontconfig calls the text system makes, for a build without fontconfig (the web
// build). Two fonts are packed with the page, as the desktop's fontconfig picks them: the CJK
// face for Japanese (which carries Latin too) and a Latin face for the rest. A pattern asking
// for English gets the Latin one; every other (Japanese, a character) the CJK one, so the text
// system finds its primary face and its fallbacks the usual way.
#pragma once
#include <cstdlib>
#include <cstring>

#ifndef OARFISH_CJK_FONT_FILE
#define OARFISH_CJK_FONT_FILE "/fonts/oarfish-sans.otf"
#endif
#ifndef OARFISH_LATIN_FONT_FILE
#define OARFISH_LATIN_FONT_FILE "/fonts/oarfish-latin.ttf"
#endif

typedef unsigned char FcChar8;
typedef unsigned int FcChar32;
typedef int FcBool;
enum FcResult { FcResultMatch, FcResultNoMatch, FcResultTypeMismatch, FcResultNoId, FcResultOutOfMemory };
enum FcMatchKind { FcMatchPattern, FcMatchFont, FcMatchScan };
struct FcPattern {
  bool latin = false;
};
struct FcCharSet {
  int unused;
};
struct FcConfig;

#define FC_FAMILY "family"
#define FC_FILE "file"
#define FC_INDEX "index"
#define FC_CHARSET "charset"

inline FcBool FcInit() { return 1; }
inline FcPattern* FcPatternCreate() { return new FcPattern{}; }
inline FcPattern* FcNameParse(const FcChar8* name) {
  return new FcPattern{std::strstr(reinterpret_cast<const char*>(name), "lang=en") != nullptr};
}
inline void FcPatternDestroy(FcPattern* p) { delete p; }
inline FcBool FcConfigSubstitute(FcConfig*, FcPattern*, FcMatchKind) { return 1; }
inline void FcDefaultSubstitute(FcPattern*) {}
inline FcPattern* FcFontMatch(FcConfig*, FcPattern* p, FcResult* result) {
  if (result) *result = FcResultMatch;
  return new FcPattern{p->latin};
}
inline FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) {
  if (n != 0 || std::strcmp(object, FC_FILE) != 0) return FcResultNoMatch;
  static char cjk[] = OARFISH_CJK_FONT_FILE, latin[] = OARFISH_LATIN_FONT_FILE;
  *s = reinterpret_cast<FcChar8*>(p->latin ? latin : cjk);
  return FcResultMatch;
}
inline FcResult FcPatternGetInteger(const FcPattern*, const char* object, int n, int* i) {
  if (n != 0 || std::strcmp(object, FC_INDEX) != 0) return FcResultNoMatch;
  *i = 0;
  return FcResultMatch;
}
inline FcBool FcPatternAddString(FcPattern*, const char*, const FcChar8*) { return 1; }
inline FcCharSet* FcCharSetCreate() { return new FcCharSet{}; }
inline void FcCharSetDestroy(FcCharSet* c) { delete c; }
inline FcBool FcCharSetAddChar(FcCharSet*, FcChar32) { return 1; }
inline FcBool FcPatternAddCharSet(FcPattern*, const char*, const FcCharSet*) { return 1; }
