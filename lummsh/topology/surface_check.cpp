/*
 * Completes a volume mesh's surface for each degree from 1 to 4. Boundary faces of each volume
 * kind and reference that no surface element covers become new triangles and quadrilaterals, and
 * each volume field is carried onto the surface elements as new solution records. KindFaces holds
 * the faces one volume kind gives per reference, and dropFacesBetweenKinds removes the faces that
 * two kinds of the same reference share. The remaining faces are copied into a temporary object,
 * which checksurfMesh appends to the mesh. The Srf2Vol tables, one row per surface element naming
 * its volume type, element and face, are filled while faces are gathered; they then drive the
 * value copy in addSurfaceRecords, whose tables are rebuilt for the larger surface counts after
 * the mesh step.
 */
#include "lummsh/topology/surface_check.h"

#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/face_sets.h"
#include "lummsh/topology/local_numbering.h"
#include "lummsh/topology/surface_links.h"
#include "lummsh/topology/surface_solutions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Slot order shared by every per-kind array in this file (counts, faces, vol, sol): 0 tetrahedra,
// 1 pyramids, 2 prisms, 3 hexahedra. The surface index s is 0 for triangles and 1 for
// quadrilaterals.
constexpr int volumeShapes[4] = {LUM_TET, LUM_PYR, LUM_PRI, LUM_HEX};
constexpr int surfaceShapes[2] = {LUM_TRI, LUM_QUA};

// The kinds of one degree: volumes in slot order, their solution kinds, the triangle and quadrilateral.
struct DegreeKinds {
  int d;
  EntTyp vol[4], srf[2];
  SolTyp sol[4];
  explicit DegreeKinds(int degree) : d(degree) {
    for (int k = 0; k < 4; k++) {
      vol[k] = lum_ShapeDeg2Typ(volumeShapes[k], d);
      sol[k] = lum_ShapeDeg2SolTyp(volumeShapes[k], d);
    }
    for (int s = 0; s < 2; s++) srf[s] = lum_ShapeDeg2Typ(surfaceShapes[s], d);
  }
};

// The status is dropped, so a type the object cannot count reads as 0 elements and takes no part.
int countOf(LumObject *object, EntTyp typ) {
  LumStatus status;
  int n = 0;
  lum_GetNumberOfEntities(object, typ, &n, &status);
  return n;
}

// Field i (from 1) of a solution kind, or null.
const LumSolution *ithField(LumObject *object, SolTyp sol, int i) {
  // Fields are counted from 1 along the next chain; an i past the end of the list, or a kind with
  // no list, gives null.
  LumSolution **list = lum_SolutionListOfTyp(object, sol);
  const LumSolution *field = list ? *list : nullptr;
  for (int j = 1; field && j < i; j++) field = field->next;
  return field;
}

// Components of the new records, whatever the object's dimension.
int recordComponents(FieldTyp fieldTyp) {
  // The record size does not depend on dimension: a vector record always has 3 components, so a
  // source field with another component count is skipped by the caller. An unknown type gives 0
  // components, leaving no room per node.
  switch (fieldTyp) {
  case LUM_SCALAR:
    return 1;
  case LUM_VECTOR:
    return 3;
  case LUM_METRIC:
    return 6;
  case LUM_MATRIX:
    return 9;
  default:
    lum_Printf("Warning: check size field \n");
    return 0;
  }
}

// The new boundary faces of one volume kind by reference, released with the record.
struct KindFaces {
  // Per reference g, nodes[s][g] holds nodesPerFace[s] ints per face and links[s][g] holds
  // LUM_FACES_LINK_INTS per face, both packed from face 0. Copying is deleted because the
  // destructor frees these arrays.
  int nbrRef = 0, nbrBad = 0, *refs = nullptr, *nbrFac[2] = {nullptr, nullptr};
  int **nodes[2] = {nullptr, nullptr}, **links[2] = {nullptr, nullptr};
  int nodesPerFace[2] = {0, 0};

