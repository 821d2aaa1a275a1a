// Element layers (the mini mesh grown around a picked element) and the outer faces of chosen volume
// elements.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_object_types.h"
#include "render/draw_types.h"

using namespace lumcut;

namespace {
// The rebuilt-surface draw type of a face kind of degree 1 to 4, or -1.
int layerSurfaceDrawType(int kind) {
  // Scans the face-kind table by degree (row d - 1) and by shape (column 0 for triangles, 1 for
  // quadrilaterals), and returns the Surface draw type of the first match. For example, a kind
  // found at kFaceKinds[1][1] gives the Surface quad draw type of degree 2.
  for (int d = 1; d <= 4; d++)
    for (int q = 0; q < 2; q++)
      if (kFaceKinds[d - 1][q] == kind)
        return lumDrawTypeOf(LumDrawSource::Surface, q ? LumDrawShape::Quad : LumDrawShape::Triangle, d);
  // A kind that is not in the table gives -1, so showSurfaceElements prints the kind's name and
  // draws nothing.
  return -1;
}

// The groups by reference of a kind's valid elements; null when it has none. Frees with the deleter.
struct Groups {
  // Owned by the struct and released by its destructor; it stays null when groupKind bails out,
  // which makes the callers' loops over it run zero times.
  RefEntityList *list = nullptr;
  int nbrRef = 0;
  ~Groups() { lum_FreeRefEntitiesArray(list); }
};

// Groups the valid elements of `kind` by reference and hands back the kind's raw node array, its
// count and its nodes per element. The node array goes out even when no grouping is built.
// Entities are numbered from 1, so entity e's nodes start at nodes + e * perEnt and slot 0 is
// never read.
void groupKind(LumObject *mesh, int kind, Groups &g, int *nbrEnt, const int **nodes, int *perEnt) {
  LumStatus status{};
  int nbrVer = 0, *refs = nullptr;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  *nodes = lum_GetIndicesArray(mesh, kind, nbrEnt, perEnt, &status);
  const int *ref = lum_GetReferenceArray(mesh, kind, &status);
  // A missing node or reference array, or an empty kind, leaves g.list null, so nothing of this
  // kind is shown.
  if (!*nodes || !ref || *nbrEnt < 1 || *perEnt < 1) return;
  // Passes the first and last entity starts, not an end pointer. For example, with perEnt 3 and
  // nbrEnt 10, the range is offsets 3 and 30, and the references run from ref + 1 to ref + 10.
  g.list = lum_GetEntitiesByReference(kind, nbrVer, *nbrEnt, *nodes + *perEnt,
                                      *nodes + static_cast<size_t>(*nbrEnt) * *perEnt, ref + 1, ref + *nbrEnt,
                                      &g.nbrRef, &refs, &status);
  // Only the grouped list is used, so the separate array of reference values is released at once.
  free(refs);
}
} // namespace

void LumMeshViewer::resetLayers() {
  if (mesh) lum_ResetMiniMeshLevels(mesh);
}

// The mini-mesh levels are freed first, while mesh is still set, and then the interface is freed
// through the member's address.
void LumMeshViewer::freeMesh() {
  if (!mesh) return;
  lum_FreeMiniMeshLevels(mesh);
  lum_FreeInterface(&mesh);
}

// Each grow or shrink redraws the whole layer scene from scratch through displayLayers.
void LumMeshViewer::increaseLayer() {
  if (!mesh) return;
  lum_GrowMiniMeshLevel(mesh);
  displayLayers();
}

void LumMeshViewer::decreaseLayer() {
  if (!mesh) return;
  lum_ShrinkMiniMeshLevel(mesh);
  displayLayers();
}

