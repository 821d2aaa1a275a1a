/*
 * Tests writing meshes with lum_WriteMesh and lum_WriteMeshVersion and reading them back with
 * lum_OpenMesh and lum_OpenMeshBasic, in ASCII, binary and byte-swapped binary. The tests also
 * cover node-ordering sections, file-name resolution, per-keyword read flags, error messages and
 * the object's state after a failed read, reading by Gmsh and meshio, and the read signal
 * handlers. everyKind builds a mesh using every entity the writer emits, and expectSameMesh
 * compares it with what a read returns. All object arrays are 1-based: slot 0 of every array, or
 * the first record's worth of entries, is padding that no comparison reads.
 */
#include "file_fixtures.h"
#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/io/read_signal_handlers.h"
#include "lummsh/rmf/rmf.h"
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fixtures::newObject;
using fixtures::Object;

// Allocates count elements with malloc and sets each one to value; the result is stored straight
// into object fields.
template <typename T> T *filled(int64_t count, T value) {
  T *array = static_cast<T *>(malloc(static_cast<size_t>(count) * sizeof(T)));
  for (int64_t k = 0; k < count; k++) array[k] = value;
  return array;
}

// A mesh holding every kind the writer writes: vertices, corners, ridges, normals, normals at vertices and
// every element kind of degree 1 to 4, with element e of a kind using vertices from a rolling pattern.
Object everyKind(int dim, int nbrVer = 40) {
  Object o = newObject();
  o->dim = dim;
  o->Ver.nbr = o->Ver.max = nbrVer;
  // 3 * (nbrVer + 1) doubles: vertex v's x, y, z sit at 3v, 3v+1, 3v+2, and slot 0 is padding.
  o->crdVer = filled<double>(3 * (nbrVer + 1), 0.0);
  o->Ver.ref = filled<int>(nbrVer + 1, 0);
  for (int v = 1; v <= nbrVer; v++) {
    o->crdVer[3 * v] = v * 0.25;
    o->crdVer[3 * v + 1] = -v * 0.5;
    // In 2D every z is 0, so the comparison of all three coordinates still holds after a 2D write
    // and read.
    o->crdVer[3 * v + 2] = dim == 3 ? v * 2.0 : 0.0;
    o->Ver.ref[v] = v % 7;
  }
  for (const LumKind &kind : lumElementKinds()) {
    LumEntityArrays &a = lum_Arrays(o.get(), kind);
    // Each kind gets 2 + degree elements, so kinds of different degree have different counts and a
    // count mixed up between kinds shows up.
    int n = 2 + kind.degree;
    a.nbr = a.max = n;
    a.nod = filled<int>((n + 1) * kind.nodes, 0);
    a.ref = filled<int>(n + 1, 0);
    for (int e = 1; e <= n; e++) {
      for (int k = 0; k < kind.nodes; k++)
        a.nod[e * kind.nodes + k] = 1 + (e * 13 + k * 7 + kind.typ) % nbrVer;
      // typ * 100 + e gives each element a reference that differs across elements and kinds.
      a.ref[e] = kind.typ * 100 + e;
    }
  }
  // Corners and ridges get node arrays but no reference arrays; the reader fills their references,
  // as expectSameMesh checks.
  o->Cor.nbr = 2;
  o->Cor.nod = filled<int>(3, 0);
  o->Cor.nod[1] = 3;
  o->Cor.nod[2] = nbrVer;
  o->Rid.nbr = 2;
  o->Rid.nod = filled<int>(3, 0);
  o->Rid.nod[1] = 2;
  // Ridge 1 names edge 2, whose reference it takes on reading; ridge 2 names a number past the
  // edge count and reads back with reference 0.
  o->Rid.nod[2] = 99; // no such edge
  o->nbrNor = 2;
  // Two normals at 3k..3k+2: normal 1 has x = 1 and normal 2 has y = 1.
  o->crdNor = filled<double>(9, 0.0);
  o->crdNor[3] = 1;
  o->crdNor[7] = 1;
  o->nbrNorAtVer = 2;
  o->norAtVer = filled<int>(6, 0);
  // Pairs at 2k, 2k+1 for k = 1, 2: vertex 5 with normal 1 and vertex 6 with normal 2.
  o->norAtVer[2] = 5, o->norAtVer[3] = 1, o->norAtVer[4] = 6, o->norAtVer[5] = 2;
  return o;
}

