// Fragment colouring of faces on a real context: every typed program compiles and links with every field
// and degree, a field is coloured through its palette and colour map, isolines are black with IsoOn 2, a
// constant field renders in one colour, hidden elements leave the background, picking writes identifiers.
#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "render/buffer_classes.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/glsl_program.h"
#include "render/palette.h"
#include "render/render_option.h"
#include "scene_uniforms.h"
#include "window_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The stages of one typed program: vertex, control, evaluation (with and without geometry stage), geometry,
// fragment; empty strings for absent stages.
struct TypedProgram {
  // stl is copied into defines.stl by buildTyped; only the straight triangle and polygon programs
  // set it.
  const char *name;
  const char *vs, *tcs, *tesGeometry, *tesAlone, *gs, *fs;
  int stl;
};
// Empty strings mark absent stages. The tests pick entries by index: 0 the P1 triangles, 4 the Q1
// quadrilateral, 8 the polygon program.
const TypedProgram kTyped[] = {
    {"P1TriSha", "tri_stl", "", "", "", "", "tri", 1},
    {"P2TriSha", "tripk", "trip2", "trip2_gs", "trip2", "tripk", "tri", 0},
    {"P3TriSha", "tripk", "trip3", "trip3_gs", "trip3", "tripk", "tri", 0},
    {"P4TriSha", "tripk", "trip4", "trip4_gs", "trip4", "tripk", "tri", 0},
    {"Q1QuaSha", "quaqk", "quaq1", "quaq1_gs", "quaq1", "quaqk", "qua", 0},
    {"Q2QuaSha", "quaqk", "quaq2", "quaq2_gs", "quaq2", "quaqk", "qua", 0},
    {"Q3QuaSha", "quaqk", "quaq3", "quaq3_gs", "quaq3", "quaqk", "qua", 0},
    {"Q4QuaSha", "quaqk", "quaq4", "quaq4_gs", "quaq4", "quaqk", "qua", 0},
    {"PolygonSha", "tri_stl", "", "", "", "", "tri", 1},
    {"EdgSha", "tri", "", "", "", "edg", "edg", 0},
    {"P2EdgSha", "edgpk", "edgp2", "edgp2_gs", "edgp2", "edgpk", "edg", 0},
    {"P3EdgSha", "edgpk", "edgp3", "edgp3_gs", "edgp3", "edgpk", "edg", 0},
    {"P4EdgSha", "edgpk", "edgp4", "edgp4_gs", "edgp4", "edgpk", "edg", 0},
};

// An empty base yields a null QString, which buildFromResources receives for that absent stage;
// "tri" with ".fs" gives ":/glsl/tri.fs".
QString resource(const char *base, const char *extension) {
  if (!*base) return QString();
  return QString(":/glsl/") + base + extension;
}

// Builds a typed program as the scene does; the edge program of degree 1 keeps its geometry stage.
bool buildTyped(GlslProgram &program, const TypedProgram &p, GlslDefines defines) {
  // defines is taken by value, so the caller's copy keeps its own stl and appleRenderer.
  defines.stl = p.stl;
  defines.appleRenderer = false;
  const bool alone = defines.appleRenderer;
  program.defines = defines;
  // The stage set is decided by tesGeometry and gs as passed, so callers wanting the geometry-free
  // set put tesAlone and an empty gs into the TypedProgram they pass.
  const char *tes = alone ? p.tesAlone : p.tesGeometry;
  // A geometry stage is attached only when the program has one; with alone set, it would also need
  // to lack a control stage.
  const bool geometry = *p.gs && (!alone || !*p.tcs);
  return program.buildFromResources(p.name, resource(p.vs, ".vs"), resource(p.fs, ".fs"),
                                    geometry ? resource(p.gs, ".gs") : QString(), resource(p.tcs, ".tcs"),
                                    resource(tes, ".tes"));
}

// The background (64, 64, 64) is the 0.25 grey that the tests expect where nothing is drawn.
struct FaceFragment : lumtest::WindowTest {
  void SetUp() override { openExact(100, 100, QColor(64, 64, 64)); }
};

// 13 programs × 3 fields × 11 degrees × 2 stage sets make 858 builds, each of which must compile
// and link.
TEST_F(FaceFragment, EveryTypedProgramLinksWithEveryFieldDegreeAndStageSet) {
  for (const TypedProgram &p : kTyped)
    for (int field = 0; field < 3; field++)
      for (int degree = 0; degree <= 10; degree++)
        for (bool apple : {false, true}) {
          GlslDefines defines;
          // Exactly one of sol, jac and val is on for each field index.
          defines.sol = field == 0;
          defines.jac = field == 1;
          defines.val = field == 2;
          defines.solDeg = degree;
          defines.jacDeg = degree;
          SCOPED_TRACE(std::string(p.name) + " field " + std::to_string(field) + " degree " +
                       std::to_string(degree) + (apple ? " without geometry stage" : ""));
          GlslProgram program;
          program.setGLfunc(gl);
          defines.appleRenderer = apple;
          // The geometry-free variant: the evaluation stage without "_gs" and no geometry stage.
          TypedProgram variant = p;
          // Only programs with a control stage get the geometry-free variant. P1, Polygon and
          // EdgSha keep their stages as listed.
          if (apple && *p.tcs) {
            variant.tesGeometry = p.tesAlone;
            variant.gs = "";
          }
          EXPECT_TRUE(buildTyped(program, variant, defines)) << program.log;
          EXPECT_TRUE(program.isLinked());
        }
}

