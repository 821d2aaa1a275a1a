// Owned GL names: each handle deletes its name once, sets it to 0, and moves without copying.
#include "gl_test_harness.h"
#include "render/gl_handles.h"
#include "render/glsl_program.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {
static_assert(!std::is_copy_constructible<LumGlBuffer>::value, "handles are move-only");
static_assert(!std::is_copy_assignable<LumGlTexture>::value, "handles are move-only");
static_assert(std::is_nothrow_move_constructible<LumGlVertexArray>::value, "handles move");
static_assert(!std::is_copy_constructible<GlslProgram>::value, "programs are move-only");
static_assert(std::is_move_constructible<GlslProgram>::value, "programs move");

struct GlHandles : testing::Test {
  lumtest::HookWindow window;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
    gl = lumtest::functions(window);
    ASSERT_NE(gl, nullptr);
  }
};

TEST_F(GlHandles, EveryKindIsDeletedOnceAndZeroedOnRelease) {
  LumGlBuffer buffer;
  LumGlTexture texture;
  LumGlVertexArray vao;
  LumGlFramebuffer fbo;
  LumGlRenderbuffer rbo;
  LumGlProgram program;
  ASSERT_NE(buffer.create(gl), 0u);
  ASSERT_NE(texture.create(gl), 0u);
  ASSERT_NE(vao.create(gl), 0u);
  ASSERT_NE(fbo.create(gl), 0u);
  ASSERT_NE(rbo.create(gl), 0u);
  ASSERT_NE(program.create(gl), 0u);
  // Generated names become objects when first bound.
  gl->glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  gl->glBindTexture(GL_TEXTURE_2D, texture.get());
  gl->glBindVertexArray(vao.get());
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
  gl->glBindRenderbuffer(GL_RENDERBUFFER, rbo.get());
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  gl->glBindVertexArray(0);
  // The window's own framebuffer object is rebound rather than 0, because a Qt context's default
  // framebuffer need not be name 0.
  gl->glBindFramebuffer(GL_FRAMEBUFFER, window.context->defaultFramebufferObject());
  gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The names are copied before release because release sets each handle back to 0, so afterwards
  // only this array can still ask the driver about the objects.
  const GLuint names[6] = {buffer.get(), texture.get(), vao.get(), fbo.get(), rbo.get(), program.get()};
  EXPECT_TRUE(gl->glIsBuffer(names[0]) && gl->glIsTexture(names[1]) && gl->glIsVertexArray(names[2]) &&
              gl->glIsFramebuffer(names[3]) && gl->glIsRenderbuffer(names[4]) && gl->glIsProgram(names[5]));
  buffer.release();
  texture.release();
  vao.release();
  fbo.release();
  rbo.release();
  program.release();
  // A total of 0 checks that all six handles read 0 after release.
  EXPECT_EQ(buffer.get() + texture.get() + vao.get() + fbo.get() + rbo.get() + program.get(), 0u);
  EXPECT_FALSE(gl->glIsBuffer(names[0]) || gl->glIsTexture(names[1]) || gl->glIsVertexArray(names[2]) ||
               gl->glIsFramebuffer(names[3]) || gl->glIsRenderbuffer(names[4]) || gl->glIsProgram(names[5]));
  // A second release must not delete a name the driver has handed out again meanwhile.
  LumGlBuffer other;
  other.create(gl);
  gl->glBindBuffer(GL_ARRAY_BUFFER, other.get());
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  buffer.release();
  EXPECT_TRUE(gl->glIsBuffer(other.get()));
  // Deleting nothing raises no GL error, so a stray call would only show through the check on
  // other above.
  EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Calling create on a handle that already holds a name must delete that name; moving must hand the
// name over and leave the source at 0.
TEST_F(GlHandles, CreateReleasesWhatItReplacesAndMovesTransferOwnership) {
  LumGlBuffer first;
  const GLuint old = first.create(gl);
  gl->glBindBuffer(GL_ARRAY_BUFFER, old);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  const GLuint renewed = first.create(gl);
  gl->glBindBuffer(GL_ARRAY_BUFFER, renewed);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_TRUE(gl->glIsBuffer(renewed));
  // The driver may return the just-freed name again, in which case old and renewed are equal and
  // old is alive, so old is only checked when they differ.
  if (renewed != old) {
    EXPECT_FALSE(gl->glIsBuffer(old));
  }

  LumGlBuffer second(std::move(first));
  EXPECT_EQ(first.get(), 0u);
  EXPECT_EQ(second.get(), renewed);
  LumGlBuffer third;
  third = std::move(second);
  EXPECT_EQ(second.get(), 0u);
  EXPECT_EQ(third.get(), renewed);
  { LumGlBuffer scoped(std::move(third)); }
  EXPECT_FALSE(gl->glIsBuffer(renewed));

  LumGlShader shader;
  // adopt takes ownership of a name made outside the handle, here a shader from glCreateShader, so
  // release deletes it like a created one.
  shader.adopt(gl->glCreateShader(GL_VERTEX_SHADER));
  const GLuint shaderName = shader.get();
  EXPECT_TRUE(gl->glIsShader(shaderName));
  shader.release();
  EXPECT_FALSE(gl->glIsShader(shaderName));
}

// The live count follows creation, adoption, replacement, moves and release of every kind.
TEST_F(GlHandles, LiveNamesCountWhatTheHandlesHold) {
  // The counts are read first and compared as differences, so handles alive in other tests do not
  // affect the result.
  const long buffers = LumGlLiveNames(LumGlKind::Buffer), all = LumGlLiveNames();
  {
    LumGlBuffer a, b;
    a.create(gl);
    a.create(gl); // replaces: still one
    EXPECT_EQ(LumGlLiveNames(LumGlKind::Buffer), buffers + 1);
    // Moving into the empty b carries the one name over, so the buffer count stays at buffers + 1.
    b = std::move(a);
    EXPECT_EQ(LumGlLiveNames(LumGlKind::Buffer), buffers + 1);
    LumGlShader shader;
    shader.adopt(gl->glCreateShader(GL_FRAGMENT_SHADER));
    LumGlTexture texture;
    texture.create(gl);
    // Three names are live: the buffer now held by b, the adopted shader and the texture.
    EXPECT_EQ(LumGlLiveNames(), all + 3);
    texture.release();
    // The second release finds 0 and must not lower the count again, so the total drops by one to
    // all + 2.
    texture.release();
    EXPECT_EQ(LumGlLiveNames(), all + 2);
  }
  // Leaving the scope destroys b and shader, which brings both counts back to their starting
  // values.
  EXPECT_EQ(LumGlLiveNames(LumGlKind::Buffer), buffers);
  EXPECT_EQ(LumGlLiveNames(), all);
}

TEST_F(GlHandles, WithoutItsContextCurrentAHandleOnlyForgetsItsName) {
  LumGlBuffer buffer;
  const GLuint name = buffer.create(gl);
  gl->glBindBuffer(GL_ARRAY_BUFFER, name);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  // With no context current, release can only drop the name; the buffer object stays in the
  // context.
  window.context->doneCurrent();
  EXPECT_FALSE(buffer.contextCurrent());
  buffer.release();
  EXPECT_EQ(buffer.get(), 0u);
  // The functions are fetched again before the checks below, which need the context once more.
  gl = lumtest::functions(window);
  EXPECT_TRUE(gl->glIsBuffer(name)); // still there: the context frees it with itself
  // The handle no longer owns the name, so the test deletes it by hand.
  gl->glDeleteBuffers(1, &name);
}

TEST_F(GlHandles, ProgramIsDeletedWithItsObjectAndUniformLocationsFollowRebuilds) {
  GLuint name = 0;
  const char *vs =
      "#version 410\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1); }\n";
  {
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "A", vs, GLSL_VERTEX));
    ASSERT_TRUE(program.compileShaderFromString(
        GlslDefines(), "A",
        "uniform float a;\nuniform float b;\nout vec4 c;\nvoid main() { c = vec4(a, b, 0, 1); }\n",
        GLSL_FRAGMENT));
    ASSERT_TRUE(program.link());
    name = static_cast<GLuint>(program.getHandle());
    program.use();
    const int aFirst = program.getUniformLocation("a");
    EXPECT_GE(aFirst, 0);
    // A second lookup of a must give the same location as the first.
    EXPECT_EQ(program.getUniformLocation("a"), aFirst);
    program.setUniform("b", 0.25f);
    EXPECT_EQ(lumtest::readUniformFloats(gl, name, "b", 1), (std::vector<float>{0.25f}));

    // Rebuilt with the uniforms the other way round: the cached locations must not survive the release.
    program.release();
    ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "B", vs, GLSL_VERTEX));
    ASSERT_TRUE(program.compileShaderFromString(
        GlslDefines(), "B", "uniform float b;\nout vec4 c;\nvoid main() { c = vec4(b, 0, 0, 1); }\n",
        GLSL_FRAGMENT));
    ASSERT_TRUE(program.link());
    program.use();
    const auto handle = static_cast<GLuint>(program.getHandle());
    // The rebuilt program declares no a, so a location cached from the first build must not be
    // returned.
    EXPECT_EQ(program.getUniformLocation("a"), -1);
    EXPECT_EQ(program.getUniformLocation("b"), gl->glGetUniformLocation(handle, "b"));
    program.setUniform("b", 0.75f);
    EXPECT_EQ(lumtest::readUniformFloats(gl, handle, "b", 1), (std::vector<float>{0.75f}));

    // Moving a GlslProgram leaves the source with handle 0 and unlinked, and the destination with
    // the linked program.
    GlslProgram moved(std::move(program));
    EXPECT_EQ(program.getHandle(), 0);
    EXPECT_FALSE(program.isLinked());
    EXPECT_EQ(moved.getHandle(), static_cast<int>(handle));
    // name follows the rebuilt handle, which can differ from the first, so the final check tests
    // the program the moved object owns.
    name = handle;
    gl->glUseProgram(0); // a program in use is only marked for deletion
  }
  // Destroying moved at the scope's end deletes the program, since nothing uses it any more.
  EXPECT_FALSE(gl->glIsProgram(name));
}

