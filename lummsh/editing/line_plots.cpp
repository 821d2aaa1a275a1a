// Plot over line: samples of the vertex fields where the segment P1 P2 crosses the elements, in chain order.
#include "lummsh/editing/edge_chaining.h"
#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/line_tables.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

uint64_t pairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

struct TripleHash {
  size_t operator()(const std::array<int, 3> &t) const {
    return std::hash<uint64_t>()(pairKey(t[0], t[1]) * 31 + static_cast<uint32_t>(t[2]));
  }
};

double dist2D(const double *a, const double *b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}
double dist3D(const double *a, const double *b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}
void cross(const double u[3], const double v[3], double w[3]) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}
double dot(const double u[3], const double v[3]) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
double norm(const double u[3]) {
  return std::sqrt(dot(u, u));
}

// The samples of one plot: points with their column values and the line pieces between them.
struct LineSamples {
  const double *crd = nullptr; // mesh vertex coordinates, 1-based
  int nbrVer = 0;
  VertexColumns columns;
  std::vector<double> xyz;    // 3 per sample
  std::vector<double> values; // K per sample
  std::vector<int> pieces;    // 3 per piece: two samples from 1, an unused 0

  int count() const { return static_cast<int>(xyz.size() / 3); }
  bool validVertex(int v) const { return v >= 1 && v <= nbrVer; }
  const double *vertex(int v) const { return crd + 3 * static_cast<int64_t>(v); }
  // A new sample at X mixed from n vertices; its number from 1.
  int add(const double X[3], int n, const int *vertices, const double *weights) {
    xyz.insert(xyz.end(), X, X + 3);
    columns.mix(n, vertices, weights, values);
    return count();
  }
  void addPiece(int a, int b) { pieces.insert(pieces.end(), {a, b, 0}); }
};

// Prints the opening lines; false when there is nothing to sample.
bool prepare(LumObject *object, const double P1[3], const double P2[3], bool volume, LineSamples &samples) {
  lum_Printf("  Point P1 %f %f %f \n", P1[0], P1[1], P1[2]);
  lum_Printf("  Point P2 %f %f %f \n", P2[0], P2[1], P2[2]);
  LumStatus status{};
  samples.crd = lum_GetCoordinatesArray(object, &samples.nbrVer, &status);
  if (!samples.crd || samples.nbrVer < 1) return false;
  const double length = volume ? dist3D(P1, P2) : dist2D(P1, P2);
  if (!(length > 0)) {
    lum_Printf("  ERROR: P1 and P2 must be two different points \n");
    return false;
  }
  if (volume) lum_Printf("  For now, only tetrahedra of degree 1 are considered \n");
  lum_Printf("  Number of solution fields = %d \n \n", lum_GetNumberOfVertexSolutions(object));
  samples.columns = lum_CollectVertexColumns(object);
  return true;
}

