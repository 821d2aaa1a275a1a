/*
 * Checks the node coordinates and vertex shape functions of each element kind, and
 * lum_EvaluateValue and lum_EvaluateElementValue. These read a field given per vertex or per
 * element and write its values at the nodes of triangle and quadrilateral faces placed inside the
 * element. oneElement builds a one-element object numbered from 1 with block 0 unused, and the
 * field values, face coordinates and result arrays follow the same layout: element 1 or face 1
 * comes after a block for index 0. Results owns the result arrays and releases them with free. A
 * failure leaves both arrays at nullptr, with a message in the status.
 */
#include "bezier_test_support.h"
#include "lummsh/bezier/bezier_conversion.h"
#include "lummsh/bezier/element_evaluation.h"
#include "lummsh/object/mesh_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct ObjectDeleter {
  // Lets unique_ptr release an object through lum_FreeInterface, which takes the address of the
  // pointer.
  void operator()(LumObject *object) const { lum_FreeInterface(&object); }
};
using Object = std::unique_ptr<LumObject, ObjectDeleter>;

// An object of `vertices` vertices and one element of `typ` with the given vertex list.
Object oneElement(int vertices, EntTyp typ, const std::vector<int> &list) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  object->dim = 3;
  object->Ver.nbr = vertices;
  LumEntityArrays &arrays = lum_Arrays(object, *lum_KindOfTyp(typ));
  arrays.nbr = 1;
  // Room for two vertex lists: the first stays zero and the given list fills the second, element 1
  // in 1-based numbering. With four vertices, the third vertex of element 1 sits at nod[6].
  arrays.nod = static_cast<int *>(calloc(2 * list.size(), sizeof(int)));
  std::copy(list.begin(), list.end(), arrays.nod + list.size());
  return Object(object);
}

// Copies nodes rows of nbrCrd values each, e.g. 6 × 3 for a degree-2 table with three coordinates.
std::vector<double> rows(const double *values, int nodes, int nbrCrd) {
  return std::vector<double>(values, values + static_cast<size_t>(nodes) * nbrCrd);
}

// Owns the two result arrays, so they are freed even when an ASSERT returns early from a test.
struct Results {
  double *tri = nullptr, *qua = nullptr;
  ~Results() {
    free(tri);
    free(qua);
  }
};

} // namespace

TEST(ElementEvaluation, ReferenceCoordinatesOfNodes) {
  int nbrCrd = 0;
  // Kind 5 at degree 2 gives six rows of three coordinates: the three unit rows, then rows with
  // two halves.
  std::unique_ptr<double, decltype(&free)> p2(GetCrdNodByTyp(5, 2, &nbrCrd), &free);
  EXPECT_EQ(3, nbrCrd);
  EXPECT_EQ(std::vector<double>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0.5}),
            rows(p2.get(), 6, 3));
  std::unique_ptr<double, decltype(&free)> p3(GetCrdNodByTyp(5, 3, &nbrCrd), &free);
  EXPECT_EQ(2 * 0.3333333333333333, p3.get()[9]); // node 3 is (2, 1, 0) / 3
  // At degree 0 each kind gives one row whose coordinates all equal the listed value.
  struct Zero {
    EntTyp kind;
    int nbrCrd;
    double value;
  } zeros[] = {{11, 3, 1 / 3.0}, {5, 3, 1 / 3.0}, {7, 2, 0.5}, {8, 4, 0.25}, {10, 4, 0.25}, {9, 3, 1 / 3.0}};
  for (const Zero &z : zeros) {
    std::unique_ptr<double, decltype(&free)> one(GetCrdNodByTyp(z.kind, 0, &nbrCrd), &free);
    EXPECT_EQ(z.nbrCrd, nbrCrd) << z.kind;
    EXPECT_EQ(std::vector<double>(z.nbrCrd, z.value), rows(one.get(), 1, nbrCrd)) << z.kind;
  }
  // Every kind and degree: the node rows are the node order's lattice coordinates over the degree.
  for (EntTyp kind : {5, 7, 8, 9, 10, 11})
    for (int d = 1; d <= 10; d++) {
      const int shape = lum_Typ2Shape(kind);
      std::unique_ptr<double, decltype(&free)> crd(GetCrdNodByTyp(kind, d, &nbrCrd), &free);
      // Exact comparison: row k must equal the k-th lattice point of the node order multiplied by
      // 1.0 / d.
      for (int k = 0; k < lum_ShapeNodeCount(shape, d); k++)
        for (int c = 0; c < nbrCrd; c++)
          ASSERT_EQ(beztest::latticeOf(shape, d, k)[c] * (1.0 / d), crd.get()[k * nbrCrd + c])
              << kind << " " << d;
    }
}

