// Frame time of curved (P2) triangles with a scalar field, drawn by the full face program (tessellation,
// geometry stage and the fragment colouring of the field) into an offscreen framebuffer of 1024 x 1024,
// finished with glFinish; the counter "primitives" is GL_PRIMITIVES_GENERATED of one frame. The argument is
// "tess_level": the primitives grow with it because every triangle is curved.
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/opengl_window.h"
#include "render/palette.h"
#include "render/render_option.h"
#include "render_bench_support.h"

#include <benchmark/benchmark.h>

namespace {
using namespace lumbench;

// Passed to makeGrid as the grid side.
constexpr int kGrid = 224; // 2 x 224² = 100 352 triangles
constexpr int kPixels = 1024;

// A colour and depth framebuffer bound for drawing while it lives.
struct Framebuffer {
  // The constructor leaves the framebuffer bound with the viewport covering it; the destructor
  // rebinds the default framebuffer before deleting the objects.
  QOpenGLFunctions_4_0_Core *gl;
  GLuint fbo = 0, colour = 0, depth = 0;
  explicit Framebuffer(QOpenGLFunctions_4_0_Core *f) : gl(f) {
    gl->glGenRenderbuffers(1, &colour);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPixels, kPixels);
    gl->glGenRenderbuffers(1, &depth);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kPixels, kPixels);
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl->glViewport(0, 0, kPixels, kPixels);
  }
  ~Framebuffer() {
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    gl->glDeleteRenderbuffers(1, &colour);
    gl->glDeleteRenderbuffers(1, &depth);
  }
};

void BM_DrawCurvedP2Triangles(benchmark::State &state) {
  GlContext &context = glContext();
  // Without a GL 4 context there is nothing to draw, so the benchmark is skipped.
  if (!context.gl) {
    state.SkipWithError("no OpenGL 4 context (run under a display)");
    return;
  }
  QOpenGLFunctions_4_0_Core *gl = context.gl;
  const P2Grid grid = makeGrid(kGrid, 0.15);
  Packed packed;
  pack(grid, packed);

  // The shader sources are read from ":/glsl/" resource paths, so the resources are initialised
  // before the program is built.
  lumInitResources();
  GlslProgram program;
  program.setGLfunc(gl);
  // These defines are set before buildFromResources so that the compiled program contains the P2
  // field path.
  program.defines.sol = 1;
  program.defines.solDeg = 2;
  program.buildFromResources("P2TriSha", ":/glsl/tripk.vs", ":/glsl/tri.fs", ":/glsl/tripk.gs",
                             ":/glsl/trip2.tcs", ":/glsl/trip2_gs.tes");
  program.ownerFlag = true;

  // The draw object only supplies the element count to render.
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(8, 1));
  obj->nbrElements = grid.nbrTriangles;
  LumDrawPalette palette;
  // Five palette levels spanning -1 to 1.
  const float levels[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
  palette.setLevels(levels);
  LumBufferTriangleP2 buffer;
  buffer.solPalette = &palette;
  buffer.solDeg = 2;
  // Vertices and element nodes go into the VAO first, then the field values into textures; the
  // remaining texture inputs are given as empty.
  buffer.updateVao(gl, packed.elements->nbrVertices, packed.elements->xyz, packed.elements->nbrElements,
                   packed.elements->elementNodes);
  buffer.updateTextures(gl, packed.values->nbrValues, packed.values->values, 0, nullptr, 0, nullptr);

  // Created after the upload and bound until the end of the function, after the buffers have been
  // released.
  Framebuffer target(gl);
  gl->glEnable(GL_DEPTH_TEST);
  QMatrix4x4 view;
  view.scale(1.6f);
  program.use();
  program.setUniform("scaling", 1.0f);
  program.setUniform("trans", 0.0f, 0.0f, 0.0f);
  // The same scaled matrix serves as both MVP and model-view.
  program.setUniform("MVP", view);
  program.setUniform("ModelViewMatrix", view);
  program.setUniform("NormalMatrix", view.normalMatrix());
  program.setUniform("scenescaling", 0.0f, 0.0f, 0.0f, 1.0f);
  program.setUniform("CutPlane", 0.0f, 0.0f, 0.0f, -1.0f);
  // The benchmark argument (1, 4 or 20) is the tessellation level, so the primitive count grows
  // with it.
  program.setUniform("tess_level", static_cast<int>(state.range(0)));
  program.setUniform("SolOn", 1);
  program.setUniform("IsoOn", 1);
  program.setUniform("IsoSiz", 1.0f);
  program.setUniform("UsePhong", 0);
  program.setUniform("Light.Position", 0.0f, 0.0f, 5.0f, 1.0f);
  LumRenderOption options;
  GLuint query = 0;
  gl->glGenQueries(1, &query);
  GLuint primitives = 0;
  for (auto _ : state) {
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The pick list and counter are fresh each frame so that every frame starts from the same
    // state.
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    // The query brackets only the render call, so clearing is not counted.
    gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    buffer.render(obj.get(), gl, &program, picks, &next, options);
    gl->glEndQuery(GL_PRIMITIVES_GENERATED);
    // glFinish makes the measured time include the GPU work, and reading GL_QUERY_RESULT waits for
    // the count; only the last frame's value is kept.
    gl->glFinish();
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
  }
  gl->glDeleteQueries(1, &query);
  buffer.releaseBuffers(gl);
  state.counters["triangles"] = grid.nbrTriangles;
  state.counters["primitives"] = primitives;
  // Frames per second: iterations divided by the elapsed time.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Real time is used because the GPU work is not charged to the thread's CPU time.
BENCHMARK(BM_DrawCurvedP2Triangles)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