// A Q1 quadrilateral over the view's [-0.8, 0.8]² (two side by side with `split`), drawn by the Q1 program.
struct QuadScene {
  // One quadrilateral scene, redrawn from its fields on every call to draw; tests change the
  // fields between grabs.
  std::unique_ptr<LumDrawObject> obj{LumCreateDrawObject(11, 1)};
  LumBufferQuad buffer;
  LumDrawPalette palette;
  LumRenderOption options;
  GlslProgram program;
  std::vector<float> values; // field coefficients, 4 per quadrilateral (P00, P10, P11, P01)
  int field = 0;             // the field the values are: 0 solution, 1 Jacobian, 2 element values
  float scale = 1.0f;        // the power of two by which the values were divided
  // 1 draws the single square; any other value draws the two half squares.
  int elements = 1;
  // The first picking identifier handed to render.
  unsigned firstPickId = 1;
  // Called after the default uniforms, so a test's values override them, for example UsePhong.
  std::function<void(GlslProgram &)> uniforms;

  // Uploads geometry, field textures and uniforms, renders, then releases the buffers, so every
  // frame starts from the current fields.
  void draw(QOpenGLFunctions_4_0_Core *f) {
    static const float one[12] = {-0.8f, -0.8f, 0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0, -0.8f, 0.8f, 0};
    // Six points: the left half uses points 0, 1, 2, 3 and the right half 1, 4, 5, 2, so both
    // share the middle side at x = 0.
    static const float two[18] = {-0.8f, -0.8f, 0, 0,    -0.8f, 0, 0,    0.8f, 0,
                                  -0.8f, 0.8f,  0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0};
    static const int nodesOne[4] = {0, 1, 2, 3}, nodesTwo[8] = {0, 1, 2, 3, 1, 4, 5, 2};
    buffer.updateVao(f, elements == 1 ? 4 : 6, elements == 1 ? one : two, elements,
                     elements == 1 ? nodesOne : nodesTwo);
    obj->nbrElements = elements;
    // Empty values mean no field. No palette is attached and every On uniform is 0, leaving the
    // element grey.
    const bool shown = !values.empty();
    buffer.solPalette = shown && field == 0 ? &palette : nullptr;
    buffer.jacPalette = shown && field == 1 ? &palette : nullptr;
    buffer.valPalette = shown && field == 2 ? &palette : nullptr;
    buffer.solDeg = buffer.jacDeg = buffer.valDeg = 1;
    buffer.solScale = buffer.jacScale = buffer.valScale = scale;
    buffer.texrefInit = false;
    const int n = static_cast<int>(values.size());
    const float *v = shown ? values.data() : nullptr;
    // Only the chosen field gets a count; the other two get 0 with the same pointer.
    buffer.updateTextures(f, field == 0 ? n : 0, v, field == 1 ? n : 0, v, field == 2 ? n : 0, v);
    lumtest::setIdentityScene(program);
    program.setUniform("tess_level", 4);
    program.setUniform("UsePhong", 3);
    program.setUniform("SolOn", shown && field == 0 ? 1 : 0);
    program.setUniform("JacOn", shown && field == 1);
    program.setUniform("ValOn", shown && field == 2);
    program.setUniform("IsoSiz", 1.0f);
    if (uniforms) uniforms(program);
    std::vector<LumPickEntry> picks;
    unsigned next = firstPickId;
    buffer.render(obj.get(), f, &program, picks, &next, options);
    buffer.releaseBuffers(f);
  }
};

struct QuadColouring : FaceFragment {
  QuadScene scene;
  void SetUp() override {
    FaceFragment::SetUp();
    // If opening the window failed fatally, no program is built.
    if (HasFatalFailure()) return;
    GlslDefines defines;
    defines.sol = 1;
    defines.solDeg = 1;
    scene.program.setGLfunc(gl);
    ASSERT_TRUE(buildTyped(scene.program, kTyped[4], defines)) << scene.program.log;
    scene.program.ownerFlag = true;
    scene.palette.colormap = LumColormapId("rainbow");
    const float levels[5] = {0, 1, 2, 3, 4};
    scene.palette.setLevels(levels);
    scene.palette.nbrIso = 4;
    // In the order P00, P10, P11, P01, the values {0, 1, 4, 2} are the bilinear field u + 2v + uv:
    // at P11 that is 1 + 2 + 1 = 4.
    scene.values = {0, 1, 4, 2};
    window.onRender = [this](QOpenGLFunctions_4_0_Core *f) { scene.draw(f); };
  }
  // The field at the centre of the pixel at logical (x, y) of the 100 x 100 view.
  static float fieldAt(int x, int y) {
    // Pixel centre to NDC, then NDC to (u, v) over the [-0.8, 0.8] square. Pixel (50, 50) gives u
    // = 0.50625, v = 0.49375 and f ≈ 1.744.
    const double ndcX = (x + 0.5) / 50.0 - 1.0, ndcY = 1.0 - (y + 0.5) / 50.0;
    const double u = (ndcX + 0.8) / 1.6, v = (ndcY + 0.8) / 1.6;
    return static_cast<float>(u + 2 * v + u * v);
  }
};

