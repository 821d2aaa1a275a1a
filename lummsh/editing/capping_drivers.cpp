/*
 * Runs capping through one shared routine. capAndWrite creates an empty result, calls the builder
 * for each volume kind that has entities, and can renumber references by connected component. It
 * merges the non-empty pieces, checks the coordinates, then writes the mesh and its solution
 * through a LumOutputGroup. The plane and radial entry points check their inputs and print their
 * parameters. Their builders fetch the cut entities, cap them into the piece, and free the entity
 * list and face links. Owned releases every object on scope exit, so early returns leave none
 * behind.
 */
#include "lummsh/editing/capping_drivers.h"

#include "lummsh/editing/edit_output.h"
#include "lummsh/editing/output_group.h"
#include "lummsh/editing/references.h"
#include "lummsh/editing/transformations.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/sections/sections.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Owns a LumObject.
struct Owned {
  LumObject *object = nullptr;
  ~Owned() { lum_FreeInterface(&object); }
};

// Builds the section of one volume kind into a piece; returns false when nothing was cut.
using SectionBuilder = std::function<void(EntTyp typ, LumObject *piece)>;

int capAndWrite(LumObject *obj, const char *outName, int connected, const SectionBuilder &build,
                LumOutputGroup *outputs) {
  Owned result;
  if (lum_NewInterface(&result.object) != LUM_SUCCESS) {
    lum_Printf(" lum_NewInterface  status %d \n", LUM_FAILURE);
    return LUM_FAILURE;
  }
  LumStatus status{};
  for (EntTyp typ : {LUM_TYP_TET, LUM_TYP_PYR, LUM_TYP_PRI, LUM_TYP_HEX}) {
    int count = 0;
    lum_GetNumberOfEntities(obj, typ, &count, &status);
    if (count < 1) continue;
    Owned piece;
    if (lum_NewInterface(&piece.object) != LUM_SUCCESS) {
      lum_Printf(" lum_NewInterface  status %d \n", LUM_FAILURE);
      return LUM_FAILURE;
    }
    build(typ, piece.object);
    if (connected)
      for (int d = 1; d <= 4; d++) lum_SetConnectedComponentRefsOfDegree(piece.object, d, &status);
    // An empty piece is skipped. The first non-empty one is swapped into the result, so the empty
    // result object is released by the piece's Owned.
    if (piece.object->Ver.nbr < 1) continue;
    if (result.object->Ver.nbr < 1)
      std::swap(result.object, piece.object);
    else
      lum_AppendObject(result.object, piece.object, 0);
  }
  LumObject *R = result.object;
  if (R->Ver.nbr < 1) return LUM_SUCCESS;
  // Coefficients so large that the distances overflow place the section points nowhere.
  for (int64_t k = 3; k < 3 * (static_cast<int64_t>(R->Ver.nbr) + 1); k++)
    if (!std::isfinite(R->crdVer[k])) {
      lum_Printf("  ERROR: the section has coordinates that are not finite: nothing written \n");
      return LUM_FAILURE;
    }
  LumOutputGroup own;
  // Without a caller group, a local group stages the files and commits them only at the end.
  LumOutputGroup &group = outputs ? *outputs : own;
  // A mesh that cannot be written is not followed by its solution; either failure is the result. What the
  // files hold is said with the lines that say them written, by the commit that writes them.
  if (WriteEditedMesh(R, outName, &group) != LUM_SUCCESS) return LUM_FAILURE;
  std::string written;
  lum_AppendMeshInfo(R, &written, &status);
  group.sayOnceWritten(written);
  if (R->Ver.sol) {
    // An empty staged name means staging refused the file, which is a failure with no message.
    const std::string solName = CappingSolutionName(outName), staged = group.stage(solName);
    const int rc = staged.empty() ? LUM_FAILURE : lum_WriteSolutionLibRmfio(R, staged.c_str(), -1, &status);
    if (rc != LUM_SUCCESS) {
      if (!staged.empty())
        lum_Printf(" lum_WriteSolution failed error %3d : %s\n", rc,
                   group.withTargetNames(status.message).c_str());
      return LUM_FAILURE;
    }
    written = "  %% Solution written in " + solName + "\n";
    lum_AppendSolutionInfo(R, &written, &status);
    group.sayOnceWritten(written);
  }
  // A caller's group is committed by the caller; the local one is committed here, and a failed
  // commit is a failure.
  return outputs || own.commit() ? LUM_SUCCESS : LUM_FAILURE;
}

