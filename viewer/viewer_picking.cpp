// Picking answers: the report of a picked entity (vertex, element, face of a volume element, polygon,
// polyhedron) and the middle-button element pick, which hands the element vertex nearest the mouse to the
// bottom bar's picking by number.
//
// A pick names element `pickedElement` of a drawable. Drawables of the mesh's element kinds file their
// elements as the groups by reference of lum_GetEntitiesByReference, so the picked element's number is read
// back from the same grouping; faces of volume elements carry their volume link, tessellated polygons their
// parent. Every index taken from a drawable is checked against the array it reads: a stale pick (an object
// rebuilt since) is refused rather than read out of range.
#include "viewer/mesh_viewer.h"

#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "lummsh/topology/topology.h"
#include "lummsh/validity/validity.h"
#include "render/draw_types.h"
#include "viewer/polygon_entries.h"
#include "viewer/text_append.h"

#include <QVector4D>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {
// Boundary polygons and the two polyhedron kinds: picks name a polygon or polyhedron, not a mesh element.
bool isPolygonDrawType(int t) {
  // Picks on these draw types are read through getPolygonParent and the polygon tables, not
  // through the mesh groupings.
  return t == LUM_DRAW_POLYGON || t == LUM_DRAW_CUSTOM_POLYGON || t == LUM_DRAW_POLYHEDRON;
}

// The draw type of a mesh kind, -1 outside 1 to 132.
int drawTypeOfKind(int kind) {
  // Kinds outside 1 to 132 are never passed to LumMsh2DrawType.
  return kind >= 1 && kind <= 132 ? LumMsh2DrawType(kind) : -1;
}

// The groups by reference of a kind's entities; freed on scope exit unless borrowed.
struct Grouping {
  // Set by groupKind or borrowed from refListTri.
  RefEntityList *list = nullptr;
  int nbrRef = 0;
  // True when the list belongs to the viewer (refListTri), so the destructor leaves it alone;
  // copying is deleted so that an owned list is freed only once.
  bool borrowed = false;
  Grouping() = default;
  Grouping(const Grouping &) = delete;
  Grouping &operator=(const Grouping &) = delete;
  ~Grouping() {
    if (!borrowed) lum_FreeRefEntitiesArray(list);
  }
};

// Builds the same grouping that the element drawables were filed by, so a drawable's element index
// can be read back as a mesh number. Entity 1 starts at nodes + perEnt, and slot 0 is skipped.
void groupKind(LumObject *mesh, int kind, Grouping &g) {
  LumStatus status{};
  int nbrVer = 0, nbrEnt = 0, perEnt = 0, *refValues = nullptr;
  lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
  const int *nodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &perEnt, &status);
  const int *refs = lum_GetReferenceArray(mesh, kind, &status);
  // Any missing array or an empty kind leaves g.list null, and entityInGroups then returns 0.
  if (!nodes || !refs || nbrEnt < 1 || perEnt < 1) return;
  g.list = lum_GetEntitiesByReference(kind, nbrVer, nbrEnt, nodes + perEnt,
                                      nodes + static_cast<size_t>(nbrEnt) * perEnt, refs + 1, refs + nbrEnt,
                                      &g.nbrRef, &refValues, &status);
  free(refValues);
}

// The mesh number of element `i` of `obj` within the grouping: the group at the position of the last
// visible sub-object of the object's reference, or the group of that reference; 0 when none matches.
int entityInGroups(LumDrawObject *obj, int i, const Grouping &g) {
  if (!g.list || g.nbrRef < 1) return 0;
  int group = -1;
  const int nbrObjects = obj->getNbrObjects();
  LumDrawObject **objects = obj->getObjectsList();
  // With sub-objects, the group is the position of the last visible sub-object carrying the
  // object's reference. For example, sub-object references [3, 5, 5] with the last one visible
  // give group 2 for reference 5.
  if (nbrObjects > 0 && objects) {
    for (int j = 0; j < nbrObjects; j++)
      if (objects[j] && objects[j]->visible && objects[j]->ref == obj->ref) group = j;
  } else {
    // Without sub-objects, the last group whose reference matches is taken.
    for (int j = 0; j < g.nbrRef; j++)
      if (g.list[j].ref == obj->ref) group = j;
  }
  if (group < 0 || group >= g.nbrRef) return 0;
  const RefEntityList &r = g.list[group];
  // `i` is the 0-based index within the group, and lstEnt turns it into the 1-based mesh number.
  if (i < 0 || i >= r.nbrEnt || !r.lstEnt) return 0;
  return r.lstEnt[i];
}

// The nodes of entity `number` of mesh kind `kind`, or empty when it does not exist.
std::vector<int> entityNodes(LumObject *mesh, int kind, int number) {
  LumStatus status{};
  int nbrEnt = 0, perEnt = 0;
  const int *nodes = kind > 0 ? lum_GetIndicesArray(mesh, kind, &nbrEnt, &perEnt, &status) : nullptr;
  if (!nodes || perEnt < 1 || number < 1 || number > nbrEnt) return {};
  // Entity numbers start at 1, so entity `number` starts at number * perEnt.
  const int *first = nodes + static_cast<size_t>(number) * perEnt;
  return std::vector<int>(first, first + perEnt);
}

