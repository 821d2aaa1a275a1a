// Cuts of a volume mesh in a real window: clipping and capping by the interactive plane, capping planes,
// user cut planes and the interactive user plane, isosurfaces, polyhedra; their keys, groups, fields and
// console lines, and that repeated updates do not pile up objects.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "lummsh/topology/topology.h"
#include "render/buffer_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QVector4D>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

// The six P2 tetrahedra of the cube, mid-edge nodes at the edge midpoints pushed out to the unit sphere
// around the cube's centre scaled by `bulge` (0 straight).
LumObject *curvedCube(double bulge) {
  // Starts from the cube's eight corners; the six edge nodes of each tetrahedron are appended
  // after them, so each tetrahedron gets its own copies even where neighbours share an edge.
  std::vector<std::vector<double>> vertices = kCube;
  std::vector<std::vector<int>> tets;
  // Local vertex pairs in the order the six edge nodes are written after the four vertices.
  static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  for (const auto &tet : kCubeTets) {
    std::vector<int> row(tet.begin(), tet.begin() + 4);
    for (const auto &e : edges) {
      std::vector<double> m(3);
      double r = 0;
      for (int c = 0; c < 3; c++) {
        m[c] = 0.5 * (kCube[tet[e[0]] - 1][c] + kCube[tet[e[1]] - 1][c]);
        // r ends up as the midpoint's distance from the cube's centre (0.5, 0.5, 0.5).
        r += (m[c] - 0.5) * (m[c] - 0.5);
      }
      r = std::sqrt(r);
      // Midpoints closer than 0.3 to the centre stay put; this keeps the division by r below off
      // the body-diagonal midpoint, where r is 0. With bulge 1 the factor is (sqrt(3)/2) / r. For
      // example, the edge midpoint (0.5, 0, 0) has r = 0.707, so the factor is 1.225 and the node
      // moves to (0.5, -0.112, -0.112). With bulge 0 the factor is 1 and every node stays at its
      // midpoint.
      for (int c = 0; c < 3 && r > 0.3; c++)
        m[c] = 0.5 + (m[c] - 0.5) * (1 + bulge * (0.5 * std::sqrt(3.0) / r - 1));
      vertices.push_back(m);
      // Node numbers are 1-based, so the new node's number is the vertex count after the push.
      row.push_back(static_cast<int>(vertices.size()));
    }
    // The reference is the fifth entry of each kCubeTets row and closes the row after the ten
    // nodes.
    row.push_back(tet[4]);
    tets.push_back(row);
  }
  LumObject *object = makeObject(vertices);
  addElements(object, 15, tets);
  return object;
}

// The viewer with its per-plane builders open to the tests.
struct CutViewer : LumMeshViewer {
  using LumMeshViewer::addCappingPlane;
  using LumMeshViewer::addIsosurface;
  using LumMeshViewer::addUserCutPlane;
  using LumMeshViewer::LumMeshViewer;
  using LumMeshViewer::reconstructSurface;
};

// Each test gets a fresh viewer in a 256 by 256 window inside its own temporary directory.
class ViewerCuts : public InTempDir {
protected:
  void SetUp() override {
    InTempDir::SetUp();
    viewer = std::make_unique<CutViewer>(lumtest::surfaceFormat(0), true);
    ASSERT_TRUE(lumtest::openWindow(*viewer, 256, 256, 0));
  }
  void TearDown() override {
    viewer.reset();
    InTempDir::TearDown();
  }
  // Clears the scene first, so maps filled for an earlier object do not leak into the next check;
  // returns what the display printed.
  std::string show(LumObject *object) {
    return capturedOutput([&] {
      viewer->clearScene();
      viewer->lum_displayObject(object, false);
    });
  }
  void setPlane(double a, double b, double c, double d) {
    viewer->trackball.setPlaneEquation(QVector4D(a, b, c, d));
  }
  // The degree of the field on an object's buffer (values per face give it).
  int fieldDegree(LumDrawObject *obj) {
    // Gives -1 when the object has no buffer, so a missing buffer never passes as a degree.
    LumBufferObject *buffer = viewer->buffers.value(obj, nullptr);
    return buffer ? buffer->solDeg : -1;
  }

  std::unique_ptr<CutViewer> viewer;
};

