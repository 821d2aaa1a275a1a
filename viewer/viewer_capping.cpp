// Capping: the section of the volume mesh by the interactive plane (straight elements and curved degree-2
// tetrahedra) and by the capping planes of the parameter file. Sections are published as flat triangles, or
// curved faces for curved tetrahedra, with the displayed field evaluated inside each cut element at the
// nodes of the section faces. Once the volume Jacobians are computed, the interactive section carries the
// Jacobian of the elements it cuts, evaluated the same way (the faces of a clipping carry theirs instead).
#include "viewer/viewer_faces.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/sections.h"

#include <algorithm>
#include <numeric>

using namespace lumcut;

namespace {
const char *const kCappingGroupLine = " Capping %s: %d topologically invalid entities are filtered !\n";
const char *const kPlaneGroupLine = " Clipping %s: %d topologically invalid entities are filtered !\n";

// The sections of the elements of `kind` crossed by `plane`, from `cut` (degree-1 kinds, or kind 15 curved).
CutFaceArrays sectionOf(LumObject *mesh, const double plane[4], int kind, bool curved, LumStatus *status) {
  CutFaceArrays f{};
  int nbrCut = 0, *cut = nullptr;
  lum_GetCutEntitiesPar(mesh, plane, kind, &nbrCut, &cut, status);
  Owned<int> cutList(cut);
  if (nbrCut < 1) return f;
  auto section = curved ? lum_CappingHighOrder : lum_Cappingtet;
  section(mesh, plane, kind, nbrCut, cut, &f.nbrCutTriFac, &f.crdCutTriFac, &f.locCutTriFac, &f.lnkCutTriFac,
          &f.nbrCutQuaFac, &f.crdCutQuaFac, &f.locCutQuaFac, &f.lnkCutQuaFac, status);
  return f;
}
// The displayed field on curved degree-2 tetrahedra (kind 15) as values per element in their node order: a
// vertex field gathered at the ten nodes of each element (degree 2), or the element field as it is.
SectionField curvedField(LumObject *mesh, int curSol, int vertexField, int elementField, int vecComp,
                         LumStatus *status) {
  SectionField field = sectionField(mesh, curSol, vertexField, elementField, vecComp, 15, 112, status);
  if (curSol != 1 || !field.scalars) return field;
  int nbrEnt = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(mesh, 15, &nbrEnt, &k, status);
  SectionField gathered;
  if (!nodes || k < 10 || nbrEnt < 1) return gathered;
  gathered.scalars.reset(
      static_cast<double *>(calloc((static_cast<size_t>(nbrEnt) + 1) * 10, sizeof(double))));
  if (!gathered.scalars) return gathered;
  for (int e = 1; e <= nbrEnt; e++)
    for (int n = 0; n < 10; n++) {
      const int v = nodes[static_cast<size_t>(k) * e + n];
      gathered.scalars.get()[10 * static_cast<size_t>(e) + n] =
          v >= 1 && v <= mesh->Ver.nbr ? field.scalars.get()[v] : 0.0;
    }
  gathered.degree = 2;
  gathered.perElement = 10;
  return gathered;
}

// The Jacobian of the elements of `kind` at the nodes of their section faces (triangles 1..nbrTri and
// quadrilaterals 1..nbrQua of `f`, in the order their arrays hold them), evaluated inside each cut element as
// the displayed field is: flat faces at the Jacobian's degree, curved faces at degree 2 at least, as their
// geometry. Empty when the kind has no Jacobian, or after "error\n" for one that does not match the elements.
struct SectionJacobian {
  Owned<double> values[2]; // triangles, quadrilaterals: face 0's block first
  int perFace[2] = {0, 0};
};
SectionJacobian sectionJacobian(LumObject *mesh, int kind, bool curved, const CutFaceArrays &f, int nbrTri,
                                int nbrQua, LumStatus *status) {
  SectionJacobian jac;
  int degree = 0, nbrNod = 0;
  const double *field = elementJacobians(mesh, kind, &degree, &nbrNod, status);
  if (!field || nbrNod < 1) return jac;
  const int faceDeg = curved ? std::max(degree, 2) : degree;
  auto evaluate = curved ? lum_EvaluateValueOnCurvedFaces : lum_EvaluateElementValue;
  double *values[2] = {nullptr, nullptr};
  evaluate(mesh, nbrNod, field, degree, faceDeg, nbrTri, f.locCutTriFac,
           reinterpret_cast<const int *>(f.lnkCutTriFac), &values[0], nbrQua, f.locCutQuaFac,
           reinterpret_cast<const int *>(f.lnkCutQuaFac), &values[1], status);
  for (int q = 0; q < 2; q++) {
    jac.values[q].reset(values[q]);
    if (values[q]) jac.perFace[q] = q ? (faceDeg + 1) * (faceDeg + 1) : (faceDeg + 1) * (faceDeg + 2) / 2;
  }
  return jac;
}
} // namespace

