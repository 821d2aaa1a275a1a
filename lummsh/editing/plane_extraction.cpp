// Plane sections of surface triangles: per plane, the crossing points of the triangle edges with their
// interpolated vertex values, chained into curves, written as tables and one mesh of edges.
#include "lummsh/editing/edge_chaining.h"
#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/line_tables.h"
#include "lummsh/editing/output_group.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The section of one plane: points (x, y, z), their K values, the section edges {point, point, reference}
// with points from 1, and the chain order of the points.
struct Section {
  // Three coordinates per point in order of creation; point p, numbered from 1, sits at index 3 (p
  // - 1).
  std::vector<double> xyz;
  // K values per point, appended by columns.mix in the same order as the points.
  std::vector<double> values;
  // Triples {point, point, triangle reference}, one for each triangle crossed at two edges.
  std::vector<int> edges;
  // Arrays returned by ChainSectionEdges, owned here and freed with the section.
  LumArrayPtr<int> ball, list, pos, ends;
  // Number of chain ends reported by ChainSectionEdges; zero makes writeTable close the curve.
  int nbrEnds = 0;
  int count() const { return static_cast<int>(xyz.size() / 3); }
};

// A plane with a null refs array matches no reference.
bool listed(int ref, const LumCutPlane &plane) {
  for (int k = 0; k < plane.nbrRefs; k++)
    if (plane.refs && plane.refs[k] == ref) return true;
  return false;
}

int writeTable(const Section &section, int j, const char *base, int K, LumOutputGroup &outputs) {
  if (section.count() == 0) {
    lum_Printf("No point found for plane %d \n", j);
    return 0;
  }
  // File name base_j.dat, with base defaulting to sol: base cut and j = 2 give cut_2.dat.
  const std::string name = std::string(base ? base : "sol") + "_" + std::to_string(j) + ".dat";
  lum_Printf("Writing %s for plane %d \n", name.c_str(), j);
  const std::string staged = outputs.stage(name);
  if (staged.empty()) return LUM_FILE_ERROR;
  CheckedFile table(staged.c_str(), name.c_str());
  if (!table.isOpen()) return table.reportError();
  table.print("# X Y Z Sol\n");
  // lum_ChainRows orders the points chain by chain from the chaining arrays; each chain flagged as
  // new is preceded by a row of NaN values (three coordinates and K values).
  const ChainRows rows = lum_ChainRows(section.count(), section.list.get(), section.ball.get());
  auto printRow = [&](int v) {
    const double *X = &section.xyz[3 * static_cast<size_t>(v)];
    table.print("%f %f %f ", X[0], X[1], X[2]);
    for (int c = 0; c < K; c++) table.print("%f ", section.values[static_cast<size_t>(v) * K + c]);
    table.print("  \n");
  };
  for (size_t r = 0; r < rows.points.size(); r++) {
    if (rows.newChain[r]) lum_PrintNaNRow(table, 3, K);
    printRow(rows.points[r]);
  }
  // A closed curve comes back to its first point.
  if (section.nbrEnds == 0 && !rows.points.empty()) printRow(rows.points[0]);
  // A failed close is reported through the same error path as a failed open.
  if (!table.close()) return table.reportError();
  return 0;
}

} // namespace