// Coordinates, vertex references and element arrays are compared whole. Corners, ridges and
// normals are checked against what the reader derives: a corner's reference is its vertex's
// reference, and a ridge's reference is its edge's reference.
void expectSameMesh(const LumObject *a, const LumObject *b) {
  ASSERT_EQ(a->dim, b->dim);
  ASSERT_EQ(a->Ver.nbr, b->Ver.nbr);
  for (int v = 3; v < 3 * (a->Ver.nbr + 1); v++) EXPECT_EQ(a->crdVer[v], b->crdVer[v]) << v;
  for (int v = 1; v <= a->Ver.nbr; v++) EXPECT_EQ(a->Ver.ref[v], b->Ver.ref[v]);
  for (const LumKind &kind : lumElementKinds()) {
    SCOPED_TRACE(kind.plural);
    const LumEntityArrays &x = lum_Arrays(a, kind), &y = lum_Arrays(b, kind);
    ASSERT_EQ(x.nbr, y.nbr);
    // k starts at kind.nodes to skip the padding record of element 0.
    for (int k = kind.nodes; k < (x.nbr + 1) * kind.nodes; k++) ASSERT_EQ(x.nod[k], y.nod[k]) << k;
    for (int e = 1; e <= x.nbr; e++) ASSERT_EQ(x.ref[e], y.ref[e]);
  }
  ASSERT_EQ(b->Cor.nbr, a->Cor.nbr);
  EXPECT_EQ(b->Cor.nod[2], a->Cor.nod[2]);
  EXPECT_EQ(b->Cor.ref[1], a->Ver.ref[a->Cor.nod[1]]);
  ASSERT_EQ(b->Rid.nbr, 2);
  EXPECT_EQ(b->Rid.ref[1], a->Edg.ref[2]);
  EXPECT_EQ(b->Rid.ref[2], 0);
  ASSERT_EQ(b->nbrNor, 2);
  EXPECT_EQ(b->crdNor[3], 1);
  EXPECT_EQ(b->crdNor[7], 1);
  ASSERT_EQ(b->nbrNorAtVer, 2);
  EXPECT_EQ(b->norAtVer[5], 2);
}

// 2 dimensions × 4 format versions × 3 encodings gives 24 round trips, each with its own scoped
// trace.
TEST(MeshFiles, EveryKindAndDegreeRoundTripsInEveryVersionAndEncoding) {
  ScratchDir dir;
  for (int dim : {2, 3}) {
    Object mesh = everyKind(dim);
    for (int version = 1; version <= 4; version++)
      for (const char *ext : {".mesh", ".meshb", "swapped.meshb"}) {
        SCOPED_TRACE(std::to_string(dim) + "D v" + std::to_string(version) + ext);
        std::string name = dir / (std::string("all") + ext);
        LumStatus status;
        ASSERT_EQ(lum_WriteMeshVersion(mesh.get(), name.c_str(), version, &status), LUM_SUCCESS)
            << status.message;
        // The swapped case reverses the byte order of the whole binary file, so the reader must
        // detect the foreign endianness.
        if (!strcmp(ext, "swapped.meshb")) writeBytes(name, swapByteOrder(readBytes(name)));
        Object back = newObject();
        // Stdout is captured because an ordering that does not match the default would print a
        // message.
        testing::internal::CaptureStdout();
        ASSERT_EQ(lum_OpenMesh(back.get(), name.c_str(), &status), LUM_SUCCESS) << status.message;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // orderings match the default
        // On success, status.detail holds the path that was actually opened.
        EXPECT_STREQ(status.detail, name.c_str());
        expectSameMesh(mesh.get(), back.get());
        EXPECT_EQ(back->polygons, nullptr);
      }
  }
}

