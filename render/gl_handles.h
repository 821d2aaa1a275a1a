// Owned OpenGL names: move-only handles for programs, shaders, buffers, textures, vertex arrays,
// framebuffers and renderbuffers.
//
// A handle holds one name and the context it was made in. `create` first releases what the handle holds, so
// nothing is re-created over a live name; `release` deletes the name once and sets it to 0, so a name that
// the driver later hands to another drawable is never deleted by mistake. Deletion goes through the
// functions of the current context and only happens while the handle's own context is current: a handle
// outliving its context, or destroyed while another context is current, just forgets its name (the context
// frees its objects with itself). Everything here runs on the GUI thread with the context current, as every
// caller of the rendering layer already ensures.
#pragma once

class QOpenGLContext;
class QOpenGLFunctions_4_0_Core;

enum class LumGlKind { Buffer, Texture, VertexArray, Framebuffer, Renderbuffer, Program, Shader };

template <LumGlKind Kind> class LumGlHandle {
public:
  LumGlHandle() = default;
  ~LumGlHandle() { release(); }
  LumGlHandle(const LumGlHandle &) = delete;
  LumGlHandle &operator=(const LumGlHandle &) = delete;
  LumGlHandle(LumGlHandle &&other) noexcept : context(other.context), name(other.name) { other.name = 0; }
  LumGlHandle &operator=(LumGlHandle &&other) noexcept {
    if (this != &other) {
      release();
      context = other.context;
      name = other.name;
      other.name = 0;
    }
    return *this;
  }

  // Releases the name held, then makes a new one (glGen* or glCreateProgram); returns it (0 on failure or
  // without functions). Not for shaders, whose type comes from the caller: see adopt.
  unsigned create(QOpenGLFunctions_4_0_Core *gl);
  // Releases the name held, then takes ownership of `made` (a shader from glCreateShader).
  void adopt(unsigned made);
  // Deletes the name once (when its context is current) and sets it to 0.
  void release();
  // True while the context the name was made in is the current one.
  bool contextCurrent() const;

  unsigned get() const { return name; }
  explicit operator bool() const { return name != 0; }

private:
  QOpenGLContext *context = nullptr;
  unsigned name = 0;
};

// The names of `kind` held by handles now: made or adopted and not yet released (deleted or forgotten).
// Tests compare it before and after a piece of work to find names that were never given back.
long LumGlLiveNames(LumGlKind kind);
// The same, over every kind.
long LumGlLiveNames();

using LumGlBuffer = LumGlHandle<LumGlKind::Buffer>;
using LumGlTexture = LumGlHandle<LumGlKind::Texture>;
using LumGlVertexArray = LumGlHandle<LumGlKind::VertexArray>;
using LumGlFramebuffer = LumGlHandle<LumGlKind::Framebuffer>;
using LumGlRenderbuffer = LumGlHandle<LumGlKind::Renderbuffer>;
using LumGlProgram = LumGlHandle<LumGlKind::Program>;
using LumGlShader = LumGlHandle<LumGlKind::Shader>;
