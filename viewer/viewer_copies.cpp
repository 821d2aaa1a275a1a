// Copies of the visible elements written to a mesh file, and the extrema of the solution fields.
#include "viewer/mesh_viewer.h"

#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// The kinds the copies filter: triangle then quadrilateral of degree 1 to 4, then the edges.
std::vector<int> filteredKinds() {
  std::vector<int> kinds;
  for (const auto &faces : lumcut::kFaceKinds) kinds.insert(kinds.end(), std::begin(faces), std::end(faces));
  kinds.insert(kinds.end(), std::begin(lumcut::kEdgeKinds), std::end(lumcut::kEdgeKinds));
  return kinds;
}

bool isEdgeKind(int kind) {
  return std::find(std::begin(lumcut::kEdgeKinds), std::end(lumcut::kEdgeKinds), kind) !=
         std::end(lumcut::kEdgeKinds);
}

} // namespace

bool LumMeshViewer::forEachVisibleElement(int kind, const std::function<void(int ref, int element)> &visit) {
  const int d = lum_Typ2Deg(kind);
  LumDrawObject *all = isEdgeKind(kind) ? edgeObjects.value(kind + 4 * d, nullptr)
                                        : surfaceObjects.value(allReferencesSurfaceKey(kind), nullptr);
  if (!all) return false;
  LumDrawObject **list = all->getObjectsList();
  for (const RefSlot &slot : refSlots()) {
    if (slot.kind != kind) continue;
    const RefEntityList *groups = this->*slot.list;
    if (!groups || !list) break;
    // The groupings list the valid elements of each reference in the order of the per-reference drawables.
    for (int g = 0; g < this->*slot.count && g < all->getNbrObjects(); g++) {
      if (!list[g] || !list[g]->visible) continue;
      for (int i = 0; i < groups[g].nbrEnt; i++) visit(list[g]->ref, groups[g].lstEnt[i]);
    }
    break;
  }
  return true;
}

int LumMeshViewer::copyVisibleSurface(const char *fileName, LumStatus *status) {
  return writeVisibleCopy(fileName, false, status);
}

int LumMeshViewer::copyVisibleSurfaceCompact(const char *fileName, LumStatus *status) {
  return writeVisibleCopy(fileName, true, status);
}

int LumMeshViewer::writeVisibleCopy(const char *fileName, bool compact, LumStatus *status) {
  if (!mesh) {
    lum_SetStatus(status, "no mesh displayed\n");
    return LUM_FAILURE;
  }
  LumObject *raw = nullptr;
  const int created = lum_NewInterface(&raw);
  if (created != LUM_SUCCESS || !raw) {
    lum_Printf(" lum_NewInterface  status %d \n", created);
    lum_SetStatus(status, "no mesh object could be created\n");
    return created != LUM_SUCCESS ? created : LUM_FAILURE;
  }
  LumObjectPtr copy(raw);
  if (lum_CopyLumObject(mesh, copy.get(), LUM_COPY_FULL) != LUM_SUCCESS) {
    lum_SetStatus(status, "the mesh could not be copied\n");
    return LUM_FAILURE;
  }
  LumStatus local{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &local);
  // Compact copy: new number of each old vertex (0 when unused) and old number of each new one.
  std::vector<int> newOf(compact ? static_cast<size_t>(nbrVer) + 1 : 0, 0), oldOf(1, 0);
  auto renumber = [&](int v) {
    if (!newOf[v]) {
      oldOf.push_back(v);
      newOf[v] = static_cast<int>(oldOf.size()) - 1;
    }
    return newOf[v];
  };

  std::vector<int> filedKinds;
  for (int kind : filteredKinds()) {
    const LumKind *info = lum_KindOfTyp(kind);
    const LumEntityArrays &src = lum_Arrays(mesh, *info);
    LumEntityArrays &dst = lum_Arrays(copy.get(), *info);
    if ((isEdgeKind(kind) && src.nbr <= 0) || !src.nod || !dst.nod || !dst.ref) continue;
    const int q = info->nodes;
    int m = 0;
    // Nodes are read from the displayed mesh: the sub-objects are in reference order, so writing in place
    // could overwrite elements not yet read.
    const bool filed = forEachVisibleElement(kind, [&](int ref, int e) {
      if (e < 1 || e > src.nbr || m >= dst.nbr) return;
      m++;
      for (int j = 0; j < q; j++) {
        const int v = src.nod[static_cast<size_t>(e) * q + j];
        dst.nod[static_cast<size_t>(m) * q + j] = compact && v >= 1 && v <= nbrVer ? renumber(v) : v;
      }
      dst.ref[m] = ref;
    });
    if (!filed) continue;
    lum_SetNumberOfEntities(copy.get(), kind, m, &local);
    filedKinds.push_back(kind);
  }

  if (compact) {
    const int n = static_cast<int>(oldOf.size()) - 1;
    auto used = [&](int v) { return v >= 1 && v <= nbrVer && newOf[v] > 0; };
    // Corners on a vertex still used move to the front, in order, with their new numbers.
    LumEntityArrays &cor = copy->Cor;
    if (mesh->Cor.nbr > 0 && cor.nod) {
      int kept = 0;
      for (int i = 1; i <= cor.nbr; i++)
        if (used(cor.nod[i])) {
          kept++;
          cor.nod[kept] = newOf[cor.nod[i]];
          if (cor.ref) cor.ref[kept] = cor.ref[i];
        }
      cor.nbr = kept;
    }
    // Elements of the kinds not filtered (volumes, and surface or edge kinds with no filed object) keep
    // their place only when every node is a kept vertex, so that no element names a wrong vertex.
    for (const LumKind &kind : lumElementKinds()) {
      LumEntityArrays &arr = lum_Arrays(copy.get(), kind);
      if (arr.nbr <= 0 || !arr.nod) continue;
      if (std::count(filedKinds.begin(), filedKinds.end(), kind.typ)) continue;
      const int q = kind.nodes;
      int kept = 0;
      for (int e = 1; e <= arr.nbr; e++) {
        const int *nodes = arr.nod + static_cast<size_t>(e) * q;
        if (!std::all_of(nodes, nodes + q, used)) continue;
        kept++;
        for (int j = 0; j < q; j++) arr.nod[static_cast<size_t>(kept) * q + j] = newOf[nodes[j]];
        if (arr.ref) arr.ref[kept] = arr.ref[e];
      }
      arr.nbr = kept;
    }
    // Vertices: coordinates and references of the old vertices, at their new numbers.
    if (xyz && copy->crdVer) {
      for (int i = 1; i <= n; i++) {
        std::copy(xyz + 3 * static_cast<size_t>(oldOf[i]), xyz + 3 * static_cast<size_t>(oldOf[i]) + 3,
                  copy->crdVer + 3 * static_cast<size_t>(i));
        if (copy->Ver.ref && mesh->Ver.ref) copy->Ver.ref[i] = mesh->Ver.ref[oldOf[i]];
      }
    }
    lum_SetNumberOfEntities(copy.get(), LUM_TYP_VER, n, &local);
  }

  const int written = lum_WriteMesh(copy.get(), fileName, status);
  lum_PrintMeshInfo(copy.get(), &local);
  lum_FreeObjectArrays(copy.get());
  return written;
}