// Orders the samples from P1 and writes the table and "edges.mesh".
int writePlot(const LineSamples &samples, const double P1[3], const char *fileName, bool volume) {
  const int n = samples.count();
  const int K = samples.columns.K;
  lum_Printf("  Number of intersected vertices %d \n", n);
  int *ball = nullptr, *list = nullptr, *pos = nullptr, *ends = nullptr, nbrEnds = 0;
  ChainEdgesFromPoint(P1, n, samples.xyz.data(), static_cast<int>(samples.pieces.size() / 3),
                      samples.pieces.data(), &ball, &list, &pos, &nbrEnds, &ends);
  LumArrayPtr<int> ownBall(ball), ownList(list), ownPos(pos), ownEnds(ends);
  const ChainRows rows = lum_ChainRows(n, list, ball);

  if (K > 0) {
    CheckedFile table(fileName);
    if (!table.isOpen()) return lum_ReportFileError();
    lum_Printf(volume ? "Writing %s \n" : "  Writing %s \n", fileName);
    table.print("# Length-P1 X Y Z Sol\n");
    for (size_t r = 0; r < rows.points.size(); r++) {
      if (rows.newChain[r]) lum_PrintNaNRow(table, 4, K);
      const int v = rows.points[r];
      const double *X = &samples.xyz[3 * static_cast<size_t>(v)];
      table.print("%.17g ", dist3D(X, P1));
      table.print("%.17g %.17g %.17g ", X[0], X[1], X[2]);
      for (int c = 0; c < K; c++) table.print("%.17g ", samples.values[static_cast<size_t>(v) * K + c]);
      table.print("  \n");
    }
    if (!table.close()) return lum_ReportFileError();
  }
  if (rows.points.empty()) return 0;

  // The mesh numbers the placed samples along the line from 1; pieces with an unplaced end are left out.
  LineMesh mesh;
  mesh.dim = volume ? 3 : 2;
  std::vector<int> number(static_cast<size_t>(n), 0);
  for (size_t r = 0; r < rows.points.size(); r++) {
    const int v = rows.points[r];
    number[static_cast<size_t>(v)] = static_cast<int>(r) + 1;
    mesh.crd.insert(mesh.crd.end(), &samples.xyz[3 * static_cast<size_t>(v)],
                    &samples.xyz[3 * static_cast<size_t>(v)] + 3);
    mesh.verRefs.push_back(1);
  }
  for (int k = 0; k < nbrEnds; k++)
    if (number[static_cast<size_t>(ends[2 * k])])
      mesh.corners.push_back(number[static_cast<size_t>(ends[2 * k])]);
  for (size_t p = 0; p < samples.pieces.size(); p += 3) {
    const int a = number[static_cast<size_t>(samples.pieces[p] - 1)];
    const int b = number[static_cast<size_t>(samples.pieces[p + 1] - 1)];
    if (a && b) mesh.edges.insert(mesh.edges.end(), {a, b, 1});
  }
  lum_Printf("  Writing mesh of edges: edges.mesh\n");
  return lum_WriteLineMesh("edges.mesh", mesh);
}

// A point where the segment crosses an edge or a face, with the mesh vertices and weights of its values.
struct Crossing {
  double X[3];
  int vertices[3];
  double weights[3];
};

bool nearAccepted(const std::vector<Crossing> &accepted, const double X[3], bool volume) {
  for (const Crossing &c : accepted)
    if ((volume ? dist3D(c.X, X) : dist2D(c.X, X)) < 1e-14) return true;
  return false;
}

void reportProblem(int e, int count, int nbrFac) {
  lum_Printf("  .... problem id entity with iEnt %d [0-%d] nbrFac %d \n", e, count - 1, nbrFac);
}

} // namespace

int PlotOverLine(LumObject *object, const double P1[3], const double P2[3], const char *fileName) {
  if (!object) return LUM_FAILURE;
  if (object->dim == 2) return PlotOverLine2D(object, P1, P2, fileName);
  if (object->dim == 3) return PlotOverLine3D(object, P1, P2, fileName);
  return LUM_FAILURE;
}