TEST_F(QuadColouring, BilinearFieldTakesTheColourMapLookupAtTheCentre) {
  const QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "face_fragment_bilinear_rainbow.png");
  float rgb[3];
  LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(50, 50), rgb);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 50), rgb[0], rgb[1], rgb[2], 2))
      << lumtest::pixelAt(frame, window, 50, 50).name().toStdString();
  LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(20, 75), rgb);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 20, 75), rgb[0], rgb[1], rgb[2], 2));
}

// Each field gets its own program moved into the scene; draw attaches the same palette to that
// field's slot only.
TEST_F(QuadColouring, JacobianAndElementValuesAreColouredThroughTheirOwnPalettes) {
  for (int field : {1, 2}) {
    SCOPED_TRACE(field == 1 ? "Jacobian" : "element values");
    GlslDefines defines;
    defines.jac = field == 1;
    defines.val = field == 2;
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(buildTyped(program, kTyped[4], defines)) << program.log;
    program.ownerFlag = true;
    scene.program = std::move(program);
    scene.field = field;
    const QImage frame = lumtest::grabFrame(window);
    float rgb[3];
    LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(50, 50), rgb);
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 50), rgb[0], rgb[1], rgb[2], 2));
    LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(80, 20), rgb);
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 80, 20), rgb[0], rgb[1], rgb[2], 2));
  }
}

// fieldAt(80, 20) ≈ 3.39 and fieldAt(20, 80) ≈ 0.38, so the cutoff at 2.5 affects only the first
// pixel.
TEST_F(QuadColouring, CutOffValuesLoseTheirFieldColourOrAreDiscardedOnVolumeFaces) {
  // f = u + 2v + uv: (80, 20) lies above 2.5, (20, 80) below.
  ASSERT_GT(fieldAt(80, 20), 2.6f);
  ASSERT_LT(fieldAt(20, 80), 2.4f);
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard ? "discarded" : "kept");
    scene.uniforms = [discard](GlslProgram &p) {
      p.setUniform("CutoffAboveOn", true);
      p.setUniform("CutoffAboveVal", 2.5f);
      p.setUniform("CutoffDiscardOn", discard);
      p.setUniform("VolSurf", true);
    };
    const QImage frame = lumtest::grabFrame(window);
    const QColor above = lumtest::pixelAt(frame, window, 80, 20);
    // Discarded fragments show the 0.25 background; kept ones fall back to the 0.85 element grey.
    if (discard)
      EXPECT_TRUE(lumtest::colorNear(above, 0.25, 0.25, 0.25)) << above.name().toStdString();
    else
      EXPECT_TRUE(lumtest::colorNear(above, 0.85, 0.85, 0.85)) << above.name().toStdString();
    float rgb[3];
    LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(20, 80), rgb);
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 20, 80), rgb[0], rgb[1], rgb[2], 2));
  }
}

