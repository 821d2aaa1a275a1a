/*
 * Checks the tables of local face and edge node lists for each volume shape and degree 1 to 4
 * against literal lists, against lattice geometry and against outward orientation. Then it checks
 * the lookup by type code that copies one face's local list, and the calls that give the global
 * nodes of one element's faces and edges, along with their refusals. lists() turns one table entry
 * into a string so it can be compared with a printed list. OneElement numbers node m as 101 + m,
 * so subtracting 101 turns global lists back into local ones.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <array>

using fixtures::join;

namespace {

// The index must be in 0..6, matching the array's seven entries.
const char *shapeName(int shape) {
  static const char *names[] = {"edge",       "triangle", "quadrilateral", "tetrahedron",
                                "hexahedron", "pyramid",  "prism"};
  return names[shape];
}

// Entry k starts at nodes + first[k] and has sizes[k] nodes. Groups are written as "(a b) (c d)".
std::string lists(const LumLocalLists &l) {
  std::string out;
  for (int k = 0; k < l.count; k++) out += (k ? " (" : "(") + join(l.nodes + l.first[k], l.sizes[k]) + ")";
  return out;
}

struct Printed {
  int shape, degree;
  const char *lists;
};

// The face lists as documented for the topology code, degrees 1 to 4.
const Printed printedFaces[] = {
    {LUM_TET, 1, "(1 2 3) (3 2 0) (3 0 1) (1 0 2)"},
    {LUM_TET, 2, "(1 2 3 5 9 8) (3 2 0 9 6 7) (3 0 1 7 4 8) (1 0 2 4 6 5)"},
    {LUM_TET, 3,
     "(1 2 3 6 7 14 15 13 12 18) (3 2 0 15 14 8 9 10 11 19) (3 0 1 11 10 4 5 12 13 17) (1 0 2 5 4 9 8 7 6 "
     "16)"},
    {LUM_TET, 4,
     "(1 2 3 7 8 9 19 20 21 18 17 16 28 29 30) (3 2 0 21 20 19 10 11 12 13 14 15 33 31 32) "
     "(3 0 1 15 14 13 4 5 6 16 17 18 27 25 26) (1 0 2 6 5 4 12 11 10 9 8 7 23 22 24)"},
    {LUM_PYR, 1, "(0 1 4) (1 2 4) (2 3 4) (0 4 3) (0 3 2 1)"},
    {LUM_PYR, 2, "(0 1 4 5 10 9) (1 2 4 6 11 10) (2 3 4 7 12 11) (0 4 3 9 12 8) (0 3 2 1 8 7 6 5 13)"},
    {LUM_PYR, 3,
     "(0 1 4 5 6 15 16 14 13 25) (1 2 4 7 8 17 18 16 15 26) (2 3 4 9 10 19 20 18 17 27) "
     "(0 4 3 13 14 20 19 11 12 28) (0 3 2 1 12 11 10 9 8 7 6 5 21 24 23 22)"},
    {LUM_PYR, 4,
     "(0 1 4 5 6 7 20 21 22 19 18 17 38 39 40) (1 2 4 8 9 10 23 24 25 22 21 20 41 42 43) "
     "(2 3 4 11 12 13 26 27 28 25 24 23 44 45 46) (0 4 3 17 18 19 28 27 26 14 15 16 48 49 47) "
     "(0 3 2 1 16 15 14 13 12 11 10 9 8 7 6 5 29 32 31 30 36 35 34 33 37)"},
    {LUM_PRI, 1, "(0 2 1) (3 4 5) (0 1 4 3) (1 2 5 4) (0 3 5 2)"},
    {LUM_PRI, 2,
     "(0 2 1 8 7 6) (3 4 5 9 10 11) (0 1 4 3 6 13 9 12 15) (1 2 5 4 7 14 10 13 16) (0 3 5 2 12 11 14 8 17)"},
    {LUM_PRI, 3,
     "(0 2 1 11 10 9 8 7 6 24) (3 4 5 12 13 14 15 16 17 25) (0 1 4 3 6 7 20 21 13 12 19 18 26 27 28 29) "
     "(1 2 5 4 8 9 22 23 15 14 21 20 30 31 32 33) (0 3 5 2 18 19 17 16 23 22 10 11 35 36 37 34)"},
    {LUM_PRI, 4,
     "(0 2 1 14 13 12 11 10 9 8 7 6 33 35 34) (3 4 5 15 16 17 18 19 20 21 22 23 36 37 38) "
     "(0 1 4 3 6 7 8 27 28 29 17 16 15 26 25 24 39 40 41 42 43 44 45 46 47) "
     "(1 2 5 4 9 10 11 30 31 32 20 19 18 29 28 27 48 49 50 51 52 53 54 55 56) "
     "(0 3 5 2 24 25 26 23 22 21 32 31 30 12 13 14 58 59 60 57 62 63 64 61 65)"},
    {LUM_HEX, 1, "(0 3 2 1) (0 1 5 4) (0 4 7 3) (6 2 3 7) (6 5 1 2) (6 7 4 5)"},
    {LUM_HEX, 2,
     "(0 3 2 1 11 10 9 8 20) (0 1 5 4 8 17 12 16 22) (0 4 7 3 16 15 19 11 25) (6 2 3 7 18 10 19 14 24) "
     "(6 5 1 2 13 17 9 18 23) (6 7 4 5 14 15 12 13 21)"},
    {LUM_HEX, 3,
     "(0 3 2 1 15 14 13 12 11 10 9 8 32 35 34 33) (0 1 5 4 8 9 26 27 17 16 25 24 40 41 42 43) "
     "(0 4 7 3 24 25 23 22 31 30 14 15 53 54 55 52) (6 2 3 7 29 28 12 13 30 31 21 20 51 48 49 50) "
     "(6 5 1 2 19 18 27 26 10 11 28 29 46 47 44 45) (6 7 4 5 20 21 22 23 16 17 18 19 38 39 36 37)"},
    {LUM_HEX, 4,
     "(0 3 2 1 19 18 17 16 15 14 13 12 11 10 9 8 44 47 46 45 51 50 49 48 52) "
     "(0 1 5 4 8 9 10 35 36 37 22 21 20 34 33 32 62 63 64 65 66 67 68 69 70) "
     "(0 4 7 3 32 33 34 31 30 29 43 42 41 17 18 19 90 91 92 89 94 95 96 93 97) "
     "(6 2 3 7 40 39 38 14 15 16 41 42 43 28 27 26 83 80 81 82 87 84 85 86 88) "
     "(6 5 1 2 25 24 23 37 36 35 11 12 13 38 39 40 73 74 71 72 77 78 75 76 79) "
     "(6 7 4 5 26 27 28 29 30 31 20 21 22 23 24 25 55 56 53 54 59 60 57 58 61)"},
};

// The first two numbers of each edge are its end vertices. The pyramid's apex edges at degrees 3
// and 4 list their inner nodes in descending order, for example (4 0 14 13).
const Printed printedEdges[] = {
    {LUM_TRI, 1, "(0 1) (1 2) (2 0)"},
    {LUM_TRI, 2, "(0 1 3) (1 2 4) (2 0 5)"},
    {LUM_TRI, 3, "(0 1 3 4) (1 2 5 6) (2 0 7 8)"},
    {LUM_TRI, 4, "(0 1 3 4 5) (1 2 6 7 8) (2 0 9 10 11)"},
    {LUM_QUA, 1, "(0 1) (1 2) (2 3) (3 0)"},
    {LUM_QUA, 2, "(0 1 4) (1 2 5) (2 3 6) (3 0 7)"},
    {LUM_QUA, 3, "(0 1 4 5) (1 2 6 7) (2 3 8 9) (3 0 10 11)"},
    {LUM_QUA, 4, "(0 1 4 5 6) (1 2 7 8 9) (2 3 10 11 12) (3 0 13 14 15)"},
    {LUM_TET, 1, "(0 1) (1 2) (2 0) (0 3) (1 3) (2 3)"},
    {LUM_TET, 2, "(0 1 4) (1 2 5) (2 0 6) (0 3 7) (1 3 8) (2 3 9)"},
    {LUM_TET, 3, "(0 1 4 5) (1 2 6 7) (2 0 8 9) (0 3 10 11) (1 3 12 13) (2 3 14 15)"},
    {LUM_TET, 4, "(0 1 4 5 6) (1 2 7 8 9) (2 0 10 11 12) (0 3 13 14 15) (1 3 16 17 18) (2 3 19 20 21)"},
    {LUM_PYR, 1, "(0 1) (1 2) (2 3) (3 0) (4 0) (4 1) (4 2) (4 3)"},
    {LUM_PYR, 2, "(0 1 5) (1 2 6) (2 3 7) (3 0 8) (4 0 9) (4 1 10) (4 2 11) (4 3 12)"},
    {LUM_PYR, 3,
     "(0 1 5 6) (1 2 7 8) (2 3 9 10) (3 0 11 12) (4 0 14 13) (4 1 16 15) (4 2 18 17) (4 3 20 19)"},
    {LUM_PYR, 4,
     "(0 1 5 6 7) (1 2 8 9 10) (2 3 11 12 13) (3 0 14 15 16) (4 0 19 18 17) (4 1 22 21 20) (4 2 25 24 23) "
     "(4 3 28 27 26)"},
    {LUM_PRI, 1, "(0 1) (1 2) (2 0) (3 4) (4 5) (5 3) (0 3) (1 4) (2 5)"},
    {LUM_PRI, 2, "(0 1 6) (1 2 7) (2 0 8) (3 4 9) (4 5 10) (5 3 11) (0 3 12) (1 4 13) (2 5 14)"},
    {LUM_PRI, 3,
     "(0 1 6 7) (1 2 8 9) (2 0 10 11) (3 4 12 13) (4 5 14 15) (5 3 16 17) (0 3 18 19) (1 4 20 21) (2 5 22 "
     "23)"},
    {LUM_PRI, 4,
     "(0 1 6 7 8) (1 2 9 10 11) (2 0 12 13 14) (3 4 15 16 17) (4 5 18 19 20) (5 3 21 22 23) (0 3 24 25 26) "
     "(1 4 27 28 29) (2 5 30 31 32)"},
    {LUM_HEX, 1, "(0 1) (1 2) (2 3) (3 0) (4 5) (5 6) (6 7) (7 4) (0 4) (1 5) (2 6) (3 7)"},
    {LUM_HEX, 2,
     "(0 1 8) (1 2 9) (2 3 10) (3 0 11) (4 5 12) (5 6 13) (6 7 14) (7 4 15) (0 4 16) (1 5 17) (2 6 18) "
     "(3 7 19)"},
    {LUM_HEX, 3,
     "(0 1 8 9) (1 2 10 11) (2 3 12 13) (3 0 14 15) (4 5 16 17) (5 6 18 19) (6 7 20 21) (7 4 22 23) "
     "(0 4 24 25) (1 5 26 27) (2 6 28 29) (3 7 30 31)"},
    {LUM_HEX, 4,
     "(0 1 8 9 10) (1 2 11 12 13) (2 3 14 15 16) (3 0 17 18 19) (4 5 20 21 22) (5 6 23 24 25) (6 7 26 27 28) "
     "(7 4 29 30 31) (0 4 32 33 34) (1 5 35 36 37) (2 6 38 39 40) (3 7 41 42 43)"},
};

// Reference positions of the vertices of each volume shape at degree 1, from its lattice coordinates.
std::array<double, 3> vertexPosition(int shape, int v) {
  // DefaultNodeOrdering holds lum_LatticeDim(shape) integers per node. Vertex v's block starts at
  // v times that.
  const int *c = DefaultNodeOrdering(shape, 1) + v * lum_LatticeDim(shape);
  switch (shape) {
  case LUM_TET:
    return {double(c[1]), double(c[2]), double(c[3])}; // weights of vertices 2, 3, 4
  case LUM_PRI:
    return {double(c[1]), double(c[2]), double(c[3])}; // triangle (0,0) (1,0) (0,1), layer
  default:
    return {double(c[0]), double(c[1]), double(c[2])};
  }
}

} // namespace

TEST(ElementFaces, PrintedFaceAndEdgeListsMatchTheRule) {
  for (const Printed &p : printedFaces)
    EXPECT_EQ(lists(lumElementFaceTables[p.shape][p.degree]), p.lists)
        << shapeName(p.shape) << " " << p.degree;
  for (const Printed &p : printedEdges)
    EXPECT_EQ(lists(lumElementEdgeTables[p.shape][p.degree]), p.lists)
        << shapeName(p.shape) << " " << p.degree;
}

TEST(ElementFaces, EveryFaceIsATriangleOrQuadrilateralOfTheElementDegree) {
  // Face node m sits at the lattice point the face's own ordering gives, mapped onto the element.
  for (int shape : {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX})
    for (int d = 1; d <= LUM_MAX_DEGREE; d++) {
      const LumLocalLists &faces = lumElementFaceTables[shape][d];
      const int *order = DefaultNodeOrdering(shape, d);
      int dim = lum_LatticeDim(shape);
      for (int f = 0; f < faces.count; f++) {
        const int *face = faces.nodes + faces.first[f];
        // A face is a quadrilateral when its size is the quadrilateral node count at degree d. The
        // assert then rules out any other size.
        bool quad = faces.sizes[f] == lum_ShapeNodeCount(LUM_QUA, d);
        ASSERT_EQ(faces.sizes[f], lum_ShapeNodeCount(quad ? LUM_QUA : LUM_TRI, d));
        const int *faceOrder = DefaultNodeOrdering(quad ? LUM_QUA : LUM_TRI, d);
        for (int m = 0; m < faces.sizes[f]; m++)
          for (int c = 0; c < dim; c++) {
            // A is face[0] and B is face[1]. E is face[3] for a quadrilateral, the corner next to
            // A on the other side, and face[2] for a triangle.
            const int *a = order + face[0] * dim, *b = order + face[1] * dim;
            const int *e = order + face[quad ? 3 : 2] * dim;
            // Quadrilateral orderings give two lattice numbers per node and triangle orderings
            // give three.
            const int *w = faceOrder + m * (quad ? 2 : 3);
            // quadrilateral: A + u(B-A)/d + v(E-A)/d; triangle: (pA + qB + rC)/d
            int expected = quad ? a[c] * d + w[0] * (b[c] - a[c]) + w[1] * (e[c] - a[c])
                                : w[0] * a[c] + w[1] * b[c] + w[2] * e[c];
            ASSERT_EQ(order[face[m] * dim + c] * d, expected)
                << shapeName(shape) << " " << d << " face " << f;
          }
      }
    }
}

TEST(ElementFaces, FacesOfPositiveElementsPointOutwards) {
  for (int shape : {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX}) {
    const LumLocalLists &faces = lumElementFaceTables[shape][1];
    int nv = lum_ShapeVertexCount(shape);
    // centre is the mean of the vertex positions, which lies inside the element.
    std::array<double, 3> centre{};
    for (int v = 0; v < nv; v++)
      for (int c = 0; c < 3; c++) centre[c] += vertexPosition(shape, v)[c] / nv;
    for (int f = 0; f < faces.count; f++) {
      const int *face = faces.nodes + faces.first[f];
      auto a = vertexPosition(shape, face[0]), b = vertexPosition(shape, face[1]),
           c = vertexPosition(shape, face[2]);
      std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
          v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
      double out = 0;
      // Positive when the normal from the first three vertices points from the centre towards the
      // face.
      for (int k = 0; k < 3; k++) out += n[k] * (a[k] - centre[k]);
      EXPECT_GT(out, 0) << shapeName(shape) << " face " << f;
    }
  }
  // The unit tetrahedron: each face's normal points away from the vertex it is opposite.
  const LumLocalLists &tet = lumElementFaceTables[LUM_TET][1];
  // Face f of the tetrahedron is opposite vertex f: (1 2 3) is opposite 0, (3 2 0) is opposite 1,
  // and so on.
  for (int f = 0; f < 4; f++) {
    const int *face = tet.nodes + tet.first[f];
    auto a = vertexPosition(LUM_TET, face[0]), b = vertexPosition(LUM_TET, face[1]);
    auto c = vertexPosition(LUM_TET, face[2]), o = vertexPosition(LUM_TET, f);
    std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    EXPECT_LT(n[0] * (o[0] - a[0]) + n[1] * (o[1] - a[1]) + n[2] * (o[2] - a[2]), 0) << "face " << f;
  }
}

TEST(LocalNumbering, FacesOfEveryVolumeTypeAndDegree) {
  LumStatus status{};
  int loc[121], n = 0;
  struct Case {
    EntTyp typ;
    int face, count;
    const char *start;
  };
  // Besides degree-1 faces, these rows cover types whose faces have 36, 66 or 121 nodes, more than
  // the 25 of any face in the degree 1 to 4 tables. For those, only the start of the list is
  // compared.
  const Case cases[] = {
      {9, 4, 4, "0 3 2 1"},
      {74, 4, 121, "0 3 2 1"},
      {10, 1, 3, "3 4 5"},
      {72, 3, 66, "1 0 2"},
      {36, 0, 21, "1 2 3 8 9 10 11 24 25 26 27 23 22 21 20 40 41 42 43 44 45"},
      {37, 0, 36,
       "0 3 2 1 23 22 21 20 19 18 17 16 15 14 13 12 11 10 9 8 56 59 58 57 67 66 65 64 63 62 61 60 68 71 70 "
       "69"},
      {38, 4, 36,
       "0 3 2 1 20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 37 40 39 38 48 47 46 45 44 43 42 41 49 52 51 50"},
      {39, 2, 36,
       "0 1 4 3 6 7 8 9 34 35 36 37 21 20 19 18 33 32 31 30 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69"},
      {72, 0, 66,
       "1 2 3 13 14 15 16 17 18 19 20 21 49 50 51 52 53 54 55 56 57 48 47 46 45 44 43 42 41 40 130 131 132 "
       "133 "
       "134 135 136 137 138 139 140 141 142 143 144 145 146 147 148 149 150 151 152 153 154 155 156 157 158 "
       "159 "
       "160 161 162 163 164 165"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(lum_GetIthEntityTypLocalId(c.typ, c.face, &n, loc, &status), LUM_SUCCESS) << c.typ;
    EXPECT_EQ(n, c.count) << c.typ;
    std::string start = c.start;
    // A prefix comparison: only the first start.size() characters of the joined list must agree.
    EXPECT_EQ(join(loc, n).substr(0, start.size()), start) << c.typ;
  }
  // Degrees 1 to 4 give exactly the lists the element functions use.
  for (const LumKind &kind : lumElementKinds()) {
    // Every kind's faces must equal the table lists node for node.
    const LumLocalLists &faces = lumElementFaceTables[kind.shape][kind.degree];
    for (int f = 0; f < faces.count; f++) {
      ASSERT_EQ(lum_GetIthEntityTypLocalId(kind.typ, f, &n, loc, &status), LUM_SUCCESS);
      EXPECT_EQ(join(loc, n), join(faces.nodes + faces.first[f], faces.sizes[f])) << kind.typ << " " << f;
    }
  }
}

TEST(LocalNumbering, RefusesOtherTypesAndFaces) {
  LumStatus status{};
  int loc[121], n = -7;
  // Face 5 of type 10 and face -1 of type 8 are out of range. They fail with no message and leave
  // n at -7.
  EXPECT_EQ(lum_GetIthEntityTypLocalId(10, 5, &n, loc, &status), LUM_FAILURE);
  EXPECT_EQ(lum_GetIthEntityTypLocalId(8, -1, &n, loc, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "");
  EXPECT_EQ(n, -7);
  // Each of these types is refused with a message naming the type.
  for (EntTyp typ : {12, 5, 40, 76, 7}) {
    EXPECT_EQ(lum_GetIthEntityTypLocalId(typ, 0, &n, loc, &status), LUM_FAILURE);
    EXPECT_EQ(std::string(status.message),
              "Type " + std::to_string(typ) + " is not handled in lum_GetIthEntityTypLocalId ! \n");
  }
  // A null status still gives failure.
  EXPECT_EQ(lum_GetIthEntityTypLocalId(8, 0, &n, loc, nullptr), LUM_FAILURE);
}

namespace {

// One element of a kind numbered 101, 102, ... so that global node = 101 + local node.
struct OneElement : fixtures::Mesh {
  explicit OneElement(EntTyp typ) {
    // The kind's node count sets how many nodes the element gets. The element's reference is 1.
    int k = lum_KindOfTyp(typ)->nodes;
    std::vector<int> nodes(k);
    for (int m = 0; m < k; m++) nodes[m] = 101 + m;
    elements(typ, nodes, {1});
  }
};

std::string local(const int *global, int n) {
  std::vector<int> l(global, global + n);
  for (int &v : l) v -= 101;
  return join(l.data(), n);
}

} // namespace

TEST(ElementFaces, GlobalFacesAndEdgesOfOneElement) {
  LumStatus status{};
  int counts[6], nodes[150], n = 0;
  {
    // Global face nodes are written 25 apart whatever the face size, so face f starts at nodes +
    // 25 * f.
    OneElement hex(30); // Q4 hexahedron: six faces of 25 nodes
    ASSERT_EQ(GetEntityFaces(hex.object, 1, 30, &n, counts, nodes, &status), LUM_SUCCESS);
    EXPECT_EQ(n, 6);
    for (int f = 0; f < 6; f++) {
      EXPECT_EQ(counts[f], 25);
      EXPECT_EQ(local(nodes + 25 * f, 25), join(lumElementFaceTables[LUM_HEX][4].nodes + 25 * f, 25));
    }
  }
  {
    OneElement pyr(9);
    ASSERT_EQ(GetEntityFaces(pyr.object, 1, 9, &n, counts, nodes, &status), LUM_SUCCESS);
    EXPECT_EQ(join(counts, 5), "3 3 3 3 4");
    // nodes + 100 is face 4 of the pyramid, its quadrilateral base.
    EXPECT_EQ(local(nodes + 100, 4), "0 3 2 1");
  }
  {
    OneElement pri(25);
    int vertices[24];
    // Vertex lists are written 4 apart, with counts 3 or 4. Their corners must agree with the
    // first nodes of the full face lists.
    ASSERT_EQ(GetEntityFacesVertices(pri.object, 1, 25, &n, counts, vertices, &status), LUM_SUCCESS);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(join(counts, 5), "3 3 4 4 4");
    ASSERT_EQ(GetEntityFaces(pri.object, 1, 25, &n, counts, nodes, &status), LUM_SUCCESS);
    for (int f = 0; f < 5; f++) {
      int corners = f < 2 ? 3 : 4;
      EXPECT_EQ(join(vertices + 4 * f, corners), join(nodes + 25 * f, corners));
    }
  }
  {
    OneElement hex(16);
    ASSERT_EQ(lum_GetIthEntityFace(hex.object, 1, 16, 1, &n, nodes, &status), LUM_SUCCESS);
    EXPECT_EQ(n, 9);
    // Face 1 at degree 2, the same list as the hexahedron table's second face.
    EXPECT_EQ(local(nodes, 9), "0 1 5 4 8 17 12 16 22");
  }
  {
    OneElement hex(23);
    ASSERT_EQ(lum_GetEntityEdges(hex.object, 1, 23, &n, nodes, &status), LUM_SUCCESS);
    EXPECT_EQ(n, 12);
    // Edge lists are written 5 apart: nodes + 50 is edge 10 and nodes + 55 is edge 11, four nodes
    // each at this degree.
    EXPECT_EQ(local(nodes + 50, 4), "2 6 28 29");
    EXPECT_EQ(local(nodes + 55, 4), "3 7 30 31");
  }
  {
    OneElement pri(32);
    ASSERT_EQ(lum_GetEntityEdges(pri.object, 1, 32, &n, nodes, &status), LUM_SUCCESS);
    EXPECT_EQ(local(nodes, 5), "0 1 6 7 8");
    // Index -1 tells the edge count of the type.
    EXPECT_EQ(lum_GetEntityEdges(pri.object, -1, 18, &n, nodes, &status), LUM_FAILURE);
    EXPECT_EQ(n, 9);
  }
}

TEST(ElementFaces, RefusalsAndBounds) {
  LumStatus status{};
  int counts[6], nodes[150], n = -1;
  OneElement tet(8);
  // Faces 4 and -1 are out of range for a tetrahedron. They fail silently and leave n at -1.
  EXPECT_EQ(lum_GetIthEntityFace(tet.object, 1, 8, 4, &n, nodes, &status), LUM_FAILURE);
  EXPECT_EQ(lum_GetIthEntityFace(tet.object, 1, 8, -1, &n, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "");
  EXPECT_EQ(n, -1);
  // Index above the count, and a type without elements.
  EXPECT_EQ(lum_GetIthEntityFace(tet.object, 2, 8, 0, &n, nodes, &status), LUM_FAILURE);
  // With no element 2, GetEntityFaces zeroes n, while lum_GetEntityEdges below still sets n to the
  // type's 6 edges.
  EXPECT_EQ(GetEntityFaces(tet.object, 2, 8, &n, counts, nodes, &status), LUM_FAILURE);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetEntityFacesVertices(tet.object, 1, 15, &n, counts, nodes, &status), LUM_FAILURE);
  EXPECT_EQ(lum_GetEntityEdges(tet.object, 2, 8, &n, nodes, &status), LUM_FAILURE);
  EXPECT_EQ(n, 6);

  EXPECT_EQ(lum_GetEntityEdges(tet.object, 1, 12, &n, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Type 12 is not handled in lum_GetEntityEdges ! \n");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetEntityFaces(tet.object, 1, 5, &n, counts, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Type 5 is not handled in GetEntityFaces ! \n");
  // GetEntityFacesVertices reports with GetEntityFaces in its message.
  EXPECT_EQ(GetEntityFacesVertices(tet.object, 1, 7, &n, counts, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Type 7 is not handled in GetEntityFaces ! \n");
  EXPECT_EQ(lum_GetIthEntityFace(tet.object, 1, 33, 0, &n, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "Type 33 is not handled in lum_GetIthEntityFace ! \n");
  EXPECT_EQ(lum_GetIthEntityFace(nullptr, 1, 8, 0, &n, nodes, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  // A null status gives failure here too.
  EXPECT_EQ(lum_GetEntityEdges(tet.object, 1, 8, &n, nodes, nullptr), LUM_FAILURE);
}