  KindFaces() = default;
  KindFaces(const KindFaces &) = delete;
  ~KindFaces() {
    lum_FreeSurfaceFacesByRef(nbrRef, &refs, &nbrFac[0], &nodes[0], &links[0], &nbrFac[1], &nodes[1],
                              &links[1]);
  }
  // Takes the faces and prints the invalid elements left out.
  void take(LumObject *object, EntTyp typ, int *triSrf2Vol, int *quaSrf2Vol, LumStatus *status) {
    // Besides returning the uncovered faces, this call writes the Srf2Vol rows of existing surface
    // elements that lie on faces of this kind.
    lum_GetSurfaceFacesByTypAndRef(object, typ, &nbrRef, &nbrBad, &refs, &nbrFac[0], &nodes[0], &links[0],
                                   triSrf2Vol, &nodesPerFace[0], &nbrFac[1], &nodes[1], &links[1], quaSrf2Vol,
                                   &nodesPerFace[1], status);
    if (nbrBad) lum_Printf(" %d topologically invalid entities are filtered !\n", nbrBad);
  }
  // Sums faces of shape s over all references of the kind; this is 0 for a kind that was never
  // taken.
  int64_t total(int s) const {
    int64_t sum = 0;
    for (int g = 0; g < nbrRef; g++) sum += nbrFac[s][g];
    return sum;
  }
};

// A face that two volume kinds of one reference both give as boundary lies between them, inside the
// reference: it is dropped from both (the per-kind face tables cannot see it).
void dropFacesBetweenKinds(KindFaces faces[4], int s) {
  int64_t total = 0;
  int kindsWithFaces = 0;
  for (int k = 0; k < 4; k++) {
    int64_t n = faces[k].total(s);
    total += n;
    kindsWithFaces += n > 0;
  }
  // With fewer than two kinds holding faces of this shape, no face can be shared, so no table is
  // built.
  if (kindsWithFaces < 2) return;
  const int nv = 3 + s;
  // Each item stores the key (reference, then nv vertices) and a counter after it, nv + 2 ints in
  // all. A failed allocation leaves every face in place.
  HashTable *table = NewHashTable(lum_HashTableSize(total), lum_HashTableSize((nv + 2) * total));
  if (!table) return;
  // The reference leads the key, so the same vertices under another reference never match. For a
  // triangle, key[1..3] are the vertices as lum_SortedFaceKey orders them and key[4] is the
  // counter.
  auto keyOf = [nv, s](const KindFaces &kf, int g, int j, int key[6]) {
    key[0] = kf.refs[g];
    lum_SortedFaceKey(nv, kf.nodes[s][g] + static_cast<size_t>(kf.nodesPerFace[s]) * j, key + 1);
  };
  int key[6];
  for (int k = 0; k < 4; k++)
    for (int g = 0; g < faces[k].nbrRef; g++)
      for (int j = 0; j < faces[k].nbrFac[s][g]; j++) {
        keyOf(faces[k], g, j, key);
        // One kind lists a face at most once per reference, so a counter above 1 means another
        // volume kind of the same reference has the face too.
        if (HashItem *item = FindHashItem(table, 0, nv + 1, key)) {
          item->ints[nv + 1]++;
        } else {
          key[nv + 1] = 1;
          AddHashItem(table, 0, nv + 2, nv + 1, key);
        }
      }
  for (int k = 0; k < 4; k++) {
    KindFaces &kf = faces[k];
    const size_t npf = static_cast<size_t>(kf.nodesPerFace[s]);
    for (int g = 0; g < kf.nbrRef; g++) {
      int kept = 0;
      for (int j = 0; j < kf.nbrFac[s][g]; j++) {
        keyOf(kf, g, j, key);
        // The first pass added every key, so the lookup finds an item. Faces seen once move down
        // to slot kept, with nodes and links kept in step.
        if (FindHashItem(table, 0, nv + 1, key)->ints[nv + 1] > 1) continue;
        std::copy_n(kf.nodes[s][g] + npf * j, npf, kf.nodes[s][g] + npf * kept);
        std::copy_n(kf.links[s][g] + LUM_FACES_LINK_INTS * j, LUM_FACES_LINK_INTS,
                    kf.links[s][g] + LUM_FACES_LINK_INTS * kept);
        kept++;
      }
      // The tail past kept stays allocated and is freed with the record.
      kf.nbrFac[s][g] = kept;
    }
  }
  FreeHashTable(table);
}