// Kind 7 at (0.25, 0.5) gives the bilinear products 0.75·0.5 = 0.375, 0.25·0.5 = 0.125, 0.125 and
// 0.375. Kind 10 multiplies the three weights by 1 - 0.25 and by 0.25, e.g. 0.2·0.75 = 0.15 and
// 0.2·0.25 = 0.05.
TEST(ElementEvaluation, VertexShapeFunctions) {
  struct Case {
    EntTyp kind;
    std::vector<double> at, expected;
  } cases[] = {
      {9, {0, 0, 1}, {0, 0, 0, 0, 1}},
      {9, {0.5, 0.5, 0}, {0.25, 0.25, 0.25, 0.25, 0}},
      {9, {0.25, 0.25, 0.5}, {0.125, 0.125, 0.125, 0.125, 0.5}},
      {7, {0.25, 0.5}, {0.375, 0.125, 0.125, 0.375}},
      {8, {0.1, 0.2, 0.3, 0.4}, {0.1, 0.2, 0.3, 0.4}},
      {10, {0.2, 0.3, 0.5, 0.25}, {0.15, 0.225, 0.375, 0.05, 0.075, 0.125}},
      {11, {1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {11, {0.5, 0.5, 0.5}, std::vector<double>(8, 0.125)},
  };
  for (const Case &c : cases) {
    int nbrFun = 0;
    std::unique_ptr<double, decltype(&free)> phi(GetBasisFunctionsFromCrdNod(c.kind, c.at.data(), &nbrFun),
                                                 &free);
    // The function count is checked before any function value is read.
    ASSERT_EQ(static_cast<int>(c.expected.size()), nbrFun) << c.kind;
    for (int i = 0; i < nbrFun; i++)
      EXPECT_NEAR(c.expected[i], phi.get()[i], 1e-15) << c.kind << ", function " << i;
  }
}

using ElementEvaluationRefusal = testing::Test;

// Kind 6 is unknown and degree 11 is out of range. GetBasisFunctionsFromCrdNod does not take kind
// 5. Points far outside kinds 11 and 9 make the functions sum away from 1; those messages print
// every function and their sum, so they are matched by pattern.
TEST_F(ElementEvaluationRefusal, UnknownKindsAndDegreesAreRefused) {
  int n = 0;
  EXPECT_REFUSED_PRINTING(GetCrdNodByTyp(6, 1, &n), beztest::exactly("GetCrdNodByTyp Typ 6 not defined \n"));
  EXPECT_REFUSED_PRINTING(GetCrdNodByTyp(5, 11, &n),
                          beztest::exactly("GetCrdNodByTyp Typ 5, deg 11 not considered \n"));
  const double p[4] = {0.2, 0.2, 0.2, 0.4};
  EXPECT_REFUSED_PRINTING(GetBasisFunctionsFromCrdNod(5, p, &n),
                          beztest::exactly("GetBasisFunctionsFromCrdNod : typ 5 not considered \n"));
  const double far[3] = {1e7, 3e7, 2e7};
  EXPECT_REFUSED_PRINTING(GetBasisFunctionsFromCrdNod(11, far, &n),
                          "^GetBasisFunctionsFromCrdNod case Hex, the sum should be equal to 1\\.phi Hex :( "
                          "[-0-9.]+){8} \nsum phi [-0-9.]+ \n$");
  const double pyramid[3] = {3e8, 7e8, 0.5};
  EXPECT_REFUSED_PRINTING(
      GetBasisFunctionsFromCrdNod(9, pyramid, &n),
      "^GetBasisFunctionsFromCrdNod : case Pyramid, the sum should be equal to 1 \nPhi Pyr( "
      "[-0-9.]+){5} \nsomme Phi Pyr [-0-9.]+ \n$");
}

// The object has a vertex solution, so values are indexed by vertex number: vertex 1 reads 10, and
// values[0] is not read.
TEST(ElementEvaluation, VertexSolutionOnCutFacesOfATetrahedron) {
  Object object = oneElement(4, LUM_TYP_TET, {1, 2, 3, 4});
  object->Ver.sol = lum_NewSolution();
  const double values[5] = {0, 10, 20, 30, 40};
  // Face 1 of each set; the rows of face 0 are not read.
  const double triCrd[6 * 4] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0.5};
  const int triLnk[6] = {0, 0, 0, LUM_TYP_TET, 1, 7};
  double quaCrd[8 * 4] = {};
  for (int j = 0; j < 4; j++) quaCrd[(4 + j) * 4 + j] = 1; // the four vertices of the tetrahedron
  const int quaLnk[6] = {0, 0, 0, LUM_TYP_TET, 1, 7};
  LumStatus status{};
  Results r;
  ASSERT_EQ(LUM_SUCCESS, lum_EvaluateValue(object.get(), 0, values, 1, 1, 1, triCrd, triLnk, &r.tri, 0,
                                           quaCrd, quaLnk, &r.qua, &status));
  // Degree-1 triangle faces hold three values, so face 1 starts at r.tri + 3. Its third value is
  // 0.5·30 + 0.5·40 = 35.
  EXPECT_EQ(std::vector<double>({10, 20, 35}), std::vector<double>(r.tri + 3, r.tri + 6));
  ASSERT_NE(nullptr, r.qua); // no quadrilaterals: one unused block
  free(r.tri);
  free(r.qua);
  r.tri = r.qua = nullptr;
  // A degree-2 quadrilateral face: 9 values in node order, the ninth at the bilinear centre of its corners.
  ASSERT_EQ(LUM_SUCCESS, lum_EvaluateValue(object.get(), 0, values, 1, 2, 0, triCrd, triLnk, &r.tri, 1,
                                           quaCrd, quaLnk, &r.qua, &status));
  // The corners are 10, 20, 30, 40 in quaCrd order. Each mid-edge value is the mean of its two
  // corners, e.g. (40 + 10) / 2 = 25 for the last, and the ninth node is the mean of all four, 25.
  // Face 1 starts at r.qua + 9.
  const std::vector<double> expected = {10, 20, 30, 40, 15, 25, 35, 25, 25};
  for (int q = 0; q < 9; q++) EXPECT_NEAR(expected[q], r.qua[9 + q], 1e-12) << q;
}

TEST(ElementEvaluation, LinearElementSolutionOnAHexahedron) {
  Object object = oneElement(8, LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8});
  // f = 1 + 2x - y + 3z + xyz at the vertices in node order, element 1's block at 8.
  std::vector<double> values(16, 0.0);
  const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  auto f = [](const double *x) { return 1 + 2 * x[0] - x[1] + 3 * x[2] + x[0] * x[1] * x[2]; };
  for (int v = 0; v < 8; v++) values[8 + v] = f(corner[v]);
  const double local[4][3] = {{0.1, 0.2, 0.3}, {0.9, 0.1, 0.4}, {0.8, 0.7, 0.6}, {0.2, 0.9, 0.5}};
  double quaCrd[8 * 4] = {};
  for (int j = 0; j < 4; j++) std::copy(local[j], local[j] + 3, &quaCrd[(4 + j) * 4]);
  const int lnk[6] = {0, 0, 0, LUM_TYP_HEX, 1, 3};
  LumStatus status{};
  Results r;
  // Eight values per element, a field of degree 1, and faces of degree 3 with one quadrilateral:
  // 16 values per face, so face 1 starts at r.qua + 16.
  ASSERT_EQ(LUM_SUCCESS, lum_EvaluateValue(object.get(), 8, values.data(), 1, 3, 0, nullptr, nullptr, &r.tri,
                                           1, quaCrd, lnk, &r.qua, &status));
  int nbrCrd = 0;
  std::unique_ptr<double, decltype(&free)> nodes(GetCrdNodByTyp(7, 3, &nbrCrd), &free);
  for (int q = 0; q < 16; q++) {
    const double s = nodes.get()[2 * q], t = nodes.get()[2 * q + 1];
    // Bilinear weights in the corner order of quaCrd map each node of the degree-3 face into the
    // hexahedron; at s = t = 0.5, each corner weighs 0.25.
    const double w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
    double x[3] = {0, 0, 0};
    for (int j = 0; j < 4; j++)
      for (int c = 0; c < 3; c++) x[c] += w[j] * local[j][c];
    EXPECT_NEAR(f(x), r.qua[16 + q], 1e-5) << q;
  }
}

