// Plot over line: the vertex fields sampled where the segment P1 P2 crosses the elements.
//
// Each element gives its chord: the interval [t0, t1] of the line P1 + t (P2 - P1) where all its barycentric
// coordinates are at least 0, found from the coordinates at one point of the line and their rates along it
// (a quadrilateral is two triangles joined again). Elements are taken one by one, so a segment that runs
// through mesh vertices, along edges or inside faces needs no special case: the elements around an edge all
// give the same chord, and an element that the line only touches gives a chord of no length, which adds
// nothing. Only the chords that lie within the segment count: an element that holds P1 or P2 inside, or
// whose side runs on past them, gives nothing. The chord ends are sorted along the segment, the ends that
// coincide become one sample, and each stretch the chords cover becomes one polyline of the table and of
// "edges.mesh". A sample takes its values from the element that gave it; the fields are linear inside a
// simplex and continuous across elements, so any element holding the point gives the same values. The cost
// is one pass over the elements and a sort of the chord ends.
//
// Tolerances follow each element's size: a point less than 1e-9 of its size outside it counts as on it, and
// chord ends closer than that along the segment (or than the rounding of a crossing at a grazing angle) are
// one point.
#include "lummsh/editing/line_extraction.h"
#include "lummsh/editing/line_tables.h"
#include "lummsh/editing/output_group.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Barycentric coordinates above -kSlack count as inside; chord ends closer than kSlack times the element's
// size are one point.
constexpr double kSlack = 1e-9;

// The line P1 + t D, in the coordinates that count (x and y for a planar mesh, which is cut in its own
// plane: the heights of P1 and P2 neither place the crossings nor size their tolerances).
struct Line {
  const double *P1, *P2;
  double D[3];
  int dims;
  double length2, length;
  double scale;    // the largest coordinate of P1 and P2 that counts
  double roundoff; // the rounding of a point on the segment, in t
};

Line lineThrough(const double P1[3], const double P2[3], int dims) {
  Line line;
  line.P1 = P1, line.P2 = P2;
  line.dims = dims;
  line.length2 = 0;
  double scale = 0;
  for (int d = 0; d < 3; d++) {
    line.D[d] = P2[d] - P1[d];
    if (d >= dims) continue;
    line.length2 += line.D[d] * line.D[d];
    scale = std::max({scale, std::fabs(P1[d]), std::fabs(P2[d])});
  }
  line.length = std::sqrt(line.length2);
  line.scale = scale;
  line.roundoff = line.length > 0 ? 1e-14 * scale / line.length : 0;
  return line;
}

// The barycentric coordinates of a triangle or tetrahedron along the line: alpha_i + (t - tc) slope_i.
struct SimplexOnLine {
  int n = 0;
  int nodes[4] = {0, 0, 0, 0};
  double tc = 0;
  double alpha[4] = {0, 0, 0, 0}, slope[4] = {0, 0, 0, 0};

  // The weights of the vertices at t: the coordinates, with those below 0 (rounding, or the slack) set to 0.
  void weightsAt(double t, double w[4]) const {
    double sum = 0;
    for (int i = 0; i < n; i++) sum += w[i] = std::max(0.0, alpha[i] + (t - tc) * slope[i]);
    for (int i = 0; i < n; i++) w[i] = sum > 0 ? w[i] / sum : 1.0 / n;
  }
};

// The chord of an element: its ends, how closely each is known (in t), and the simplices that hold them.
struct Chord {
  double t0, t1, tol0, tol1;
  const SimplexOnLine *first, *last;
};

