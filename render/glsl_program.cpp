/*
 * Builds a GLSL program from shader sources held in files or Qt resources, and then feeds it
 * uniforms. Each source is read, its includes are expanded, and it is compiled per stage and
 * attached to a program that createProgram makes lazily. link then fixes the program, and
 * buildWith drives this sequence for both source kinds. Calls share the program handle, the linked
 * and failed flags, the last error in log, and a uniform location cache that is used only after
 * link. A failed build releases everything and sets failed, so use binds no program until a later
 * build succeeds.
 */
#include "render/glsl_program.h"

#include "lummsh/core/core.h"

#include <QFile>
#include <QMatrix4x4>
#include <QOpenGLFunctions_4_0_Core>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {
// Returns 0 for a value outside the five stages, which compileShaderFromString treats as a failure
// before creating any shader.
GLenum glStageOf(GlslStage stage) {
  switch (stage) {
  case GLSL_VERTEX:
    return GL_VERTEX_SHADER;
  case GLSL_FRAGMENT:
    return GL_FRAGMENT_SHADER;
  case GLSL_GEOMETRY:
    return GL_GEOMETRY_SHADER;
  case GLSL_TESS_CONTROL:
    return GL_TESS_CONTROL_SHADER;
  case GLSL_TESS_EVAL:
    return GL_TESS_EVALUATION_SHADER;
  }
  return 0;
}

bool readFile(const std::string &path, std::string &text) {
  // The file is read whole in binary mode, so no line-ending translation alters the source.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The bytes of a resource up to the first zero byte.
bool readResource(const std::string &path, std::string &text) {
  QFile file(QString::fromStdString(path));
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  file.close();
  // strnlen is bounded by the array size, so a resource without a zero byte is taken whole.
  text.assign(bytes.constData(), strnlen(bytes.constData(), bytes.size()));
  return true;
}

std::string nameOf(const char *name) {
  return name ? name : "";
}
std::string nameOf(const QString &name) {
  return name.toStdString();
}
// These overloads let buildWith treat both name types alike: a null pointer or a null QString
// marks a missing stage, while an empty but non-null QString counts as given.
bool absent(const char *name) {
  return name == nullptr;
}
bool absent(const QString &name) {
  return name.isNull();
}
} // namespace

bool GlslProgram::fileExists(const std::string &name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0;
}

GlslProgram::~GlslProgram() {
  // Releases only while the program's context is current; otherwise the handle's own destructor
  // just forgets the name.
  if (handle.contextCurrent()) release();
}

GlslProgram &GlslProgram::operator=(GlslProgram &&other) noexcept {
  if (this != &other) {
    // Releasing first also deletes this program's attached shaders, which the handle's move
    // assignment alone would not do.
    if (handle.contextCurrent()) release();
    handle = std::move(other.handle);
    linked = other.linked;
    failed = other.failed;
    gl = other.gl;
    locations = std::move(other.locations);
    log = std::move(other.log);
    ownerFlag = other.ownerFlag;
    defines = other.defines;
    other.linked = false;
  }
  return *this;
}

bool GlslProgram::createProgram() {
  // Every compile calls this, but only the first call makes a program. A new program also clears
  // any locations cached for an old one.
  if (handle) return true;
  locations.clear();
  if (handle.create(gl) == 0) {
    log = "Unable to create shader program.";
    return false;
  }
  return true;
}

bool GlslProgram::compileShaderFromString(GlslDefines block, const char *programName,
                                          const std::string &source, GlslStage stage) {
  if (!gl || !createProgram()) return false;
  const GLenum type = glStageOf(stage);
  if (type == 0) return false;
  const GLuint shader = gl->glCreateShader(type);
  const std::string header = GlslFragmentHeader(block, programName);
  const char *texts[2] = {header.c_str(), source.c_str()};
  // Only the fragment stage gets the GlslFragmentHeader text as a first source string; the other
  // stages compile their source alone.
  if (stage == GLSL_FRAGMENT)
    gl->glShaderSource(shader, 2, texts, nullptr);
  else
    gl->glShaderSource(shader, 1, texts + 1, nullptr);
  gl->glCompileShader(shader);
  GLint status = GL_FALSE;
  gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) {
    // The attached shader is owned by no handle; release finds it through glGetAttachedShaders and
    // deletes it.
    gl->glAttachShader(handle.get(), shader);
    return true;
  }
  // log is replaced by the driver's info log, sized from GL_INFO_LOG_LENGTH and cut to the
  // characters actually written.
  log.clear();
  GLint length = 0;
  gl->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length > 0) {
    std::vector<char> text(length);
    GLsizei written = 0;
    gl->glGetShaderInfoLog(shader, length, &written, text.data());
    log.assign(text.data(), written);
  }
  // A shader that failed is never attached: delete it here, or nothing would.
  gl->glDeleteShader(shader);
  return false;
}