void LumMeshViewer::printSolutionExtrema() {
  if (!mesh) return;
  constexpr double inf = std::numeric_limits<double>::infinity();
  LumStatus status{};
  const int nbrVer = mesh->Ver.nbr;
  for (int f = 1; f <= nbrVertexFields; f++) {
    double lo = inf, hi = -inf;
    int loAt = 0, hiAt = 0; // no vertex for a field without values
    if (curSol == 1) {
      int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
      double time = 0;
      double *values = lum_GetSolutionArray(mesh, 100, f, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                                            &nbrNod, &status);
      if (values) {
        if (nbrEnt != nbrVer) lum_Printf("error\n");
        nbrNod = std::max(nbrNod, 1);
        // One value per vertex: the vector component chosen, or the determinant of a metric or matrix.
        const lumcut::Owned<double> reduced =
            lumcut::scalarCopy(mesh, values, fieldTyp, vecComp, nbrEnt, nbrNod);
        for (int v = 1; reduced && v <= nbrEnt; v++) {
          const double s = reduced.get()[static_cast<size_t>(v) * nbrNod];
          if (s < lo) lo = s, loAt = v;
          if (s > hi) hi = s, hiAt = v;
        }
      }
    }
    lum_Printf("  Extrema Solution %d : [%.17g, %.17g]", f, lo, hi);
    if (curSol == 1) {
      lum_Printf("  Min vertex %d, Max vertex %d\n", loAt, hiAt);
      if (f == vertexFieldIndex) {
        solMin = lo;
        solMax = hi;
      }
    }
  }
  if (curSol != 2) return;

  // Volume kinds: tetrahedron, pyramid, prism, hexahedron of degree 1 to 4, with their solution kinds.
  const int *volumeKinds = &lumcut::kVolKinds[0][0], *solutionKinds = &lumcut::kVolSolKinds[0][0];
  for (size_t k = 0; k < std::size(lumcut::kVolKinds) * std::size(lumcut::kVolKinds[0]); k++) {
    int nbrElt = 0;
    if (lum_GetNumberOfEntities(mesh, volumeKinds[k], &nbrElt, &status) != LUM_SUCCESS || nbrElt <= 0)
      continue;
    int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
    double time = 0;
    const double *values = lum_GetSolutionArray(mesh, solutionKinds[k], elementFieldIndex, &nbrEnt, &fieldTyp,
                                                &iteration, &time, &degree, &nbrNod, &status);
    if (!values) continue;
    if (nbrEnt != nbrElt) lum_Printf("error\n");
    if (fieldTyp != LUM_SCALAR) {
      lum_Printf("case not scalar for elements not implemented yet \n");
      return;
    }
    nbrNod = std::max(nbrNod, 1);
    for (int e = 1; e <= nbrEnt; e++) {
      const double *v = values + static_cast<size_t>(e) * nbrNod;
      float lo = static_cast<float>(v[0]), hi = lo;
      for (int j = 1; j < nbrNod; j++) {
        lo = std::min(lo, static_cast<float>(v[j]));
        hi = std::max(hi, static_cast<float>(v[j]));
      }
      solMin = std::min(solMin, static_cast<double>(lo));
      solMax = std::max(solMax, static_cast<double>(hi));
    }
  }
  lum_Printf("  Extrema Solution %d : [%.17g, %.17g]\n", elementFieldIndex, solMin, solMax);
}
