// lum_mesh_report: reads a mesh and its solution, and reports what the mesh side computes on them: the
// mesh and field summaries, the skin of the volume elements, the exact range of the first vertex field over
// the curved surface elements (from its Bézier form) and a plane section written as a new mesh.
//
// Usage: lum_mesh_report mesh[.mesh|.meshb] [solution[.sol|.solb]] [section-output.meshb]
#include "lummsh/lummsh.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void reportSkin(LumObject *mesh, LumStatus *status) {
  for (const LumKind &kind : lumElementKinds()) {
    if (kind.shape != LUM_TET && kind.shape != LUM_PYR && kind.shape != LUM_PRI && kind.shape != LUM_HEX)
      continue;
    int n = lum_Arrays(mesh, kind).nbr;
    if (n < 1) continue;
    std::vector<int> all(n);
    for (int i = 0; i < n; i++) all[i] = i + 1;
    int nbrTri = 0, nbrQua = 0, perTri = 0, perQua = 0;
    int *triNodes = nullptr, *triLinks = nullptr, *quaNodes = nullptr, *quaLinks = nullptr;
    if (lum_GetSkinFacesOfEntities(mesh, kind.typ, n, all.data(), &nbrTri, &triNodes, &triLinks, &perTri,
                                   &nbrQua, &quaNodes, &quaLinks, &perQua, status) == LUM_SUCCESS)
      lum_Printf("  Skin of the%s: %d triangles, %d quadrilaterals\n", kind.displayName, nbrTri, nbrQua);
    for (int *a : {triNodes, triLinks, quaNodes, quaLinks}) free(a);
  }
}

// The range of the first vertex field's first component over the P2 triangles: at the nodes, and over the
// whole curved elements from the Bézier control values (which bound the field).
void reportFieldRange(LumObject *mesh) {
  const LumSolution *field = mesh->Ver.sol;
  const LumEntityArrays &tri = mesh->TriP2;
  if (!field || tri.nbr < 1) return;
  const int components = lum_FieldComponents(field->dim, field->fieldTyp);
  std::vector<float> values(mesh->Ver.nbr);
  for (int v = 1; v <= mesh->Ver.nbr; v++) values[v - 1] = static_cast<float>(field->values[v * components]);
  std::vector<int> nodes(6 * static_cast<size_t>(tri.nbr));
  for (size_t k = 0; k < nodes.size(); k++) nodes[k] = tri.nod[6 + k] - 1;
  auto [lo, hi] =
      std::minmax_element(nodes.begin(), nodes.end(), [&](int a, int b) { return values[a] < values[b]; });
  const float nodeMin = values[*lo], nodeMax = values[*hi];
  if (LagrangeToBezier(mesh->Ver.nbr, 2, values.data(), 1, tri.nbr, nodes.data(), 6) != LUM_SUCCESS) return;
  BezierRange range{values[nodes[0]], values[nodes[0]]};
  for (size_t k = 0; k < nodes.size(); k++) {
    range.min = std::min(range.min, values[nodes[k]]);
    range.max = std::max(range.max, values[nodes[k]]);
  }
  lum_Printf("  Field 1 (%s) on the P2 triangles: nodal range [%g, %g], Bezier hull [%g, %g]\n",
             field->name[0] ? field->name : "no name", nodeMin, nodeMax, range.min, range.max);
}

// Copies n faces of k nodes (3 coordinates each) into the next free vertices and elements of a mesh; false
// when memory runs out.
bool addFaces(LumObject *mesh, LumEntityArrays &faces, int n, int k, const double *crd) {
  faces.nod = lum_NewArray<int>(static_cast<size_t>(n + 1) * k);
  faces.ref = lum_NewArray<int>(static_cast<size_t>(n + 1));
  if (!faces.nod || !faces.ref) return false;
  faces.nbr = faces.max = n;
  for (int f = 1; f <= n; f++)
    for (int j = 0; j < k; j++) {
      int v = ++mesh->Ver.nbr;
      for (int c = 0; c < 3; c++) mesh->crdVer[3 * v + c] = crd[3 * (static_cast<size_t>(f) * k + j) + c];
      faces.nod[f * k + j] = v;
    }
  return true;
}

