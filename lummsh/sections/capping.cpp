/*
 * Cuts a list of volume elements by a level surface (a plane, or a cylinder of some radius about
 * an axis) and builds the surface of the section in a target object. It builds the triangles,
 * links each triangle back to its element, interpolates the vertex fields onto the section and,
 * for a plane, adds the traces on the source's surface faces. The two entry points fill a Level
 * and call capping, which checks the arguments, sets bounds and evaluates the level at every
 * vertex. It then hands each listed element to a Capper. The Capper makes one section vertex per
 * crossed edge, shared through a hash table keyed by the edge's sorted vertex pair, and turns the
 * section of each split tetrahedron into one or two triangles that face towards positive levels.
 * Vertices and triangles grow in vectors from slot 1 and are copied into the target only at the
 * end; a failed allocation empties the target.
 */
#include "lummsh/sections/capping.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/sections/cut_lists.h"
#include "lummsh/sections/element_splits.h"
#include "lummsh/sections/radial_cuts.h"
#include "lummsh/topology/topology.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Sides of a section quadrilateral shorter than this count as collapsed in sectionTetrahedron: one
// short side turns the quadrilateral into a triangle, and two or more drop it.
constexpr double shortSide = 1e-13;

// The level function and the direction triangles face.
struct Level {
  const double *plane = nullptr; // or the cylinder:
  const double *axis = nullptr;
  const double *centre = nullptr;
  double radius = 0;

  // For a plane (a, b, c, d) this is a*x + b*y + c*z + d; for the cylinder it is the radial
  // distance minus radius, so points outside the cylinder are positive.
  double at(const double *xyz) const {
    if (plane) return plane[0] * xyz[0] + plane[1] * xyz[1] + plane[2] * xyz[2] + plane[3];
    return lum_RadialDistanceOfPoint(xyz, axis, centre) - radius;
  }
  // Towards positive levels at point xyz: the plane normal, or away from the axis.
  void direction(const double *xyz, double n[3]) const {
    if (plane) {
      n[0] = plane[0], n[1] = plane[1], n[2] = plane[2];
      return;
    }
    // The offset from centre with its part along axis removed: axis (0,0,1), centre at the origin
    // and xyz (3,4,5) give along 5 and n (3,4,0).
    double p[3] = {xyz[0] - centre[0], xyz[1] - centre[1], xyz[2] - centre[2]};
    double along = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
    for (int i = 0; i < 3; i++) n[i] = p[i] - along * axis[i];
  }
};

// One vertex field of the source: its values and reals per vertex (0 when it is not interpolated).
struct SourceField {
  const LumSolution *record;
  const double *values;
  int reals;
  std::vector<double> section; // reals per section vertex, from vertex 1, grown as vertices come
};

// Holds the state of one capping: the level per source vertex, the fields to interpolate, the edge
// hash, and the section's vertices and triangles as they grow.
struct Capper {
  LumObject *source = nullptr;
  EntTyp typ = 0;
  Level level;
  int nbrVer = 0;
  // g[v] is the level at source vertex v, slot 0 unused; a vertex is positive only when strictly
  // above 0, so a vertex on the surface counts with the negative side.
  std::vector<double> g;
  std::vector<SourceField> fields;
  // Maps each crossed edge's sorted vertex pair to its section vertex, so an edge shared by
  // several elements or split tetrahedra gets one vertex.
  HashTable *hash = nullptr;
  int maxPts = 0, nbrPts = 0;
  std::vector<double> crd; // 3 per section vertex, from vertex 1 (slot 0 unused), grown as vertices come
  int maxTri = 0, nbrTri = 0;
  // The triangles from slot 1, grown as they come; handed out in arrays of their count.
  std::vector<int> triNodes = std::vector<int>(3, 0), triRefs = std::vector<int>(1, 0);
  std::vector<CutFaceLink> triLinks = std::vector<CutFaceLink>(1, CutFaceLink{});
  CutFaceLink *quaLink = nullptr;

  Capper() = default;
  Capper(const Capper &) = delete;
  Capper &operator=(const Capper &) = delete;
  // What was not handed over goes, even when an exception ends the capping.
  ~Capper() {
    lum_FreeArrays(quaLink);
    FreeHashTable(hash);
  }

