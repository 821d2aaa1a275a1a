// Field refreshes after a change of the displayed field: the surfaces rebuilt from volume elements, the
// surface-element objects, the faces of chosen volume elements; and the normals of tessellated polyhedra.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "render/buffer_classes.h"
#include "render/buffer_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

const int kAllTrianglesKey = LumSceneWindow::allReferencesSurfaceKey(LUM_TYP_TRI);

// The cube's tetrahedra with the vertex field x (of `nbrVerValues` vertices) and the element field 10 e (of
// `nbrTetValues` tetrahedra), one value per element.
LumObject *cubeWithFields(int nbrVerValues = 8, int nbrTetValues = 6) {
  LumObject *object = makeObject(kCube);
  addElements(object, 8, kCubeTets);
  std::vector<double> x(9, 0), tet(7, 0);
  for (int v = 1; v <= 8; v++) x[v] = kCube[v - 1][0];
  for (int e = 1; e <= 6; e++) tet[e] = 10.0 * e;
  addScalarField(object->Ver, 1, 1, x);
  object->Ver.sol->nbrEnt = nbrVerValues;
  addScalarField(lum_Arrays(object, *lum_KindOfTyp(8)), 0, 1, tet);
  lum_Arrays(object, *lum_KindOfTyp(8)).sol->nbrEnt = nbrTetValues;
  return object;
}

struct RefreshViewer : LumMeshViewer {
  using LumMeshViewer::LumMeshViewer;
  using LumMeshViewer::reconstructSurface;
};

class ViewerRefresh : public InTempDir {
protected:
  void SetUp() override {
    InTempDir::SetUp();
    viewer = std::make_unique<RefreshViewer>(lumtest::surfaceFormat(0), true);
    ASSERT_TRUE(lumtest::openWindow(*viewer, 256, 256, 0));
  }
  void TearDown() override {
    viewer.reset();
    InTempDir::TearDown();
  }
  // Shows `object`, with the surface reconstructed from its volume elements when `reconstruct` is set, and
  // with the surface check turned off otherwise.
  std::string show(LumObject *object, bool reconstruct) {
    return capturedOutput([&] {
      viewer->clearScene();
      viewer->checkSurface = reconstruct ? 1 : 0;
      viewer->surfaceCheckOff = !reconstruct;
      viewer->lum_displayObject(object, false);
    });
  }
  // Switches to field `field` of location `curSol` and refreshes; returns the console output.
  std::string showField(int curSol, int field) {
    viewer->curSol = curSol;
    (curSol == 1 ? viewer->vertexFieldIndex : viewer->elementFieldIndex) = field;
    return capturedOutput([&] { viewer->updateSolution(0); });
  }
  LumBufferObject *bufferOf(LumDrawObject *obj) { return viewer->buffers.value(obj, nullptr); }

  std::unique_ptr<RefreshViewer> viewer;
};

TEST_F(ViewerRefresh, ReconstructedSurfaceFollowsTheDisplayedField) {
  show(cubeWithFields(), true);
  LumDrawObject *all = viewer->srfTriangleObjects.value(4 * (1 - 4), nullptr);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->nbrElements, 12);
  LumBufferObject *buffer = bufferOf(all);
  ASSERT_NE(buffer, nullptr);
  struct Case {
    int curSol, field, degree;
    float low, high; // the palette's range after the refresh
  };
  // Vertex field x (degree 1, 0..1), element field 10 e (one value per face, 10..60), back to x.
  for (const Case &c : {Case{2, 1, 0, 10, 60}, Case{1, 1, 1, 0, 1}, Case{2, 1, 0, 10, 60}}) {
    const std::string out = showField(c.curSol, c.field);
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    ASSERT_NE(buffer->solPalette, nullptr) << c.curSol;
    EXPECT_EQ(buffer->solDeg, c.degree) << c.curSol;
    EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[0], c.low) << c.curSol;
    EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[4], c.high) << c.curSol;
  }
  // One call refreshes the faces of every volume kind of the degree that has elements.
  const int counts[4] = {6, 0, 0, 0}, kinds[4] = {8, 9, 10, 11}, solKinds[4] = {105, 106, 107, 108};
  LumStatus status{};
  EXPECT_EQ(viewer->updateReconstructedSurfaceSolution(1, counts, kinds, solKinds, &status), 12);
  const int none[4] = {0, 0, 0, 0};
  EXPECT_EQ(viewer->updateReconstructedSurfaceSolution(1, none, kinds, solKinds, &status), 0);
}

TEST_F(ViewerRefresh, AFieldOfTheWrongSizeLeavesTheReconstructedSurfaceUncoloured) {
  struct Case {
    int nbrVer, nbrTet, curSol;
  };
  for (const Case &c : {Case{8, 5, 2}, Case{7, 6, 1}}) {
    show(cubeWithFields(c.nbrVer, c.nbrTet), true);
    LumDrawObject *all = viewer->srfTriangleObjects.value(4 * (1 - 4), nullptr);
    ASSERT_NE(all, nullptr);
    showField(3 - c.curSol, 1); // the field that fits
    ASSERT_NE(bufferOf(all)->solPalette, nullptr) << c.curSol;
    const std::string out = showField(c.curSol, 1);
    EXPECT_NE(out.find("error\n"), std::string::npos) << out;
    EXPECT_EQ(bufferOf(all)->solPalette, nullptr) << c.curSol;
  }
}