// The four lighting models on the flat quadrilateral facing +z, computed here from their definitions: the
// element's grey and the field's colour are lit alike.
TEST_F(QuadColouring, EachLightingModelLightsTheElementAndTheFieldColours) {
  const QVector3D light(0.3f, -0.2f, 2.0f), intensity(0.9f, 0.8f, 0.7f), ka(0.1f, 0.05f, 0.02f),
      ks(0.3f, 0.3f, 0.3f);
  const float shininess = 8.0f;
  const QVector3D toon(0.236f, 0.236f, 0.943f), n(0, 0, 1);
  const std::vector<float> values = scene.values;
  // Reference colour for model m at point p, with n = +z and the eye at the origin.
  auto lit = [&](int m, QVector3D K, QVector3D p) {
    const QVector3D q = (light - p).normalized();
    const float qn = QVector3D::dotProduct(q, n);
    switch (m) {
    case 0:
      // Wrapped diffuse, clamped at zero. At the origin q·n ≈ 2/2.032 ≈ 0.984, giving a factor ≈
      // 0.992.
      return K * std::max(0.5f + 0.5f * qn, 0.0f);
    case 1: {
      // Ambient and diffuse, both scaled by the light intensity.
      QVector3D c = intensity * ka + intensity * K * std::max(qn, 0.0f);
      // e points from p to the eye at the origin; r is q reflected about n.
      const QVector3D e = (-p).normalized(), r = -q + 2 * qn * n;
      if (qn > 0) c += intensity * ks * std::pow(std::max(QVector3D::dotProduct(r, e), 0.0f), shininess);
      return c;
    }
    case 2: { // flat: the diffuse term 0.943 is in the top level, no blend
      // The half vector of the fixed direction toon and n gives n·h ≈ 0.986, and 0.986^8 ≈ 0.89 ≥
      // 0.5, so the specular step ks is added.
      const float sf = std::pow(QVector3D::dotProduct(n, (toon + n).normalized()), shininess);
      return ka + K + (sf >= 0.5f ? ks : QVector3D());
    }
    default:
      // Model 3 is unlit: the colour itself.
      return K;
    }
  };
  for (bool field : {false, true})
    for (int m = 0; m < 4; m++) {
      SCOPED_TRACE(std::string(field ? "field" : "element") + " colour, model " + std::to_string(m));
      // Restores the field values for the field pass and empties them for the element pass.
      scene.values = field ? values : std::vector<float>();
      // Captures m by reference; it is still valid because the frame is grabbed within the same
      // iteration.
      scene.uniforms = [&](GlslProgram &p) {
        p.setUniform("UsePhong", m);
        p.setUniform("Light.Position", QVector4D(light, 1));
        p.setUniform("Light.Intensity", intensity);
        p.setUniform("Material.Ka", ka);
        p.setUniform("Material.Ks", ks);
        p.setUniform("Material.Shininess", shininess);
      };
      const QImage frame = lumtest::grabFrame(window);
      for (QPoint at : {QPoint(30, 40), QPoint(70, 65)}) {
        // With the identity scene, view-space position is the pixel's NDC centre at z = 0.
        const QVector3D p((at.x() + 0.5f) / 50 - 1, 1 - (at.y() + 0.5f) / 50, 0);
        float rgb[3] = {0.85f, 0.85f, 0.85f};
        if (field)
          LumColormapLookup(scene.palette.colormap, scene.palette.levels, fieldAt(at.x(), at.y()), rgb);
        const QVector3D c = lit(m, QVector3D(rgb[0], rgb[1], rgb[2]), p);
        // Components are clamped to 1 because the framebuffer saturates.
        EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, at.x(), at.y()), std::min(c.x(), 1.0f),
                                       std::min(c.y(), 1.0f), std::min(c.z(), 1.0f), 3))
            << at.x() << ", " << at.y() << ": "
            << lumtest::pixelAt(frame, window, at.x(), at.y()).name().toStdString();
      }
    }
}

// FaceOff hides the fill. Pixel x = 10 (NDC -0.79) lies on the left side at -0.8, while x = 15
// (NDC -0.69) is inside and shows the background.
TEST_F(QuadColouring, WireframeOfASurfaceShowsOnlyItsEdges) {
  scene.values.clear();
  scene.uniforms = [](GlslProgram &p) {
    p.setUniform("FaceOff", true);
    p.setUniform("LineSurfOn", true);
    p.setUniform("Line.Width", 2.0f);
    p.setUniform("Line.Color", QVector4D(1, 1, 0, 1));
  };
  const QImage frame = lumtest::grabFrame(window);
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 10, 50), 1, 1, 0, 2));       // on the side
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 50), 0.25, 0.25, 0.25)); // inside
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 15, 50), 0.25, 0.25, 0.25));
}

TEST_F(QuadColouring, IsoOn2DrawsBlackLinesOnTheIsovaluesOnly) {
  scene.uniforms = [](GlslProgram &p) {
    p.setUniform("IsoOn", 2);
    p.setUniform("IsoSiz", 2.0f);
  };
  const QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "face_fragment_isolines.png");
  // Regular isovalues of 4 per unit interval: the lines sit halfway between levels, at k/4 + 1/8.
  int black = 0, coloured = 0;
  for (int y = 15; y < 85; y++)
    for (int x = 15; x < 85; x++) {
      const QColor c = lumtest::pixelAt(frame, window, x, y);
      const bool isBlack = lumtest::colorNear(c, 0, 0, 0, 2);
      const float s = fieldAt(x, y);
      // Nearest isovalue k/4 + 1/8. At (50, 50), s ≈ 1.744 gives round(6.48) = 6, so the nearest
      // is 1.625 and the distance 0.119 exceeds 1.5/16 ≈ 0.094: not black.
      const float nearest = std::round((s - 0.125f) * 4.0f) / 4.0f + 0.125f;
      // Black within one pixel's change of the field (fwidth: |df/du| + |df/dv|, at most 2 + 3, per 1/80).
      const float perPixel = 5.0f / 80.0f;
      if (isBlack) {
        ++black;
        EXPECT_LT(std::fabs(s - nearest), 1.5f * perPixel) << x << ", " << y;
      } else {
        ++coloured;
      }
    }
  // At least 200 of the 4900 interior pixels must be isoline pixels, and most must keep their
  // colour.
  EXPECT_GT(black, 200);
  EXPECT_GT(coloured, black);
}