bool GlslProgram::compileLoaded(GlslDefines block, const char *programName, const std::string &path,
                                const std::string &source, GlslStage stage, const GlslLoader &load) {
  std::string expanded, error;
  // Includes are resolved with the same reader as the main source, so a file takes its includes
  // from disk and a resource takes them from the resource system.
  if (!GlslExpandIncludes(path, source, load, expanded, error)) {
    log = error;
    return false;
  }
  return compileShaderFromString(block, programName, expanded, stage);
}

bool GlslProgram::compileShaderFromFile(GlslDefines block, const char *programName, const char *fileName,
                                        GlslStage stage) {
  // The existence check comes before createProgram, so a missing file sets this log without making
  // a program.
  if (!fileName || !fileExists(fileName)) {
    log = "File not found.";
    return false;
  }
  if (!gl || !createProgram()) return false;
  std::string source;
  if (!readFile(fileName, source)) return false;
  return compileLoaded(block, programName, fileName, source, stage, readFile);
}

bool GlslProgram::compileShaderFromResource(GlslDefines block, const char *programName, const QString &path,
                                            GlslStage stage) {
  if (!QFile::exists(path)) {
    log = "File not found.";
    return false;
  }
  if (!gl || !createProgram()) return false;
  std::string source;
  if (!readResource(path.toStdString(), source)) return false;
  return compileLoaded(block, programName, path.toStdString(), source, stage, readResource);
}

bool GlslProgram::link() {
  if (!gl) return false;
  // A linked program is never relinked; only release brings linked back to false.
  if (linked) return true;
  if (!handle) return false;
  // Locations are assigned at link time, so any cached before it are dropped.
  locations.clear();
  gl->glLinkProgram(handle.get());
  GLint status = GL_FALSE;
  gl->glGetProgramiv(handle.get(), GL_LINK_STATUS, &status);
  if (status == GL_TRUE) {
    linked = true;
    return true;
  }
  log.clear();
  GLint length = 0;
  gl->glGetProgramiv(handle.get(), GL_INFO_LOG_LENGTH, &length);
  if (length > 0) {
    std::vector<char> text(length);
    GLsizei written = 0;
    gl->glGetProgramInfoLog(handle.get(), length, &written, text.data());
    log.assign(text.data(), written);
  }
  return false;
}

template <class Name, class Compile>
bool GlslProgram::buildWith(const char *programName, const Name &vs, const Name &fs, const Name &gs,
                            const Name &tcs, const Name &tes, Compile compile) {
  if (!gl) return false;
  if (absent(vs) || absent(fs)) {
    lum_Printf(
        "  GLSL programm error: %s: vertex and fragment shaders are mandatory to compile a GLSL programm \n",
        nameOf(programName).c_str());
    return refuse();
  }
  // stage compiles one shader and, on failure, prints the program name, stage kind, shader name
  // and compile log.
  auto stage = [&](const Name &name, GlslStage code, const char *kind) {
    if (compile(name, code)) return true;
    lum_Printf("  GLSL programm error: %s: %s shader(%s) failed to compile !\n%s",
               nameOf(programName).c_str(), kind, nameOf(name).c_str(), log.c_str());
    return false;
  };
  // Stages compile in pipeline order: vertex, tessellation, geometry, fragment. The first failure
  // releases the program and marks it failed.
  if (!stage(vs, GLSL_VERTEX, "Vertex")) return refuse();
  // Tessellation is compiled only when both of its stages are given; either one alone is ignored.
  if (!absent(tcs) && !absent(tes)) {
    if (!stage(tcs, GLSL_TESS_CONTROL, "Tessellation control")) return refuse();
    if (!stage(tes, GLSL_TESS_EVAL, "Tessellation evaluation")) return refuse();
  }
  if (!absent(gs) && !stage(gs, GLSL_GEOMETRY, "Geometry")) return refuse();
  if (!stage(fs, GLSL_FRAGMENT, "Fragment")) return refuse();
  if (!link()) {
    lum_Printf("  GLSL programm error: %s: Shader failed to link!\n%s", nameOf(programName).c_str(),
               log.c_str());
    return refuse();
  }
  // Only a complete build clears failed, so use keeps binding program 0 until then.
  failed = false;
  return true;
}

