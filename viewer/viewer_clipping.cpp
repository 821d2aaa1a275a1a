// Clipping by the interactive plane, and face-set publishing, the one path by which every cut operation
// (clipping, capping, capping planes, user planes, isosurfaces) turns grouped faces into draw objects.
//
// Each call of a cut operation deletes the objects it replaces: their buffers go with removeObject, the
// objects, their companions and their sub-object lists are freed here, so repeated updates keep memory and
// live GL names flat.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/sections.h"
#include "lummsh/topology/topology.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

namespace lumcut {

namespace {
// The kind grids of the cut operations, filled once from the core kind table and the draw-type table.
struct KindGrids {
  // Each grid is indexed by degree minus one, then by shape: tetrahedron, pyramid, prism,
  // hexahedron for the volume grids, triangle (0) or quadrilateral (1) for the face grids, while
  // edge has only the degree index.
  int vol[4][4], volSol[4][4], face[4][2], faceSol[4][2], cutDraw[4][2], usrCut[4][2], edge[4];
  // The degree loop runs 1 to 4, so each grid gets degree d at row d - 1; for example, the
  // degree-2 quadrilateral face kind lands in face[1][1].
  KindGrids() {
    // The volume shapes in the order the cut operations walk them.
    static const int kVolShapes[4] = {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
    for (int d = 1; d <= 4; d++) {
      for (int k = 0; k < 4; k++) {
        const LumKind *kind = lum_KindOfShapeDegree(kVolShapes[k], d);
        vol[d - 1][k] = kind->typ;
        volSol[d - 1][k] = kind->solTyp;
      }
      for (int q = 0; q < 2; q++) {
        const LumKind *kind = lum_KindOfShapeDegree(q ? LUM_QUA : LUM_TRI, d);
        const LumDrawShape shape = q ? LumDrawShape::Quad : LumDrawShape::Triangle;
        face[d - 1][q] = kind->typ;
        faceSol[d - 1][q] = kind->solTyp;
        cutDraw[d - 1][q] = lumDrawTypeOf(LumDrawSource::Cut, shape, d);
        // The user-cut grid stores the mesh kind behind the user-cut draw type, not the draw type
        // itself as cutDraw does.
        usrCut[d - 1][q] = lumDrawTypeInfo(lumDrawTypeOf(LumDrawSource::UserCut, shape, d))->meshKind;
      }
      edge[d - 1] = lum_KindOfShapeDegree(LUM_EDGE, d)->typ;
    }
  }
};
// The function-local static builds the grids on the first call and then hands back the same object
// on every call.
const KindGrids &kindGrids() {
  static const KindGrids grids;
  return grids;
}
} // namespace

// These references alias the single grid object, so every reader shares one copy of the tables.
const int (&kVolKinds)[4][4] = kindGrids().vol;
const int (&kVolSolKinds)[4][4] = kindGrids().volSol;
const int (&kFaceKinds)[4][2] = kindGrids().face;
const int (&kFaceSolKinds)[4][2] = kindGrids().faceSol;
const int (&kCutDrawTypes)[4][2] = kindGrids().cutDraw;
const int (&kUsrCutKinds)[4][2] = kindGrids().usrCut;
const int (&kEdgeKinds)[4] = kindGrids().edge;
// Member pointers with the same [degree - 1][triangle or quadrilateral] indexing as kFaceKinds, so
// a degree and shape pair selects the matching viewer field.
int *LumMeshViewer::*const kSrf2VolLinks[4][2] = {
    {&LumMeshViewer::srf2VolTri, &LumMeshViewer::srf2VolQua},
    {&LumMeshViewer::srf2VolTriP2, &LumMeshViewer::srf2VolQuaQ2},
    {&LumMeshViewer::srf2VolTriP3, &LumMeshViewer::srf2VolQuaQ3},
    {&LumMeshViewer::srf2VolTriP4, &LumMeshViewer::srf2VolQuaQ4}};

// Falls back to "Unknown " when the mesh kind has no draw type; the caller prints the result with
// %s in the filter messages.
const char *volumeKindName(int kind) {
  const int type = LumMsh2DrawType(kind);
  return type < 0 ? "Unknown " : LumDrawTyp2Name(type);
}

// Reduces a field to one value per node: the chosen component of a vector, the determinant of a
// metric or matrix, or a plain copy of a scalar; any other type gives null. A scalar copy spans
// nbrEnt + 1 entities to include the leading slot, so nbrEnt = 10 with nbrNod = 3 copies 33
// doubles.
Owned<double> scalarCopy(LumObject *mesh, const double *values, int fieldTyp, int vecComp, int nbrEnt,
                         int nbrNod) {
  if (!values || nbrEnt < 0 || nbrNod < 1) return nullptr;
  if (fieldTyp == LUM_VECTOR)
    return Owned<double>(lum_GetScalarFromVector(mesh, vecComp, values, nbrEnt, nbrNod));
  if (fieldTyp == LUM_METRIC || fieldTyp == LUM_MATRIX)
    return Owned<double>(lum_GetSolutionDeterminant(mesh, values, nbrEnt, nbrNod, fieldTyp));
  if (fieldTyp != LUM_SCALAR) return nullptr;
  const size_t size = (static_cast<size_t>(nbrEnt) + 1) * nbrNod;
  Owned<double> copy(static_cast<double *>(malloc(size * sizeof(double))));
  if (copy) memcpy(copy.get(), values, size * sizeof(double));
  return copy;
}

// The degree and node count come back through the out-parameters; a count that disagrees with the
// number of entities of the kind prints "error" and yields null.
const double *elementJacobians(LumObject *mesh, int kind, int *degree, int *nbrNod, LumStatus *status) {
  int nbrEnt = 0, count = 0, fieldTyp = 0, iteration = 0;
  double time = 0;
  lum_GetNumberOfEntities(mesh, kind, &nbrEnt, status);
  const double *jac =
      lum_GetJacobiansArray(mesh, kind, 1, &count, &fieldTyp, &iteration, &time, degree, nbrNod, status);
  if (!jac) return nullptr;
  if (count != nbrEnt) {
    lum_Printf("error\n");
    return nullptr;
  }
  return jac;
}

// A curSol of 1 reads the vertex field with one value per vertex, and 2 reads the element field of
// volKind; any other value returns the field empty.
SectionField sectionField(LumObject *mesh, int curSol, int vertexField, int elementField, int vecComp,
                          int volKind, int solKind, LumStatus *status) {
  SectionField field;
  int count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  if (curSol == 1) {
    int nbrVer = 0;
    lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, status);
    const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, vertexField, &count, &fieldTyp, &iteration,
                                                &time, &degree, &nbrNod, status);
    if (!values) return field;
    if (count != nbrVer) {
      lum_Printf("error\n");
      return field;
    }
    field.scalars = scalarCopy(mesh, values, fieldTyp, vecComp, nbrVer, 1);
    return field;
  }
  if (curSol != 2) return field;
  int nbrEnt = 0;
  lum_GetNumberOfEntities(mesh, volKind, &nbrEnt, status);
  const double *values = lum_GetSolutionArray(mesh, solKind, elementField, &count, &fieldTyp, &iteration,
                                              &time, &degree, &nbrNod, status);
  if (!values) return field;
  if (count != nbrEnt) {
    lum_Printf("error\n");
    return field;
  }
  // A field that reports zero nodes is read as one value per element.
  field.perElement = std::max(nbrNod, 1);
  field.degree = degree;
  field.scalars = scalarCopy(mesh, values, fieldTyp, vecComp, nbrEnt, field.perElement);
  return field;
}

} // namespace lumcut