void appendCoordinates(std::string &text, const double *xyz, int v, int dim) {
  // Prints x, then y and z as far as dim allows, leaving the bracket for the caller to close.
  lumAppendf(text, " : [%le", xyz[3 * static_cast<size_t>(v)]);
  for (int c = 1; c < dim && c < 3; c++) lumAppendf(text, " %le", xyz[3 * static_cast<size_t>(v) + c]);
}

const char *fieldKindLabel(int fieldTyp) {
  // Field types 1 to 4 get a label, and any other type prints no label.
  static const char *const labels[] = {" (Scalar):", " (Vector):", " (Metric):", " (Matrix):"};
  return fieldTyp >= 1 && fieldTyp <= 4 ? labels[fieldTyp - 1] : "";
}

// Field `f` of solution kind `sol` at entity `e`: its values appended as one "Solution" line. Only fields of
// degree at most `maxDegree` with at least `minNodes` nodes per entity are printed.
void appendFieldValues(std::string &text, LumObject *mesh, int dim, int sol, int f, int e, int maxDegree,
                       int minNodes) {
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  const double *values =
      lum_GetSolutionArray(mesh, sol, f, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod, &status);
  // Also refuses entity numbers outside 1 to nbrEnt, which guards the read at e * s below.
  if (!values || degree > maxDegree || nbrNod < minNodes || e < 1 || e > nbrEnt) return;
  // s is the number of values per entity, computed from at least one node. The values for e start
  // at e * s because slot 0 is unused.
  const int s = lum_GetSolutionSize(dim, fieldTyp, std::max(nbrNod, 1));
  if (s < 1) return;
  lumAppendf(text, " Solution %d%s", f, fieldKindLabel(fieldTyp));
  // %.17g prints enough digits for a double to be read back exactly.
  for (int j = 0; j < s; j++) lumAppendf(text, "   %.17g", values[static_cast<size_t>(e) * s + j]);
  text += "\n";
}

// Jacobian field 1 of `kind` at element `e`: its values, empty when not Scalar or out of range.
std::vector<float> jacobianValues(LumObject *mesh, int kind, int e, int *degree) {
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, nbrNod = 0;
  double time = 0;
  *degree = 0;
  // degree is zeroed first, so the caller sees 0 when the accessor gives nothing.
  const double *values =
      lum_GetJacobiansArray(mesh, kind, 1, &nbrEnt, &fieldTyp, &iteration, &time, degree, &nbrNod, &status);
  std::vector<float> v;
  // Each element holds nbrNod values from e * nbrNod; a count of 0 also gives an empty vector.
  if (!values || fieldTyp != 1 || e < 1 || e > nbrEnt || nbrNod < 0) return v;
  for (int j = 0; j < nbrNod; j++)
    v.push_back(static_cast<float>(values[static_cast<size_t>(e) * nbrNod + j]));
  return v;
}

// An empty vector leaves m at +infinity and M at -infinity.
void minMax(const std::vector<float> &v, float *m, float *M) {
  *m = std::numeric_limits<float>::infinity();
  *M = -std::numeric_limits<float>::infinity();
  for (float x : v) {
    if (x < *m) *m = x;
    if (x > *M) *M = x;
  }
}

// The surface-to-volume record array of a reconstructed surface draw type, or null.
int *const *srf2VolOf(const LumMeshViewer &v, int drawType) {
  // Finds the face kind whose draw type matches and returns the address of the viewer member named
  // in kSrf2VolLinks, so the caller reads the array that is current at that moment.
  for (int d = 0; d < 4; d++)
    for (int shape = 0; shape < 2; shape++)
      if (LumMsh2DrawType(lumcut::kFaceKinds[d][shape]) == drawType)
        return &(v.*lumcut::kSrf2VolLinks[d][shape]);
  return nullptr;
}
} // namespace

// Moves the point into the scene frame (minus boxCenter, times scale), projects it, divides by w,
// and maps to pixels with y counted from the top. For example, NDC (0, 1) in an 800 by 600 window
// gives (400, 0). A w of 0 gives false.
bool LumMeshViewer::windowPosition(const double *point, double *x, double *y) {
  float s[3];
  for (int c = 0; c < 3; c++) s[c] = static_cast<float>((point[c] - boxCenter[c]) * scale);
  const QVector4D clip =
      renderOptions.ProjectionMatrix * renderOptions.ModelViewMatrix * QVector4D(s[0], s[1], s[2], 1.0f);
  if (clip.w() == 0.0f) return false;
  const double W = width(), H = height();
  *x = (static_cast<double>(clip.x() / clip.w()) + 1) * 0.5 * W;
  *y = H - (static_cast<double>(clip.y() / clip.w()) + 1) * 0.5 * H;
  return true;
}

// Triangles reuse the cached refListTri without freeing it; every other kind is grouped afresh on
// each call.
int LumMeshViewer::groupedEntity(LumDrawObject *obj, int i) {
  if (!mesh || !obj) return 0;
  const int kind = LumDraw2MshType(obj->drawType);
  if (kind <= 0) return 0;
  Grouping g;
  if (obj->drawType == LUM_DRAW_TRIANGLE && refListTri) {
    g.list = refListTri;
    g.nbrRef = nbrRefTri;
    g.borrowed = true;
  } else {
    groupKind(mesh, kind, g);
  }
  return entityInGroups(obj, i, g);
}

