/*
 * Applies rigid and affine changes to the vertex coordinates and simple arithmetic to the values
 * of vertex solutions. Coordinates are three doubles per vertex, read at index 3*v for vertices 1
 * to Ver.nbr, so slot 0 is never touched. Scaling and translation share mapVertices. Rotation
 * builds one matrix, moves the coordinates about the centre, then walks the solution list and
 * turns vector and metric fields through rotateField. The three solution operations share
 * shiftAndScale.
 */
#include "lummsh/editing/transformations.h"

#include <algorithm>
#include <cmath>

namespace {

bool hasCoordinates(const LumObject *obj) {
  return obj && obj->crdVer;
}

// M as a full n x n matrix from its packed symmetric form (m11 m12 m22, or m11 m12 m13 m22 m23 m33).
void unpack(const double *m, int n, double full[3][3]) {
  // k walks the packed upper triangle row by row: for n = 2, m[0] goes to full[0][0], m[1] to both
  // full[0][1] and full[1][0], and m[2] to full[1][1].
  int k = 0;
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) full[i][j] = full[j][i] = m[k++];
}

// Writes back only the upper triangle, in the same order unpack reads it.
void pack(const double full[3][3], int n, double *m) {
  int k = 0;
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) m[k++] = full[i][j];
}

// Turns the values of one vertex field with the n x n rotation block R.
void rotateField(LumSolution *sol, const double R[3][3], int n) {
  // A node count of 0 or less counts as one node per entry. Entry 0 is skipped, so p runs over
  // entries 1 to nbrEnt: with nbrEnt = 4 and one node, p goes from 1 to 4.
  const int nodes = sol->nbrNod > 0 ? sol->nbrNod : 1;
  const int K = lum_FieldComponents(n, sol->fieldTyp);
  for (int64_t p = nodes; p < static_cast<int64_t>(sol->nbrEnt + 1) * nodes; p++) {
    double *v = sol->values + p * K;
    if (sol->fieldTyp == LUM_VECTOR) {
      // The result goes into w first because v is still being read while the product is formed.
      double w[3] = {0, 0, 0};
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) w[i] += R[i][j] * v[j];
      for (int i = 0; i < n; i++) v[i] = w[i];
    } else {
      double M[3][3] = {}, RM[3][3] = {}, out[3][3] = {};
      unpack(v, n, M);
      // Forms R M first, then multiplies by R transposed, which is reached by indexing R[j][k]
      // instead of R[k][j].
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
          for (int k = 0; k < n; k++) RM[i][j] += R[i][k] * M[k][j];
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
          for (int k = 0; k < n; k++) out[i][j] += RM[i][k] * R[j][k];
      pack(out, n, v);
    }
  }
}

// The shared body of the vertex-solution arithmetic: v -> (v - shift) * factor.
int shiftAndScale(LumObject *obj, int i, double shift, double factor, LumStatus *status, const char *line,
                  double first, double second) {
  if (!obj) return lum_ReportNullObject(status);
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  double *values = lum_GetSolutionArray(obj, LUM_SOL_VER, i, &nbrEnt, &fieldTyp, &iteration, &time, &degree,
                                        &nbrNod, status);
  // A component count of 0 is treated as an unknown kind; the warning prints 0 when no array came
  // back.
  const int K = lum_FieldComponents(obj->dim, fieldTyp);
  if (!values || K == 0) {
    lum_Printf("Warning: the following solution type is unknown   %d \n", values ? fieldTyp : 0);
    return LUM_FAILURE;
  }
  lum_Printf(line, i, first, second);
  const int nodes = nbrNod > 0 ? nbrNod : 1;
  // Skips the first nodes*K values, which belong to entry 0: with nbrEnt = 2, one node and K = 3,
  // p runs from 3 to 8.
  for (int64_t p = static_cast<int64_t>(nodes) * K; p < static_cast<int64_t>(nbrEnt + 1) * nodes * K; p++)
    values[p] = (values[p] - shift) * factor;
  return LUM_SUCCESS;
}

// Every vertex (x, y, z) becomes (sx x + tx, sy y + ty, sz z + tz).
int mapVertices(LumObject *obj, double sx, double sy, double sz, double tx, double ty, double tz) {
  for (int v = 1; v <= obj->Ver.nbr; v++) {
    // The index is computed in 64 bits so that 3*v cannot overflow an int.
    double *p = obj->crdVer + 3 * static_cast<int64_t>(v);
    p[0] = sx * p[0] + tx, p[1] = sy * p[1] + ty, p[2] = sz * p[2] + tz;
  }
  return LUM_SUCCESS;
}

} // namespace

double DegreesToRadians(double degrees) {
  return degrees * M_PI / 180.0;
}

double lum_UnitAxis(const double axis[3], double unit[3]) {
  // Example: the axis (3, 4, 0) gives largest 4, u = (0.75, 1, 0), scaled 1.25, unit (0.6, 0.8, 0)
  // and a return value of 5. The test !(largest > 0) also rejects NaN.
  const double largest = std::max({std::fabs(axis[0]), std::fabs(axis[1]), std::fabs(axis[2])});
  if (!(largest > 0) || !std::isfinite(largest)) return 0;
  const double u[3] = {axis[0] / largest, axis[1] / largest, axis[2] / largest};
  const double scaled = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (int k = 0; k < 3; k++) unit[k] = u[k] / scaled;
  return largest * scaled;
}