int PlotOverLine2D(LumObject *object, const double P1[3], const double P2[3], const char *fileName) {
  return lum_GuardValue("PlotOverLine2D", LUM_FAILURE, [&]() -> int {
    LineSamples samples;
    if (!object || !prepare(object, P1, P2, false, samples)) return 0;
    const double L = dist2D(P1, P2);
    // Side of each mesh vertex with respect to the segment's line.
    std::vector<double> side(static_cast<size_t>(samples.nbrVer) + 1, 0.0);
    for (int v = 1; v <= samples.nbrVer; v++) {
      const double *V = samples.vertex(v);
      side[v] = (V[1] - P1[1]) * (P2[0] - P1[0]) - (V[0] - P1[0]) * (P2[1] - P1[1]);
    }
    auto onSegment = [&](const double *V) {
      return std::fabs(dist2D(V, P1) / L + dist2D(V, P2) / L - 1) <= 1e-6;
    };

    std::unordered_map<int, int> vertexSample;
    std::unordered_set<uint64_t> lyingEdges;
    std::unordered_map<uint64_t, int> edgeSample;
    auto sampleOfVertex = [&](int v) {
      auto found = vertexSample.find(v);
      if (found != vertexSample.end()) return found->second;
      const double one = 1;
      return vertexSample[v] = samples.add(samples.vertex(v), 1, &v, &one);
    };
    // The crossings of the element's edges (ends sampled in pass 1 passed over when asked).
    auto crossings = [&](int nbrEdg, const int *nodes, bool skipSampled, std::vector<Crossing> &accepted) {
      accepted.clear();
      for (int k = 0; k < nbrEdg; k++) {
        const int A = nodes[LUM_EDGE_SLOT * k], B = nodes[LUM_EDGE_SLOT * k + 1];
        if (!samples.validVertex(A) || !samples.validVertex(B)) continue;
        if (skipSampled && (vertexSample.count(A) || vertexSample.count(B))) continue;
        const double *a = samples.vertex(A), *b = samples.vertex(B);
        auto f = [&](const double *P) {
          return (b[0] - a[0]) * (P[1] - a[1]) - (b[1] - a[1]) * (P[0] - a[0]);
        };
        const double f1 = f(P1), f2 = f(P2);
        if ((f1 > 0) == (f2 > 0)) continue;
        const double t = std::fabs(f2 - f1) > 0 ? std::fabs(f1 / (f2 - f1)) : 0;
        Crossing c;
        for (int i = 0; i < 3; i++) c.X[i] = P1[i] + t * (P2[i] - P1[i]);
        const double lAB = dist2D(a, b);
        if (!(lAB > 0)) continue; // a zero-length edge has no crossing point
        const double wA = dist2D(c.X, b) / lAB, wB = dist2D(c.X, a) / lAB;
        if (!(std::fabs(wA + wB - 1) < 1e-6)) continue;
        if (nearAccepted(accepted, c.X, false)) continue;
        c.vertices[0] = A, c.vertices[1] = B;
        c.weights[0] = wA, c.weights[1] = wB;
        accepted.push_back(c);
      }
    };

    LumStatus status{};
    std::vector<Crossing> accepted;
    int nodes[12 * LUM_EDGE_SLOT];
    for (EntTyp typ : {5, 7}) {
      int count = 0;
      lum_GetNumberOfEntities(object, typ, &count, &status);
      // Pass 1: mesh edges lying on the segment.
      for (int e = 1; e <= count; e++) {
        int nbrEdg = 0;
        if (lum_GetEntityEdges(object, e, typ, &nbrEdg, nodes, &status) != LUM_SUCCESS) {
          reportProblem(e, count, nbrEdg);
          continue;
        }
        for (int k = 0; k < nbrEdg; k++) {
          const int A = nodes[LUM_EDGE_SLOT * k], B = nodes[LUM_EDGE_SLOT * k + 1];
          if (!samples.validVertex(A) || !samples.validVertex(B)) continue;
          if (!(std::fabs(side[A]) < 1e-6 && std::fabs(side[B]) < 1e-6)) continue;
          if (!onSegment(samples.vertex(A)) || !onSegment(samples.vertex(B))) continue;
          if (!lyingEdges.insert(pairKey(A, B)).second) continue;
          const int a = sampleOfVertex(A);
          const int b = sampleOfVertex(B);
          samples.addPiece(a, b);
        }
      }
      // Pass 2: edges crossed by the segment; an element crossed twice gives one piece.
      for (int e = 1; e <= count; e++) {
        int nbrEdg = 0;
        if (lum_GetEntityEdges(object, e, typ, &nbrEdg, nodes, &status) != LUM_SUCCESS) {
          reportProblem(e, count, nbrEdg);
          continue;
        }
        crossings(nbrEdg, nodes, true, accepted);
        if (accepted.size() != 2) continue;
        crossings(nbrEdg, nodes, false, accepted);
        if (accepted.size() < 2) continue;
        int ends[2];
        for (int k = 0; k < 2; k++) {
          const Crossing &c = accepted[k];
          const uint64_t key = pairKey(c.vertices[0], c.vertices[1]);
          auto found = edgeSample.find(key);
          ends[k] = found != edgeSample.end()
                        ? found->second
                        : (edgeSample[key] = samples.add(c.X, 2, c.vertices, c.weights));
        }
        samples.addPiece(ends[0], ends[1]);
      }
    }
    return writePlot(samples, P1, fileName, false);
  });
}