TEST_F(QuadColouring, ConstantFieldRendersInOneColour) {
  // The value sits on the top level, whose interval has zero width: the colour at its start, no isoline.
  scene.values = {2.5f, 2.5f, 2.5f, 2.5f};
  const float levels[5] = {0.0f, 1.0f, 2.5f, 2.5f, 2.5f};
  scene.palette.setLevels(levels);
  scene.uniforms = [](GlslProgram &p) {
    p.setUniform("IsoOn", 1);
    p.setUniform("SolOn", 2);
  };
  const QImage frame = lumtest::grabFrame(window);
  // Reads the colormap's fourth RGB triplet, 3 floats per colour.
  const float *rgb = LumColormapTable()[scene.palette.colormap].rgb + 3 * 3; // colour 3 of 5: position 3
  for (QPoint q : {QPoint(50, 50), QPoint(15, 15), QPoint(80, 30), QPoint(30, 84)})
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, q.x(), q.y()), rgb[0], rgb[1], rgb[2], 2))
        << q.x() << ", " << q.y() << ": "
        << lumtest::pixelAt(frame, window, q.x(), q.y()).name().toStdString();
}

// With no isovalues per interval, none of the 26 × 26 sampled pixels may come near black, even
// with tolerance 8.
TEST_F(QuadColouring, NoRegularIsolinesWithoutIsovaluesPerInterval) {
  scene.palette.nbrIso = 0;
  scene.uniforms = [](GlslProgram &p) { p.setUniform("IsoOn", 2); };
  const QImage frame = lumtest::grabFrame(window);
  for (int y = 12; y < 88; y += 3)
    for (int x = 12; x < 88; x += 3)
      ASSERT_FALSE(lumtest::colorNear(lumtest::pixelAt(frame, window, x, y), 0, 0, 0, 8)) << x << ", " << y;
}

// A field, its palette and its isovalues multiplied by 2^126 draw the same picture, colours, isolines and
// bands alike: up to about 3.3e38, with the field uploaded divided by 2^28 as the scene does for values
// near the largest float, and a first palette interval wider than the largest float.
TEST_F(QuadColouring, FieldAndPaletteNearTheLargestFloatDrawAsTheirSmallCopies) {
  // solOn and isoOn are the integer SolOn and IsoOn values. userIsovalues switches the palette's
  // three user isovalues on; jacobianIsolines sets JacIsoOn.
  struct Mode {
    const char *name;
    int field, solOn, isoOn;
    bool userIsovalues, jacobianIsolines;
  };
  const Mode modes[] = {{"colours", 0, 1, 0, false, false},
                        {"isolines", 0, 1, 2, false, false},
                        {"bands", 0, 2, 1, false, false},
                        {"user isovalues", 0, 0, 1, true, false},
                        {"Jacobian isolines", 1, 0, 0, false, true},
                        {"element values", 2, 0, 0, false, false}};
  GlslDefines defines;
  defines.sol = defines.jac = defines.val = 1;
  defines.solDeg = 1;
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildTyped(program, kTyped[4], defines)) << program.log;
  program.ownerFlag = true;
  scene.program = std::move(program);
  // The corners span -3.9 to 3.9, so every level interval and isovalue is crossed on the square.
  const std::vector<float> values = {-3.9f, -1.0f, 3.9f, 2.0f};
  const float levels[5] = {-3.9f, 2.0f, 2.5f, 3.0f, 3.9f}, isovalues[3] = {-3.0f, 0.5f, 3.5f};
  for (const Mode &mode : modes) {
    SCOPED_TRACE(mode.name);
    scene.field = mode.field;
    scene.uniforms = [&mode](GlslProgram &p) {
      p.setUniform("SolOn", mode.solOn);
      p.setUniform("IsoOn", mode.isoOn);
      p.setUniform("JacIsoOn", mode.jacobianIsolines);
      p.setUniform("IsoSiz", 2.0f);
    };
    QImage frames[2];
    for (int big = 0; big < 2; big++) {
      // 2^126 ≈ 8.5e37, so 3.9 × 2^126 ≈ 3.3e38 stays below the largest float; the first interval,
      // 5.9 × 2^126 ≈ 5.0e38, exceeds it.
      const float factor = big ? std::ldexp(1.0f, 126) : 1.0f;
      scene.scale = big ? std::ldexp(1.0f, 28) : 1.0f;
      scene.values.clear();
      // Multiplying before dividing keeps v × 2^126 finite, and powers of two are exact. The big
      // copy differs from the small one only in exponent; the uploaded values are v × 2^98.
      for (float v : values) scene.values.push_back(v * factor / scene.scale);
      float scaledLevels[5], scaledIsovalues[3];
      for (int i = 0; i < 5; i++) scaledLevels[i] = levels[i] * factor;
      for (int i = 0; i < 3; i++) scaledIsovalues[i] = isovalues[i] * factor;
      scene.palette.setLevels(scaledLevels);
      scene.palette.nbrIso = 4;
      // User isovalues are copied for every mode, but counted only in the mode that asks for them.
      scene.palette.nbrUsrIso = mode.userIsovalues ? 3 : 0;
      std::copy(scaledIsovalues, scaledIsovalues + 3, scene.palette.usrIso);
      frames[big] = lumtest::grabFrame(window);
    }
    lumtest::saveFrame(frames[1], std::string("face_fragment_largest_floats_") + mode.name + ".png");
    int differing = 0;
    for (int y = 0; y < frames[0].height(); y++)
      for (int x = 0; x < frames[0].width(); x++) differing += frames[0].pixel(x, y) != frames[1].pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(QuadColouring, HiddenElementLeavesTheBackground) {
  scene.options.OpacityValue = 0.0f; // the alpha of every element in the per-element colours
  const QImage frame = lumtest::grabFrame(window);
  for (QPoint q : {QPoint(50, 50), QPoint(15, 15), QPoint(84, 84)})
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, q.x(), q.y()), 0.25, 0.25, 0.25)) << q.x();
}

