/*
 * Counts, names and resizes the solution fields of an object and writes a summary of them. Most
 * functions walk the 28 element lists through forEachElementList, in the shape-then-degree order
 * of lum_KindsByShape. The per-kind functions go through servedList, which accepts only kinds 101
 * to 129 and prints a warning for the rest. The name functions write into a flat buffer of
 * fixed-size slots, starting at slot 1.
 */
#include "lummsh/object/solution_inventory.h"

#include "lummsh/object/solution_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Calls f(list, listName) for the 28 element lists in list order (by shape, then degree).
template <typename F> void forEachElementList(LumObject *object, F f) {
  // The list head is dereferenced without a test, so every kind in lum_KindsByShape must map to a
  // list head.
  for (int r = 0; r < LUM_NBR_ELEMENT_KINDS; r++) {
    const LumKind &kind = *lum_KindsByShape()[r];
    f(*lum_SolutionListOfTyp(object, kind.solTyp), kind.solutionName);
  }
}

int countRecords(const LumSolution *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

// The list of a kind 101..129, or null after the function's warning.
LumSolution **servedList(LumObject *object, SolTyp sol, const char *function) {
  // Vertex and polygon kinds fall outside this range and get only the warning, whose text has no
  // line end.
  if (sol >= LUM_SOL_COR && sol <= 129) return lum_SolutionListOfTyp(object, sol);
  lum_Printf("Warning: %s: case not considered", function);
  return nullptr;
}

// Slot k starts at k * LUM_SOLUTION_NAME_SIZE; callers fill from slot 1, so a buffer for n names
// needs n + 1 slots.
char *slot(char *names, int k) {
  return names + static_cast<size_t>(k) * LUM_SOLUTION_NAME_SIZE;
}

} // namespace

int lum_GetMaxSolutionDegree(LumObject *object) {
  if (!object) return 0;
  int degree = 0;
  // Every record of every element list counts, not only the heads; the result is 0 when there is
  // no element field.
  forEachElementList(object, [&](const LumSolution *list, const char *) {
    for (; list; list = list->next)
      if (list->degree > degree) degree = list->degree;
  });
  return degree;
}

int lum_GetNumberOfVertexSolutions(LumObject *object) {
  return object ? countRecords(object->Ver.sol) : 0;
}

void lum_GetVertexSolutionNames(LumObject *object, char *names) {
  if (!object || !names) return;
  int k = 1;
  // Field k of the vertex list is copied whole, LUM_SOLUTION_NAME_SIZE bytes, into slot k.
  for (const LumSolution *f = object->Ver.sol; f; f = f->next, k++)
    memcpy(slot(names, k), f->name, LUM_SOLUTION_NAME_SIZE);
}

int lum_GetMaxNumberOfElementSolutions(LumObject *object) {
  if (!object) return 0;
  int most = 0;
  auto take = [&](const LumSolution *list) {
    int n = countRecords(list);
    if (n > most) most = n;
  };
  forEachElementList(object, [&](const LumSolution *list, const char *) { take(list); });
  // Polygon and polyhedron lists count only when the object has polygons.
  if (object->polygons) {
    take(object->solBoundaryPolygons);
    take(object->solPolyhedra);
  }
  return most;
}

void lum_GetElementSolutionNames(LumObject *object, char *names) {
  if (!object || !names) return;
  // k restarts for each list, and a slot is filled only while its first byte is zero. Field k is
  // therefore named after the first list, in shape-then-degree order, with k fields, and the
  // caller must clear the buffer first.
  forEachElementList(object, [&](const LumSolution *list, const char *) {
    int k = 1;
    for (; list; list = list->next, k++)
      if (slot(names, k)[0] == '\0') memcpy(slot(names, k), list->name, LUM_SOLUTION_NAME_SIZE);
  });
}