using namespace lumcut;

// The result stays at least ten above the user cut count; for example, 3 cuts, 2 caps and 1
// isosurface give max(13, 8) = 13, while 1 cut, 5 caps and 6 isosurfaces give max(11, 14) = 14.
int LumMeshViewer::userPlaneIndex() const {
  return std::max(nbrUsrCutPlanes() + 10, nbrUsrCutPlanes() + nbrUsrCapPlanes() + nbrIsosurfaces() + 2);
}

// The set lets an object reached twice, say through two sub-lists, be removed and freed only once,
// and the vector keeps the removal in discovery order.
void LumMeshViewer::dropObjects(const QList<LumDrawObject *> &dropped) {
  std::unordered_set<LumDrawObject *> gone;
  std::vector<LumDrawObject *> order;
  auto add = [&](LumDrawObject *obj) {
    if (obj && gone.insert(obj).second) order.push_back(obj);
  };
  for (LumDrawObject *obj : dropped) {
    add(obj);
    auto list = cutLists.find(obj);
    if (list != cutLists.end())
      for (LumDrawObject *sub : list->second) add(sub);
  }
  // The geometry count is fixed before companions are appended, so only the dropped objects and
  // their sub-objects are searched for companions.
  const size_t geometry = order.size();
  for (size_t i = 0; i < geometry; i++)
    for (QMap<LumDrawObject *, LumDrawObject *> *map : {&solutionObjects, &jacobianObjects, &valueObjects})
      add(map->value(order[i], nullptr));
  // removeObject runs on every object and the side tables are cleared before the owned objects are
  // freed below.
  for (LumDrawObject *obj : order) {
    removeObject(obj);
    cutLists.erase(obj);
    polygonCornerVertices.erase(obj);
    flatFaces.erase(obj);
  }
  ownedObjects.erase(
      std::remove_if(ownedObjects.begin(), ownedObjects.end(),
                     [&](const std::unique_ptr<LumDrawObject> &o) { return gone.count(o.get()); }),
      ownedObjects.end());
}

