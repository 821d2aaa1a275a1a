/*
 * Checks lum_CappingByPlane and lum_CappingByRadialDistance, which turn a list of cut elements
 * into a target object holding the section's vertices, triangles and trace edges, with a link from
 * each triangle back to its element. Each test builds a small mesh through TestMesh, selects the
 * cut elements (lum_GetCutEntitiesPar or lum_GetRadialCutEntities) and caps them into the target
 * of a Capped helper, which owns the target and the two link arrays. Results are checked through
 * counts, the orientation of triangle normals, the summed area, interpolated vertex fields and
 * what the library prints to standard output.
 */
#include "lummsh/sections/capping.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/radial_cuts.h"
#include "section_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

using lumtest::TestMesh;

// A capping result: the target object and its links.
struct Capped {
  // Made by lum_NewInterface in the constructor and released by lum_FreeInterface in the
  // destructor, so every test gets a fresh, empty target.
  LumObject *target = nullptr;
  // Link arrays filled by the capping, indexed from 1 like the triangles; freed in the destructor,
  // so they stay readable as long as the Capped lives.
  CutFaceLink *triLinks = nullptr, *quaLinks = nullptr;
  // Stays -1 until byPlane runs; tests that call lum_CappingByPlane directly leave it there.
  int rc = -1;
  LumStatus status;
  Capped() { lum_NewInterface(&target); }
  ~Capped() {
    lum_FreeInterface(&target);
    free(triLinks);
    free(quaLinks);
  }
  // Two steps: lum_GetCutEntitiesPar lists the elements of type typ that the plane cuts, then
  // lum_CappingByPlane builds the section from that list into target. The first call's status is
  // not checked; an empty list shows up as a failing rc, since a count of zero is refused.
  void byPlane(LumObject *source, const double plane[4], EntTyp typ) {
    int n = 0, *list = nullptr;
    lum_GetCutEntitiesPar(source, plane, typ, &n, &list, &status);
    rc = lum_CappingByPlane(source, plane, typ, n, list, target, &triLinks, &quaLinks, &status);
    free(list);
  }
  // Vertices are numbered from 1, so vertex v starts at 3 * v and slot 0 is unused.
  const double *vertex(int v) const { return target->crdVer + 3 * v; }
  // Cross product of the sides a->b and a->c of triangle t (numbered from 1): it follows the
  // triangle's winding and its length is twice the triangle's area.
  void normal(int t, double n[3]) const {
    const int *tri = target->Tri.nod + 3 * t;
    const double *a = vertex(tri[0]), *b = vertex(tri[1]), *c = vertex(tri[2]);
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * w[2] - u[2] * w[1];
    n[1] = u[2] * w[0] - u[0] * w[2];
    n[2] = u[0] * w[1] - u[1] * w[0];
  }
  // Sums half the normal lengths over triangles 1..Tri.nbr; a right triangle with unit legs gives
  // |n| = 1 and adds 0.5.
  double area() const {
    double total = 0, n[3];
    for (int t = 1; t <= target->Tri.nbr; t++) {
      normal(t, n);
      total += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return total;
  }
};

TEST(Capping, ElementsAroundACrossedEdgeShareItsVertex) {
  TestMesh mesh;
  // Edge 1-2 along z through the plane z = 0, six tetrahedra around it on a ring at z = 0 (vertices 3..8).
  std::vector<double> xyz = {0, 0, -1, 0, 0, 1};
  std::vector<int> tets;
  // Ring vertex r sits at angle r * 60 degrees; tetrahedron r joins the edge to ring vertices r
  // and r + 1, the last wrapping back to the first so the ring closes.
  for (int r = 0; r < 6; r++) {
    xyz.insert(xyz.end(), {std::cos(r * M_PI / 3), std::sin(r * M_PI / 3), 0});
    tets.insert(tets.end(), {1, 2, 3 + r, 3 + (r + 1) % 6});
  }
  mesh.setVertices(xyz);
  // References 4 on the first three elements and 5 on the last three; below, triangle t must carry
  // element t's reference and link to element t.
  mesh.setElements(LUM_TYP_TET, tets, {4, 4, 4, 5, 5, 5});
  const double plane[4] = {0, 0, 1, 0};
  Capped cap;
  cap.byPlane(mesh.object, plane, LUM_TYP_TET);
  ASSERT_EQ(cap.rc, LUM_SUCCESS);
  EXPECT_EQ(cap.target->dim, 3);
  // One vertex on the shared edge, and the ring vertices, on the plane, reached from vertex 2 (t = 1).
  EXPECT_EQ(cap.target->Ver.nbr, 7);
  EXPECT_EQ(cap.target->Tri.nbr, 6);
  EXPECT_EQ(cap.target->Qua.nbr, 0);
  for (int t = 1; t <= 6; t++) {
    double n[3];
    cap.normal(t, n);
    // Each triangle faces along the plane's normal (0, 0, 1), whatever the winding of the element
    // it comes from.
    EXPECT_GT(n[2], 0.0);
    EXPECT_EQ(cap.target->Tri.ref[t], t <= 3 ? 4 : 5);
    EXPECT_EQ(cap.triLinks[t].typ, LUM_TYP_TET);
    EXPECT_EQ(cap.triLinks[t].idx, t);
    EXPECT_EQ(cap.triLinks[t].ref, cap.target->Tri.ref[t]);
  }
  for (int v = 1; v <= 7; v++) EXPECT_EQ(cap.vertex(v)[2], 0.0);
  // Six triangles with two unit sides at 60 degrees: 6 * 0.5 * sin(60 deg) = 3 * sqrt(3) / 2,
  // about 2.598, the whole hexagon with nothing missing or counted twice.
  EXPECT_NEAR(cap.area(), 6 * 0.5 * std::sin(M_PI / 3), 1e-12);
}

// Every numbering of one cube cut in a hexagon: up to six face diagonals and an inner diagonal are crossed
// besides six edges, more vertices than the cube has edges.
TEST(Capping, HexagonalSectionOfAHexahedronHoldsEveryCrossedDiagonal) {
  const std::vector<double> cube = lumtest::unitCube();
  // x + y + z = 1.5 cuts the unit cube in a regular hexagon of side sqrt(2) / 2, area 3 * sqrt(3)
  // / 4, about 1.299.
  const double plane[4] = {1, 1, 1, -1.5};
  std::vector<int> numbers(8);
  // numbers[k] is the number given to cube corner k; next_permutation walks all 8! = 40320
  // numberings, starting from the identity.
  std::iota(numbers.begin(), numbers.end(), 1);
  int most = 0;
  do {
    TestMesh mesh;
    std::vector<double> xyz(24);
    for (int k = 0; k < 8; k++)
      for (int i = 0; i < 3; i++) xyz[3 * (numbers[k] - 1) + i] = cube[3 * k + i];
    mesh.setVertices(xyz);
    mesh.setElements(LUM_TYP_HEX, numbers);
    std::vector<double> field;
    // A linear field, so interpolation along any crossed segment, edge or diagonal, must reproduce
    // it exactly; xyz is read by number, so field[v] belongs to vertex v + 1.
    for (int v = 0; v < 8; v++) field.push_back(2 * xyz[3 * v] - xyz[3 * v + 1] + 0.5 * xyz[3 * v + 2]);
    mesh.addVertexField(LUM_SCALAR, field);
    Capped cap;
    cap.byPlane(mesh.object, plane, LUM_TYP_HEX);
    ASSERT_EQ(cap.rc, LUM_SUCCESS);
    // Largest vertex count over all numberings; the check after the loop needs some numbering to
    // reach 13.
    most = std::max(most, cap.target->Ver.nbr);
    // ASSERT inside the loop ends the test at the first numbering that fails instead of reporting
    // thousands.
    ASSERT_NEAR(cap.area(), 3 * std::sqrt(3.0) / 4, 1e-9);
    const double *values = cap.target->Ver.sol->values;
    for (int v = 1; v <= cap.target->Ver.nbr; v++) {
      const double *p = cap.vertex(v);
      ASSERT_NEAR(p[0] + p[1] + p[2], 1.5, 1e-12);
      ASSERT_NEAR(values[v], 2 * p[0] - p[1] + 0.5 * p[2], 1e-12); // also on the diagonals
    }
  } while (std::next_permutation(numbers.begin(), numbers.end()));
  EXPECT_EQ(most, 13);
}

TEST(Capping, VertexFieldsOfEveryKindAreInterpolated) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  std::vector<double> vectors, metrics, matrices;
  // Vertex v gets components 10v + c, 100v + c and -v - 0.1c, so along edge 1-2 each component
  // changes by 10, 100 or -1 per unit of t.
  for (int v = 0; v < 4; v++) {
    for (int c = 0; c < 3; c++) vectors.push_back(10 * v + c);
    for (int c = 0; c < 6; c++) metrics.push_back(100 * v + c);
    for (int c = 0; c < 9; c++) matrices.push_back(-v - 0.1 * c);
  }
  mesh.addVertexField(LUM_VECTOR, vectors);
  mesh.addVertexField(LUM_METRIC, metrics);
  mesh.addVertexField(LUM_MATRIX, matrices);
  // Set on the first field only; the target's first field must carry them over.
  mesh.object->Ver.sol->iteration = 12;
  mesh.object->Ver.sol->time = 0.5;
  const double plane[4] = {1, 0, 0, -0.25}; // crosses edges 1-2 (t = 0.25), and from 2 to 3 and 4
  Capped cap;
  cap.byPlane(mesh.object, plane, LUM_TYP_TET);
  // Three crossed edges give three vertices and one triangle.
  ASSERT_EQ(cap.target->Ver.nbr, 3);
  const LumSolution *sol = cap.target->Ver.sol;
  ASSERT_NE(sol, nullptr);
  EXPECT_EQ(sol->fieldTyp, LUM_VECTOR);
  EXPECT_EQ(sol->nbrEnt, 3);
  EXPECT_EQ(sol->iteration, 12);
  EXPECT_EQ(sol->time, 0.5);
  EXPECT_EQ(sol->name[0], '\0');
  // Vertex 1 on edge 1-2 at t = 0.25: between (0, 1, 2) and (10, 11, 12).
  EXPECT_DOUBLE_EQ(sol->values[3], 2.5);
  EXPECT_DOUBLE_EQ(sol->values[5], 4.5);
  ASSERT_NE(sol->next, nullptr);
  EXPECT_EQ(sol->next->fieldTyp, LUM_METRIC);
  // Metric component 5 of vertex 1: 5 + 0.25 * (105 - 5) = 30; six entries per vertex, vertex 1
  // starting at 6.
  EXPECT_DOUBLE_EQ(sol->next->values[6 + 5], 30.0);
  ASSERT_NE(sol->next->next, nullptr);
  // Matrix component 8: -0.8 at node 1 and -1.8 at node 2, so -0.8 + 0.25 * (-1) = -1.05.
  EXPECT_DOUBLE_EQ(sol->next->next->values[9 + 8], -0.25 - 0.8);
  // The target's fields are chained in the order they were added to the source, vector, metric
  // then matrix, and the chain ends there.
  EXPECT_EQ(sol->next->next->next, nullptr);
}