TEST(MeshFiles, WritesAsciiVersion2AndBinaryVersion3WithTheOrderingAfterEachElementKeyword) {
  ScratchDir dir;
  Object mesh = newObject();
  mesh->dim = 2;
  mesh->Ver.nbr = 5;
  // 18 = 3 × (5 + 1) coordinates. In 2D only x and y are written, so each vertex line reads "1.5
  // 1.5 3".
  mesh->crdVer = filled<double>(18, 1.5);
  mesh->Ver.ref = filled<int>(6, 3);
  mesh->EdgP4.nbr = 1;
  // EdgesP4 has 5 nodes per element: 10 ints cover padding element 0 and element 1, whose nodes
  // are 1..5 and whose reference is 8.
  mesh->EdgP4.nod = filled<int>(10, 0);
  for (int k = 0; k < 5; k++) mesh->EdgP4.nod[5 + k] = k + 1;
  mesh->EdgP4.ref = filled<int>(2, 8);
  LumStatus status;
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "e.mesh").c_str(), &status), LUM_SUCCESS);
  std::string text = readBytes(dir / "e.mesh");
  EXPECT_EQ(text.substr(0, 23), "MeshVersionFormatted 2\n");
  EXPECT_NE(text.find("\nVertices\n5\n1.5 1.5 3\n"), std::string::npos);
  // The writer follows each high-order element section with its Ordering section: a count of 5,
  // then one row per node.
  EXPECT_NE(text.find("\nEdgesP4\n1\n1 2 3 4 5 8\n\nEdgesP4Ordering\n5\n0\n4\n1\n2\n3\n"), std::string::npos);
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "e.meshb").c_str(), &status), LUM_SUCCESS);
  // The int32 at byte offset 4 of a binary file is its format version, which lum_WriteMesh sets to
  // 3.
  EXPECT_EQ(wordAt<int32_t>(readBytes(dir / "e.meshb"), 4), 3);
  // Only vertices, even none, still give a Vertices section.
  Object empty = newObject();
  empty->dim = 3;
  ASSERT_EQ(lum_WriteMesh(empty.get(), (dir / "v.mesh").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(readBytes(dir / "v.mesh"), "MeshVersionFormatted 2\n\nDimension 3\n\nVertices\n0\n\nEnd\n");
  Object none = newObject();
  // A fresh object, with no dimension set, is refused with the same message as a path that cannot
  // be opened.
  EXPECT_EQ(lum_WriteMesh(none.get(), (dir / "n.mesh").c_str(), &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, ("Cannot open mesh file " + (dir / "n.mesh") + "\n").c_str());
}

// The Ordering section says where each file node sits. With these rows, the file's node list 4 5 6
// 1 2 3 is permuted into the default 1 2 3 4 5 6.
TEST(MeshFiles, FileNodeOrderIsRenumberedIntoTheDefault) {
  ScratchDir dir;
  const std::string head =
      "MeshVersionFormatted 2\nDimension 2\nVertices\n6\n0 0 0\n2 0 0\n0 2 0\n1 0 0\n1 1 0\n"
      "0 1 0\nTrianglesP2\n1\n4 5 6 1 2 3 77\n";
  writeBytes(dir / "p.mesh",
             head + "TrianglesP2Ordering\n6\n1 1 0\n0 1 1\n1 0 1\n2 0 0\n0 2 0\n0 0 2\nEnd\n");
  Object mesh = newObject();
  LumStatus status;
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "p.mesh").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Element 1's six nodes live at indices 6..11, after the padding record.
  EXPECT_EQ(std::vector<int>(mesh->TriP2.nod + 6, mesh->TriP2.nod + 12),
            (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(mesh->TriP2.ref[1], 77);
  // A row that is no default node: a message, and the file's order as it stands.
  writeBytes(dir / "q.mesh",
             head + "TrianglesP2Ordering\n6\n1 1 0\n0 1 1\n1 0 1\n2 0 0\n0 2 0\n0 0 9\nEnd\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "q.mesh").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  %% Error while reading TrianglesP2 Nodes Ordering. Default ordering used.  \n");
  // When a row matches no default node, the reader prints a message and keeps the file's node 4 in
  // first place.
  EXPECT_EQ(mesh->TriP2.nod[6], 4);
  // Too few rows: the same message.
  writeBytes(dir / "r.mesh", head + "EdgesP1Ordering\n1\n0\nEnd\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "r.mesh").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  %% Error while reading Edges Nodes Ordering. Default ordering used.  \n");
}

// Both m.meshb and m.mesh exist, and a bare "m" resolves to m.meshb, so the binary extension is
// tried first.
TEST(MeshFiles, NamesWithoutExtensionTryBinaryFirst) {
  ScratchDir dir;
  Object mesh = everyKind(3);
  LumStatus status;
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "m.mesh").c_str(), &status), LUM_SUCCESS);
  Object back = newObject();
  ASSERT_EQ(lum_OpenMesh(back.get(), (dir / "m").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(std::string(status.detail), dir / "m.meshb");
  EXPECT_EQ(lum_OpenMesh(back.get(), (dir / "x").c_str(), &status), LUM_FAILURE);
  // When neither extension exists, the message shows the bare name followed by ".[mesh[b]]".
  EXPECT_EQ(std::string(status.message), "Cannot open mesh file " + (dir / "x") + ".[mesh[b]]\n");
  EXPECT_EQ(lum_OpenMesh(back.get(), (dir / "x.mesh").c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message), "Cannot open mesh file " + (dir / "x.mesh") + "\n");
  EXPECT_EQ(lum_OpenMesh(back.get(), nullptr, &status), LUM_FAILURE);
  // A null path is refused with its own message and no file access.
  EXPECT_STREQ(status.message, "NULL (MshFile)   parameter on input\n");
}

TEST(MeshFiles, ReadFlagsSkipKeywordsButNotOrderings) {
  ScratchDir dir;
  Object mesh = everyKind(3);
  LumStatus status;
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  Object back = newObject();
  // A flag of 0 skips that keyword while reading; here triangles and edges are turned off.
  int *flags = NewKeywordReadFlags();
  flags[RmfTriangles] = 0;
  flags[RmfEdges] = 0;
  back->kwdReadFlags = flags;
  ASSERT_EQ(lum_OpenMesh(back.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(back->Tri.nbr, 0);
  EXPECT_EQ(back->Tri.nod, nullptr);
  EXPECT_EQ(back->Tet.nbr, 3);
  // With edges skipped, the ridge has no edge to take a reference from.
  EXPECT_EQ(back->Rid.ref[1], 0); // no edges read: ridges take no reference
  free(flags);
  // The flags are freed here and the pointer is cleared, so the object does not free them again.
  back->kwdReadFlags = nullptr;
}

// When kwdReadFlags is null, lum_OpenMesh allocates it with every one of the RmfNbrKwd entries set
// to 1 and keeps it in the object.
TEST(MeshFiles, FirstReadMakesTheObjectsFlagsThatTheNextReadFollows) {
  ScratchDir dir;
  Object mesh = everyKind(3);
  LumStatus status;
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  Object back = newObject();
  ASSERT_EQ(back->kwdReadFlags, nullptr);
  ASSERT_EQ(lum_OpenMesh(back.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  ASSERT_NE(back->kwdReadFlags, nullptr);
  for (int code = 0; code < RmfNbrKwd; code++) EXPECT_EQ(back->kwdReadFlags[code], 1) << code;
  EXPECT_GT(back->Tri.nbr, 0);
  // Edited in place, the same flags steer the next read; the object frees them.
  int *flags = back->kwdReadFlags;
  flags[RmfTriangles] = 0;
  ASSERT_EQ(lum_OpenMesh(back.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  // The second read keeps the same array and honours the edit made to it.
  EXPECT_EQ(back->kwdReadFlags, flags);
  EXPECT_EQ(back->Tri.nbr, 0);
  EXPECT_EQ(back->Tet.nbr, 3);
  // The basic read neither makes nor consults them.
  Object basic = newObject();
  ASSERT_EQ(lum_OpenMeshBasic(basic.get(), (dir / "m.meshb").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(basic->kwdReadFlags, nullptr);
}

// Each case writes a bad ASCII file and reads it into a full everyKind(3) object, checking the
// exact message and what remains of the object.
TEST(MeshFiles, BadFilesLeaveTheObjectEmptyAndSayWhy) {
  ScratchDir dir;
  const std::string head = "MeshVersionFormatted 2\nDimension 3\nVertices\n2\n0 0 0 1\n1 0 0 1\n";
  struct Case {
    const char *what;
    std::string text;
    std::string message;
  };
  std::string name = dir / "bad.mesh";
  std::vector<Case> cases = {
      {"vertex 0 in an element", head + "Edges\n1\n0 2 5\nEnd\n",
       "Error while reading Edges in mesh file " + name + ": vertex 0 of line 1 outside 1..2\n"},
      {"vertex past the count", head + "Triangles\n1\n1 2 3 5\nEnd\n",
       "Error while reading Triangles in mesh file " + name + ": vertex 3 of line 1 outside 1..2\n"},
      {"corner past the count", head + "Corners\n1\n3\nEnd\n",
       "Error while reading Corners in mesh file " + name + ": vertex 3 of line 1 outside 1..2\n"},
      {"missing number", head + "Edges\n2\n1 2 5\n2 1\nEnd\n",
       "Error while reading Edges in mesh file " + name + "\n"},
      {"count past the file", head + "Edges\n9\n1 2 5\nEnd\n",
       "Error while reading mesh file " + name +
           ": a line count or solution header that the file cannot hold (keyword Edges)\n"},
      {"polygon vertex", head + "BoundaryPolygonHeaders\n1\n1 0\nBoundaryPolygonVertices\n3\n1 2 3\nEnd\n",
       "Error while reading BoundaryPolygonHeaders in mesh file " + name + "\n"},
      {"polygon header", head + "BoundaryPolygonHeaders\n1\n4 0\nBoundaryPolygonVertices\n2\n1 2\nEnd\n",
       "Error while reading BoundaryPolygonHeaders in mesh file " + name + "\n"},
  };
  // A wrong vertex among many lines, where the numbers are checked several at a time.
  for (const char *bad : {"0", "3", "-1", "-2147483648", "2147483647"}) {
    std::string triangles = head + "Triangles\n6\n";
    for (int line = 1; line <= 6; line++)
      triangles += line == 5 ? std::string("1 ") + bad + " 2 7\n" : "1 2 1 7\n";
    cases.push_back({"wrong vertex among many", triangles + "End\n",
                     "Error while reading Triangles in mesh file " + name + ": vertex " + bad +
                         " of line 5 outside 1..2\n"});
  }
  // Lines holding more nodes than the keyword (Gmsh writes its 27-node hexahedra under Hexahedra and its
  // 10-node triangles under Triangles), every number naming a vertex.
  std::string vertices = "MeshVersionFormatted 2\nDimension 3\nVertices\n27\n";
  for (int v = 0; v < 27; v++)
    vertices +=
        std::to_string(v % 3) + " " + std::to_string(v / 3 % 3) + " " + std::to_string(v / 9) + " 0\n";
  std::string hexahedra = vertices + "Hexahedra\n2\n", triangles = vertices + "Triangles\n2\n";
  for (int line = 0; line < 2; line++) {
    // 27 nodes plus a reference make 28 numbers, where a Hexahedra record has 8 nodes and a
    // reference. Ten triangle nodes plus a reference make 11 numbers, against 4.
    for (int k = 1; k <= 27; k++) hexahedra += std::to_string(k) + " ";
    hexahedra += "5\n";
    // Adding line keeps every node number within 1..27, so only the record width is wrong.
    for (int k = 1; k <= 10; k++) triangles += std::to_string(k + line) + " ";
    triangles += "3\n";
  }
  cases.push_back(
      {"27-node hexahedra", hexahedra + "End\n",
       "Error while reading Hexahedra in mesh file " + name +
           ": its lines hold 28 numbers where a record has 9; write elements of 27 nodes under "
           "HexahedraQ2, with their node order under HexahedraQ2Ordering (see \"Meshes from Gmsh\" in "
           "the README)\n"});
  cases.push_back(
      {"10-node triangles", triangles + "End\n",
       "Error while reading Triangles in mesh file " + name +
           ": its lines hold 11 numbers where a record has 4; write elements of 10 nodes under "
           "TrianglesP3, with their node order under TrianglesP3Ordering (see \"Meshes from Gmsh\" in "
           "the README)\n"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(name, c.text);
    Object mesh = everyKind(3);
    LumStatus status;
    ASSERT_EQ(lum_OpenMesh(mesh.get(), name.c_str(), &status), LUM_FAILURE);
    EXPECT_EQ(std::string(status.message), c.message);
    // A file that does not open leaves the object as it was; one that fails later leaves it empty.
    bool opened = c.message.find(" in mesh file ") != std::string::npos;
    EXPECT_EQ(mesh->Ver.nbr, opened ? 0 : 40);
    EXPECT_EQ(mesh->crdVer == nullptr, opened);
    EXPECT_EQ(mesh->Edg.nod == nullptr, opened);
    EXPECT_EQ(mesh->polygons, nullptr);
  }
  // Every truncation of a binary file fails cleanly.
  Object mesh = everyKind(3, 12);
  LumStatus status;
  ASSERT_EQ(lum_WriteMesh(mesh.get(), (dir / "t.meshb").c_str(), &status), LUM_SUCCESS);
  std::string data = readBytes(dir / "t.meshb");
  // The cuts start at 0, an empty file, and step every 97 bytes through the binary file; each
  // truncated file must fail to open.
  for (size_t cut = 0; cut < data.size(); cut += 97) {
    writeBytes(dir / "t.meshb", data.substr(0, cut));
    Object back = newObject();
    EXPECT_EQ(lum_OpenMesh(back.get(), (dir / "t.meshb").c_str(), &status), LUM_FAILURE) << cut;
  }
}

// Gmsh and meshio are external readers. Each check runs only when its tool was found, as
// PeerRead.ran says.
TEST(MeshFiles, AsciiMeshesOfLinearKindsAreReadByGmshAndMeshio) {
  ScratchDir dir;
  fixtures::Mesh mesh;
  mesh->dim = 3;
  // A unit cube and an apex above it.
  mesh.vertices({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0.5, 0.5, 2},
                {1, 1, 1, 1, 2, 2, 2, 2, 3});
  mesh.elements(LUM_TYP_EDG, {1, 2, 2, 3}, {1, 2});
  mesh.elements(LUM_TYP_TRI, {1, 2, 3}, {4});
  mesh.elements(LUM_TYP_QUA, {5, 6, 7, 8}, {5});
  mesh.elements(LUM_TYP_TET, {1, 2, 4, 5}, {6});
  mesh.elements(LUM_TYP_PYR, {5, 6, 7, 8, 9}, {7});
  mesh.elements(LUM_TYP_PRI, {1, 2, 5, 4, 3, 8}, {8});
  mesh.elements(LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8}, {9});
  const std::string name = dir / "linear.mesh";
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(mesh.object, name.c_str(), &status), LUM_SUCCESS) << status.message;
  // rfind at position 0 is a starts-with test.
  EXPECT_EQ(readBytes(name).rfind("MeshVersionFormatted 2\n", 0), 0u);
  if (const PeerRead gmsh = gmshCheck(name); gmsh.ran) {
    EXPECT_EQ(gmsh.code, 0) << gmsh.out;
    EXPECT_EQ(gmsh.out.find("Error"), std::string::npos) << gmsh.out;
  }
  if (const PeerRead meshio = meshioRead(name); meshio.ran) {
    EXPECT_EQ(meshio.code, 0) << meshio.out;
    // meshio prints the point count, then each cell block's name and size, in sorted order.
    EXPECT_EQ(meshio.out, "9 [('hexahedron', 1), ('line', 2), ('pyramid', 1), ('quad', 1), ('tetra', 1), "
                          "('triangle', 1), ('wedge', 1)]\n");
  }
}

TEST(MeshFiles, Version4CountsAboveIntMaxAreRefused) {
  // A sparse version-4 file whose Corners section declares 2^31 lines of 8 bytes: the file holds them, the
  // object's 32-bit counts cannot.
  ScratchDir dir;
  std::string name = dir / "huge.meshb";
  // end is the byte just past the declared Corners lines: 44 header bytes plus lines × 8.
  int64_t lines = int64_t(1) << 31, end = 44 + lines * 8;
  std::string head(44, '\0');
  int32_t words[5] = {1, 4, RmfDimension, 0, 3};
  int64_t dimensionNext = 24;
  // The first 12 bytes are the int32s 1 and 4 and the Dimension code. The 8-byte position of the
  // next keyword, 24, follows, then the dimension 3.
  memcpy(&head[0], &words[0], 12);
  memcpy(&head[12], &dimensionNext, 8);
  memcpy(&head[20], &words[4], 4);
  int32_t corners = RmfCorners;
  // The Corners keyword sits at 24, followed by its 8-byte next-keyword position (end) at 28 and
  // its 8-byte line count at 36.
  memcpy(&head[24], &corners, 4);
  memcpy(&head[28], &end, 8);
  memcpy(&head[36], &lines, 8);
  writeBytes(name, head);
  // truncate grows the file sparsely to end + 12, leaving room for the End keyword's 4-byte code
  // and 8-byte next position.
  ASSERT_EQ(truncate(name.c_str(), end + 12), 0);
  FILE *f = fopen(name.c_str(), "r+b");
  // The End keyword is written at end, with a next position of 0.
  fseeko(f, end, SEEK_SET);
  int32_t endCode = RmfEnd;
  int64_t zero = 0;
  fwrite(&endCode, 4, 1, f);
  fwrite(&zero, 8, 1, f);
  fclose(f);
  Object mesh = newObject();
  LumStatus status;
  EXPECT_EQ(lum_OpenMesh(mesh.get(), name.c_str(), &status), LUM_FAILURE);
  // The count fits in the file but exceeds INT_MAX, so the read fails under the Corners keyword.
  EXPECT_EQ(std::string(status.message), "Error while reading Corners in mesh file " + name + "\n");
}

TEST(MeshFiles, PolygonTablesAreKeptInTheObject) {
  ScratchDir dir;
  writeBytes(dir / "p.mesh",
             "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n"
             "BoundaryPolygonHeaders\n1\n1 5\nBoundaryPolygonVertices\n4\n1 2 3 4\nEnd\n");
  Object mesh = newObject();
  LumStatus status;
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "p.mesh").c_str(), &status), LUM_SUCCESS);
  ASSERT_NE(mesh->polygons, nullptr);
  // One boundary header and no inner headers are kept in the object's polygon tables.
  EXPECT_EQ(mesh->polygons->NmbBndHdr, 1);
  EXPECT_EQ(mesh->polygons->NmbInrHdr, 0);
  // Reading again replaces the tables (the former ones are freed).
  ASSERT_EQ(lum_OpenMesh(mesh.get(), (dir / "p.mesh").c_str(), &status), LUM_SUCCESS);
  // Vertex 4 of the boundary polygon list reads back as 4 from the new tables.
  EXPECT_EQ(mesh->polygons->BndVer[4], 4);
}

// A version-1 binary file read by the basic reader fills only single-precision coordinates.
TEST(MeshFiles, BasicReaderFillsSinglePrecisionVertices) {
  ScratchDir dir;
  Object mesh = everyKind(2);
  LumStatus status;
  ASSERT_EQ(lum_WriteMeshVersion(mesh.get(), (dir / "b.meshb").c_str(), 1, &status), LUM_SUCCESS);
  Object back = newObject();
  ASSERT_EQ(lum_OpenMeshBasic(back.get(), (dir / "b.meshb").c_str(), &status), LUM_SUCCESS);
  EXPECT_EQ(back->crdVer, nullptr);
  ASSERT_NE(back->crdVerFlt, nullptr);
  // Vertex 5's y is -5 × 0.5 = -2.5, and its z is 0 because the mesh is 2D.
  EXPECT_EQ(back->crdVerFlt[3 * 5 + 1], -2.5f);
  EXPECT_EQ(back->crdVerFlt[3 * 5 + 2], 0.0f);
  // HexQ4 kept its 6 elements, while corners are not read by the basic reader.
  EXPECT_EQ(back->HexQ4.nbr, 6);
  EXPECT_EQ(back->Cor.nbr, 0);
}

TEST(MeshFiles, FailedWritesReturnAnError) {
  ScratchDir dir;
  std::string full = dir / "full.meshb";
  // The path is a symlink to a character device, which the writer must reject before any write.
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  Object mesh = everyKind(3);
  LumStatus status;
  // A device is no file to write: it is refused before anything is written.
  EXPECT_EQ(lum_WriteMesh(mesh.get(), full.c_str(), &status), LUM_FAILURE);
  EXPECT_EQ(std::string(status.message), "Cannot open mesh file " + full + ": not a regular file\n");
}

} // namespace

namespace {

// Each handler, once installed and raised, prints its message on stderr and exits with code 1.
// EXPECT_EXIT checks both the exit code and the message pattern.
TEST(ReadSignalHandlersDeathTest, SayWhatWentWrongAndEndWithCodeOne) {
  EXPECT_EXIT(
      {
        signal(SIGFPE, lum_MeshReadSignalHandler);
        raise(SIGFPE);
      },
      testing::ExitedWithCode(1),
      "ERROR WHILE READING MESH DATA. PLEASE CHECK YOUR DATA\n  ## Invalid operation");
  EXPECT_EXIT(
      {
        signal(SIGUSR1, lum_SolutionReadSignalHandler);
        raise(SIGUSR1);
      },
      testing::ExitedWithCode(1), "ERROR WHILE READING SOLUTION DATA");
}

} // namespace