// This gathers every object of the given maps, clearing each map, plus every object filed in
// objects under a draw type whose source matches.
void LumMeshViewer::dropObjectsFrom(LumDrawSource source,
                                    std::initializer_list<QMap<int, LumDrawObject *> *> maps) {
  QList<LumDrawObject *> all;
  for (QMap<int, LumDrawObject *> *map : maps) {
    all += map->values();
    map->clear();
  }
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (row.source != source) continue;
    auto it = objects.constFind(row.code);
    if (it != objects.constEnd()) all += it.value().values();
  }
  dropObjects(all);
}

void LumMeshViewer::dropCutObjects() {
  dropObjectsFrom(LumDrawSource::Cut, {&cutTriangleObjects, &cutQuadObjects});
}

void LumMeshViewer::dropMapObjects(QMap<int, LumDrawObject *> &map) {
  // The map is emptied before the drop, so it never keeps pointers to freed objects.
  const QList<LumDrawObject *> all = map.values();
  map.clear();
  dropObjects(all);
}

// Keys: cut maps k + 4 (d + 4 i), all references k + 4 (d - 4); plane maps k + 4 (d + 4 slot(p, i)), all
// references k + 4 (d - 4 (p + 1)). A key that does not fit an int is not filed (the object still lives).
static bool faceSetKey(int k, int d, int p, int group, int *key) {
  // The cut key for k = 2, d = 1, group 3 is 2 + 4 (1 + 12) = 54, and its all-reference key is 2 +
  // 4 (1 - 4) = -10. For plane p = 1 the all-reference slot is -2, so its key is k + 4 (d - 8).
  long long slot = group;
  if (p >= 0)
    slot = group < 0 ? -(static_cast<long long>(p) + 1)
                     : static_cast<long long>(p) * LumMeshViewer::kPlaneGroupSlots + group;
  // A group at or past kPlaneGroupSlots would take a slot of the next plane, so it is refused.
  if (p >= 0 && group >= LumMeshViewer::kPlaneGroupSlots) return false;
  const long long value = k + 4 * (d + 4 * slot);
  // The sum is formed in long long so that a large group or plane number is caught here instead of
  // wrapping.
  if (value < INT_MIN || value > INT_MAX) return false;
  *key = static_cast<int>(value);
  return true;
}