// Sets pickedEntity and pickedEntityType from a pick and gives the mesh kind. A face built from a
// volume names its volume element through the record of the face. A vertex pick is 0-based, so
// element i is vertex i + 1. Any other element goes through the grouping. It returns false,
// leaving the pick state unchanged, when no element is found.
bool LumMeshViewer::identifyPickedElement(LumDrawObject *obj, int *kind) {
  const int i = obj->pickedElement;
  if (LumDrawTypFromVolume(obj->drawType)) {
    int type = -1, index = -1, local = -1;
    obj->getIthSurface2Volume(i, &type, &index, &local);
    if (type == -1 || index == -1) {
      lum_Printf("error with a surface element deduced from volume\n");
      return false;
    }
    pickedEntity = index;
    pickedEntityType = drawTypeOfKind(type);
    *kind = type;
    return true;
  }
  if (obj->drawType == LUM_DRAW_VERTEX) {
    pickedEntityType = 0;
    pickedEntity = i + 1;
    *kind = LUM_TYP_VER;
    return true;
  }
  const int entity = groupedEntity(obj, i);
  if (entity < 1) return false;
  pickedEntityType = obj->drawType;
  pickedEntity = entity;
  *kind = LumDraw2MshType(obj->drawType);
  return true;
}

// Middle-button pick. Among the candidate vertices (polygon entries, or the picked element's
// nodes), it chooses the one whose window position is nearest the mouse in squared pixels and
// emits it with entityPickRequested. A vertex pick emits the vertex itself.
void LumMeshViewer::setEltPicking(LumDrawObject *obj) {
  if (!obj || !mesh) return;
  const int i = obj->pickedElement;
  std::vector<int> candidates;
  int chosen = 0;
  int kind = 0;
  if (isPolygonDrawType(obj->drawType)) {
    int parent = 0;
    obj->getPolygonParent(i, &parent);
    pickedEntity = parent;
    // The last argument is true for custom polygons and polyhedra.
    candidates = lumPolygonEntries(mesh->polygons, parent, obj->drawType != LUM_DRAW_POLYGON);
  } else if (!identifyPickedElement(obj, &kind)) {
    return;
  } else if (obj->drawType == LUM_DRAW_VERTEX) {
    chosen = pickedEntity;
  } else {
    candidates = entityNodes(mesh, kind, pickedEntity);
  }

  if (obj->drawType != LUM_DRAW_VERTEX) {
    LumStatus status{};
    int nbrVer = 0;
    const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
    // Vertices that fail the range check or the projection are skipped; if none is left, chosen
    // stays 0 and nothing is emitted.
    long best = std::numeric_limits<long>::max();
    for (int v : candidates) {
      double x = 0, y = 0;
      if (!xyz || v < 1 || v > nbrVer || !windowPosition(xyz + 3 * static_cast<size_t>(v), &x, &y)) continue;
      // Positions are truncated to whole pixels. For example, a vertex at (102.7, 50.2) and a
      // click at (100, 52) give dx 2, dy -2 and a distance of 8.
      const long dx = static_cast<long>(std::trunc(x)) - obj->pickX;
      const long dy = static_cast<long>(std::trunc(y)) - obj->pickY;
      const long d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        chosen = v;
      }
    }
    if (chosen < 1) return;
  }
  emit entityPickRequested(0, chosen);
}