// Rebuilds the scene for the current mini-mesh level. It clears the scene, then adds the markers,
// the box and plane, a cloud of every vertex, and then each surface kind and volume kind filtered
// to the elements whose nodes all lie within the level.
void LumMeshViewer::displayLayers() {
  if (!mesh) return;
  clearScene();
  createCenterMarkers();
  addBoxAndPlaneObjects();
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  // Coordinates are 1-based, so the cloud reads from xyz + 3 and skips slot 0.
  if (LumDrawObject *cloud = newSceneObject(LUM_DRAW_VERTEX, 0))
    attachData(cloud, nbrVer, xyz ? xyz + 3 : nullptr, 0, nullptr, nullptr, nullptr);
  const int level = mesh->miniMeshLevel;
  const int *marks = mesh->levelVer;
  // An element is in the display when every node is marked 1..level (entry 0 of the marks is their count).
  auto inside = [&](const int *nodes, int n) {
    for (int j = 0; j < n; j++) {
      const int v = nodes[j];
      // An element is dropped when any node falls outside the mesh or the marks, is unmarked (0),
      // or is marked beyond the level. For example, at level 2 a node marked 3 drops the element.
      if (!marks || v < 1 || v > nbrVer || v > marks[0] || marks[v] < 1 || marks[v] > level) return false;
    }
    return true;
  };
  // For each reference group of the kind, keeps the elements that are inside and hands them on
  // with the group's reference. A group that keeps none is passed with count 0, and the show
  // functions return 0 for it at once.
  auto walk = [&](int kind, bool volume) {
    Groups g;
    int nbrEnt = 0, perEnt = 0;
    const int *nodes = nullptr;
    groupKind(mesh, kind, g, &nbrEnt, &nodes, &perEnt);
    for (int i = 0; g.list && i < g.nbrRef; i++) {
      std::vector<int> kept;
      for (int j = 0; j < g.list[i].nbrEnt; j++) {
        const int e = g.list[i].lstEnt[j];
        if (inside(nodes + static_cast<size_t>(e) * perEnt, perEnt)) kept.push_back(e);
      }
      const int n = static_cast<int>(kept.size());
      // Volume kinds are shown only through their skin faces.
      if (volume)
        showVolumeElements(kind, n, kept.data(), g.list[i].ref);
      else
        showSurfaceElements(kind, n, kept.data(), g.list[i].ref);
    }
  };
  // Surface kinds in the order walked: triangles then quadrilaterals of each degree.
  for (const auto &kinds : kFaceKinds)
    for (int kind : kinds) walk(kind, false);
  // Volumes come after the surfaces, and each showVolumeElements call that finds faces drops the
  // custom faces published by the call before it.
  for (const auto &kinds : kVolKinds)
    for (int kind : kinds) walk(kind, true);
  // The change is announced once, after every kind has been added.
  announceChange();
}

// Draws the given elements of a surface kind under one reference and returns how many were drawn,
// or 0. It builds one node list and one link triple (kind, element, 0) per element. A sub-object
// `obj` carries the reference, and a parent drawable `all` holds the data and lists `obj` as its
// only sub-object.
int LumMeshViewer::showSurfaceElements(int kind, int count, const int *elements, int reference) {
  if (count < 1 || !mesh || !elements) return 0;
  updateContext();
  const int drawType = layerSurfaceDrawType(kind);
  if (drawType < 0) {
    const int type = LumMsh2DrawType(kind);
    lum_Printf("showSurfaceElements: unknown surface type: %s \n",
               type < 0 ? "Unknown " : LumDrawTyp2Name(type));
    return 0;
  }
  LumStatus status{};
  int nbrVer = 0, nbrEnt = 0, perEnt = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const int *meshNodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &perEnt, &status);
  if (!meshNodes || !xyz) return 0;
  std::vector<int> nodes, links;
  nodes.reserve(static_cast<size_t>(count) * perEnt);
  for (int i = 0; i < count; i++) {
    const int e = elements[i];
    // One out-of-range element number aborts the whole call before any object is created, so
    // nothing is drawn.
    if (e < 1 || e > nbrEnt) return 0;
    nodes.insert(nodes.end(), meshNodes + static_cast<size_t>(e) * perEnt,
                 meshNodes + static_cast<size_t>(e + 1) * perEnt);
    links.insert(links.end(), {kind, e, 0});
  }
  // The reference object and the parent drawable, which is created under -1, are both needed; if
  // either fails, nothing is attached.
  LumDrawObject *obj = newSceneObject(drawType, reference), *all = newSceneObject(drawType, -1);
  if (!obj || !all) return 0;
  obj->ref = reference;
  obj->firstElement = 0;
  obj->nbrElements = count;
  obj->visible = true;
  obj->volSurf = false;
  addToDrawList(all);
  // The one-entry list lives in cutLists under `all`, so the pointer handed to setObjectsList
  // stays valid after this call returns.
  std::vector<LumDrawObject *> &kept = cutLists[all];
  kept = {obj};
  all->setObjectsList(1, kept.data());
  all->visible = true;
  all->volSurf = false;
  // The vertex data starts at xyz + 3 because vertices are numbered from 1.
  attachData(all, nbrVer, xyz + 3, count, nodes.data(), links.data(), boundingBox);
  insertSurfaceObject(lum_Typ2Deg(kind), kind, -1, all);
  return count;
}

