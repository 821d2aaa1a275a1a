// GlslProgram on a real OpenGL 4.5 core context: builds from the resources, draws, reads back.
#include "gl_test_harness.h"
#include "render/glsl_program.h"

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace {
// A window drawing one triangle over the left half of the view with a program of the resources.
struct ProgramScene {
  lumtest::HookWindow window;
  GlslProgram program;
  GLuint vao = 0, vbo = 0;
  const float corners[9] = {-1, -1, 0, 0, -1, 0, -1, 1, 0};

  // The lambda copies name, vs, fs and defines, so the callers' arguments may be gone by the time
  // the window initialises. Members are reached through the captured this, so the scene must
  // outlive the window's initialisation. name is copied only as a pointer, so its characters must
  // live that long too, as the string literals of the tests do.
  void setUp(const char *name, const QString &vs, const QString &fs, GlslDefines defines = GlslDefines()) {
    window.onInitialize = [=](QOpenGLFunctions_4_0_Core *gl) {
      // Functions come first: without them every build step fails quietly, as the test of a
      // program without functions shows.
      program.setGLfunc(gl);
      // The defines are in place before the build, which the point-sphere test relies on to get a
      // different program for each pass.
      program.defines = defines;
      program.buildFromResources(name, vs, fs, QString(), QString(), QString());
      // vao and vbo stay 0 until this hook runs; the render hook and the read-backs after
      // openWindow use the names made here.
      gl->glGenVertexArrays(1, &vao);
      gl->glBindVertexArray(vao);
      gl->glGenBuffers(1, &vbo);
      gl->glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gl->glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
      gl->glEnableVertexAttribArray(0);
      // Attribute 0 takes three tightly packed floats per vertex (stride 0), matching the nine
      // floats of corners.
      gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      // Unbinding the vertex array keeps later buffer and attribute calls from changing it.
      gl->glBindVertexArray(0);
    };
  }
  // Called after program.use() in each render hook. An identity MVP, unit scaling and zero
  // translation are expected to leave the clip-space corners where they are, as the pixel checks
  // assume.
  void setPlacement() {
    program.setUniform("MVP", QMatrix4x4());
    program.setUniform("scaling", 1.0f);
    program.setUniform("trans", 0.0f, 0.0f, 0.0f);
  }
};

TEST(GlslProgram, ResourceProgramDrawsItsColourOverTheClearColour) {
  ProgramScene scene;
  scene.setUp("RidSha", ":/glsl/black.vs", ":/glsl/rgb.fs");
  scene.window.clearColour = QColor::fromRgbF(0.2, 0.4, 0.6);
  scene.window.onRender = [&](QOpenGLFunctions_4_0_Core *gl) {
    scene.program.use();
    scene.setPlacement();
    scene.program.setUniform("rgb", 1.0f, 0.5f, 0.0f);
    gl->glBindVertexArray(scene.vao);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl->glBindVertexArray(0);
  };
  // The program is built inside openWindow's initialisation, so isReady is only checked
  // afterwards.
  ASSERT_TRUE(lumtest::openWindow(scene.window, 200, 100, 0));
  ASSERT_TRUE(scene.program.isReady());
  const QImage frame = lumtest::grabFrame(scene.window);
  lumtest::saveFrame(frame, "glsl_program_resource_draw.png");
  // In the 200 by 100 view, x 10 is -0.9 in clip space. At mid-height the triangle reaches x -0.5,
  // pixel 50, so x 10 is inside it and x 150 (clip 0.5) shows the clear colour.
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, scene.window, 10, 50), 1, 0.5, 0));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, scene.window, 150, 50), 0.2, 0.4, 0.6));

  // The read-backs go to GL itself, checking that setUniform and the buffer upload reached the
  // context rather than a cached copy.
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(scene.window);
  const auto handle = static_cast<GLuint>(scene.program.getHandle());
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle, "rgb", 3), (std::vector<float>{1, 0.5f, 0}));
  EXPECT_EQ(lumtest::readBufferFloats(gl, scene.vbo, 9),
            std::vector<float>(scene.corners, scene.corners + 9));
  // An unknown name gives -1, the value GL uses for an inactive or missing uniform.
  EXPECT_EQ(scene.program.getUniformLocation("noSuchUniform"), -1);
  testing::internal::CaptureStdout();
  scene.program.printActiveUniforms();
  const std::string table = testing::internal::GetCapturedStdout();
  // rfind with position 0 only matches at the start, so the header must open the printed table.
  EXPECT_EQ(table.rfind(" Location | Name\n------------------------------------------------\n", 0), 0u)
      << table;
  EXPECT_NE(table.find(" | rgb\n"), std::string::npos) << table;
}