int lum_ExtractPlaneSections(LumObject *object, int nbrPlanes, const LumCutPlane *planes, const char *base,
                             LumOutputGroup *outputs) {
  return lum_GuardValue("lum_ExtractPlaneSections", LUM_FAILURE, [&]() -> int {
    LumStatus status{};
    int nbrVer = 0;
    const double *crd = object ? lum_GetCoordinatesArray(object, &nbrVer, &status) : nullptr;
    if (!crd || nbrVer < 1) {
      lum_Printf("  ERROR: the mesh holds no vertex: nothing written \n");
      return LUM_NOTHING_PLOTTED;
    }
    lum_Printf("  For now, only triangles of degree 1 are considered \n");
    int nbrTri = 0, nodesPerTri = 0, nbrRef = 0, *refs = nullptr;
    const int *nod = lum_GetIndicesArray(object, 5, &nbrTri, &nodesPerTri, &status);
    const int *triRefs = lum_GetReferenceArray(object, 5, &status);
    RefGroups groups;
    // Triangles are grouped by reference from their node and reference arrays starting at slot 1;
    // without groups, nbrRef is 0 and no plane examines any triangle.
    if (nod && triRefs && nbrTri > 0)
      groups.reset(lum_GetEntitiesByReference(5, nbrVer, nbrTri, nod + 3,
                                              nod + 3 * static_cast<int64_t>(nbrTri), triRefs + 1,
                                              triRefs + nbrTri, &nbrRef, &refs, &status));
    // The reference list is freed at once; only the groups are used afterwards.
    free(refs);
    if (!groups) nbrRef = 0;
    lum_Printf("\n  Number of solution fields = %d \n \n", lum_GetNumberOfVertexSolutions(object));
    const VertexColumns columns = lum_CollectVertexColumns(object);
    const int K = columns.K;

    // One section per plane; a negative plane count gives none.
    std::vector<Section> sections(static_cast<size_t>(std::max(nbrPlanes, 0)));
    std::vector<double> dist(static_cast<size_t>(nbrVer) + 1);
    int edgeNodes[3 * LUM_EDGE_SLOT];
    for (int j = 0; j < nbrPlanes; j++) {
      const LumCutPlane &plane = planes[j];
      Section &section = sections[static_cast<size_t>(j)];
      for (int v = 1; v <= nbrVer; v++) {
        const double *V = crd + 3 * static_cast<int64_t>(v);
        // Signed value of the plane equation at each vertex; a value of exactly 0 counts as not
        // above.
        dist[v] = plane.coef[0] * V[0] + plane.coef[1] * V[1] + plane.coef[2] * V[2] + plane.coef[3];
      }
      int nbrCut = 0;
      for (int g = 0; g < nbrRef; g++) {
        if (!listed(groups.get()[g].ref, plane)) continue;
        for (int k = 0; k < groups.get()[g].nbrEnt; k++) {
          const int *T = nod + 3 * static_cast<int64_t>(groups.get()[g].lstEnt[k]);
          // A triangle is cut when one or two of its nodes are above; this count is only printed.
          const int above = (dist[T[0]] > 0) + (dist[T[1]] > 0) + (dist[T[2]] > 0);
          nbrCut += above > 0 && above < 3;
        }
      }
      lum_Printf(" For Plane %d, number of surface entities cut = %d \n", j, nbrCut);

      // Keyed by the sorted node pair, so the two triangles sharing a mesh edge reuse one crossing
      // point and the chain stays connected.
      std::unordered_map<uint64_t, int> edgePoint;
      for (int g = 0; g < nbrRef; g++) {
        const RefEntityList &group = groups.get()[g];
        if (!listed(group.ref, plane)) continue;
        for (int k = 0; k < group.nbrEnt; k++) {
          int nbrEdg = 0;
          if (lum_GetEntityEdges(object, group.lstEnt[k], 5, &nbrEdg, edgeNodes, &status) != LUM_SUCCESS)
            continue;
          int points[2], found = 0;
          for (int e = 0; e < nbrEdg && found < 2; e++) {
            int U = edgeNodes[LUM_EDGE_SLOT * e], W = edgeNodes[LUM_EDGE_SLOT * e + 1];
            if (U > W) std::swap(U, W);
            // Only edges whose ends lie on opposite sides produce a point.
            if ((dist[U] > 0) == (dist[W] > 0)) continue;
            // Packs the smaller node into the high 32 bits and the larger into the low ones.
            const uint64_t key = (static_cast<uint64_t>(U) << 32) | static_cast<uint32_t>(W);
            auto known = edgePoint.find(key);
            if (known != edgePoint.end()) {
              points[found++] = known->second;
              continue;
            }
            const double gap = dist[W] - dist[U];
            // Fraction along U->W where the plane value vanishes. dist U = -1 and dist W = 3 give
            // t = 0.25, so the point lies a quarter of the way and the values are mixed with
            // weights 0.75 and 0.25.
            const double t = std::fabs(gap) > 0 ? std::fabs(dist[U] / gap) : 0;
            const double *a = crd + 3 * static_cast<int64_t>(U), *b = crd + 3 * static_cast<int64_t>(W);
            for (int i = 0; i < 3; i++) section.xyz.push_back(a[i] + t * (b[i] - a[i]));
            const int ends[2] = {U, W};
            const double weights[2] = {1 - t, t};
            columns.mix(2, ends, weights, section.values);
            // Points are numbered from 1 by the count after the push.
            points[found++] = edgePoint[key] = section.count();
          }
          // Only a triangle crossed at two edges yields a section edge, tagged with the triangle's
          // reference.
          if (found == 2) section.edges.insert(section.edges.end(), {points[0], points[1], group.ref});
        }
      }
      if (section.count() == 0) {
        lum_Printf("  %d vertices belong to less than 2 edges\n", 0);
        continue;
      }
      int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr;
      // Chaining failure on any plane aborts the whole call before anything is written.
      const int walked =
          ChainSectionEdges(section.count(), section.xyz.data(), static_cast<int>(section.edges.size() / 3),
                            section.edges.data(), &ball, &list, &pos, &section.nbrEnds, &ends);
      section.ball.reset(ball), section.list.reset(list), section.pos.reset(pos), section.ends.reset(ends);
      if (walked != 0) {
        lum_Printf("  ERROR: the section of plane %d could not be chained: nothing written \n", j);
        return LUM_NOTHING_PLOTTED;
      }
    }

    int total = 0;
    for (const Section &section : sections) total += section.count();
    LumOutputGroup own;
    LumOutputGroup &group = outputs ? *outputs : own;
    // Tables are written only when there are vertex values; a failed table returns a file error
    // before the line mesh is built.
    if (K > 0)
      for (int j = 0; j < nbrPlanes; j++)
        if (writeTable(sections[static_cast<size_t>(j)], j, base, K, group) != 0) return LUM_FILE_ERROR;
    // Tables are written only for planes with points, so no table is staged here.
    if (total == 0) {
      lum_Printf("  ERROR: no plane cuts a triangle of its references: nothing written \n");
      return LUM_NOTHING_PLOTTED;
    }

    // Joins the sections into one line mesh: each section's point and edge numbers shift by the
    // point count of the sections before it, and every point gets reference 1.
    LineMesh mesh;
    int offset = 0;
    for (const Section &section : sections) {
      mesh.crd.insert(mesh.crd.end(), section.xyz.begin(), section.xyz.end());
      mesh.verRefs.insert(mesh.verRefs.end(), static_cast<size_t>(section.count()), 1);
      // Chain ends become corners, taken from the first entry of each pair in ends, plus one and
      // the offset.
      for (int k = 0; k < section.nbrEnds; k++)
        mesh.corners.push_back(section.ends.get()[2 * k] + 1 + offset);
      for (size_t e = 0; e < section.edges.size(); e += 3)
        mesh.edges.insert(mesh.edges.end(),
                          {section.edges[e] + offset, section.edges[e + 1] + offset, section.edges[e + 2]});
      offset += section.count();
    }
    lum_Printf("  Writing mesh of edges: edges.mesh\n");
    const std::string staged = group.stage("edges.mesh");
    if (staged.empty() || lum_WriteLineMesh(staged.c_str(), mesh, "edges.mesh") != 0) return LUM_FILE_ERROR;
    // An own group is committed here; a group passed in by the caller is left for the caller to
    // commit.
    return outputs || own.commit() ? 0 : LUM_FILE_ERROR;
  });
}