// Shows the skin faces of the given volume elements. It finds the kind's degree d and column k in
// kVolKinds, asks for the outer triangles and quadrilaterals, and publishes each shape as a custom
// FaceSet, adding Jacobian colours and element values when those states are 3. It returns count,
// not the number of faces drawn.
int LumMeshViewer::showVolumeElements(int kind, int count, const int *elements, int reference) {
  if (count < 1 || !mesh || !elements) return 0;
  int d = 0, k = -1;
  // The last match wins. For example, a kind at kVolKinds[0][2] gives d = 1 and k = 2, and an
  // unknown kind leaves k at -1.
  for (int dd = 1; dd <= 4; dd++)
    for (int kk = 0; kk < 4; kk++)
      if (kVolKinds[dd - 1][kk] == kind) d = dd, k = kk;
  if (k < 0) return 0;
  updateContext();
  LumStatus status{};
  int nbrTri = 0, *triNodes = nullptr, *triLinks = nullptr, nodesPerTri = 0;
  int nbrQua = 0, *quaNodes = nullptr, *quaLinks = nullptr, nodesPerQua = 0;
  lum_GetSkinFacesOfEntities(mesh, kind, count, elements, &nbrTri, &triNodes, &triLinks, &nodesPerTri,
                             &nbrQua, &quaNodes, &quaLinks, &nodesPerQua, &status);
  // Clearing happens only when faces were found, so an empty result leaves the previous custom
  // faces in place.
  if (nbrTri + nbrQua > 0) {
    // The faces of the previous set go, with their objects and companions.
    dropObjectsFrom(LumDrawSource::Custom, {&customTriangleObjects, &customQuadObjects, &customEdgeObjects});
  }
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  // Pass 0 handles the triangles and pass 1 the quadrilaterals, each with its own arrays, node
  // count and object map.
  for (int quads = 0; quads < 2; quads++) {
    const int n = quads ? nbrQua : nbrTri;
    int **nodes = quads ? &quaNodes : &triNodes, **links = quads ? &quaLinks : &triLinks;
    const int perFace = quads ? nodesPerQua : nodesPerTri;
    QMap<int, LumDrawObject *> &map = quads ? customQuadObjects : customTriangleObjects;
    if (n < 1 || !*nodes || !*links) {
      // No face of this shape: the custom objects of the degree go.
      QList<LumDrawObject *> old;
      for (auto it = map.begin(); it != map.end();)
        if (((it.key() % 16) + 16) % 16 == 4 * d) {
          old.push_back(it.value());
          it = map.erase(it);
        } else {
          ++it;
        }
      dropObjects(old);
      continue;
    }
    RefEntityList *records = nullptr;
    int *refs = nullptr, nbrRef = 0;
    // The grouping is used only to total the valid and bad faces, and its arrays are freed right
    // afterwards.
    lum_GroupFacesByReference(mesh, kind, kFaceKinds[d - 1][quads], &records, &refs, n, nodes, links, perFace,
                              &nbrRef, &status);
    FaceSet set;
    int valid = 0, invalid = 0;
    for (int i = 0; records && i < nbrRef; i++) valid += records[i].nbrEnt, invalid += records[i].nbrBad;
    lum_FreeRefEntitiesArray(records);
    free(refs);
    // All faces go into one group under the caller's reference, whatever references the grouping
    // found.
    set.groups = {{reference, valid, invalid}};
    set.firstGroupKey = reference;
    set.map = &map;
    set.drawType =
        lumDrawTypeOf(LumDrawSource::Custom, quads ? LumDrawShape::Quad : LumDrawShape::Triangle, d);
    set.k = 0;
    set.d = d;
    set.volKind = kind;
    set.nbrGiven = n;
    set.nbrVer = nbrVer;
    set.xyz = xyz ? xyz + 3 : nullptr;
    set.nodes = *nodes;
    set.links = *links;
    set.box = boundingBox;
    // The displayed field only when the mesh holds it with one entity per vertex, or per element of the kind
    // (else "error\n"); without one the faces stay uncoloured.
    int values = 0;
    Owned<double> field = faceField(*this, k, d, quads, valid, *nodes, perFace, *links, &values, &status);
    set.values = field.get();
    set.perFace = values;
    set.saveLevels = false;
    LumDrawObject *all = publishFaceSet(set);
    if (jacobianState == 3) attachFaceJacobian(all, k, d, quads, valid, *links, &status);
    if (qualityState == 3 && all && valid > 0) {
      // Each face shows the value of its volume element; only element values of kind 1 exist.
      if (valueKind != 1) {
        lum_Printf("showVolumeElements: print values, case %d not done yet \n ", valueKind);
      } else {
        attachFaceValues(all, kind, valid, *links);
      }
    }
  }
  // The skin arrays are released here after both shapes, including a shape that took the early
  // continue.
  free(triNodes);
  free(triLinks);
  free(quaNodes);
  free(quaLinks);
  return count;
}