// The chord of the line through the simplex of n vertices (3 or 4, given by their numbers); false when the
// line misses it, or the simplex is flat.
bool chordThrough(const Line &line, const double *crd, const int *nodes, int n, SimplexOnLine &s,
                  Chord &chord) {
  const int dims = line.dims;
  const double *A[4];
  double C[3] = {0, 0, 0};
  for (int i = 0; i < n; i++) {
    A[i] = crd + 3 * static_cast<int64_t>(nodes[i]);
    for (int d = 0; d < dims; d++) C[d] += A[i][d] / n;
  }
  double r2 = 0;
  for (int i = 0; i < n; i++) {
    double d2 = 0;
    for (int d = 0; d < dims; d++) d2 += (A[i][d] - C[d]) * (A[i][d] - C[d]);
    r2 = std::max(r2, d2);
  }
  // The point Q of the line nearest to the centre: a line farther than the vertices misses the simplex.
  double along = 0;
  for (int d = 0; d < dims; d++) along += (C[d] - line.P1[d]) * line.D[d];
  const double tc = along / line.length2;
  double Q[3], off2 = 0;
  for (int d = 0; d < dims; d++) {
    Q[d] = line.P1[d] + tc * line.D[d];
    off2 += (C[d] - Q[d]) * (C[d] - Q[d]);
  }
  if (!(off2 <= r2 * (1 + 1e-6))) return false;
  const double r = std::sqrt(r2), reach = r / line.length;
  // The rounding of a barycentric coordinate: the coordinates are rounded to their magnitude, which may be
  // large beside the element. Within it, or the slack, a point is on a side.
  const double rounding = 1e-14 * (1 + line.scale / r), slack = kSlack + rounding;
  const double tol = slack * reach + line.roundoff;
  if (tc + reach < -tol || tc - reach > 1 + tol) return false; // wholly before P1 or after P2

  double e[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, w[3] = {0, 0, 0};
  for (int i = 1; i < n; i++)
    for (int d = 0; d < dims; d++) e[i - 1][d] = A[i][d] - A[0][d];
  for (int d = 0; d < dims; d++) w[d] = Q[d] - A[0][d];
  s.n = n;
  s.tc = tc;
  std::copy(nodes, nodes + n, s.nodes);
  if (n == 4) {
    double normals[3][3];
    for (int i = 0; i < 3; i++) {
      const double *u = e[(i + 1) % 3], *v = e[(i + 2) % 3];
      normals[i][0] = u[1] * v[2] - u[2] * v[1];
      normals[i][1] = u[2] * v[0] - u[0] * v[2];
      normals[i][2] = u[0] * v[1] - u[1] * v[0];
    }
    const double det = e[0][0] * normals[0][0] + e[0][1] * normals[0][1] + e[0][2] * normals[0][2];
    if (!(std::fabs(det) > 1e-12 * r2 * r)) return false;
    for (int i = 0; i < 3; i++) {
      const double *m = normals[i];
      s.alpha[i + 1] = (w[0] * m[0] + w[1] * m[1] + w[2] * m[2]) / det;
      s.slope[i + 1] = (line.D[0] * m[0] + line.D[1] * m[1] + line.D[2] * m[2]) / det;
    }
  } else {
    const double det = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    if (!(std::fabs(det) > 1e-12 * r2)) return false;
    s.alpha[1] = (w[0] * e[1][1] - w[1] * e[1][0]) / det;
    s.alpha[2] = (e[0][0] * w[1] - e[0][1] * w[0]) / det;
    s.slope[1] = (line.D[0] * e[1][1] - line.D[1] * e[1][0]) / det;
    s.slope[2] = (e[0][0] * line.D[1] - e[0][1] * line.D[0]) / det;
  }
  s.alpha[0] = 1, s.slope[0] = 0;
  for (int i = 1; i < n; i++) s.alpha[0] -= s.alpha[i], s.slope[0] -= s.slope[i];

  // Each side the line crosses bounds the chord where its coordinate is 0: from below when the coordinate
  // grows along the line, from above when it falls. A side along which the line runs (its coordinate changes
  // by less than the slack over the whole element) bounds nothing, and the line is on it or misses the
  // element. A bound is known to the rounding of the coordinate over its rate along the line.
  double a = -std::numeric_limits<double>::infinity(), b = -a, tolA = tol, tolB = tol;
  for (int i = 0; i < n; i++) {
    const double rate = std::fabs(s.slope[i]);
    if (!(rate * reach > slack)) {
      if (s.alpha[i] < -slack) return false;
      continue;
    }
    const double bound = -s.alpha[i] / s.slope[i], known = tol + rounding / rate;
    if (s.slope[i] > 0 && bound > a) a = bound, tolA = known;
    if (s.slope[i] < 0 && bound < b) b = bound, tolB = known;
  }
  if (!(a <= b + std::max(tolA, tolB))) return false;
  chord = {tc + a, tc + b, tolA, tolB, &s, &s};
  return true;
}

// One end of a chord that counts: where it is along the segment, and the vertices and weights of its values;
// `onEdge` when the chord runs along a side of its element from this end, a mesh vertex.
struct ChordEnd {
  double t, tol;
  int n;
  int nodes[4];
  double weights[4];
  bool onEdge;
};

// The vertex whose weight is 1 within the slack (the end lies at that vertex): its place in the end's list,
// or -1.
int vertexOf(const ChordEnd &end) {
  const int top = static_cast<int>(std::max_element(end.weights, end.weights + end.n) - end.weights);
  return end.weights[top] >= 1 - kSlack ? top : -1;
}

// The distance from P to X, also where the squares of the differences overflow (heights far apart).
double distanceBetween(const double P[3], const double X[3]) {
  double length2 = 0;
  for (int d = 0; d < 3; d++) length2 += (X[d] - P[d]) * (X[d] - P[d]);
  if (std::isfinite(length2)) return std::sqrt(length2);
  double scale = 0;
  for (int d = 0; d < 3; d++) scale = std::max(scale, std::fabs(X[d] - P[d]));
  length2 = 0;
  for (int d = 0; d < 3; d++) length2 += (X[d] - P[d]) / scale * ((X[d] - P[d]) / scale);
  return scale * std::sqrt(length2);
}

void reportProblem(int e, int count, int nbrSides) {
  lum_Printf("  .... problem id entity with iEnt %d [0-%d] nbrFac %d \n", e, count - 1, nbrSides);
}

// Prints the message, gives it to the caller and returns LUM_NOTHING_PLOTTED.
int refuse(const std::string &message, std::string *why) {
  lum_Printf("%s", message.c_str());
  if (why) *why = message;
  return LUM_NOTHING_PLOTTED;
}

const char *const kNoCrossing =
    "  ERROR: the segment crosses no element from side to side between P1 and P2: nothing written \n";
const char *const kTooFar =
    "  ERROR: the ends of the line lie too far from the mesh to place the line on it: nothing written \n";

// b - a as the sum of two doubles, exactly: the rounded difference and its rounding error.
struct ExactDifference {
  double hi, lo;
};
ExactDifference exactDifference(double b, double a) {
  const double hi = b - a, bRounded = hi + a, aRounded = hi - bRounded;
  return {hi, (b - bRounded) + (-a - aRounded)};
}

// a b - c d to within two roundings of the result, however much the products cancel.
double differenceOfProducts(double a, double b, double c, double d) {
  const double cd = c * d;
  return std::fma(a, b, -cd) - std::fma(c, d, -cd);
}

// The distance from X to the line through P1 and P2 in the first `dims` coordinates (x and y for a planar
// mesh, whose elements the heights do not place): |(X - P1) x (X - P2)| / |P2 - P1|, with the
// differences kept exactly and the products' cancellation computed without loss, so that it is known to a
// few roundings of the distance itself plus about 1e-31 |X - P1| |X - P2| / |P2 - P1|: far finer than a
// rounding of P1 or P2 when they lie far from X.
double distanceToLine(const double P1[3], const double P2[3], const double X[3], int dims) {
  ExactDifference u[3] = {}, v[3] = {};
  double length2 = 0;
  for (int d = 0; d < dims; d++) {
    u[d] = exactDifference(X[d], P1[d]), v[d] = exactDifference(X[d], P2[d]);
    const double D = P2[d] - P1[d];
    length2 += D * D;
  }
  double cross2 = 0;
  for (int d = 0; d < 3; d++) {
    const int i = (d + 1) % 3, j = (d + 2) % 3;
    const double main = differenceOfProducts(u[i].hi, v[j].hi, u[j].hi, v[i].hi);
    const double rest = (u[i].hi * v[j].lo + u[i].lo * v[j].hi + u[i].lo * v[j].lo) -
                        (u[j].hi * v[i].lo + u[j].lo * v[i].hi + u[j].lo * v[i].lo);
    cross2 += (main + rest) * (main + rest);
  }
  return std::sqrt(cross2 / length2);
}

// Moves X, a point of the line through P1 and P2, along it until its coordinate a is `target`: each step
// goes the remaining way over the exact direction P2 - P1 (its rounded part in one fused rounding, then its
// rounding error), so that X stays on the line to the rounding of its own coordinates, however far it goes.
void stepAlongLine(const double P1[3], const double P2[3], int a, double target, double X[3]) {
  ExactDifference D[3];
  for (int d = 0; d < 3; d++) D[d] = exactDifference(P2[d], P1[d]);
  for (int step = 0; step < 4 && X[a] != target; step++) {
    const double s = (target - X[a]) / D[a].hi;
    for (int d = 0; d < 3; d++) X[d] = std::fma(s, D[d].hi, X[d]) + s * D[d].lo;
  }
}

class LinePlot {
public:
  LinePlot(LumObject *object, const double P1[3], const double P2[3], bool volume)
      : object_(object), volume_(volume), line_(lineThrough(P1, P2, volume ? 3 : 2)), P1_(P1) {}

  // The opening lines; false (after the message) when there is nothing to sample.
  bool prepare(std::string *why, int *result) {
    lum_Printf("  Point P1 %g %g %g \n", line_.P1[0], line_.P1[1], line_.P1[2]);
    lum_Printf("  Point P2 %g %g %g \n", line_.P2[0], line_.P2[1], line_.P2[2]);
    LumStatus status{};
    crd_ = lum_GetCoordinatesArray(object_, &nbrVer_, &status);
    if (!crd_ || nbrVer_ < 1) {
      *result = refuse(kNoCrossing, why);
      return false;
    }
    if (!(line_.length > 0)) {
      const bool apart = line_.P1[2] != line_.P2[2];
      *result = refuse(apart ? "  ERROR: P1 and P2 must be two different points in x and y \n"
                             : "  ERROR: P1 and P2 must be two different points \n",
                       why);
      return false;
    }
    if (!narrowToMesh()) {
      *result = refuse(kTooFar, why);
      return false;
    }
    if (volume_) lum_Printf("  For now, only tetrahedra of degree 1 are considered \n");
    lum_Printf("  Number of solution fields = %d \n \n", lum_GetNumberOfVertexSolutions(object_));
    columns_ = lum_CollectVertexColumns(object_);
    return true;
  }

  void scanTetrahedra() {
    const LumEntityArrays &tets = lum_Arrays(object_, *lum_KindOfTyp(LUM_TYP_TET));
    SimplexOnLine s;
    Chord chord;
    for (int e = 1; e <= tets.nbr; e++) {
      const int *nodes = tets.nod + 4 * static_cast<int64_t>(e);
      if (!valid(nodes, 4)) {
        reportProblem(e, tets.nbr, 4);
        continue;
      }
      if (chordThrough(line_, crd_, nodes, 4, s, chord)) keep(chord);
    }
  }

  // Triangles, then quadrilaterals, each quadrilateral as two triangles along the diagonal that lies inside
  // it (through its reflex vertex when it is not convex).
  void scanPlanar() {
    const LumEntityArrays &tris = lum_Arrays(object_, *lum_KindOfTyp(LUM_TYP_TRI));
    SimplexOnLine s, s2;
    Chord chord, chord2;
    for (int e = 1; e <= tris.nbr; e++) {
      const int *nodes = tris.nod + 3 * static_cast<int64_t>(e);
      if (!valid(nodes, 3)) {
        reportProblem(e, tris.nbr, 3);
        continue;
      }
      if (chordThrough(line_, crd_, nodes, 3, s, chord)) keep(chord, nodes, 3);
    }
    const LumEntityArrays &quads = lum_Arrays(object_, *lum_KindOfTyp(LUM_TYP_QUA));
    for (int e = 1; e <= quads.nbr; e++) {
      const int *q = quads.nod + 4 * static_cast<int64_t>(e);
      if (!valid(q, 4)) {
        reportProblem(e, quads.nbr, 4);
        continue;
      }
      auto side = [&](int from, int to, int at) {
        const double *a = vertex(q[from]), *b = vertex(q[to]), *c = vertex(q[at]);
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      };
      const bool acrossAC = side(0, 2, 1) * side(0, 2, 3) < 0 || !(side(1, 3, 0) * side(1, 3, 2) < 0);
      const int halves[2][3] = {{q[0], q[1], acrossAC ? q[2] : q[3]}, {acrossAC ? q[0] : q[1], q[2], q[3]}};
      const bool has1 = chordThrough(line_, crd_, halves[0], 3, s, chord);
      const bool has2 = chordThrough(line_, crd_, halves[1], 3, s2, chord2);
      if (has1 && has2) {
        Chord first = chord.t0 <= chord2.t0 ? chord : chord2, second = chord.t0 <= chord2.t0 ? chord2 : chord;
        if (second.t0 <= first.t1 + std::max(first.tol1, second.tol0)) {
          // One chord through both halves: the diagonal is no side of the quadrilateral.
          if (second.t1 > first.t1) first.t1 = second.t1, first.tol1 = second.tol1, first.last = second.last;
          keep(first, q, 4);
        } else {
          keep(first, q, 4);
          keep(second, q, 4);
        }
      } else if (has1 || has2) {
        keep(has1 ? chord : chord2, q, 4);
      }
    }
  }

  // Merges the chord ends along the segment and writes the table and "edges.mesh".
  int write(const char *fileName, int meshDim, std::string *why, LumOutputGroup::LockWait *lockWait) {
    // Ends in order along the segment; a group of ends closer than their tolerance is one sample.
    std::vector<int> order(ends_.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
      return ends_[a].t < ends_[b].t || (ends_[a].t == ends_[b].t && a < b);
    });
    std::vector<int> groupOf(ends_.size()), sample; // sample: the end that gives each group its place
    std::vector<char> onEdge;                       // some end of the group ends a chord along a mesh edge
    double groupStart = 0, groupTol = 0;
    for (int k : order) {
      const ChordEnd &end = ends_[k];
      if (sample.empty() || end.t - groupStart > std::max(groupTol, end.tol)) {
        sample.push_back(k);
        onEdge.push_back(0);
        groupStart = end.t, groupTol = end.tol;
      } else if (end.t == 1) {
        sample.back() = k; // a group at P2 is placed exactly there
      }
      onEdge.back() |= end.onEdge;
      groupOf[k] = static_cast<int>(sample.size()) - 1;
    }
    // The stretches between consecutive samples that some chord covers.
    const size_t G = sample.size();
    std::vector<int> coverage(G + 1, 0);
    for (size_t c = 0; c + 1 < ends_.size(); c += 2) {
      const int a = groupOf[c], b = groupOf[c + 1];
      if (a < b) coverage[a]++, coverage[b]--;
    }
    std::vector<char> covered(G, 0); // covered[g]: from sample g to sample g + 1
    for (size_t g = 0, open = 0; g < G; g++) covered[g] = (open += coverage[g]) > 0;
    std::vector<int> rows;        // the groups that are samples, in order
    std::vector<char> startsLine; // the row starts a polyline
    for (size_t g = 0; g < G; g++) {
      const bool before = g > 0 && covered[g - 1];
      if (!before && !covered[g]) continue; // a point the line only touches
      rows.push_back(static_cast<int>(g));
      startsLine.push_back(!before);
    }
    const int n = static_cast<int>(rows.size());
    lum_Printf("  Number of intersected vertices %d \n", n);
    if (n == 0) return refuse(kNoCrossing, why);

    // Each sample's place and values: a point of the line, P1 + t (P2 - P1); a sample at a mesh vertex takes
    // the vertex's own values and place, where the line passes through it. A planar mesh is cut in x and y
    // only, so there the vertex gives x and y, and the line its height, unless the segment runs along a mesh
    // edge from that vertex: the vertices of such an edge keep their own height too.
    const int K = columns_.K;
    std::vector<double> xyz(3 * static_cast<size_t>(n)), values;
    values.reserve(static_cast<size_t>(n) * K);
    for (int r = 0; r < n; r++) {
      const ChordEnd &end = ends_[sample[rows[r]]];
      double *X = &xyz[3 * static_cast<size_t>(r)];
      auto lineAt = [&](int d) {
        return end.t == 1 ? line_.P2[d] : line_.P1[d] + end.t * (line_.P2[d] - line_.P1[d]);
      };
      const int top = vertexOf(end);
      if (top >= 0) {
        std::copy(vertex(end.nodes[top]), vertex(end.nodes[top]) + 3, X);
        const double height = lineAt(2);
        if (!volume_ && !onEdge[rows[r]] && height != X[2]) X[2] = height;
        const double one = 1;
        columns_.mix(1, &end.nodes[top], &one, values);
        continue;
      }
      for (int d = 0; d < 3; d++) X[d] = lineAt(d);
      columns_.mix(end.n, end.nodes, end.weights, values);
    }

    LineMesh mesh;
    mesh.dim = meshDim;
    mesh.crd = xyz;
    mesh.verRefs.assign(static_cast<size_t>(n), 1);
    for (int r = 0; r < n; r++) {
      if (startsLine[r] || r + 1 == n || startsLine[r + 1]) mesh.corners.push_back(r + 1);
      if (r + 1 < n && !startsLine[r + 1]) mesh.edges.insert(mesh.edges.end(), {r + 1, r + 2, 1});
    }

    // Both files are staged and take their names together at the end, so that a failure leaves neither.
    LumOutputGroup outputs;
    if (lockWait) outputs.shareLockWait(lockWait);
    std::unique_ptr<CheckedFile> table;
    if (K > 0) {
      const std::string staged = outputs.stage(fileName);
      if (staged.empty()) return LUM_FILE_ERROR;
      table = std::make_unique<CheckedFile>(staged.c_str(), fileName);
      if (!table->isOpen()) return fileError(*table, why);
      lum_Printf(volume_ ? "Writing %s \n" : "  Writing %s \n", fileName);
      table->print("# Length-P1 X Y Z Sol\n");
      for (int r = 0; r < n; r++) {
        if (startsLine[r] && r > 0) lum_PrintNaNRow(*table, 4, K);
        const double *X = &xyz[3 * static_cast<size_t>(r)];
        table->print("%.17g ", distanceBetween(P1_, X));
        table->print("%.17g %.17g %.17g ", X[0], X[1], X[2]);
        for (int c = 0; c < K; c++) table->print("%.17g ", values[static_cast<size_t>(r) * K + c]);
        table->print("  \n");
      }
    }
    const std::string stagedEdges = outputs.stage("edges.mesh");
    if (stagedEdges.empty()) return LUM_FILE_ERROR;
    CheckedFile edges(stagedEdges.c_str(), "edges.mesh");
    if (!edges.isOpen()) return fileError(edges, why);
    lum_Printf("  Writing mesh of edges: edges.mesh\n");
    lum_PrintLineMesh(edges, mesh);
    if (table && !table->close()) return fileError(*table, why);
    if (!edges.close()) return fileError(edges, why);
    const bool written = outputs.commit();
    if (why) *why = outputs.report();
    return written ? 0 : LUM_FILE_ERROR;
  }

private:
  // An end far beyond the mesh (over 1e6 times its extent from it) is known only to a rounding that may
  // exceed the elements, and every element would seem to touch the line: the segment is then sampled between
  // its points on the two planes across its main direction that bound the mesh's box enlarged by its extent,
  // where no element lies, so that the chords are the same. A segment that ends near the mesh, or does not
  // reach those planes, is sampled whole. The points are reached by steps along the exact direction P2 - P1,
  // so that they stay on the given line to the rounding of their own coordinates (a line parallel to an axis
  // keeps its other coordinates exactly), and their distance to the line is measured: false when it exceeds
  // 1e-6 of the mesh's extent where the line passes near the mesh (ends too far out for the rounding).
  bool narrowToMesh() {
    const int dims = line_.dims;
    double box[6];
    LumStatus status{};
    if (lum_GetBoundingBox(object_, box, &status) != LUM_SUCCESS) return true;
    double lo[3], hi[3], extent = 0;
    for (int d = 0; d < dims; d++) {
      lo[d] = box[2 * d], hi[d] = box[2 * d + 1];
      extent = std::max(extent, hi[d] - lo[d]);
    }
    double reach = 0; // how far the farther end lies outside the box
    for (const double *P : {line_.P1, line_.P2})
      for (int d = 0; d < dims; d++) reach = std::max({reach, lo[d] - P[d], P[d] - hi[d]});
    if (!(reach > 1e6 * extent) || !(extent > 0)) return true;
    const double *P1 = line_.P1, *P2 = line_.P2, *D = line_.D;
    int a = 0; // the main direction
    for (int d = 1; d < dims; d++)
      if (std::fabs(D[d]) > std::fabs(D[a])) a = d;
    const double low = lo[a] - extent, high = hi[a] + extent;
    if (std::max(P1[a], P2[a]) < low || std::min(P1[a], P2[a]) > high) return true;
    const double planes[2] = {D[a] > 0 ? low : high, D[a] > 0 ? high : low};
    const double *given[2] = {P1, P2};
    double off = 0; // the farthest a narrowed end lies from the given line
    bool placed = true;
    for (int k = 0; k < 2; k++) {
      std::copy(given[k], given[k] + 3, near_[k]);
      if (given[k][a] >= low && given[k][a] <= high) continue;
      stepAlongLine(P1, P2, a, planes[k], near_[k]);
      const double distance = distanceToLine(P1, P2, near_[k], dims);
      placed = placed && distance <= 1e-6 * extent;
      off = std::max(off, distance);
    }
    line_ = lineThrough(near_[0], near_[1], dims);
    if (placed) return true;
    // A narrowed segment that passes the box beyond an axis's side, farther than it may lie from the line,
    // meets no element: that is what is said then.
    const double margin = 2 * off;
    for (int d = 0; d < dims; d++)
      if ((near_[0][d] < lo[d] - margin && near_[1][d] < lo[d] - margin) ||
          (near_[0][d] > hi[d] + margin && near_[1][d] > hi[d] + margin))
        return true;
    return false;
  }

  bool valid(const int *nodes, int n) const {
    for (int i = 0; i < n; i++)
      if (nodes[i] < 1 || nodes[i] > nbrVer_) return false;
    return true;
  }
  const double *vertex(int v) const { return crd_ + 3 * static_cast<int64_t>(v); }

  // Keeps the chord when it lies within the segment and has a length. `corners` (planar elements) are the
  // element's vertices in order around it, so that a chord from one of them to the next is known to run
  // along a side: the segment then lies on that mesh edge.
  void keep(const Chord &chord, const int *corners = nullptr, int nbrCorners = 0) {
    if (!(chord.t1 - chord.t0 > std::max(chord.tol0, chord.tol1))) return; // the line only touches it
    if (chord.t0 < -chord.tol0 || chord.t1 > 1 + chord.tol1) return;       // it reaches beyond P1 or P2
    const double t0 = std::max(0.0, chord.t0), t1 = std::min(1.0, chord.t1);
    ChordEnd ends[2];
    for (int k = 0; k < 2; k++) {
      const SimplexOnLine *s = k ? chord.last : chord.first;
      ChordEnd &end = ends[k];
      end.t = k ? t1 : t0, end.tol = k ? chord.tol1 : chord.tol0, end.n = s->n;
      std::copy(s->nodes, s->nodes + s->n, end.nodes);
      s->weightsAt(end.t, end.weights);
      end.onEdge = false;
    }
    const int a = vertexOf(ends[0]), b = vertexOf(ends[1]);
    if (corners && a >= 0 && b >= 0) {
      const int *first = std::find(corners, corners + nbrCorners, ends[0].nodes[a]);
      const int *second = std::find(corners, corners + nbrCorners, ends[1].nodes[b]);
      const long apart = std::labs(static_cast<long>(first - second));
      ends[0].onEdge = ends[1].onEdge = apart == 1 || apart == nbrCorners - 1;
    }
    ends_.insert(ends_.end(), ends, ends + 2);
  }

  // The file's failure, printed and given in `why`.
  static int fileError(const CheckedFile &file, std::string *why) {
    if (why) *why = file.failure();
    return file.reportError();
  }

  LumObject *object_;
  bool volume_;
  Line line_;         // the segment sampled
  const double *P1_;  // the first end given, from which lengths are measured
  double near_[2][3]; // the ends of the segment sampled when it is narrowed to the mesh
  const double *crd_ = nullptr;
  int nbrVer_ = 0;
  VertexColumns columns_;
  std::vector<ChordEnd> ends_; // two per chord kept, in chord order
};

