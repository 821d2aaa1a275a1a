// Attaching geometry to drawables: registry check, element counts, frames, shrink, Bézier control points.
#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/geometry_pack.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

// The fixture scene window is 32×32. owned is declared after scene, so it is destroyed first.
// TearDown runs even earlier and removes each drawable from the scene before its unique_ptr frees
// it.
struct SceneAttach : testing::Test {
  LumSceneWindow scene{false};
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  void SetUp() override {
    ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
    gl = lumtest::functions(scene);
    ASSERT_NE(gl, nullptr);
  }
  // The drawable is created with the given type and ref and registered with addObject. attachData
  // fills only drawables the scene knows about.
  LumDrawObject *add(int drawType, int ref = 1) {
    owned.emplace_back(LumCreateDrawObject(drawType, ref));
    scene.addObject(owned.back().get());
    return owned.back().get();
  }
  void TearDown() override {
    for (DrawPtr &d : owned) scene.removeObject(d.get());
  }
  std::vector<DrawPtr> owned;
};

// stray is never added to the scene. Each of the three attachData forms must print the warning,
// with the object's %p address, and leave the count set by hand at 5.
TEST_F(SceneAttach, UnregisteredObjectsWarnAndKeepTheirCount) {
  DrawPtr stray(LumCreateDrawObject(8, 2));
  stray->nbrElements = 5;
  const double xyz[18] = {};
  const int nodes[6] = {1, 2, 3, 4, 5, 6};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  char address[32];
  snprintf(address, sizeof address, "%p", static_cast<void *>(stray.get()));
  const std::string warning = std::string(" warning : attachData: object ") + address +
                              " of type TriangleP2  is not present in the scene \n";
  testing::internal::CaptureStdout();
  scene.attachData(stray.get(), 6, xyz, 1, nodes, nullptr, box);
  // The reinterpret_cast only selects the float overload; the contents do not matter because the
  // call must stop at the registry check.
  scene.attachData(stray.get(), 6, reinterpret_cast<const float *>(xyz), 1, nodes, nullptr, box);
  scene.attachData(stray.get(), 6, xyz, nullptr, box);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), warning + warning + warning);
  EXPECT_EQ(stray->nbrElements, 5);
}

// Seven corners make two whole triangles (7 / 3 = 2). The leftover corner is dropped, and the
// drawable and its buffer agree on the count.
TEST_F(SceneAttach, SoupOfSevenCornersGivesTwoTriangles) {
  LumDrawObject *soup = add(7);
  double xyz[21];
  // The coordinates are (i * 7) % 5 * 0.25; for example i = 1 gives 2 * 0.25 = 0.5. Corners
  // therefore differ and are not all at the origin.
  for (int i = 0; i < 21; i++) xyz[i] = (i * 7) % 5 * 0.25;
  scene.attachData(soup, 7, xyz, nullptr, nullptr);
  EXPECT_EQ(soup->nbrElements, 2);
  EXPECT_EQ(scene.buffers.value(soup)->nbrElements, 2);
}

// With no vertex array and a count of 4, the count is recorded but no VAO is made.
TEST_F(SceneAttach, ElementFormWithoutVerticesOnlySetsTheCount) {
  LumDrawObject *tri = add(7);
  scene.attachData(tri, 0, static_cast<const double *>(nullptr), 4, nullptr, nullptr, nullptr);
  EXPECT_EQ(tri->nbrElements, 4);
  EXPECT_EQ(scene.buffers.value(tri)->vaoHandle.get(), 0u);
}

