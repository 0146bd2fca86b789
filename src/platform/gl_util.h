// Small helpers over the loaded GLES functions: shader programs with cached uniform
// locations. Internal to the renderer.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gl_api.h"
#include "platform/maths.h"

namespace eng::gl {

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles and links GLSL ES 3.00 sources (the version line and `defines` are put in
  // front); attribute i of `attributes` is bound to location i. On failure the log says why
  // and `error` holds it.
  bool build(const char* name, const char* vertex_src, const char* fragment_src,
             std::initializer_list<const char*> attributes, std::string* error, const std::string& defines = "");
  // Keeps the sources (they must outlive the program: string literals) and builds the program
  // when it is first used, then points the `samplers` at their texture units. A run pays in
  // time and driver memory only for the variants it draws with. A variant that does not
  // build is logged once and draws nothing.
  void prepare(const char* name, const char* vertex_src, const char* fragment_src,
               std::initializer_list<const char*> attributes, std::string defines = "",
               std::initializer_list<std::pair<const char*, int>> samplers = {});
  // Builds a prepared program now; true when it is built (or was).
  bool ensure(std::string* error = nullptr);
  bool built() const { return id_ != 0; }
  void use() {
    if (!id_ && pending_) ensure();
    api.UseProgram(id_);
  }
  GLint loc(const char* uniform);
  void set(const char* u, float v) { api.Uniform1f(loc(u), v); }
  void set(const char* u, int v) { api.Uniform1i(loc(u), v); }
  void set(const char* u, vec2 v) { api.Uniform2f(loc(u), v.x, v.y); }
  void set(const char* u, vec3 v) { api.Uniform3f(loc(u), v.x, v.y, v.z); }
  void set(const char* u, vec4 v) { api.Uniform4f(loc(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const glm::mat4& m) { api.UniformMatrix4fv(loc(u), 1, GL_FALSE, &m[0][0]); }
  void set(const char* u, const glm::mat3& m) { api.UniformMatrix3fv(loc(u), 1, GL_FALSE, &m[0][0]); }
  GLuint id() const { return id_; }

 private:
  bool link(const char* name, const char* vs, const char* fs, const char* const* attributes,
            std::size_t attribute_count, std::string* error, const std::string& defines);
  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locs_;  // keyed by the literal's address
  struct Pending {
    const char* name;
    const char* vs;
    const char* fs;
    std::vector<const char*> attributes;
    std::string defines;
    std::vector<std::pair<const char*, int>> samplers;
  };
  std::unique_ptr<Pending> pending_;  // sources of a program not built yet
  bool failed_ = false;               // tried, and logged
};

}  // namespace eng::gl