TEST_F(GlHandles, EveryArraySetterSharesTheLimitOfOneHundred) {
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(program.compileShaderFromString(
      GlslDefines(), "Arrays",
      "#version 410\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n",
      GLSL_VERTEX));
  // The shader declares 120 ints, more than the setters pass on, so entries past 100 can be read
  // back.
  ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "Arrays",
                                              "uniform int Ids[120];\nout vec4 c;\n"
                                              "void main() { int s = 0; for (int i = 0; i < 120; i++) s += "
                                              "Ids[i]; c = vec4(float(s)); }\n",
                                              GLSL_FRAGMENT));
  ASSERT_TRUE(program.link());
  program.use();
  const auto handle = static_cast<GLuint>(program.getHandle());
  std::vector<int> values(150);
  // Each value is its index plus 1, so Ids[99] should read 100 and any entry from 100 on that was
  // written would read 101 or more.
  for (int i = 0; i < 150; i++) values[i] = i + 1;
  struct Case {
    const char *setter;
    std::function<void()> set;
  };
  const Case cases[] = {{"pointer", [&] { program.setUniformArray("Ids", 150, values.data()); }},
                        {"vector", [&] { program.setUniformArray("Ids", 150, values); }}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setter);
    // Both cases start from zeros, so a nonzero Ids[100] can only come from the setter under test.
    std::vector<int> zeros(120, 0);
    program.setUniformArray("Ids", 120, zeros);
    c.set();
    // Ids[99] holds 100 and Ids[100] stays 0: both setters write no more than the first 100 of the
    // 150 values.
    EXPECT_EQ(lumtest::readUniformInts(gl, handle, "Ids[99]", 1), (std::vector<int>{100}));
    EXPECT_EQ(lumtest::readUniformInts(gl, handle, "Ids[100]", 1), (std::vector<int>{0}));
  }
  // The vector form never reads past its end.
  std::vector<int> three = {7, 8, 9};
  // A count of 50 with three elements writes only Ids[0] to Ids[2]. Ids[3] still holds 4 from the
  // last case, since values[3] = 4.
  program.setUniformArray("Ids", 50, three);
  EXPECT_EQ(lumtest::readUniformInts(gl, handle, "Ids[2]", 1), (std::vector<int>{9}));
  EXPECT_EQ(lumtest::readUniformInts(gl, handle, "Ids[3]", 1), (std::vector<int>{4}));
}
} // namespace