// Only each plane's all-reference objects are looked up; dropObjects reaches their per-group
// objects through cutLists.
void LumMeshViewer::dropPlaneObjects(int p) {
  QList<LumDrawObject *> all;
  for (QMap<int, LumDrawObject *> *map : {&planeTriangleObjects, &planeQuadObjects})
    for (int d = 1; d <= 4; d++)
      for (int k = 0; k < 4; k++) {
        int key = 0;
        if (LumDrawObject *obj = faceSetKey(k, d, p, -1, &key) ? map->value(key, nullptr) : nullptr)
          all += obj;
      }
  dropObjects(all);
}

LumDrawObject *LumMeshViewer::publishFaceSet(FaceSet &set) {
  QMap<int, LumDrawObject *> &map = *set.map;
  const int nbrRef = static_cast<int>(set.groups.size());
  const int valid = set.validCount();
  int key = 0;
  LumDrawObject *all = faceSetKey(set.k, set.d, set.p, -1, &key) ? map.value(key, nullptr) : nullptr;
  // With keepGeometry set and an all-reference object already filed, the geometry is left as it is
  // and only the companions below are reattached.
  const bool reuse = all && set.keepGeometry;
  if (!reuse) {
    std::vector<LumDrawObject *> list;
    int first = 0;
    // Groups take consecutive ranges of the valid faces; for example, groups with 5, 0 and 7 valid
    // faces get first elements 0, 5 and 5 with counts 5, 0 and 7.
    for (int i = 0; i < nbrRef; i++) {
      const FaceSet::Group &g = set.groups[i];
      int groupKey = 0;
      const bool filed = faceSetKey(set.k, set.d, set.p, set.firstGroupKey + i, &groupKey);
      LumDrawObject *obj = filed ? map.value(groupKey, nullptr) : nullptr;
      if (!obj) {
        // A group with no filed object gets a new one, and it is filed only when its key fits.
        obj = newSceneObject(set.drawType, g.ref);
        if (!obj) continue;
        if (filed) map.insert(groupKey, obj);
      }
      obj->ref = g.ref;
      obj->firstElement = first;
      obj->nbrElements = g.valid;
      obj->visible = true;
      obj->volSurf = set.volSurf;
      list.push_back(obj);
      first += g.valid;
      if (g.invalid > 0 && set.groupMsg) lum_Printf(set.groupMsg, volumeKindName(set.volKind), g.invalid);
    }
    if (valid < set.nbrGiven && set.totalMsg) lum_Printf(set.totalMsg, set.nbrGiven - valid);
    // The all-reference object is created and added to the draw list once, then reused through its
    // key on later calls.
    if (!all) {
      all = newSceneObject(set.drawType, -1);
      if (!all) return nullptr;
      addToDrawList(all);
      if (faceSetKey(set.k, set.d, set.p, -1, &key)) map.insert(key, all);
    }
    // The list lives in cutLists, so the pointer handed to setObjectsList stays valid until this
    // object's list is replaced or dropped.
    std::vector<LumDrawObject *> &kept = cutLists[all];
    kept = std::move(list);
    all->setObjectsList(static_cast<int>(kept.size()), kept.empty() ? nullptr : kept.data());
    all->visible = true;
    all->volSurf = set.volSurf;
    // Flat faces take three corners per valid triangle from set.corners; the other path takes node
    // numbers into the coordinate array.
    if (set.flat)
      attachFlatFaces(all, set.flatSource, valid * 3, set.corners.empty() ? nullptr : set.corners.data(),
                      set.links, set.box);
    else
      attachData(all, set.nbrVer, set.xyz, valid, set.nodes, set.links, set.box);
  }
  // The value arrays start with a leading slot of perFace values, hence the offset to the first
  // face.
  if (set.values && set.perFace > 0 && valid > 0)
    attachData(solutionCompanion(all), all, solutionPalette, set.values + set.perFace, valid, set.perFace,
               set.saveLevels);
  if (set.jacobian && set.perFaceJacobian > 0 && valid > 0)
    attachData(jacobianCompanion(all), all, jacobianPalette, set.jacobian + set.perFaceJacobian, valid,
               set.perFaceJacobian);
  return all;
}

