// The typed pick (see typed_pick.h): the pick of one entity by its number, the shown volume elements, the
// references and the vertex ball of the bottom bar's commands, and the bound check of a typed number.
#include "viewer/typed_pick.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "render/draw_type_table.h"
#include "render/draw_types.h"
#include "viewer/mesh_viewer.h"
#include "viewer/typed_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The lines of a vertex ball are formatted in a buffer of this many bytes, the terminating zero included.
constexpr size_t kLineBufferSize = 2048;
constexpr int kVertexType = LUM_DRAW_VERTEX, kCustomPolygonType = LUM_DRAW_CUSTOM_POLYGON,
              kPolygonType = LUM_DRAW_POLYGON, kPolyhedronType = LUM_DRAW_POLYHEDRON;
// The faces that showVolumeElements makes of a volume element: CustomTriangle to CustomQuadrilateralsQ4.
constexpr int kFirstCustomFaceType = LUM_DRAW_CUSTOM_TRIANGLE, kLastCustomFaceType = LUM_DRAW_CUSTOM_QUAD_Q4;

// How an entity of a draw type is picked by number.
enum class Family { None, Vertex, Element, Volume, Polygon, Polyhedron };

Family familyOf(int drawType) {
  switch (drawType) {
  case kVertexType:
    return Family::Vertex;
  case LUM_DRAW_EDGE:
  case LUM_DRAW_EDGE_P2:
  case LUM_DRAW_EDGE_P3:
  case LUM_DRAW_EDGE_P4: // edges of degree 1 to 4
  case LUM_DRAW_TRIANGLE:
  case LUM_DRAW_TRIANGLE_P2:
  case LUM_DRAW_TRIANGLE_P3:
  case LUM_DRAW_TRIANGLE_P4: // triangles
  case LUM_DRAW_QUAD:
  case LUM_DRAW_QUAD_Q2:
  case LUM_DRAW_QUAD_Q3:
  case LUM_DRAW_QUAD_Q4: // quadrilaterals
    return Family::Element;
  case kPolygonType:
    return Family::Polygon;
  case kPolyhedronType:
    return Family::Polyhedron;
  default:
    return drawType >= LUM_DRAW_TETRAHEDRON && drawType <= LUM_DRAW_PYRAMID_P4 ? Family::Volume
                                                                               : Family::None;
  }
}

// The number of entities of `drawType` in `mesh` that a typed number may name; false for a draw type that
// cannot be picked by number.
bool entityCount(LumObject *mesh, int drawType, int *count) {
  *count = 0;
  const Family family = familyOf(drawType);
  if (family == Family::None) return false;
  if (family == Family::Polygon || family == Family::Polyhedron) {
    if (const RmfPolygonTables *tables = mesh->polygons)
      *count = family == Family::Polygon ? tables->NmbBndHdr : tables->NmbVolHdr;
    return true;
  }
  LumStatus status{};
  lum_GetNumberOfEntities(mesh, LumDraw2MshType(drawType), count, &status);
  return true;
}

// The reference of a polygon-table item (header i holds its first entry at 2i and its reference at 2i + 1).
int itemReference(const int *headers, int count, int i) {
  return headers && i >= 1 && i <= count ? headers[2 * i + 1] : 0;
}

// The elements of one mesh kind grouped by reference as the scene builders group them: the drawable of
// reference r lists the elements of group r, in order.
class ReferenceGroups {
public:
  ReferenceGroups(LumObject *mesh, int kind) {
    LumStatus status{};
    nodes = lum_GetIndicesArray(mesh, kind, &nbrEnt, &k, &status);
    const int *refs = lum_GetReferenceArray(mesh, kind, &status);
    int nbrVer = 0;
    lum_GetNumberOfEntities(mesh, LUM_TYP_VER, &nbrVer, &status);
    if (!nodes || !refs || nbrEnt < 1 || k < 1) return;
    int *refValues = nullptr;
    groups.reset(lum_GetEntitiesByReference(kind, nbrVer, nbrEnt, nodes + k,
                                            nodes + static_cast<size_t>(k) * nbrEnt, refs + 1, refs + nbrEnt,
                                            &nbrRef, &refValues, &status));
    free(refValues);
  }