int LumMeshViewer::publishSection(CutFaceArrays &f, int k, int degree, int volKind, int solKind, int p,
                                  QMap<int, LumDrawObject *> *map, int drawType, const char *groupMsg,
                                  bool saveLevels, bool keepGeometry, const double *box, LumStatus *status) {
  const int n = f.nbrCutTriFac;
  if (n < 1 || !f.crdCutTriFac || !f.lnkCutTriFac || !f.locCutTriFac) return 0;
  RefEntityList *records = nullptr;
  int *refs = nullptr, *verIdx = nullptr, nbrRef = 0;
  CutFaceLink *grpLnk = nullptr;
  lum_GroupCutFacesByReference(mesh, volKind, 5, &records, &refs, n, &verIdx, &grpLnk, f.lnkCutTriFac,
                               f.locCutTriFac, 3, &nbrRef, status);
  Owned<int> ownRefs(refs), ownIdx(verIdx);
  Owned<CutFaceLink> ownLinks(grpLnk);
  FaceSet set;
  set.setGroups(records, nbrRef);
  lum_FreeRefEntitiesArray(records);
  if (maxRefGroups < nbrRef) maxRefGroups = nbrRef;
  const int valid = set.validCount();
  if (valid < 1 || !verIdx) return 0;
  static const double tags[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  set.flat = true;
  set.flatSource = FlatSource::Section;
  set.corners.reserve(static_cast<size_t>(valid) * 15);
  for (size_t i = 0; i < static_cast<size_t>(valid) * 3; i++) {
    const double *pt = f.crdCutTriFac + 3 * (static_cast<size_t>(verIdx[i]) + 3);
    set.corners.insert(set.corners.end(), {pt[0], pt[1], pt[2], tags[i % 3][0], tags[i % 3][1]});
  }
  // The field inside each cut element; an element field is evaluated per element only on a mesh without
  // vertex fields, where the evaluation reads it by element.
  SectionField field;
  if (curSol == 1 || (curSol == 2 && !mesh->Ver.sol))
    field =
        sectionField(mesh, curSol, vertexFieldIndex, elementFieldIndex, vecComp, volKind, solKind, status);
  Owned<double> values;
  if (field.scalars) {
    double *triVal = nullptr, *quaVal = nullptr;
    lum_EvaluateValue(mesh, field.perElement, field.scalars.get(), field.degree, field.degree, valid,
                      f.locCutTriFac, reinterpret_cast<const int *>(f.lnkCutTriFac), &triVal, 0, nullptr,
                      nullptr, &quaVal, status);
    free(quaVal);
    values.reset(triVal);
    if (triVal) set.perFace = (field.degree + 1) * (field.degree + 2) / 2;
  }
  // The interactive section shows the Jacobian of the elements it cuts, as the faces around it do.
  SectionJacobian jacobian;
  if (p < 0 && jacobianState == 3) {
    jacobian = sectionJacobian(mesh, volKind, false, f, valid, 0, status);
    set.jacobian = jacobian.values[0].get();
    set.perFaceJacobian = jacobian.perFace[0];
  }
  set.map = map;
  set.drawType = drawType;
  set.k = k;
  set.d = degree;
  set.p = p;
  set.volKind = volKind;
  set.groupMsg = groupMsg;
  set.nbrGiven = n;
  set.links = reinterpret_cast<const int *>(grpLnk);
  set.box = box;
  set.values = values.get();
  set.saveLevels = saveLevels;
  set.keepGeometry = keepGeometry;
  publishFaceSet(set);
  return valid;
}

void LumMeshViewer::publishCurvedSection(CutFaceArrays &f, const double *box, LumStatus *status) {
  const int *elementRefs = lum_GetReferenceArray(mesh, 15, status);
  int nbrEnt = 0;
  lum_GetNumberOfEntities(mesh, 15, &nbrEnt, status);
  // The field inside each cut element, at the nodes of the curved faces: of degree 2 at least, as the faces.
  const SectionField field = curvedField(mesh, curSol, vertexFieldIndex, elementFieldIndex, vecComp, status);
  const int faceDeg = std::max(field.degree, 2);
  double *values[2] = {nullptr, nullptr};
  if (field.scalars)
    lum_EvaluateValueOnCurvedFaces(
        mesh, field.perElement, field.scalars.get(), field.degree, faceDeg, f.nbrCutTriFac, f.locCutTriFac,
        reinterpret_cast<const int *>(f.lnkCutTriFac), &values[0], f.nbrCutQuaFac, f.locCutQuaFac,
        reinterpret_cast<const int *>(f.lnkCutQuaFac), &values[1], status);
  Owned<double> ownTri(values[0]), ownQua(values[1]);
  SectionJacobian jacobian;
  if (jacobianState == 3)
    jacobian = sectionJacobian(mesh, 15, true, f, f.nbrCutTriFac, f.nbrCutQuaFac, status);
  // One colour range for the whole cap: the triangles' range is kept for the quadrilaterals that follow, and
  // the palette's saved range is given back afterwards.
  const bool bothHalves =
      values[0] && values[1] && f.nbrCutTriFac > 0 && f.nbrCutQuaFac > 0 && solutionPalette;
  float saved[5] = {0, 0, 0, 0, 0};
  if (bothHalves) std::copy(solutionPalette->savedLevels, solutionPalette->savedLevels + 5, saved);
  for (int quads = 0; quads < 2; quads++) {
    const int n = quads ? f.nbrCutQuaFac : f.nbrCutTriFac;
    const int nv = quads ? 9 : 6;
    const int perFace = quads ? (faceDeg + 1) * (faceDeg + 1) : (faceDeg + 1) * (faceDeg + 2) / 2;
    const double *crd = quads ? f.crdCutQuaFac : f.crdCutTriFac;
    const CutFaceLink *lnk = quads ? f.lnkCutQuaFac : f.lnkCutTriFac;
    if (n < 1 || !crd || !lnk) continue;
    // Faces 1..n ordered by the reference of their element, in face order within a reference.
    std::vector<int> refs(n + 1, 0), order(n);
    for (int t = 1; t <= n; t++) {
      const int e = lnk[t].idx;
      refs[t] = elementRefs && e >= 1 && e <= nbrEnt ? elementRefs[e] : 0;
    }
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return refs[a] < refs[b]; });
    FaceSet set;
    std::vector<double> xyz, faceValues, faceJacobian;
    const double *jac = jacobian.values[quads].get();
    const int perJac = jacobian.perFace[quads];
    std::vector<int> nodes, links;
    xyz.reserve(static_cast<size_t>(n) * nv * 3);
    nodes.reserve(static_cast<size_t>(n) * nv);
    links.reserve(static_cast<size_t>(n) * 3);
    if (values[quads]) faceValues.assign(static_cast<size_t>(perFace), 0.0); // face 0's block
    if (jac) faceJacobian.assign(static_cast<size_t>(perJac), 0.0);
    for (int q = 0; q < n; q++) {
      const int t = order[q];
      if (set.groups.empty() || set.groups.back().ref != refs[t]) set.groups.push_back({refs[t], 0, 0});
      set.groups.back().valid++;
      for (int c = 0; c < nv; c++) {
        const double *pt = crd + 3 * (static_cast<size_t>(t) * nv + c);
        xyz.insert(xyz.end(), pt, pt + 3);
        nodes.push_back(q * nv + c + 1);
      }
      links.insert(links.end(), {lnk[t].typ, lnk[t].idx, 1000});
      if (values[quads]) {
        const double *v = values[quads] + static_cast<size_t>(t) * perFace;
        faceValues.insert(faceValues.end(), v, v + perFace);
      }
      if (jac) {
        const double *v = jac + static_cast<size_t>(t) * perJac;
        faceJacobian.insert(faceJacobian.end(), v, v + perJac);
      }
    }
    if (maxRefGroups < static_cast<int>(set.groups.size()))
      maxRefGroups = static_cast<int>(set.groups.size());
    set.map = quads ? &cutQuadObjects : &cutTriangleObjects;
    set.drawType = lumDrawTypeOf(LumDrawSource::Cut, quads ? LumDrawShape::Quad : LumDrawShape::Triangle, 2);
    set.k = 0;
    set.d = 2;
    set.volKind = 15;
    set.groupMsg = kCappingGroupLine;
    set.nbrGiven = n;
    set.nbrVer = n * nv;
    set.xyz = xyz.data();
    set.nodes = nodes.data();
    set.links = links.data();
    set.box = box;
    if (!faceValues.empty()) {
      set.values = faceValues.data();
      set.perFace = perFace;
      set.saveLevels = bothHalves && !quads;
    }
    if (!faceJacobian.empty()) {
      set.jacobian = faceJacobian.data();
      set.perFaceJacobian = perJac;
    }
    publishFaceSet(set);
  }
  if (bothHalves) std::copy(saved, saved + 5, solutionPalette->savedLevels);
}

