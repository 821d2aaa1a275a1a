/*
 * Owned GL name handles are made, adopted and released through the current context's 4.0 core
 * functions, with live names counted per kind in process-wide atomics. create and adopt release
 * first and record the current context. release deletes only while that context is current, but it
 * always lowers the count. The member templates are defined here, so the explicit instantiations
 * at the end supply all seven kinds.
 */
#include "render/gl_handles.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_4_0_Core>
#include <atomic>

namespace {
QOpenGLFunctions_4_0_Core *currentFunctions() {
  QOpenGLContext *current = QOpenGLContext::currentContext();
  auto *gl = current ? current->versionFunctions<QOpenGLFunctions_4_0_Core>() : nullptr;
  // Null when no context is current or its functions cannot be initialized; release then only
  // forgets the name.
  return gl && gl->initializeOpenGLFunctions() ? gl : nullptr;
}

using F = QOpenGLFunctions_4_0_Core;

constexpr int kKinds = static_cast<int>(LumGlKind::Shader) + 1;
// Live names per kind, counted by the handles themselves.
std::atomic<long> liveNames[kKinds];

void countName(LumGlKind kind, unsigned name, long step) {
  // Name 0 is never counted, so a failed create or an adopt of 0 leaves the totals unchanged, and
  // releasing it subtracts nothing.
  if (name != 0) liveNames[static_cast<int>(kind)] += step;
}

// glGen* and glDelete* of the kinds made in batches, in the order of LumGlKind.
struct GenDelete {
  void (F::*gen)(GLsizei, GLuint *);
  void (F::*del)(GLsizei, const GLuint *);
};
// Indexed by LumGlKind, so the first five enumerators must stay Buffer through Renderbuffer in
// this order. Program and Shader are handled separately and never index this table.
const GenDelete kBatchKinds[] = {{&F::glGenBuffers, &F::glDeleteBuffers},
                                 {&F::glGenTextures, &F::glDeleteTextures},
                                 {&F::glGenVertexArrays, &F::glDeleteVertexArrays},
                                 {&F::glGenFramebuffers, &F::glDeleteFramebuffers},
                                 {&F::glGenRenderbuffers, &F::glDeleteRenderbuffers}};

GLuint make(F *gl, LumGlKind kind) {
  if (kind == LumGlKind::Program) return gl->glCreateProgram();
  if (kind == LumGlKind::Shader) return 0; // adopted from glCreateShader
  GLuint name = 0;
  (gl->*kBatchKinds[static_cast<int>(kind)].gen)(1, &name);
  return name;
}

void destroy(F *gl, LumGlKind kind, GLuint name) {
  if (kind == LumGlKind::Program)
    gl->glDeleteProgram(name);
  else if (kind == LumGlKind::Shader)
    gl->glDeleteShader(name);
  else
    (gl->*kBatchKinds[static_cast<int>(kind)].del)(1, &name);
}
} // namespace

template <LumGlKind Kind> unsigned LumGlHandle<Kind>::create(QOpenGLFunctions_4_0_Core *gl) {
  release();
  if (!gl) return 0;
  name = make(gl, Kind);
  context = QOpenGLContext::currentContext();
  countName(Kind, name, 1);
  return name;
}

template <LumGlKind Kind> void LumGlHandle<Kind>::adopt(unsigned made) {
  release();
  name = made;
  context = QOpenGLContext::currentContext();
  countName(Kind, name, 1);
}

template <LumGlKind Kind> bool LumGlHandle<Kind>::contextCurrent() const {
  return context && context == QOpenGLContext::currentContext();
}

template <LumGlKind Kind> void LumGlHandle<Kind>::release() {
  if (name != 0 && contextCurrent()) {
    if (QOpenGLFunctions_4_0_Core *gl = currentFunctions()) destroy(gl, Kind, name);
  }
  // The count drops even when the name was only forgotten, so that a handle outliving its context
  // still leaves the total.
  countName(Kind, name, -1);
  name = 0;
}

long LumGlLiveNames(LumGlKind kind) {
  return liveNames[static_cast<int>(kind)].load();
}

long LumGlLiveNames() {
  long total = 0;
  for (const std::atomic<long> &n : liveNames) total += n.load();
  return total;
}

template class LumGlHandle<LumGlKind::Buffer>;
template class LumGlHandle<LumGlKind::Texture>;
template class LumGlHandle<LumGlKind::VertexArray>;
template class LumGlHandle<LumGlKind::Framebuffer>;
template class LumGlHandle<LumGlKind::Renderbuffer>;
template class LumGlHandle<LumGlKind::Program>;
template class LumGlHandle<LumGlKind::Shader>;
