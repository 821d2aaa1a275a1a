/*
 * Tests deep copying of a mesh object in two modes, and appending one object to another with or
 * without shifting the appended node numbers. fillA and fillB build the two meshes. The tests then
 * check counts, node lists and references, and how vertex fields, element fields, Jacobians and
 * value arrays grow to cover the appended entities.
 */
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

using fixtures::append;
using fixtures::field;
using fixtures::join;

namespace {

// Returns the values at slots first through last, both included.
std::vector<double> values(const LumSolution *f, int first, int last) {
  return std::vector<double>(f->values + first, f->values + last + 1);
}

// A: 10 vertices on a line, 2 triangles with a field, 1 tetrahedron, one scalar vertex field p.
void fillA(fixtures::Mesh &a) {
  a->dim = 3;
  std::vector<double> crd;
  // Vertex v sits at (v, 0, 0), so crdVer[3 * v] is v.
  for (int v = 1; v <= 10; v++) crd.insert(crd.end(), {double(v), 0, 0});
  a.vertices(crd, std::vector<int>(10, 1));
  a.elements(LUM_TYP_TRI, {1, 2, 3, 2, 3, 4}, {5, 6});
  a.elements(LUM_TYP_TET, {1, 2, 3, 4}, {9});
  std::vector<double> p{0};
  // Slot 0 stays 0 and vertex v gets value v, so p[v] equals v.
  for (int v = 1; v <= 10; v++) p.push_back(v);
  append(a->Ver.sol, field(3, LUM_SCALAR, 10, 1, p, "p"));
  append(a->Tri.sol, field(3, LUM_SCALAR, 2, 1, {0, 7, 8}, "t"));
}

// B: 4 vertices, triangles (1 2 3) and (2 3 4) with references 3 and 4.
void fillB(fixtures::Mesh &b) {
  b->dim = 3;
  b.vertices({0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0}, {2, 2, 2, 2});
  b.elements(LUM_TYP_TRI, {1, 2, 3, 2, 3, 4}, {3, 4});
}

} // namespace

TEST(ObjectCopy, FullCopyIsDeep) {
  fixtures::Mesh source, target;
  fillA(source);
  source.elements(LUM_TYP_COR, {3}, {1});
  source.elements(LUM_TYP_RID, {1}, {1});
  source->time = 4;
  source->Tet.val = fixtures::heapCopy<double>({0, 0.5});
  // The target's hexahedron shows that the copy empties the target before filling it.
  target.elements(LUM_TYP_HEX, {1, 2, 3, 4, 5, 6, 7, 8}, {1}); // emptied first
  ASSERT_EQ(lum_CopyLumObject(source.object, target.object, LUM_COPY_FULL), 0);
  EXPECT_EQ(target->dim, 3);
  EXPECT_EQ(target->Ver.nbr, 10);
  EXPECT_NE(target->crdVer, source->crdVer);
  EXPECT_EQ(target->crdVer[30], 10);
  EXPECT_EQ(target->Tri.nbr, 2);
  EXPECT_EQ(join(target->Tri.nod + 3, 6), "1 2 3 2 3 4");
  EXPECT_EQ(target->Cor.nbr, 1);
  EXPECT_EQ(target->Tet.nbr, 1);
  EXPECT_EQ(target->Hex.nbr, 0);
  EXPECT_EQ(target->Hex.nod, nullptr);
  EXPECT_EQ(target->Rid.nbr, 0); // never copied: ridges, values, time
  EXPECT_EQ(target->Tet.val, nullptr);
  EXPECT_EQ(target->time, 0);
  ASSERT_NE(target->Ver.sol, nullptr);
  // The field values are separate arrays, not shared pointers.
  EXPECT_NE(target->Ver.sol->values, source->Ver.sol->values);
  EXPECT_STREQ(target->Tri.sol->name, "t");
}

