#include "lummsh/validity/quality_tetrahedra.h"

#include "lummsh/topology/topology.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The six edge vectors of a tetrahedron from its three edges at p0: e1, e2, e3, e2 - e1, e3 - e1, e3 - e2.
void edgeVectors(const double p[12], double edges[6][3]) {
  for (int k = 0; k < 3; k++) {
    double e1 = p[3 + k] - p[k], e2 = p[6 + k] - p[k], e3 = p[9 + k] - p[k];
    edges[0][k] = e1;
    edges[1][k] = e2;
    edges[2][k] = e3;
    edges[3][k] = e2 - e1;
    edges[4][k] = e3 - e1;
    edges[5][k] = e3 - e2;
  }
}

// (e1 x e2) . e3: six times the signed volume.
double tripleProduct(const double e1[3], const double e2[3], const double e3[3]) {
  return (e1[1] * e2[2] - e1[2] * e2[1]) * e3[0] + (e1[2] * e2[0] - e1[0] * e2[2]) * e3[1] +
         (e1[0] * e2[1] - e1[1] * e2[0]) * e3[2];
}

// The quality from the measured squared-length sum and volume; 0 (with the message) when the volume is not
// above the threshold scaled by the cube of the mean edge length. NaN coordinates also give 0.
double qualityOf(double S, double volume) {
  double meanSquare = std::fabs(S) / 6.0;
  double threshold = LUM_TET_VOLUME_THRESHOLD * meanSquare * std::sqrt(meanSquare);
  if (!(volume > threshold)) {
    lum_Printf("volume almost zero, need to set a quality \n");
    return 0.0;
  }
  return ((LUM_TET_QUALITY_CONSTANT * S) * std::sqrt(std::fabs(S))) / volume;
}

} // namespace

double TetQuality(const double points[12]) {
  double e[6][3];
  edgeVectors(points, e);
  double det = tripleProduct(e[0], e[1], e[2]);
  double S = 0.0;
  for (const auto &v : e) S += v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  return qualityOf(S, det);
}

double TetQualityInMetric(const double points[12], const double metrics[24]) {
  double m[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int v = 0; v < 4; v++)
    for (int k = 0; k < 6; k++) m[k] += 0.25 * metrics[6 * v + k];
  double detM = m[0] * (m[3] * m[5] - m[4] * m[4]) - m[1] * (m[1] * m[5] - m[4] * m[2]) +
                m[2] * (m[1] * m[4] - m[3] * m[2]);
  double delta = std::sqrt(std::fabs(detM));
  double e[6][3];
  edgeVectors(points, e);
  double volume = delta * tripleProduct(e[0], e[1], e[2]);
  double S = 0.0;
  for (const auto &v : e)
    S += m[0] * v[0] * v[0] + 2.0 * m[1] * v[0] * v[1] + 2.0 * m[2] * v[0] * v[2] + m[3] * v[1] * v[1] +
         2.0 * m[4] * v[1] * v[2] + m[5] * v[2] * v[2];
  return qualityOf(S, volume);
}

namespace {

// The metric the qualities are measured in: a vertex field (six values from 6v) or a tetrahedra field
// (entity i's nbrNod blocks of six values: one metric for the element, or one per vertex node).
struct MetricChoice {
  const double *values = nullptr;
  bool atVertices = false;
  int nbrNod = 0;