void LumMeshViewer::updateCapping() {
  if (!mesh || layerMode) return;
  clipOn = true;
  clipStale = cutRefreshPending = false;
  updateContext();
  double plane[4];
  getCutPlaneEquation(plane);
  dropCutObjects();
  LumStatus status{};
  for (int k = 0; k < 4; k++) {
    const int kind = kVolKinds[0][k];
    int nbrEnt = 0;
    lum_GetNumberOfEntities(mesh, kind, &nbrEnt, &status);
    if (nbrEnt < 1) continue;
    CutFaceArrays f = sectionOf(mesh, plane, kind, false, &status);
    publishSection(f, k, 1, kind, kVolSolKinds[0][k], -1, &cutTriangleObjects, 40, kCappingGroupLine, false,
                   false, boundingBox, &status);
    lum_FreeCutFaceArrays(&f);
  }
  for (int d = 2; d <= 4; d++)
    for (int k = 0; k < 4; k++) {
      const int kind = kVolKinds[d - 1][k];
      int nbrEnt = 0;
      lum_GetNumberOfEntities(mesh, kind, &nbrEnt, &status);
      if (nbrEnt < 1) continue;
      if (kind != 15) {
        lum_Printf("Capping not done for element %s of degree > 1 \n", lum_Typ2Name(kind));
        continue;
      }
      CutFaceArrays f = sectionOf(mesh, plane, kind, true, &status);
      publishCurvedSection(f, boundingBox, &status);
      lum_FreeCutFaceArrays(&f);
    }
  // Polyhedra have no section: the plane shows the crossed ones whole, as clipping does.
  if (mesh->polygons) updateClippingPolyhedra();
  refreshRefTextures();
}

