#include "platform/gl_api.h"

#include <SDL.h>

namespace eng::gl {

Api api;

namespace {
bool g_loaded = false;
}

bool load(std::string* missing) {
  Api a;
  bool ok = true;
#define ENG_GL_LOAD(type, name)                                       \
  a.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!a.name && ok) {                                                \
    ok = false;                                                       \
    if (missing) *missing = "gl" #name;                               \
  }
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
  if (ok) api = a;
  g_loaded = ok;
  return ok;
}

bool loaded() { return g_loaded; }

}  // namespace eng::gl