TEST(Capping, TracesOnTheSurfaceBecomeEdges) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  // Three surface triangles with references 21, 22, 23; only the two holding vertex 2, the one
  // vertex with x > 0.25, are crossed.
  mesh.setElements(LUM_TYP_TRI, {1, 2, 3, 2, 3, 4, 1, 3, 4}, {21, 22, 23});
  const double plane[4] = {1, 0, 0, -0.25};
  Capped cap;
  testing::internal::CaptureStdout();
  cap.byPlane(mesh.object, plane, LUM_TYP_TET);
  // The capping must print nothing for this input.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Triangle 1-2-3 has edges 1-2 and 2-3 crossed; 2-3-4 has 2-3 and 2-4; 1-3-4 none.
  ASSERT_EQ(cap.target->Edg.nbr, 2);
  // Each trace edge keeps the reference of the surface triangle it comes from, in the triangles'
  // order.
  EXPECT_EQ(cap.target->Edg.ref[1], 21);
  EXPECT_EQ(cap.target->Edg.ref[2], 22);
  for (int e = 1; e <= 2; e++) {
    // Edges are numbered from 1 with two nodes each; the ends must be two different section
    // vertices among the three.
    const int *edge = cap.target->Edg.nod + 2 * e;
    EXPECT_NE(edge[0], edge[1]);
    EXPECT_GE(std::min(edge[0], edge[1]), 1);
    EXPECT_LE(std::max(edge[0], edge[1]), 3);
  }
}