int LumMeshViewer::cappingPlanePass(const double box[6], const double plane[4], int p, int degree,
                                    const int counts[4], const int volKinds[4], const int solKinds[4],
                                    int drawKind, bool keepGeometry, LumStatus *status) {
  if (!mesh || degree != 1) return 0;
  int total = 0;
  for (int k = 0; k < 4; k++) {
    if (counts[k] < 1) continue;
    CutFaceArrays f = sectionOf(mesh, plane, volKinds[k], false, status);
    publishSection(f, k, degree, volKinds[k], solKinds[k], p, &planeTriangleObjects,
                   LumMsh2DrawType(drawKind), kPlaneGroupLine, true, keepGeometry, box, status);
    total += f.nbrCutTriFac;
    lum_FreeCutFaceArrays(&f);
  }
  return total;
}

int LumMeshViewer::addCappingPlane(const double box[6], const double plane[4], int p, int degree,
                                   const int counts[4], const int volKinds[4], const int solKinds[4],
                                   int drawKind, int /*faceKind*/, LumStatus *status) {
  return cappingPlanePass(box, plane, p, degree, counts, volKinds, solKinds, drawKind, false, status);
}

int LumMeshViewer::updateCappingPlane(const double box[6], const double plane[4], int p, int degree,
                                      const int counts[4], const int volKinds[4], const int solKinds[4],
                                      int drawKind, int /*faceKind*/, LumStatus *status) {
  return cappingPlanePass(box, plane, p, degree, counts, volKinds, solKinds, drawKind, true, status);
}

// Capping plane j of the parameter file, under plane index p = number of user cut planes + j + 2.
int LumMeshViewer::addCappingPlane(int p, int degree) {
  const int j = p - nbrUsrCutPlanes() - 2;
  if (!mesh || j < 0 || j >= nbrUsrCapPlanes() || degree < 1 || degree > 4) return 0;
  const LumPlane &q = usrCapPlanes[j];
  const double plane[4] = {q.a, q.b, q.c, q.d};
  LumStatus status{};
  int counts[4];
  for (int k = 0; k < 4; k++) lum_GetNumberOfEntities(mesh, kVolKinds[degree - 1][k], &counts[k], &status);
  return addCappingPlane(boundingBox, plane, p, degree, counts, kVolKinds[degree - 1],
                         kVolSolKinds[degree - 1], kUsrCutKinds[degree - 1][0], kFaceKinds[degree - 1][0],
                         &status);
}