// On success, perFace gets the number of values per face; it stays 0 when there are no faces, no
// matching field or the reduction fails.
Owned<double> lumcut::faceField(LumMeshViewer &v, int k, int d, bool quads, int nbrFaces, const int *nodes,
                                int nodesPerFace, const int *links, int *perFace, LumStatus *status) {
  *perFace = 0;
  LumObject *mesh = v.mesh;
  int count = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  if (nbrFaces < 1) return nullptr;
  if (v.curSol == 1) {
    int nbrVer = 0;
    lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, status);
    const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, v.vertexFieldIndex, &count, &fieldTyp,
                                                &iteration, &time, &degree, &nbrNod, status);
    if (!values) return nullptr;
    if (count != nbrVer) {
      lum_Printf("error\n");
      return nullptr;
    }
    // Vertex values are spread onto the packed nodes of each face, and the result is then reduced
    // to scalars like any element field.
    Owned<double> spread(lum_VerSol2EltSolPacked(mesh, values, nbrVer, static_cast<FieldTyp>(fieldTyp), nodes,
                                                 nodesPerFace, nbrFaces));
    if (!spread) return nullptr;
    Owned<double> scalars = scalarCopy(mesh, spread.get(), fieldTyp, v.vecComp, nbrFaces, nodesPerFace);
    if (scalars) *perFace = nodesPerFace;
    return scalars;
  }
  if (v.curSol != 2) return nullptr;
  const int volKind = kVolKinds[d - 1][k];
  SectionField field = sectionField(mesh, 2, v.vertexFieldIndex, v.elementFieldIndex, v.vecComp, volKind,
                                    kVolSolKinds[d - 1][k], status);
  if (!field.scalars) return nullptr;
  // Element values reach the faces through links, which tie each face to its volume element.
  Owned<double> faces(lum_GetCreatedSurfaceSolutionFromVolumeSolution(
      field.degree, kVolSolKinds[d - 1][k], field.scalars.get(), kFaceKinds[d - 1][quads], nbrFaces, links,
      status));
  // The per-face count follows from the face solution kind and the field degree.
  if (faces) *perFace = lum_SolTyp2NbrNod(kFaceSolKinds[d - 1][quads], field.degree);
  return faces;
}

