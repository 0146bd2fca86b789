// The OpenGL ES 3.0 functions the renderer uses, loaded at run time through
// SDL_GL_GetProcAddress (the same code runs on desktop EGL, GLX and phones; no GLEW).
// Call as eng::gl::api.Clear(...). Types and constants come from the Khronos header; its
// prototypes are switched off so nothing links against a GL library by name.
#pragma once
#ifndef GL_GLES_PROTOTYPES
// Has to be set before gl3.h is read, because that header switches the prototypes on by itself
// when the macro is undefined. The #ifndef keeps a value set earlier: gl_api.cpp defines it as 1
// on the web build before it includes this header, since load() takes the address of each function
// there and needs the declarations.
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

namespace eng::gl {

// One row per function: its pointer type, then its name without the gl prefix. The list is
// expanded once for the members of Api and once inside load(), so a new row gives both the member
// and its loading. For example, X(PFNGLCLEARPROC, Clear) becomes the member Clear, which load()
// fills from a lookup of "glClear", or from &glClear on the web. Each row is required: off the
// web, a single name that is not found makes load() return false. Row order decides which missing
// name is reported, and each row but the last needs its trailing backslash.
#define ENG_GL_FUNCTIONS(X)                                                  \
  X(PFNGLGETSTRINGPROC, GetString)                                           \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                       \
  X(PFNGLGETERRORPROC, GetError)                                             \
  X(PFNGLVIEWPORTPROC, Viewport)                                             \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                         \
  X(PFNGLCLEARPROC, Clear)                                                   \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                       \
  X(PFNGLENABLEPROC, Enable)                                                 \
  X(PFNGLDISABLEPROC, Disable)                                               \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                           \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                           \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                           \
  X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                       \
  X(PFNGLFRONTFACEPROC, FrontFace)                                           \
  X(PFNGLCOLORMASKPROC, ColorMask)                                           \
  X(PFNGLSCISSORPROC, Scissor)                                               \
  X(PFNGLCREATESHADERPROC, CreateShader)                                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                         \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                           \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                           \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                           \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                           \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                             \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                         \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                 \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                     \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                         \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                 \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                   \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                 \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                         \
  X(PFNGLFINISHPROC, Finish)                                                 \
  X(PFNGLFLUSHPROC, Flush)                                                   \
  X(PFNGLFENCESYNCPROC, FenceSync)                                           \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                 \
  X(PFNGLDELETESYNCPROC, DeleteSync)                                         \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
  X(PFNGLINVALIDATEFRAMEBUFFERPROC, InvalidateFramebuffer)

// A table of function pointers, all null until a load() succeeds, so a call through it before then
// is a call through null. load() fills a local copy and assigns it to the shared table only when
// each name was found; a failed load therefore leaves the previous contents whole, never half
// replaced. On the web, ClientWaitSync points to a wrapper that passes a timeout of 0 whatever the
// caller asked for, so a caller there must expect an unfinished fence to come back as expired at
// once and look again later.
struct Api {
// The semicolon belongs to the macro because the list puts nothing between its rows. The null
// default also covers the local table in load(), which would otherwise start with indeterminate
// pointers.
#define ENG_GL_MEMBER(type, name) type name = nullptr;
  // Declares one member per row, in list order, so no member is written by hand. The helper macro
  // is undefined right after, which keeps it from reaching the files that include this header.
  ENG_GL_FUNCTIONS(ENG_GL_MEMBER)
#undef ENG_GL_MEMBER
};

// The one table; filled by load() while a context is current.
extern Api api;

// Loads every function; false (with the first missing name in `missing`) when one is absent.
bool load(std::string* missing = nullptr);
// Gives the result of the latest load(), and false before the first one. It does not look at the
// table: after a success followed by a failure it returns false, although the pointers from the
// earlier load are still in place. Nor does it tell whether a context is current now.
bool loaded();

}  // namespace eng::gl