const char *const addedFacesLines[4][2] = {
    {"  %d missing triangles faces are added \n \n", "  %d missing quadrilaterals faces are added \n \n"},
    {"  %d missing P2-triangles faces are added \n \n",
     "  %d missing Q2-quadrilaterals faces are added \n \n"},
    {"  %d missing P3-triangles faces are added \n \n",
     "  %d missing Q3-quadrilaterals faces are added \n \n"},
    {"  %d missing P4-triangles faces are added \n \n",
     "  %d missing Q4-quadrilaterals faces are added \n \n"}};

const char *const addedSolutionLines[4][2] = {
    {"  %d missing Solutions at Triangles from volumes are added \n",
     "  %d missing Solutions at Quadrilaterals from volumes are added \n"},
    {"  %d missing Solutions at P2-Triangles from volumes are added \n",
     "  %d missing Solutions at Q2-Quadrilaterals from volumes are added \n"},
    {"  %d missing Solutions at P3-Triangles from volumes are added \n",
     "  %d missing Solutions at Q3-Quadrilaterals from volumes are added \n"},
    {"  %d missing Solutions at P4-Triangles from volumes are added \n",
     "  %d missing Solutions at Q4Quadrilaterals from volumes are added \n"}};

// The surface lines of one shape: volume not found, no alignment.
const char *const notFoundLines[2] = {"Tri2Vol[%d][0] %d %d\n", "Qua2Vol[%d][0] %d %d\n"};
const char *const noAlignmentLines[2] = {"invalid TriBez2LagPtr !!\n", "invalid Qua2New !!\n"};

// Copies field `f` of volume element row[1] onto surface element `dst` (nbrNod nodes of comps components)
// through the Srf2Vol row; false when the field cannot serve (the values then stay as they are).
bool copyFaceValues(const LumSolution *f, SolTyp solTyp, int shape, const int *row, int nbrNod, int comps,
                    double *dst, LumStatus *status) {
  // row[1] is the volume element, 1-based so that values row 0 is unused, and row[2] is its face.
  // An element outside the field's range, or a field without nodes, leaves dst untouched.
  const int64_t v = row[1];
  if (v < 1 || v > f->nbrEnt || f->nbrNod < 1) return false;
  const double *element = f->values + v * f->nbrNod * comps;
  if (f->degree < 1) { // one value per element: constant on the face
    for (int m = 0; m < nbrNod; m++) std::copy(element, element + comps, dst + m * comps);
    return true;
  }
  // loc receives the field-local node numbers of face row[2] on the volume type of the field's own
  // degree, which may differ from the record's degree. A count mismatch rejects the whole field.
  int nbrLoc = 0, loc[(LUM_MAX_DEGREE + 1) * (LUM_MAX_DEGREE + 1)];
  lum_GetIthEntityTypLocalId(lum_SolTyp2EntTyp(solTyp, f->degree), row[2], &nbrLoc, loc, status);
  if (nbrLoc != nbrNod) {
    lum_ErrPrintf(
        "incompatibility between surface and volume entities sizFac %d nbrNod %d because deg is %d\n", nbrLoc,
        nbrNod, f->degree);
    return false;
  }
  for (int m = 0; m < nbrNod; m++) {
    // Maps surface node m to a position on the volume face through the vertex codes of the Srf2Vol
    // row. A position out of range skips only that node, which keeps its value.
    int p = lum_AlignedFaceNode(shape, f->degree, m, row);
    if (p < 0 || p >= nbrLoc || loc[p] >= f->nbrNod) {
      lum_Printf("%s", noAlignmentLines[shape == LUM_QUA]);
      continue;
    }
    std::copy(element + loc[p] * comps, element + (loc[p] + 1) * comps, dst + m * comps);
  }
  // True even when single nodes were skipped above.
  return true;
}

