/*
 * Closed-form scalar fields and two drivers that use them. A keyword table maps names to field
 * functions, and lambdas adapt the fields that take no length p. lum_ConstructAnalyticSolution
 * looks the keyword up, checks the degree and runs constructKind over eight fixed element and
 * solution kind pairs. constructKind maps each solution node from reference to physical
 * coordinates through the degree-1 basis, evaluates the field there and keeps the values only in a
 * local array. lum_WriteAnalyticSolution evaluates AnalyticTest at the vertices, links the result
 * at the head of the vertex solutions and writes them.
 */
#include "lummsh/editing/analytic_solutions.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/io/mesh_io.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;

// Binds a keyword to a field; every entry takes p, and the wrapped fields simply ignore it.
struct AnalyticField {
  const char *keyword;
  double (*value)(double x, double y, double z, double p);
};

// clang-format off
const AnalyticField analyticFields[] = {
  {"Mode", AnalyticMode},
  {"GaussRad", AnalyticGaussRad},
  {"GaussRad1", AnalyticGaussRad1},
  {"SolQ1", [](double x, double y, double z, double) { return AnalyticSolQ1(x, y, z); }},
  {"SolQ2", [](double x, double y, double z, double) { return AnalyticSolQ2(x, y, z); }},
  {"SolP1", [](double x, double y, double z, double) { return AnalyticSolP1(x, y, z); }},
  {"SolP2", [](double x, double y, double z, double) { return AnalyticSolP2(x, y, z); }},
  {"PlaneWave", [](double x, double, double, double p) { return AnalyticPlaneWave(x, p); }},
  {"SolKav", [](double x, double y, double z, double) { return AnalyticSolKav(x, y, z); }},
  {"Test", AnalyticTest},
};

// The element kinds and solution kinds of the constructed values.
const int constructedKinds[8][2] = {{5, 103}, {7, 104}, {13, 110}, {14, 111},
                                    {20, 117}, {21, 118}, {27, 124}, {28, 125}};
// clang-format on

const AnalyticField *fieldOf(const char *keyword) {
  // Linear search by exact, case-sensitive match; a null keyword matches nothing, so the caller
  // reports it as unknown.
  for (const AnalyticField &f : analyticFields)
    if (keyword && strcmp(keyword, f.keyword) == 0) return &f;
  return nullptr;
}

// The values of one element kind at its solution nodes of the degree; prints as it goes.
void constructKind(LumObject *obj, EntTyp typ, SolTyp solTyp, int degree, double p,
                   const AnalyticField &field) {
  LumStatus status{};
  int nbrEnt = 0, perEnt = 0;
  const int *nodes = lum_GetIndicesArray(obj, typ, &nbrEnt, &perEnt, &status);
  // A kind without entities, or without an index array, is skipped without printing anything.
  if (nbrEnt <= 0 || !nodes) return;
  lum_Printf("nbrEnt %d \n", nbrEnt);
  const int nbrNod = lum_SolTyp2NbrNod(solTyp, degree);
  lum_Printf("nbrNodSol = %d \n", nbrNod);
  // Reference coordinates depend on the shape and the solution degree only: the degree-1 kind serves.
  const EntTyp linear = lum_ShapeDeg2Typ(lum_Typ2Shape(typ), 1);
  // Made before the coordinates so that running out of memory here leaks nothing.
  std::vector<double> values((static_cast<size_t>(nbrEnt) + 1) * nbrNod, 0.0);
  int sizCrd = 0;
  // crd holds sizCrd reference coordinates per node; when it is null the entity loop does not run,
  // but free still runs.
  double *crd = GetCrdNodByTyp(linear, degree, &sizCrd);
  lum_Printf("SizCrd = %d \n", sizCrd);
  lum_Printf("sizEnt = %d \n", perEnt);
  const int nbrVer = obj->Ver.nbr;
  for (int e = 1; e <= nbrEnt && crd; e++) {
    lum_Printf("nbrEnt %d \n", nbrEnt);
    // Entity e's vertex numbers start at perEnt*e, because slot 0 of the index array is unused.
    const int *nod = nodes + static_cast<int64_t>(perEnt) * e;
    for (int j = 0; j < nbrNod; j++) {
      const double *ref = crd + static_cast<int64_t>(sizCrd) * j;
      // Triangles: the barycentric coordinates are the degree-1 basis values.
      double *basis = nullptr;
      int nbrFun = 3;
      // Quadrilaterals weight their vertices by the basis evaluated at the reference point; that
      // call also sets nbrFun, and the array is freed once the sum is done.
      if (linear == LUM_TYP_QUA) basis = GetBasisFunctionsFromCrdNod(linear, ref, &nbrFun);
      const double *phi = basis ? basis : ref;
      double X[3] = {0, 0, 0};
      bool inside = true;
      for (int k = 0; k < nbrFun; k++) {
        // A vertex number outside 1..nbrVer leaves the node's value at 0 rather than reading
        // outside crdVer.
        if (nod[k] < 1 || nod[k] > nbrVer) {
          inside = false;
          break;
        }
        // X is the weighted sum of vertex positions; for example, weights (0.5, 0.5, 0) give the
        // midpoint of the first two vertices.
        for (int c = 0; c < 3; c++) X[c] += phi[k] * obj->crdVer[3 * static_cast<int64_t>(nod[k]) + c];
      }
      free(basis);
      if (inside) values[static_cast<size_t>(e) * nbrNod + j] = field.value(X[0], X[1], X[2], p);
    }
  }
  free(crd);
}

} // namespace

