/*
 * Builds line glyphs in double precision and packs them as float vertex runs. Each metric glyph
 * reads a point through Metric::read, samples vertices with Metric::at over sine and cosine tables
 * from LumCircleTable, and hands each run to appendLine. appendLine rejects a run if any vertex is
 * non-finite; otherwise it writes the run mapped into the frame. appendGlyph records the sizes
 * first, so a glyph of several runs is removed whole when one of its runs fails. Arrows take their
 * side direction from LumArrowPerpendicular and a cross product, and are written unmapped or, when
 * coloured, as GL_LINES pairs with a colour on each vertex.
 */
#include "render/glyph_geometry.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double kTwoPi = 6.283185307179586;
// The tables hold LUM_GLYPH_THETA + 1 entries, so a run of kRing vertices walks the whole table
// and ends on the copy of entry 0, which closes the ring.
constexpr int kRing = LUM_GLYPH_THETA + 1; // vertices of a closed ring or of a meridian

// Owns the two malloc'd tables and frees them when it goes out of scope; ok() is false after an
// allocation failure, when both pointers are null.
struct CircleTable {
  double *sin = nullptr, *cos = nullptr;
  explicit CircleTable(int n) { LumCircleTable(&sin, &cos, n); }
  ~CircleTable() {
    free(sin);
    free(cos);
  }
  bool ok() const { return sin && cos; }
};

bool finite3(const double p[3]) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// One point's metric: centre, semi-axes and directions; false when the glyph cannot be drawn.
struct Metric {
  double p[3];
  double r[3];
  const double *e;

  // Keeps a pointer to the nine direction numbers instead of copying them. Only the first two or
  // three eigenvalues are checked, but all nine direction numbers must be finite even in 2-D. Any
  // dim other than 2 is treated as 3-D.
  bool read(int dim, const double *point, const double *lambda, const double *vectors) {
    e = vectors;
    for (int c = 0; c < 3; c++) p[c] = point[c];
    const int used = dim == 2 ? 2 : 3;
    for (int i = 0; i < used; i++) {
      // The negated comparison also rejects NaN, which fails every comparison.
      if (!(lambda[i] > 0) || !std::isfinite(lambda[i])) return false;
      // Example: lambda 4 gives 0.5 / 2 = 0.25 in 3-D and 1 / 2 = 0.5 in 2-D. The 1e-6 floor keeps
      // the semi-axis positive for a huge eigenvalue.
      r[i] = std::fmax((dim == 2 ? 1.0 : 0.5) / std::sqrt(lambda[i]), 1e-6);
    }
    for (int i = 0; i < 9; i++)
      if (!std::isfinite(e[i])) return false;
    return finite3(p);
  }
  // Point at longitude entry k and colatitude entry j (3-D), or on the ellipse at entry k (2-D).
  void at(int dim, const CircleTable &theta, const CircleTable *phi, int k, int j, double out[3]) const {
    if (dim == 2) {
      out[0] = p[0] + r[0] * theta.cos[k] * e[0] + r[1] * theta.sin[k] * e[1];
      out[1] = p[1] + r[0] * theta.cos[k] * e[2] + r[1] * theta.sin[k] * e[3];
      out[2] = p[2];
      return;
    }
    // sin of the colatitude scales the two equatorial axes and cos scales the third, so entry j =
    // 0 puts the point at p + r2 times (e6, e7, e8).
    const double a = r[0] * phi->sin[j] * theta.cos[k], b = r[1] * phi->sin[j] * theta.sin[k],
                 c = r[2] * phi->cos[j];
    for (int i = 0; i < 3; i++) out[i] = p[i] + a * e[i] + b * e[3 + i] + c * e[6 + i];
  }
};

// Maps a point to (q - centre) * scale before narrowing to float; the frame {0, 0, 0, 1} leaves it
// unchanged.
void pushFrame(std::vector<float> &xyz, const double frame[4], const double q[3]) {
  for (int c = 0; c < 3; c++) xyz.push_back(static_cast<float>((q[c] - frame[c]) * frame[3]));
}

