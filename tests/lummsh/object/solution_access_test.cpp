/*
 * Tests how solution fields are read from and attached to a mesh object, and the values the
 * library derives from them: scalars from vectors, determinants, gathered and spread vertex
 * fields, parametric coordinates and angles between normals. Each test fills the per-kind lists of
 * a fixtures::Mesh with records from fixtures::field. It then calls the library and checks
 * returned pointers, out-parameters, status messages and captured stdout. Every values array
 * starts with a slot for entity 0, so checks read from the end of that slot onward.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::field;

namespace {

// Copies the half-open span [first, last) of a values array into a vector, so a whole stretch can
// be compared at once while entity 0's leading slot is skipped.
std::vector<double> range(const double *values, size_t first, size_t last) {
  return std::vector<double>(values + first, values + last);
}

} // namespace

TEST(SolutionAccess, ReadsTheIthFieldOfServedKinds) {
  fixtures::Mesh mesh;
  mesh->dim = 3;
  LumSolution *a = field(3, LUM_SCALAR, 2, 1, {0, 1, 2}, "a");
  LumSolution *b = field(3, LUM_VECTOR, 2, 1, {0, 0, 0, 1, 2, 3, 4, 5, 6}, "b", 2);
  b->iteration = 7;
  b->time = 0.5;
  fixtures::append(mesh->Tet.sol, a);
  fixtures::append(mesh->Tet.sol, b);
  fixtures::append(mesh->Edg.sol, field(3, LUM_SCALAR, 1, 1, {0, 1}));
  fixtures::append(mesh->solPolyhedra, field(3, LUM_SCALAR, 1, 1, {0, 8}));

  LumStatus status{};
  int nbrEnt = -1, fieldTyp = -1, iteration = -1, degree = -1, nbrNod = -1;
  double time = -1;
  // Kind 105 reaches the Tet.sol list here, and index 2 picks b, the second record. The test
  // expects b's own array pointer back, and every out-parameter taken from b.
  double *values = lum_GetSolutionArray(mesh.object, 105, 2, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                                        &nbrNod, &status);
  EXPECT_EQ(values, b->values);
  EXPECT_EQ(nbrEnt, 2);
  EXPECT_EQ(fieldTyp, LUM_VECTOR);
  EXPECT_EQ(iteration, 7);
  EXPECT_EQ(time, 0.5);
  EXPECT_EQ(degree, 2);
  EXPECT_EQ(nbrNod, 1);
  // Kind 136 reaches solPolyhedra, so a field placed there is served as well.
  EXPECT_NE(lum_GetSolutionArray(mesh.object, 136, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                 &status),
            nullptr);
  lum_FreeSolutionList(mesh->solPolyhedra); // freed with the object only alongside polygon tables
  mesh->solPolyhedra = nullptr;

  // A third field of a kind with two: the record is missing.
  iteration = 42;
  // Asking for a record past the end fails. nbrEnt is reset to 0 while iteration keeps the value
  // the test planted.
  EXPECT_EQ(lum_GetSolutionArray(mesh.object, 105, 3, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                 &status),
            nullptr);
  EXPECT_STREQ(status.message, "Invalid request to get a solution\n");
  EXPECT_EQ(nbrEnt, 0);
  EXPECT_EQ(iteration, 42); // written only on success

  // Edges and corners are not served, whatever the object holds; kind 0 is silent.
  for (SolTyp sol : {102, 109, 101, 130}) {
    EXPECT_EQ(lum_GetSolutionArray(mesh.object, sol, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                                   &nbrNod, &status),
              nullptr);
    EXPECT_EQ(std::string(status.message),
              " lum_GetSolutionArray is undefined for Typ " + std::to_string(sol) + " !\n");
  }
  // The status is cleared first, so the empty message checked below shows that kind 0 writes
  // nothing at all.
  status = LumStatus{};
  EXPECT_EQ(lum_GetSolutionArray(mesh.object, 0, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                 &status),
            nullptr);
  EXPECT_STREQ(status.message, "");
  // A null object is caught before any kind is looked at, and gets its own message.
  EXPECT_EQ(
      lum_GetSolutionArray(nullptr, 105, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod, &status),
      nullptr);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

TEST(SolutionAccess, JacobianListsAndValueArrays) {
  fixtures::Mesh mesh;
  LumStatus status{};
  int nbrEnt, fieldTyp, iteration, degree, nbrNod;
  double time;
  LumSolution *first = field(3, LUM_SCALAR, 1, 1, {0, 4});
  // Kind 13 stores the list on TriP2.jac as given, and reading index 1 returns that record's own
  // values array.
  lum_SetJacobian(mesh.object, 13, first, &status);
  EXPECT_EQ(mesh->TriP2.jac, first);
  EXPECT_EQ(lum_GetJacobiansArray(mesh.object, 13, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                  &status),
            first->values);

  // A new head before the former list keeps it; a replacement list frees it (checked by the sanitizers).
  LumSolution *head = field(3, LUM_SCALAR, 1, 1, {0, 5});
  // Linking the former list behind the new head gives a two-record list, so index 2 reaches first,
  // whose entity 1 value is 4.
  head->next = first;
  lum_SetJacobian(mesh.object, 13, head, &status);
  EXPECT_EQ(lum_GetJacobiansArray(mesh.object, 13, 2, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                  &status)[1],
            4);
  // A one-record list replaces the two-record one, and the old records are released; the
  // sanitizers would report it otherwise.
  lum_SetJacobian(mesh.object, 13, field(3, LUM_SCALAR, 1, 1, {0, 6}), &status);
  lum_SetJacobian(mesh.object, 13, mesh->TriP2.jac, &status); // the same list again: nothing freed
  EXPECT_EQ(mesh->TriP2.jac->values[1], 6);

  // Kind 1 returns null without touching the message, while kind 3 reports itself as undefined.
  status = LumStatus{};
  EXPECT_EQ(lum_GetJacobiansArray(mesh.object, 1, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                  &status),
            nullptr);
  EXPECT_STREQ(status.message, "");
  EXPECT_EQ(lum_GetJacobiansArray(mesh.object, 3, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                                  &status),
            nullptr);
  EXPECT_STREQ(status.message, " lum_GetJacobiansArray is undefined for Typ 3 !\n");
  LumSolution *edge = field(3, LUM_SCALAR, 1, 1, {0, 1});
  // The edge kind 12 is refused, so the record stays with the test and is freed by hand below.
  lum_SetJacobian(mesh.object, 12, edge, &status);
  EXPECT_STREQ(status.message, " lum_SetJacobian is undefined for Typ 12 !\n");
  lum_FreeSolutionList(edge);

  // Setting the same array twice must not release it. Replacing it with a second array hands the
  // first back to the library.
  double *values = static_cast<double *>(calloc(3, sizeof(double)));
  lum_SetValues(mesh.object, 13, values, &status);
  lum_SetValues(mesh.object, 13, values, &status); // the same array again: kept
  lum_SetValues(mesh.object, 13, static_cast<double *>(calloc(3, sizeof(double))), &status);
  // Kind 13 accepts values but cannot return them through lum_GetValuesArrray, while kind 8 hands
  // back the exact pointer stored.
  EXPECT_EQ(lum_GetValuesArrray(mesh.object, 13, &status), nullptr);
  EXPECT_STREQ(status.message, " lum_GetValuesArrray is undefined for Typ 13 !\n");
  double *tet = static_cast<double *>(calloc(3, sizeof(double)));
  lum_SetValues(mesh.object, 8, tet, &status);
  EXPECT_EQ(lum_GetValuesArrray(mesh.object, 8, &status), tet);
  // Kind 40 is refused, and a null array with it is harmless.
  lum_SetValues(mesh.object, 40, nullptr, &status);
  EXPECT_STREQ(status.message, " lum_SetValues is undefined for Typ 40 !\n");
}

TEST(DerivedValues, ScalarsFromVectors) {
  fixtures::Mesh mesh;
  mesh->dim = 2;
  // Entity 0 is (0, 0), then (3, 4) and (6, 8). Selector 0 yields lengths 5 and 10, selector 1 the
  // x parts, selector 2 the y parts, and selector 7 the lengths as selector 0 does.
  const std::vector<double> plane{0, 0, 3, 4, 6, 8};
  struct Case {
    int selector;
    double first, second;
  };
  // Selector 3 has no component in 2-D: it gives 0 and reads nothing past the field.
  for (Case c : {Case{0, 5, 10}, Case{1, 3, 6}, Case{2, 4, 8}, Case{3, 0, 0}, Case{7, 5, 10}}) {
    double *s = lum_GetScalarFromVector(mesh.object, c.selector, plane.data(), 2, 1);
    EXPECT_EQ(range(s, 1, 3), (std::vector<double>{c.first, c.second})) << c.selector;
    free(s);
  }
  mesh->dim = 3;
  // The 3-D vectors are (1, 2, 2) and (0, 0, -3). Selector 3 takes z, giving 2 and -3, and
  // selector 0 gives lengths sqrt(1+4+4) = 3 and 3.
  const std::vector<double> space{0, 0, 0, 1, 2, 2, 0, 0, -3};
  double *z = lum_GetScalarFromVector(mesh.object, 3, space.data(), 2, 1);
  EXPECT_EQ(range(z, 1, 3), (std::vector<double>{2, -3}));
  free(z);
  double *length = lum_GetScalarFromVector(mesh.object, 0, space.data(), 2, 1);
  EXPECT_EQ(range(length, 1, 3), (std::vector<double>{3, 3}));
  free(length);
}

TEST(DerivedValues, Determinants) {
  fixtures::Mesh mesh;
  struct Case {
    int dim;
    FieldTyp typ;
    std::vector<double> node;
    double det;
  };
  // Metrics are stored as the upper triangle row by row. In 3-D {2,1,0,2,0,1} is
  // [[2,1,0],[1,2,0],[0,0,1]], with determinant 1·(2·2-1·1) = 3. In 2-D {2,1,3} gives 2·3-1·1 = 5.
  // Matrices are full and row-ordered.
  const Case cases[] = {
      {3, LUM_METRIC, {2, 0, 0, 3, 0, 4}, 24},
      {3, LUM_METRIC, {2, 1, 0, 2, 0, 1}, 3},
      {2, LUM_MATRIX, {1, 2, 3, 4}, -2},
      {2, LUM_METRIC, {2, 1, 3}, 5},
      {3, LUM_MATRIX, {2, 0, 0, 1, 3, 0, 0, 0, 4}, 24},
      {0, LUM_MATRIX, {1, 2, 0, 0, 1, 0, 0, 0, 2}, 2}, // any dimension but 2 counts as 3
  };
  for (const Case &c : cases) {
    mesh->dim = c.dim;
    // A zero entity 0 of the same size comes first, so det[1] is the determinant of the case's
    // node.
    std::vector<double> values(c.node.size(), 0.0); // entity 0
    values.insert(values.end(), c.node.begin(), c.node.end());
    double *det = lum_GetSolutionDeterminant(mesh.object, values.data(), 1, 1, c.typ);
    EXPECT_DOUBLE_EQ(det[1], c.det) << c.dim << " " << c.typ;
    free(det);
  }
}

TEST(DerivedValues, GatherAndSpreadVertexFields) {
  // Vertex k holds (k, 10k), with vertex 0 all zeros. Gathering vertices 3 then 1 places (3, 30,
  // 1, 10) after the leading slot.
  const std::vector<double> values{0, 0, 1, 10, 2, 20, 3, 30};
  const int list[] = {3, 1};
  double *gathered = lum_GatherSolution(values.data(), 2, 2, list);
  EXPECT_EQ(range(gathered, 2, 6), (std::vector<double>{3, 30, 1, 10}));
  free(gathered);

  fixtures::Mesh mesh;
  mesh->dim = 2;
  // Two edges in the object's layout (element e at 2e): (1 2) and (3 4); vertex 4 does not exist.
  const int nodes[] = {0, 0, 1, 2, 3, 4};
  testing::internal::CaptureStdout();
  // Each edge gets two vertices of two reals, so edge 1 fills slots 4 to 7. Edge 2 fills 8 to 11,
  // and vertex 4 lies past the 3 vertices given, so its half stays zero and the error line is
  // printed.
  double *spread = lum_VerSol2EltSol(mesh.object, values.data(), 3, LUM_VECTOR, nodes, 2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error: impossible to get solution of index 1 of entity 2: invalid vertex 4 / 3 \n");
  EXPECT_EQ(range(spread, 4, 12), (std::vector<double>{1, 10, 2, 20, 3, 30, 0, 0}));
  free(spread);

  testing::internal::CaptureStdout();
  // The packed call receives the node pairs from edge 1 on, without the entity-0 pair. It prints a
  // single generic line, and only the reals written for valid vertices are compared.
  double *packed = lum_VerSol2EltSolPacked(mesh.object, values.data(), 3, LUM_VECTOR, nodes + 2, 2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error when creating solution at elements from solution at vertices\n");
  EXPECT_EQ(range(packed, 4, 10), (std::vector<double>{1, 10, 2, 20, 3, 30}));
  free(packed);
  // Field kind 5 is unknown, so no array is made.
  EXPECT_EQ(lum_VerSol2EltSol(mesh.object, values.data(), 3, 5, nodes, 2, 2), nullptr);
}

TEST(DerivedValues, ParametricCoordinatesReplaceTheVertexFields) {
  fixtures::Mesh mesh;
  fixtures::append(mesh->Ver.sol, field(3, LUM_SCALAR, 2, 1, {0, 1, 2}));
  // Box {1, 5, 10, 20} maps u = (x-1)/(5-1) and v = (y-10)/(20-10). So (3, 30) gives u 0.5 and v
  // 2, with no clamping to [0, 1].
  const double crd[] = {1, 10, 3, 30};
  const double box[] = {1, 5, 10, 20};
  EXPECT_EQ(lum_AddParametricCoordinates(mesh.object, crd, box, 2), 0);
  // The former vertex field is gone: the list now holds exactly the u record followed by the v
  // record.
  LumSolution *u = mesh->Ver.sol, *v = u->next;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->next, nullptr);
  EXPECT_EQ(range(u->values, 1, 3), (std::vector<double>{0, 0.5}));
  EXPECT_EQ(range(v->values, 1, 3), (std::vector<double>{0, 2}));
  EXPECT_EQ(u->iteration, -1);
  EXPECT_EQ(u->fieldTyp, LUM_SCALAR);

  // Blocks are scaled by their own boxes and appended in order. The lone point (2, 2) in box {0,
  // 4, 0, 8} gives u 0.5 and v 0.25, so each field ends up with 3 entities.
  const double second[] = {2, 2};
  const double *blocks[] = {crd, second};
  const double boxes[] = {1, 5, 10, 20, 0, 4, 0, 8};
  const int counts[] = {2, 1};
  EXPECT_EQ(lum_AddParametricCoordinatesByBlock(mesh.object, 2, blocks, boxes, counts), 0);
  EXPECT_EQ(mesh->Ver.sol->nbrEnt, 3);
  EXPECT_EQ(range(mesh->Ver.sol->values, 1, 4), (std::vector<double>{0, 0.5, 0.5}));
  EXPECT_EQ(range(mesh->Ver.sol->next->values, 1, 4), (std::vector<double>{0, 2, 0.25}));
}

TEST(DerivedValues, AngleOfNormalsStaysDefinedAtTheEnds) {
  const double up[] = {0, 0, 1}, down[] = {0, 0, -1}, side[] = {1, 0, 0};
  // The results show 180 minus the angle between the vectors: opposite normals give 0, equal ones
  // 180.
  EXPECT_EQ(lum_AngleOfNormals(up, down), 0);
  EXPECT_EQ(lum_AngleOfNormals(up, up), 180);
  EXPECT_DOUBLE_EQ(lum_AngleOfNormals(up, side), 90);
  // Unit vectors whose product rounds past 1 give the end angle, not a NaN.
  const double a[] = {0.6, 0.8, 1e-8}, b[] = {-0.6000000000000001, -0.8, 0};
  // This proves the raw product lies outside [-1, 1], so a NaN could only be avoided by clamping
  // it.
  EXPECT_GT(-(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]), 1.0);
  EXPECT_EQ(lum_AngleOfNormals(a, b), 0);
}