// The degree-1 triangles and quadrilaterals of a mesh stored with three coordinates lie at one z when their
// vertices' z span at most 1e-9 of their extent in x and y (the test of the Jacobian keys); `z` receives
// the span.
bool planarElementsAtOneZ(const LumObject *object, double z[2]) {
  double lo = HUGE_VAL, hi = -HUGE_VAL, box[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (EntTyp typ : {LUM_TYP_TRI, LUM_TYP_QUA}) {
    const LumKind *kind = lum_KindOfTyp(typ);
    const LumEntityArrays &arrays = lum_Arrays(object, *kind);
    const int64_t last = static_cast<int64_t>(arrays.nbr + 1) * kind->nodes;
    for (int64_t k = kind->nodes; arrays.nod && k < last; k++) {
      const int v = arrays.nod[k];
      if (v < 1 || v > object->Ver.nbr || !object->crdVer) continue;
      const double *p = object->crdVer + 3 * static_cast<int64_t>(v);
      box[0] = std::min(box[0], p[0]), box[1] = std::max(box[1], p[0]);
      box[2] = std::min(box[2], p[1]), box[3] = std::max(box[3], p[1]);
      lo = std::min(lo, p[2]), hi = std::max(hi, p[2]);
    }
  }
  z[0] = lo, z[1] = hi;
  return !(hi - lo > 1e-9 * std::max(box[1] - box[0], box[3] - box[2]));
}

} // namespace

