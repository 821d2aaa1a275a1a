// Isosurfaces of a vertex field inside the degree-1 volume elements, drawn as user-cut triangles grouped by
// the reference of their element, with the displayed field evaluated at their vertices.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/sections.h"

using namespace lumcut;

int LumMeshViewer::addIsosurface(const double box[6], int field, double level, int p, int degree,
                                 const int counts[4], const int volKinds[4], const int solKinds[4],
                                 int drawKind, int /*faceKind*/, LumStatus *status) {
  if (!mesh || degree != 1) return 0;
  int total = 0;
  for (int k = 0; k < 4; k++) {
    if (counts[k] < 1) continue;
    const qint64 start = startTime.elapsed();
    int nbrCut = 0, *cut = nullptr;
    lum_GetIsoCutEntitiesPar(mesh, level, field, volKinds[k], &nbrCut, &cut, status);
    Owned<int> cutList(cut);
    const qint64 found = startTime.elapsed();
    lum_Printf("lum_GetVolumeIsosurfacesByTypPar done in %5.2f s\n", (found - start) / 1000.0);
    CutFaceArrays f{};
    if (nbrCut > 0)
      lum_Isosurfacetet(mesh, level, field, volKinds[k], nbrCut, cut, &f.nbrCutTriFac, &f.crdCutTriFac,
                        &f.locCutTriFac, &f.lnkCutTriFac, status);
    lum_Printf("lum_GetSurfaceMeshIsosurfacesFromVolumeByTyp done in %5.2f s\n",
               (startTime.elapsed() - found) / 1000.0);
    if (f.nbrCutTriFac > 0) {
      const int valid = publishSection(
          f, k, 1, volKinds[k], solKinds[k], p, &planeTriangleObjects, LumMsh2DrawType(drawKind),
          " Isosurfaces %s: %d topologically invalid entities are filtered !\n", false, false, box, status);
      Owned<char> count(lum_FormatInteger(valid));
      lum_Printf("Isosurface %15.7e: %s triangles \n", level, count ? count.get() : "");
    }
    total += f.nbrCutTriFac;
    lum_FreeCutFaceArrays(&f);
  }
  return total;
}

void LumMeshViewer::dropIsosurfaces() {
  for (int k = 0; k < nbrIsosurfaces(); k++) dropPlaneObjects(isosurfacePlane(k));
}

// Level `level` of field `field`, under plane index p (after the user cut and capping planes).
int LumMeshViewer::addIsosurface(int field, double level, int p) {
  if (!mesh) return 0;
  LumStatus status{};
  int counts[4];
  for (int k = 0; k < 4; k++) {
    counts[k] = 0;
    lum_GetNumberOfEntities(mesh, kVolKinds[0][k], &counts[k], &status);
  }
  return addIsosurface(boundingBox, field, level, p, 1, counts, kVolKinds[0], kVolSolKinds[0],
                       kUsrCutKinds[0][0], kFaceKinds[0][0], &status);
}