  const RefEntityList *find(int ref) const {
    for (int g = 0; groups && g < nbrRef; g++)
      if (groups.get()[g].ref == ref) return &groups.get()[g];
    return nullptr;
  }

  // The mesh element behind element `e` of `obj`, or 0 when `obj` is not the builders' drawable of its
  // reference (a drawable of shown elements, for one, lists only some of them).
  int elementOf(const LumDrawObject *obj, int e) const {
    const RefEntityList *group = find(obj->ref);
    if (!group || obj->nbrElements != group->nbrEnt || e < 0 || e >= group->nbrEnt) return 0;
    return group->lstEnt[e];
  }

  const int *nodes = nullptr; // element e's k nodes at e * k
  int k = 0, nbrEnt = 0;

private:
  struct Free {
    void operator()(RefEntityList *g) const { lum_FreeRefEntitiesArray(g); }
  };
  std::unique_ptr<RefEntityList, Free> groups;
  int nbrRef = 0;
};

// `text` after every `word` is removed, blanks around it aside.
std::string textAfter(std::string text, const std::string &word) {
  for (size_t at; (at = text.find(word)) != std::string::npos;) text.erase(at, word.size());
  const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The number of entities of mesh kind `kind`; 0 for no kind.
int kindCount(LumObject *mesh, int kind) {
  int count = 0;
  LumStatus status{};
  if (kind > 0) lum_GetNumberOfEntities(mesh, kind, &count, &status);
  return count;
}

// The typed list of `text` after every `word` is removed (blanks around it aside), bounded by the mesh's
// entities of `kind`; a refusal is said in `pane` too.
LumTypedList listAfter(LumViewerTerminal *pane, const std::string &text, const std::string &word,
                       LumObject *mesh, int kind) {
  return lumReadTypedList(pane, "Input", textAfter(text, word), kindCount(mesh, kind));
}

// The console line of a number out of bound; the text of the window's warning in `*warning`.
void outOfBound(int drawType, int count, std::string *warning) {
  lum_Printf("Out Of Bound\nMax Number of %s = %d \n", LumDrawTyp2Name(drawType), count);
  *warning =
      "Out Of Bound\nMax Number of " + std::string(LumDrawTyp2Name(drawType)) + " = " + std::to_string(count);
}

// What a typed element pick does when the element is highlighted already.
enum class Again {
  Keep,   // the pick fields stay; the report runs again
  Repick, // the highlight and the last picked object go, then the element is picked anew
  Toggle, // the highlight and the last picked object go; the report runs, and nothing else
};

// One typed pick on a viewer.
class TypedPick {
public:
  TypedPick(LumMeshViewer *viewer, LumObject *object, int pickType, int pickNumber)
      : object(object), viewer(viewer), pickType(pickType), pickNumber(pickNumber) {}

  std::string findElemFromNum();
  std::string addVolElemFromNum();
  void refCommand(const std::string &command);
  void verCommand(const std::string &command);

  LumObject *object;
  LumMeshViewer *viewer;
  int pickType, pickNumber;

private:
  // The last object of `table` that `accept` takes; the highlights of every other object are emptied.
  template <class Accept> LumDrawObject *lastOf(const std::vector<LumPickEntry> &table, Accept accept) {
    LumDrawObject *target = nullptr;
    for (const LumPickEntry &e : table)
      if (e.obj && accept(e.obj)) target = e.obj;
    for (const LumPickEntry &e : table)
      if (e.obj && e.obj != target) e.obj->highlighted.clear();
    return target;
  }
  // Element `p` of `target` becomes the picked one, at the point `centre`; the report runs.
  void select(LumDrawObject *target, int p, const double centre[3], Again again, bool highlightAll,
              std::optional<int> ref = std::nullopt);
  void pickVertex(int vertex, const std::vector<LumPickEntry> &table, bool clearOthers);
  // Reference r of element `pickNumber` of mesh kind `kind` and its position in the group of r, or -1 after
  // the warning that it cannot be picked.
  int positionInGroup(int kind, int *ref);
  // The centre of the typed entity, then element `p` of the last drawable of `table` that `accept` takes is
  // picked (`accept` may set `p`); without one, the warning.
  template <class Accept>
  void pickLast(const std::vector<LumPickEntry> &table, Accept accept, const int &p, Again again);
  // The pick table of a frame drawn now (after new faces were shown).
  std::vector<LumPickEntry> freshTable();
  void pickElement(const std::vector<LumPickEntry> &table);
  void pickVolumeElement();
  void pickPolygon(const std::vector<LumPickEntry> &table);
  void pickPolyhedron();
};

void TypedPick::select(LumDrawObject *target, int p, const double centre[3], Again again, bool highlightAll,
                       std::optional<int> ref) {
  QVector<LumDrawObject *> &picked = viewer->pickedObjects;
  std::vector<int> &highlighted = target->highlighted;
  const bool same = !highlighted.empty() && highlighted.front() == p;
  if (same && again != Again::Keep) {
    highlighted.clear();
    if (!picked.isEmpty()) picked.removeLast();
  }
  if (!same || again == Again::Repick) {
    if (highlighted.empty())
      highlighted.push_back(p);
    else
      highlighted.front() = p;
    picked.append(target);
    target->pickedElement = p;
    target->pickedElements.assign(1, p);
    target->hasPickedPoint = true;
    for (int c = 0; c < 3; c++) target->pickedPoint[c] = centre[c];
    if (ref) target->ref = *ref;
  }
  target->visible = true;
  viewer->refreshRefTextures();
  if (highlightAll && !(same && again == Again::Toggle)) target->highlightAll = true;
  emit viewer->pickingDone(target);
}

void TypedPick::pickVertex(int vertex, const std::vector<LumPickEntry> &table, bool clearOthers) {
  LumDrawObject *target = nullptr;
  for (const LumPickEntry &e : table)
    if (e.obj && e.obj->drawType == kVertexType) target = e.obj;
  if (clearOthers)
    for (const LumPickEntry &e : table)
      if (e.obj && e.obj != target) e.obj->highlighted.clear();
  if (!target) {
    lum_Printf("Warning: objPick (vertex) has not been found ");
    return;
  }
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(object, &nbrVer, &status);
  const int *refs = lum_GetReferenceArray(object, LUM_TYP_VER, &status);
  if (!xyz || vertex < 1 || vertex > nbrVer) return;
  const double *point = xyz + 3 * static_cast<size_t>(vertex);
  select(target, vertex - 1, point, Again::Toggle, false, refs ? refs[vertex] : 0);
}

int TypedPick::positionInGroup(int kind, int *ref) {
  const ReferenceGroups groups(object, kind);
  LumStatus status{};
  const int *refs = lum_GetReferenceArray(object, kind, &status);
  *ref = refs && pickNumber <= groups.nbrEnt ? refs[pickNumber] : 0;
  int p = -1;
  if (const RefEntityList *group = groups.find(*ref))
    for (int i = 0; i < group->nbrEnt; i++)
      if (group->lstEnt[i] == pickNumber) p = i;
  if (p < 0)
    lum_Printf("WARNING: no element %d found of type %sfor picking\n", pickNumber, LumDrawTyp2Name(pickType));
  return p;
}

template <class Accept>
void TypedPick::pickLast(const std::vector<LumPickEntry> &table, Accept accept, const int &p, Again again) {
  double centre[3] = {0, 0, 0};
  viewer->entityCenter(pickType, pickType, pickNumber, centre);
  LumDrawObject *target = lastOf(table, accept);
  if (!target || p < 0 || p >= target->nbrElements) {
    lum_Printf("Warning: objPick has not been found ");
    return;
  }
  select(target, p, centre, again, true);
}

// The pick table is filled by a frame: one is drawn at once.
std::vector<LumPickEntry> TypedPick::freshTable() {
  viewer->drawNow();
  return viewer->pickTable;
}

void TypedPick::pickElement(const std::vector<LumPickEntry> &table) {
  int ref = 0;
  const int p = positionInGroup(LumDraw2MshType(pickType), &ref);
  if (p < 0) return;
  pickLast(
      table, [&](LumDrawObject *o) { return o->ref == ref && o->drawType == pickType; }, p, Again::Keep);
}

void TypedPick::pickVolumeElement() {
  const std::vector<LumPickEntry> table = freshTable();
  int ref = 0;
  if (positionInGroup(LumDraw2MshType(pickType), &ref) < 0) return;
  auto isFace = [&](LumDrawObject *o) {
    return o->ref == ref && o->drawType >= kFirstCustomFaceType && o->drawType <= kLastCustomFaceType;
  };
  pickLast(table, isFace, 0, Again::Repick);
}

void TypedPick::pickPolygon(const std::vector<LumPickEntry> &table) {
  const RmfPolygonTables *tables = object->polygons;
  const int ref = tables ? itemReference(tables->BndHdr, tables->NmbBndHdr, pickNumber) : 0;
  // The first triangle of the typed polygon in each polygon object of its reference; p ends as the one of
  // the last object that holds the polygon, the target.
  int p = -1;
  auto holdsPolygon = [&](LumDrawObject *o) {
    if (o->ref != ref || o->drawType != kPolygonType) return false;
    for (int t = 0; t < o->nbrElements; t++) {
      int parent = 0;
      o->getPolygonParent(t, &parent);
      if (parent == pickNumber) {
        p = t;
        return true;
      }
    }
    return false;
  };
  pickLast(table, holdsPolygon, p, Again::Keep);
}

void TypedPick::pickPolyhedron() {
  const std::vector<LumPickEntry> table = freshTable();
  const RmfPolygonTables *tables = object->polygons;
  const int ref = tables ? itemReference(tables->VolHdr, tables->NmbVolHdr, pickNumber) : 0;
  pickLast(
      table, [&](LumDrawObject *o) { return o->ref == ref && o->drawType == kCustomPolygonType; }, 0,
      Again::Keep);
}

std::string TypedPick::findElemFromNum() {
  std::string warning;
  if (!object) {
    lum_Printf("findElemFromNum: no object found \n");
    return warning;
  }
  if (!viewer) return warning;
  if (lumDrawIsEdge(pickType, LumDrawSource::Mesh)) {
    viewer->renderOptions.EdgeOn = true;
    viewer->updateEdgeVisibility();
    viewer->drawNow(); // the edges enter the pick table
  }
  const std::vector<LumPickEntry> table = viewer->pickTable;
  viewer->refreshRefTextures();
  if (!lumGeoCheckBound(object, pickNumber, pickType)) {
    int count = 0;
    entityCount(object, pickType, &count);
    outOfBound(pickType, count, &warning);
    return warning;
  }
  switch (familyOf(pickType)) {
  case Family::Vertex:
    pickVertex(pickNumber, table, true);
    break;
  case Family::Element:
    pickElement(table);
    break;
  case Family::Volume:
    pickVolumeElement();
    break;
  case Family::Polygon:
    pickPolygon(table);
    break;
  case Family::Polyhedron:
    pickPolyhedron();
    break;
  case Family::None:
    break;
  }
  return warning;
}

std::string TypedPick::addVolElemFromNum() {
  std::string warning;
  if (!object) {
    lum_Printf("addVolElemFromNum: no object found \n");
    return warning;
  }
  if (!viewer) return warning;
  if (!lumGeoCheckBound(object, pickNumber, pickType)) {
    int count = 0;
    if (!entityCount(object, pickType, &count))
      lum_Printf("addVolElemFromNum: case not considered type = %s \n", LumDrawTyp2Name(pickType));
    outOfBound(pickType, count, &warning);
    return warning;
  }
  const Family family = familyOf(pickType);
  if (family == Family::Volume) {
    const int kind = LumDraw2MshType(pickType);
    LumStatus status{};
    const int *refs = lum_GetReferenceArray(object, kind, &status);
    viewer->showVolumeElements(kind, 1, &pickNumber, refs ? refs[pickNumber] : 0);
  } else if (family == Family::Polyhedron) {
    viewer->addPolyhedraFromNum(1, &pickNumber);
  } else {
    warning = "The case of Volumes is not implemented yet";
    lum_Printf("case not done yet \n");
  }
  return warning;
}

void TypedPick::refCommand(const std::string &command) {
  const LumDrawTypeInfo *info = lumDrawTypeInfo(pickType);
  const LumTypedList list = listAfter(viewer->terminal, command, "ref", object, info ? info->entTyp : 0);
  // The references asked for among those of the drawables of the chosen kind, in one pass over the list.
  std::unordered_set<int> candidates, wanted;
  for (const LumPickEntry &e : viewer->pickTable)
    if (e.obj && e.obj->drawType == pickType) candidates.insert(e.obj->ref);
  for (int value : list.values)
    if (candidates.count(value)) wanted.insert(value);

  std::unique_ptr<ReferenceGroups> groups;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(object, &nbrVer, &status);
  double mean[3] = {0, 0, 0};
  LumDrawObject *last = nullptr;
  for (const LumPickEntry &e : viewer->pickTable) {
    LumDrawObject *o = e.obj;
    if (!o || o->drawType != pickType || !wanted.count(o->ref)) continue;
    o->highlightRef = true;
    viewer->highlightedObjects.append(o);
    lum_Printf(" Reference %d of type %s highlighted in lighe blue \n", o->ref, LumDrawTyp2Name(o->drawType));
    const int size = LumDrawTyp2Siz(o->drawType);
    if (!last && size > 0 && xyz) {
      // Every node of every element of the first object.
      groups = std::make_unique<ReferenceGroups>(object, LumDraw2MshType(pickType));
      double sum[3] = {0, 0, 0};
      long long used = 0;
      for (int i = 0; i < o->nbrElements; i++) {
        const int element = groups->elementOf(o, i);
        if (element < 1) break;
        const int *n = groups->nodes + static_cast<size_t>(element) * groups->k;
        for (int j = 0; j < size && j < groups->k; j++) {
          if (n[j] < 1 || n[j] > nbrVer) continue;
          for (int c = 0; c < 3; c++) sum[c] += xyz[3 * static_cast<size_t>(n[j]) + c];
          used++;
        }
      }
      for (int c = 0; used && c < 3; c++) mean[c] = sum[c] / used;
    }
    last = o;
  }
  if (last) {
    last->hasPickedPoint = true;
    for (int c = 0; c < 3; c++) last->pickedPoint[c] = mean[c];
    viewer->pickedObjects.append(last);
    viewer->pickedEntity = 1;
  }
  viewer->refreshRefTextures();
  viewer->announceChange();
}

void TypedPick::verCommand(const std::string &command) {
  const int nbrVer = kindCount(object, LUM_TYP_VER);
  // A text that no list reads names no vertex ("1e300", "abc"): said as such, not as a list.
  const std::string typed = textAfter(command, "ver");
  if (!lumListCharacters(typed)) {
    lumRefuseTyped(viewer->terminal,
                   "  %%%% WARNING: Input: \"%s\" is not a vertex number from 1 to %d, nothing picked \n",
                   lumShownText(typed).c_str(), nbrVer);
    return;
  }
  const LumTypedList list = lumReadTypedList(viewer->terminal, "Input", typed, nbrVer);
  if (list.values.empty()) return;
  const int v = list.values[0];
  LumStatus status{};
  if (v < 1 || v > nbrVer) {
    lumRefuseTyped(viewer->terminal,
                   "  %%%% WARNING: Input: vertex %d is not a number from 1 to %d, nothing picked \n", v,
                   nbrVer);
    return;
  }

  viewer->pickedObjects.clear();
  viewer->pickMode = 1;
  const std::vector<LumPickEntry> table = viewer->pickTable;
  const int kind = LumDraw2MshType(pickType);
  std::unique_ptr<ReferenceGroups> groups;
  for (const LumPickEntry &entry : table) {
    LumDrawObject *o = entry.obj;
    if (!o) continue;
    o->highlighted.clear();
    if (o->drawType != pickType || kind <= 0) continue;
    if (!groups) groups = std::make_unique<ReferenceGroups>(object, kind);
    const int size = std::min(LumDrawTyp2Siz(pickType), groups->k);
    for (int e = 0; e < o->nbrElements; e++) {
      const int element = groups->elementOf(o, e);
      if (element < 1) break;
      const int *n = groups->nodes + static_cast<size_t>(element) * groups->k;
      bool holds = false;
      for (int j = 0; j < size && !holds; j++) holds = n[j] == v;
      if (!holds) continue;
      o->highlighted.push_back(e);
      viewer->pickedObjects.append(o);
      o->pickedElement = e;
      o->pickedElements.push_back(e);
    }
  }
  viewer->refreshRefTextures();
  viewer->clearHighlights();
  // The ball's highlights stay: the vertex is picked without emptying the other objects' lists.
  pickVertex(v, table, false);

  char line[kLineBufferSize];
  snprintf(line, sizeof line, " Ball of Vertex %11d:", v);
  lum_Printf("%s\n", line);
  viewer->printTerminal(line);
  int nbrEnt = 0, k = 0;
  const int *nodes = kind > 0 ? lum_GetIndicesArray(object, kind, &nbrEnt, &k, &status) : nullptr;
  if (!nodes || k < 1) return;
  for (int e = 1; e <= nbrEnt; e++) {
    const int *n = nodes + static_cast<size_t>(e) * k;
    for (int j = 0; j < k; j++) {
      if (n[j] != v) continue;
      std::string text;
      snprintf(line, sizeof line, "  -> %s %-16s %9d : [%9d", "", LumDrawTyp2Name(pickType), e, n[0]);
      text = line;
      for (int m = 1; m < k; m++) {
        snprintf(line, sizeof line, " %9d", n[m]);
        text += line;
      }
      text += "] ";
      lum_Printf("%s\n", text.c_str());
      viewer->printTerminal(text.c_str());
    }
  }
}

} // namespace

