// GlslProgram: one OpenGL shader program built from strings, files or Qt resources.
//
// Stages compile from text; fragment stages get the generated header of glsl_source.h in front, and
// `#include` lines of file and resource sources are resolved first. The builders compile every given stage
// and link; a stage that does not compile or a program that does not link is a programming error and ends
// the process with its message. The single-stage operations only return false with the reason in `log`.
// Every OpenGL call goes through the function object the owner hands in; without one every operation is a
// no-op that reports failure. A program owns its OpenGL name: it cannot be copied (hand it on by pointer or
// reference), it can be moved, and release() or the destructor deletes it once while its context is current.
// Uniform locations are looked up once per linked program and cached by name.
#pragma once

#include "render/gl_handles.h"
#include "render/glsl_source.h"

#include <QGenericMatrix>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <string>
#include <unordered_map>
#include <vector>

class QOpenGLFunctions_4_0_Core;

enum GlslStage : int {
  GLSL_VERTEX = 0,
  GLSL_FRAGMENT = 1,
  GLSL_GEOMETRY = 2,
  GLSL_TESS_CONTROL = 3,
  GLSL_TESS_EVAL = 4
};

class GlslProgram {
public:
  // The most values any setUniformArray uploads (the longest uniform array of the shaders).
  static constexpr int kMaxUniformValues = 100;

  GlslProgram() = default;
  ~GlslProgram();
  GlslProgram(const GlslProgram &) = delete;
  GlslProgram &operator=(const GlslProgram &) = delete;
  GlslProgram(GlslProgram &&other) noexcept { *this = std::move(other); }
  GlslProgram &operator=(GlslProgram &&other) noexcept;

  void setGLfunc(QOpenGLFunctions_4_0_Core *functions) { gl = functions; }
  bool hasGLfunc() const { return gl != nullptr; }
  int getHandle() const { return static_cast<int>(handle.get()); }
  bool isLinked() const { return linked; }
  bool isReady() const { return linked && gl; }
  // True after a build that failed (a stage that does not compile, a link error): draws skip the program.
  bool buildFailed() const { return failed; }
  void clearDefines() { defines = GlslDefines(); }
  static bool fileExists(const std::string &name);

  bool compileShaderFromString(GlslDefines defines, const char *programName, const std::string &source,
                               GlslStage stage);
  bool compileShaderFromFile(GlslDefines defines, const char *programName, const char *fileName,
                             GlslStage stage);
  bool compileShaderFromResource(GlslDefines defines, const char *programName, const QString &path,
                                 GlslStage stage);
  bool link();
  // Absent stages are null pointers or null strings; the vertex and fragment stages are mandatory.
  bool buildFromFiles(const char *programName, const char *vs, const char *fs, const char *gs,
                      const char *tcs, const char *tes);
  bool buildFromResources(const char *programName, const QString &vs, const QString &fs, const QString &gs,
                          const QString &tcs, const QString &tes);
  void release();
  void use();

  void bindAttribLocation(unsigned index, const char *name);
  void bindFragDataLocation(unsigned colour, const char *name);
  // -1 when the program has no such uniform or there is no function object.
  int getUniformLocation(const char *name);
  void getUniform(const char *name, int &value);
  void printActiveUniforms();
  void printActiveAttribs();

  void setUniform(const char *name, float x, float y, float z);
  void setUniform(const char *name, float x, float y, float z, float w);
  void setUniform(const char *name, const QVector2D &v);
  void setUniform(const char *name, const QVector3D &v);
  void setUniform(const char *name, const QVector4D &v);
  void setUniform(const char *name, const QMatrix4x4 &m);
  void setUniform(const char *name, const QMatrix3x3 &m);
  void setUniform(const char *name, float value);
  void setUniform(const char *name, int value);
  void setUniform(const char *name, bool value);
  // Each uploads min(n, kMaxUniformValues) values (none for n < 1), at most the vector's size.
  void setUniformArray(const char *name, int n, const float *values);
  void setUniformArray(const char *name, int n, const int *values);
  void setUniformArray(const char *name, int n, std::vector<int> values);

  std::string log;
  bool ownerFlag = false; // set and read by the owner: the program expects the solution samplers
  GlslDefines defines;

private:
  LumGlProgram handle;
  bool linked = false;
  bool failed = false;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  std::unordered_map<std::string, int> locations; // of the linked program, filled on first use

  bool createProgram();
  // Compiles a file or resource text after resolving its includes through `load`.
  bool compileLoaded(GlslDefines defines, const char *programName, const std::string &path,
                     const std::string &source, GlslStage stage, const GlslLoader &load);
  // Compiles the given stages in pipeline order and links; a failure prints its message and exits.
  bool refuse();
  template <class Name, class Compile>
  bool buildWith(const char *programName, const Name &vs, const Name &fs, const Name &gs, const Name &tcs,
                 const Name &tes, Compile compile);
};