int LumMeshViewer::publishFaces(const FaceInput &in, LumStatus *status) {
  // Without faces or arrays nothing is published and the count returned is 0.
  if (in.nbrFaces < 1 || !*in.nodes || !*in.links) return 0;
  const int faceKind = kFaceKinds[in.d - 1][in.quads];
  RefEntityList *records = nullptr;
  int *refs = nullptr, nbrRef = 0;
  // The arrays go in by address, and afterwards the faces are in group order, which is the order
  // the fields and draw ranges below assume.
  lum_GroupFacesByReference(mesh, kVolKinds[in.d - 1][in.k], faceKind, &records, &refs, in.nbrFaces, in.nodes,
                            in.links, in.nodesPerFace, &nbrRef, status);
  FaceSet set;
  set.setGroups(records, nbrRef);
  lum_FreeRefEntitiesArray(records);
  free(refs);
  // maxRefGroups keeps the largest number of reference groups seen over all calls.
  if (maxRefGroups < nbrRef) maxRefGroups = nbrRef;
  const int valid = set.validCount();
  int perFace = 0;
  Owned<double> values =
      faceField(*this, in.k, in.d, in.quads, valid, *in.nodes, in.nodesPerFace, *in.links, &perFace, status);
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, status);
  set.map = in.map;
  set.drawType = in.drawType;
  set.k = in.k;
  set.d = in.d;
  set.p = in.p;
  set.volKind = kVolKinds[in.d - 1][in.k];
  set.groupMsg = in.groupMsg;
  set.totalMsg = in.totalMsg;
  set.nbrGiven = in.nbrFaces;
  set.box = in.box;
  set.links = *in.links;
  set.values = values.get();
  set.perFace = perFace;
  set.saveLevels = in.saveLevels;
  std::vector<double> corners;
  // Only linear triangles are drawn flat. Each corner holds x, y, z and two tags, (1, 0), (0, 1)
  // or (0, 0) by its place in the triangle, so 2 valid triangles give 6 corners and 30 doubles.
  if (in.flatWhenLinear && in.d == 1 && !in.quads) {
    static const double tags[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    set.flat = true;
    set.corners.reserve(static_cast<size_t>(valid) * 15);
    for (size_t i = 0; i < static_cast<size_t>(valid) * 3; i++) {
      const double *pt = xyz + 3 * static_cast<size_t>((*in.nodes)[i]);
      set.corners.insert(set.corners.end(), {pt[0], pt[1], pt[2], tags[i % 3][0], tags[i % 3][1]});
    }
  } else {
    set.nbrVer = nbrVer;
    // Here the coordinates are passed starting one point (three doubles) in.
    set.xyz = xyz ? xyz + 3 : nullptr;
    set.nodes = *in.nodes;
  }
  publishFaceSet(set);
  // The return value is the number of valid faces, whatever publishFaceSet returned.
  return valid;
}

// All faces of the elements of one kind crossed by a plane, as the mesh side hands them out; freed with the
// record. Empty when the kind has no element or none is crossed.
struct CrossedFaces {
  // Index 0 of each pair holds triangles and index 1 holds quadrilaterals, matching the quads flag
  // of the callers.
  int nbrEnt = 0, nbr[2] = {0, 0}, perFace[2] = {0, 0};
  int *nodes[2] = {nullptr, nullptr}, *links[2] = {nullptr, nullptr};
  CrossedFaces(LumObject *mesh, const double plane[4], int kind, LumStatus *status) {
    lum_GetNumberOfEntities(mesh, kind, &nbrEnt, status);
    if (nbrEnt < 1) return;
    int nbrCut = 0, *cut = nullptr;
    lum_GetCutEntitiesPar(mesh, plane, kind, &nbrCut, &cut, status);
    // The list of crossed entities is freed at the end of the constructor, because only the face
    // arrays are kept.
    Owned<int> cutList(cut);
    if (nbrCut < 1) return;
    lum_GetFacesOfEntities(mesh, kind, nbrCut, cut, &nbr[0], &nodes[0], &links[0], &perFace[0], &nbr[1],
                           &nodes[1], &links[1], &perFace[1], status);
  }
  ~CrossedFaces() {
    // The face arrays are freed here once, and copying is deleted so that no second record frees
    // them again.
    for (int q = 0; q < 2; q++) free(nodes[q]), free(links[q]);
  }
  CrossedFaces(const CrossedFaces &) = delete;
  CrossedFaces &operator=(const CrossedFaces &) = delete;
};