// With the plane x = 0.5 the tests read the all-references key as -12 and the two per-reference
// keys as 4 and 20 (references 1 and 2).
TEST_F(ViewerCuts, ClippingFilesTwoReferencesAndTheAllReferencesObject) {
  show(cubeWithVertexField());
  setPlane(1, 0, 0, -0.5);
  viewer->updateClipping();
  EXPECT_TRUE(viewer->clipOn);
  EXPECT_EQ(viewer->cutTriangleObjects.keys(), QList<int>({-12, 4, 20}));
  LumDrawObject *one = viewer->cutTriangleObjects.value(4), *two = viewer->cutTriangleObjects.value(20);
  LumDrawObject *all = viewer->cutTriangleObjects.value(-12);
  EXPECT_EQ(one->ref, 1);
  EXPECT_EQ(two->ref, 2);
  EXPECT_EQ(one->firstElement, 0);
  // References 1 and 2 share one buffer: reference 2's faces start at 12, right after reference
  // 1's, and the all-references object spans both, 12 + 12 = 24.
  EXPECT_EQ(one->nbrElements, 12); // all four faces of three tetrahedra
  EXPECT_EQ(two->firstElement, 12);
  EXPECT_EQ(all->nbrElements, 24);
  EXPECT_TRUE(all->volSurf && one->volSurf && one->visible);
  EXPECT_EQ(all->drawType, 40);
  EXPECT_EQ(fieldDegree(all), 1);
  // A mesh made only of tetrahedra gives no quadrilateral cut objects.
  EXPECT_TRUE(viewer->cutQuadObjects.isEmpty());
}

