// Merging of duplicated vertices and renumbering of a LumObject.
#include "lummsh/editing/editing.h"

#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

using fixtures::Mesh;

namespace {

// nx x ny x 1 unit hexahedra, each with 8 vertices of its own (no vertex shared); vertex v has reference v.
void separateHexahedra(Mesh &mesh, int nx, int ny) {
  // Builds nx x ny unit hexahedra that share no vertex, so every lattice corner exists once per
  // hexahedron touching it.
  std::vector<double> xyz;
  std::vector<int> refs, nodes, hexRefs;
  const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < nx; i++)
    for (int j = 0; j < ny; j++) {
      for (const auto &c : corner) {
        xyz.insert(xyz.end(), {double(i + c[0]), double(j + c[1]), double(c[2])});
        // Each corner is pushed as a new vertex whose number is the current count, so hexahedron k
        // uses vertices 8(k-1)+1 to 8k, each reference equal to its vertex number.
        refs.push_back(static_cast<int>(refs.size()) + 1);
        nodes.push_back(static_cast<int>(refs.size()));
      }
      hexRefs.push_back(i * ny + j + 1);
    }
  mesh.vertices(xyz, refs);
  mesh.elements(LUM_TYP_HEX, nodes, hexRefs);
  mesh->dim = 3;
}

// A scalar vertex field whose value at vertex v is 10 v.
void scalarField(Mesh &mesh) {
  int n = mesh->Ver.nbr;
  // One extra slot so that values[v] belongs to vertex v; slot 0 stays 0.
  std::vector<double> values(static_cast<size_t>(n) + 1, 0);
  for (int v = 1; v <= n; v++) values[v] = 10.0 * v;
  mesh->Ver.sol = fixtures::field(3, LUM_SCALAR, n, 1, values, "f", 0);
}

using Key = std::tuple<double, double, double>;
// Exact coordinates serve as a map key; this works because merging copies surviving coordinates
// without arithmetic.
Key keyOf(const double *p) {
  return Key(p[0], p[1], p[2]);
}

TEST(VertexMerge, SeparateHexahedraShareTheirVerticesAfterMerging) {
  for (double dist : {0.0, 1e-3}) {
    Mesh mesh;
    // 2 x 2 hexahedra hold 32 vertices over 3 x 3 x 2 = 18 distinct points, so 14 must go at both
    // distances.
    separateHexahedra(mesh, 2, 2);
    scalarField(mesh);
    // The lowest old vertex of each coordinate group.
    std::map<Key, int> lowest;
    // Walking down from 32 lets the lowest vertex number overwrite the entry last, so each key
    // ends on its lowest vertex.
    for (int v = 32; v >= 1; v--) lowest[keyOf(&mesh->crdVer[3 * v])] = v;
    std::vector<Key> oldNodes;
    // Hex.nod starts at offset 8 because element 0 is an unused slot.
    for (int k = 1; k <= 4 * 8; k++) oldNodes.push_back(keyOf(&mesh->crdVer[3 * mesh->Hex.nod[8 + k - 1]]));

    testing::internal::CaptureStdout();
    int removed = mergeVertices(mesh.object, nullptr, dist);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(removed, 32 - 18) << dist;
    ASSERT_EQ(mesh->Ver.nbr, 18) << dist;
    EXPECT_NE(out.find("  Merge vertices: 14 vertices are removed \n \n"), std::string::npos) << out;
    // Box messages appear only with a positive distance; distance 0 uses the other mode.
    EXPECT_EQ(out.find(" points in box around vertex ") != std::string::npos, dist > 0) << out;
    int previous = 0;
    // Since references equal old numbers, each new vertex must carry its group's lowest old
    // number, in increasing order, with the field value moved along.
    for (int v = 1; v <= 18; v++) {
      int survivor = lowest.at(keyOf(&mesh->crdVer[3 * v]));
      EXPECT_EQ(mesh->Ver.ref[v], survivor) << "the lowest number survives";
      EXPECT_GT(survivor, previous) << "new numbers follow the survivors";
      previous = survivor;
      EXPECT_EQ(mesh->Ver.sol->values[v], 10.0 * survivor) << "the field follows its vertex";
    }
    EXPECT_EQ(mesh->Ver.sol->nbrEnt, 18);
    for (int k = 1; k <= 32; k++) {
      int node = mesh->Hex.nod[8 + k - 1];
      ASSERT_GE(node, 1);
      ASSERT_LE(node, 18);
      EXPECT_EQ(keyOf(&mesh->crdVer[3 * node]), oldNodes[k - 1]) << "hexahedra keep their shape";
    }
  }
}

