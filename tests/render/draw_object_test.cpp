/*
 * Exercises the drawable objects made by LumCreateDrawObject and their concrete classes: the
 * defaults of a new object, the slots the base class leaves empty, and how palettes,
 * surface-to-volume triples, polygon parents, normals and sub-object lists are stored and read
 * back. It also checks LumGroupByRef, which sorts elements into groups by reference. Wherever a
 * method prints, stdout is captured with gtest's internal helpers, so the exact text is part of
 * what is checked.
 */
#include "render/draw_object_types.h"
#include "render/group_by_ref.h"
#include "render/palette.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
TEST(DrawObject, NewDrawableIsVisibleWithoutPickOrSubObjects) {
  // Type 8 builds a TriangleP2 with ref 3.
  std::unique_ptr<LumDrawObject> object(LumCreateDrawObject(8, 3));
  EXPECT_TRUE(object->isVisible());
  EXPECT_EQ(object->pickX, -1);
  EXPECT_EQ(object->pickY, -1);
  EXPECT_EQ(object->pickedElement, -1);
  EXPECT_EQ(object->getNbrObjects(), 0);
  EXPECT_EQ(object->getObjectsList(), nullptr);
  EXPECT_FALSE(object->highlightAll || object->volSurf || object->highlightRef || object->hasPickedPoint);
}

TEST(DrawObject, BaseSlotsIgnorePalettesAndReportNormals) {
  LumDrawPalette palette;
  // Codes 0, 2, 30, 31 and 32 make classes whose palette setters keep nothing.
  for (int type : {0, 2, 30, 31, 32}) {
    std::unique_ptr<LumDrawObject> object(LumCreateDrawObject(type, 1));
    object->setPalette(&palette);
    object->setJacPalette(&palette);
    EXPECT_EQ(object->getPalette(), nullptr);
    EXPECT_EQ(object->getJacPalette(), nullptr);
    // The outputs start at a non-null marker that is never dereferenced, so the check proves
    // getSurface2Volume writes null to each of them.
    int *a = reinterpret_cast<int *>(1), *b = a, *c = a;
    object->getSurface2Volume(&a, &b, &c);
    EXPECT_TRUE(!a && !b && !c);
    testing::internal::CaptureStdout();
    // On these classes getNormals prints this line and returns null.
    EXPECT_EQ(object->getNormals(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "virtual funtion called \n");
  }
}

TEST(DrawObject, PaletteDrawableKeepsItsThreePalettes) {
  LumDrawPalette sol, jac, val;
  LumDrawTriangleP2 object(4);
  object.setPalette(&sol);
  object.setJacPalette(&jac);
  object.setValPalette(&val);
  EXPECT_EQ(object.getPalette(), &sol);
  EXPECT_EQ(object.getJacPalette(), &jac);
  EXPECT_EQ(object.getValPalette(), &val);
}

TEST(DrawObject, SurfaceToVolumeReadsFromTheFirstElement) {
  LumDrawSrfTriangle object(1);
  object.firstElement = 5;
  object.nbrElements = 2;
  std::vector<int> triples(3 * 8);
  for (int i = 0; i < 3 * 8; i++) triples[i] = 100 + i;
  object.setSurface2Volume(triples.data());
  int type = 0, index = 0, local = 0;
  // Element indices are offset by firstElement: element 1 reads triple 5 + 1 = 6, entries 18 to
  // 20, giving 118, 119 and 120 in the order type, index, local.
  object.getIthSurface2Volume(1, &type, &index, &local);
  EXPECT_EQ(type, 118);
  EXPECT_EQ(index, 119);
  EXPECT_EQ(local, 120);
  int *types, *indices, *locals;
  // The whole-array getter starts at the first element's triple, entry 3 * 5 = 15, hence 115.
  object.getSurface2Volume(&types, &indices, &locals);
  EXPECT_EQ(types[0], 115);
}

TEST(DrawObject, PolygonParentOutOfRangeLeavesTheOutputAlone) {
  LumDrawPolygon object(1);
  object.firstElement = 1;
  object.nbrElements = 2;
  const int pairs[] = {10, 0, 11, 0, 12, 0};
  // Parents are stored as pairs of ints whose first int is the parent.
  object.setPolygonParents(pairs);
  int parent = -5;
  // Element 1 with firstElement 1 reads pair 2, whose first int is 12.
  object.getPolygonParent(1, &parent);
  EXPECT_EQ(parent, 12);
  parent = -5;
  testing::internal::CaptureStdout();
  // Index 2 equals nbrElements, so it is rejected with a message and parent keeps -5.
  object.getPolygonParent(2, &parent);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "getPolygonParent: Error value asked 2 greater than number of elements 2 \n");
  EXPECT_EQ(parent, -5);
}