TEST_F(ViewerCuts, ClippingCarriesTheJacobianWhenItIsDisplayed) {
  LumObject *object = cubeWithVertexField();
  // A degree-0 scalar with one value per tetrahedron. The array has seven slots because entities
  // are numbered from 1; slot 0 is unused, and elements 1 to 6 get values 1 to 6.
  LumSolution *jac = lum_NewSolution();
  jac->ownsValues = 1;
  jac->dim = 3;
  jac->nbrEnt = 6;
  jac->fieldTyp = LUM_SCALAR;
  jac->degree = 0;
  jac->nbrNod = 1;
  jac->values = lum_NewArray<double>(7);
  for (int e = 1; e <= 6; e++) jac->values[e] = e;
  LumStatus status{};
  lum_SetJacobian(object, 8, jac, &status);
  show(object);
  // The Jacobian display state is set before clipping, so the clip builds a Jacobian object next
  // to its all-references object.
  viewer->jacobianState = 3;
  setPlane(1, 0, 0, -0.5);
  viewer->updateClipping();
  LumDrawObject *all = viewer->cutTriangleObjects.value(-12, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_NE(viewer->jacobianObjects.value(all, nullptr), nullptr);
}

TEST_F(ViewerCuts, APlaneMissingTheMeshLeavesBothCutMapsEmpty) {
  show(cubeWithVertexField());
  for (bool capping : {false, true}) {
    // The plane x = 5 lies outside the unit cube, so neither clipping nor capping finds an element
    // to show.
    setPlane(1, 0, 0, -5);
    capping ? viewer->updateCapping() : viewer->updateClipping();
    EXPECT_TRUE(viewer->cutTriangleObjects.isEmpty()) << capping;
    EXPECT_TRUE(viewer->cutQuadObjects.isEmpty()) << capping;
  }
}

TEST_F(ViewerCuts, TheMiniMeshFlagStopsClippingAndCapping) {
  show(cubeWithVertexField());
  // Layer mode blocks both updates, and the clip flag stays off as well.
  viewer->layerMode = true;
  setPlane(1, 0, 0, -0.5);
  viewer->updateClipping();
  viewer->updateCapping();
  EXPECT_TRUE(viewer->cutTriangleObjects.isEmpty());
  EXPECT_FALSE(viewer->clipOn);
}

TEST_F(ViewerCuts, RepeatedUpdatesKeepObjectsAndBuffersFlat) {
  show(cubeWithVertexField());
  setPlane(1, 0, 0, -0.5);
  viewer->updateClipping();
  const int buffers = viewer->buffers.size();
  // Two hundred moves of the plane, from x = 0.3 to x = 0.698, with capping on odd steps and
  // clipping on even ones. Each rebuild must release what the one before made.
  for (int i = 0; i < 200; i++) {
    setPlane(1, 0, 0, -0.3 - 0.002 * i);
    (i % 2 ? viewer->updateCapping() : viewer->updateClipping());
  }
  // A last clip against the same mesh must come back to the first buffer count and the three cut
  // objects: all references, reference 1 and reference 2.
  viewer->updateClipping();
  EXPECT_EQ(viewer->buffers.size(), buffers);
  EXPECT_EQ(viewer->cutTriangleObjects.size(), 3);
}

TEST_F(ViewerCuts, CappingWithAVertexFieldCarriesThreeValuesPerTriangle) {
  show(cubeWithVertexField());
  setPlane(1, 0, 0, -0.5);
  viewer->updateCapping();
  LumDrawObject *all = viewer->cutTriangleObjects.value(-12, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(viewer->cutTriangleObjects.value(4)->ref, 1);
  EXPECT_EQ(viewer->cutTriangleObjects.value(20)->ref, 2);
  EXPECT_GT(all->nbrElements, 0);
  EXPECT_EQ(fieldDegree(all), 1);
}

TEST_F(ViewerCuts, CappingWithADegreeTwoElementFieldCarriesSixValuesPerTriangle) {
  LumObject *object = makeObject(kCube);
  addElements(object, 8, kCubeTets);
  // Element field of degree 2: 10 nodes per tetrahedron, value = node position in the element.
  std::vector<double> values(7 * 10, 0);
  // Seven blocks of ten values: block 0 (entity 0) stays zero, and each tetrahedron's nodes carry
  // 0 to 9.
  for (size_t i = 10; i < values.size(); i++) values[i] = static_cast<double>(i % 10);
  addScalarField(lum_Arrays(object, *lum_KindOfTyp(8)), 2, 10, values);
  show(object);
  // These two selections pick the element field just added, not the vertex field.
  viewer->curSol = 2;
  viewer->elementFieldIndex = 1;
  setPlane(1, 0, 0, -0.5);
  viewer->updateCapping();
  LumDrawObject *all = viewer->cutTriangleObjects.value(-12, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(fieldDegree(all), 2);
}

TEST_F(ViewerCuts, AHexahedronsDegreeTwoElementFieldGivesSixValuesPerSectionTriangleAndNinePerQuadrilateral) {
  // 27 nodes per hexahedron at degree 2.
  std::vector<double> values(2 * 27, 0);
  // Two blocks of 27 values: block 0 is unused and the single hexahedron's nodes carry 0 to 26.
  for (size_t i = 27; i < values.size(); i++) values[i] = static_cast<double>(i % 27);
  struct Case {
    bool capping;
    // A pointer to a member, so one loop body reads either the triangle map or the quadrilateral
    // map.
    QMap<int, LumDrawObject *> CutViewer::*map;
    int drawType, nbrElements; // the all-references object of the hexahedra (kind index 3, degree 1)
  };
  // Capping triangulates the square section (-1: some triangles); clipping shows the hexahedron's six faces.
  for (const Case &c :
       {Case{true, &CutViewer::cutTriangleObjects, 40, -1}, Case{false, &CutViewer::cutQuadObjects, 44, 6}}) {
    // A new object is built on each pass because show replaces the scene.
    LumObject *object = makeObject(kCube);
    addElements(object, 11, {{1, 2, 4, 3, 5, 6, 8, 7, 4}});
    addScalarField(lum_Arrays(object, *lum_KindOfTyp(11)), 2, 27, values);
    show(object);
    viewer->curSol = 2;
    viewer->elementFieldIndex = 1;
    setPlane(1, 0, 0, -0.5);
    capturedOutput([&] { c.capping ? viewer->updateCapping() : viewer->updateClipping(); });
    // Kind 3 at degree 1 on plane 0 gives the key 3 + 4 * (1 - 4) = -9.
    LumDrawObject *all = ((*viewer).*c.map).value(3 + 4 * (1 - 4), nullptr);
    ASSERT_NE(all, nullptr) << c.capping;
    EXPECT_EQ(all->drawType, c.drawType);
    // A negative count marks the capping case, where only some triangles are required.
    if (c.nbrElements < 0)
      EXPECT_GT(all->nbrElements, 0);
    else
      EXPECT_EQ(all->nbrElements, c.nbrElements);
    // Degree 2: six values per triangle, nine per quadrilateral.
    EXPECT_EQ(fieldDegree(all), 2) << c.capping;
  }
}

TEST_F(ViewerCuts, CurvedTetrahedraAreCappedWithoutFieldAndDegreeThreeIsRefused) {
  show(curvedCube(1.0));
  setPlane(1, 0, 0, -0.5);
  viewer->updateCapping();
  // Kind 0 at degree 2 on plane 0 gives the key 4 * (2 - 4) = -8. The section may be filed under
  // triangles, quadrilaterals or both.
  LumDrawObject *triangles = viewer->cutTriangleObjects.value(4 * (2 - 4), nullptr);
  LumDrawObject *quads = viewer->cutQuadObjects.value(4 * (2 - 4), nullptr);
  ASSERT_TRUE(triangles || quads);
  for (LumDrawObject *all : {triangles, quads})
    if (all) {
      EXPECT_TRUE(all->drawType == 41 || all->drawType == 45);
      // The curved cube carries no field, so no solution object may be attached.
      EXPECT_EQ(viewer->solutionObjects.value(all, nullptr), nullptr);
    }

  LumObject *p3 = makeObject(kCube);
  std::vector<std::vector<int>> tets;
  for (const auto &t : kCubeTets) {
    std::vector<int> row(t.begin(), t.begin() + 4);
    // Type 22 takes 20 nodes; the 16 beyond the vertices repeat the first vertex, because only the
    // type's degree matters here.
    row.resize(20, t[0]);
    row.push_back(t[4]);
    tets.push_back(row);
  }
  addElements(p3, 22, tets);
  show(p3);
  // The plane from the first part, x = 0.5, is still set, so capping is attempted and refused.
  const std::string out = capturedOutput([&] { viewer->updateCapping(); });
  EXPECT_NE(out.find(std::string("Capping not done for element ") + lum_Typ2Name(22) + " of degree > 1 \n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(viewer->cutTriangleObjects.isEmpty());
}

TEST_F(ViewerCuts, UserCutPlanesGetDisjointPlaneIndices) {
  show(cubeWithVertexField());
  viewer->usrCutPlanes = {{1, 0, 0, -0.5}, {0, 1, 0, -0.5}};
  // The first argument is the plane index; a positive return means the plane cut the mesh.
  EXPECT_GT(viewer->addUserCutPlane(2, 1), 0);
  EXPECT_GT(viewer->addUserCutPlane(3, 1), 0);
  // All-references keys k + 4 (d - 4 (p + 1)) for p = 2 and 3.
  LumDrawObject *first = viewer->planeTriangleObjects.value(4 * (1 - 12), nullptr);
  // Plane index 3 gives 4 * (1 - 16) = -60, which lies apart from plane 2's -44.
  LumDrawObject *second = viewer->planeTriangleObjects.value(4 * (1 - 16), nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->drawType, 49);
  // The six tetrahedra all cross both planes: their skin is the cube's 12 boundary triangles.
  EXPECT_EQ(first->nbrElements, 12);
  EXPECT_EQ(second->nbrElements, 12);
  // Two groups per plane, none shared.
  int perReference = 0;
  // Only objects with a reference of 0 or more are counted: two references on each of the two
  // planes.
  for (auto it = viewer->planeTriangleObjects.begin(); it != viewer->planeTriangleObjects.end(); ++it)
    if (it.value()->ref >= 0) perReference++;
  EXPECT_EQ(perReference, 4);

  // The plane x = 7 misses the mesh, so building it gives 0.
  viewer->usrCutPlanes = {{1, 0, 0, -7}};
  EXPECT_EQ(viewer->addUserCutPlane(2, 1), 0);

  // A field refresh rebuilds user planes 0 and 1 under the plane indices 2 and 3.
  show(cubeWithVertexField());
  viewer->usrCutPlanes = {{1, 0, 0, -0.5}, {0, 1, 0, -0.5}};
  // Showing the mesh again empties the plane objects, so what follows comes from updateSolution
  // alone. Only two user planes exist, so index 4 (key -76) stays absent.
  EXPECT_TRUE(viewer->planeTriangleObjects.isEmpty());
  capturedOutput([&] { viewer->updateSolution(0); });
  EXPECT_NE(viewer->planeTriangleObjects.value(4 * (1 - 12), nullptr), nullptr);
  EXPECT_NE(viewer->planeTriangleObjects.value(4 * (1 - 16), nullptr), nullptr);
  EXPECT_EQ(viewer->planeTriangleObjects.value(4 * (1 - 20), nullptr), nullptr);
}

TEST_F(ViewerCuts, TheInteractiveUserPlaneStaysClearOfCappingPlanesAndIsosurfaces) {
  show(cubeWithVertexField());
  viewer->usrCapPlanes.assign(5, LumPlane{1, 0, 0, -0.5});
  viewer->isosurfaceValues.assign(4, 0.5);
  // Five capping planes and four isosurfaces push the interactive plane's index to at least 11.
  EXPECT_GE(viewer->userPlaneIndex(), 0 + 5 + 4 + 2);
  viewer->usrCapPlanes.clear();
  viewer->isosurfaceValues.clear();
  EXPECT_EQ(viewer->userPlaneIndex(), 10);
  viewer->updateUserPlane();
  EXPECT_TRUE(viewer->userPlaneOn);
  // Plane index 10 gives the all-references key 4 * (1 - 44) = -172.
  EXPECT_NE(viewer->planeTriangleObjects.value(4 * (1 - 4 * 11), nullptr), nullptr);
  const int count = viewer->planeTriangleObjects.size();
  // A second update with the same plane replaces its objects instead of adding new ones.
  viewer->updateUserPlane();
  EXPECT_EQ(viewer->planeTriangleObjects.size(), count);
}

TEST_F(ViewerCuts, CappingPlanesPublishSectionsUnderTheirPlaneIndex) {
  show(cubeWithVertexField());
  viewer->usrCapPlanes = {{1, 0, 0, -0.5}, {1, 0, 0, -9}};
  EXPECT_GT(viewer->addCappingPlane(2, 1), 0);
  // The second capping plane, x = 9, misses the mesh, so nothing is filed under plane 3's key -60.
  EXPECT_EQ(viewer->addCappingPlane(3, 1), 0);
  LumDrawObject *all = viewer->planeTriangleObjects.value(4 * (1 - 12), nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(fieldDegree(all), 1);
  EXPECT_EQ(viewer->planeTriangleObjects.value(4 * (1 - 16), nullptr), nullptr);
}

TEST_F(ViewerCuts, IsosurfacesPrintTheirTimingAndCount) {
  show(cubeWithVertexField());
  // The level 7.0 is expected to give no triangles: only the timing lines are printed and no plane
  // object is made.
  std::string out = capturedOutput([&] { EXPECT_EQ(viewer->addIsosurface(1, 7.0, 2), 0); });
  EXPECT_EQ(out.find("lum_GetVolumeIsosurfacesByTypPar done in  0.00 s\n"), 0u) << out;
  EXPECT_NE(out.find("lum_GetSurfaceMeshIsosurfacesFromVolumeByTyp done in "), std::string::npos);
  EXPECT_TRUE(viewer->planeTriangleObjects.isEmpty());

  int made = 0;
  out = capturedOutput([&] { made = viewer->addIsosurface(1, 0.5, 2); });
  EXPECT_GT(made, 0);
  char expected[80];
  // Rebuilds the count line with the same format, so the test checks the exact printed width.
  snprintf(expected, sizeof expected, "Isosurface %15.7e: %15d triangles \n", 0.5, made);
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  // A second level under its own plane index keeps the first one's objects.
  LumDrawObject *first = viewer->planeTriangleObjects.value(4 * (1 - 12), nullptr);
  // Plane index 3 files the level 0.25 under -60, leaving plane 2's object at -44 in place.
  viewer->addIsosurface(1, 0.25, 3);
  EXPECT_EQ(viewer->planeTriangleObjects.value(4 * (1 - 12), nullptr), first);
  EXPECT_NE(viewer->planeTriangleObjects.value(4 * (1 - 16), nullptr), nullptr);
}

TEST_F(ViewerCuts, ReconstructionGivesOneSurfaceObjectPerVolumeReference) {
  show(cubeWithVertexField());
  const std::string out = capturedOutput([&] { viewer->reconstructSurface(); });
  EXPECT_NE(out.find("  Surface reconstruction in progress\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Surface reconstruction done in "), std::string::npos) << out;
  EXPECT_EQ(viewer->srfTriangleObjects.keys(), QList<int>({-12, 4, 20}));
  LumDrawObject *all = viewer->srfTriangleObjects.value(-12);
  EXPECT_EQ(all->drawType, 57);
  EXPECT_EQ(all->nbrElements, 12); // the cube's boundary
  EXPECT_EQ(viewer->srfTriangleObjects.value(4)->ref, 1);
  EXPECT_EQ(viewer->srfTriangleObjects.value(20)->ref, 2);
  // The call hands back arrays that the test releases with free.
  int nbrFac = 0, *nodes = nullptr, *links = nullptr;
  ASSERT_EQ(viewer->getSurfaceObjectFaces(all, &nbrFac, &nodes, &links), 1);
  EXPECT_EQ(nbrFac, 12);
  // Every face is a face of the tetrahedron its link names, on the cube's boundary.
  for (int f = 0; f < nbrFac; f++) {
    // Each face has three link entries: the element type, the element number and the local face
    // number (the next test passes them to lum_GetIthEntityFace in that role).
    EXPECT_EQ(links[3 * f], 8);
    bool onBoundary = false;
    for (int axis = 0; axis < 3; axis++)
      for (double side : {0.0, 1.0}) {
        bool all3 = true;
        for (int c = 0; c < 3; c++) all3 = all3 && kCube[nodes[3 * f + c] - 1][axis] == side;
        onBoundary = onBoundary || all3;
      }
    EXPECT_TRUE(onBoundary) << f;
  }
  free(nodes);
  free(links);
}

TEST_F(ViewerCuts, ReconstructionOfTetrahedraAndHexahedraUsesKindIndicesZeroAndThree) {
  std::vector<std::vector<double>> vertices = kCube;
  // A second unit cube shifted by 1 in x supplies vertices 9 to 16 for a hexahedron of reference
  // 3.
  for (const auto &v : kCube) vertices.push_back({v[0] + 1, v[1], v[2]});
  LumObject *object = makeObject(vertices);
  addElements(object, 8, kCubeTets);
  addElements(object, 11, {{9, 10, 12, 11, 13, 14, 16, 15, 3}});
  show(object);
  capturedOutput([&] { viewer->reconstructSurface(); });
  // Triangles from the tetrahedra sit under kind 0 at -12, and quadrilaterals from the hexahedron
  // under kind 3 at -9.
  EXPECT_NE(viewer->srfTriangleObjects.value(0 + 4 * (1 - 4), nullptr), nullptr);
  LumDrawObject *quads = viewer->srfQuadObjects.value(3 + 4 * (1 - 4), nullptr);
  ASSERT_NE(quads, nullptr);
  EXPECT_EQ(quads->drawType, 61);
  EXPECT_EQ(quads->nbrElements, 6);
  EXPECT_NE(viewer->srfQuadObjects.value(3 + 4 * 1, nullptr), nullptr);
}

TEST_F(ViewerCuts, ReconstructedCurvedFacesHaveSixNodesInTheirElementsFaceOrder) {
  // Bulge 0 keeps the geometry straight while the elements stay of degree 2, so each boundary face
  // has six nodes.
  LumObject *object = curvedCube(0.0);
  show(object);
  capturedOutput([&] { viewer->reconstructSurface(); });
  LumDrawObject *all = viewer->srfTriangleObjects.value(0 + 4 * (2 - 4), nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->drawType, 58);
  int nbrFac = 0, *nodes = nullptr, *links = nullptr;
  ASSERT_EQ(viewer->getSurfaceObjectFaces(all, &nbrFac, &nodes, &links), 1);
  EXPECT_EQ(nbrFac, 12);
  LumStatus status{};
  for (int f = 0; f < nbrFac; f++) {
    // face is oversized so that any face's node list fits.
    int count = 0, face[32];
    lum_GetIthEntityFace(viewer->mesh, links[3 * f + 1], links[3 * f], links[3 * f + 2], &count, face,
                         &status);
    ASSERT_EQ(count, 6);
    // Nodes are stored six per face, in the order the element reports for that face.
    for (int j = 0; j < 6; j++) EXPECT_EQ(nodes[6 * f + j], face[j]);
  }
  free(nodes);
  free(links);
}

// Faces shown by the layered display (custom triangles of degree 1, all references).
int layerFaces(LumMeshViewer &v) {
  // Triangle objects of kind 0 and degree 1 under the all-references key -12; 0 when the display
  // made none.
  LumDrawObject *all = v.customTriangleObjects.value(4 * (1 - 4), nullptr);
  return all ? all->nbrElements : 0;
}

TEST_F(ViewerCuts, LayersGrowAndShrinkAroundAPickedTetrahedron) {
  show(cubeWithVertexField());
  // Resetting the layers allocates the per-vertex level array that the test writes into.
  viewer->resetLayers();
  LumObject *mesh = viewer->mesh;
  ASSERT_NE(mesh->levelVer, nullptr);
  // Marks the four vertices of the second tetrahedron as level 1, so the first display shows that
  // tetrahedron's four faces.
  for (int j = 0; j < 4; j++) mesh->levelVer[kCubeTets[1][j]] = 1;
  mesh->miniMeshLevel = 1;
  viewer->layerMode = true;
  viewer->displayLayers();
  EXPECT_EQ(layerFaces(*viewer), 4);
  // Every tetrahedron touches the picked one: one layer more takes all six, and the last reference group
  // (tetrahedra 4 to 6) stays on screen with its 8 outer faces.
  struct Step {
    bool grow;
    int faces;
  };
  for (const Step &step : {Step{true, 8}, Step{false, 4}, Step{false, 4}}) {
    step.grow ? viewer->increaseLayer() : viewer->decreaseLayer();
    EXPECT_EQ(layerFaces(*viewer), step.faces) << step.grow;
  }
}

TEST_F(ViewerCuts, ChosenVolumeElementsShowTheirOuterFacesOnly) {
  std::vector<std::vector<double>> vertices = kCube;
  // Vertex 9 sits above the cube's y = 1 face, so the added element 7 lies outside the cube.
  vertices.push_back({0.5, 2, 0.5});
  LumObject *object = makeObject(vertices);
  std::vector<std::vector<int>> tets = kCubeTets;
  tets.push_back({3, 8, 7, 9, 3}); // shares the face 3 7 8 with element 3
  addElements(object, 8, tets);
  show(object);
  const int chosen[2] = {3, 7};
  // Elements 3 and 7 have eight faces between them; the two copies of their shared face are
  // dropped, which leaves 6.
  EXPECT_EQ(viewer->showVolumeElements(8, 2, chosen, 0), 2);
  EXPECT_EQ(layerFaces(*viewer), 6);
  // The key of the reference-1 group, which holds element 3.
  LumDrawObject *group = viewer->customTriangleObjects.value(4 * 1 + 16 * 0, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->drawType, 69);
  EXPECT_TRUE(group->volSurf);
  // Quality colouring: each face shows its tetrahedron's value.
  double *quality = lum_NewArray<double>(8);
  for (int e = 1; e <= 7; e++) quality[e] = 0.1 * e;
  LumStatus status{};
  lum_SetValues(viewer->mesh, 8, quality, &status);
  viewer->qualityState = 3;
  viewer->valueKind = 1;
  viewer->showVolumeElements(8, 2, chosen, 0);
  EXPECT_NE(viewer->valueObjects.value(viewer->customTriangleObjects.value(4 * (1 - 4)), nullptr), nullptr);
  // Turning quality colouring off again keeps it out of the next selection.
  viewer->qualityState = -1;
  // A new set replaces the faces of the previous one.
  const int one[1] = {1};
  viewer->showVolumeElements(8, 1, one, 0);
  EXPECT_EQ(layerFaces(*viewer), 4);
  // Only element 1's groups remain (all references and reference 1); the group of element 7's
  // reference 3 is gone.
  EXPECT_EQ(viewer->customTriangleObjects.size(), 2);
}

TEST_F(ViewerCuts, ShrinkUpdateKeepsHiddenObjectsAndCapping) {
  show(cubeWithVertexField());
  setPlane(1, 0, 0, -0.5);
  viewer->useCutPlane = true;
  viewer->capping = true;
  viewer->updateCapping();
  // The capped triangle object of reference 1, which the test hides in the next lines.
  LumDrawObject *cut = viewer->findObject(40, 1);
  ASSERT_NE(cut, nullptr);
  cut->visible = false;
  viewer->hiddenObjects.push_back(cut);
  viewer->renderOptions.ShrinkSiz = 0.8;
  // Shrinking rebuilds the objects; the new object must inherit the hidden state and its place in
  // the hidden list.
  capturedOutput([&] { viewer->updateShrink(); });
  LumDrawObject *again = viewer->findObject(40, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->visible);
  EXPECT_TRUE(viewer->hiddenObjects.contains(again));
  EXPECT_NE(viewer->cutTriangleObjects.value(-12, nullptr), nullptr);
  double plane[4];
  viewer->getCutPlaneEquation(plane);
  EXPECT_DOUBLE_EQ(plane[3], -0.5);

  // In layer mode a shrink update builds nothing: the buffer count and the object pointer stay the
  // same.
  viewer->layerMode = true;
  const int before = viewer->buffers.size();
  viewer->updateShrink();
  EXPECT_EQ(viewer->buffers.size(), before);
  EXPECT_EQ(viewer->findObject(40, 1), again);
}

TEST_F(ViewerCuts, BoundaryPolygonsOfTwoReferencesGetTheirKeys) {
  LumObject *object = cubeWithVertexField();
  // Two boundary quadrilaterals, one for each reference; the 4 elements of the all-references
  // object are consistent with two triangles per quadrilateral.
  object->polygons = polygonTables(8, {{1, {1, 2, 4, 3}}, {2, {5, 7, 8, 6}}}, {}, {});
  show(object);
  EXPECT_EQ(viewer->polygonObjects.keys(), QList<int>({-11, 5, 21}));
  LumDrawObject *all = viewer->polygonObjects.value(-11);
  EXPECT_EQ(all->drawType, 83);
  EXPECT_EQ(all->nbrElements, 4);
  EXPECT_EQ(viewer->polygonObjects.value(5)->ref, 1);
  EXPECT_EQ(viewer->polygonObjects.value(21)->ref, 2);
  EXPECT_EQ(viewer->addTessellatedPolygon(83, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  const std::string out = capturedOutput(
      [&] { viewer->addTessellatedPolygon(7, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr); });
  // A draw type other than 83, 84 or 81 is refused with this exact console line.
  EXPECT_EQ(out, " Error addTessellatedPolygon: lumDrawTyp should be equal to 83 or 84 or 81\n");
}

TEST_F(ViewerCuts, PolyhedraNamingAVertexOutsideTheMeshAreSkipped) {
  LumObject *object = cubeWithVertexField();
  // Polyhedron 1: the tetrahedron 1 2 3 5; polyhedron 2 has a face naming vertex 0.
  object->polygons =
      polygonTables(8, {}, {{1, {1, 3, 2}}, {1, {1, 2, 5}}, {1, {2, 3, 5}}, {1, {1, 5, 3}}, {2, {0, 6, 8}}},
                    {{1, {1, 2, 3, 4}}, {2, {1, 5}}});
  show(object);
  const int both[2] = {1, 2};
  int made = 0;
  capturedOutput([&] { made = viewer->addPolyhedraFromNum(2, both); });
  // Only polyhedron 1 counts, and its four triangular faces make 4. Polyhedron 2 is dropped whole,
  // because its face 5 names vertex 0.
  EXPECT_EQ(made, 4);
  // Read under the key 3 - 12 = -9.
  LumDrawObject *all = viewer->polygonObjects.value(3 - 12, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->drawType, 81);
  EXPECT_EQ(all->nbrElements, 4);
  // Nothing that counts: nothing is shown (the tessellation would otherwise cover every polyhedron).
  const int bad[1] = {2};
  capturedOutput([&] { made = viewer->addPolyhedraFromNum(1, bad); });
  EXPECT_EQ(made, 0);
}

TEST(ViewerCutKeys, PlaneGroupKeysDoNotCollide) {
  // Plane 2 with three groups and plane 3 with two: their slots never meet.
  std::vector<int> keySlots;
  // Slots of plane 2's three groups and plane 3's two.
  for (int g = 0; g < 3; g++) keySlots.push_back(LumMeshViewer::planeGroupSlot(2, g));
  for (int g = 0; g < 2; g++) keySlots.push_back(LumMeshViewer::planeGroupSlot(3, g));
  std::sort(keySlots.begin(), keySlots.end());
  // After sorting, equal slots would sit side by side; finding no such pair shows that all five
  // are distinct.
  EXPECT_EQ(std::adjacent_find(keySlots.begin(), keySlots.end()), keySlots.end());
}

} // namespace
