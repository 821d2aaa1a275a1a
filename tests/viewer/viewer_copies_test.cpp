// Copies of the visible elements written to mesh files (plain and compact), and the extrema of the solution
// fields printed by the viewer.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using volumefixtures::addElements;

// Two triangles far apart (references 1 and 2), an edge of reference 5 on the second one, corners at
// vertices 1 and 5, and a tetrahedron on the second triangle and vertex 1.
LumObject *twoTriangles() {
  LumObject *object =
      volumefixtures::makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 10, 5}, {11, 10, 5}, {10, 11, 5}});
  for (int v = 1; v <= 6; v++) object->Ver.ref[v] = 10 * v;
  addElements(object, LUM_TYP_TRI, {{1, 2, 3, 1}, {4, 5, 6, 2}});
  addElements(object, LUM_TYP_EDG, {{4, 5, 5}});
  addElements(object, LUM_TYP_TET, {{4, 5, 6, 1, 3}});
  LumEntityArrays &cor = object->Cor;
  cor.nbr = cor.max = 2;
  cor.nod = lum_NewArray<int>(3);
  cor.ref = lum_NewArray<int>(3);
  cor.nod[1] = 1;
  cor.nod[2] = 5;
  return object;
}

// A field of `fieldTyp` on the vertices of `object`, `width` reals per vertex, appended to its list.
void addVertexField(LumObject *object, FieldTyp fieldTyp, int width, const std::vector<double> &perVertex) {
  LumSolution *sol = lum_NewSolution();
  sol->ownsValues = 1;
  sol->dim = 3;
  sol->nbrEnt = object->Ver.nbr;
  sol->fieldTyp = fieldTyp;
  sol->nbrNod = 1;
  sol->values = lum_NewArray<double>(static_cast<size_t>(width) * (object->Ver.nbr + 1));
  std::copy(perVertex.begin(), perVertex.end(), sol->values + width);
  LumSolution **last = &object->Ver.sol;
  while (*last) last = &(*last)->next;
  *last = sol;
}

class ViewerCopies : public ViewerWindow<128> {
protected:
  // Displays the object with its edges shown (they are hidden by default).
  void display(LumObject *object) {
    capturedOutput([&] {
      viewer->clearScene();
      viewer->lum_displayObject(object, true);
    });
    if (LumDrawObject *edge = viewer->findObject(3, 5)) edge->visible = true;
  }
  // Writes the copy to "out.mesh" and reads it back.
  LumObjectPtr copyAndRead(bool compact) {
    LumStatus status{};
    int code = 0;
    capturedOutput([&] {
      code = compact ? viewer->copyVisibleSurfaceCompact("out.mesh", &status)
                     : viewer->copyVisibleSurface("out.mesh", &status);
    });
    EXPECT_EQ(code, LUM_SUCCESS) << status.message;
    LumObject *read = nullptr;
    lum_NewInterface(&read);
    capturedOutput(
        [&] { EXPECT_EQ(lum_OpenMesh(read, "out.mesh", &status), LUM_SUCCESS) << status.message; });
    return LumObjectPtr(read);
  }
  static std::vector<int> nodes(const LumEntityArrays &a, int k) {
    return a.nod ? std::vector<int>(a.nod + k, a.nod + k * (a.nbr + 1)) : std::vector<int>();
  }
  static std::vector<int> refs(const LumEntityArrays &a) {
    return a.ref ? std::vector<int>(a.ref + 1, a.ref + a.nbr + 1) : std::vector<int>();
  }
};

