#include "render/gl_handles.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>

namespace {
QOpenGLFunctions_4_0_Core *currentFunctions() {
  QOpenGLContext *current = QOpenGLContext::currentContext();
  auto *gl = current ? current->versionFunctions<QOpenGLFunctions_4_0_Core>() : nullptr;
  return gl && gl->initializeOpenGLFunctions() ? gl : nullptr;
}

// glGen* / glDelete* (or glCreate* / glDelete*) of every kind.
GLuint make(QOpenGLFunctions_4_0_Core *gl, LumGlKind kind) {
  GLuint name = 0;
  switch (kind) {
  case LumGlKind::Buffer:
    gl->glGenBuffers(1, &name);
    break;
  case LumGlKind::Texture:
    gl->glGenTextures(1, &name);
    break;
  case LumGlKind::VertexArray:
    gl->glGenVertexArrays(1, &name);
    break;
  case LumGlKind::Framebuffer:
    gl->glGenFramebuffers(1, &name);
    break;
  case LumGlKind::Renderbuffer:
    gl->glGenRenderbuffers(1, &name);
    break;
  case LumGlKind::Program:
    name = gl->glCreateProgram();
    break;
  case LumGlKind::Shader:
    break;
  }
  return name;
}

void destroy(QOpenGLFunctions_4_0_Core *gl, LumGlKind kind, GLuint name) {
  switch (kind) {
  case LumGlKind::Buffer:
    gl->glDeleteBuffers(1, &name);
    break;
  case LumGlKind::Texture:
    gl->glDeleteTextures(1, &name);
    break;
  case LumGlKind::VertexArray:
    gl->glDeleteVertexArrays(1, &name);
    break;
  case LumGlKind::Framebuffer:
    gl->glDeleteFramebuffers(1, &name);
    break;
  case LumGlKind::Renderbuffer:
    gl->glDeleteRenderbuffers(1, &name);
    break;
  case LumGlKind::Program:
    gl->glDeleteProgram(name);
    break;
  case LumGlKind::Shader:
    gl->glDeleteShader(name);
    break;
  }
}
} // namespace

template <LumGlKind Kind> unsigned LumGlHandle<Kind>::create(QOpenGLFunctions_4_0_Core *gl) {
  release();
  if (!gl) return 0;
  name = make(gl, Kind);
  context = QOpenGLContext::currentContext();
  return name;
}

template <LumGlKind Kind> void LumGlHandle<Kind>::adopt(unsigned made) {
  release();
  name = made;
  context = QOpenGLContext::currentContext();
}

template <LumGlKind Kind> bool LumGlHandle<Kind>::contextCurrent() const {
  return context && context == QOpenGLContext::currentContext();
}

template <LumGlKind Kind> void LumGlHandle<Kind>::release() {
  if (name != 0 && contextCurrent()) {
    if (QOpenGLFunctions_4_0_Core *gl = currentFunctions()) destroy(gl, Kind, name);
  }
  name = 0;
}

template class LumGlHandle<LumGlKind::Buffer>;
template class LumGlHandle<LumGlKind::Texture>;
template class LumGlHandle<LumGlKind::VertexArray>;
template class LumGlHandle<LumGlKind::Framebuffer>;
template class LumGlHandle<LumGlKind::Renderbuffer>;
template class LumGlHandle<LumGlKind::Program>;
template class LumGlHandle<LumGlKind::Shader>;