TEST_F(ViewerRefresh, WithoutReconstructionTheRefreshLeavesVolumeFacesAlone) {
  show(cubeWithFields(), false);
  EXPECT_TRUE(viewer->srfTriangleObjects.isEmpty());
  EXPECT_EQ(showField(2, 1).find("error"), std::string::npos);
}

// Surface triangles (the cube's boundary) over the tetrahedra, with an element field on the triangles of
// `nbrTriValues` entities, or none; with `loose`, one more triangle (1 2 3) that is no tetrahedron's face.
LumObject *cubeWithBoundary(int nbrTriValues, bool loose = false) {
  LumObject *object = cubeWithFields();
  std::vector<std::vector<int>> tris;
  for (const auto &t : kCubeTets)
    for (int skip = 0; skip < 4; skip++) {
      std::vector<int> face;
      for (int j = 0; j < 4; j++)
        if (j != skip) face.push_back(t[j]);
      for (int axis = 0; axis < 3; axis++)
        for (double side : {0.0, 1.0}) {
          bool on = true;
          for (int v : face) on = on && kCube[v - 1][axis] == side;
          if (on) tris.push_back({face[0], face[1], face[2], t[4]});
        }
    }
  if (loose) tris.push_back({1, 2, 3, 1});
  addElements(object, 5, tris);
  if (nbrTriValues >= 0) {
    addScalarField(lum_Arrays(object, *lum_KindOfTyp(5)), 0, 1, std::vector<double>(tris.size() + 1, 7.0));
    lum_Arrays(object, *lum_KindOfTyp(5)).sol->nbrEnt = nbrTriValues;
  }
  return object;
}

TEST_F(ViewerRefresh, SurfaceTrianglesTakeTheirOwnFieldOrTheirTetrahedras) {
  // Without a field of their own, the linked triangles show the tetrahedra's field (10..60).
  show(cubeWithBoundary(-1), true);
  LumDrawObject *all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->nbrElements, 12);
  EXPECT_EQ(showField(2, 1), "");
  ASSERT_NE(bufferOf(all)->solPalette, nullptr);
  EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[0], 10);
  EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[4], 60);
  // A triangle without a volume element shows 0.
  show(cubeWithBoundary(-1, true), true);
  all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->nbrElements, 13);
  EXPECT_EQ(showField(2, 1), "\n%% Warning: For 1 surfaces, no volume found, values set to zero \n \n");
  ASSERT_NE(bufferOf(all)->solPalette, nullptr);
  EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[0], 0);
  EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[4], 60);

  // Their own field wins; of the wrong size it says so and the triangles lose their colouring.
  show(cubeWithBoundary(12), true);
  all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  showField(2, 1);
  ASSERT_NE(bufferOf(all)->solPalette, nullptr);
  show(cubeWithBoundary(11), true);
  all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  const std::string out = showField(2, 1);
  EXPECT_NE(out.find("error invalid number of solution: 11 != 12 \n"), std::string::npos) << out;
  EXPECT_EQ(bufferOf(all)->solPalette, nullptr);
}

TEST_F(ViewerRefresh, SurfaceRefreshMessages) {
  LumObject *object = cubeWithBoundary(-1);
  object->Ver.sol->nbrEnt = 7;
  show(object, false);
  LumStatus status{};
  std::string out;
  // A vertex field of the wrong size: the short line, no colouring.
  viewer->curSol = 1;
  out = capturedOutput([&] { viewer->updateSurfaceSolution(8, 5, 12, nullptr, &status); });
  EXPECT_EQ(out, "error\n");
  EXPECT_EQ(bufferOf(viewer->surfaceObjects.value(kAllTrianglesKey))->solPalette, nullptr);
  // A kind without elements is skipped silently; a kind with elements but no object says so.
  out = capturedOutput([&] { viewer->updateSurfaceSolution(8, 13, 0, nullptr, &status); });
  EXPECT_EQ(out, "");
  out = capturedOutput([&] { viewer->updateSurfaceSolution(8, 7, 3, nullptr, &status); });
  EXPECT_EQ(out, "warning compobj not found key -248 \n");
}