TEST(ObjectCopy, WithoutSurfaceElements) {
  fixtures::Mesh source, target;
  fillA(source);
  std::vector<int> tri, refs;
  // Ten triangles and five tetrahedra replace fillA's elements, so the counts show which kinds
  // were copied.
  for (int t = 0; t < 10; t++) tri.insert(tri.end(), {1, 2, 3}), refs.push_back(t);
  source.elements(LUM_TYP_TRI, tri, refs);
  source.elements(LUM_TYP_TET, std::vector<int>(20, 1), {1, 2, 3, 4, 5});
  ASSERT_EQ(lum_CopyLumObject(source.object, target.object, LUM_COPY_WITHOUT_SURFACE), 0);
  EXPECT_EQ(target->Tri.nbr, 0);
  EXPECT_EQ(target->Tri.nod, nullptr);
  EXPECT_EQ(target->Tet.nbr, 5);
  EXPECT_EQ(target->Ver.nbr, 10);
  ASSERT_NE(target->Tri.sol, nullptr); // the triangle fields come all the same
  EXPECT_STREQ(target->Tri.sol->name, "t");
}

TEST(ObjectCopy, UnknownModeLeavesTheTargetAlone) {
  fixtures::Mesh source, target;
  fillA(source);
  target.elements(LUM_TYP_EDG, {1, 2}, {1});
  testing::internal::CaptureStdout();
  // Mode 2 prints a message and returns before the target is touched, so its edge survives.
  EXPECT_EQ(lum_CopyLumObject(source.object, target.object, 2), LUM_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lum_CopyLumObject: unknown CopyMod 2 \n");
  EXPECT_EQ(target->Edg.nbr, 1);
  EXPECT_EQ(lum_CopyLumObject(nullptr, target.object, 0), LUM_FAILURE);
}

TEST(ObjectAppend, ShiftsTheVerticesOfTheSecondObject) {
  fixtures::Mesh a, b;
  fillA(a);
  fillB(b);
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 0), 0);
  EXPECT_EQ(a->Ver.nbr, 14);
  // B's vertices become 11 to 14; vertex 14 is B's vertex 4, with y = 4.
  EXPECT_EQ(a->crdVer[3 * 14 + 1], 4);
  EXPECT_EQ(a->Ver.ref[14], 2);
  EXPECT_EQ(a->Tri.nbr, 4);
  // Each node of B's triangles is shifted by A's 10 vertices, so (1 2 3) becomes (11 12 13).
  EXPECT_EQ(join(a->Tri.nod + 3 * 3, 6), "11 12 13 12 13 14");
  // References are kept as they were and appended after A's.
  EXPECT_EQ(join(a->Tri.ref + 1, 4), "5 6 3 4");
  EXPECT_EQ(a->Tet.nbr, 1);
}

TEST(ObjectAppend, SharedVerticesKeepTheNodeNumbers) {
  fixtures::Mesh a, b;
  fillA(a);
  fillB(b);
  // Mode 1 adds no vertices and copies B's node numbers unchanged, so they name A's vertices; the
  // vertex field keeps 10 entries.
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 1), 0);
  EXPECT_EQ(a->Ver.nbr, 10);
  EXPECT_EQ(join(a->Tri.nod + 3 * 3, 6), "1 2 3 2 3 4");
  EXPECT_EQ(a->Ver.sol->nbrEnt, 10);
}

TEST(ObjectAppend, NothingFromAnObjectWithoutVertices) {
  fixtures::Mesh a, b;
  fillA(a);
  // B has a triangle but no vertices, so nothing of it is added.
  b.elements(LUM_TYP_TRI, {1, 2, 3}, {1});
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 0), 0);
  EXPECT_EQ(a->Ver.nbr, 10);
  EXPECT_EQ(a->Tri.nbr, 2);
  EXPECT_EQ(lum_AppendObject(a.object, nullptr, 0), LUM_FAILURE);
}