void LumMeshViewer::updateClipping() {
  if (!mesh || layerMode) return;
  // The matrices are updated only when clipping turns on, not on every later update.
  if (!clipOn) updateMatrices();
  clipOn = true;
  clipStale = cutRefreshPending = false;
  updateContext();
  // The previous cut objects, their sub-objects and companions go before the new faces are
  // published, so memory does not pile up over repeated updates.
  dropCutObjects();
  double plane[4];
  getCutPlaneEquation(plane);
  LumStatus status{};
  for (int d = 1; d <= 4; d++)
    for (int k = 0; k < 4; k++) {
      CrossedFaces faces(mesh, plane, kVolKinds[d - 1][k], &status);
      for (int quads = 0; quads < 2; quads++) {
        FaceInput in;
        in.k = k;
        in.d = d;
        in.quads = quads;
        in.nbrFaces = faces.nbr[quads];
        in.nodes = &faces.nodes[quads];
        in.links = &faces.links[quads];
        in.nodesPerFace = faces.perFace[quads];
        in.map = quads ? &cutQuadObjects : &cutTriangleObjects;
        in.drawType = kCutDrawTypes[d - 1][quads];
        in.groupMsg = " Clipping %s: %d topologically invalid entities are filtered !\n";
        in.totalMsg = " Clipping: %d topologically invalid entities are filtered !\n";
        in.flatWhenLinear = true;
        in.box = boundingBox;
        publishFaces(in, &status);
      }
    }
  // This reattaches Jacobian companions to the faces just published when jacobianState is 3.
  if (jacobianState == 3) updateClippingJacobian();
  if (mesh->polygons) updateClippingPolyhedra();
  refreshRefTextures();
}

bool LumMeshViewer::attachFaceJacobian(LumDrawObject *all, int k, int d, bool quads, int nbrFaces,
                                       const int *links, LumStatus *status) {
  int degree = 0, nbrNod = 0;
  const double *jac = elementJacobians(mesh, kVolKinds[d - 1][k], &degree, &nbrNod, status);
  // The element Jacobians are fetched before the arguments are checked, so a kind without
  // Jacobians returns false first.
  if (!jac) return false;
  if (!all || nbrFaces < 1 || !links) return false;
  Owned<double> values(lum_GetCreatedSurfaceSolutionFromVolumeSolution(
      degree, kVolSolKinds[d - 1][k], jac, kFaceKinds[d - 1][quads], nbrFaces, links, status));
  if (!values) return false;
  const int perFace = lum_SolTyp2NbrNod(kFaceSolKinds[d - 1][quads], degree);
  // As with the solution values, the leading slot of perFace values is skipped.
  attachData(jacobianCompanion(all), all, jacobianPalette, values.get() + perFace, nbrFaces, perFace);
  return true;
}

void LumMeshViewer::updateClippingJacobian() {
  if (!mesh) return;
  double plane[4];
  getCutPlaneEquation(plane);
  LumStatus status{};
  for (int d = 1; d <= 4; d++)
    for (int k = 0; k < 4; k++) {
      const int kind = kVolKinds[d - 1][k];
      CrossedFaces faces(mesh, plane, kind, &status);
      for (int quads = 0; quads < 2; quads++) {
        // Faces are recomputed from the same plane and regrouped, so they come in the order
        // publishFaces gave the drawn faces.
        if (faces.nbr[quads] < 1 || !faces.nodes[quads] || !faces.links[quads]) continue;
        RefEntityList *records = nullptr;
        int *refs = nullptr, nbrRef = 0;
        lum_GroupFacesByReference(mesh, kind, kFaceKinds[d - 1][quads], &records, &refs, faces.nbr[quads],
                                  &faces.nodes[quads], &faces.links[quads], faces.perFace[quads], &nbrRef,
                                  &status);
        int valid = 0;
        for (int i = 0; records && i < nbrRef; i++) valid += records[i].nbrEnt;
        lum_FreeRefEntitiesArray(records);
        free(refs);
        // The faces are in group order now: the carried values follow them.
        QMap<int, LumDrawObject *> &map = quads ? cutQuadObjects : cutTriangleObjects;
        // k + 4 (d - 4) is the all-reference key of the cut maps; if that object was never
        // published, the lookup gives null and attachFaceJacobian returns false.
        attachFaceJacobian(map.value(k + 4 * (d - 4), nullptr), k, d, quads, valid, faces.links[quads],
                           &status);
      }
    }
}