// Builds one text report for a pick and prints it to both the log and the terminal. The report has
// the entity line with nodes and reference, an edge length, solution values, metric eigen data,
// the Jacobian range, quality, triangle angles and the element's vertices, each gated by its
// preference or render option.
void LumMeshViewer::reportPicking(LumDrawObject *obj) {
  if (!mesh || !obj) return;
  LumStatus status{};
  int dim = 3, nbrVer = 0;
  lum_GetDimension(mesh, &dim, &status);
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  if (isPolygonDrawType(obj->drawType)) {
    reportPolygonPicking(obj);
    return;
  }
  // The custom edge marker that edge picking puts in the pick table only records its type here; no
  // report is printed.
  if (lumDrawIsEdge(obj->drawType, LumDrawSource::Custom)) {
    pickedEntityType = obj->drawType;
    return;
  }

  const bool fromVolume = LumDrawTypFromVolume(obj->drawType);
  int volumeKind = 0;
  if (!identifyPickedElement(obj, &volumeKind)) return;
  // For a face built from a volume, pickedEntity is now the volume element, whose other faces get
  // highlighted.
  if (fromVolume) highlightVolumeFaces(obj, volumeKind, pickedEntity);

  const bool vertex = pickedEntityType == LUM_DRAW_VERTEX;
  std::string text;
  std::vector<int> nodes;
  if (vertex) {
    if (!xyz || pickedEntity < 1 || pickedEntity > nbrVer) return;
    lumAppendf(text, " %-16s %9d", LumDrawTyp2Name(LUM_DRAW_VERTEX), pickedEntity);
    appendCoordinates(text, xyz, pickedEntity, dim);
    text += "]";
  } else {
    // A face built from a volume lists the nodes of its volume element.
    nodes = entityNodes(mesh, fromVolume ? volumeKind : LumDraw2MshType(pickedEntityType), pickedEntity);
    if (nodes.empty()) return;
    // Corners are the degree-1 node count, capped by the node count; higher-order nodes go on an
    // indented second line. For example, a 6-node triangle prints nodes 1 to 3 and then 4 to 6.
    const int corners = std::min<int>(LumDrawTyp2SizP1(pickedEntityType), static_cast<int>(nodes.size()));
    lumAppendf(text, " %-16s %9d", LumDrawTyp2Name(pickedEntityType), pickedEntity);
    lumAppendf(text, " : [%9d", nodes[0]);
    for (int j = 1; j < corners; j++) lumAppendf(text, " %9d", nodes[j]);
    if (static_cast<int>(nodes.size()) > corners) {
      lumAppendf(text, "  \n %29s", " ");
      // Starts at least at index 1, because nodes[0] is always printed.
      for (size_t j = std::max(corners, 1); j < nodes.size(); j++) lumAppendf(text, " %9d", nodes[j]);
    }
    text += "]";
  }
  lumAppendf(text, "   Ref %d", obj->ref);
  // Mesh edges also report the distance between their first two nodes.
  if (lumDrawIsEdge(obj->drawType, LumDrawSource::Mesh) && nodes.size() >= 2 && xyz) {
    const int a = nodes[0], b = nodes[1];
    if (a >= 1 && a <= nbrVer && b >= 1 && b <= nbrVer) {
      double l2 = 0;
      for (int c = 0; c < 3; c++) {
        const double d = xyz[3 * static_cast<size_t>(b) + c] - xyz[3 * static_cast<size_t>(a) + c];
        l2 += d * d;
      }
      lumAppendf(text, "     Length %.17g", std::sqrt(l2));
    }
  }
  text += "\n";

  // Solution values.
  if ((prefPickSol || renderOptions.SolOn) && solutionAttached) {
    if (vertex) {
      // Vertex fields print at any degree. Element fields print only up to degree 2 and with at
      // least one node per entity.
      for (int f = 1; f <= nbrVertexFields; f++)
        appendFieldValues(text, mesh, dim, LUM_SOL_VER, f, pickedEntity, std::numeric_limits<int>::max(), 0);
    } else {
      const SolTyp sol = lum_EntTyp2SolTyp(LumDraw2MshType(pickedEntityType), &status);
      // A zero solution kind stops the loop at once.
      for (int f = 1; f <= nbrElementFields && sol; f++)
        appendFieldValues(text, mesh, dim, sol, f, pickedEntity, 2, 1);
    }
  }

  // Metric eigen data of a vertex.
  if (vertex && nbrVertexFields > 0 && (prefPickMet || renderOptions.SolOn || renderOptions.MetOn))
    appendMetricEigenData(text, dim);

  // Jacobian range.
  if (renderOptions.JacOn) appendJacobianRange(text, obj, dim, fromVolume, volumeKind);

  // Quality (tetrahedra only).
  if (renderOptions.ValOn && dim == 3) {
    // Quality values are indexed by the 1-based element number.
    if (fromVolume) {
      const double *q = lum_GetValuesArrray(mesh, volumeKind, &status);
      int n = 0;
      lum_GetNumberOfEntities(mesh, volumeKind, &n, &status);
      if (q && pickedEntity >= 1 && pickedEntity <= n)
        lumAppendf(text, " Quality  (Elt %d) : %f \n", pickedEntity, q[pickedEntity]);
    } else if (int kind = 0, n = 0; reconstructedVolume(obj->drawType, &kind, &n)) {
      const double *q = lum_GetValuesArrray(mesh, kind, &status);
      int count = 0;
      lum_GetNumberOfEntities(mesh, kind, &count, &status);
      if (q && n <= count)
        lumAppendf(text, " Quality (Volume element %s %9d) : %15.7e \n",
                   LumDrawTyp2Name(drawTypeOfKind(kind)), n, q[n]);
    }
  }

  // Triangle angles.
  if (prefPickAng && obj->drawType == LUM_DRAW_TRIANGLE && nodes.size() >= 3 && xyz) {
    // Unit edge vectors of the triangle; a zero-length edge becomes the zero vector.
    double p[3][3], e[3][3];
    bool valid = true;
    for (int j = 0; j < 3; j++) {
      // Once a node is out of range, valid stays false, its coordinates are not read, and the
      // angle line is skipped.
      valid = valid && nodes[j] >= 1 && nodes[j] <= nbrVer;
      for (int c = 0; c < 3 && valid; c++) p[j][c] = xyz[3 * static_cast<size_t>(nodes[j]) + c];
    }
    if (valid) {
      for (int j = 0; j < 3; j++) {
        double l = 0;
        for (int c = 0; c < 3; c++) {
          e[j][c] = p[(j + 1) % 3][c] - p[j][c];
          l += e[j][c] * e[j][c];
        }
        l = std::sqrt(l);
        for (int c = 0; c < 3; c++) e[j][c] = l > 0 ? e[j][c] / l : 0;
      }
      // e[0] = u (P1 to P2), e[1] = v (P2 to P3), e[2] = w (P3 to P1).
      lumAppendf(text, " %-29s", "Angle");
      // Three angles, from the edge pairs (e0, e2), (e0, e1) and (e1, e2).
      lumAppendf(text, " %9.2f", lum_AngleOfNormals(e[0], e[2]));
      lumAppendf(text, " %9.2f", lum_AngleOfNormals(e[0], e[1]));
      lumAppendf(text, " %9.2f", lum_AngleOfNormals(e[1], e[2]));
      text += "\n";
    }
  }

  // The element's vertices.
  if (prefPickVerElt && pickedEntityType != -1 && pickedEntityType != LUM_DRAW_VERTEX && xyz) {
    // Only corner vertices are listed; nodes out of range are skipped.
    const int corners = std::min<int>(LumDrawTyp2SizP1(pickedEntityType), static_cast<int>(nodes.size()));
    for (int j = 0; j < corners; j++) {
      if (nodes[j] < 1 || nodes[j] > nbrVer) continue;
      lumAppendf(text, " Vertex %9d", nodes[j]);
      appendCoordinates(text, xyz, nodes[j], dim);
      text += "] \n";
    }
  }

  lum_Printf("%s", text.c_str());
  printTerminal(text.c_str());
}