// New records, one per field index, on the surface elements of one shape (0 triangles, 1 quadrilaterals) of
// degree d, linked at the end of the kind's list.
void addSurfaceRecords(LumObject *object, const DegreeKinds &kinds, int s, const int counts[4], int nbrFields,
                       const int *rows, LumStatus *status) {
  // count is the current number of surface elements of this kind, old and new. It sets both the
  // record size and the rows read.
  const int shape = surfaceShapes[s], count = countOf(object, kinds.srf[s]);
  // The scan: FieldTyp of each index as found last, iteration and degree of the last field found, time of
  // the last query (field F of the hexahedra).
  std::vector<FieldTyp> fieldTyps(nbrFields + 1, 0);
  int iteration = 0, degree = 0;
  double time = 0;
  for (int k = 0; k < 4; k++)
    for (int i = 1; i <= nbrFields; i++) {
      const LumSolution *f = ithField(object, kinds.sol[k], i);
      // time is set before the null check, so a missing final query gives time 0 even when earlier
      // fields exist.
      time = f ? f->time : 0;
      if (!f) continue;
      fieldTyps[i] = f->fieldTyp;
      iteration = f->iteration;
      degree = f->degree;
    }
  // The degree and node count of the last field found serve every record, whatever the degree of
  // the other fields.
  degree = std::min(std::max(degree, 0), LUM_MAX_DEGREE);
  const int nbrNod = lum_ShapeNodeCount(shape, degree);

  // Walks to the end of the list of the surface kind of degree d, so existing records stay first.
  LumSolution **tail = lum_SolutionListOfTyp(object, lum_ShapeDeg2SolTyp(shape, kinds.d));
  while (*tail) tail = &(*tail)->next;
  std::vector<LumSolution *> records(nbrFields + 1, nullptr);
  for (int i = 1; i <= nbrFields; i++) {
    // Printed for each field index, even when its record cannot be allocated.
    lum_Printf(addedSolutionLines[kinds.d - 1][s], count);
    const int comps = recordComponents(fieldTyps[i]);
    LumSolution *record = lum_NewSolution();
    // A failed allocation leaves records[i] null, and that field index is skipped below.
    if (!record) continue;
    // Row 0 is unused, so there are count + 1 rows of nbrNod * comps values. For example, a scalar
    // on 10 elements of 3 nodes gives 1 * 3 * 11 + 1 = 34 doubles.
    record->values =
        lum_NewArray<double>(static_cast<size_t>(comps) * nbrNod * (static_cast<size_t>(count) + 1) + 1);
    if (!record->values) {
      free(record);
      continue;
    }
    record->ownsValues = 1;
    record->dim = 3;
    record->nbrEnt = count;
    record->fieldTyp = fieldTyps[i];
    record->iteration = iteration;
    record->degree = degree;
    record->nbrNod = nbrNod;
    record->time = time;
    *tail = records[i] = record;
    tail = &record->next;
  }

  for (int t = 1; t <= count; t++) {
    const int *row = rows + LUM_SRF2VOL_INTS * static_cast<size_t>(t);
    // row[0] holds the volume type from the Srf2Vol row. A 0 (no volume face found) or a type
    // outside these four kinds both give k == 4.
    const int k = row[0] ? static_cast<int>(std::find(kinds.vol, kinds.vol + 4, row[0]) - kinds.vol) : 4;
    if (k == 4) {
      lum_Printf("WARNING: VOLUME NOT FOUND \n");
      lum_Printf(notFoundLines[s], t, row[0], row[1]);
      continue;
    }
    for (int i = 1; i <= nbrFields; i++) {
      LumSolution *record = records[i];
      const LumSolution *f = ithField(object, kinds.sol[k], i);
      if (!record || !f || !f->values) continue; // no source: the values stay 0
      // The field needs one value block per element of its volume kind, or element indices would
      // not line up.
      if (f->nbrEnt != counts[k]) {
        lum_Printf("error invalid number of solution: %d != %d \n", f->nbrEnt, counts[k]);
        continue;
      }
      const int comps = recordComponents(record->fieldTyp);
      // The record's components come from the type found in the scan. A field of this kind with a
      // different component count is skipped.
      if (lum_FieldComponents(f->dim, f->fieldTyp) != comps) continue;
      double *dst = record->values + static_cast<size_t>(t) * nbrNod * comps;
      copyFaceValues(f, kinds.sol[k], shape, row, nbrNod, comps, dst, status);
    }
  }
}

// An empty table means the shape has no surface elements; it is passed as null, which the callers
// read as no table for that shape.
int *rowsOf(std::vector<int> &table) {
  return table.empty() ? nullptr : table.data();
}

} // namespace

