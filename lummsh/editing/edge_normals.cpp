// Normals at the vertices of selected edges of a planar mesh, oriented away from the centroid of their
// vertices, written as a table and as a mesh of short segments.
#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/line_tables.h"
#include "lummsh/editing/output_group.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One record per vertex that lies on a selected edge. It holds how many edge normals were added at
// the vertex, the vertex position, and the running sum of those unit normals, which is averaged
// and normalised later.
struct NormalRecord {
  int vertex;
  int count;
  double x, y;
  double n[2];
};

} // namespace

int ExtrNormalsFromEdgesAtVertices2D(LumObject *object, int nbrRefs, const int *refs, double d,
                                     const char *outName, LumOutputGroup *outputs) {
  if (!object) {
    lum_Printf("ExtrNormalsFromEdgesAtVertices2D: no object found!");
    return LUM_FAILURE;
  }
  return lum_GuardValue("ExtrNormalsFromEdgesAtVertices2D", LUM_FAILURE, [&]() -> int {
    if (outName) lum_Printf("  Output is not already implemented, a default name will be used \n");
    if (d > 0) lum_Printf("Distance %f asked \n", d);
    // A null list is treated as an empty selection, so the loops below never read it.
    if (!refs) nbrRefs = 0;
    lum_Printf("Number of references of edges to be extracted: %d \n", nbrRefs);
    lum_Printf("List of references to extract \n");
    for (int k = 0; k < nbrRefs; k++) lum_Printf("Refs[%d] = %d \n", k, refs[k]);

    LumStatus status{};
    int nbrVer = 0, nbrEdg = 0, nodesPerEdge = 0, nbrGroups = 0, *groupRefs = nullptr;
    const double *crd = lum_GetCoordinatesArray(object, &nbrVer, &status);
    const int *nod = lum_GetIndicesArray(object, 3, &nbrEdg, &nodesPerEdge, &status);
    const int *edgeRefs = lum_GetReferenceArray(object, 3, &status);
    RefGroups groups;
    // The node and reference arrays are passed from their second block (nod + nodesPerEdge,
    // edgeRefs + 1), because edges are numbered from 1. Groups are only built when every array is
    // present.
    if (crd && nod && edgeRefs && nbrEdg > 0 && nodesPerEdge > 0)
      groups.reset(lum_GetEntitiesByReference(3, nbrVer, nbrEdg, nod + nodesPerEdge,
                                              nod + static_cast<int64_t>(nodesPerEdge) * nbrEdg, edgeRefs + 1,
                                              edgeRefs + nbrEdg, &nbrGroups, &groupRefs, &status));
    // The list of references is not needed here; only the groups are kept.
    free(groupRefs);
    if (!groups) nbrGroups = 0;
    lum_Printf("Number of references of the mesh %d \n", nbrGroups);

    // Visits every selected edge, a group once per listed entry of its reference.
    auto forSelectedEdges = [&](auto &&visit) {
      for (int g = 0; g < nbrGroups; g++) {
        const RefEntityList &group = groups.get()[g];
        for (int r = 0; r < nbrRefs; r++) {
          if (refs[r] != group.ref) continue;
          for (int k = 0; k < group.nbrEnt; k++)
            visit(nod + static_cast<int64_t>(nodesPerEdge) * group.lstEnt[k]);
        }
      }
    };
    auto X = [&](int v) { return crd + 3 * static_cast<int64_t>(v); };

    int edgeTotal = 0, vertexCount = 0;
    double centroid[2] = {0, 0};
    // Indexed by vertex number 1..nbrVer, hence the extra slot. A reference listed twice visits
    // its edges twice, but each vertex still enters the centroid once.
    std::vector<char> seen(static_cast<size_t>(nbrVer) + 1, 0);
    // Counts a group's edges once for each listing of its reference, the same way forSelectedEdges
    // visits them.
    for (int g = 0; g < nbrGroups; g++)
      for (int r = 0; r < nbrRefs; r++)
        if (refs[r] == groups.get()[g].ref) edgeTotal += groups.get()[g].nbrEnt;
    forSelectedEdges([&](const int *edge) {
      for (int k = 0; k < nodesPerEdge; k++)
        if (!seen[edge[k]]) {
          seen[edge[k]] = 1;
          centroid[0] += X(edge[k])[0];
          centroid[1] += X(edge[k])[1];
          vertexCount++;
        }
    });
    // The centroid is the plain mean of the distinct vertices, not weighted by how many edges meet
    // at each one.
    if (vertexCount > 0) centroid[0] /= vertexCount, centroid[1] /= vertexCount;
    lum_Printf("Number of edges found %d \n", edgeTotal);
    lum_Printf("Number of vertices found %d \n", vertexCount);

    std::vector<NormalRecord> records;
    // Holds a 1-based index into records; 0 means the vertex has no record yet.
    std::vector<int> recordOf(static_cast<size_t>(nbrVer) + 1, 0);
    int flatEdges = 0;
    forSelectedEdges([&](const int *edge) {
      const double *A = X(edge[0]), *B = X(edge[1]);
      // The edge direction B - A turned a quarter turn counterclockwise. For A = (0,0) and B =
      // (1,0) this gives n = (0,1).
      double n[2] = {A[1] - B[1], B[0] - A[0]};
      const double length = std::hypot(n[0], n[1]);
      // Written as a negation so that a NaN length is also skipped.
      if (!(length > 0)) {
        flatEdges++;
        return;
      }
      n[0] /= length, n[1] /= length;
      const double M[2] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2};
      // Flips the normal when it points from the edge midpoint toward the centroid. For example,
      // with centroid (0,5), M = (0.5,0) and n = (0,1), the dot product is 5, so n becomes (0,-1).
      if ((centroid[0] - M[0]) * n[0] + (centroid[1] - M[1]) * n[1] > 0) n[0] = -n[0], n[1] = -n[1];
      // Every node of the edge receives this normal, including any node past the two ends that
      // define it.
      for (int k = 0; k < nodesPerEdge; k++) {
        const int v = edge[k];
        if (!recordOf[v]) {
          records.push_back({v, 1, X(v)[0], X(v)[1], {n[0], n[1]}});
          recordOf[v] = static_cast<int>(records.size());
        } else {
          NormalRecord &record = records[static_cast<size_t>(recordOf[v] - 1)];
          record.count++;
          record.n[0] += n[0], record.n[1] += n[1];
        }
      }
    });
    if (flatEdges > 0) lum_Printf("  %d edges of zero length have no normal and are skipped \n", flatEdges);
    if (records.empty()) {
      if (edgeTotal == 0)
        lum_Printf("  ERROR: no edge has the references asked: nothing written \n");
      else
        lum_Printf("  ERROR: no edge of the references asked has a normal: nothing written \n");
      return LUM_NOTHING_PLOTTED;
    }

    // Unit normals; a vertex whose edge normals cancel has none and is left out.
    std::vector<NormalRecord> kept;
    for (NormalRecord record : records) {
      // Dividing by count does not change whether the sum is zero; it only scales the length used
      // below.
      const double length = std::hypot(record.n[0] / record.count, record.n[1] / record.count);
      if (!(length > 0)) {
        lum_Printf("  The normals at vertex %d cancel out, no normal written \n", record.vertex);
        continue;
      }
      // The sum divided by count and then by the length of the average is a unit vector.
      record.n[0] = record.n[0] / record.count / length;
      record.n[1] = record.n[1] / record.count / length;
      kept.push_back(record);
    }
    if (kept.empty()) {
      lum_Printf("  ERROR: the normals cancel at every vertex: nothing written \n");
      return LUM_NOTHING_PLOTTED;
    }

    LumOutputGroup own;
    // Without a caller's group, a local group stages both files and commits them at the end, so
    // the two files appear together or not at all.
    LumOutputGroup &group = outputs ? *outputs : own;
    const std::string tableName = group.stage("normals_vertices_edges.dat");
    // An empty staged name means the file cannot be staged in the group.
    if (tableName.empty()) return LUM_FILE_ERROR;
    CheckedFile table(tableName.c_str(), "normals_vertices_edges.dat");
    if (!table.isOpen()) return table.reportError();
    table.print("# X Y normal_X normal_Y X+d*normal_X Y+d*normal_Y\n");
    // Each row gives the position, the unit normal, and the tip at distance d along the normal.
    for (const NormalRecord &r : kept) {
      table.print("%.17g %.17g ", r.x, r.y);
      table.print("%.17g %.17g ", r.n[0], r.n[1]);
      table.print("%.17g %.17g ", r.x + d * r.n[0], r.y + d * r.n[1]);
      table.print("  \n");
    }
    if (!table.close()) return table.reportError();

    lum_Printf("  Writing mesh of normals from vertices of edges: normals.mesh\n");
    LineMesh mesh;
    mesh.dim = 2;
    mesh.withCorners = false;
    const int K = static_cast<int>(kept.size());
    // Vertices 1..K are the bases (reference 0) and K+1..2K are the tips (reference 1). Edge i
    // joins vertex i to vertex i+K and carries reference 2.
    for (const NormalRecord &r : kept)
      mesh.crd.insert(mesh.crd.end(), {r.x, r.y, 0.0}), mesh.verRefs.push_back(0);
    for (const NormalRecord &r : kept)
      mesh.crd.insert(mesh.crd.end(), {r.x + d * r.n[0], r.y + d * r.n[1], 0.0}), mesh.verRefs.push_back(1);
    for (int i = 1; i <= K; i++) mesh.edges.insert(mesh.edges.end(), {i, i + K, 2});
    const std::string meshName = group.stage("normals.mesh");
    if (meshName.empty() || lum_WriteLineMesh(meshName.c_str(), mesh, "normals.mesh") != 0)
      return LUM_FILE_ERROR;
    // With a caller's group, committing is left to its owner; a failed local commit gives
    // LUM_FILE_ERROR.
    return outputs || own.commit() ? 0 : LUM_FILE_ERROR;
  });
}