TEST(VertexMerge, ThresholdSelectsTheMode) {
  const double threshold = std::ldexp(1.0, -126);
  EXPECT_EQ(threshold, LUM_MERGE_THRESHOLD);
  // The exact threshold 2^-126 still uses the copy-only mode, while the next double above it
  // switches to box mode; vertices 1 and 2 are identical, so one vertex goes either way.
  for (double dist : {threshold, std::nextafter(threshold, 1.0)}) {
    Mesh mesh;
    mesh.vertices({1, 2, 3, 1, 2, 3, 4, 5, 6}, {7, 8, 9});
    testing::internal::CaptureStdout();
    EXPECT_EQ(mergeVertices(mesh.object, nullptr, dist), 1);
    std::string out = testing::internal::GetCapturedStdout();
    bool boxMode = dist > threshold;
    EXPECT_EQ(out.find(" 1 points in box around vertex 1 \n") != std::string::npos, boxMode) << out;
    EXPECT_EQ(out.find("  Merge vertex 2 into 1 (old numbering) -> 1 (new index) \n") != std::string::npos,
              boxMode)
        << out;
    EXPECT_EQ(mesh->Ver.nbr, 2);
    EXPECT_EQ(mesh->Ver.ref[1], 7);
    EXPECT_EQ(mesh->Ver.ref[2], 9);
  }
}

TEST(VertexMerge, BoxModeTakesEveryVertexOfAFullBoxOnce) {
  // Fifteen copies of one point: more than the ten of the first box list.
  Mesh mesh;
  std::vector<double> xyz;
  std::vector<int> refs;
  for (int v = 0; v < 15; v++) {
    xyz.insert(xyz.end(), {0.5, 0.5, 0.5});
    refs.push_back(v + 1);
  }
  xyz.insert(xyz.end(), {3, 3, 3});
  refs.push_back(16);
  mesh.vertices(xyz, refs);
  // Edges 1-16 and 15-16 both become 1-2 once the fifteen copies collapse to vertex 1 and vertex
  // 16 is renumbered 2.
  mesh.elements(LUM_TYP_EDG, {1, 16, 15, 16}, {1, 1});
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(mesh.object, nullptr, 0.01), 14);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mesh->Ver.nbr, 2);
  EXPECT_EQ(mesh->Edg.nod[2], 1);
  EXPECT_EQ(mesh->Edg.nod[4], 1);
  EXPECT_EQ(mesh->Edg.nod[5], 2);
}