// The section of the curved tetrahedra by a plane normal to z, a little above the centre of the box (off
// the layers of nodes of a structured mesh), written as a mesh of curved triangles and quadrilaterals.
int writeSection(LumObject *mesh, const char *output, LumStatus *status) {
  double box[6];
  if (lum_GetBoundingBox(mesh, box, status) != LUM_SUCCESS) return LUM_FAILURE;
  const double plane[4] = {0, 0, 1, -(0.5 * (box[4] + box[5]) + 0.13 * (box[5] - box[4]))};
  if (!std::isfinite(plane[3])) {
    lum_Printf("  No section: the z coordinates of the mesh have no finite bounds\n");
    return LUM_SUCCESS;
  }
  const EntTyp typ = lum_TypTetP2();
  int n = 0, *cut = nullptr;
  if (lum_GetCutEntitiesPar(mesh, plane, typ, &n, &cut, status) != LUM_SUCCESS || n < 1) {
    free(cut);
    lum_Printf("  No P2 tetrahedron crosses the plane z = %g\n", -plane[3]);
    return LUM_SUCCESS;
  }
  CutFaceArrays faces{};
  int code = lum_CappingHighOrder(mesh, plane, typ, n, cut, &faces.nbrCutTriFac, &faces.crdCutTriFac,
                                  &faces.locCutTriFac, &faces.lnkCutTriFac, &faces.nbrCutQuaFac,
                                  &faces.crdCutQuaFac, &faces.locCutQuaFac, &faces.lnkCutQuaFac, status);
  free(cut);
  if (code == LUM_SUCCESS) {
    LumObject *made = nullptr;
    lum_NewInterface(&made);
    LumObjectPtr section(made);
    size_t nodes = 6 * static_cast<size_t>(faces.nbrCutTriFac) + 9 * static_cast<size_t>(faces.nbrCutQuaFac);
    if (section) {
      section->dim = 3;
      section->crdVer = lum_NewArray<double>(3 * (nodes + 1));
      section->Ver.ref = lum_NewArray<int>(nodes + 1);
    }
    if (!section || !section->crdVer || !section->Ver.ref ||
        !addFaces(section.get(), section->TriP2, faces.nbrCutTriFac, 6, faces.crdCutTriFac) ||
        !addFaces(section.get(), section->QuaQ2, faces.nbrCutQuaFac, 9, faces.crdCutQuaFac)) {
      lum_SetStatus(status, "Not enough memory for the section mesh of %zu nodes\n", nodes);
      lum_FreeCutFaceArrays(&faces);
      return LUM_FAILURE;
    }
    section->Ver.max = section->Ver.nbr;
    code = lum_WriteMesh(section.get(), output, status);
    if (code == LUM_SUCCESS)
      lum_Printf(
          "  Section z = %g of %d P2 tetrahedra: %d curved triangles, %d curved quadrilaterals, written "
          "to %s\n",
          -plane[3], n, faces.nbrCutTriFac, faces.nbrCutQuaFac, status->detail);
  }
  lum_FreeCutFaceArrays(&faces);
  return code;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    lum_ErrPrintf("usage: %s mesh [solution] [section-output.meshb]\n", argv[0]);
    return 1;
  }
  // A write beyond the file-size limit then fails with EFBIG and its message, instead of the signal ending
  // the process with half a file written.
  signal(SIGXFSZ, SIG_IGN);
  LumObject *mesh = nullptr;
  LumStatus status{};
  if (lum_NewInterface(&mesh) != LUM_SUCCESS) return 1;
  int code = lum_OpenMesh(mesh, argv[1], &status);
  if (code != LUM_SUCCESS) {
    lum_Printf(" lum_OpenMesh failed error %3d : %s\n", code, status.message);
    lum_FreeInterface(&mesh);
    return 1;
  }
  lum_Printf("  %%%% %s OPENED\n", status.detail);
  std::vector<std::string> inputs = {status.detail};
  if (argc > 2) {
    code = lum_OpenSolution(mesh, argv[2], &status);
    if (code != LUM_SUCCESS) {
      lum_Printf(" lum_OpenSolution failed error %3d : %s\n", code, status.message);
      lum_FreeInterface(&mesh);
      return 1;
    }
    lum_Printf("  %%%% %s OPENED\n", status.detail);
    inputs.push_back(status.detail);
  }
  // The section never replaces an input, whatever links lead from one name to the other.
  if (argc > 3)
    for (const std::string &input : inputs)
      if (lum_SameFile(argv[3], input.c_str())) {
        lum_Printf("  ## ERROR: the output %s is the input file %s: nothing written\n", argv[3],
                   input.c_str());
        lum_FreeInterface(&mesh);
        return 1;
      }
  lum_PrintMeshInfo(mesh, &status);
  lum_PrintSolutionInfo(mesh, &status);
  lum_PrintVertexSolutionRanges(mesh, 0, &status);
  reportSkin(mesh, &status);
  reportFieldRange(mesh);
  if (argc > 3 && writeSection(mesh, argv[3], &status) != LUM_SUCCESS) {
    lum_Printf("  ## ERROR: section not written: %s\n", status.message);
    code = LUM_FAILURE;
  }
  lum_FreeInterface(&mesh);
  return code == LUM_SUCCESS ? 0 : 1;
}