TEST(Capping, EmptyListIsRefusedAndLeavesTheTarget) {
  TestMesh mesh;
  mesh.setVertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  Capped cap;
  // Marker value: the refused calls below must leave the target alone, so dim is still 2
  // afterwards.
  cap.target->dim = 2;
  const double plane[4] = {1, 0, 0, -0.25};
  const int list[1] = {1};
  EXPECT_EQ(lum_CappingByPlane(mesh.object, plane, LUM_TYP_TET, 0, list, cap.target, &cap.triLinks,
                               &cap.quaLinks, &cap.status),
            LUM_FAILURE);
  EXPECT_STREQ(cap.status.message, "NULL (nbrCutEnt)    parameter on input\n");
  EXPECT_EQ(cap.target->dim, 2);
  // A positive count with no list is refused the same way, naming lstCutEnt.
  EXPECT_EQ(lum_CappingByPlane(mesh.object, plane, LUM_TYP_TET, 1, nullptr, cap.target, &cap.triLinks,
                               &cap.quaLinks, &cap.status),
            LUM_FAILURE);
  EXPECT_STREQ(cap.status.message, "NULL (lstCutEnt)    parameter on input\n");
}

TEST(Capping, ElementsThatCannotBeSplitAreReported) {
  TestMesh mesh;
  // A straight P2 tetrahedron: its crossing points are made, but no triangle.
  mesh.setVertices({0,   0,   0, 1, 0,   0, 0, 1, 0,   0,   0, 1,   0.5, 0,   0,
                    0.5, 0.5, 0, 0, 0.5, 0, 0, 0, 0.5, 0.5, 0, 0.5, 0,   0.5, 0.5});
  // Element type 15 with ten nodes: four corners then six edge middles.
  mesh.setElements(15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const double plane[4] = {1, 0, 0, -0.75};
  Capped cap;
  testing::internal::CaptureStdout();
  // The capping prints that type 15 is not handled; its three crossing points are still made but
  // no triangle, as the counts below show.
  cap.byPlane(mesh.object, plane, 15);
  // Entity 9 lies beyond the single tetrahedron set below: it is reported on standard output and
  // skipped, and the call still succeeds with the triangle of entity 1.
  const int outside[2] = {1, 9};
  LumStatus status;
  Capped other;
  mesh.setElements(LUM_TYP_TET, {1, 2, 3, 4});
  EXPECT_EQ(lum_CappingByPlane(mesh.object, plane, LUM_TYP_TET, 2, outside, other.target, &other.triLinks,
                               &other.quaLinks, &status),
            LUM_SUCCESS);
  // One capture spans both cappings, so both messages arrive together in call order.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " lum_capping undefined for type 15 \n"
                                                    "  .... problem id entity 9 iEnt 1 [0-1] nbrFac 0 \n");
  EXPECT_EQ(cap.target->Ver.nbr, 3);
  EXPECT_EQ(cap.target->Tri.nbr, 0);
  EXPECT_EQ(other.target->Tri.nbr, 1);
}