// For each vertex field of type 3, reads the picked vertex's s values and prints their eigenvalues
// and eigenvectors. 2-D needs at least 3 values and 3-D at least 6. Vector k sits at vec[2k] or
// vec[3k].
void LumMeshViewer::appendMetricEigenData(std::string &text, int dim) {
  for (int f = 1; f <= nbrVertexFields; f++) {
    LumStatus status{};
    int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
    double time = 0;
    const double *values = lum_GetSolutionArray(mesh, LUM_SOL_VER, f, &nbrEnt, &fieldTyp, &iteration, &time,
                                                &degree, &nbrNod, &status);
    if (!values || fieldTyp != 3 || pickedEntity < 1 || pickedEntity > nbrEnt) continue;
    const int s = lum_GetSolutionSize(dim, fieldTyp, std::max(nbrNod, 1));
    const double *m = values + static_cast<size_t>(pickedEntity) * s;
    if (dim == 2 && s >= 3) {
      double val[2], vec[4];
      Eigen2d(m, val, vec);
      lumAppendf(text, " EigenValues   (Metric Field %d)   %le   %le \n", f, val[0], val[1]);
      for (int k = 0; k < 2; k++)
        lumAppendf(text, " EigenVector %d (Metric Field %d)   %le   %le \n", k + 1, f, vec[2 * k],
                   vec[2 * k + 1]);
    } else if (dim != 2 && s >= 6) {
      double val[3], vec[9];
      Eigen3d(m, val, vec);
      lumAppendf(text, " EigenValues   (Metric Field %d)   %le   %le   %le \n", f, val[0], val[1], val[2]);
      for (int k = 0; k < 3; k++)
        lumAppendf(text, " EigenVector %d (Metric Field %d)   %le   %le   %le \n", k + 1, f, vec[3 * k],
                   vec[3 * k + 1], vec[3 * k + 2]);
    }
  }
}

// Looks up the 6-int record of the picked surface entity in the surface-to-volume array: field 0
// is the volume kind and field 1 the volume element number. It is true only for a positive number.
bool LumMeshViewer::reconstructedVolume(int drawType, int *kind, int *number) {
  int *const *records = srf2VolOf(*this, drawType);
  if (!records || !*records) return false;
  LumStatus status{};
  int nbrEnt = 0;
  lum_GetNumberOfEntities(mesh, LumDraw2MshType(drawType), &nbrEnt, &status);
  // The picked number must exist in the surface kind before its record is read.
  if (pickedEntity < 1 || pickedEntity > nbrEnt) return false;
  const int *record = *records + 6 * static_cast<size_t>(pickedEntity);
  *kind = record[0];
  *number = record[1];
  return *number > 0;
}

void LumMeshViewer::appendJacobianRange(std::string &text, LumDrawObject *obj, int dim, bool fromVolume,
                                        int volumeKind) {
  int degree = 0;
  float m = 0, M = 0;
  // The surface Jacobians, shown for surface elements in any dimension (a flat surface stored in 3-D).
  if (dim == 2 || jacobianState == 2) {
    std::vector<float> v = jacobianValues(mesh, LumDraw2MshType(pickedEntityType), pickedEntity, &degree);
    if (v.empty()) return;
    minMax(v, &m, &M);
    // Five levels spread evenly over the range. For example, m = 0 and M = 4 give 0, 1, 2, 3, 4.
    // They are refined for the degree, and the printed range is entries 0 and 4 of the refined
    // array, or the raw extremes when it is null.
    const float c = (m + M) * 0.5f;
    const float levels[5] = {m, (m + c) * 0.5f, c, (c + M) * 0.5f, M};
    std::vector<int> index(v.size());
    for (size_t j = 0; j < index.size(); j++) index[j] = static_cast<int>(j);
    float *refined = LumDrawObject::refinePaletteArray(levels, degree, v.data(), 1, index.data(),
                                                       static_cast<int>(v.size()));
    const float lo = refined ? refined[0] : levels[0], hi = refined ? refined[4] : levels[4];
    free(refined);
    lumAppendf(text, " Jacobian (Elt %d) [%f %f] \n", pickedEntity, static_cast<double>(lo),
               static_cast<double>(hi));
  } else if (fromVolume) {
    int fieldTyp = 0, nbrEnt = 0, iteration = 0, nbrNod = 0;
    double time = 0;
    LumStatus status{};
    // The volume kind must hold a Scalar Jacobian field before its values are read.
    if (!lum_GetJacobiansArray(mesh, volumeKind, 1, &nbrEnt, &fieldTyp, &iteration, &time, &degree, &nbrNod,
                               &status) ||
        fieldTyp != 1)
      return;
    std::vector<float> v = jacobianValues(mesh, volumeKind, pickedEntity, &degree);
    minMax(v, &m, &M);
    lumAppendf(text, " Jacobian (Elt %d) [%f %f] \n", pickedEntity, static_cast<double>(m),
               static_cast<double>(M));
  } else if (int kind = 0, n = 0; reconstructedVolume(obj->drawType, &kind, &n)) {
    std::vector<float> v = jacobianValues(mesh, kind, n, &degree);
    if (v.empty()) return;
    minMax(v, &m, &M);
    lumAppendf(text, " Jacobian (Volume element %s %9d) [%15.7e %15.7e] \n",
               LumDrawTyp2Name(drawTypeOfKind(kind)), n, static_cast<double>(m), static_cast<double>(M));
  }
}