TEST(VertexMerge, BoxModeLeavesNoOrphanNumber) {
  // 1 and 2 are close, 2 and 3 are close, 1 and 3 are not: 2 joins 1 and 3 stays alone.
  Mesh mesh;
  mesh.vertices({0, 0, 0, 0.6, 0, 0, 1.2, 0, 0}, {1, 2, 3});
  mesh.elements(LUM_TYP_EDG, {1, 2, 2, 3}, {1, 1});
  testing::internal::CaptureStdout();
  // With distance 1, vertex 2 (at 0.6) joins vertex 1, but 3 (at 1.2) lies outside the box of 1
  // and is not pulled in through 2.
  EXPECT_EQ(mergeVertices(mesh.object, nullptr, 1.0), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Merge vertex 2 into 3"), std::string::npos) << out;
  ASSERT_EQ(mesh->Ver.nbr, 2);
  EXPECT_EQ(mesh->crdVer[3], 0);
  EXPECT_EQ(mesh->crdVer[6], 1.2);
  // Edge 1-2 becomes the degenerate 1-1 and edge 2-3 becomes 1-2.
  EXPECT_EQ(mesh->Edg.nod[2], 1);
  EXPECT_EQ(mesh->Edg.nod[3], 1);
  EXPECT_EQ(mesh->Edg.nod[4], 1);
  EXPECT_EQ(mesh->Edg.nod[5], 2);
}

TEST(VertexMerge, MeshWithoutDuplicatesIsLeftAloneAndNotWritten) {
  Mesh mesh;
  mesh.vertices({0, 0, 0, 1, 0, 0}, {1, 2});
  mesh->dim = 3;
  std::string name = testing::TempDir() + "merge_nothing.mesh";
  // The file is removed first, so finding none afterwards shows the call wrote nothing.
  remove(name.c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(mesh.object, name.c_str(), 0), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" cpu time to get nearest "), std::string::npos);
  EXPECT_NE(out.find("  Merge vertices: No vertex removed \n"), std::string::npos);
  EXPECT_EQ(mesh->Ver.nbr, 2);
  EXPECT_EQ(fopen(name.c_str(), "r"), nullptr);
}

TEST(VertexMerge, EmptyNullAndWrittenMeshes) {
  // A null object returns 0 before printing anything.
  EXPECT_EQ(mergeVertices(nullptr, nullptr, 0), 0);
  Mesh empty;
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(empty.object, nullptr, 0), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // Even an empty mesh prints the timing line first.
  EXPECT_EQ(out.rfind(" cpu time to get nearest ", 0), 0u) << out;
  EXPECT_NE(out.find("  Merge vertices: No vertex removed \n"), std::string::npos);

  Mesh mesh;
  // 1 x 2 hexahedra have 16 vertices over 2 x 3 x 2 = 12 points, so 4 are removed and the named
  // file is written.
  separateHexahedra(mesh, 1, 2);
  std::string name = testing::TempDir() + "merge_written.mesh";
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(mesh.object, name.c_str(), 0), 4);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  %% Mesh written in " + name + "\n"), std::string::npos) << out;
  remove(name.c_str());
}

TEST(VertexMerge, VerticesWithoutCoordinatesMakeAMessageNotACrash) {
  Mesh mesh;
  // The object holds a count without any coordinate array.
  mesh->Ver.nbr = 5; // a count with no coordinate array
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(mesh.object, nullptr, 0), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: mergeVertices"), std::string::npos) << out;
}

TEST(VertexMerge, NonFiniteVerticesStayApart) {
  Mesh mesh;
  // NaN never compares equal, so vertices 1 and 2 stay apart while the identical 3 and 4 merge:
  // one removal, three vertices left.
  mesh.vertices({NAN, 0, 0, NAN, 0, 0, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4});
  testing::internal::CaptureStdout();
  EXPECT_EQ(mergeVertices(mesh.object, nullptr, 0), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mesh->Ver.nbr, 3);
}

