/*
 * Cuts listed volume elements by a plane or an iso-level and returns the section as separate
 * triangles. Each element is split into tetrahedra, each tetrahedron is sectioned, and a
 * quadrilateral section becomes two triangles. lum_SectionElementList walks the same splits twice.
 * The first walk counts triangles to size the output arrays; the second recomputes every section
 * and writes positions, local coordinates and a link per triangle into 1-based slots.
 */
#include "lummsh/sections/element_sections.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/element_splits.h"
#include "lummsh/sections/tetrahedron_section.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Visits the tetrahedra of every listed element that can be cut: visit(i, e, corners[4]) with the corners
// as local vertex positions. Elements that cannot are reported once per pass.
template <typename Visit>
void forEachSplitTetrahedron(LumObject *object, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                             Visit &&visit) {
  // A local status is used, so a faulty element only prints a line and is skipped.
  LumStatus own;
  int nbrEnt = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(object, typ, &nbrEnt, &k, &own);
  const int nbrVer = object->Ver.nbr;
  const bool splittable = lum_VertexLocalCoordinates(typ) != nullptr;
  for (int i = 0; i < nbrCutEnt; i++) {
    const int e = lstCutEnt[i];
    int nbrFac = 0, counts[6], faceNodes[6 * LUM_FACE_SLOT];
    bool valid = GetEntityFaces(object, e, typ, &nbrFac, counts, faceNodes, &own) == LUM_SUCCESS && nodes;
    // A type without local vertex coordinates cannot be split; each of its elements prints a line
    // and is skipped.
    if (valid && !splittable) {
      lum_Printf(" lum_capping undefined for type %d \n", typ);
      continue;
    }
    const int *ver = valid ? nodes + static_cast<size_t>(k) * e : nullptr;
    // Only the shape's corner vertices are range-checked.
    for (int j = 0; valid && j < lum_ShapeVertexCount(lum_Typ2Shape(typ)); j++)
      valid = ver[j] >= 1 && ver[j] <= nbrVer;
    if (!valid) {
      lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", e, i, nbrCutEnt - 1, nbrFac);
      continue;
    }
    int tets[LUM_MAX_SPLIT_TETS][4];
    int nt = lum_SplitIntoTetrahedra(typ, ver, tets);
    // visit gets the element's vertex row and one tetrahedron as four local corner numbers into
    // it.
    for (int t = 0; t < nt; t++) visit(i, e, ver, tets[t]);
  }
}

// The section of one split tetrahedron of element vertices `ver`.
void sectionOf(const LumObject *object, EntTyp typ, const LumSectionLevel &level, const int *ver,
               const int *corners, LumTetSection *section) {
  // local holds 4 coordinates per element vertex; tetrahedron corner c is element vertex
  // corners[c].
  const double(*local)[4] = lum_VertexLocalCoordinates(typ);
  double crd[4][3], loc[4][4], d[4];
  for (int c = 0; c < 4; c++) {
    const double *xyz = object->crdVer + 3 * ver[corners[c]];
    memcpy(crd[c], xyz, sizeof crd[c]);
    memcpy(loc[c], local[corners[c]], sizeof loc[c]);
    // With a plane the level is the plane value; otherwise it is the vertex's field value minus
    // iso.
    d[c] = level.plane
               ? level.plane[0] * xyz[0] + level.plane[1] * xyz[1] + level.plane[2] * xyz[2] + level.plane[3]
               : level.values[ver[corners[c]]] - level.iso;
  }
  double gradient[3];
  // The reference direction is the plane's coefficients or, for iso-levels, the level's gradient
  // across this tetrahedron.
  const double *refDir = level.plane;
  if (!refDir) {
    lum_TetrahedronLevelGradient(d, crd, gradient);
    refDir = gradient;
  }
  lum_SectionTetrahedron(d, crd, loc, refDir, section);
}

} // namespace