// Highlights every other face that belongs to volume element `index` of kind `type`. That covers
// the rest of obj's faces (the picked face itself is skipped), and the faces of other volume-built
// objects of a different draw type in the pick table. The textures are then refreshed.
void LumMeshViewer::highlightVolumeFaces(LumDrawObject *obj, int type, int index) {
  auto sameVolume = [type, index](LumDrawObject *o, int k) {
    int t = -1, n = -1, l = -1;
    o->getIthSurface2Volume(k, &t, &n, &l);
    return t == type && n == index;
  };
  for (int k = 0; k < obj->nbrElements; k++)
    if (k != obj->pickedElement && sameVolume(obj, k)) obj->highlighted.push_back(k);
  for (const LumPickEntry &entry : pickTable) {
    LumDrawObject *o = entry.obj;
    if (!o || o->drawType == obj->drawType || !LumDrawTypFromVolume(o->drawType)) continue;
    for (int k = 0; k < o->nbrElements; k++)
      if (sameVolume(o, k)) o->highlighted.push_back(k);
  }
  refreshRefTextures();
}

void LumMeshViewer::reportPolygonPicking(LumDrawObject *obj) {
  const int i = obj->pickedElement;
  const bool polygon = obj->drawType == LUM_DRAW_POLYGON;
  int parent = 0;
  obj->getPolygonParent(i, &parent);
  pickedEntityType = obj->drawType;
  pickedEntity = parent;
  RmfPolygonTables *tables = mesh->polygons;
  // Without tables or a parent, the pick state is still set, but nothing is printed or
  // highlighted.
  if (!tables || parent < 1) return;
  int entries[RMF_MAX_POLYGON_ENTRIES];
  std::string text;
  if (polygon) {
    const int n = RmfGetBoundaryPolygon(tables, parent, entries);
    if (n < 1) return;
    lumAppendf(text, " Polygon (%d-sides) %9d", n, parent);
    lumAppendf(text, " : [%9d", entries[0]);
    for (int j = 1; j < n; j++) lumAppendf(text, " %9d", entries[j]);
    lumAppendf(text, "]   Ref %d\n", obj->ref);
  } else {
    int faces[RMF_MAX_POLYGON_ENTRIES];
    const int m = RmfGetPolyhedronFaces(tables, parent, faces);
    if (m < 1) return;
    lumAppendf(text, " Polyhedron (%d-faces) %9d", m, parent);
    lumAppendf(text, " : [%9d", faces[0]);
    for (int j = 1; j < m; j++) lumAppendf(text, " %9d", faces[j]);
    lumAppendf(text, "]   Ref %d\n", obj->ref);
    // Faces are numbered from 1 in the printout, and their inner polygons are read through faces[q
    // - 1].
    for (int q = 1; q <= m; q++) {
      const int r = RmfGetInnerPolygon(tables, faces[q - 1], entries);
      lumAppendf(text, "       Face (%d-sides) %9d", r, q);
      if (r > 0) lumAppendf(text, " : [%9d", entries[0]);
      for (int j = 1; j < r; j++) lumAppendf(text, " %9d", entries[j]);
      text += "]\n";
    }
  }
  lum_Printf("%s", text.c_str());
  printTerminal(text.c_str());

  // Highlight the other triangles of the same polygon or polyhedron.
  if (obj->highlighted.size() > 1) obj->highlighted.resize(1);
  auto parentOf = [obj](int k) {
    int p = 0;
    obj->getPolygonParent(k, &p);
    return p;
  };
  if (polygon) {
    // A polygon's triangles are looked for within n - 1 positions on each side of the picked one.
    // For example, with 5 sides, i - 4 to i + 4 are checked.
    const int n = RmfGetBoundaryPolygon(tables, parent, entries);
    for (int j = 1; j < n; j++) {
      if (i + j < obj->nbrElements && parentOf(i + j) == parent) obj->highlighted.push_back(i + j);
      if (i - j >= 0 && parentOf(i - j) == parent) obj->highlighted.push_back(i - j);
    }
  } else {
    // A polyhedron's triangles are looked for across the whole object.
    for (int k = 0; k < obj->nbrElements; k++)
      if (k != i && parentOf(k) == parent) obj->highlighted.push_back(k);
  }
  refreshRefTextures();
}