  void fill(const int *nodes, int tet, double metrics[24]) const {
    for (int v = 0; v < 4; v++) {
      const double *src = atVertices
                              ? values + 6 * static_cast<size_t>(nodes[v])
                              : values + 6 * (static_cast<size_t>(tet) * nbrNod + (nbrNod == 1 ? 0 : v));
      for (int k = 0; k < 6; k++) metrics[6 * v + k] = src[k];
    }
  }
};

// The first record of a list when it is a 3-D Metric field with values for `count` entities.
const LumSolution *metricField(LumObject *mesh, SolTyp sol, int count) {
  LumSolution **list = lum_SolutionListOfTyp(mesh, sol);
  const LumSolution *first = list ? *list : nullptr;
  if (!first || first->fieldTyp != LUM_METRIC || first->dim != 3 || !first->values || first->nbrEnt < count)
    return nullptr;
  return first;
}

MetricChoice chooseMetric(LumObject *mesh, int nTet) {
  MetricChoice choice;
  if (const LumSolution *ver = metricField(mesh, LUM_SOL_VER, mesh->Ver.nbr)) {
    choice.values = ver->values;
    choice.atVertices = true;
  } else if (const LumSolution *tet = metricField(mesh, lum_ShapeDeg2SolTyp(LUM_TET, 1), nTet)) {
    if (tet->nbrNod == 1 || tet->nbrNod >= 4) {
      choice.values = tet->values;
      choice.nbrNod = tet->nbrNod;
    }
  }
  return choice;
}

struct EdgeExtreme {
  double length;
  int ends[2] = {0, 0};
};

} // namespace

void lum_ComputeQualityOfTetrahedra(LumObject *mesh, double **result) {
  if (!result) return;
  *result = nullptr;
  if (!mesh) return;
  LumStatus status{};
  int nTet = 0;
  lum_GetNumberOfEntities(mesh, LUM_TYP_TET, &nTet, &status);
  // Released with free() like the object's other arrays; a large one sits on huge pages.
  double *quality = static_cast<double *>(lum_LargeAlloc((static_cast<size_t>(nTet) + 1) * sizeof(double)));
  if (!quality) {
    lum_Printf("  ## ERROR: not enough memory to compute the quality of %d tetrahedra\n", nTet);
    return;
  }
  quality[0] = 0.0;
  *result = quality;

  MetricChoice metric = chooseMetric(mesh, nTet);
  lum_Printf("\n Computation of quality of tetrahedra \n");
  if (metric.values)
    lum_Printf("  The metric is used to compute the quality \n");
  else
    lum_Printf("  There is no metric. Lengths, areas and volumes are used to compute the quality\n");

  EdgeExtreme shortest{std::numeric_limits<double>::infinity()};
  EdgeExtreme longest{-std::numeric_limits<double>::infinity()};
  const double *crd = mesh->crdVer;
  const int *nod = mesh->Tet.nod;
  for (int i = 1; i <= nTet; i++) {
    const int *nodes = nod + 4 * static_cast<size_t>(i);
    double points[12], metrics[24];
    for (int v = 0; v < 4; v++)
      for (int k = 0; k < 3; k++) points[3 * v + k] = crd[3 * static_cast<size_t>(nodes[v]) + k];
    if (metric.values) {
      metric.fill(nodes, i, metrics);
      quality[i] = TetQualityInMetric(points, metrics);
    } else {
      quality[i] = TetQuality(points);
    }

    int nbrEdg = 0, edges[6 * LUM_EDGE_SLOT];
    lum_GetEntityEdges(mesh, i, LUM_TYP_TET, &nbrEdg, edges, &status);
    for (int e = 0; e < nbrEdg; e++) {
      const int *ends = edges + LUM_EDGE_SLOT * e;
      const double *a = crd + 3 * static_cast<size_t>(ends[0]), *b = crd + 3 * static_cast<size_t>(ends[1]);
      double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                (b[2] - a[2]) * (b[2] - a[2]));
      if (length < shortest.length) shortest = {length, {ends[0], ends[1]}};
      if (length > longest.length) longest = {length, {ends[0], ends[1]}};
    }
  }
  lum_SetValues(mesh, LUM_TYP_TET, quality, &status);
  if (nTet < 1) return; // no edge to report
  lum_Printf("  Length minimal edge %15.7e [%12d %12d] \n", shortest.length, shortest.ends[0],
             shortest.ends[1]);
  lum_Printf("  Length maximal edge %15.7e [%12d %12d] \n", longest.length, longest.ends[0], longest.ends[1]);
}