void push(std::vector<float> &xyz, const double q[3]) {
  for (int c = 0; c < 3; c++) xyz.push_back(static_cast<float>(q[c]));
}

// Appends one run of vertices as a line of the record, unless a vertex is not finite.
template <class Fill> bool appendLine(LumGlyphLines &lines, const double frame[4], int n, Fill fill) {
  // The run is filled in doubles first, so a non-finite vertex rejects the line before the record
  // is touched.
  std::vector<double> run(3 * n);
  for (int i = 0; i < n; i++) {
    fill(i, &run[3 * i]);
    if (!finite3(&run[3 * i])) return false;
  }
  // The vertex count is read before the push, so it is the index of the run's first vertex, for
  // example 62 after two rings of 31.
  lines.first.push_back(lines.nbrVertices());
  lines.count.push_back(n);
  for (int i = 0; i < n; i++) pushFrame(lines.xyz, frame, &run[3 * i]);
  return true;
}

// Appends the glyph's lines all together or not at all.
template <class Build> void appendGlyph(LumGlyphLines &lines, Build build) {
  // first and count always grow together, so one saved size serves both.
  const size_t vertices = lines.xyz.size(), runs = lines.first.size();
  if (build()) return;
  // On failure the record is cut back to these sizes, which drops every line the glyph had already
  // appended.
  lines.xyz.resize(vertices);
  lines.first.resize(runs);
  lines.count.resize(runs);
}

void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

void LumCircleTable(double **sinTable, double **cosTable, int n) {
  const int m = n < 0 ? -n : n;
  double *s = static_cast<double *>(calloc(m + 1, sizeof(double)));
  double *c = static_cast<double *>(calloc(m + 1, sizeof(double)));
  if (!s || !c) {
    free(s);
    free(c);
    *sinTable = *cosTable = nullptr;
    return;
  }
  // Dividing by the signed n makes a negative n step backwards; for example, -30 gives a step of
  // -2pi/30. n = 0 is replaced by 1 only to avoid a division by zero, and leaves a single entry
  // (0, 1).
  const double step = kTwoPi / (n != 0 ? n : 1);
  s[0] = 0.0;
  c[0] = 1.0;
  for (int k = 1; k < m; k++) {
    s[k] = std::sin(k * step);
    c[k] = std::cos(k * step);
  }
  // The last entry is copied rather than computed, so a closed ring ends exactly on its start
  // despite rounding.
  s[m] = s[0];
  c[m] = c[0];
  *sinTable = s;
  *cosTable = c;
}

LumGlyphLines LumMetricEllipsoidLines(int dim, int nbrPoints, const double *points, const double frame[4],
                                      const double *eigenvalues, const double *eigenvectors) {
  LumGlyphLines lines;
  // phi's 2 * LUM_GLYPH_PHI divisions of a full turn give 61 entries, and entries 0..30 span
  // colatitude 0 to pi, pole to pole.
  const CircleTable theta(-LUM_GLYPH_THETA), phi(2 * LUM_GLYPH_PHI);
  if (!theta.ok() || !phi.ok() || !points || !eigenvalues || !eigenvectors) return lines;
  for (int i = 0; i < nbrPoints; i++) {
    Metric m;
    // A point whose metric cannot be read is skipped and leaves neither vertices nor a run.
    if (!m.read(dim, points + 3 * i, eigenvalues + 3 * i, eigenvectors + 9 * i)) continue;
    appendGlyph(lines, [&] {
      if (dim == 2)
        return appendLine(lines, frame, kRing, [&](int k, double *q) { m.at(2, theta, nullptr, k, 0, q); });
      // Only colatitude entries 1..29 are used, because entries 0 and 30 are the poles, where a
      // ring would collapse to one point.
      for (int j = 1; j < LUM_GLYPH_PHI; j++)
        if (!appendLine(lines, frame, kRing, [&](int k, double *q) { m.at(3, theta, &phi, k, j, q); }))
          return false;
      return true;
    });
  }
  return lines;
}