int addSurfaceMeshFromVolumeObjects(LumObject *object, const int counts[4], const EntTyp volTyps[4],
                                    int *triSrf2Vol, int *quaSrf2Vol, LumObject *temp, int verbose,
                                    LumStatus *status) {
  // The degree of the first slot stands for all four kinds.
  const int d = lum_Typ2Degree(volTyps[0]);
  if (d < 1 || d > 4) {
    lum_Printf("Error in addSurfaceMeshFromVolumeObjects impossible degree %d", d);
    return LUM_FAILURE;
  }
  // Only kinds with elements are taken; the others keep nbrRef 0 and add no faces.
  KindFaces faces[4];
  for (int k = 0; k < 4; k++)
    if (counts[k] > 0) faces[k].take(object, volTyps[k], triSrf2Vol, quaSrf2Vol, status);

  const DegreeKinds kinds(d);
  int added = 0;
  for (int s = 0; s < 2; s++) {
    // Shared faces must go before the totals, since the totals size the new arrays.
    dropFacesBetweenKinds(faces, s);
    int64_t total = 0;
    for (const KindFaces &kf : faces) total += kf.total(s);
    const LumKind *kind = lum_KindOfTyp(kinds.srf[s]);
    // This surface kind's arrays in temp are replaced outright. Slot 0 of nod and ref stays
    // unused, because filled is incremented before each write.
    LumEntityArrays &arrays = lum_Arrays(temp, *kind);
    free(arrays.nod);
    free(arrays.ref);
    const size_t slots = static_cast<size_t>(total) + 1;
    arrays.nod = lum_NewArray<int>(slots * kind->nodes);
    arrays.ref = lum_NewArray<int>(slots);
    arrays.nbr = arrays.max = 0;
    // On a failed allocation this kind stays empty in temp with nbr 0, and its faces are not
    // added.
    if (!arrays.nod || !arrays.ref) continue;
    if (verbose && total > 0) lum_Printf(addedFacesLines[d - 1][s], static_cast<int>(total));

    int filled = 0;
    for (const KindFaces &kf : faces)
      for (int g = 0; g < kf.nbrRef; g++)
        for (int j = 0; j < kf.nbrFac[s][g]; j++) {
          filled++;
          const int *face = kf.nodes[s][g] + static_cast<size_t>(kf.nodesPerFace[s]) * j;
          // Copies at most the kind's node count per face.
          std::copy(face, face + std::min(kf.nodesPerFace[s], kind->nodes),
                    arrays.nod + static_cast<size_t>(kind->nodes) * filled);
          arrays.ref[filled] = kf.refs[g];
        }
    if (filled != total)
      lum_Printf(s == 0 ? "Invalid number of triangles %d %d" : "Invalid number of quads %d %d", filled,
                 static_cast<int>(total));
    arrays.nbr = arrays.max = filled;
    added += filled;
  }
  return added;
}

int addSurfaceSolutionsFromVolumeObjects(LumObject *object, const int counts[4], const EntTyp volTyps[4],
                                         const SolTyp solTyps[4], int *triSrf2Vol, int *quaSrf2Vol,
                                         LumStatus *status) {
  int nbrFields = 0;
  for (int k = 0; k < 4; k++)
    if (counts[k] > 0) nbrFields = std::max(nbrFields, lum_GetNumberOfFields(object, solTyps[k]));
  if (nbrFields == 0) return LUM_SUCCESS;
  const int d = lum_Typ2Degree(volTyps[0]);
  if (d < 1 || d > 4) {
    lum_Printf("error in degree \n");
    return LUM_SUCCESS;
  }
  // Kinds without elements return at once inside the call. For the present kinds, this fills the
  // rows of surface elements lying on their faces.
  for (int k = 0; k < 4; k++)
    lum_SetSurface2VolumeByTypAndRef(object, volTyps[k], triSrf2Vol, quaSrf2Vol, status);
  // The kinds as given: the caller's types and solution kinds stand for the degree's.
  DegreeKinds kinds(d);
  std::copy(volTyps, volTyps + 4, kinds.vol);
  std::copy(solTyps, solTyps + 4, kinds.sol);
  // Each table is present only when its shape has elements, so a shape with no elements gets no
  // records.
  if (triSrf2Vol) addSurfaceRecords(object, kinds, 0, counts, nbrFields, triSrf2Vol, status);
  if (quaSrf2Vol) addSurfaceRecords(object, kinds, 1, counts, nbrFields, quaSrf2Vol, status);
  return LUM_SUCCESS;
}