// Shrink of the soup records: factor 0.5 in mode 0 moves each corner halfway to its triangle's centroid;
// factor 1 and a mode that excludes unlinked triangles leave them.
TEST_F(SceneAttach, ShrinkMovesCornersTowardsTheCentroid) {
  // Each corner record is 5 doubles: x, y, z, then two further values. Corner 0's fourth value
  // (records[3]) is 1 and must stay unchanged. The corners (0,0,0), (0.3,0,0) and (0,0.3,0) have
  // centroid (0.1, 0.1, 0). In the cases where corners move, expectedShare is 1 - factor.
  struct Case {
    float factor;
    int mode;
    double expectedShare; // share of the way to the centroid
  } cases[] = {{0.5f, 0, 0.5}, {1.0f, 0, 0.0}, {0.5f, 2, 0.0}, {0.5f, 1, 0.5}, {0.25f, 0, 0.75}};
  // A box from -0.5 to 0.5 has centre 0 and scale 1, so the records stay in the caller's units and
  // can be compared directly.
  const double box[6] = {-0.5, 0.5, -0.5, 0.5, -0.5, 0.5}; // identity frame
  for (const Case &c : cases) {
    LumDrawObject *soup = add(40);
    scene.renderOptions.ShrinkSiz = c.factor;
    scene.renderOptions.ShrinkMod = c.mode;
    double records[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
    const double original[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
    const double centroid[3] = {0.1, 0.1, 0.0};
    scene.attachData(soup, nullptr, 3, records, nullptr, box);
    // Worked example with factor 0.5: the corner (0.3, 0, 0) goes to 0.3 + (0.1 - 0.3) * 0.5 = 0.2
    // in x.
    for (int k = 0; k < 3; k++)
      for (int d = 0; d < 3; d++)
        EXPECT_NEAR(records[5 * k + d],
                    original[5 * k + d] + (centroid[d] - original[5 * k + d]) * c.expectedShare, 1e-12)
            << "factor " << c.factor << " mode " << c.mode;
    EXPECT_EQ(records[3], 1);
    EXPECT_EQ(soup->nbrElements, 1);
  }
}

// A linked triangle shrinks towards the centroid of its volume element: the second of two tetrahedra here,
// whose nodes and vertices are read from the 1-based arrays of the mesh object.
TEST_F(SceneAttach, LinkedShrinkMovesCornersTowardsTheVolumeElementCentroid) {
  // Vertex storage is 1-based: 18 doubles hold slots 0 to 5, slot 0 is unused, and 3 * v indexes
  // vertex v.
  LumObject *mesh = nullptr;
  ASSERT_EQ(lum_NewInterface(&mesh), 0);
  const double xyz[6][3] = {{0, 0, 0}, {0, 0, 0}, {0.4, 0, 0}, {0, 0.4, 0}, {0, 0, 0.4}, {0.4, 0.4, 0.4}};
  mesh->Ver.nbr = mesh->Ver.max = 5;
  mesh->crdVer = lum_NewArray<double>(18);
  mesh->Ver.ref = lum_NewArray<int>(6);
  for (int v = 1; v <= 5; v++)
    for (int c = 0; c < 3; c++) mesh->crdVer[3 * v + c] = xyz[v][c];
  LumEntityArrays &tets = lum_Arrays(mesh, *lum_KindOfTyp(LUM_TYP_TET));
  // Node lists are also 1-based, so the first four entries pad slot 0. Tetrahedron 1 is nodes 1-4
  // and tetrahedron 2 is nodes 2-5, whose centroid is (0.8/4, 0.8/4, 0.8/4) = (0.2, 0.2, 0.2).
  const int nodes[12] = {0, 0, 0, 0, 1, 2, 3, 4, 2, 3, 4, 5};
  tets.nbr = tets.max = 2;
  tets.nod = lum_NewArray<int>(12);
  tets.ref = lum_NewArray<int>(3);
  std::copy(nodes, nodes + 12, tets.nod);

  LumDrawObject *soup = add(40);
  scene.renderOptions.ShrinkSiz = 0.5f;
  scene.renderOptions.ShrinkMod = 2;                       // only the linked triangles
  const double box[6] = {-0.5, 0.5, -0.5, 0.5, -0.5, 0.5}; // identity frame
  double records[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
  const double original[15] = {0, 0, 0, 1, 0, 0.3, 0, 0, 0, 1, 0, 0.3, 0, 0, 0};
  // The link names the tetrahedron kind and element 2 as the triangle's volume element.
  const int link[3] = {LUM_TYP_TET, 2, 1};
  scene.attachData(soup, mesh, 3, records, link, box);
  const double centroid[3] = {0.2, 0.2, 0.2};
  // With factor 0.5 each corner ends halfway; for example (0.3, 0, 0) becomes (0.25, 0.1, 0.1).
  for (int k = 0; k < 3; k++)
    for (int d = 0; d < 3; d++)
      EXPECT_NEAR(records[5 * k + d], (original[5 * k + d] + centroid[d]) / 2, 1e-12) << "corner " << k;
  lum_FreeInterface(&mesh);
}

// A P2 triangle whose first edge node is lifted by h: its control point is lifted by 2h, the others stay,
// and everything is in the frame of the box (centre 0.5, scale 1).
TEST_F(SceneAttach, CurvedTriangleUploadsBezierControlPointsInFrameUnits) {
  // The box 0..1 has centre 0.5 and scale 1, so each stored value is the expected value minus 0.5.
  // The edge node (0.5, 0, h) gives the control point 2 * (0.5, 0, 0.2) - ((0,0,0) + (1,0,0)) / 2
  // = (0.5, 0, 0.4). The flat edge node (0.5, 0.5, 0) maps back to itself.
  LumDrawObject *tri = add(8);
  const double h = 0.2;
  const double xyz[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, h, 0.5, 0.5, 0, 0, 0.5, 0};
  const int nodes[6] = {1, 2, 3, 4, 5, 6};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  scene.attachData(tri, 6, xyz, 1, nodes, nullptr, box);
  EXPECT_EQ(tri->nbrElements, 1);
  LumBufferObject *buffer = scene.buffers.value(tri);
  // The functions are fetched again from the scene before reading its buffer.
  gl = lumtest::functions(scene);
  const std::vector<float> control = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 18);
  ASSERT_EQ(control.size(), 18u);
  const double expected[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 2 * h, 0.5, 0.5, 0, 0, 0.5, 0};
  for (int i = 0; i < 18; i++) EXPECT_NEAR(control[i], expected[i] - 0.5, 1e-6) << i;
}

// The palette keeps its coordinates: identity frame.
TEST_F(SceneAttach, PaletteUsesTheIdentityFrame) {
  // The palette is constructed directly rather than through LumCreateDrawObject, so the assert
  // confirms its type before it is registered. No box is passed, and the stored floats must equal
  // the input.
  owned.emplace_back(new LumDrawPalette());
  LumDrawObject *palette = owned.back().get();
  ASSERT_EQ(palette->drawType, 33);
  scene.addObject(palette);
  const double xyz[12] = {-0.9, 0.85, 0, -0.3, 0.85, 0, -0.3, 0.95, 0, -0.9, 0.95, 0};
  const int nodes[4] = {1, 2, 3, 4};
  scene.attachData(palette, 4, xyz, 1, nodes, nullptr, nullptr);
  LumBufferObject *buffer = scene.buffers.value(palette);
  gl = lumtest::functions(scene);
  const std::vector<float> stored = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 12);
  ASSERT_EQ(stored.size(), 12u);
  for (int i = 0; i < 12; i++) EXPECT_NEAR(stored[i], xyz[i], 1e-6) << i;
}

// Type 0 takes the point form. The triangle ignores both the point form and the box form, and
// keeps no VAO. The box outline has 12 elements, one per box edge. The plane x = 0.5 gets at least
// one. The vertex's own nbrElements stays 0 even though its buffer has a VAO.
TEST_F(SceneAttach, PointAndOutlinesOnlyForTheirTypes) {
  LumDrawObject *vertex = add(0), *tri = add(7), *bbox = add(31), *plane = add(30);
  const double point[3] = {2, 3, 4};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  const float equation[4] = {1, 0, 0, -0.5f};
  const double *noBox = nullptr;
  scene.attachData(vertex, point, noBox);
  scene.attachData(tri, point, noBox);
  scene.attachData(bbox, box);
  scene.attachData(tri, box);
  scene.attachData(plane, box, equation);
  EXPECT_NE(scene.buffers.value(vertex)->vaoHandle.get(), 0u);
  EXPECT_EQ(scene.buffers.value(tri)->vaoHandle.get(), 0u);
  EXPECT_EQ(scene.buffers.value(bbox)->nbrElements, 12);
  EXPECT_GT(scene.buffers.value(plane)->nbrElements, 0);
  EXPECT_EQ(vertex->nbrElements, 0);
}

// Polygon soup: whole triangles, corners in the frame with their tags, parents and normals given to the
// drawable, edge flags to the buffer; without flags nothing changes.
TEST_F(SceneAttach, PolygonSoupGivesRecordsParentsAndNormals) {
  // The first call passes no edge flags and must attach nothing. The second passes 7 corners,
  // which make two triangles with one corner left over. There is one normal per triangle, so index
  // 5 is the second triangle's z.
  LumDrawObject *polygons = add(83);
  const double xyz[21] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5};
  const int flags[6] = {0, 1, 1, 1, 0, 1};
  const int parents[4] = {7, 0, 7, 0};
  const float normals[6] = {0, 0, 1, 0, 0, -1};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  scene.attachData(polygons, 6, xyz, nullptr, parents, normals, box);
  EXPECT_EQ(polygons->nbrElements, 0) << "no edge flags: nothing attached";
  scene.attachData(polygons, 7, xyz, flags, parents, normals, box);
  EXPECT_EQ(polygons->nbrElements, 2);
  int parent = 0;
  polygons->getPolygonParent(1, &parent);
  EXPECT_EQ(parent, 7);
  ASSERT_NE(polygons->getNormals(), nullptr);
  EXPECT_EQ(polygons->getNormals()[5], -1.0f);
  auto *buffer = static_cast<LumBufferTriangle *>(scene.buffers.value(polygons));
  EXPECT_EQ(buffer->nbrElements, 2);
  EXPECT_TRUE(buffer->PolygonInit);
  gl = lumtest::functions(scene);
  const std::vector<float> records = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 10);
  ASSERT_EQ(records.size(), 10u);
  // These are the first two 5-float records. The box 0..1 maps coordinates by -0.5, so corner (1,
  // 0, 0) is stored as (0.5, -0.5, -0.5).
  const float expected[10] = {-0.5f, -0.5f, -0.5f, 1, 0, 0.5f, -0.5f, -0.5f, 0, 1};
  for (int i = 0; i < 10; i++) EXPECT_NEAR(records[i], expected[i], 1e-6) << i;
}