LumGlyphLines LumMetricMeridianLines(int dim, const double *point, const double frame[4],
                                     const double *eigenvalues, const double *eigenvectors) {
  LumGlyphLines lines;
  const CircleTable theta(-LUM_GLYPH_THETA), phi(2 * LUM_GLYPH_PHI);
  Metric m;
  if (dim == 2 || !theta.ok() || !phi.ok() || !point || !eigenvalues || !eigenvectors ||
      !m.read(dim, point, eigenvalues, eigenvectors))
    return lines;
  appendGlyph(lines, [&] {
    // Longitudes stop at 29 because entry 30 repeats entry 0. Each meridian takes colatitude
    // entries 0..30.
    for (int k = 0; k < LUM_GLYPH_THETA; k++)
      if (!appendLine(lines, frame, LUM_GLYPH_PHI + 1,
                      [&](int j, double *q) { m.at(3, theta, &phi, k, j, q); }))
        return false;
    return true;
  });
  return lines;
}

LumGlyphLines LumMetricAxesLines(int dim, int nbrPoints, const double *points, const double frame[4],
                                 const double *eigenvalues, const double *eigenvectors) {
  LumGlyphLines lines;
  if (!points || !eigenvalues || !eigenvectors) return lines;
  const int axes = dim == 2 ? 2 : 3;
  for (int i = 0; i < nbrPoints; i++) {
    Metric m;
    if (!m.read(dim, points + 3 * i, eigenvalues + 3 * i, eigenvectors + 9 * i)) continue;
    appendGlyph(lines, [&] {
      // Vertex v lies on axis v / 2, at the minus end for even v and the plus end for odd v; for
      // example, v = 3 is p + r1 times the second direction.
      return appendLine(lines, frame, 2 * axes, [&](int v, double *q) {
        const int axis = v / 2;
        const double sign = v % 2 ? 1.0 : -1.0;
        for (int c = 0; c < 3; c++) q[c] = m.p[c];
        const int components = dim == 2 ? 2 : 3;
        // The direction stride equals the component count, so in 2-D axis 1 reads e2 and e3, and z
        // keeps the centre's value.
        for (int c = 0; c < components; c++) q[c] += sign * m.r[axis] * m.e[components * axis + c];
      });
    });
  }
  return lines;
}

LumGlyphLines LumMatrixCrossLines(int dim, const double *point, const double frame[4], const double *matrix) {
  LumGlyphLines lines;
  if (!point || !matrix) return lines;
  const int rows = dim == 2 ? 2 : 3;
  // A single run needs no appendGlyph, because appendLine keeps or drops it whole.
  appendLine(lines, frame, 2 * rows, [&](int v, double *q) {
    const int row = v / 2;
    const double sign = v % 2 ? 1.0 : -1.0;
    for (int c = 0; c < 3; c++) q[c] = point[c];
    for (int c = 0; c < rows; c++) q[c] += sign * matrix[rows * row + c];
  });
  return lines;
}

bool LumArrowPerpendicular(const double d[3], double q[3]) {
  int by;
  if (std::fabs(d[0]) > 1e-6)
    by = 0;
  else if (std::fabs(d[1]) > 1e-6)
    by = 1;
  else if (std::fabs(d[2]) > 1e-6)
    by = 2;
  else if (std::fabs(d[0]) > 1e-12)
    by = 0;
  else if (std::fabs(d[2]) > 1e-12)
    by = 2;
  else
    by = 1;
  if (d[by] == 0.0) return false;
  q[0] = q[1] = q[2] = 1.0;
  // The other two components are set to 1 and this one is solved from d . q = 0. For example, d =
  // (0, 0, 2) picks by = 2 and gives q = (1, 1, 0), normalised to about (0.707, 0.707, 0).
  q[by] = -(d[(by + 1) % 3] + d[(by + 2) % 3]) / d[by];
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  for (int c = 0; c < 3; c++) q[c] /= length;
  return finite3(q);
}