// Product of cosines with period p in each axis: 1 at the origin, and -1 at (p/2, 0, 0).
double AnalyticMode(double x, double y, double z, double p) {
  return std::cos(2 * pi * x / p) * std::cos(2 * pi * y / p) * std::cos(2 * pi * z / p);
}
// Gaussian about the origin with width p; at distance p the value is exp(-1), about 0.368.
double AnalyticGaussRad(double x, double y, double z, double p) {
  return std::exp(-(x * x + y * y + z * z) / (p * p));
}
double AnalyticGaussRad1(double x, double y, double z, double p) {
  return std::exp(-((x - 1) * (x - 1) + y * y + z * z) / (p * p));
}
// Trilinear: at (1,1,1) the value is 7.
double AnalyticSolQ1(double x, double y, double z) {
  return x + y + z + x * y + x * z + y * z + x * y * z;
}
// The trilinear terms plus x²y²z²: at (1,1,1) the value is 8.
double AnalyticSolQ2(double x, double y, double z) {
  return x * x * y * y * z * z + x + y + z + x * y + x * z + y * z + x * y * z;
}
double AnalyticSolP1(double x, double y, double z) {
  return x + y + z;
}
// At (1,1,1) the value is 9.
double AnalyticSolP2(double x, double y, double z) {
  return x + y + z + x * y + x * z + y * z + x * x + y * y + z * z;
}
double AnalyticPlaneWave(double x, double p) {
  return std::cos(2 * pi * x / p);
}
double AnalyticSolKav(double x, double y, double z) {
  const double t = (x - 0.4) * (y - 0.4) * (z - 0.4);
  lum_Printf("t = %f \n", t);
  lum_Printf("M_PI / 50 = %f", pi / 50);
  // t measures the product of offsets from (0.4, 0.4, 0.4); inside (-pi/50, 2pi/50] the sine has
  // full amplitude, outside it is scaled by 0.1. At (0.5,0.5,0.5), t = 0.001 gives sin(0.05),
  // about 0.050.
  return -pi / 50 < t && t <= 2 * pi / 50 ? std::sin(50 * t) : 0.1 * std::sin(50 * t);
}
// Plane wave along x damped by a Gaussian about (0.5, 0.5, 0).
double AnalyticTest(double x, double y, double z, double p) {
  return std::cos(2 * pi * x / p) *
         std::exp(-((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) + z * z) / (p * p));
}

int lum_WriteAnalyticSolution(LumObject *obj, const char *solName, const char *keyword, int degree, double p,
                              LumStatus *status) {
  // A null object returns 0 without touching status.
  if (!obj) return 0;
  int nbrVer = 0;
  lum_GetNumberOfVertices(obj, &nbrVer, status);
  lum_Printf("nbrVer = %d \n", nbrVer);
  lum_Printf("Keyword %s \n", keyword ? keyword : "");
  lum_Printf("degSol %d \n", degree);
  LumSolution *sol = lum_NewSolution();
  // One value per vertex plus an unused slot 0; when either allocation fails, both are freed and 0
  // is returned.
  double *values = lum_NewArray<double>(static_cast<size_t>(nbrVer) + 1);
  if (!sol || !values || !obj->crdVer) {
    free(sol);
    free(values);
    return 0;
  }
  // The solution takes the values array, and each vertex v reads crdVer[3v..3v+2].
  sol->ownsValues = 1;
  sol->dim = obj->dim;
  sol->nbrEnt = nbrVer;
  sol->fieldTyp = LUM_SCALAR;
  sol->nbrNod = 1;
  sol->values = values;
  for (int v = 1; v <= nbrVer; v++) {
    const double *X = obj->crdVer + 3 * static_cast<int64_t>(v);
    values[v] = AnalyticTest(X[0], X[1], X[2], p);
    lum_Printf("iVer %d, val %f \n", v, values[v]);
  }
  // Linked at the head of the vertex solutions, so it is written with them and stays attached to
  // the object after return.
  sol->next = obj->Ver.sol;
  obj->Ver.sol = sol;
  lum_Printf("Now write the solution \n");
  if (lum_WriteSolutionLibRmfio(obj, solName, -2, status) != LUM_SUCCESS) {
    // errno is captured right after the failed write, before lum_Printf can change it.
    const int error = errno;
    lum_Printf("%s \n",
               lum_FileFailure("Error while writing the solution d", solName ? solName : "", error).c_str());
    return LUM_FAILURE;
  }
  return 0;
}

int lum_ConstructAnalyticSolution(LumObject *obj, const char * /*name*/, const char *keyword, int degree,
                                  double p, LumStatus *status) {
  return lum_Guard(status, [&]() -> int {
    // The checks run before any kind is visited, so an unknown keyword or a bad degree computes
    // nothing.
    if (!obj) return lum_ReportNullObject(status);
    const AnalyticField *field = fieldOf(keyword);
    if (!field) {
      lum_Printf("Please specify a keyword treated (for instance Mode) \n");
      return LUM_FAILURE;
    }
    if (degree < 0 || degree > LUM_MAX_DEGREE) {
      lum_SetStatus(status, "Wrong degree %d on input\n", degree);
      return LUM_FAILURE;
    }
    lum_Printf(" \n");
    lum_Printf("Construction of a %s solution \n", keyword);
    for (const auto &kinds : constructedKinds) constructKind(obj, kinds[0], kinds[1], degree, p, *field);
    lum_Printf("Construction of the analytical solution done\n");
    lum_Printf(" \n");
    return LUM_SUCCESS;
  });
}