TEST(GlslProgram, PointSphereDefineTurnsSquaresIntoDiscs) {
  // A fresh scene for each pass, so each program is built with its own defines.
  for (bool sphere : {false, true}) {
    SCOPED_TRACE(sphere ? "PntSphere" : "square");
    ProgramScene scene;
    GlslDefines defines;
    defines.pntSphere = sphere;
    scene.setUp("PntSha", ":/glsl/pnt.vs", ":/glsl/pnt.fs", defines);
    scene.window.onRender = [&](QOpenGLFunctions_4_0_Core *gl) {
      // Lets the shader set the point size from the PointSize uniform.
      gl->glEnable(GL_PROGRAM_POINT_SIZE);
      scene.program.use();
      scene.setPlacement();
      scene.program.setUniform("CutPlane", 0.0f, 0.0f, 0.0f, -1.0f);
      scene.program.setUniform("scenescaling", 0.0f, 0.0f, 0.0f, 1.0f);
      scene.program.setUniform("PointSize", 40.0f);
      scene.program.setUniform("Picking", false);
      scene.program.setUniform("Material.Kd", 1.0f, 1.0f, 1.0f);
      gl->glEnable(GL_CLIP_DISTANCE0);
      gl->glBindVertexArray(scene.vao);
      // Only vertex 1 is drawn, so half of the sprite falls below the bottom row.
      gl->glDrawArrays(GL_POINTS, 1, 1); // the point (0, -1, 0) at the bottom centre
      gl->glBindVertexArray(0);
    };
    ASSERT_TRUE(lumtest::openWindow(scene.window, 200, 200, 0));
    const QImage frame = lumtest::grabFrame(scene.window);
    // The sprite is centred on the bottom row. Five pixels up is inside both the square and the
    // disc. At (cx - 18, cy - 18) the distance is about 25.5, beyond the disc's radius of 20 but
    // within the square's half-width of 20.
    const int cx = frame.width() / 2, cy = frame.height() - 1;
    EXPECT_EQ(frame.pixelColor(cx, cy - 5), QColor(Qt::white));
    // The corner of the 40-pixel sprite is outside its inscribed disc.
    const QColor corner = frame.pixelColor(cx - 18, cy - 18);
    EXPECT_EQ(corner, sphere ? QColor(Qt::black) : QColor(Qt::white));
  }
}

TEST(GlslProgram, WithoutFunctionsEverythingFailsQuietly) {
  GlslProgram program;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(program.compileShaderFromString(GlslDefines(), "x", "void main() {}", GLSL_VERTEX));
  EXPECT_FALSE(program.link());
  EXPECT_FALSE(
      program.buildFromResources("x", ":/glsl/black.vs", ":/glsl/rgb.fs", QString(), QString(), QString()));
  EXPECT_EQ(program.getUniformLocation("rgb"), -1);
  program.setUniform("rgb", 1.0f);
  program.use();
  program.release();
  // None of the calls above prints anything when the program has no functions.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(program.isReady());
  // A missing resource is reported in log even without functions.
  EXPECT_FALSE(program.compileShaderFromResource(GlslDefines(), "x", ":/glsl/none.vs", GLSL_VERTEX));
  EXPECT_EQ(program.log, "File not found.");
}

// Live shader objects among the first names, counted through glIsShader.
int liveShaders(QOpenGLFunctions_4_0_Core *gl) {
  int live = 0;
  // Names from 1 to 1999 are probed, so shader names outside that range are not counted.
  for (GLuint name = 1; name < 2000; name++) live += gl->glIsShader(name) ? 1 : 0;
  return live;
}

TEST(GlslProgram, FailedCompileReleasesItsShaderAndReleaseAllowsARebuild) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(window);
  GlslProgram program;
  program.setGLfunc(gl);
  // before is the baseline: a failed compile must delete its own shader object, leaving the count
  // unchanged.
  const int before = liveShaders(gl);
  EXPECT_FALSE(program.compileShaderFromString(GlslDefines(), "Broken", "this is not glsl", GLSL_FRAGMENT));
  EXPECT_FALSE(program.log.empty());
  EXPECT_EQ(liveShaders(gl), before);
  // A stage value cast from an arbitrary integer is refused as well.
  EXPECT_FALSE(program.compileShaderFromString(GlslDefines(), "Broken", "void main() {}", GlslStage(7)));

  ASSERT_TRUE(program.buildFromResources("RidSha", ":/glsl/black.vs", ":/glsl/rgb.fs", QString(), QString(),
                                         QString()));
  const int first = program.getHandle();
  // The linked program keeps its vertex and fragment shaders alive, two more than the baseline.
  EXPECT_EQ(liveShaders(gl), before + 2);
  // release deletes the program and both shaders, leaving handle 0 and the count back at the
  // baseline.
  program.release();
  EXPECT_EQ(program.getHandle(), 0);
  EXPECT_FALSE(program.isLinked());
  EXPECT_EQ(liveShaders(gl), before);
  ASSERT_TRUE(program.buildFromResources("RidSha", ":/glsl/black.vs", ":/glsl/rgb.fs", QString(), QString(),
                                         QString()));
  EXPECT_TRUE(program.isReady());
  EXPECT_GE(program.getHandle(), 1);
  (void)first;
  program.release();
}