int lumGeoCheckBound(LumObject *mesh, int number, int drawType) {
  if (!mesh) return 0;
  int count = 0;
  if (!entityCount(mesh, drawType, &count)) {
    lum_Printf("geoCheckBound: case not considered type = %s \n", LumDrawTyp2Name(drawType));
    return 0;
  }
  return number >= 1 && number <= count ? 1 : 0;
}

LumTypedPickFamily lumTypedPickFamily(int drawType) {
  switch (familyOf(drawType)) {
  case Family::Vertex:
  case Family::Element:
  case Family::Polygon:
    return LumTypedPickFamily::Single;
  case Family::Volume:
  case Family::Polyhedron:
    return LumTypedPickFamily::Shown;
  case Family::None:
    break;
  }
  return LumTypedPickFamily::None;
}

std::string lumPickByNumber(LumMeshViewer *viewer, LumObject *object, int pickType, int number) {
  return TypedPick(viewer, object, pickType, number).findElemFromNum();
}

std::string lumShowVolumeByNumber(LumMeshViewer *viewer, LumObject *object, int pickType, int number) {
  return TypedPick(viewer, object, pickType, number).addVolElemFromNum();
}

void lumHighlightTypedReferences(LumMeshViewer &viewer, LumObject *object, int pickType,
                                 const std::string &command) {
  TypedPick(&viewer, object, pickType, 0).refCommand(command);
}

void lumPickTypedVertexBall(LumMeshViewer &viewer, LumObject *object, int pickType,
                            const std::string &command) {
  TypedPick(&viewer, object, pickType, 0).verCommand(command);
}
