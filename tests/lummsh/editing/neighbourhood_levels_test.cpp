/*
 * Exercises the per-vertex level marks that spread a neighbourhood outwards from a seed entity,
 * and the extraction that keeps only the triangles inside it. The tests run on a strip of
 * triangles whose numbering makes each expected level easy to trace by hand. Each test builds a
 * fresh Strip, then either clears the marks with lum_ResetMiniMeshLevels or seeds them with
 * lum_SeedMiniMeshLevel. It then grows or shrinks one level at a time while miniMeshLevel holds
 * the outermost level. Failing calls are checked to leave the marks, the current level or the
 * triangles as they were.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using edits::Mesh;

// A strip of triangles along x: vertices 1..2n+2 at (i, 0) and (i, 1), triangle pairs per unit square.
struct Strip : Mesh {
  // Vertex 2i+1 sits at (i, 0) and 2i+2 at (i, 1), and each square is split along its diagonal
  // from (i, 0) to (i+1, 1). For n = 4 this gives 10 vertices and 8 triangles.
  explicit Strip(int n) {
    std::vector<double> xyz;
    for (int i = 0; i <= n; i++) xyz.insert(xyz.end(), {double(i), 0, 0, double(i), 1, 0});
    points(xyz);
    std::vector<int> tri;
    for (int i = 0; i < n; i++) {
      // For i = 1 this gives a = 3, b = 5, c = 6 and d = 4, so triangles 3 and 4 are (3, 5, 6) and
      // (3, 6, 4).
      int a = 2 * i + 1, b = a + 2, c = a + 3, d = a + 1;
      tri.insert(tri.end(), {a, b, c, a, c, d});
    }
    // One reference per triangle, two triangles per square.
    elements(LUM_TYP_TRI, tri, std::vector<int>(2 * n, 1));
  }
  // Runs before the base Mesh destructor, so the level data is freed while the object is still
  // there.
  ~Strip() { lum_FreeMiniMeshLevels(object); }
  // levelVer is indexed from 1 like the vertices, so slot 0 is skipped and the result lists
  // vertices 1 to Ver.nbr in order.
  std::vector<int> levels() const {
    return std::vector<int>(object->levelVer + 1, object->levelVer + object->Ver.nbr + 1);
  }
};

TEST(NeighbourhoodLevels, GrowThenShrinkRestoresTheLevels) {
  Strip strip(4);
  // After the reset every vertex is at level 0, so vertex 1 is the only mark before growing.
  ASSERT_EQ(lum_ResetMiniMeshLevels(strip.object), 0);
  strip.object->levelVer[1] = 1;
  strip.object->miniMeshLevel = 1;
  // Shrinking at level 1 still returns 0 but leaves both the marks and miniMeshLevel unchanged.
  EXPECT_EQ(lum_ShrinkMiniMeshLevel(strip.object), 0); // nothing below level 2
  EXPECT_EQ(strip.object->miniMeshLevel, 1);
  // Vertex 1 lies in triangles 1 (1, 3, 4) and 2 (1, 4, 2), so vertices 2, 3 and 4 are marked 2.
  lum_GrowMiniMeshLevel(strip.object);
  std::vector<int> two = strip.levels();
  EXPECT_EQ(two, (std::vector<int>{1, 2, 2, 2, 0, 0, 0, 0, 0, 0}));
  // From level 2 the new triangles are 3 (3, 5, 6) and 4 (3, 6, 4), adding only vertices 5 and 6
  // at level 3. Vertex 1 keeps its lower level.
  lum_GrowMiniMeshLevel(strip.object);
  EXPECT_EQ(strip.levels(), (std::vector<int>{1, 2, 2, 2, 3, 3, 0, 0, 0, 0}));
  // Shrinking clears exactly the level-3 marks and steps miniMeshLevel back to 2.
  lum_ShrinkMiniMeshLevel(strip.object);
  EXPECT_EQ(strip.levels(), two);
  EXPECT_EQ(strip.object->miniMeshLevel, 2);
  EXPECT_EQ(lum_GrowMiniMeshLevel(nullptr), LUM_FAILURE);
}

TEST(NeighbourhoodLevels, GrowingAwayFromEveryElementOnlyRaisesTheLevel) {
  Strip strip(1);
  lum_ResetMiniMeshLevels(strip.object);
  // No vertex carries level 3 after the reset, so growing finds nothing to spread from and only
  // increments miniMeshLevel.
  strip.object->miniMeshLevel = 3;
  lum_GrowMiniMeshLevel(strip.object);
  EXPECT_EQ(strip.levels(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(strip.object->miniMeshLevel, 4);
}

TEST(NeighbourhoodLevels, AVertexAddedLaterStartsOutside) {
  Strip strip(1);
  lum_ResetMiniMeshLevels(strip.object);
  // The coordinates are replaced after the reset. The fifth vertex belongs to no triangle, and
  // growing is expected to leave it at 0.
  strip.points({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 9, 9, 0}); // a fifth vertex, away from the triangles
  strip.object->levelVer[1] = 1;
  strip.object->miniMeshLevel = 1;
  lum_GrowMiniMeshLevel(strip.object);
  EXPECT_EQ(strip.levels(), (std::vector<int>{1, 2, 2, 2, 0}));
}

// Seeding marks one entity's vertices with level 1 on top of the marks already there.
TEST(NeighbourhoodLevels, SeedMarksTheEntityOnTopOfTheOtherMarks) {
  // Each row gives the entity, the expected return and the marks that follow. Index 9 is past the
  // 8 triangles, and vertices count from 1.
  struct Case {
    const char *name;
    int typ, index, result;
    std::vector<int> levels; // with vertex 10 marked 3 beforehand
  } cases[] = {
      {"Vertex", LUM_TYP_VER, 4, LUM_SUCCESS, {0, 0, 0, 1, 0, 0, 0, 0, 0, 3}},
      {"Triangle", LUM_TYP_TRI, 3, LUM_SUCCESS, {0, 0, 1, 0, 1, 1, 0, 0, 0, 3}},
      {"TriangleAfterTheLast", LUM_TYP_TRI, 9, LUM_FAILURE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
      {"VertexZero", LUM_TYP_VER, 0, LUM_FAILURE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
      {"KindWithoutElements", LUM_TYP_TET, 1, LUM_FAILURE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
  };
  for (const Case &c : cases) {
    // A fresh strip per row keeps one row's marks out of the next.
    Strip strip(4);
    LumStatus status{};
    ASSERT_EQ(lum_ResetMiniMeshLevels(strip.object), 0);
    // Vertex 10 lies outside every seeded entity. Its mark shows that seeding adds marks without
    // clearing others, while miniMeshLevel drops to 1 on success.
    strip.object->levelVer[10] = 3;
    strip.object->miniMeshLevel = 3;
    EXPECT_EQ(lum_SeedMiniMeshLevel(strip.object, c.typ, c.index, &status), c.result) << c.name;
    EXPECT_EQ(strip.levels(), c.levels) << c.name;
    EXPECT_EQ(strip.object->miniMeshLevel, c.result == LUM_SUCCESS ? 1 : 3) << c.name;
    if (c.result != LUM_SUCCESS) {
      // On failure the status message names the function, the index and the numeric type, and ends
      // with a newline.
      EXPECT_EQ(std::string(status.message), "lum_SeedMiniMeshLevel: entity " + std::to_string(c.index) +
                                                 " of type " + std::to_string(c.typ) + " does not exist\n")
          << c.name;
    }
  }
  LumStatus status{};
  EXPECT_EQ(lum_SeedMiniMeshLevel(nullptr, LUM_TYP_VER, 1, &status), LUM_FAILURE);
}

struct ExtractCase {
  const char *name;
  // levels is the count passed to lum_ExtractMiniMesh, and currentLevel is the miniMeshLevel
  // expected afterwards.
  int typ, index, levels;
  std::vector<int> kept; // triangles whose nodes stay
  int currentLevel;
};

// Parameters print as their names.
void PrintTo(const ExtractCase &c, std::ostream *os) {
  *os << c.name;
}

class ExtractMiniMesh : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractMiniMesh, KeepsTheElementsWithinTheLevels) {
  const ExtractCase &c = GetParam();
  Strip strip(4);
  LumStatus status{};
  auto nodesOf = [&](int t) {
    // Tri.nod holds three nodes per triangle starting from triangle 1, so triangle t's nodes begin
    // at offset 3t.
    const int *n = strip.object->Tri.nod + 3 * t;
    return std::vector<int>{n[0], n[1], n[2]};
  };
  std::vector<std::vector<int>> expected;
  // Node triples are captured before extraction because removal renumbers the triangles that stay.
  for (int t : c.kept) expected.push_back(nodesOf(t));
  ASSERT_EQ(lum_ExtractMiniMesh(strip.object, c.typ, c.index, c.levels, &status), 0);
  // The elements outside the levels are removed; the kept ones stay in their order.
  std::vector<std::vector<int>> kept;
  for (int t = 1; t <= strip.object->Tri.nbr; t++) kept.push_back(nodesOf(t));
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(strip.object->miniMeshLevel, c.currentLevel);
  // Only triangles are removed, and all 10 vertices remain.
  EXPECT_EQ(strip.object->Ver.nbr, 10);
}

// Seeding triangle 3 marks vertices 3, 5 and 6, and a second level adds 1, 4, 7 and 8. Only
// triangles 1, 3, 4, 5 and 6 then have all their nodes marked. Vertex 1 with one level ends at
// miniMeshLevel 2 and keeps triangles 1 and 2, whose nodes 1 to 4 are vertex 1 and its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractMiniMesh,
    testing::Values(ExtractCase{"TriangleOneLevel", LUM_TYP_TRI, 3, 1, {3}, 1},
                    ExtractCase{"TriangleTwoLevels", LUM_TYP_TRI, 3, 2, {1, 3, 4, 5, 6}, 2},
                    ExtractCase{"VertexBall", LUM_TYP_VER, 1, 1, {1, 2}, 2}),
    [](const testing::TestParamInfo<ExtractCase> &info) { return std::string(info.param.name); });

TEST(ExtractMiniMesh, RefusesMissingEntities) {
  Strip strip(1);
  LumStatus status{};
  EXPECT_EQ(lum_ExtractMiniMesh(strip.object, LUM_TYP_TRI, 3, 1, &status), LUM_FAILURE);
  EXPECT_EQ(lum_ExtractMiniMesh(strip.object, LUM_TYP_VER, 0, 1, &status), LUM_FAILURE);
  EXPECT_EQ(lum_ExtractMiniMesh(nullptr, LUM_TYP_VER, 1, 1, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
  // Triangle 1 still starts with vertex 1, so the failed calls left the triangles as they were.
  EXPECT_EQ(strip.object->Tri.nod[3], 1);
}

} // namespace