TEST(GlslProgram, UniformArraysAreCapped) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(window);
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(program.compileShaderFromString(GlslDefines(), "Arrays",
                                              "#version 410\nlayout(location = 0) in vec3 p;\n"
                                              "void main() { gl_Position = vec4(p, 1.0); }\n",
                                              GLSL_VERTEX));
  ASSERT_TRUE(
      program.compileShaderFromString(GlslDefines(), "Arrays",
                                      "uniform float UsrIso[120];\nout vec4 c;\n"
                                      "void main() { float s = 0.0; for (int i = 0; i < 120; i++) s += "
                                      "UsrIso[i]; c = vec4(s); }\n",
                                      GLSL_FRAGMENT));
  ASSERT_TRUE(program.link());
  program.use();
  // Values 1 to 150: after writing 150 of them, element 99 holds 100 and element 100 keeps 0. Only
  // the first 100 are written, even though the array has 120.
  std::vector<float> values(150);
  for (int i = 0; i < 150; i++) values[i] = static_cast<float>(i + 1);
  program.setUniformArray("UsrIso", 150, values.data());
  const auto handle = static_cast<GLuint>(program.getHandle());
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle, "UsrIso[99]", 1), (std::vector<float>{100}));
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle, "UsrIso[100]", 1), (std::vector<float>{0}));
  // A negative count writes nothing, so element 0 keeps the 1 from before.
  program.setUniformArray("UsrIso", -3, values.data());
  EXPECT_EQ(lumtest::readUniformFloats(gl, handle, "UsrIso[0]", 1), (std::vector<float>{1}));
  program.release();
}

// Writes a small shader pair to a temporary folder.
struct ShaderFiles {
  QTemporaryDir dir;
  // dir is declared before vs and fs, so it exists when their initialisers call path().
  std::string vs = path("ok.vs"), fs = path("broken.fs");
  ShaderFiles() {
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before any build reads them.
    std::ofstream(vs)
        << "#version 410\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1); }\n";
    std::ofstream(fs) << "out vec4 c;\nvoid main() { c = undefinedName; }\n";
  }
  std::string path(const char *name) const { return (dir.path() + "/" + name).toStdString(); }
};

// A program that fails to build prints its message and is refused: the build returns false, the program
// keeps no handle, and using it leaves no program bound, so nothing is drawn with it.
TEST(GlslProgram, BrokenShaderIsReportedAndDrawsNothing) {
  lumtest::HookWindow window;
  ASSERT_TRUE(lumtest::openWindow(window, 64, 64));
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(window);
  // good is bound before each attempt. Reading GL_CURRENT_PROGRAM as 0 afterwards then shows that
  // the failed program's use() cleared the binding, rather than that nothing had been bound.
  GlslProgram good, program;
  good.setGLfunc(gl);
  program.setGLfunc(gl);
  ShaderFiles files;
  struct Case {
    std::function<bool()> build;
    const char *message;
  } cases[] = {
      {[&] {
         // The expected text ends in (.|\n)+ because the compiler's log spans several lines, and .
         // in std::regex does not match a newline.
         return program.buildFromFiles("Broken", files.vs.c_str(), files.fs.c_str(), nullptr, nullptr,
                                       nullptr);
       },
       "  GLSL programm error: Broken: Fragment shader\\(.*broken.fs\\) failed to compile !\n(.|\n)+"},
      {[&] {
         return program.buildFromResources("Lost", ":/glsl/none.vs", ":/glsl/rgb.fs", QString(), QString(),
                                           QString());
       },
       "  GLSL programm error: Lost: Vertex shader\\(:/glsl/none.vs\\) failed to compile !\nFile not "
       "found.*"},
      {[&] { return program.buildFromFiles("Half", files.vs.c_str(), nullptr, nullptr, nullptr, nullptr); },
       "  GLSL programm error: Half: vertex and fragment shaders are mandatory to compile a GLSL programm "
       "\n"},
  };
  for (const Case &c : cases) {
    // good is rebuilt each round because it is released at the end of the previous one.
    ASSERT_TRUE(good.buildFromResources("RidSha", ":/glsl/black.vs", ":/glsl/rgb.fs", QString(), QString(),
                                        QString()));
    good.use();
    testing::internal::CaptureStdout();
    const bool built = c.build();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(built);
    // regex_match must cover the whole captured output, not just a part of it.
    EXPECT_TRUE(std::regex_match(out, std::regex(c.message))) << out;
    EXPECT_TRUE(program.buildFailed());
    EXPECT_EQ(program.getHandle(), 0);
    program.use();
    GLint current = -1;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << c.message;
    good.release();
  }
}
} // namespace