// --- Edge picking ---

namespace {
// Degree of the edges drawn for a picked draw type (0: none): the degree of edges, faces, polygons and
// polyhedra; 1 for degree-1 volume elements.
int edgeDegreeOfDrawType(int t) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(t);
  if (!info) return 0;
  switch (info->shape) {
  case LumDrawShape::Edge:
  case LumDrawShape::Triangle:
  case LumDrawShape::Quad:
  case LumDrawShape::VecTriangle:
  case LumDrawShape::Polygon:
  case LumDrawShape::Polyhedron:
    return info->degree;
  case LumDrawShape::Tetrahedron:
  case LumDrawShape::Hexahedron:
  case LumDrawShape::Prism:
  case LumDrawShape::Pyramid:
    // Volume elements of degree above 1 give 0.
    return info->degree == 1 ? 1 : 0;
  default:
    return 0;
  }
}

// The short entity names of the edge report.
const char *edgeReportName(int t) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(t);
  return info && info->shortName ? info->shortName : "Unknown ";
}

// A candidate edge: its end vertices, then its high-order nodes.
struct EdgeNodes {
  // Slots 0 and 1 are the end vertices, and the later slots hold high-order nodes.
  int node[LUM_EDGE_SLOT] = {0, 0, 0, 0, 0};
};

// Consecutive pairs of a polygon's vertex list (the closing pair not included).
void appendSides(const int *entries, int n, std::vector<EdgeNodes> &edges) {
  // n entries give n - 1 pairs. For example, a, b, c, d give ab, bc and cd; n below 2 gives none.
  for (int j = 0; j + 1 < n; j++) {
    EdgeNodes e;
    e.node[0] = entries[j];
    e.node[1] = entries[j + 1];
    edges.push_back(e);
  }
}

// The edges of element `index` of mesh kind `kind`; false after printing the accessor's failure.
bool appendElementEdges(LumObject *mesh, int index, int kind, std::vector<EdgeNodes> &edges) {
  LumStatus status{};
  int nbrEdges = 0, nodes[12 * LUM_EDGE_SLOT] = {0};
  if (lum_GetEntityEdges(mesh, index, kind, &nbrEdges, nodes, &status) != LUM_SUCCESS) {
    lum_Printf("Error in lum_GetEntityEdges %s \n", status.message);
    return false;
  }
  // At most 12 edges are taken, the capacity of the node buffer.
  for (int j = 0; j < nbrEdges && j < 12; j++) {
    EdgeNodes e;
    for (int k = 0; k < LUM_EDGE_SLOT; k++) e.node[k] = nodes[j * LUM_EDGE_SLOT + k];
    edges.push_back(e);
  }
  return true;
}
} // namespace