TEST_F(ViewerRefresh, ChosenVolumeElementsTakeOnlyAFieldThatFits) {
  struct Case {
    int nbrVer, nbrTet, curSol;
    bool coloured;
    const char *printed;
  };
  const Case cases[] = {
      {8, 6, 1, true, ""},         {8, 6, 2, true, ""},  {7, 6, 1, false, "error\n"},
      {8, 5, 2, false, "error\n"}, {8, 6, 0, false, ""},
  };
  const int chosen[2] = {1, 4};
  for (const Case &c : cases) {
    show(cubeWithFields(c.nbrVer, c.nbrTet), false);
    viewer->curSol = c.curSol;
    viewer->vertexFieldIndex = viewer->elementFieldIndex = 1;
    std::string out = capturedOutput([&] { EXPECT_EQ(viewer->showVolumeElements(8, 2, chosen, 0), 2); });
    EXPECT_EQ(out, c.printed) << c.curSol << " " << c.nbrVer << " " << c.nbrTet;
    LumDrawObject *all = viewer->customTriangleObjects.value(4 * (1 - 4), nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(bufferOf(all)->solPalette != nullptr, c.coloured) << c.curSol << " " << c.nbrVer;
  }
  // Without any field loaded, nothing is read and nothing is coloured.
  LumObject *bare = makeObject(kCube);
  addElements(bare, 8, kCubeTets);
  show(bare, false);
  for (int curSol : {1, 2}) {
    viewer->curSol = curSol;
    viewer->vertexFieldIndex = viewer->elementFieldIndex = 3;
    EXPECT_EQ(capturedOutput([&] { viewer->showVolumeElements(8, 2, chosen, 0); }), "");
    LumDrawObject *all = viewer->customTriangleObjects.value(4 * (1 - 4), nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(viewer->solutionObjects.value(all, nullptr), nullptr);
  }
}

// The tetrahedron 1 2 3 5 of the cube as polyhedron 1 (reference 1), its four faces as inner polygons.
LumObject *cubeWithPolyhedron() {
  LumObject *object = makeObject(kCube);
  addElements(object, 8, kCubeTets);
  object->polygons = polygonTables(8, {}, {{1, {1, 3, 2}}, {1, {1, 2, 5}}, {1, {2, 3, 5}}, {1, {1, 5, 3}}},
                                   {{1, {1, 2, 3, 4}}});
  return object;
}

TEST_F(ViewerRefresh, PolyhedronNormalsFollowThePolygonNormalOption) {
  show(cubeWithPolyhedron(), false);
  // No polyhedron shown yet: nothing to do, nothing said.
  EXPECT_EQ(capturedOutput([&] { viewer->updateNormals(); }), "");
  const int one[1] = {1};
  capturedOutput([&] { viewer->addPolyhedraFromNum(1, one); });
  LumDrawObject *all = viewer->polygonObjects.value(-9, nullptr);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->nbrElements, 4);
  auto *buffer = dynamic_cast<LumBufferTriangle *>(bufferOf(all));
  ASSERT_NE(buffer, nullptr);
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(*viewer);
  auto normals = [&] { return lumtest::readBufferFloats(gl, buffer->norBuf.get(), 12, GL_TEXTURE_BUFFER); };
  const std::vector<float> uploaded = normals();

  // The drawable's own polygon normals, then back to the normals of the triangles' corners.
  const std::vector<float> own = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  all->setNormals(own.data());
  viewer->renderOptions.PolygonNormalOn = true;
  EXPECT_EQ(capturedOutput([&] { viewer->updateNormals(); }), "");
  EXPECT_EQ(normals(), own);
  viewer->renderOptions.PolygonNormalOn = false;
  viewer->updateNormals();
  std::vector<float> again = normals();
  ASSERT_EQ(again.size(), uploaded.size());
  for (size_t i = 0; i < again.size(); i++) EXPECT_NEAR(again[i], uploaded[i], 1e-6) << i;
  // The corners come from the mesh vertices: moving vertex 5 along y turns the faces 1 2 5 and 2 3 5; the
  // face 1 5 3 stays in the plane x = 0.
  viewer->mesh->crdVer[3 * 5 + 1] = -1;
  viewer->updateNormals();
  again = normals();
  int turned = 0;
  for (int t = 0; t < 4; t++) {
    double length = 0, change = 0;
    for (int c = 0; c < 3; c++) {
      length += again[3 * t + c] * again[3 * t + c];
      change += std::fabs(again[3 * t + c] - uploaded[3 * t + c]);
    }
    EXPECT_NEAR(length, 1.0, 1e-5) << t;
    turned += change > 0.1;
  }
  EXPECT_EQ(turned, 2);

  // An object under key -10 that is not in the scene: the warning, and key -9 is not handled.
  std::unique_ptr<LumDrawObject> stray(LumCreateDrawObject(84, -1));
  viewer->polygonObjects.insert(-10, stray.get());
  viewer->renderOptions.PolygonNormalOn = true;
  const std::string out = capturedOutput([&] { viewer->updateNormals(); });
  EXPECT_EQ(out.rfind(" warning : attachData: object ", 0), 0u) << out;
  EXPECT_NE(out.find(std::string(" of type ") + LumDrawTyp2Name(84) + " is not present in the scene \n"),
            std::string::npos)
      << out;
  EXPECT_EQ(normals(), again);
  viewer->polygonObjects.remove(-10);
}

} // namespace