// Two elements side by side: the left one gets the first identifier and the right one the next.
TEST_F(QuadColouring, PickingPassWritesBasePickingPlusThePrimitive) {
  scene.values.clear();
  scene.elements = 2;
  scene.firstPickId = 0x0a0b0c;
  scene.uniforms = [](GlslProgram &p) { p.setUniform("Picking", true); };
  for (bool apple : {false, true}) {
    SCOPED_TRACE(apple ? "without geometry stage" : "with geometry stage");
    // The first pass uses the program from SetUp; the second swaps in the Q1 set without a
    // geometry stage.
    if (apple) {
      GlslDefines defines;
      defines.appleRenderer = true;
      TypedProgram alone = kTyped[4];
      alone.tesGeometry = alone.tesAlone;
      alone.gs = "";
      GlslProgram program;
      program.setGLfunc(gl);
      ASSERT_TRUE(buildTyped(program, alone, defines)) << program.log;
      scene.program = std::move(program);
    }
    const QImage frame = lumtest::grabFrame(window);
    const auto decode = [&](int x, int y) {
      const QColor c = lumtest::pixelAt(frame, window, x, y);
      // Reassembles the 24-bit identifier from red, green and blue.
      return (c.red() << 16) + (c.green() << 8) + c.blue();
    };
    for (int y : {20, 50, 80}) {
      EXPECT_EQ(decode(15, y), 0x0a0b0c) << y;
      EXPECT_EQ(decode(45, y), 0x0a0b0c) << y;
      EXPECT_EQ(decode(55, y), 0x0a0b0d) << y;
      EXPECT_EQ(decode(85, y), 0x0a0b0d) << y;
    }
    // Undrawn pixels decode to the background grey (64, 64, 64).
    EXPECT_EQ(decode(95, 50), 0x404040); // background
  }
}