TEST_F(ViewerCopies, PlainCopyKeepsTheVisibleReferenceAndTheNumbering) {
  display(twoTriangles());
  viewer->findObject(7, 1)->visible = false;
  LumObjectPtr out = copyAndRead(false);
  EXPECT_EQ(out->Ver.nbr, 6);
  EXPECT_EQ(nodes(out->Tri, 3), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(refs(out->Tri), (std::vector<int>{2}));
  EXPECT_EQ(nodes(out->Edg, 2), (std::vector<int>{4, 5}));
  EXPECT_EQ(out->Tet.nbr, 1);
  EXPECT_EQ(out->Cor.nbr, 2);
  // The displayed mesh is untouched.
  EXPECT_EQ(viewer->mesh->Tri.nbr, 2);
  EXPECT_EQ(viewer->mesh->Ver.nbr, 6);
}

TEST_F(ViewerCopies, CompactCopyRenumbersTheUsedVertices) {
  display(twoTriangles());
  viewer->findObject(7, 1)->visible = false;
  LumObjectPtr out = copyAndRead(true);
  ASSERT_EQ(out->Ver.nbr, 3);
  EXPECT_EQ(nodes(out->Tri, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(refs(out->Tri), (std::vector<int>{2}));
  EXPECT_EQ(nodes(out->Edg, 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(refs(out->Edg), (std::vector<int>{5}));
  for (int v = 1; v <= 3; v++) {
    EXPECT_DOUBLE_EQ(out->crdVer[3 * v], viewer->mesh->crdVer[3 * (v + 3)]) << v;
    EXPECT_DOUBLE_EQ(out->crdVer[3 * v + 1], viewer->mesh->crdVer[3 * (v + 3) + 1]) << v;
    EXPECT_EQ(out->Ver.ref[v], 10 * (v + 3));
  }
  // The corner on vertex 1 goes, the one on vertex 5 stays as vertex 2.
  EXPECT_EQ(nodes(out->Cor, 1), (std::vector<int>{2}));
  // The tetrahedron names vertex 1, which is no longer written: it goes rather than name a wrong vertex.
  EXPECT_EQ(out->Tet.nbr, 0);
}

TEST_F(ViewerCopies, CompactCopyKeepsUnfilteredElementsOnKeptVertices) {
  LumObject *object = twoTriangles();
  object->Tet.nod[7] = 4; // the tetrahedron now lies on the second triangle's vertices only
  display(object);
  viewer->findObject(7, 1)->visible = false;
  LumObjectPtr out = copyAndRead(true);
  ASSERT_EQ(out->Tet.nbr, 1);
  EXPECT_EQ(nodes(out->Tet, 4), (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(refs(out->Tet), (std::vector<int>{3}));
}

TEST_F(ViewerCopies, NewNumbersFollowTheOrderOfFirstUse) {
  display(twoTriangles());
  // Both references shown: the first triangle's vertices come first, then the second's; the edge adds none.
  LumObjectPtr out = copyAndRead(true);
  EXPECT_EQ(out->Ver.nbr, 6);
  EXPECT_EQ(nodes(out->Tri, 3), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(nodes(out->Cor, 1), (std::vector<int>{1, 5}));
}

TEST_F(ViewerCopies, EverythingHidden) {
  display(twoTriangles());
  viewer->findObject(7, 1)->visible = false;
  viewer->findObject(7, 2)->visible = false;
  viewer->findObject(3, 5)->visible = false;
  LumObjectPtr plain = copyAndRead(false);
  EXPECT_EQ(plain->Ver.nbr, 6);
  EXPECT_EQ(plain->Tri.nbr, 0);
  EXPECT_EQ(plain->Edg.nbr, 0);
  LumStatus status{};
  int code = 0;
  capturedOutput([&] { code = viewer->copyVisibleSurfaceCompact("none.mesh", &status); });
  // With no vertex left the writer decides; whatever it says, no vertex may be written.
  if (code == LUM_SUCCESS) {
    LumObject *read = nullptr;
    lum_NewInterface(&read);
    LumObjectPtr owner(read);
    capturedOutput([&] { lum_OpenMesh(read, "none.mesh", &status); });
    EXPECT_EQ(read->Ver.nbr, 0);
  }
}

TEST_F(ViewerCopies, FailedWriteReturnsTheWritersCode) {
  display(twoTriangles());
  LumStatus status{};
  int code = 0;
  capturedOutput([&] { code = viewer->copyVisibleSurface("no_such_dir/out.mesh", &status); });
  EXPECT_NE(code, LUM_SUCCESS);
  EXPECT_STRNE(status.message, "");
}

// The File menu's writes: the whole mesh whatever is hidden; the capping refuses a viewer without a mesh.
TEST_F(ViewerCopies, MenuWritesOfTheWholeMeshAndTheCapping) {
  int code = 0;
  EXPECT_EQ(capturedOutput([&] { code = viewer->writeCappingMesh("cap.meshb"); }),
            "  ## ERROR: no mesh to cap: cap.meshb not written\n");
  EXPECT_EQ(code, LUM_FAILURE);
  EXPECT_FALSE(exists("cap.meshb"));

  display(twoTriangles());
  viewer->findObject(7, 1)->visible = false;
  LumStatus status{};
  capturedOutput([&] { code = viewer->writeMesh("whole.meshb", &status); });
  ASSERT_EQ(code, LUM_SUCCESS) << status.message;
  LumObject *read = nullptr;
  lum_NewInterface(&read);
  LumObjectPtr owned(read);
  capturedOutput(
      [&] { EXPECT_EQ(lum_OpenMesh(read, "whole.meshb", &status), LUM_SUCCESS) << status.message; });
  EXPECT_EQ(nodes(read->Tri, 3), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(read->Tet.nbr, 1);
  capturedOutput([&] { code = viewer->writeMesh("no_such_dir/whole.meshb", &status); });
  EXPECT_NE(code, LUM_SUCCESS);
}

TEST_F(ViewerCopies, VertexExtremaOfEveryFieldAndRangeOfTheDisplayedOne) {
  LumObject *object = twoTriangles();
  addVertexField(object, LUM_SCALAR, 1, {3, -1, 7, 7, -1, 0});
  // Vectors: x = v, y = -2v, z = 0.
  std::vector<double> vectors;
  for (int v = 1; v <= 6; v++) vectors.insert(vectors.end(), {double(v), -2.0 * v, 0});
  addVertexField(object, LUM_VECTOR, 3, vectors);
  // Metrics m11 m12 m13 m22 m23 m33, diagonal v, 1, 1: determinant v.
  std::vector<double> metrics;
  for (int v = 1; v <= 6; v++) metrics.insert(metrics.end(), {double(v), 0, 0, 1, 0, 1});
  addVertexField(object, LUM_METRIC, 6, metrics);
  display(object);
  viewer->curSol = 1;
  viewer->nbrVertexFields = 3;
  const struct {
    int vecComp, displayed;
    const char *printed;
    double min, max;
  } cases[] = {
      {2, 2,
       "  Extrema Solution 1 : [-1, 7]  Min vertex 2, Max vertex 3\n"
       "  Extrema Solution 2 : [-12, -2]  Min vertex 6, Max vertex 1\n"
       "  Extrema Solution 3 : [1, 6]  Min vertex 1, Max vertex 6\n",
       -12, -2},
      {1, 1,
       "  Extrema Solution 1 : [-1, 7]  Min vertex 2, Max vertex 3\n"
       "  Extrema Solution 2 : [1, 6]  Min vertex 1, Max vertex 6\n"
       "  Extrema Solution 3 : [1, 6]  Min vertex 1, Max vertex 6\n",
       -1, 7},
      {0, 3, nullptr, 1, 6},
  };
  for (const auto &c : cases) {
    viewer->vecComp = c.vecComp;
    viewer->vertexFieldIndex = c.displayed;
    viewer->solMin = std::numeric_limits<double>::infinity();
    viewer->solMax = -std::numeric_limits<double>::infinity();
    const std::string out = capturedOutput([&] { viewer->printSolutionExtrema(); });
    if (c.printed) {
      EXPECT_EQ(out, c.printed) << c.vecComp;
    }
    EXPECT_EQ(viewer->solMin, c.min) << c.vecComp;
    EXPECT_EQ(viewer->solMax, c.max) << c.vecComp;
  }
}

TEST_F(ViewerCopies, ExtremaWithoutVertexFieldsDisplayed) {
  LumObject *object = twoTriangles();
  addVertexField(object, LUM_SCALAR, 1, {3, -1, 7, 7, -1, 0});
  display(object);
  viewer->curSol = 0;
  viewer->nbrVertexFields = 2;
  viewer->solMin = 5;
  viewer->solMax = 6;
  EXPECT_EQ(capturedOutput([&] { viewer->printSolutionExtrema(); }),
            "  Extrema Solution 1 : [inf, -inf]  Extrema Solution 2 : [inf, -inf]");
  EXPECT_EQ(viewer->solMin, 5);
  EXPECT_EQ(viewer->solMax, 6);
}

TEST_F(ViewerCopies, ElementExtremaOfTetrahedra) {
  LumObject *object = twoTriangles();
  volumefixtures::addScalarField(object->Tet, 1, 4, {0, 0, 0, 0, 2.5, -0.5, 1, 0});
  display(object);
  viewer->curSol = 2;
  viewer->nbrVertexFields = 0;
  viewer->elementFieldIndex = 1;
  viewer->solMin = std::numeric_limits<double>::infinity();
  viewer->solMax = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(capturedOutput([&] { viewer->printSolutionExtrema(); }), "  Extrema Solution 1 : [-0.5, 2.5]\n");
  EXPECT_EQ(viewer->solMin, -0.5);
  EXPECT_EQ(viewer->solMax, 2.5);
}

} // namespace

namespace {

TEST_F(ViewerCopies, EdgesHiddenByTheEdgeSettingAreNotWritten) {
  capturedOutput([&] {
    viewer->clearScene();
    viewer->lum_displayObject(twoTriangles(), true);
  });
  ASSERT_FALSE(viewer->findObject(3, 5)->visible);
  LumObjectPtr out = copyAndRead(false);
  EXPECT_EQ(out->Edg.nbr, 0);
  EXPECT_EQ(out->Tri.nbr, 2);
}

TEST_F(ViewerCopies, ExtremaOfMisfitAndNonScalarFields) {
  LumObject *object = twoTriangles();
  addVertexField(object, LUM_SCALAR, 1, {3, -1, 7, 7, -1, 0});
  object->Ver.sol->nbrEnt = 4; // fewer values than vertices: said, then scanned as they are
  LumSolution *tet = lum_NewSolution();
  tet->ownsValues = 1;
  tet->dim = 3;
  tet->nbrEnt = 1;
  tet->fieldTyp = LUM_VECTOR;
  tet->nbrNod = 1;
  tet->values = lum_NewArray<double>(6);
  object->Tet.sol = tet;
  display(object);
  viewer->curSol = 1;
  viewer->nbrVertexFields = 1;
  viewer->vertexFieldIndex = 1;
  EXPECT_EQ(capturedOutput([&] { viewer->printSolutionExtrema(); }),
            "error\n  Extrema Solution 1 : [-1, 7]  Min vertex 2, Max vertex 3\n");
  viewer->curSol = 2;
  viewer->nbrVertexFields = 0;
  viewer->solMin = 1;
  viewer->solMax = 2;
  EXPECT_EQ(capturedOutput([&] { viewer->printSolutionExtrema(); }),
            "case not scalar for elements not implemented yet \n");
  EXPECT_EQ(viewer->solMin, 1);
  EXPECT_EQ(viewer->solMax, 2);
}

} // namespace
