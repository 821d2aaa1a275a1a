// Boundary polygons and polyhedra: triangles of the polygon tessellation, grouped by reference, with the
// displayed field (at their mesh vertices, or the value of their polygon or polyhedron).
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "lummsh/sections/sections.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

using namespace lumcut;

// Turns a tessellation into draw objects: one per polygon reference, plus one aggregate object
// under kind - 12 that holds every triangle. Per triangle t it reads nine coordinates from crd,
// three vertex numbers from verIdx and three ints from polInfo: [0] indexes normals, and [1] and
// [2] are stored as parents, with [2] also used as the grouping reference. It returns nbrTri when
// at least one triangle was placed, otherwise 0.
int LumMeshViewer::addTessellatedPolygon(int drawType, int kind, int nbrTri, const int *verIdx,
                                         const double *crd, const int *locIdx, const int *polInfo,
                                         const double *normals) {
  if (nbrTri < 1 || !mesh) return 0;
  if (drawType != LUM_DRAW_CUSTOM_POLYGON && drawType != LUM_DRAW_POLYGON &&
      drawType != LUM_DRAW_POLYHEDRON) {
    lum_Printf(" Error addTessellatedPolygon: lumDrawTyp should be equal to %d or %d or %d\n",
               LUM_DRAW_POLYGON, LUM_DRAW_POLYHEDRON, LUM_DRAW_CUSTOM_POLYGON);
    return 0;
  }
  if (!verIdx || !crd || !polInfo) return 0;
  LumStatus status{};
  // Each triangle has its own three nodes; grouped by the reference of its polygon.
  std::vector<int> nodes(3 * static_cast<size_t>(nbrTri)), refs(nbrTri);
  // Nodes are numbered 1, 2, 3 for triangle 0, 4, 5, 6 for triangle 1, and so on, so no two
  // triangles share a node and the grouping sees each triangle as a separate entity.
  for (int t = 0; t < nbrTri; t++) {
    for (int j = 0; j < 3; j++) nodes[3 * t + j] = 3 * t + j + 1;
    refs[t] = polInfo[3 * t + 2];
  }
  int nbrRef = 0, *refList = nullptr;
  RefEntityList *groups =
      lum_GetEntitiesByReference(5, 3 * nbrTri, nbrTri, nodes.data(), nodes.data() + 3 * (nbrTri - 1),
                                 refs.data(), refs.data() + nbrTri - 1, &nbrRef, &refList, &status);
  Owned<int> ownRefs(refList);
  const bool volSurf = drawType == LUM_DRAW_POLYHEDRON;
  std::vector<double> xyz;
  std::vector<int> parents, vertices, order;
  std::vector<float> polygonNormals;
  std::vector<LumDrawObject *> list;
  for (int i = 0; groups && i < nbrRef; i++) {
    // Each reference group gets its own key: for kind 2, group 0 uses 2 + 4 = 6 and group 1 uses 2
    // + 20 = 22. An object found under that key is reused and refilled.
    LumDrawObject *obj = polygonObjects.value(kind + 4 * (1 + 4 * i), nullptr);
    if (!obj) {
      obj = newSceneObject(drawType, groups[i].ref);
      if (!obj) continue;
      insertPolygonObject(1, kind, i, obj);
    }
    obj->ref = groups[i].ref;
    // The triangles of each group are appended one after another, so a group's range in the
    // concatenated arrays starts at the current size of order.
    obj->firstElement = static_cast<int>(order.size());
    obj->nbrElements = groups[i].nbrEnt;
    obj->visible = true;
    if (volSurf) obj->volSurf = true;
    list.push_back(obj);
    for (int j = 0; j < groups[i].nbrEnt; j++) {
      // Group entries are 1-based triangle numbers.
      const int t = groups[i].lstEnt[j] - 1;
      order.push_back(t);
      xyz.insert(xyz.end(), crd + 9 * static_cast<size_t>(t), crd + 9 * static_cast<size_t>(t) + 9);
      // Two parent ints per triangle, in grouped order rather than input order, matching xyz.
      parents.insert(parents.end(), {polInfo[3 * t + 1], polInfo[3 * t + 2]});
      const int polygon = polInfo[3 * t];
      // One normal per source polygon, repeated for each of its triangles; without normals it is
      // zero.
      for (int c = 0; c < 3; c++)
        polygonNormals.push_back(normals ? static_cast<float>(normals[3 * static_cast<size_t>(polygon) + c])
                                         : 0.0f);
      vertices.insert(vertices.end(), verIdx + 3 * t, verIdx + 3 * t + 3);
    }
  }
  // The groups are released here; everything needed from them has already been copied into the
  // local vectors.
  lum_FreeRefEntitiesArray(groups);
  (void)locIdx;
  const int n = static_cast<int>(order.size());
  if (n < 1) return 0;
  LumDrawObject *all = polygonObjects.value(kind - 12, nullptr);
  if (!all) {
    all = newSceneObject(drawType, -1);
    if (!all) return 0;
    addToDrawList(all);
    polygonObjects.insert(kind - 12, all);
  }
  // The list is stored in cutLists under the aggregate object, so the pointer given to
  // setObjectsList refers to storage held by the viewer rather than to the local vector.
  std::vector<LumDrawObject *> &kept = cutLists[all];
  kept = std::move(list);
  all->setObjectsList(static_cast<int>(kept.size()), kept.data());
  all->visible = true;
  if (volSurf) all->volSurf = true;
  attachData(all, 3 * n, xyz.data(), nullptr, nullptr);
  all->firstElement = 0;
  all->nbrElements = n;
  all->setPolygonParents(parents.data());
  all->setNormals(polygonNormals.data());
  // Sub-objects get the whole parents array; their firstElement selects their own slice of it.
  for (LumDrawObject *obj : kept) obj->setPolygonParents(parents.data());

  // The normals are recomputed later from these vertices (updateNormals).
  polygonCornerVertices[all] = std::move(vertices);
  attachPolygonField(all);
  return nbrTri;
}

