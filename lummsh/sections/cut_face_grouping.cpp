/*
 * Sorts cut faces into groups by the reference of the element each face was cut from, and rewrites
 * the face arrays in group order. The links and local coordinates are copied first because lnk and
 * loc are then overwritten in place: 1-based slot q + 1 receives the face that lands at position
 * q. verIdx and grpLnk are new arrays in that same order.
 */
#include "lummsh/sections/cut_face_grouping.h"

#include "lummsh/object/mesh_object.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int lum_GroupCutFacesByReference(LumObject *object, EntTyp typ, EntTyp faceTyp, RefEntityList **refLists,
                                 int **refs, int nbrFac, int **verIdx, CutFaceLink **grpLnk, CutFaceLink *lnk,
                                 double *loc, int nv, int *nbrRef, LumStatus *status) {
  return lum_Guard(status, [&] {
    *refLists = nullptr;
    *refs = nullptr;
    *verIdx = nullptr;
    *grpLnk = nullptr;
    *nbrRef = 0;
    if (!object || nbrFac < 1 || nv < 1 || !lnk || !loc) return LUM_SUCCESS;

    const std::vector<CutFaceLink> links(lnk, lnk + nbrFac + 1);
    const std::vector<double> local(loc, loc + (static_cast<size_t>(nbrFac) + 1) * nv * 4);
    int nbrEnt = 0;
    lum_GetNumberOfEntities(object, typ, &nbrEnt, status);
    const int *elementRefs = lum_GetReferenceArray(object, typ, status);
    std::vector<int> faceRefs(nbrFac), faceNodes(static_cast<size_t>(nbrFac) * nv);
    for (int f = 1; f <= nbrFac; f++) {
      int e = links[f].idx;
      // An element index out of range, or a missing reference array, gives the face reference 0.
      faceRefs[f - 1] = elementRefs && e >= 1 && e <= nbrEnt ? elementRefs[e] : 0;
      // Each face gets nv node numbers of its own, 1-based: with nv = 3, face 2 holds nodes 4, 5
      // and 6.
      for (int c = 0; c < nv; c++) faceNodes[(f - 1) * static_cast<size_t>(nv) + c] = (f - 1) * nv + c + 1;
    }
    RefEntityList *groups =
        lum_GetEntitiesByReference(faceTyp, nbrFac * nv, nbrFac, faceNodes.data(),
                                   faceNodes.data() + static_cast<size_t>(nbrFac - 1) * nv, faceRefs.data(),
                                   faceRefs.data() + nbrFac - 1, nbrRef, refs, status);
    *verIdx = lum_NewRawArray<int>(static_cast<size_t>(nbrFac) * nv);
    *grpLnk = lum_NewRawArray<CutFaceLink>(static_cast<size_t>(nbrFac));
    // If grouping or either allocation fails, all outputs are freed and left empty.
    if (!groups || !*verIdx || !*grpLnk) {
      lum_FreeRefEntitiesArray(groups);
      free(*refs);
      free(*verIdx);
      free(*grpLnk);
      *refs = nullptr;
      *verIdx = nullptr;
      *grpLnk = nullptr;
      *nbrRef = 0;
      return LUM_SUCCESS;
    }
    int q = 0;
    for (int r = 0; r < *nbrRef; r++)
      for (int j = 0; j < groups[r].nbrEnt; j++, q++) {
        const int f = groups[r].lstEnt[j];
        // The indices written to verIdx are 0-based, unlike those in faceNodes.
        for (int c = 0; c < nv; c++) {
          (*verIdx)[q * nv + c] = (f - 1) * nv + c;
          memcpy(loc + 4 * (static_cast<size_t>(q + 1) * nv + c),
                 &local[4 * (static_cast<size_t>(f) * nv + c)], 4 * sizeof(double));
        }
        (*grpLnk)[q] = {links[f].typ, links[f].idx, 1000};
        lnk[q + 1] = links[f];
      }
    *refLists = groups;
    return LUM_SUCCESS;
  });
}