LumLineSampling lum_LineSamplingOf(const LumObject *object, std::string *refusal) {
  if (!object) return LumLineSampling::None;
  std::string why;
  if (object->dim == 2) {
    why = lum_HandledKindsRefusal(object, {LUM_TYP_TRI, LUM_TYP_QUA});
    if (why.empty()) return LumLineSampling::Planar;
  } else {
    if (lum_Arrays(object, *lum_KindOfTyp(LUM_TYP_TET)).nbr > 0) return LumLineSampling::Volume;
    const bool planarKinds = lum_Arrays(object, *lum_KindOfTyp(LUM_TYP_TRI)).nbr > 0 ||
                             lum_Arrays(object, *lum_KindOfTyp(LUM_TYP_QUA)).nbr > 0;
    double z[2];
    const bool flat = planarKinds && planarElementsAtOneZ(object, z);
    if (flat) return LumLineSampling::Planar;
    char span[80] = "";
    if (planarKinds) snprintf(span, sizeof span, ", with z from %g to %g", z[0], z[1]);
    why = lum_HandledKindsRefusal(object, {LUM_TYP_TET},
                                  ", or Triangles Quadrilaterals whose vertices share one z", span);
  }
  if (refusal) *refusal = why;
  return LumLineSampling::None;
}

int PlotOverLine(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                 std::string *why, LumOutputGroup::LockWait *lockWait) {
  if (!object || (object->dim != 2 && object->dim != 3)) return LUM_FAILURE;
  std::string refusal;
  switch (lum_LineSamplingOf(object, &refusal)) {
  case LumLineSampling::Planar:
    return PlotOverLine2D(object, P1, P2, fileName, why, lockWait);
  case LumLineSampling::Volume:
    return PlotOverLine3D(object, P1, P2, fileName, why, lockWait);
  default:
    return refuse(refusal, why);
  }
}