// Colours the aggregate object with the current field, using three values per triangle. With
// curSol 1 it reads the vertex field at each triangle corner; with curSol 2 it repeats the value
// of the triangle's parent polygon or polyhedron three times.
void LumMeshViewer::attachPolygonField(LumDrawObject *all) {
  auto corners = polygonCornerVertices.find(all);
  if (!mesh || !all || corners == polygonCornerVertices.end()) return;
  const std::vector<int> &vertices = corners->second;
  const int n = all->nbrElements;
  // The corner list needs three vertex numbers for each triangle.
  if (n < 1 || vertices.size() < 3 * static_cast<size_t>(n)) return;
  LumStatus status{};
  std::vector<double> values;
  int count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  if (curSol == 1) {
    int nbrVer = 0;
    lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
    const double *field = lum_GetSolutionArray(mesh, LUM_SOL_VER, vertexFieldIndex, &count, &fieldTyp,
                                               &iteration, &time, &degree, &nbrNod, &status);
    // If the field length differs from the vertex count, values stays empty.
    if (field && count != nbrVer) {
      lum_Printf("error invalid number of solution: %d != %d \n", count, nbrVer);
    } else if (field) {
      Owned<double> scalars = scalarCopy(mesh, field, fieldTyp, vecComp, nbrVer, 1);
      bool sound = scalars != nullptr;
      // Vertex numbers must lie in 1..nbrVer. A single corner outside that range discards the
      // whole field, so no triangle is coloured from a partial set.
      for (size_t i = 0; sound && i < 3 * static_cast<size_t>(n); i++) {
        sound = vertices[i] >= 1 && vertices[i] <= nbrVer;
        if (sound) values.push_back(scalars.get()[vertices[i]]);
      }
      if (!sound) values.clear();
    }
  } else if (curSol == 2) {
    // Only plain polygons read the boundary polygon field; polyhedra and custom polygons read the
    // polyhedra field.
    const SolTyp solTyp = all->drawType == LUM_DRAW_POLYGON ? LUM_SOL_BNDPOL : LUM_SOL_POLYHEDRA;
    const double *field = lum_GetSolutionArray(mesh, solTyp, elementFieldIndex, &count, &fieldTyp, &iteration,
                                               &time, &degree, &nbrNod, &status);
    Owned<double> scalars = field ? scalarCopy(mesh, field, fieldTyp, vecComp, count, 1) : nullptr;
    bool sound = scalars != nullptr;
    for (int q = 0; sound && q < n; q++) {
      int parent = 0;
      all->getPolygonParent(q, &parent);
      // Parents are checked against 1..count before being used as an index.
      sound = parent >= 1 && parent <= count;
      if (sound) values.insert(values.end(), 3, scalars.get()[parent]);
    }
    if (!sound) values.clear();
  }
  // The companion receives n triangles with three values each.
  if (!values.empty())
    attachData(solutionCompanion(all), all, solutionPalette, values.data(), n, 3, true);
  else if (solutionObjects.contains(all)) // no field that fits: no colouring rather than the previous field's
    attachData(solutionCompanion(all), all, nullptr, nullptr, n, 0, true);
}