// A block of hexahedra around the z axis cut by the cylinder of radius 1: triangles face away from the
// axis, and every vertex lies on an edge crossing radius 1.
TEST(Capping, CylinderSectionFacesAwayFromTheAxis) {
  TestMesh mesh;
  const int n = 4; // cells per side over [-2, 2] x [-2, 2] x [0, 1]
  std::vector<double> xyz;
  for (int k = 0; k <= 1; k++)
    for (int j = 0; j <= n; j++)
      for (int i = 0; i <= n; i++) xyz.insert(xyz.end(), {-2.0 + i + 0.1 * k, -2.0 + j, double(k)});
  mesh.setVertices(xyz);
  // Vertex number of grid point (i, j, k), from 1, with i fastest.
  auto id = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  std::vector<int> hexes;
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++)
      hexes.insert(hexes.end(), {id(i, j, 0), id(i + 1, j, 0), id(i + 1, j + 1, 0), id(i, j + 1, 0),
                                 id(i, j, 1), id(i + 1, j, 1), id(i + 1, j + 1, 1), id(i, j + 1, 1)});
  mesh.setElements(LUM_TYP_HEX, hexes);
  const double axis[3] = {0, 0, 1}, centre[3] = {0, 0, 0};
  const double radius = 1.3;
  LumStatus status;
  int count = 0, *list = nullptr;
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_GetRadialCutEntities(mesh.object, axis, centre, radius, LUM_TYP_HEX, &count, &list, &status),
            0);
  // The radial selection prints to standard output; the captured text is discarded.
  testing::internal::GetCapturedStdout();
  ASSERT_GT(count, 0);
  Capped cap;
  ASSERT_EQ(lum_CappingByRadialDistance(mesh.object, axis, centre, radius, LUM_TYP_HEX, count, list,
                                        cap.target, &cap.triLinks, &cap.quaLinks, &status),
            LUM_SUCCESS);
  free(list);
  ASSERT_GT(cap.target->Tri.nbr, 0);
  EXPECT_EQ(cap.target->Edg.nbr, 0); // no traces for the cylinder
  for (int t = 1; t <= cap.target->Tri.nbr; t++) {
    double nrm[3], c[3] = {0, 0, 0};
    cap.normal(t, nrm);
    for (int v = 0; v < 3; v++)
      for (int i = 0; i < 3; i++) c[i] += cap.vertex(cap.target->Tri.nod[3 * t + v])[i] / 3;
    // Normal dotted with the centroid's direction away from the axis in the xy plane: non-negative
    // means the triangle faces outward.
    EXPECT_GE(nrm[0] * c[0] + nrm[1] * c[1], 0.0) << "triangle " << t;
  }
  for (int v = 1; v <= cap.target->Ver.nbr; v++) {
    const double *p = cap.vertex(v);
    // Loose bound: each vertex only has to lie near the cylinder of radius 1.3.
    EXPECT_NEAR(std::hypot(p[0], p[1]), radius, 0.25);
  }
}

} // namespace

