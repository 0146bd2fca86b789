#ifdef __EMSCRIPTEN__
#define GL_GLES_PROTOTYPES 1  // the web build links the functions themselves
#endif
#include "platform/gl_api.h"

#include <SDL.h>

namespace eng::gl {

Api api;

namespace {
bool g_loaded = false;
}

#ifdef __EMSCRIPTEN__
namespace {
// WebGL caps a client wait's timeout (browsers allow none at all): a longer wait is an error,
// so on the web the wait only looks whether the fence has passed.
GLenum GL_APIENTRY client_wait_sync(GLsync sync, GLbitfield flags, GLuint64) {
  return glClientWaitSync(sync, flags, 0);
}
}  // namespace
#endif

bool load(std::string* missing) {
  Api a;
  bool ok = true;
#ifdef __EMSCRIPTEN__
  // SDL's lookup hands back some functions with the wrong signature there: take them directly.
#define ENG_GL_LOAD(type, name) a.name = &gl##name;
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
  a.ClientWaitSync = &client_wait_sync;
  (void)missing;
#else
#define ENG_GL_LOAD(type, name)                                       \
  a.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!a.name && ok) {                                                \
    ok = false;                                                       \
    if (missing) *missing = "gl" #name;                               \
  }
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
#endif
  if (ok) api = a;
  g_loaded = ok;
  return ok;
}

bool loaded() { return g_loaded; }

}  // namespace eng::gl