LumGlyphLines LumArrowLines(int nbrArrows, const double *bases, const double *directions, double scale) {
  LumGlyphLines lines;
  if (!bases || !directions) return lines;
  const double identity[4] = {0, 0, 0, 1};
  // back is negative, so adding it moves from the tip towards the base; both offsets scale with L
  // = scale / 10.
  const double L = scale / 10, back = -0.9781476007338057 * L, side = 0.2079116908177593 * L;
  for (int i = 0; i < nbrArrows; i++) {
    const double *b = bases + 3 * i, *d = directions + 3 * i;
    double q[3], c[3];
    if (!LumArrowPerpendicular(d, q)) continue;
    // c = d x q is perpendicular to both d and q and gives the sideways direction of the barbs.
    cross(d, q, c);
    double t[3], m[3], barb1[3], barb2[3];
    for (int k = 0; k < 3; k++) {
      t[k] = b[k] + scale * d[k];
      // m is the shaft end at 0.92 of the length, where the outline leaves and rejoins the shaft.
      m[k] = b[k] + 0.92 * scale * d[k];
      barb1[k] = t[k] + back * d[k] + side * c[k];
      barb2[k] = t[k] + back * d[k] - side * c[k];
    }
    const double *vertices[6] = {b, m, barb1, t, barb2, m};
    appendLine(lines, identity, 6, [&](int v, double *out) {
      for (int k = 0; k < 3; k++) out[k] = vertices[v][k];
    });
  }
  return lines;
}

LumColoredLines LumVectorArrowLines(int nbrArrows, const double *bases, int dim, const double *vectors,
                                    const double *colours, double scale) {
  LumColoredLines arrows;
  if (!bases || !vectors || !colours) return arrows;
  const double h = 0.125 * scale;
  // The head length is h = scale / 8, and 2-D and 3-D use different barb spreads.
  const double side = (dim == 2 ? 0.42261826174069944 : 0.2079116908177593) * h;
  const double back = (dim == 2 ? -0.9063077870366499 : -0.9781476007338057) * h;
  for (int i = 0; i < nbrArrows; i++) {
    const double *b = bases + 3 * i, *d = vectors + 3 * i;
    double q[3], c[3];
    if (!LumArrowPerpendicular(d, q)) continue;
    cross(d, q, c);
    double t[3], barb[4][3];
    for (int k = 0; k < 3; k++) {
      t[k] = b[k] + scale * d[k];
      barb[0][k] = t[k] + back * d[k] + side * c[k];
      barb[1][k] = t[k] + back * d[k] - side * c[k];
    }
    // These are pointers, not copies, so the z change below still reaches barb[0] and barb[1]. The
    // pairs are the shaft and the two barbs.
    std::vector<const double *> vertices = {b, t, barb[0], t, barb[1], t};
    if (dim == 2) {
      // In 2-D the barbs take the tip's z, which keeps the head in the plane.
      barb[0][2] = barb[1][2] = t[2];
    } else {
      const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      const double unitC[3] = {c[0] / length, c[1] / length, c[2] / length};
      double e[3];
      // e is perpendicular to both d and c and gives a second pair of barbs across the first.
      cross(d, unitC, e);
      for (int k = 0; k < 3; k++) {
        barb[2][k] = t[k] + back * d[k] + side * e[k];
        barb[3][k] = t[k] + back * d[k] - side * e[k];
      }
      vertices.insert(vertices.end(), {barb[2], t, barb[3], t});
    }
    // Every vertex is checked before any is written, so an arrow is kept or dropped whole.
    bool finite = true;
    for (const double *v : vertices) finite = finite && finite3(v);
    if (!finite) continue;
    for (const double *v : vertices) {
      push(arrows.xyz, v);
      // The colour is repeated for each vertex, which keeps rgb the same length as xyz.
      for (int k = 0; k < 3; k++) arrows.rgb.push_back(static_cast<float>(colours[3 * i + k]));
    }
    arrows.nbrArrows++;
  }
  return arrows;
}