// A solution file named like the mesh file would replace it: refused before anything is cut.
bool overwritesMesh(LumObject *obj, const char *outName) {
  // A null object or name counts as a refusal.
  if (!obj || !outName) return true;
  // For example, "cut.solb" maps to itself: cut at ".sol" it gives "cut", then ".solb" is
  // appended.
  if (obj->Ver.sol && CappingSolutionName(outName) == outName) {
    lum_Printf("  ## ERROR: the solution file would overwrite the mesh file %s\n", outName);
    return true;
  }
  return false;
}

void freeLinks(CutFaceLink *tri, CutFaceLink *qua) {
  free(tri);
  free(qua);
}

} // namespace

std::string CappingSolutionName(const std::string &outName) {
  const size_t slash = outName.rfind('/');
  const size_t file = slash == std::string::npos ? 0 : slash + 1;
  std::string name = outName;
  // Searching from after the last slash ignores folder names; for example, "d.mesh/x.sol.meshb"
  // gives "d.mesh/x.sol", which keeps its ".sol".
  size_t cut = name.find(".mesh", file);
  if (cut == std::string::npos) cut = name.find(".sol", file);
  if (cut != std::string::npos) name.resize(cut);
  if (name.find(".sol", file) == std::string::npos) name += ".solb";
  return name;
}

int lum_CappingByPlaneAndWrite(LumObject *obj, const char *outName, const double plane[4], int connected,
                               LumOutputGroup *outputs) {
  return lum_GuardValue<int>("lum_CappingByPlaneAndWrite", LUM_FAILURE, [&]() -> int {
    if (!plane || overwritesMesh(obj, outName)) return LUM_FAILURE;
    lum_Printf("  CutPlane plane parameters: %.17g %.17g %.17g %.17g \n", plane[0], plane[1], plane[2],
               plane[3]);
    return capAndWrite(
        obj, outName, connected,
        [&](EntTyp typ, LumObject *piece) {
          LumStatus status{};
          int n = 0, *list = nullptr;
          CutFaceLink *tri = nullptr, *qua = nullptr;
          lum_GetCutEntitiesPar(obj, plane, typ, &n, &list, &status);
          lum_CappingByPlane(obj, plane, typ, n, list, piece, &tri, &qua, &status);
          // The face links and cut list are freed after each kind is capped.
          freeLinks(tri, qua);
          free(list);
        },
        outputs);
  });
}

int lum_CappingByRadialDistanceAndWrite(LumObject *obj, const char *outName, double axis[3],
                                        const double centre[3], double radius, LumOutputGroup *outputs) {
  return lum_GuardValue<int>("lum_CappingByRadialDistanceAndWrite", LUM_FAILURE, [&]() -> int {
    if (!axis || !centre || overwritesMesh(obj, outName)) return LUM_FAILURE;
    double unit[3] = {axis[0], axis[1], axis[2]};
    lum_Printf("  Center parameters: %.17g %.17g %.17g \n", centre[0], centre[1], centre[2]);
    lum_Printf("  Axis   parameters: %.17g %.17g %.17g \n", axis[0], axis[1], axis[2]);
    if (lum_UnitAxis(axis, unit) > 1e-8)
      lum_Printf("  Normalized Axis parameters: %.17g %.17g %.17g \n", axis[0], axis[1], axis[2]);
    // Radial sections are never renumbered by connected component.
    return capAndWrite(
        obj, outName, 0,
        [&](EntTyp typ, LumObject *piece) {
          LumStatus status{};
          int n = 0, *list = nullptr;
          CutFaceLink *tri = nullptr, *qua = nullptr;
          lum_GetRadialCutEntities(obj, unit, centre, radius, typ, &n, &list, &status);
          lum_CappingByRadialDistance(obj, unit, centre, radius, typ, n, list, piece, &tri, &qua, &status);
          freeLinks(tri, qua);
          free(list);
        },
        outputs);
  });
}