int PlotOverLine2D(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                   std::string *why, LumOutputGroup::LockWait *lockWait) {
  return lum_GuardValue("PlotOverLine2D", LUM_FAILURE, [&]() -> int {
    if (!object) return LUM_FAILURE;
    LinePlot plot(object, P1, P2, false);
    int result = 0;
    if (!plot.prepare(why, &result)) return result;
    plot.scanPlanar();
    return plot.write(fileName, object->dim == 3 ? 3 : 2, why, lockWait);
  });
}

int PlotOverLine3D(LumObject *object, const double P1[3], const double P2[3], const char *fileName,
                   std::string *why, LumOutputGroup::LockWait *lockWait) {
  return lum_GuardValue("PlotOverLine3D", LUM_FAILURE, [&]() -> int {
    if (!object) return LUM_FAILURE;
    LinePlot plot(object, P1, P2, true);
    int result = 0;
    if (!plot.prepare(why, &result)) return result;
    plot.scanTetrahedra();
    return plot.write(fileName, 3, why, lockWait);
  });
}

int lum_LinePointsOverflow(const LumObject *object, const double P1[3], const double P2[3],
                           const char **reason) {
  if (reason) *reason = "the segment overflows single precision on the mesh box";
  // A planar mesh is cut in x and y: the heights of P1 and P2 place nothing, and only the rows' heights and
  // lengths, written as doubles, come from them. Those overflow only when the heights' difference does.
  const int dims = lum_LineSamplingOf(object) == LumLineSampling::Planar ? 2 : 3;
  if (dims == 2 && !std::isfinite(P2[2] - P1[2])) {
    if (reason) *reason = "the heights of P1 and P2 lie too far apart: their difference overflows a double";
    return 3;
  }
  const double inf = std::numeric_limits<double>::infinity();
  double box[6] = {inf, -inf, inf, -inf, inf, -inf};
  const int n = object && object->crdVer ? object->Ver.nbr : 0;
  for (int64_t v = 1; v <= n; v++)
    for (int c = 0; c < dims; c++) {
      const double x = object->crdVer[3 * v + c];
      box[2 * c] = std::min(box[2 * c], x);
      box[2 * c + 1] = std::max(box[2 * c + 1], x);
    }
  // How far each point lies outside the vertices' box (its own size without vertices).
  double far[2] = {0, 0};
  const double *P[2] = {P1, P2};
  for (int k = 0; k < 2; k++)
    for (int c = 0; c < dims; c++) {
      const double x = P[k][c];
      far[k] = std::max(far[k], n ? std::max(box[2 * c] - x, x - box[2 * c + 1]) : std::fabs(x));
    }
  bool fits = true;
  for (int k = 0; k < 2; k++)
    for (int c = 0; c < dims; c++) {
      fits = fits && lumFiniteSingle(P[k][c]);
      box[2 * c] = std::min(box[2 * c], P[k][c]);
      box[2 * c + 1] = std::max(box[2 * c + 1], P[k][c]);
    }
  // The sampler measures every point along the segment by its value on the plane through P1 normal to it
  // (in x and y for a planar mesh, whose box then spans no z).
  double D[3] = {0, 0, 0}, offset = 0;
  for (int c = 0; c < dims; c++) D[c] = P2[c] - P1[c], offset -= D[c] * P1[c];
  const double plane[4] = {D[0], D[1], D[2], offset};
  if (fits && lumPlaneDrawable(plane, box)) return 0;
  return far[0] > far[1] ? 1 : far[1] > far[0] ? 2 : 3;
}