TEST(RenumberVertices, EveryArrayOfVertexNumbersFollows) {
  Mesh mesh;
  mesh->dim = 3;
  mesh.vertices({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {11, 12, 13, 14});
  mesh.elements(LUM_TYP_COR, {4, 2}, {0, 0});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3, 2, 3, 4, 1, 9, 3}, {1, 2, 3}); // 9 is no vertex
  mesh->nbrNorAtVer = 2;
  mesh->norAtVer = fixtures::heapCopy(std::vector<int>{0, 0, 4, 1, 3, 2});
  // Reverse the order and drop nothing: old v -> 5 - v.
  const std::vector<int> old2new = {0, 4, 3, 2, 1}, new2old = {0, 4, 3, 2, 1};
  // Old coordinates and references are copied out beforehand and passed as the source of the
  // renumbering.
  const std::vector<double> crd(mesh->crdVer, mesh->crdVer + 15);
  const std::vector<int> ref(mesh->Ver.ref, mesh->Ver.ref + 5);
  scalarField(mesh);
  LumSolution *unknown = fixtures::field(3, 7, 4, 1, {0, 1, 2, 3, 4});
  fixtures::append(mesh->Ver.sol, unknown);
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_RenumberVertices(mesh.object, 4, crd.data(), old2new.data(), new2old.data(), ref.data()), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Warning: the following solution type is unknown   7 \n");
  EXPECT_EQ(mesh->crdVer[3], 3);
  EXPECT_EQ(mesh->Ver.ref[1], 14);
  EXPECT_EQ(mesh->Cor.nod[1], 1);
  // Corner nodes 4 and 2 become 1 and 3.
  EXPECT_EQ(mesh->Cor.nod[2], 3);
  // Triangles 1-2-3 and 2-3-4 become 4-3-2 and 3-2-1; the node 9, beyond the vertex count, comes
  // out as 0.
  EXPECT_EQ(std::vector<int>(mesh->Tri.nod + 3, mesh->Tri.nod + 12),
            (std::vector<int>{4, 3, 2, 3, 2, 1, 4, 0, 2}));
  // The vertex entries of norAtVer at indices 2 and 4 hold 4 and 3, which become 1 and 2.
  EXPECT_EQ(mesh->norAtVer[2], 1);
  EXPECT_EQ(mesh->norAtVer[4], 2);
  // New vertex 1 is old vertex 4, whose value was 40.
  EXPECT_EQ(mesh->Ver.sol->values[1], 40);
  // The field of type 7 only triggers the warning and keeps its old values.
  EXPECT_EQ(unknown->values[1], 1); // left as it was
  EXPECT_EQ(lum_RenumberVertices(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 2);
}

TEST(RenumberVertices, VectorFieldWithSeveralNodesMovesWhole) {
  Mesh mesh;
  mesh->dim = 2;
  mesh.vertices({0, 0, 0, 1, 0, 0, 2, 0, 0}, {1, 2, 3});
  // Two nodes of two components per vertex.
  std::vector<double> values(4 * 4);
  for (int k = 0; k < 16; k++) values[k] = k;
  mesh->Ver.sol = fixtures::field(2, LUM_VECTOR, 3, 2, values);
  // Old vertices 1 and 2 both map to 1 and old 3 becomes 2, so new vertex 2 takes old vertex 3's
  // block, values 12 to 15.
  const std::vector<int> old2new = {0, 1, 1, 2}, new2old = {0, 1, 3};
  const std::vector<double> crd(mesh->crdVer, mesh->crdVer + 12);
  const std::vector<int> ref(mesh->Ver.ref, mesh->Ver.ref + 4);
  EXPECT_EQ(lum_RenumberVertices(mesh.object, 2, crd.data(), old2new.data(), new2old.data(), ref.data()), 0);
  EXPECT_EQ(mesh->Ver.sol->nbrEnt, 2);
  EXPECT_EQ(std::vector<double>(mesh->Ver.sol->values + 8, mesh->Ver.sol->values + 12),
            (std::vector<double>{12, 13, 14, 15}));
}

// Coordinates saved before a warp follow the vertices when they were made for this vertex count, and are
// dropped when made for another (they would be read past their end).
TEST(RenumberVertices, SavedWarpCoordinatesFollowOrGo) {
  // Saved coordinates sized for 3 vertices follow the renumbering (new vertex 2 takes old 3's
  // value 30); sized for 2 they are freed and the count is reset to 0.
  for (const int savedFor : {3, 2}) {
    Mesh mesh;
    mesh->dim = 2;
    mesh.vertices({0, 0, 0, 1, 0, 0, 2, 0, 0}, {1, 2, 3});
    mesh->crdVerSaved = fixtures::heapCopy(std::vector<double>(3 * (savedFor + 1), 0));
    for (int v = 1; v <= savedFor; v++) mesh->crdVerSaved[3 * v] = 10 * v;
    mesh->nbrVerSaved = savedFor;
    const std::vector<int> old2new = {0, 1, 1, 2}, new2old = {0, 1, 3};
    ASSERT_EQ(
        lum_RenumberVertices(mesh.object, 2, mesh->crdVer, old2new.data(), new2old.data(), mesh->Ver.ref), 0);
    if (savedFor == 3) {
      ASSERT_NE(mesh->crdVerSaved, nullptr);
      EXPECT_EQ(mesh->nbrVerSaved, 2);
      EXPECT_EQ(mesh->crdVerSaved[3 * 2], 30);
    } else {
      EXPECT_EQ(mesh->crdVerSaved, nullptr);
      EXPECT_EQ(mesh->nbrVerSaved, 0);
    }
  }
}

} // namespace