bool GlslProgram::buildFromFiles(const char *programName, const char *vs, const char *fs, const char *gs,
                                 const char *tcs, const char *tes) {
  return buildWith(programName, vs, fs, gs, tcs, tes, [&](const char *name, GlslStage stage) {
    // The lambda reads the program's defines at each compile, so a change to them affects builds
    // started afterwards.
    return compileShaderFromFile(defines, programName, name, stage);
  });
}

bool GlslProgram::buildFromResources(const char *programName, const QString &vs, const QString &fs,
                                     const QString &gs, const QString &tcs, const QString &tes) {
  return buildWith(programName, vs, fs, gs, tcs, tes, [&](const QString &name, GlslStage stage) {
    return compileShaderFromResource(defines, programName, name, stage);
  });
}

// A build that failed: the program's shaders go, and nothing is drawn with it until a build succeeds.
bool GlslProgram::refuse() {
  release();
  failed = true;
  return false;
}

void GlslProgram::release() {
  if (!handle) return;
  if (gl && handle.contextCurrent()) {
    // Up to 10 attached shaders are fetched and deleted. GL frees them once the program that
    // handle.release deletes no longer holds them.
    GLuint shaders[10] = {0};
    GLsizei count = 0;
    gl->glGetAttachedShaders(handle.get(), 10, &count, shaders);
    for (GLsizei i = 0; i < count; i++) {
      if (shaders[i] == 0) lum_Printf("shaders[%d] does not exist \n", i);
      gl->glDeleteShader(shaders[i]);
    }
  }
  // Runs even when the context is not current, in which case the handle drops the name without any
  // GL call.
  handle.release();
  locations.clear();
  linked = false;
}

void GlslProgram::use() {
  // A program that is neither linked nor failed, such as one never built, leaves the current
  // program untouched.
  if (gl && handle && linked)
    gl->glUseProgram(handle.get());
  else if (gl && failed)
    gl->glUseProgram(0); // nothing is drawn with a program that failed to build
}

void GlslProgram::bindAttribLocation(unsigned index, const char *name) {
  // GL applies attribute and fragment output bindings at the next link, so these calls belong
  // between compiling and link.
  if (gl) gl->glBindAttribLocation(handle.get(), index, name);
}

void GlslProgram::bindFragDataLocation(unsigned colour, const char *name) {
  if (gl) gl->glBindFragDataLocation(handle.get(), colour, name);
}

int GlslProgram::getUniformLocation(const char *name) {
  if (!gl || !handle || !name) return -1;
  // Locations are fixed once the program is linked; before that they are not kept.
  if (!linked) return gl->glGetUniformLocation(handle.get(), name);
  // Misses are cached too: a name the program lacks stays -1 and every setter skips it.
  auto found = locations.find(name);
  if (found == locations.end())
    found = locations.emplace(name, gl->glGetUniformLocation(handle.get(), name)).first;
  return found->second;
}

void GlslProgram::getUniform(const char *name, int &value) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glGetUniformiv(handle.get(), location, &value);
}