int lum_RotateObject(LumObject *obj, const double axis[3], const double centre[3], double angle) {
  if (!hasCoordinates(obj) || !axis || !centre) return LUM_FAILURE;
  double unit[3];
  if (lum_UnitAxis(axis, unit) < 1e-8) return LUM_FAILURE;
  // The axis is taken as given: callers pass a unit axis.
  const double x = axis[0], y = axis[1], z = axis[2];
  // The axis-angle rotation matrix with t = 1 - c: an angle of 0 gives c = 1, s = 0, t = 0, which
  // is the identity.
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double R[3][3] = {{c + x * x * t, x * y * t - z * s, x * z * t + y * s},
                          {x * y * t + z * s, c + y * y * t, y * z * t - x * s},
                          {x * z * t - y * s, y * z * t + x * s, c + z * z * t}};
  lum_Printf("Axis %f %f %f \n", x, y, z);
  for (const auto &row : R) lum_Printf("%f %f %f \n", row[0], row[1], row[2]);
  lum_Printf("TraRot %f %f %f \n", -centre[0], -centre[1], -centre[2]);
  for (int v = 1; v <= obj->Ver.nbr; v++) {
    double *p = obj->crdVer + 3 * static_cast<int64_t>(v);
    // Coordinates are taken relative to the centre so that the centre itself stays fixed; fields
    // turned by rotateField get no centre.
    double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    for (int i = 0; i < 3; i++) p[i] = R[i][0] * d[0] + R[i][1] * d[1] + R[i][2] * d[2] + centre[i];
  }
  const int n = obj->dim == 2 ? 2 : 3;
  // With x = y = 0, the upper-left 2 x 2 block of R is a rotation in the plane that takes nothing
  // from z, so 2-D fields can use it.
  const bool aboutZ = x == 0 && y == 0;
  for (LumSolution *sol = obj->Ver.sol; sol; sol = sol->next) {
    switch (sol->fieldTyp) {
    case LUM_SCALAR:
    case LUM_MATRIX:
      break;
    case LUM_VECTOR:
    case LUM_METRIC:
      // A field with no values array is passed over without a message.
      if (!sol->values) break;
      if (n == 2 && !aboutZ)
        lum_Printf(sol->fieldTyp == LUM_VECTOR ? "lum_RotateObject: rotation of 2d vector not considered \n"
                                               : "lum_RotateObject: rotation of metrix not considered \n");
      else
        rotateField(sol, R, n);
      break;
    default:
      lum_Printf("Warning: the following solution type is unknown   %d \n", sol->fieldTyp);
    }
  }
  return LUM_SUCCESS;
}

int lum_ScaleMesh(LumObject *obj, double sx, double sy, double sz) {
  if (!hasCoordinates(obj)) return LUM_FAILURE;
  lum_Printf("  Scale mesh by %f %f %f \n", sx, sy, sz);
  return mapVertices(obj, sx, sy, sz, 0, 0, 0);
}

int lum_TranslateMesh(LumObject *obj, double tx, double ty, double tz) {
  if (!hasCoordinates(obj)) return LUM_FAILURE;
  lum_Printf("  Translate mesh with %f %f %f \n", tx, ty, tz);
  return mapVertices(obj, 1, 1, 1, tx, ty, tz);
}

int lum_RemoveAxis(LumObject *obj, int axis) {
  if (!hasCoordinates(obj)) return LUM_FAILURE;
  // The dimension is set before the loop, whatever value axis has.
  obj->dim = 2;
  if (axis == 1) lum_Printf("  remove x-axis \n");
  if (axis == 2) lum_Printf("  remove y-axis \n");
  for (int v = 1; v <= obj->Ver.nbr; v++) {
    double *p = obj->crdVer + 3 * static_cast<int64_t>(v);
    // The order matters: p[0] takes y before p[1] is overwritten by z.
    if (axis == 1) p[0] = p[1];
    if (axis == 1 || axis == 2) p[1] = p[2];
    p[2] = 0;
  }
  return LUM_SUCCESS;
}

int lum_AddAxis(LumObject *obj, int axis) {
  if (!hasCoordinates(obj)) return LUM_FAILURE;
  obj->dim = 3;
  const char *lines[3] = {"  add 0 for x-axis \n", "  add 0 for y-axis \n", "  add 0 for z-axis \n"};
  // By this point dim is already 3, but no coordinate is moved and nothing is printed.
  if (axis < 1 || axis > 3) return LUM_SUCCESS;
  lum_Printf("%s", lines[axis - 1]);
  for (int v = 1; v <= obj->Ver.nbr; v++) {
    double *p = obj->crdVer + 3 * static_cast<int64_t>(v);
    // x and y are saved first because axis 1 overwrites p[0] and p[1] before writing p[2]: (1, 2,
    // 5) becomes (0, 1, 2).
    const double x = p[0], y = p[1];
    if (axis == 1) p[0] = 0, p[1] = x, p[2] = y;
    if (axis == 2) p[1] = 0, p[2] = y;
    if (axis == 3) p[2] = 0;
  }
  return LUM_SUCCESS;
}

int lum_ScaleVertexSolution(LumObject *obj, int i, double factor, LumStatus *status) {
  // A shift of 0 leaves a pure scaling.
  return shiftAndScale(obj, i, 0.0, factor, status, "  Scale solution at vertices %d with value %f \n",
                       factor, 0.0);
}

int lum_SubtractVertexSolution(LumObject *obj, int i, double value, LumStatus *status) {
  // A factor of 1 leaves a pure subtraction.
  return shiftAndScale(obj, i, value, 1.0, status, "  Subtract solution at vertices %d with value %f \n",
                       value, 0.0);
}

int lum_SubtractAndScaleVertexSolution(LumObject *obj, int i, double shift, double factor,
                                       LumStatus *status) {
  return shiftAndScale(obj, i, shift, factor, status,
                       "  Subtract and scale solution at vertices %d with values %f and %f\n", shift, factor);
}