int checksurfMesh(LumObject *object, const char *meshName, const char *solName, int write, int verbose) {
  LumStatus status{};
  if (!object) {
    lum_SetStatus(&status, "NULL (LumObject)    parameter on input\n");
    return LUM_FAILURE;
  }
  int nbrVer = 0;
  lum_GetNumberOfVertices(object, &nbrVer, &status);
  if (nbrVer < 1) {
    lum_Printf(" checksurfMesh : Mesh with no vertices\n");
    return LUM_SUCCESS;
  }
  // counts[d-1][k] counts elements of kind k at degree d. A degree with no volume element takes
  // part in neither step.
  std::vector<DegreeKinds> degrees;
  int counts[4][4];
  bool takesPart[4];
  for (int d = 1; d <= 4; d++) {
    degrees.emplace_back(d);
    int64_t sum = 0;
    for (int k = 0; k < 4; k++) sum += counts[d - 1][k] = countOf(object, degrees.back().vol[k]);
    takesPart[d - 1] = sum > 0;
  }
  // Zero-filled Srf2Vol tables of count + 1 rows for each surface kind with elements.
  std::vector<int> tables[4][2];
  // Each table is sized on the current surface count as count + 1 zeroed rows, row 0 unused, so a
  // row left with type 0 means no volume was found.
  auto makeTables = [&] {
    for (int d = 0; d < 4; d++)
      for (int s = 0; s < 2; s++) {
        int count = countOf(object, degrees[d].srf[s]);
        tables[d][s].assign(count > 0 ? LUM_SRF2VOL_INTS * (static_cast<size_t>(count) + 1) : 0, 0);
      }
  };
  // This first sizing covers the surface elements before completion, whose rows the face gathering
  // fills.
  makeTables();

  LumObject *temp = nullptr;
  int result = lum_NewInterface(&temp);
  if (result != LUM_SUCCESS) lum_Printf(" lum_NewInterface  status %d \n", result);
  if (temp) {
    for (int d = 0; d < 4; d++)
      if (takesPart[d])
        addSurfaceMeshFromVolumeObjects(object, counts[d], degrees[d].vol, rowsOf(tables[d][0]),
                                        rowsOf(tables[d][1]), temp, verbose, &status);
    // New elements reach the object only here. When temp cannot be created, the mesh step is
    // skipped and only solutions are added.
    lum_AppendObject(object, temp, 1);
  }
  // The mesh is written before solutions are added, but after the append, so it holds the new
  // elements.
  if (write == 1) {
    result = lum_WriteMeshLibRmfio(object, meshName, &status);
    if (result != LUM_SUCCESS)
      lum_Printf(" lum_WriteMeshLibRmfio failed error %3d : %s\n", result, status.message);
    else
      lum_Printf("  %%%% Mesh written in %s\n", status.detail);
  }
  if (verbose) lum_PrintMeshInfo(object, &status);

  // After the append the surface counts have grown, so the tables are rebuilt and zeroed for every
  // element, old and new, before the rows are filled again.
  makeTables();
  for (int d = 0; d < 4; d++)
    if (takesPart[d])
      addSurfaceSolutionsFromVolumeObjects(object, counts[d], degrees[d].vol, degrees[d].sol,
                                           rowsOf(tables[d][0]), rowsOf(tables[d][1]), &status);
  if (write == 1 && solName) {
    result = lum_WriteSolutionLibRmfio(object, solName, -1, &status);
    if (result != LUM_SUCCESS)
      lum_Printf(" lum_WriteSolutionLibRmfio failed error %3d : %s\n", result, status.message);
    else
      lum_Printf("  %%%% Solution written in %s\n", status.detail);
  }
  if (verbose) lum_PrintSolutionInfo(object, &status);
  lum_FreeInterface(&temp);
  // Write failures are only printed; past the null check the result is always success.
  return LUM_SUCCESS;
}