// A quadratic field of the element, read per element: by lum_EvaluateValue on an object without a solution
// at vertices, and by lum_EvaluateElementValue whatever the object holds (a field of the elements themselves,
// such as their Jacobians, on a mesh that also has fields at its vertices).
TEST(ElementEvaluation, QuadraticSolutionOnAP2Tetrahedron) {
  // Both entries run on the same data; they differ only in whether the object also holds a vertex
  // solution.
  const struct {
    const char *entry;
    decltype(&lum_EvaluateValue) evaluate;
    bool vertexSolution;
  } cases[] = {{"lum_EvaluateValue", lum_EvaluateValue, false},
               {"lum_EvaluateElementValue beside a vertex solution", lum_EvaluateElementValue, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    Object object = oneElement(4, LUM_TYP_TET, {1, 2, 3, 4});
    if (c.vertexSolution) object->Ver.sol = lum_NewSolution();
    // f is quadratic in the tetrahedron's four barycentric weights, so a degree-2 field can
    // represent it.
    auto f = [](const double *l) { return l[0] * l[0] + 2 * l[1] * l[3] - l[2] + 0.5 - 0.75 * l[1] * l[2]; };
    std::vector<double> values(20, 0.0);
    // values[10 + k] is f at node k of element 1, taken at that node's lattice position divided by
    // 2.
    for (int k = 0; k < 10; k++) {
      const std::vector<double> x =
          beztest::positionOf<double>(LUM_TET, 2, beztest::latticeOf(LUM_TET, 2, k));
      values[10 + k] = f(x.data());
    }
    const double local[3][4] = {{0.1, 0.2, 0.3, 0.4}, {0.6, 0.1, 0.2, 0.1}, {0.25, 0.25, 0.4, 0.1}};
    double triCrd[6 * 4] = {};
    for (int j = 0; j < 3; j++) std::copy(local[j], local[j] + 4, &triCrd[(3 + j) * 4]);
    const int lnk[6] = {0, 0, 0, LUM_TYP_TET, 1, 3};
    LumStatus status{};
    Results r;
    // Ten values per element at degree 2, and degree-2 faces with one triangle: six values per
    // face, so face 1 starts at r.tri + 6.
    ASSERT_EQ(LUM_SUCCESS, c.evaluate(object.get(), 10, values.data(), 2, 2, 1, triCrd, lnk, &r.tri, 0,
                                      nullptr, nullptr, &r.qua, &status));
    int nbrCrd = 0;
    std::unique_ptr<double, decltype(&free)> nodes(GetCrdNodByTyp(5, 2, &nbrCrd), &free);
    // The three coordinates of each node in the degree-2 table weight the three corners of the
    // face.
    for (int q = 0; q < 6; q++) {
      double x[4] = {0, 0, 0, 0};
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 4; k++) x[k] += nodes.get()[3 * q + j] * local[j][k];
      EXPECT_NEAR(f(x), r.tri[6 + q], 1e-6) << q;
    }
  }
}