int lum_GetMaxNumberOfBoundarySolutions(LumObject *object, int d) {
  if (!object || (d != 2 && d != 3)) return 0;
  // Boundaries of a 2-D mesh are edges; those of a 3-D mesh are triangles and quadrilaterals, each
  // over degrees 1 to 4.
  const std::vector<int> shapes = d == 2 ? std::vector<int>{LUM_EDGE} : std::vector<int>{LUM_TRI, LUM_QUA};
  int most = 0;
  for (int shape : shapes)
    for (int degree = 1; degree <= 4; degree++) {
      int n = countRecords(*lum_SolutionListOfTyp(object, lum_KindOfShapeDegree(shape, degree)->solTyp));
      if (n > most) most = n;
    }
  return most;
}

int lum_GetNumberOfFields(LumObject *object, SolTyp sol) {
  LumSolution **list = servedList(object, sol, "lum_GetNumberOfFields");
  return list ? countRecords(*list) : 0;
}

int lum_GetTotalSizeOfFields(LumObject *object, SolTyp sol) {
  LumSolution **list = servedList(object, sol, "lum_GetTotalSizeOfFields");
  int total = 0;
  for (const LumSolution *f = list ? *list : nullptr; f; f = f->next)
    total += lum_FieldTyp2Siz(object->dim, f->fieldTyp);
  return total;
}

LumSolution *lum_GetSolutionByTyp(LumObject *object, SolTyp sol) {
  LumSolution **list = servedList(object, sol, "lum_GetSolutionByTyp");
  return list ? *list : nullptr;
}

int lum_reallocSolutionByTyp(LumObject *object, SolTyp sol, int n, int nbrEnt, int nbrNod,
                             const int *components) {
  LumSolution **list = servedList(object, sol, "lum_reallocSolutionByTyp");
  int result = LUM_SUCCESS;
  LumSolution *f = list ? *list : nullptr;
  // Only the first n records are resized, or fewer if the list is shorter; components[k - 1] is
  // the reals per node of field k. For example, 2 components, 3 nodes and 10 entities give 66
  // doubles.
  for (int k = 1; k <= n && f; k++, f = f->next) {
    size_t oldSize =
        static_cast<size_t>(lum_FieldComponents(f->dim, f->fieldTyp)) * f->nbrNod * (f->nbrEnt + 1);
    size_t size = static_cast<size_t>(components[k - 1]) * nbrNod * (static_cast<size_t>(nbrEnt) + 1);
    double *values = lum_NewArray<double>(size);
    // A failed allocation leaves that field as it was and marks the call failed, but later fields
    // are still resized.
    if (!values) {
      result = LUM_FAILURE;
      continue;
    }
    // The old values are copied as one flat prefix, as long as the smaller of the two sizes.
    if (f->values) memcpy(values, f->values, (oldSize < size ? oldSize : size) * sizeof(double));
    // Values the record did not own are left to their owner; the new array is always owned.
    if (f->ownsValues) free(f->values);
    f->values = values;
    f->ownsValues = 1;
    f->nbrEnt = nbrEnt;
  }
  return result;
}

int lum_AppendSolutionInfo(LumObject *object, std::string *text, LumStatus *status) {
  if (!object) return lum_ReportNullObject(status);
  if (!status) return lum_ReportNullStatus();
  if (!text) {
    lum_SetStatus(status, "NULL (text)   parameter on input\n");
    return LUM_FAILURE;
  }
  // Time and iteration are written only when positive.
  if (object->time > 0.0) lum_Appendf(*text, "  Time:      %12lg\n", object->time);
  if (object->iteration > 0) lum_Appendf(*text, "  Iteration: %12d\n", object->iteration);
  bool printed = false;
  if (object->Ver.sol) {
    *text += "  Isoparametric SolAtVertices\n";
    printed = true;
  }
  forEachElementList(object, [&](const LumSolution *list, const char *name) {
    if (!list) return;
    // Each element list with fields is reported by the degree of its first record.
    lum_Appendf(*text, "  Degree of %-22s%12d \n", name, list->degree);
    printed = true;
  });
  // The closing blank line appears only after at least one solution line.
  if (printed) *text += "\n";
  return LUM_SUCCESS;
}

int lum_PrintSolutionInfo(LumObject *object, LumStatus *status) {
  std::string text;
  const int rc = lum_AppendSolutionInfo(object, &text, status);
  // The text is printed even when the call failed, and it is empty in that case.
  lum_Printf("%s", text.c_str());
  return rc;
}