int getSurfaceMeshAndSolutionsFromVolumeObjects(LumObject *object, const int counts[4],
                                                const EntTyp volTyps[4], const SolTyp solTyps[4],
                                                int *triSrf2Vol, int *quaSrf2Vol, int *nbrFields,
                                                int **fieldTyps, int *nbrTri, int **triNodes, int **triRefs,
                                                double **triValues, int *nbrQua, int **quaNodes,
                                                int **quaRefs, double **quaValues, LumStatus *status) {
  // Index s selects the triangle (0) or quadrilateral (1) outputs, so one shape loop writes both.
  int *counters[2] = {nbrTri, nbrQua}, **nodeOut[2] = {triNodes, quaNodes}, **refOut[2] = {triRefs, quaRefs};
  double **valueOut[2] = {triValues, quaValues};
  *nbrFields = 0;
  *fieldTyps = nullptr;
  for (int s = 0; s < 2; s++) {
    *counters[s] = 0;
    *nodeOut[s] = *refOut[s] = nullptr;
    *valueOut[s] = nullptr;
  }
  const int d = lum_Typ2Degree(volTyps[0]);
  // A degree outside 1 to 4 returns 0 with every output empty.
  if (d < 1 || d > 4) return 0;
  KindFaces faces[4];
  int fields = 0;
  for (int k = 0; k < 4; k++)
    if (counts[k] > 0) {
      faces[k].take(object, volTyps[k], triSrf2Vol, quaSrf2Vol, status);
      fields = std::max(fields, lum_GetNumberOfFields(object, solTyps[k]));
    }
  // typs[i - 1] takes the type of field i from the last kind that has one, since later kinds
  // overwrite earlier ones.
  std::vector<int> typs(fields, 0);
  for (int k = 0; k < 4; k++)
    for (int i = 1; i <= fields; i++)
      if (const LumSolution *f = ithField(object, solTyps[k], i)) typs[i - 1] = f->fieldTyp;

  const DegreeKinds kinds(d);
  int collected = 0;
  bool handedOut = true;
  for (int s = 0; s < 2; s++) {
    dropFacesBetweenKinds(faces, s);
    std::vector<int> nodes, refs;
    std::vector<double> values;
    for (int k = 0; k < 4; k++) {
      const KindFaces &kf = faces[k];
      for (int g = 0; g < kf.nbrRef; g++) {
        const int n = kf.nbrFac[s][g];
        if (n == 0) continue;
        nodes.insert(nodes.end(), kf.nodes[s][g],
                     kf.nodes[s][g] + static_cast<size_t>(kf.nodesPerFace[s]) * n);
        refs.insert(refs.end(), n, kf.refs[g]);
        // Every field of kind k is visited in list order. A field whose element count differs from
        // the kind's, or that has no values, adds nothing.
        for (const LumSolution *f = ithField(object, solTyps[k], 1); f; f = f->next) {
          if (f->nbrEnt != counts[k] || !f->values) {
            lum_Printf("error\n");
            continue;
          }
          const int comps = lum_FieldComponents(f->dim, f->fieldTyp);
          double *face = lum_GetCreatedSurfaceSolutionFromVolumeSolutionFields(
              f->degree, solTyps[k], comps, f->values, kinds.srf[s], n, kf.links[s][g], status);
          if (!face) continue;
          // The created array keeps row 0 unused, so that row is skipped. For example, a
          // 3-component field on 2 faces of 3 nodes gives perFace 9 and copies doubles 9 to 26.
          const size_t perFace =
              static_cast<size_t>(lum_ShapeNodeCount(surfaceShapes[s], std::max(f->degree, 0))) * comps;
          values.insert(values.end(), face + perFace, face + perFace * (n + 1));
          free(face);
        }
      }
    }
    // One reference was appended per face, so the reference count is the face count.
    const int n = static_cast<int>(refs.size());
    *counters[s] = n;
    collected += n;
    // Every copy is made, so that each array is set before any is freed.
    const bool nodesCopied = lum_CopyVector(nodes, nodeOut[s]), refsCopied = lum_CopyVector(refs, refOut[s]);
    const bool valuesCopied = lum_CopyVector(values, valueOut[s]);
    // A failed copy stops the loop at once; the free below releases whatever was already handed
    // out.
    if (!(nodesCopied && refsCopied && valuesCopied)) {
      handedOut = false;
      break;
    }
  }
  *nbrFields = fields;
  // The field types are copied last, and their failure also undoes everything.
  if (handedOut && lum_CopyVector(typs, fieldTyps)) return collected;
  // Memory ran out: nothing is handed out.
  lum_FreeArrays(*fieldTyps, *triNodes, *triRefs, *triValues, *quaNodes, *quaRefs, *quaValues);
  *nbrFields = *nbrTri = *nbrQua = 0;
  lum_SetStatus(status, "Not enough memory for the surface of the volume\n");
  return -1;
}