// Patch: vertices mapped to the frame of the given box, 0-based triangles with their normals.
TEST_F(SceneAttach, PatchMapsItsVerticesIntoTheBox) {
  LumDrawObject *patch = add(34);
  const double xyz[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
  const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const int triangles[6] = {0, 1, 2, 0, 2, 3};
  const double box[6] = {0, 2, 0, 2, 0, 2}; // centre 1, scale 1/2
  scene.attachData(patch, box, 4, xyz, normals, 2, triangles);
  EXPECT_EQ(patch->nbrElements, 2);
  LumBufferObject *buffer = scene.buffers.value(patch);
  EXPECT_EQ(buffer->nbrElements, 2);
  gl = lumtest::functions(scene);
  const std::vector<float> stored = lumtest::readBufferFloats(gl, buffer->vbo[0].get(), 24);
  ASSERT_EQ(stored.size(), 24u); // position and normal of each vertex
  for (int i = 0; i < 12; i++) {
    // Positions and normals are interleaved at 6 floats per vertex. With centre 1 and scale 1/2, x
    // = 2 becomes (2 - 1) * 0.5 = 0.5.
    EXPECT_NEAR(stored[6 * (i / 3) + i % 3], (xyz[i] - 1) * 0.5, 1e-6) << i;
    EXPECT_EQ(stored[6 * (i / 3) + 3 + i % 3], normals[i]) << i;
  }
  // An unregistered patch gets the warning and keeps a count of 0.
  DrawPtr stray(LumCreateDrawObject(34, 1));
  testing::internal::CaptureStdout();
  scene.attachData(stray.get(), box, 4, xyz, normals, 2, triangles);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is not present in the scene"), std::string::npos);
  EXPECT_EQ(stray->nbrElements, 0);
}

// Vertices and node lists interleaved with other data upload as the plain arrays would; the subset form
// uploads the listed elements only, each form with its console lines.
TEST_F(SceneAttach, StridedAndSubsetFormsMatchThePlainForm) {
  // The strided forms receive the first and last entry of each array. The 9s in extra and the ref
  // field must not reach the upload, which has to equal the plain one.
  struct Vertex {
    double xyz[3];
    double extra[2];
  } vertices[4] = {{{0, 0, 0}, {9, 9}}, {{1, 0, 0}, {9, 9}}, {{1, 1, 0}, {9, 9}}, {{0, 1, 0.5}, {9, 9}}};
  struct Element {
    int nodes[3];
    int ref;
  } elements[2] = {{{1, 2, 3}, 4}, {{1, 3, 4}, 4}};
  const double plain[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.5};
  const int nodes[6] = {1, 2, 3, 1, 3, 4};
  const double box[6] = {0, 1, 0, 1, 0, 1};
  LumDrawObject *reference = add(7), *strided = add(7), *subset = add(7), *stridedSubset = add(7);
  scene.attachData(reference, 4, plain, 2, nodes, nullptr, box);
  scene.attachData(strided, 4, vertices[0].xyz, vertices[3].xyz, 2, elements[0].nodes, elements[1].nodes,
                   box);
  // The list selects element 2 (nodes 1, 3, 4), so only its three vertices, nine floats, are
  // uploaded.
  const int list[1] = {2};
  testing::internal::CaptureStdout();
  scene.attachData(subset, 4, plain, 2, 1, nodes, list);
  scene.attachData(stridedSubset, 4, vertices[0].xyz, vertices[3].xyz, 2, 1, elements[0].nodes,
                   elements[1].nodes, list);
  // Console output is matched exactly, so changing these messages fails this test.
  const std::string subsetLines = "attachData 14 \nWarning: attachData without copy bounding box \n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), subsetLines + "attachData 10 \n" + subsetLines);
  gl = lumtest::functions(scene);
  auto stored = [&](LumDrawObject *obj) {
    LumBufferObject *b = scene.buffers.value(obj);
    return lumtest::readBufferFloats(gl, b->vbo[0].get(), 3 * b->nbrVertices);
  };
  EXPECT_EQ(strided->nbrElements, 2);
  EXPECT_EQ(stored(strided), stored(reference));
  EXPECT_EQ(scene.buffers.value(strided)->nbrElements, 2);
  for (LumDrawObject *obj : {subset, stridedSubset}) {
    EXPECT_EQ(obj->nbrElements, 1);
    EXPECT_EQ(scene.buffers.value(obj)->nbrElements, 1);
    EXPECT_EQ(stored(obj).size(), 9u) << "the three vertices of element 2";
    EXPECT_EQ(stored(obj), stored(stridedSubset));
  }
  // Without elements the strided form only records the count.
  scene.attachData(strided, 4, vertices[0].xyz, vertices[3].xyz, 0, elements[0].nodes, elements[1].nodes,
                   box);
  // With 0 elements the drawable's count drops to 0, while the buffer keeps the 2 from the earlier
  // upload.
  EXPECT_EQ(strided->nbrElements, 0);
  EXPECT_EQ(scene.buffers.value(strided)->nbrElements, 2);
}
} // namespace

namespace {
// A node number beyond the vertices fails the pack: nothing is converted or drawn, for straight and
// curved elements, and data attached before is dropped rather than left under the new count.
TEST_F(SceneAttach, FailedPackAttachesNothing) {
  // The check runs for both straight (7) and curved (8) triangles. Node 9 lies beyond the six
  // vertices, so the pack fails.
  for (int type : {7, 8}) {
    LumDrawObject *tri = add(type);
    const double xyz[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0};
    const int good[6] = {1, 2, 3, 4, 5, 6}, bad[6] = {1, 2, 9, 4, 5, 6};
    scene.attachData(tri, 6, xyz, 1, good, nullptr, nullptr);
    ASSERT_TRUE(scene.buffers.value(tri)->hasData(gl)) << type;
    testing::internal::CaptureStdout();
    scene.attachData(tri, 6, xyz, 1, bad, nullptr, nullptr);
    // The captured output is read only to end the capture; its text is not checked.
    testing::internal::GetCapturedStdout();
    // The drawable keeps its count of 1 while the buffer reports no data.
    EXPECT_EQ(tri->nbrElements, 1);
    EXPECT_FALSE(scene.buffers.value(tri)->hasData(gl)) << type;
  }
}
} // namespace