TEST(Capping, TargetArraysAreSizedByTheSection) {
  // Hexahedra allow twelve triangles each; a plane through one layer of a 3 x 3 x 2 block yields two per
  // element. The target's triangles (and their links) are as many as the section has.
  TestMesh mesh;
  std::vector<double> xyz;
  // 4 x 4 x 3 grid points, i fastest; 3 x 3 x 2 = 18 hexahedra, all with reference 1.
  auto id = [](int i, int j, int k) { return 1 + i + 4 * (j + 4 * k); };
  for (int k = 0; k < 3; k++)
    for (int j = 0; j < 4; j++)
      for (int i = 0; i < 4; i++) xyz.insert(xyz.end(), {double(i), double(j), double(k)});
  std::vector<int> hexes;
  for (int k = 0; k < 2; k++)
    for (int j = 0; j < 3; j++)
      for (int i = 0; i < 3; i++)
        hexes.insert(hexes.end(),
                     {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1),
                      id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)});
  mesh.setVertices(xyz);
  mesh.setElements(LUM_TYP_HEX, hexes, std::vector<int>(18, 1));
  // z = 0.5 crosses only the lower layer of nine hexahedra, so the section is the 3 x 3 square of
  // area 9.
  const double plane[4] = {0, 0, 1, -0.5};
  Capped cap;
  cap.byPlane(mesh.object, plane, LUM_TYP_HEX);
  ASSERT_EQ(cap.rc, LUM_SUCCESS);
  EXPECT_GT(cap.target->Tri.nbr, 0);
  EXPECT_LT(cap.target->Tri.nbr, 12 * 9);
  // max equal to nbr means the arrays are allocated to the section's actual size, not to a
  // per-element bound such as 12 * 9 triangles.
  EXPECT_EQ(cap.target->Tri.max, cap.target->Tri.nbr);
  EXPECT_EQ(cap.target->Ver.max, cap.target->Ver.nbr);
  EXPECT_NEAR(cap.area(), 9.0, 1e-12);
  for (int t = 1; t <= cap.target->Tri.nbr; t++) EXPECT_EQ(cap.triLinks[t].typ, LUM_TYP_HEX);
}
