/*
 * Tests how element references are read, rewritten and counted, and how connected components are
 * numbered into them. Reference edits are checked one entity at a time, by list and by matching
 * reference. The expected output includes the messages printed for out-of-range indices and for
 * types the setters do not handle. The component tests start every element at a placeholder
 * reference and expect components numbered from 1 in element order, triangles before
 * quadrilaterals.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using edits::Mesh;
using edits::printed;

TEST(References, SingleEntityAccessServesElementsNotCorners) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {4});
  mesh.elements(LUM_TYP_COR, {1}, {0});
  EXPECT_EQ(lum_ModifyObjOneRef(mesh.object, LUM_TYP_TRI, 1, 9), LUM_SUCCESS);
  EXPECT_EQ(lum_GetObjOneRef(mesh.object, LUM_TYP_TRI, 1), 9);
  EXPECT_EQ(lum_ModifyObjOneRef(mesh.object, LUM_TYP_VER, 3, 6), LUM_SUCCESS);
  EXPECT_EQ(mesh.object->Ver.ref[3], 6);
  // A null object or an unknown type fails with LUM_FAILURE.
  EXPECT_EQ(lum_ModifyObjOneRef(nullptr, LUM_TYP_TRI, 1, 9), LUM_FAILURE);
  EXPECT_EQ(lum_ModifyObjOneRef(mesh.object, -1, 1, 9), LUM_FAILURE);
  std::string out = printed([&] {
    // Corners are not handled: the message names them by their type number, and the corner
    // reference stays 0.
    EXPECT_EQ(lum_ModifyObjOneRef(mesh.object, LUM_TYP_COR, 1, 9), LUM_FAILURE);
    // Only one triangle exists, so index 2 is out of bound.
    EXPECT_EQ(lum_ModifyObjOneRef(mesh.object, LUM_TYP_TRI, 2, 9), LUM_FAILURE);
    // The getter returns -1 for index 0 and prints the entity count, 1, as the bound.
    EXPECT_EQ(lum_GetObjOneRef(mesh.object, LUM_TYP_TRI, 0), -1);
    // The getter rejects corners with the setter's own message.
    EXPECT_EQ(lum_GetObjOneRef(mesh.object, LUM_TYP_COR, 1), -1);
  });
  EXPECT_EQ(out, "lum_modifyObjRef: case not considered type = 2 \n"
                 "lum_ModifyObjOneRef: Value 2 out of bound\n"
                 "lum_GetObjOneRef: Type 5 Value 0 out of bound 1\n"
                 "lum_modifyObjRef: case not considered type = 2 \n");
  EXPECT_EQ(mesh.object->Cor.ref[1], 0);
  EXPECT_EQ(lum_GetObjOneRef(nullptr, LUM_TYP_TRI, 1), LUM_FAILURE);
}

TEST(References, ListAndByReferenceChanges) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 2, 4, 3, 1, 2, 9, 1, 3, 4}, {1, 2, 1, 3});
  EXPECT_EQ(
      printed([&] {
        // The bad index 7 is reported, but the call still returns 0 after setting triangle 4 to 5.
        EXPECT_EQ(lum_ModifyObjListRef(mesh.object, LUM_TYP_TRI, 2, std::vector<int>{4, 7}.data(), 5), 0);
      }),
      "lum_ModifyObjOneRef: Value 7 out of bound\n");
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{1, 2, 1, 5}));
  // A long list past the end of the mesh names ten values and counts the rest, and still changes the others.
  std::vector<int> many(100000);
  // The list runs from -2 to 99997, so only 1 to 4 are valid. The first ten bad values, -2, -1, 0
  // and 5 to 11, are printed, and the other 99996 - 10 = 99986 are counted in one line.
  for (int k = 0; k < static_cast<int>(many.size()); k++) many[k] = k - 2;
  std::string flood = printed(
      [&] { lum_ModifyObjListRef(mesh.object, LUM_TYP_TRI, static_cast<int>(many.size()), many.data(), 5); });
  EXPECT_EQ(flood.substr(0, 43), "lum_ModifyObjOneRef: Value -2 out of bound\n");
  EXPECT_NE(flood.find("lum_ModifyObjOneRef: Value 11 out of bound\n"), std::string::npos);
  EXPECT_EQ(flood.find("Value 12 out of bound"), std::string::npos);
  EXPECT_NE(flood.find("lum_ModifyObjListRef: 99986 more values out of bound\n"), std::string::npos) << flood;
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{5, 5, 5, 5}));
  mesh.object->Tri.ref[1] = mesh.object->Tri.ref[3] = 1;
  mesh.object->Tri.ref[2] = 2;
  const int refs[2] = {1, 5};
  // References 1 and 5 match triangles 1, 3 and 4. Triangle 3 names vertex 9, beyond the four
  // points, and is skipped, so the count printed is 2.
  std::string out = printed([&] { lum_ModifyObjRefsByRef(mesh.object, LUM_TYP_TRI, 2, refs, 8); });
  // Triangle 3 has a vertex out of range: it keeps its reference.
  EXPECT_EQ(out, "  Modify 2 elements of type  Triangle          into reference 8 \n");
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{8, 2, 1, 8}));
  const int absent[1] = {77};
  // A reference that no triangle carries prints nothing and returns 0.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_ModifyObjRefsByRef(mesh.object, LUM_TYP_TRI, 1, absent, 3), 0); }),
            "");
  EXPECT_EQ(lum_ModifyObjRefsByRef(mesh.object, -1, 1, absent, 3), LUM_FAILURE);
}

TEST(References, CountEntitiesByRef) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 2, 4, 3, 1, 3, 4}, {1, 2, 1});
  const int refs[2] = {1, 44};
  // Reference 44 has no triangles and gets no line; the sum covers only the listed references, 2
  // of the 3 triangles.
  std::string out = printed([&] { EXPECT_EQ(lum_CountEntitiesByRef(mesh.object, LUM_TYP_TRI, 2, refs), 0); });
  EXPECT_EQ(out, " Triangle          Reference      1 :         2 elements \n"
                 "\n Triangle          sum =         2 elements \n \n");
  // With no list, every reference present is counted, and the sum covers all 3 triangles.
  out = printed([&] { lum_CountEntitiesByRef(mesh.object, LUM_TYP_TRI, 0, nullptr); });
  EXPECT_NE(out.find("Reference      2 :         1 elements"), std::string::npos);
  EXPECT_NE(out.find("sum =         3 elements"), std::string::npos);
  EXPECT_EQ(lum_CountEntitiesByRef(mesh.object, -2, 0, nullptr), LUM_FAILURE);
}

struct ComponentCase {
  const char *name;
  std::vector<double> xyz;
  std::vector<int> tri, qua;
  std::vector<int> triRefs, quaRefs; // expected
  int components;
};

// Parameters print as their names.
void PrintTo(const ComponentCase &c, std::ostream *os) {
  *os << c.name;
}

class Components : public testing::TestWithParam<ComponentCase> {};

TEST_P(Components, NumbersComponentsInElementOrder) {
  const ComponentCase &c = GetParam();
  Mesh mesh;
  mesh.points(c.xyz);
  // Every element starts at reference 42, so each expected value shows the element was renumbered.
  if (!c.tri.empty()) mesh.elements(LUM_TYP_TRI, c.tri, std::vector<int>(c.tri.size() / 3, 42));
  if (!c.qua.empty()) mesh.elements(LUM_TYP_QUA, c.qua, std::vector<int>(c.qua.size() / 4, 42));
  LumStatus status{};
  std::string out = printed([&] { EXPECT_EQ(lum_SetConnectedComponentRefs(mesh.object, &status), 0); });
  EXPECT_EQ(out, "\n  " + std::to_string(c.components) + " connected components found \n");
  EXPECT_EQ(mesh.refs(mesh.object->Tri), c.triRefs);
  EXPECT_EQ(mesh.refs(mesh.object->Qua), c.quaRefs);
}

// Vertices 1 to 6 form two unit squares side by side at x 0 to 2. Vertices 7 to 10 form a unit
// square at x 5 to 6, apart from them.
const std::vector<double> grid = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0,
                                  2, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0, 6, 1, 0};

// Numbers follow first appearance. In the last case, far triangle 2 is numbered 2 although it sits
// between two triangles of component 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Components,
    testing::Values(
        ComponentCase{"TwoTrianglesSharingNoEdge", grid, {1, 2, 4, 7, 8, 9}, {}, {1, 2}, {}, 2},
        ComponentCase{"SingleTriangle", grid, {1, 2, 4}, {}, {1}, {}, 1},
        // Triangle 1 and quadrilateral 1 share edge 2-5.
        ComponentCase{"TriangleAndQuadrilateralSharingAnEdge", grid, {1, 2, 5}, {2, 3, 6, 5}, {1}, {1}, 1},
        // The quadrilateral far away is its own component, after the triangles'.
        ComponentCase{"QuadrilateralAlone", grid, {1, 2, 4, 2, 5, 4}, {7, 8, 10, 9}, {1, 1}, {2}, 2},
        // Triangles 1 and 3 are joined through quadrilateral 1 only.
        ComponentCase{"JoinedThroughAQuadrilateral",
                      grid,
                      {1, 2, 5, 7, 8, 9, 3, 6, 2},
                      {2, 3, 6, 5},
                      {1, 2, 1},
                      {1},
                      2}),
    [](const testing::TestParamInfo<ComponentCase> &info) { return std::string(info.param.name); });

TEST(Components, ThirdElementOnAnEdgeIsReported) {
  Mesh mesh;
  mesh.points(grid);
  // All three triangles contain edge 1-2; degree 1 acts on the plain triangles, as degree 2 acts
  // on TriP2 below.
  mesh.elements(LUM_TYP_TRI, {1, 2, 4, 2, 1, 5, 1, 2, 3}, {0, 0, 0});
  LumStatus status{};
  std::string out = printed([&] { lum_SetConnectedComponentRefsOfDegree(mesh.object, 1, &status); });
  EXPECT_EQ(out,
            "Error this edge 1 2 has already been found in two elements 1 2 and now in a third element 3 \n"
            "\n  2 connected components found \n");
  // Triangle 3 sees triangle 1 across the edge, but neither of the first two sees it: it stays apart.
  EXPECT_EQ(mesh.refs(mesh.object->Tri), (std::vector<int>{1, 1, 2}));
}

TEST(Components, NullArgumentsAndEmptyDegrees) {
  LumStatus status{};
  // A null object fails and writes its reason into status.
  EXPECT_EQ(lum_SetConnectedComponentRefsOfDegree(nullptr, 1, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject)    parameter on input\n");
  Mesh mesh;
  EXPECT_EQ(lum_SetConnectedComponentRefsOfDegree(mesh.object, 1, nullptr), LUM_FAILURE);
  // With no degree-2 elements the call prints nothing, not even a component count, and returns 0.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_SetConnectedComponentRefsOfDegree(mesh.object, 2, &status), 0); }),
            "");
}

TEST(Components, HighOrderTrianglesUseTheirVertices) {
  Mesh mesh;
  mesh.points({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0.5, 0, 1, 0.5, 0, 0.5, 1, 0});
  // Each P2 triangle lists three vertices, then three mid-edge nodes. The two triangles share edge
  // 2-3 through vertices 2 and 3 and its middle node 6.
  mesh.elements(lum_TypTriP2(), {1, 2, 3, 5, 6, 7, 2, 4, 3, 8, 9, 6}, {5, 5});
  LumStatus status{};
  printed([&] { lum_SetConnectedComponentRefsOfDegree(mesh.object, 2, &status); });
  EXPECT_EQ(mesh.refs(mesh.object->TriP2), (std::vector<int>{1, 1}));
}

TEST(Components, EdgeChainsAndInvalidEdges) {
  Mesh mesh;
  mesh.points(grid);
  // 1-2-3 a chain, 7-8 alone, 4-99 invalid (keeps its reference).
  mesh.elements(LUM_TYP_EDG, {2, 3, 7, 8, 1, 2, 4, 99}, {5, 5, 5, 5});
  LumStatus status{};
  // Edges 2-3 and 1-2 join through vertex 2 and are numbered 1, and edge 7-8 is 2. Edge 4-99 names
  // a vertex that does not exist, so it stays at 5 and is not counted.
  std::string out = printed([&] { lum_SetConnectedEdgeComponentRefsOfDegree(mesh.object, 1, &status); });
  EXPECT_EQ(out, "\n  2 connected components found \n");
  EXPECT_EQ(mesh.refs(mesh.object->Edg), (std::vector<int>{1, 2, 1, 5}));
}

} // namespace