void GlslProgram::printActiveUniforms() {
  if (!gl || !handle) return;
  GLint count = 0, length = 0;
  gl->glGetProgramiv(handle.get(), GL_ACTIVE_UNIFORMS, &count);
  gl->glGetProgramiv(handle.get(), GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
  // The buffer holds at least one char even when the driver reports a length of 0.
  std::vector<char> name(length > 0 ? length : 1);
  lum_Printf(" Location | Name\n");
  lum_Printf("------------------------------------------------\n");
  for (GLint i = 0; i < count; i++) {
    GLint size = 0;
    GLenum type = 0;
    gl->glGetActiveUniform(handle.get(), i, static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                           name.data());
    lum_Printf(" %-8d | %s\n", gl->glGetUniformLocation(handle.get(), name.data()), name.data());
  }
}

void GlslProgram::printActiveAttribs() {
  if (!gl || !handle) return;
  GLint count = 0, length = 0;
  gl->glGetProgramiv(handle.get(), GL_ACTIVE_ATTRIBUTES, &count);
  gl->glGetProgramiv(handle.get(), GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &length);
  std::vector<char> name(length > 0 ? length : 1);
  lum_Printf(" Index | Name\n");
  lum_Printf("------------------------------------------------\n");
  for (GLint i = 0; i < count; i++) {
    GLint size = 0;
    GLenum type = 0;
    gl->glGetActiveAttrib(handle.get(), i, static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                          name.data());
    lum_Printf(" %-5d | %s\n", gl->glGetAttribLocation(handle.get(), name.data()), name.data());
  }
}

// glUniform calls act on the program currently in use, so use must be called before any setter.
void GlslProgram::setUniform(const char *name, float x, float y, float z) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniform3f(location, x, y, z);
}

void GlslProgram::setUniform(const char *name, float x, float y, float z, float w) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniform4f(location, x, y, z, w);
}

void GlslProgram::setUniform(const char *name, const QVector2D &v) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniform2f(location, v.x(), v.y());
}

void GlslProgram::setUniform(const char *name, const QVector3D &v) {
  setUniform(name, v.x(), v.y(), v.z());
}

void GlslProgram::setUniform(const char *name, const QVector4D &v) {
  setUniform(name, v.x(), v.y(), v.z(), v.w());
}

void GlslProgram::setUniform(const char *name, const QMatrix4x4 &m) {
  const int location = getUniformLocation(name);
  // Qt stores matrices in column-major order, which is what GL_FALSE (no transpose) expects.
  if (location >= 0) gl->glUniformMatrix4fv(location, 1, GL_FALSE, m.constData());
}

void GlslProgram::setUniform(const char *name, const QMatrix3x3 &m) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniformMatrix3fv(location, 1, GL_FALSE, m.constData());
}

void GlslProgram::setUniform(const char *name, float value) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniform1f(location, value);
}

void GlslProgram::setUniform(const char *name, int value) {
  const int location = getUniformLocation(name);
  if (location >= 0) gl->glUniform1i(location, value);
}

void GlslProgram::setUniform(const char *name, bool value) {
  setUniform(name, value ? 1 : 0);
}

namespace {
// The one limit of the array setters: min(n, kMaxUniformValues, available) values, none for n < 1.
int uniformCount(int n, size_t available) {
  // Example: n = 5 with 3 available gives 3, and n = -2 gives 0; kMaxUniformValues caps both.
  return static_cast<int>(
      std::min<size_t>(std::max(n, 0), std::min<size_t>(GlslProgram::kMaxUniformValues, available)));
}
} // namespace

void GlslProgram::setUniformArray(const char *name, int n, const float *values) {
  const int location = getUniformLocation(name);
  // A raw pointer carries no length, so only the cap limits n here.
  const int count = values ? uniformCount(n, GlslProgram::kMaxUniformValues) : 0;
  if (location >= 0 && count > 0) gl->glUniform1fv(location, count, values);
}

void GlslProgram::setUniformArray(const char *name, int n, const int *values) {
  const int location = getUniformLocation(name);
  const int count = values ? uniformCount(n, GlslProgram::kMaxUniformValues) : 0;
  if (location >= 0 && count > 0) gl->glUniform1iv(location, count, values);
}

void GlslProgram::setUniformArray(const char *name, int n, std::vector<int> values) {
  // The vector's size bounds the count, so data() is never read past its end; an empty vector
  // gives 0 and no GL call.
  setUniformArray(name, uniformCount(n, values.size()), values.data());
}