// Tessellates the faces of the listed polyhedra. A polyhedron is skipped when it has no faces,
// when any of its faces is empty, or when a face vertex lies outside 1..nbrVer. Every face that is
// kept is tagged with its polyhedron as parent.
int LumMeshViewer::publishPolyhedra(int count, const int *polyhedra, int drawType, int kind) {
  RmfPolygonTables *tables = mesh ? mesh->polygons : nullptr;
  if (!tables || tables->NmbVolHdr < 1 || !polyhedra) return 0;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (nbrVer < 1 || !xyz) return 0;
  // The library copies out one entry past its stated maximum: room for it.
  std::vector<int> faces(RMF_MAX_POLYGON_ENTRIES + 1), vertices(RMF_MAX_POLYGON_ENTRIES + 1);
  std::vector<int> faceList, parentList;
  for (int i = 0; i < count; i++) {
    const int h = polyhedra[i];
    const int nbrFaces = RmfGetPolyhedronFaces(tables, h, faces.data());
    bool counts = nbrFaces > 0;
    for (int f = 0; counts && f < nbrFaces; f++) {
      const int n = RmfGetInnerPolygon(tables, faces[f], vertices.data());
      counts = n > 0;
      for (int v = 0; counts && v < n; v++) counts = vertices[v] >= 1 && vertices[v] <= nbrVer;
    }
    // A polyhedron is kept whole or dropped whole.
    if (!counts) continue;
    for (int f = 0; f < nbrFaces; f++) {
      faceList.push_back(faces[f]);
      parentList.push_back(h);
    }
  }
  // An empty list would tessellate every polyhedron face: nothing counts, nothing is shown.
  if (faceList.empty()) return 0;
  int nbrTri = 0, *tri = nullptr, *flags = nullptr, *origins = nullptr;
  double *points = nullptr, *normals = nullptr;
  lum_CreateTessellationPolygons(tables, 2, xyz, &nbrTri, &tri, &points, &flags, &origins, &normals,
                                 static_cast<int>(faceList.size()), faceList.data(), parentList.data());
  // addTessellatedPolygon copies these buffers into its own vectors, so they are released at
  // return, after their last use.
  Owned<int> ownTri(tri), ownFlags(flags), ownOrigins(origins);
  Owned<double> ownPoints(points), ownNormals(normals);
  return addTessellatedPolygon(drawType, kind, nbrTri, tri, points, flags, origins, normals);
}

// Rebuilds the polyhedra cut by the current plane under kind 2. Every existing polyhedron object
// is removed and dropped first, so no earlier cut remains visible even when there are no
// polyhedron tables.
void LumMeshViewer::updateClippingPolyhedra() {
  RmfPolygonTables *tables = mesh ? mesh->polygons : nullptr;
  QList<LumDrawObject *> old;
  for (LumDrawObject *obj : polygonObjects)
    if (obj->drawType == LUM_DRAW_POLYHEDRON) old.push_back(obj);
  // Objects are collected first and removed afterwards, so the map is not changed while it is
  // being iterated.
  for (LumDrawObject *obj : old) polygonObjects.remove(polygonObjects.key(obj));
  dropObjects(old);
  if (!tables || tables->NmbVolHdr < 1) return;
  double plane[4];
  getCutPlaneEquation(plane);
  LumStatus status{};
  int nbrCut = 0, *cut = nullptr;
  lum_GetCutPolyhedraPar(mesh, plane, &nbrCut, &cut, &status);
  Owned<int> cutList(cut);
  publishPolyhedra(nbrCut, cut, LUM_DRAW_POLYHEDRON, 2);
}

// Shows the given polyhedra as custom polygons under kind 3. The context is updated before
// publishing.
int LumMeshViewer::addPolyhedraFromNum(int count, const int *polyhedra) {
  updateContext();
  return publishPolyhedra(count, polyhedra, LUM_DRAW_CUSTOM_POLYGON, 3);
}

// The boundary polygons of the mesh, all of them, under kind 1.
int LumMeshViewer::addPolygonObjects(int /*nbrVer*/, const double *xyz, const double * /*box*/) {
  RmfPolygonTables *tables = mesh ? mesh->polygons : nullptr;
  if (!tables || tables->NmbBndHdr < 1 || !xyz) return 0;
  int nbrTri = 0, *tri = nullptr, *flags = nullptr, *origins = nullptr;
  double *points = nullptr, *normals = nullptr;
  // A face count of zero with null lists asks for the whole set, here every boundary polygon.
  lum_CreateTessellationPolygons(tables, 1, xyz, &nbrTri, &tri, &points, &flags, &origins, &normals, 0,
                                 nullptr, nullptr);
  Owned<int> ownTri(tri), ownFlags(flags), ownOrigins(origins);
  Owned<double> ownPoints(points), ownNormals(normals);
  return addTessellatedPolygon(83, 1, nbrTri, tri, points, flags, origins, normals);
}