// Edge pick. It gathers the picked entity's edges, or a polygon's sides, chooses the one nearest
// the mouse, and reports its nodes and length. It then shows the edge as a custom edge object and
// marks that object, found in the pick table, as picked at the edge's centre.
void LumMeshViewer::setEdgPicking(LumDrawObject *obj) {
  if (!obj || !mesh) return;
  LumStatus status{};
  const int i = obj->pickedElement;
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  const int g = edgeDegreeOfDrawType(obj->drawType);
  if (!xyz) return;

  std::vector<EdgeNodes> edges;
  if (!isPolygonDrawType(obj->drawType)) {
    int entityKind = 0;
    if (!identifyPickedElement(obj, &entityKind) ||
        !appendElementEdges(mesh, pickedEntity, entityKind, edges))
      return;
  } else {
    int parent = 0;
    obj->getPolygonParent(i, &parent);
    pickedEntityType = obj->drawType;
    pickedEntity = parent;
    int entries[RMF_MAX_POLYGON_ENTRIES];
    if (obj->drawType == LUM_DRAW_POLYGON) {
      appendSides(entries, RmfGetBoundaryPolygon(mesh->polygons, parent, entries), edges);
    } else {
      int faces[RMF_MAX_POLYGON_ENTRIES];
      const int m = RmfGetPolyhedronFaces(mesh->polygons, parent, faces);
      for (int f = 0; f < m; f++)
        appendSides(entries, RmfGetInnerPolygon(mesh->polygons, faces[f], entries), edges);
    }
  }

  if (edges.empty()) return;
  // Polygon sides carry only their end vertices; element edges carry g + 1 nodes.
  const bool sides = isPolygonDrawType(obj->drawType);
  // Polygon sides use their 2 ends. Element edges use g + 1 nodes, clamped to 2 to LUM_EDGE_SLOT.
  // For example, g = 2 gives 3 and g = 0 gives 2.
  const int count = sides ? 2 : std::min(std::max(g + 1, 2), LUM_EDGE_SLOT);
  auto valid = [nbrVer](int v) { return v >= 1 && v <= nbrVer; };

  // The edge whose line passes nearest the mouse on the screen; the first when none is measured.
  size_t chosen = 0;
  double best = 1e9;
  for (size_t e = 0; e < edges.size(); e++) {
    const int a = edges[e].node[0], b = edges[e].node[1];
    double ax, ay, bx, by;
    if (!valid(a) || !valid(b) || !windowPosition(xyz + 3 * static_cast<size_t>(a), &ax, &ay) ||
        !windowPosition(xyz + 3 * static_cast<size_t>(b), &bx, &by))
      continue;
    const double length = std::hypot(bx - ax, by - ay);
    // Distance from the mouse to the projected line through the two ends, taken as a cross product
    // over the length. For example, a = (0, 0), b = (10, 0) and a pick at (5, 3) give 3.
    const double d = std::fabs((obj->pickX - ax) * (by - ay) - (bx - ax) * (obj->pickY - ay)) / length;
    if (d < best) {
      best = d;
      chosen = e;
    }
  }
  const EdgeNodes &edge = edges[chosen];
  // Every node the report uses must be a valid vertex, or nothing is reported.
  for (int k = 0; k < count; k++)
    if (!valid(edge.node[k])) return;

  // The centre averages all count nodes, while the length uses only the two ends.
  double centre[3] = {0, 0, 0}, length2 = 0;
  for (int k = 0; k < count; k++)
    for (int c = 0; c < 3; c++) centre[c] += xyz[3 * static_cast<size_t>(edge.node[k]) + c] / count;
  for (int c = 0; c < 3; c++) {
    const double d =
        xyz[3 * static_cast<size_t>(edge.node[1]) + c] - xyz[3 * static_cast<size_t>(edge.node[0]) + c];
    length2 += d * d;
  }
  pickedEdgeVer1 = edge.node[0];
  pickedEdgeVer2 = edge.node[1];

  std::string text;
  lumAppendf(text, " Edge on %-8s %9d", edgeReportName(pickedEntityType), pickedEntity);
  lumAppendf(text, " : [%9d", edge.node[0]);
  for (int k = 1; k < count; k++) lumAppendf(text, " %9d", edge.node[k]);
  lumAppendf(text, "]   Ref %d     Length %.17g\n", obj->ref, std::sqrt(length2));
  lum_Printf("%s", text.c_str());
  printTerminal(text.c_str());

  const int degree = count - 1;
  std::vector<int> edgeNodes(edge.node, edge.node + count);
  // Shows the chosen edge as a single custom edge of degree count - 1.
  showPickedEdge(obj, xyz, nbrVer, degree, 1, 1, edgeNodes.data());

  if (degree < 1 || degree > 4) {
    lum_Printf("CustomSrf not defined for degree %d \n", degree);
    return;
  }
  LumDrawObject *marker = nullptr;
  // The last entry matching the custom edge type of this degree and the picked reference becomes
  // the marker. showPickedEdge's drawNow has just entered it in the pick table.
  for (const LumPickEntry &entry : pickTable)
    if (entry.obj &&
        entry.obj->drawType == lumDrawTypeOf(LumDrawSource::Custom, LumDrawShape::Edge, degree) &&
        entry.obj->ref == obj->ref)
      marker = entry.obj;
  if (!marker) return;
  if (marker->highlighted.empty())
    marker->highlighted.push_back(0);
  else
    marker->highlighted[0] = 0;
  pickedObjects.append(marker);
  double x = 0, y = 0;
  // The marker's pick position is the projected centre, and its picked point keeps the centre in
  // mesh coordinates.
  if (windowPosition(centre, &x, &y)) {
    marker->pickX = static_cast<int>(std::trunc(x));
    marker->pickY = static_cast<int>(std::trunc(y));
  }
  marker->pickedElement = 0;
  marker->pickedElements.assign(1, 0);
  marker->hasPickedPoint = true;
  for (int c = 0; c < 3; c++) marker->pickedPoint[c] = centre[c];
}

// Puts the given edges into a custom edge sub-object and a parent drawable, creating each once per
// degree and reusing it afterwards. It then attaches the edge nodes, records the picked type and
// redraws.
void LumMeshViewer::showPickedEdge(LumDrawObject *obj, const double *xyz, int nbrVer, int degree,
                                   int nbrEdges, int nbrParentEdges, const int *edgeNodes) {
  if (degree < 1 || degree > 4) {
    lum_Printf("CustomSrf not defined for degree %d \n", degree);
    return;
  }
  const int type = 76 + degree;
  // The sub-object is kept under key 4 * degree and the parent under 4 * degree - 16. For example,
  // degree 2 uses keys 8 and -8.
  LumDrawObject *edge = customEdgeObjects.value(4 * degree, nullptr);
  if (!edge) {
    edge = newSceneObject(type, obj->ref);
    if (!edge) return;
    insertCustomEdgeObject(degree, 0, 0, edge);
  }
  edge->ref = obj->ref;
  edge->firstElement = 0;
  edge->nbrElements = nbrEdges;
  edge->visible = true;
  LumDrawObject *parent = customEdgeObjects.value(4 * degree - 16, nullptr);
  if (!parent) {
    parent = newSceneObject(type, -1);
    if (!parent) return;
    addToDrawList(parent);
    insertCustomEdgeObject(degree, 0, -1, parent);
  }
  parent->setObjectsList(1, keepList({edge}));
  parent->visible = true;
  parent->volSurf = true;
  updateContext();
  // The bounding box is passed only when useBoundingBox is set.
  attachData(parent, nbrVer, xyz + 3, nbrParentEdges, edgeNodes, nullptr,
             useBoundingBox ? boundingBox : nullptr);
  pickedEntityType = type;
  drawNow(); // the marker enters the pick table, where the edge pick looks for it
}