// Each refused call returns LUM_FAILURE with the message in status and no result arrays. Elements
// are numbered from 1, so 0 and 2 are out of range for one element. A per-element count other than
// the node count is refused, whether 3 for 4 nodes or 2000 for 286, and so is solution degree 11.
TEST(ElementEvaluation, BadElementDataFailsWithoutResults) {
  Object object = oneElement(4, LUM_TYP_TET, {1, 2, 3, 4});
  const double values[12] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  const double triCrd[6 * 4] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  struct Case {
    int m, s, element;
    const char *message;
  } cases[] = {
      {4, 1, 2, " lum_EvaluateValue : element 2 of type 8 out of range 1 .. 1\n"},
      {4, 1, 0, " lum_EvaluateValue : element 0 of type 8 out of range 1 .. 1\n"},
      {3, 1, 1, " lum_EvaluateValue : 3 values per element, type 8 of degree 1 has 4 nodes\n"},
      {2000, 10, 1, " lum_EvaluateValue : 2000 values per element, type 8 of degree 10 has 286 nodes\n"},
      {4, 11, 1, " lum_EvaluateValue : solution degree 11 with 1 triangles and 0 quadrilaterals\n"},
  };
  for (const Case &c : cases) {
    const int lnk[6] = {0, 0, 0, LUM_TYP_TET, c.element, 1};
    LumStatus status{};
    Results r;
    EXPECT_EQ(LUM_FAILURE, lum_EvaluateValue(object.get(), c.m, values, c.s, 1, 1, triCrd, lnk, &r.tri, 0,
                                             nullptr, nullptr, &r.qua, &status));
    EXPECT_STREQ(c.message, status.message);
    EXPECT_EQ(nullptr, r.tri);
    EXPECT_EQ(nullptr, r.qua);
  }
  // Vertex mode: a vertex number past the vertex count.
  object->Ver.sol = lum_NewSolution();
  // nod[6] is the third vertex of element 1 in oneElement's layout, and 9 is past the object's
  // four vertices.
  object->Tet.nod[6] = 9;
  const int lnk[6] = {0, 0, 0, LUM_TYP_TET, 1, 1};
  LumStatus status{};
  Results r;
  EXPECT_EQ(LUM_FAILURE, lum_EvaluateValue(object.get(), 0, values, 1, 1, 1, triCrd, lnk, &r.tri, 0, nullptr,
                                           nullptr, &r.qua, &status));
  EXPECT_STREQ(" lum_EvaluateValue : vertex 9 of element 1 of type 8 out of range 1 .. 4\n", status.message);
  EXPECT_EQ(nullptr, r.tri);
}