TEST(DrawObject, ObjectsListIsStoredNotCopied) {
  LumDrawEdgeP3 edge(2);
  LumDrawPoint point(1);
  LumDrawObject *list[] = {&point, nullptr};
  // The count is taken as given, even though the second entry is null.
  edge.setObjectsList(2, list);
  EXPECT_EQ(edge.getNbrObjects(), 2);
  EXPECT_EQ(edge.getObjectsList(), list);
}

TEST(DrawObject, NormalsAreCopiedPerElement) {
  LumDrawTriangle object(1);
  object.nbrElements = 2;
  const float xyz[] = {1, 2, 3, 4, 5, 6, 7};
  // Only 3 * nbrElements = 6 floats are copied; the seventh is ignored.
  object.setNormals(xyz);
  ASSERT_NE(object.getNormals(), nullptr);
  EXPECT_EQ(object.normals.size(), 6u);
  EXPECT_EQ(object.getNormals()[5], 6.0f);
}

TEST(DrawObject, GLFunctionWarnings) {
  LumDrawPoint point(0);
  testing::internal::CaptureStdout();
  // Both warnings must appear, in this order, across the setGLfunc call and the two hasGLfunc
  // calls; the second hasGLfunc call runs with verbose set.
  point.setGLfunc(nullptr);
  EXPECT_FALSE(point.hasGLfunc());
  point.verbose = true;
  EXPECT_FALSE(point.hasGLfunc());
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "  ## warning : openGL context is not active (recall setGLfunc after initialization of the graphics "
      "window) \n  ## warning: LumDrawObject: openGL functions are unset ==> no display !\n");
}

TEST(DrawObject, CompositeAnnouncesItsList) {
  // The constructor sets drawType 35, a code for which LumCreateDrawObject builds no object.
  LumDrawComposite composite(3, 2, 0);
  EXPECT_EQ(composite.drawType, 35);
  LumDrawPoint point(0);
  LumDrawObject *list[] = {&point};
  testing::internal::CaptureStdout();
  composite.setObjectsList(1, list);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LumDrawComposite: setObjectsList \nnbrObj = 1 \nLumDrawComposite: setObjectsList OK nbr\n"
            "LumDrawComposite: setObjectsList OK Lst\n");
  EXPECT_EQ(composite.nbrObj, 1);
  EXPECT_EQ(composite.list, list);
  // The list lands in the composite's own nbrObj and list fields, while getNbrObjects still
  // reports 0.
  EXPECT_EQ(composite.getNbrObjects(), 0);
}

TEST(GroupByRef, SortsReferencesAndSplitsBadNodes) {
  // Triangles of 4 ints (3 nodes and a reference byte in a separate array); element 2 has node 9 > 5.
  const int nodes[] = {1, 2, 3, 2, 3, 4, 3, 4, 9, 1, 4, 5};
  const signed char refs[] = {7, -2, 7, 3};
  int nbrRefs = 0;
  int *refList = nullptr;
  // The arguments are type 7 (Triangle), 5 vertices, 4 elements, then pointers to the first and
  // last element's nodes and refs; nodes are 1-based, so node 5 is valid and only element 3's node
  // 9 is out of range.
  LumRefGroup *groups = LumGroupByRef(7, 5, 4, nodes, nodes + 9, refs, refs + 3, &nbrRefs, &refList);
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(nbrRefs, 3);
  // Distinct refs come back sorted, and the groups follow that order: groups[0] is ref -2 and
  // groups[2] is ref 7.
  EXPECT_EQ(std::vector<int>(refList, refList + 3), (std::vector<int>{-2, 3, 7}));
  // Elements are numbered from 1: ref 7 holds element 1 as valid and element 3 as invalid.
  EXPECT_EQ(groups[2].nbrValid, 1);
  EXPECT_EQ(groups[2].valid[0], 1);
  EXPECT_EQ(groups[2].nbrInvalid, 1);
  EXPECT_EQ(groups[2].invalid[0], 3);
  EXPECT_EQ(groups[0].nbrValid, 1);
  EXPECT_EQ(groups[0].valid[0], 2);
  LumFreeRefGroups(groups, nbrRefs, refList);
  // No elements give null, with the count and the list reset.
  EXPECT_EQ(LumGroupByRef(7, 5, 0, nodes, nodes, refs, refs, &nbrRefs, &refList), nullptr);
  EXPECT_EQ(nbrRefs, 0);
  EXPECT_EQ(refList, nullptr);
}
} // namespace