TEST_F(QuadColouring, ElementLinesOnTheFourSidesAndNoneOnTheDiagonal) {
  scene.values.clear();
  scene.uniforms = [](GlslProgram &p) {
    p.setUniform("LineOn", true);
    p.setUniform("LineSurfOn", true);
    p.setUniform("Line.Width", 1.5f);
    p.setUniform("Line.Color", QVector4D(1, 0, 0, 1));
  };
  const QImage frame = lumtest::grabFrame(window);
  lumtest::saveFrame(frame, "face_fragment_q1_lines.png");
  // Pixel y = 89 lies at NDC -0.79, on the bottom side. Tolerance 40 allows for the line's soft
  // edge.
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 10, 50), 1, 0, 0, 40)); // left side
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 89), 1, 0, 0, 40)); // bottom side
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 50), 0.85, 0.85, 0.85, 2)); // centre
  // (30, 30) lies on one diagonal and (70, 30) on the other; both must stay element grey.
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 30), 0.85, 0.85, 0.85, 2));
  EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 70, 30), 0.85, 0.85, 0.85, 2));
}
// The field of an element of degree 1 to 10 is its coefficients, taken in the node order, summed with the
// Bernstein basis of the lattice: checked against that sum computed here from the lattice table, on a
// quadrilateral (Q1 program) and a straight triangle (P1 program), with coefficients that differ node by
// node so that a node taken for another shows.
TEST_F(FaceFragment, HighDegreeFieldsAreTheBernsteinSumOfTheirNodeCoefficients) {
  struct Shape {
    const TypedProgram &program;
    int shape;
  };
  const Shape shapes[] = {{kTyped[4], LUM_QUA}, {kTyped[0], LUM_TRI}};
  LumDrawPalette palette;
  palette.colormap = LumColormapId("rainbow");
  // The coefficients lie in [0.15, 0.85], and Bernstein bases are non-negative and sum to 1, so
  // the field stays within these levels.
  const float levels[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  palette.setLevels(levels);
  palette.nbrIso = 0;
  // Pixel (x, y) of the 100 x 100 view to (u, v): the square [-0.8, 0.8]^2 of the view spans [0, 1]^2.
  auto parameters = [](int x, int y) {
    return std::pair<double, double>{((x + 0.5) / 50.0 - 0.2) / 1.6, (1.8 - (y + 0.5) / 50.0) / 1.6};
  };
  for (const Shape &shape : shapes)
    for (int degree = 1; degree <= 10; degree++) {
      SCOPED_TRACE(std::string(shape.program.name) + " degree " + std::to_string(degree));
      // n nodes, each with dim lattice indices: 2 for the quadrilateral, 3 for the triangle as
      // used below.
      const int n = lum_ShapeNodeCount(shape.shape, degree), dim = lum_LatticeDim(shape.shape);
      const int *lattice = DefaultNodeOrdering(shape.shape, degree);
      ASSERT_NE(lattice, nullptr);
      std::vector<float> coefficients(n);
      // Since 37 and 23 are coprime, nodes 0 to 22 get distinct values and the pattern repeats
      // every 23 nodes; s = 1 gives 37 % 23 = 14 and 0.15 + 0.7 × 14/22 ≈ 0.595.
      for (int s = 0; s < n; s++) coefficients[s] = 0.15f + 0.7f * static_cast<float>((s * 37 % 23) / 22.0);
      auto fieldAt = [&](double u, double v) {
        // Product formula: for binomial(4, 2), k = 1 gives 3 and k = 2 gives 3 × 4/2 = 6.
        auto binomial = [](int d, int i) {
          double c = 1;
          for (int k = 1; k <= i; k++) c = c * (d - i + k) / k;
          return c;
        };
        double value = 0;
        for (int s = 0; s < n; s++) {
          const int *l = lattice + s * dim;
          // The quadrilateral takes the tensor product of 1D Bernstein bases in u and v. The
          // triangle takes d!/(l0! l1! l2!) through two binomials, with l2 the exponent of 1 - u -
          // v.
          const double basis = shape.shape == LUM_QUA
                                   ? binomial(degree, l[0]) * std::pow(u, l[0]) *
                                         std::pow(1 - u, degree - l[0]) * binomial(degree, l[1]) *
                                         std::pow(v, l[1]) * std::pow(1 - v, degree - l[1])
                                   : binomial(degree, l[0]) * binomial(degree - l[0], l[1]) *
                                         std::pow(u, l[0]) * std::pow(v, l[1]) * std::pow(1 - u - v, l[2]);
          value += basis * coefficients[s];
        }
        return static_cast<float>(value);
      };
      GlslDefines defines;
      defines.sol = 1;
      defines.solDeg = degree;
      GlslProgram program;
      program.setGLfunc(gl);
      ASSERT_TRUE(buildTyped(program, shape.program, defines)) << program.log;
      program.ownerFlag = true;
      std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(shape.shape == LUM_QUA ? 11 : 7, 1));
      obj->nbrElements = 1;
      std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(obj.get()));
      // The triangle's corners carry (u, v) = (1, 0), (0, 1), (0, 0): at (0.8, -0.8), (-0.8, 0.8), (-0.8,
      // -0.8).
      const float quad[12] = {-0.8f, -0.8f, 0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0, -0.8f, 0.8f, 0};
      const double triangle[15] = {0.8, -0.8, 0, 1, 0, -0.8, 0.8, 0, 0, 1, -0.8, -0.8, 0, 0, 0};
      const int nodes[4] = {0, 1, 2, 3};
      window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
        if (shape.shape == LUM_QUA)
          buffer->updateVao(f, 4, quad, 1, nodes);
        else
          buffer->updateVao(f, 3, triangle);
        buffer->solPalette = &palette;
        buffer->solDeg = degree;
        buffer->updateTextures(f, n, coefficients.data(), 0, nullptr, 0, nullptr);
        lumtest::setIdentityScene(program);
        program.setUniform("tess_level", 4);
        program.setUniform("UsePhong", 3);
        program.setUniform("SolOn", 1);
        std::vector<LumPickEntry> picks;
        unsigned next = 1;
        buffer->render(obj.get(), f, &program, picks, &next, LumRenderOption());
        buffer->releaseBuffers(f);
      };
      const QImage frame = lumtest::grabFrame(window);
      for (QPoint q : {QPoint(20, 80), QPoint(35, 60), QPoint(50, 75), QPoint(30, 30), QPoint(70, 80),
                       QPoint(80, 20), QPoint(60, 45), QPoint(25, 50), QPoint(55, 85)}) {
        const auto [u, v] = parameters(q.x(), q.y());
        // The triangle covers u + v ≤ 1; pixels at or near its hypotenuse are skipped.
        if (shape.shape == LUM_TRI && u + v > 0.95) continue; // outside the triangle or on its edge
        float rgb[3];
        LumColormapLookup(palette.colormap, palette.levels, fieldAt(u, v), rgb);
        const QColor c = lumtest::pixelAt(frame, window, q.x(), q.y());
        EXPECT_TRUE(lumtest::colorNear(c, rgb[0], rgb[1], rgb[2], 3))
            << q.x() << ", " << q.y() << ": " << c.name().toStdString() << " for the field " << fieldAt(u, v);
      }
    }
}