// Clouds of points on a fine lattice around a few centres, with exact copies, merged in both modes and
// compared with the merge worked out by testing every pair: same survivors, same old-to-new numbers.
TEST(VertexMerge, CloudsMergeAsTheirPairwiseReference) {
  const int n = 2000;
  std::vector<double> xyz;
  std::vector<int> refs, nodes, edgeRefs;
  unsigned seed = 7;
  // A fixed linear congruential sequence, so the cloud is the same on every run.
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int v = 1; v <= n; v++) {
    // About one vertex in ten is an exact copy of an earlier one.
    if (v > 1 && next(10) == 0) {
      int u = 1 + next(v - 1);
      xyz.insert(xyz.end(), xyz.begin() + 3 * (u - 1), xyz.begin() + 3 * u);
    } else {
      int c = next(40);
      // One of 40 centres on a 1/17 lattice, moved by up to 11 steps of 1e-4; 1.5e-4 therefore
      // reaches the neighbouring steps.
      for (int a = 0; a < 3; a++) xyz.push_back((c * (a + 3) % 17) / 17.0 + next(12) * 1e-4);
    }
    refs.push_back(v);
    // Each edge joins a vertex to itself, so Edg.nod[2 e] later reads the new number of old vertex
    // e.
    nodes.insert(nodes.end(), {v, v});
    edgeRefs.push_back(v);
  }
  for (double dist : {0.0, 1.5e-4}) {
    // The reference: vertices in number order, each not yet taken opens a group of the untaken vertices in
    // its box (nearest mode: of its copies).
    std::vector<int> old2new(n + 1, 0), new2old(1, 0);
    int removed = 0;
    for (int i = 1; i <= n; i++) {
      if (old2new[i]) continue;
      new2old.push_back(i);
      const int m = static_cast<int>(new2old.size()) - 1;
      old2new[i] = m;
      const double *p = &xyz[3 * (i - 1)];
      for (int j = i + 1; j <= n; j++) {
        const double *q = &xyz[3 * (j - 1)];
        bool in = true;
        // The box is axis-aligned and includes its bounds, around the group's first vertex only.
        for (int a = 0; a < 3; a++) in = in && q[a] >= p[a] - dist && q[a] <= p[a] + dist;
        // A vertex already taken stays in its first group even when it lies in a later box.
        if (in && !old2new[j]) {
          old2new[j] = m;
          removed++;
        }
      }
    }
    Mesh mesh;
    mesh.vertices(xyz, refs);
    mesh.elements(LUM_TYP_EDG, nodes, edgeRefs);
    testing::internal::CaptureStdout();
    const int result = mergeVertices(mesh.object, nullptr, dist);
    testing::internal::GetCapturedStdout();
    // Requiring over n/10 removals makes sure the comparison covers many merges.
    ASSERT_GT(removed, n / 10) << dist;
    EXPECT_EQ(result, removed) << dist;
    ASSERT_EQ(mesh->Ver.nbr, static_cast<int>(new2old.size()) - 1) << dist;
    for (int k = 1; k < static_cast<int>(new2old.size()); k++)
      ASSERT_EQ(mesh->Ver.ref[k], new2old[k]) << "dist " << dist << " new vertex " << k;
    for (int e = 1; e <= n; e++)
      ASSERT_EQ(mesh->Edg.nod[2 * e], old2new[e]) << "dist " << dist << " vertex " << e;
  }
}