  bool positive(int v) const { return g[v] > 0.0; }
  const double *position(int v) const { return source->crdVer + 3 * v; }

  // The section vertex of edge (a, b), made on first request when the edge is crossed; 0 otherwise.
  int crossPoint(int a, int b) {
    // An edge is crossed when its ends lie on opposite sides; two ends at or below zero give no
    // vertex.
    if (positive(a) == positive(b)) return 0;
    int key[3] = {std::min(a, b), std::max(a, b), 0};
    if (HashItem *item = FindHashItem(hash, 0, 2, key)) return item->ints[2];
    if (nbrPts >= maxPts) return 0; // cannot happen: maxPts bounds the edges of every split
    const int lo = key[0], hi = key[1];
    // t is the fraction from lo to hi where the level, taken as linear along the edge, reaches
    // zero: g[lo] = -1 and g[hi] = 3 give t = 1/4. Measuring from the lower-numbered end gives the
    // same point to every element sharing the edge.
    const double diff = g[hi] - g[lo];
    const double t = std::fabs(diff) > 0.0 ? std::fabs(g[lo] / diff) : 0.0;
    // Vertices are numbered from 1 in order of creation, matching the slots appended to crd and to
    // each field's section; the hash gets the number in ints[2].
    key[2] = ++nbrPts;
    for (int i = 0; i < 3; i++) crd.push_back(position(lo)[i] + t * (position(hi)[i] - position(lo)[i]));
    for (SourceField &f : fields)
      for (int c = 0; c < f.reals; c++) {
        const double vl = f.values[static_cast<size_t>(lo) * f.reals + c];
        const double vh = f.values[static_cast<size_t>(hi) * f.reals + c];
        f.section.push_back(vl + t * (vh - vl));
      }
    AddHashItem(hash, 0, 3, 2, key);
    return nbrPts;
  }

  // The section vertex of a crossed tetrahedron edge, which steps 1 and 4 have made.
  int pointOf(int a, int b) {
    // Only looks up: a miss returns 0, which the callers take as no triangle.
    int key[2] = {std::min(a, b), std::max(a, b)};
    if (HashItem *item = FindHashItem(hash, 0, 2, key)) return item->ints[2];
    lum_Printf("WARNING: Edge %3d %3d should be in the hash table\n", a, b);
    return 0;
  }

