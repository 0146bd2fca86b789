/*
 * Compiles GLSL sources into linked programs, either at once or on first use. Both routes go
 * through link(), which compiles the two shaders, links them and stores the id only on success.
 * The deferred route keeps its sources in pending_ until ensure() succeeds. Building needs the api
 * functions loaded and a current GL context.
 */
#include "platform/gl_util.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"

namespace eng::gl {

namespace {
GLuint compile(GLenum kind, const char* src, const char* name, std::string* error) {
  GLuint s = api.CreateShader(kind);
  api.ShaderSource(s, 1, &src, nullptr);
  api.CompileShader(s);
  GLint ok = 0;
  api.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    api.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so a reported length of 0 still gives a valid empty string below.
    std::vector<char> log(std::size_t(std::max(len, 1)));
    api.GetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    const std::string msg = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                            " shader does not compile: " + log.data();
    log_error("render", "{}", msg);
    if (error) *error = msg;
    api.DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_ && api.DeleteProgram) api.DeleteProgram(id_);
}

bool Program::build(const char* name, const char* vs, const char* fs, std::initializer_list<const char*> attributes,
                    std::string* error, const std::string& defines) {
  return link(name, vs, fs, attributes.begin(), attributes.size(), error, defines);
}

bool Program::link(const char* name, const char* vs, const char* fs, const char* const* attributes,
                   std::size_t attribute_count, std::string* error, const std::string& defines) {
  // GLSL ES wants the version line first, so `defines` follows it. The source is appended
  // directly, so `defines` must end with its own newline.
  const std::string head = "#version 300 es\n" + defines;
  const std::string vsrc = head + vs, fsrc = head + fs;
  GLuint v = compile(GL_VERTEX_SHADER, vsrc.c_str(), name, error);
  if (!v) return false;
  GLuint f = compile(GL_FRAGMENT_SHADER, fsrc.c_str(), name, error);
  if (!f) {
    api.DeleteShader(v);
    return false;
  }
  GLuint p = api.CreateProgram();
  api.AttachShader(p, v);
  api.AttachShader(p, f);
  GLuint i = 0;
  // Bound locations take effect at link time, so this comes before LinkProgram.
  for (std::size_t k = 0; k < attribute_count; ++k) api.BindAttribLocation(p, i++, attributes[k]);
  api.LinkProgram(p);
  // Attached shaders are only flagged for deletion here; GL frees them along with the program.
  api.DeleteShader(v);
  api.DeleteShader(f);
  GLint ok = 0;
  api.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    api.GetProgramInfoLog(p, sizeof log, nullptr, log);
    const std::string msg = std::string(name) + " program does not link: " + log;
    log_error("render", "{}", msg);
    if (error) *error = msg;
    api.DeleteProgram(p);
    return false;
  }
  id_ = p;
  locs_.clear();
  return true;
}

void Program::prepare(const char* name, const char* vertex_src, const char* fragment_src,
                      std::initializer_list<const char*> attributes, std::string defines,
                      std::initializer_list<std::pair<const char*, int>> samplers) {
  pending_ =
      std::make_unique<Pending>(Pending{name, vertex_src, fragment_src, attributes, std::move(defines), samplers});
  failed_ = false;
}

bool Program::ensure(std::string* error) {
  if (id_) return true;
  // Also false after a failed try, so a broken variant is not recompiled at every draw.
  if (!pending_ || failed_) return false;
  const Pending& p = *pending_;
  if (!link(p.name, p.vs, p.fs, p.attributes.data(), p.attributes.size(), error, p.defines)) {
    failed_ = true;  // logged once; its draws show nothing
    return false;
  }
  // Uniform calls write to the current program, so it is bound before the samplers are set.
  api.UseProgram(id_);
  for (const auto& [sampler, unit] : p.samplers) set(sampler, unit);
  pending_.reset();
  return true;
}

GLint Program::loc(const char* u) {
  auto it = locs_.find(u);
  if (it != locs_.end()) return it->second;
  // An unknown name gives -1, which is cached too; GL ignores uniform writes to -1.
  const GLint l = api.GetUniformLocation(id_, u);
  locs_.emplace(u, l);
  return l;
}

}  // namespace eng::gl