// A square cut into two straight triangles along its diagonal, drawn as a polygon soup: the diagonal is an
// inner edge (flag 0), the four sides are the polygon's own.
TEST_F(FaceFragment, PolygonsDrawTheirOwnEdgesAndNotTheInnerOnes) {
  // Five floats per corner (x, y, z, u, v). The two triangles share the diagonal from (-0.8, -0.8)
  // to (0.8, 0.8).
  const float corners[30] = {-0.8f, -0.8f, 0, 1, 0, 0.8f, -0.8f, 0, 0, 1, 0.8f,  0.8f, 0, 0, 0,
                             -0.8f, -0.8f, 0, 1, 0, 0.8f, 0.8f,  0, 0, 1, -0.8f, 0.8f, 0, 0, 0};
  // The first triangle's edge 1, opposite (0.8, -0.8), and the second's edge 2, opposite (-0.8,
  // 0.8), are the diagonal, hence flag 0.
  const int flags[6] = {1, 0, 1, 1, 1, 0}; // edge i is opposite corner i
  const float normals[6] = {0, 0, 1, 0, 0, 1};
  // The same soup is drawn by the polygon program and by the P1 program; only the polygon program
  // must leave the diagonal unlined.
  for (const TypedProgram *p : {&kTyped[8], &kTyped[0]}) {
    const bool polygon = p == &kTyped[8];
    SCOPED_TRACE(p->name);
    GlslProgram program;
    program.setGLfunc(gl);
    ASSERT_TRUE(buildTyped(program, *p, GlslDefines())) << program.log;
    std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 1));
    obj->nbrElements = 2;
    LumBufferTriangle buffer;
    window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
      buffer.updateVao(f, 6, corners, flags, normals);
      lumtest::setIdentityScene(program);
      program.setUniform("UsePhong", 3);
      program.setUniform("LineOn", true);
      program.setUniform("LineSurfOn", true);
      program.setUniform("Line.Width", 1.5f);
      program.setUniform("Line.Color", QVector4D(1, 0, 0, 1));
      std::vector<LumPickEntry> picks;
      unsigned next = 1;
      buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
      buffer.releaseBuffers(f);
    };
    const QImage frame = lumtest::grabFrame(window);
    lumtest::saveFrame(frame, polygon ? "face_fragment_polygon.png" : "face_fragment_triangles.png");
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 10, 50), 1, 0, 0, 40)); // left side
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 50, 10), 1, 0, 0, 40)); // top side
    EXPECT_TRUE(lumtest::colorNear(lumtest::pixelAt(frame, window, 30, 45), 0.85, 0.85, 0.85, 2));
    // Pixel (50, 50), at NDC (0.01, -0.01), lies on the diagonal.
    const QColor diagonal = lumtest::pixelAt(frame, window, 50, 50);
    if (polygon)
      EXPECT_TRUE(lumtest::colorNear(diagonal, 0.85, 0.85, 0.85, 2)) << diagonal.name().toStdString();
    else
      EXPECT_TRUE(lumtest::colorNear(diagonal, 1, 0, 0, 40)) << diagonal.name().toStdString();
  }
}

TEST_F(FaceFragment, FacetNormalsLightStraightTrianglesAndHighlightAllPaintsCyan) {
  const float corners[15] = {-0.8f, -0.8f, 0, 1, 0, 0.8f, -0.8f, 0, 0, 1, -0.8f, 0.8f, 0, 0, 0};
  const int flags[3] = {1, 1, 1};
  const float normal[3] = {0, 0, 1};
  GlslProgram program;
  program.setGLfunc(gl);
  ASSERT_TRUE(buildTyped(program, kTyped[0], GlslDefines())) << program.log;
  std::unique_ptr<LumDrawObject> obj(LumCreateDrawObject(7, 1));
  obj->nbrElements = 1;
  LumBufferTriangle buffer;
  // Both are captured by reference and changed between grabs to redraw under a new light or
  // highlight.
  float lightZ = 5.0f;
  bool all = false;
  window.onRender = [&](QOpenGLFunctions_4_0_Core *f) {
    buffer.updateVao(f, 3, corners, flags, normal);
    lumtest::setIdentityScene(program);
    program.setUniform("UsePhong", 0);
    program.setUniform("Light.Position", QVector4D(0, 0, lightZ, 1));
    program.setUniform("HighLightAll", all);
    std::vector<LumPickEntry> picks;
    unsigned next = 1;
    buffer.render(obj.get(), f, &program, picks, &next, LumRenderOption());
    buffer.releaseBuffers(f);
  };
  // Diffuse: K (0.5 + 0.5 q.n), nearly K with the light in front, nearly black with it behind.
  const QColor front = lumtest::pixelAt(lumtest::grabFrame(window), window, 30, 70);
  // At pixel (30, 70), near NDC (-0.39, -0.41), q·n ≈ -0.994, so the factor 0.5 + 0.5 q·n ≈ 0.003.
  lightZ = -5.0f;
  const QColor back = lumtest::pixelAt(lumtest::grabFrame(window), window, 30, 70);
  // In front, the factor is ≈ 0.997, giving 0.85 × 0.997 ≈ 216 of 255.
  EXPECT_GT(front.red(), 200);
  EXPECT_LT(back.red(), 30);
  all = true;
  lightZ = 5.0f;
  const QColor cyan = lumtest::pixelAt(lumtest::grabFrame(window), window, 30, 70);
  EXPECT_LT(cyan.red(), 8);
  EXPECT_GT(cyan.green(), 200);
  // Cyan has equal green and blue and almost no red.
  EXPECT_EQ(cyan.green(), cyan.blue());
}
} // namespace