  const double *at(int p) const { return &crd[3 * static_cast<size_t>(p)]; }
  double sideLength(int p, int q) const {
    double dx = at(q)[0] - at(p)[0], dy = at(q)[1] - at(p)[1], dz = at(q)[2] - at(p)[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // ((t1 - t0) x (t2 - t0)) . n, with n the level's direction at `where`.
  double facing(int t0, int t1, int t2, const double *where) const {
    double u[3], v[3], n[3];
    for (int i = 0; i < 3; i++) {
      u[i] = at(t1)[i] - at(t0)[i];
      v[i] = at(t2)[i] - at(t0)[i];
    }
    level.direction(where, n);
    return (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
           (u[0] * v[1] - u[1] * v[0]) * n[2];
  }
  void centroid(const int *p, int n, double *c) const {
    c[0] = c[1] = c[2] = 0;
    for (int k = 0; k < n; k++)
      for (int i = 0; i < 3; i++) c[i] += at(p[k])[i] / n;
  }

  // Each triangle's reference and its link (type, element, reference) go to the same slot as its
  // nodes.
  void append(int t0, int t1, int t2, int e, int ref) {
    if (nbrTri >= maxTri) return; // cannot happen: at most 12 triangles per element
    ++nbrTri;
    triNodes.insert(triNodes.end(), {t0, t1, t2});
    triRefs.push_back(ref);
    triLinks.push_back({typ, e, ref});
  }
  void appendOriented(int t0, int t1, int t2, int e, int ref) {
    const int p[3] = {t0, t1, t2};
    double c[3];
    centroid(p, 3, c);
    // Swapping two corners reverses the winding, so the triangle's normal points towards positive
    // levels at its centroid.
    if (facing(t0, t1, t2, c) < 0.0) std::swap(t1, t2);
    append(t0, t1, t2, e, ref);
  }

  // The section of one split tetrahedron of element e, with corners given as vertex numbers.
  void sectionTetrahedron(const int *corner, int e, int ref) {
    // P and N collect the corners with positive and non-positive levels; their counts decide the
    // shape of the section, and 0 or 4 positive corners give none.
    int P[4], N[4], np = 0, nn = 0;
    for (int k = 0; k < 4; k++) {
      if (positive(corner[k]))
        P[np++] = corner[k];
      else
        N[nn++] = corner[k];
    }
    if (np == 2) {
      // The four crossed edges N0P0, N0P1, N1P1, N1P0 in cyclic order: consecutive points share a
      // tetrahedron corner, so q0..q3 bound the quadrilateral.
      const int q[4] = {pointOf(N[0], P[0]), pointOf(N[0], P[1]), pointOf(N[1], P[1]), pointOf(N[1], P[0])};
      if (!q[0] || !q[1] || !q[2] || !q[3]) return;
      bool isShort[4];
      int nbrShort = 0;
      // isShort[k] marks the side from q[k] to q[(k + 1) % 4].
      for (int k = 0; k < 4; k++) nbrShort += isShort[k] = sideLength(q[k], q[(k + 1) % 4]) < shortSide;
      if (nbrShort == 0) {
        double c[3];
        centroid(q, 4, c);
        // The quadrilateral is split along q0-q2, the winding chosen once from its first triangle
        // at the quadrilateral's centroid, so both halves face the same way.
        if (facing(q[0], q[1], q[2], c) >= 0.0) {
          append(q[0], q[1], q[2], e, ref);
          append(q[0], q[2], q[3], e, ref);
        } else {
          append(q[0], q[3], q[2], e, ref);
          append(q[0], q[2], q[1], e, ref);
        }
      } else if (nbrShort == 1) {
        // One short side: its two ends are taken as one point, so one of them is dropped; a short
        // side q0-q1 leaves q1, q2, q3. Two or more short sides add nothing.
        if (isShort[0])
          appendOriented(q[1], q[2], q[3], e, ref);
        else if (isShort[1])
          appendOriented(q[0], q[2], q[3], e, ref);
        else
          appendOriented(q[0], q[1], q[2], e, ref);
      }
    } else if (np == 1 || nn == 1) {
      // One corner alone on its side: the section is the triangle on the three edges from it to
      // the other corners.
      const int lone = np == 1 ? P[0] : N[0];
      const int *others = np == 1 ? N : P;
      const int q[3] = {pointOf(others[0], lone), pointOf(others[1], lone), pointOf(others[2], lone)};
      if (q[0] && q[1] && q[2]) appendOriented(q[0], q[1], q[2], e, ref);
    }
  }

  // The vertices of element e are row e of nodes with stride k; an element outside the type's
  // count, with a vertex outside 1..nbrVer, or whose faces cannot be read is reported and skipped.
  void element(int i, int e, int nbrCutEnt, const int *nodes, int k, const int *refs) {
    LumStatus own;
    const int nv = lum_ShapeVertexCount(lum_Typ2Shape(typ));
    const int *ver = nodes && e >= 1 && e <= lum_Arrays(source, *lum_KindOfTyp(typ)).nbr
                         ? nodes + static_cast<size_t>(k) * e
                         : nullptr;
    bool valid = ver != nullptr;
    for (int j = 0; valid && j < nv; j++) valid = ver[j] >= 1 && ver[j] <= nbrVer;
    int nbrEdg = 0, edges[12 * LUM_EDGE_SLOT];
    // The element's own crossed edges get their section vertices first, so pointOf finds them
    // later.
    if (valid && lum_GetEntityEdges(source, e, typ, &nbrEdg, edges, &own) == LUM_SUCCESS)
      for (int j = 0; j < nbrEdg; j++) crossPoint(edges[LUM_EDGE_SLOT * j], edges[LUM_EDGE_SLOT * j + 1]);
    int nbrFac = 0, counts[6], faces[6 * LUM_FACE_SLOT];
    if (!valid || GetEntityFaces(source, e, typ, &nbrFac, counts, faces, &own) != LUM_SUCCESS) {
      lum_Printf("  .... problem id entity %d iEnt %d [0-%d] nbrFac %d \n", e, i, nbrCutEnt - 1, nbrFac);
      return;
    }
    int tets[LUM_MAX_SPLIT_TETS][4];
    // tets hold local corner indices into ver; nt 0 means no split is known for this type.
    const int nt = lum_SplitIntoTetrahedra(typ, ver, tets);
    if (nt == 0) {
      lum_Printf(" lum_capping undefined for type %d \n", typ);
      return;
    }
    const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    // For other types, split tetrahedra can have edges that are no element edges, such as face
    // diagonals; they get their section vertices here before any triangle is made.
    if (typ != LUM_TYP_TET)
      for (int t = 0; t < nt; t++)
        for (const auto &pair : pairs) crossPoint(ver[tets[t][pair[0]]], ver[tets[t][pair[1]]]);
    // The reference array is indexed by element number e.
    const int ref = refs ? refs[e] : 0;
    for (int t = 0; t < nt; t++) {
      const int corner[4] = {ver[tets[t][0]], ver[tets[t][1]], ver[tets[t][2]], ver[tets[t][3]]};
      sectionTetrahedron(corner, e, ref);
    }
  }

  // The section vertices found on the edges of surface face f (at most 4).
  int crossedEdgesOf(EntTyp faceTyp, int f, int found[4]) {
    LumStatus own;
    int nbrEdg = 0, edges[4 * LUM_EDGE_SLOT], n = 0;
    if (lum_GetEntityEdges(source, f, faceTyp, &nbrEdg, edges, &own) != LUM_SUCCESS) return 0;
    for (int j = 0; j < nbrEdg; j++) {
      const int a = edges[LUM_EDGE_SLOT * j], b = edges[LUM_EDGE_SLOT * j + 1];
      const int key[2] = {std::min(a, b), std::max(a, b)};
      // Only existing section vertices are found: no vertex is made, so an edge crossed only
      // outside the listed elements yields nothing.
      if (HashItem *item = FindHashItem(hash, 0, 2, key)) found[n++] = item->ints[2];
    }
    return n;
  }

  // The traces of the section on the source's triangles and quadrilaterals, as target edges: a first pass
  // counts the faces with exactly two crossed edges, a second one fills the edges. False when memory runs
  // out.
  bool traces(LumObject *target) {
    // Both passes walk the triangles, then the quadrilaterals, with the same lookups, so the
    // second pass finds as many faces with two crossed edges as the first counted.
    const EntTyp faceTypes[2] = {LUM_TYP_TRI, LUM_TYP_QUA};
    LumStatus own;
    int count = 0, found[4];
    for (EntTyp faceTyp : faceTypes) {
      int nbrFace = 0;
      lum_GetNumberOfEntities(source, faceTyp, &nbrFace, &own);
      for (int f = 1; f <= nbrFace; f++) count += crossedEdgesOf(faceTyp, f, found) == 2;
    }
    // Slot 0 unused, as in the other arrays, hence count + 1 entries.
    target->Edg.nod = lum_NewArray<int>(2 * (static_cast<size_t>(count) + 1));
    target->Edg.ref = lum_NewArray<int>(static_cast<size_t>(count) + 1);
    if (!target->Edg.nod || !target->Edg.ref) return false;
    int edge = 0;
    for (EntTyp faceTyp : faceTypes) {
      int nbrFace = 0;
      lum_GetNumberOfEntities(source, faceTyp, &nbrFace, &own);
      const int *faceRefs = lum_GetReferenceArray(source, faceTyp, &own);
      for (int f = 1; f <= nbrFace; f++) {
        const int n = crossedEdgesOf(faceTyp, f, found);
        // Only faces with exactly two crossed edges give a trace edge; one or more than two print
        // a warning, none is silent.
        if (n == 2 && edge < count) {
          ++edge;
          target->Edg.nod[2 * edge] = found[0];
          target->Edg.nod[2 * edge + 1] = found[1];
          target->Edg.ref[edge] = faceRefs ? faceRefs[f] : 0;
        } else if (n > 2) {
          lum_Printf(" Warning: found more than 2 edges cut by plane: %d \n", n);
        } else if (n == 1) {
          lum_Printf(" Warning: found only one edge cut by plane \n");
        }
      }
    }
    target->Edg.nbr = target->Edg.max = edge;
    return true;
  }
};

int capping(LumObject *source, const Level &level, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
            LumObject *target, CutFaceLink **triLinks, CutFaceLink **quaLinks, LumStatus *status) {
  // A null source or target, a count of 0 or a null list sets the status and fails before the
  // target is touched.
  const char *refused = !source          ? lumNullObjectLine
                        : !status        ? lumNullStatusLine
                        : nbrCutEnt == 0 ? lumNullCountLine
                        : !lstCutEnt     ? lumNullListLine
                        : !target        ? lumNullObjectLine
                                         : nullptr;
  if (refused) {
    lum_SetStatus(status, "%s", refused);
    return LUM_FAILURE;
  }
  LumStatus own;
  const int *refs = lum_GetReferenceArray(source, typ, &own);
  // The target's earlier arrays are freed; from here each failure empties it again.
  lum_FreeObjectArrays(target);
  target->dim = 3;

  Capper c;
  c.source = source;
  c.typ = typ;
  c.level = level;
  c.nbrVer = source->crdVer ? source->Ver.nbr : 0;
  // A negative count is taken as no elements.
  const int n = std::max(nbrCutEnt, 0);
  int edgesPerElement = 0, scratch[12 * LUM_EDGE_SLOT];
  lum_GetEntityEdges(source, -1, typ, &edgesPerElement, scratch, &own);
  // Each element gives at most one section vertex per edge, of itself or of its split: 10 elements
  // with a bound of 12 edges give maxPts 120, and a hash of 240.
  c.maxPts = n * std::max(edgesPerElement, lum_SplitEdgeBound(typ));
  // At most two triangles per split tetrahedron.
  c.maxTri = 2 * LUM_MAX_SPLIT_TETS * n;
  // The worst case (every edge crossed, twelve triangles per element) is far above the usual one: the
  // vertices and triangles grow with the section, and the target's arrays are sized by their counts.
  c.crd.assign(3, 0.0);
  // The quadrilateral link and the target's quadrilateral arrays hold only slot 0: the section has
  // no quadrilaterals.
  c.quaLink = lum_NewRecord<CutFaceLink>();
  target->Qua.nod = lum_NewArray<int>(4);
  target->Qua.ref = lum_NewArray<int>(1);
  c.hash = NewHashTable(std::max(2 * c.maxPts, 1), std::max(2 * c.maxPts, 1));
  if (!c.quaLink || !target->Qua.nod || !target->Qua.ref || !c.hash) {
    lum_FreeObjectArrays(target);
    lum_SetStatus(status, "Not enough memory for the capping of %d elements\n", nbrCutEnt);
    return LUM_FAILURE;
  }

  // With no coordinates nbrVer is 0, so every element fails the vertex check.
  c.g.assign(static_cast<size_t>(c.nbrVer) + 1, 0.0);
  for (int v = 1; v <= c.nbrVer; v++) c.g[v] = level.at(source->crdVer + 3 * v);
  int dim = 3;
  lum_GetDimension(source, &dim, &own);
  int s = 1;
  // s numbers the vertex solution records from 1, in list order, as lum_GetSolutionArray takes
  // them.
  for (const LumSolution *record = source->Ver.sol; record; record = record->next, s++) {
    int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
    double time = 0;
    const double *values = lum_GetSolutionArray(source, LUM_SOL_VER, s, &nbrEnt, &fieldTyp, &iteration, &time,
                                                &degree, &nbrNod, &own);
    int K = lum_FieldComponents(dim, fieldTyp);
    if (K == 0) lum_Printf("Warning: the following solution type is unknown   %d \n", fieldTyp);
    // A field of unknown type, or whose entity count is not the vertex count, gets 0 reals: it
    // still gets a target record but is not interpolated.
    if (K && nbrEnt != c.nbrVer) {
      lum_Printf("error invalid number of solution: %d != %d \n", nbrEnt, c.nbrVer);
      K = 0;
    }
    // reals is the components per node times the nodes per vertex.
    c.fields.push_back({record, values, values ? K * std::max(nbrNod, 0) : 0, {}});
  }

  int nbrEnt = 0, k = 0;
  const int *nodes = lum_GetIndicesArray(source, typ, &nbrEnt, &k, &own);
  // Elements go in list order, each one's triangles after those of the ones before.
  for (int i = 0; i < n; i++) c.element(i, lstCutEnt[i], nbrCutEnt, nodes, k, refs);

  // The target's vertices, triangles and fields.
  const size_t tri = static_cast<size_t>(c.nbrTri) + 1;
  // The vectors carry slot 0, so nbrPts + 1 vertices and nbrTri + 1 triangles are copied.
  target->crdVer = lum_NewRawArray<double>(3 * (static_cast<size_t>(c.nbrPts) + 1));
  target->Ver.ref = lum_NewArray<int>(static_cast<size_t>(c.nbrPts) + 1);
  target->Ver.nbr = target->Ver.max = c.nbrPts;
  target->Tri.nod = lum_CopyArray(c.triNodes.data(), 3 * tri);
  target->Tri.ref = lum_CopyArray(c.triRefs.data(), tri);
  target->Tri.nbr = target->Tri.max = c.nbrTri;
  *triLinks = lum_CopyArray(c.triLinks.data(), tri);
  *quaLinks = c.quaLink;
  // The quadrilateral link now belongs to the caller; clearing it keeps the destructor from
  // freeing it, while outOfMemory frees it through *quaLinks.
  c.quaLink = nullptr;
  // Memory ran out: the target is emptied and nothing is handed out.
  auto outOfMemory = [&]() {
    lum_FreeObjectArrays(target);
    lum_FreeArrays(*triLinks, *quaLinks);
    lum_SetStatus(status, "Not enough memory for the capping of %d elements\n", nbrCutEnt);
    return LUM_FAILURE;
  };
  if (!target->crdVer || !target->Ver.ref || !target->Tri.nod || !target->Tri.ref || !*triLinks)
    return outOfMemory();
  memcpy(target->crdVer, c.crd.data(), sizeof(double) * 3 * (static_cast<size_t>(c.nbrPts) + 1));
  LumSolution *last = nullptr;
  for (const SourceField &f : c.fields) {
    // Records chain after the previous one, the first becoming the head of the target's vertex
    // solutions.
    LumSolution *record = lum_AddSolution(last);
    if (!record) return outOfMemory();
    if (!last) target->Ver.sol = record;
    last = record;
    record->ownsValues = 1;
    record->dim = dim;
    record->nbrEnt = c.nbrPts;
    record->fieldTyp = f.record->fieldTyp;
    record->iteration = f.record->iteration;
    record->time = f.record->time;
    record->degree = f.record->degree;
    record->nbrNod = f.record->nbrNod;
    // Values keep the layout of the source: reals per vertex, vertex v at v * reals, so the
    // section data, which starts at vertex 1, goes after the first reals slots.
    const size_t size = (static_cast<size_t>(c.nbrPts) + 1) * f.reals;
    record->values = lum_NewArray<double>(size);
    if (!record->values) return outOfMemory();
    if (f.reals) memcpy(record->values + f.reals, f.section.data(), sizeof(double) * c.nbrPts * f.reals);
  }
  // Only a plane gets traces; a radial cut leaves the target with no edges.
  if (level.plane && !c.traces(target)) return outOfMemory();
  return LUM_SUCCESS;
}

} // namespace

int lum_CappingByPlane(LumObject *source, const double plane[4], EntTyp typ, int nbrCutEnt,
                       const int *lstCutEnt, LumObject *target, CutFaceLink **triLinks,
                       CutFaceLink **quaLinks, LumStatus *status) {
  // The capping runs inside lum_Guard, with the caller's status.
  return lum_Guard(status, [&] {
    Level level;
    level.plane = plane;
    return capping(source, level, typ, nbrCutEnt, lstCutEnt, target, triLinks, quaLinks, status);
  });
}

int lum_CappingByRadialDistance(LumObject *source, const double axis[3], const double centre[3],
                                double radius, EntTyp typ, int nbrCutEnt, const int *lstCutEnt,
                                LumObject *target, CutFaceLink **triLinks, CutFaceLink **quaLinks,
                                LumStatus *status) {
  return lum_Guard(status, [&] {
    Level level;
    level.axis = axis;
    level.centre = centre;
    level.radius = radius;
    return capping(source, level, typ, nbrCutEnt, lstCutEnt, target, triLinks, quaLinks, status);
  });
}