TEST(ObjectAppend, VertexFieldsMergeByPosition) {
  fixtures::Mesh a, b;
  fillA(a);
  fillB(b);
  // q is A's second vertex field, after p.
  append(a->Ver.sol, field(3, LUM_SCALAR, 10, 1, std::vector<double>(11, 1.0), "q"));
  // B's first field, named other, lines up with A's first field p: B's values fill vertices 11 to
  // 14 of p, while the name stays p.
  append(b->Ver.sol, field(3, LUM_SCALAR, 4, 1, {0, 11, 12, 13, 14}, "other", 2));
  b->Ver.sol->iteration = 6;
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 0), 0);
  LumSolution *p = a->Ver.sol, *q = p->next;
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->next, nullptr);
  EXPECT_STREQ(p->name, "p");
  EXPECT_EQ(p->nbrEnt, 14);
  EXPECT_EQ(p->iteration, 6); // iteration, time and degree come from B's field
  EXPECT_EQ(p->degree, 2);
  EXPECT_EQ(values(p, 9, 14), (std::vector<double>{9, 10, 11, 12, 13, 14}));
  // B has no second field: its vertices get zeros.
  EXPECT_STREQ(q->name, "q");
  EXPECT_EQ(q->nbrEnt, 14);
  // Slot 10 is A's last vertex value, 1, and B's four vertices get 0.
  EXPECT_EQ(values(q, 10, 14), (std::vector<double>{1, 0, 0, 0, 0}));
}

TEST(ObjectAppend, FieldsOfAnotherShapeOrMissingGiveZeros) {
  fixtures::Mesh a, b;
  fillA(a);
  fillB(b);
  // B's field at the same position is a vector: it is not read as a scalar.
  append(b->Ver.sol, field(3, LUM_VECTOR, 4, 1, std::vector<double>(15, 5.0)));
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 0), 0);
  // Slot 10 is A's value 10, and the four appended vertices get 0.
  EXPECT_EQ(values(a->Ver.sol, 10, 14), (std::vector<double>{10, 0, 0, 0, 0}));

  fixtures::Mesh c, d;
  fillA(c);
  fillB(d); // no vertex field at all
  ASSERT_EQ(lum_AppendObject(c.object, d.object, 0), 0);
  EXPECT_EQ(c->Ver.sol->nbrEnt, 14);
  EXPECT_EQ(values(c->Ver.sol, 10, 14), (std::vector<double>{10, 0, 0, 0, 0}));
}

TEST(ObjectAppend, ElementFieldsCoverTheAppendedElements) {
  fixtures::Mesh a, b;
  fillA(a);
  fillB(b);
  append(b->Tri.sol, field(3, LUM_SCALAR, 2, 1, {0, 50, 60})); // not appended
  a->Tri.jac = field(3, LUM_SCALAR, 2, 1, {0, 1, 1});
  a->Tri.val = fixtures::heapCopy<double>({0, 0.25, 0.75});
  // A field whose array belongs to someone else is copied, never grown in place.
  std::vector<double> callers{0, 3, 4};
  LumSolution *borrowed = field(3, LUM_SCALAR, 2, 1, {});
  free(borrowed->values);
  borrowed->values = callers.data();
  borrowed->ownsValues = 0;
  append(a->Tri.sol, borrowed);
  ASSERT_EQ(lum_AppendObject(a.object, b.object, 0), 0);
  ASSERT_EQ(a->Tri.nbr, 4);
  for (LumSolution *f = a->Tri.sol; f; f = f->next) EXPECT_EQ(f->nbrEnt, 4);
  // Every field, the Jacobian and the value array grow from 2 to 4 triangles, with 0 for B's
  // triangles whatever B held.
  EXPECT_EQ(values(a->Tri.sol, 1, 4), (std::vector<double>{7, 8, 0, 0}));
  // borrowed now holds four values while callers still has three, so the field was given a new
  // array rather than written past the caller's.
  EXPECT_EQ(values(borrowed, 1, 4), (std::vector<double>{3, 4, 0, 0}));
  EXPECT_EQ(callers, (std::vector<double>{0, 3, 4}));
  EXPECT_EQ(values(a->Tri.jac, 1, 4), (std::vector<double>{1, 1, 0, 0}));
  EXPECT_EQ(std::vector<double>(a->Tri.val + 1, a->Tri.val + 5), (std::vector<double>{0.25, 0.75, 0, 0}));
  // Append creates no tetrahedron field.
  EXPECT_EQ(a->Tet.sol, nullptr);
}