int lum_SectionElementList(LumObject *object, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                           const LumSectionLevel &level, int *nbrCutTriFac, double **crdCutTriFac,
                           double **locCutTriFac, CutFaceLink **lnkCutTriFac, LumStatus *status) {
  *nbrCutTriFac = 0;
  int count = 0, nbrTetTot = 0;
  LumTetSection section;
  forEachSplitTetrahedron(object, typ, nbrCutEnt, lstCutEnt, [&](int, int, const int *ver, const int *tet) {
    nbrTetTot++;
    sectionOf(object, typ, level, ver, tet, &section);
    // A quadrilateral counts as 2 triangles, matching the two appends below; sections tri, quad
    // and none give 1 + 2 = 3.
    count += section.nbrTri + 2 * section.nbrQua;
  });

  // Sized by the counting pass: the second pass writes every slot from 1, so only slot 0 is cleared here,
  // and large arrays come on huge pages.
  const size_t slots = static_cast<size_t>(count) + 1;
  auto *crd = lum_NewRawArray<double>(slots * 9);
  auto *loc = lum_NewRawArray<double>(slots * 12);
  auto *lnk = lum_NewRawArray<CutFaceLink>(slots);
  if (crd && loc && lnk) {
    std::fill_n(crd, 9, 0.0);
    std::fill_n(loc, 12, 0.0);
    lnk[0] = {};
  } else {
    free(crd);
    free(loc);
    free(lnk);
    lum_SetStatus(status, "Not enough memory for %d section triangles\n", count);
    return LUM_FAILURE;
  }

  const int *refs = lum_GetReferenceArray(object, typ, status);
  int indtri = 0, indtet = 0;
  // append keeps counting past count without writing, so a second pass with more triangles is
  // caught below instead of overrunning the arrays.
  auto append = [&](const LumTetSection &s, int a, int b, int c, const CutFaceLink &link) {
    if (indtri >= count) {
      indtri++; // reported below; never written past the arrays
      return;
    }
    indtri++;
    const int corners[3] = {a, b, c};
    for (int v = 0; v < 3; v++) {
      // Vertex v of triangle t sits at slot 3t + v; triangle 1 uses doubles 9..17 of crd and
      // 12..23 of loc.
      memcpy(crd + (3 * static_cast<size_t>(indtri) + v) * 3, s.crd[corners[v]], 3 * sizeof(double));
      memcpy(loc + (3 * static_cast<size_t>(indtri) + v) * 4, s.loc[corners[v]], 4 * sizeof(double));
    }
    lnk[indtri] = link;
  };
  forEachSplitTetrahedron(object, typ, nbrCutEnt, lstCutEnt, [&](int, int e, const int *ver, const int *tet) {
    indtet += 4;
    sectionOf(object, typ, level, ver, tet, &section);
    // A missing reference array gives reference 0.
    const CutFaceLink link = {typ, e, refs ? refs[e] : 0};
    // A quadrilateral is split along its diagonal from corner 0 to corner 2.
    if (section.nbrQua) {
      append(section, 0, 1, 2, link);
      append(section, 0, 2, 3, link);
    } else if (section.nbrTri) {
      append(section, 0, 1, 2, link);
    }
  });
  // When the two passes disagree, everything is freed and the call fails, so no arrays with
  // unfilled slots are returned.
  if (indtri != count) {
    lum_Printf("Problem: the number of vertices are differents *nbrCutTriFac= %d, indtri=%d \n", count,
               indtri);
    free(crd);
    free(loc);
    free(lnk);
    lum_SetStatus(status, "The section counted %d triangles and made %d\n", count, indtri);
    return LUM_FAILURE;
  }
  // A mismatch in the tetrahedron count only prints a line.
  if (indtet != 4 * nbrTetTot)
    lum_Printf("Problem: the number of vertices are differents nbrTetTot * 4 = %d, indtet=%d \n",
               4 * nbrTetTot, indtet);
  *nbrCutTriFac = count;
  *crdCutTriFac = crd;
  *locCutTriFac = loc;
  *lnkCutTriFac = lnk;
  return LUM_SUCCESS;
}