int PlotOverLine3D(LumObject *object, const double P1[3], const double P2[3], const char *fileName) {
  return lum_GuardValue("PlotOverLine3D", LUM_FAILURE, [&]() -> int {
    LineSamples samples;
    if (!object || !prepare(object, P1, P2, true, samples)) return 0;
    std::unordered_map<std::array<int, 3>, int, TripleHash> faceSample;
    LumStatus status{};
    int count = 0;
    lum_GetNumberOfEntities(object, 8, &count, &status);
    int counts[6], nodes[6 * LUM_FACE_SLOT];
    std::vector<Crossing> accepted;
    std::vector<char> offSum;
    for (int e = 1; e <= count; e++) {
      int nbrFac = 0;
      if (GetEntityFaces(object, e, 8, &nbrFac, counts, nodes, &status) != LUM_SUCCESS) {
        reportProblem(e, count, nbrFac);
        continue;
      }
      accepted.clear();
      offSum.clear();
      for (int f = 0; f < nbrFac; f++) {
        const int *face = nodes + LUM_FACE_SLOT * f;
        if (!samples.validVertex(face[0]) || !samples.validVertex(face[1]) || !samples.validVertex(face[2]))
          continue;
        const double *A = samples.vertex(face[0]), *B = samples.vertex(face[1]), *C = samples.vertex(face[2]);
        double AB[3], AC[3], n[3];
        for (int i = 0; i < 3; i++) AB[i] = B[i] - A[i], AC[i] = C[i] - A[i];
        cross(AB, AC, n);
        const double nA = dot(n, A), f1 = dot(n, P1) - nA, f2 = dot(n, P2) - nA;
        if ((f1 > 0) == (f2 > 0)) continue;
        double t = std::fabs(f2 - f1) > 0 ? std::fabs(f1 / (f2 - f1)) : 0;
        t = static_cast<double>(static_cast<float>(t));
        Crossing c;
        for (int i = 0; i < 3; i++) c.X[i] = P1[i] + t * (P2[i] - P1[i]);
        double XA[3], XB[3], XC[3], uA[3], uB[3], uC[3];
        for (int i = 0; i < 3; i++) XA[i] = A[i] - c.X[i], XB[i] = B[i] - c.X[i], XC[i] = C[i] - c.X[i];
        cross(XB, XC, uA);
        cross(XC, XA, uB);
        cross(XA, XB, uC);
        const double a = dot(n, uA), b = dot(n, uB), cc = dot(n, uC);
        if (!(a >= 0 && b >= 0 && cc >= 0)) continue;
        if (nearAccepted(accepted, c.X, true)) continue;
        const double area2 = norm(n);
        if (!(area2 > 0)) continue; // a flat face has no crossing point
        c.weights[0] = norm(uA) / area2, c.weights[1] = norm(uB) / area2, c.weights[2] = norm(uC) / area2;
        const double sum = c.weights[0] + c.weights[1] + c.weights[2];
        if (std::fabs(sum - 1) > 1e-6) {
          lum_Printf("WARNING: the sum of barycentric coordinates is not equal to 1 . . . \n");
          lum_Printf("The values are: %f %f %f, and area2 %f \n", c.weights[0], c.weights[1], c.weights[2],
                     area2);
          lum_Printf("areas %f %f %f \n", norm(uA), norm(uB), norm(uC));
          lum_Printf("a %f, b %f, c %f \n", a, b, cc);
        }
        for (int i = 0; i < 3; i++) c.vertices[i] = face[i];
        accepted.push_back(c);
      }
      if (accepted.size() != 2) continue;
      int ends[2];
      for (int k = 0; k < 2; k++) {
        const Crossing &c = accepted[k];
        std::array<int, 3> key = {c.vertices[0], c.vertices[1], c.vertices[2]};
        std::sort(key.begin(), key.end());
        auto found = faceSample.find(key);
        ends[k] = found != faceSample.end() ? found->second
                                            : (faceSample[key] = samples.add(c.X, 3, c.vertices, c.weights));
      }
      samples.addPiece(ends[0], ends[1]);
    }
    return writePlot(samples, P1, fileName, true);
  });
}
