// The registry of the scene: which drawables are in it, their GPU buffers, the type-and-reference indexes
// and the per-kind maps of the viewer.
#include "scene/scene_window.h"

#include "lummsh/core/core.h"
#include "render/buffer_classes.h"
#include "render/draw_type_table.h"
#include "render/draw_types.h"

void LumSceneWindow::warnObject(const char *operation, LumDrawObject *obj, const char *complaint) {
  // A draw type without a catalogue row prints an empty type name instead of failing.
  const char *typeName = lumDrawTypeInfo(obj->drawType) ? lumDrawTypeInfo(obj->drawType)->name : nullptr;
  lum_Printf(" warning : %s: object %p of type %s%s\n", operation, static_cast<void *>(obj),
             typeName ? typeName : "", complaint);
}

LumBufferObject *LumSceneWindow::registeredBuffer(const char *operation, LumDrawObject *obj,
                                                  bool *registered) {
  // *registered separates an object that is not in the scene from one registered with a null
  // buffer, which removeObject still unregisters.
  auto it = buffers.constFind(obj);
  *registered = it != buffers.constEnd();
  if (!*registered) {
    warnObject(operation, obj, " is not present in the scene ");
    return nullptr;
  }
  return it.value();
}

void LumSceneWindow::fileObject(LumTypeRefIndex &index, LumDrawObject *obj) {
  // operator[] creates the per-type hash on first use, and a multi-hash insert adds beside other
  // objects that have the same ref instead of replacing them.
  index[obj->drawType].insert(obj->ref, obj);
}

void LumSceneWindow::unfileObject(LumTypeRefIndex &index, LumDrawObject *obj) {
  auto type = index.find(obj->drawType);
  if (type == index.end()) return;
  QMultiHash<int, LumDrawObject *> &byRef = type.value();
  // Only the entry holding obj itself is erased; other objects filed under the same type and ref
  // stay.
  for (auto it = byRef.find(obj->ref); it != byRef.end() && it.key() == obj->ref; ++it) {
    if (it.value() == obj) {
      byRef.erase(it);
      break;
    }
  }
  // An emptied type bucket is dropped, so the index keys only the types that still have objects.
  if (byRef.isEmpty()) index.erase(type);
}

void LumSceneWindow::addObject(LumDrawObject *obj) {
  if (!obj) return;
  // A duplicate add only warns: the first buffer and its index entry are kept.
  if (buffers.contains(obj)) {
    warnObject("addObject", obj, " already in scene ");
    return;
  }
  buffers.insert(obj, LumCreateBufferObject(obj));
  fileObject(objects, obj);
}

// drawList is a separate index: no buffer is created and nothing is filed in objects.
void LumSceneWindow::addToDrawList(LumDrawObject *obj) {
  if (obj) fileObject(drawList, obj);
}

// Unlike addObject, no buffer entry is made: the object is only indexed and given the function
// table.
void LumSceneWindow::insertObject(LumDrawObject *obj) {
  if (!obj) return;
  fileObject(objects, obj);
  obj->setGLfunc(gl);
}

LumDrawObject *LumSceneWindow::findObject(int drawType, int ref) const {
  auto type = objects.constFind(drawType);
  if (type == objects.constEnd()) return nullptr;
  // With several objects under one ref, the multi-hash value returns the most recently inserted
  // one.
  return type.value().value(ref, nullptr);
}

// Removes every value `obj` from a map of the viewer or an attachment map (as key or as value).
template <class Key> static void purge(QMap<Key, LumDrawObject *> &map, LumDrawObject *obj) {
  for (auto it = map.begin(); it != map.end();) {
    bool named = it.value() == obj;
    // For the attachment maps keyed by object, an entry goes whether obj is its key or its value.
    if constexpr (std::is_same<Key, LumDrawObject *>::value) named = named || it.key() == obj;
    // erase returns the following iterator, so deleting during the walk skips no entries.
    it = named ? map.erase(it) : std::next(it);
  }
}

void LumSceneWindow::removeObject(LumDrawObject *obj) {
  if (!obj) return;
  bool registered = false;
  LumBufferObject *buffer = registeredBuffer("removeObject", obj, &registered);
  // An object that is not registered is left untouched, including any index entries made by
  // insertObject.
  if (!registered) return;
  if (buffer) {
    // The context is made current before any GL names are released.
    updateContext();
    buffer->releaseBuffers(gl);
    buffer->releaseVao(gl);
    delete buffer;
  }
  // The buffer entry goes even when the buffer was null, so the object is fully unregistered.
  buffers.remove(obj);
  unfileObject(objects, obj);
  unfileObject(drawList, obj);
  // A removed object must not stay reachable through any map: a later lookup would find a stale pointer.
  for (QMap<int, LumDrawObject *> *map :
       {&edgeObjects, &cutTriangleObjects, &cutQuadObjects, &planeTriangleObjects, &planeQuadObjects,
        &srfTriangleObjects, &srfQuadObjects, &surfaceObjects, &customTriangleObjects, &customQuadObjects,
        &customEdgeObjects, &polygonObjects})
    purge(*map, obj);
  for (QMap<LumDrawObject *, LumDrawObject *> *map : {&solutionObjects, &jacobianObjects, &valueObjects})
    purge(*map, obj);
  if (solutionPalette == obj) solutionPalette = nullptr;
  if (jacobianPalette == obj) jacobianPalette = nullptr;
  if (valuePalette == obj) valuePalette = nullptr;
  // Palettes made for the object go with it; the object stops pointing to them.
  if (ownPalettes[0].remove(obj)) obj->setPalette(nullptr);
  if (ownPalettes[1].remove(obj)) obj->setJacPalette(nullptr);
  if (ownPalettes[2].remove(obj)) obj->setValPalette(nullptr);
  pickedObjects.removeAll(obj);
  hiddenObjects.removeAll(obj);
  highlightedObjects.removeAll(obj);
}

void LumSceneWindow::removeObjectsFrom(LumDrawSource source) {
  for (const LumDrawTypeInfo &row : lumDrawTypes()) {
    if (row.source != source) continue;
    auto it = objects.constFind(row.code);
    if (it == objects.constEnd()) continue;
    // The values are copied because removeObject unfiles from this same hash and can erase its
    // whole type bucket while the loop runs.
    const QList<LumDrawObject *> copy = it.value().values();
    for (LumDrawObject *obj : copy) removeObject(obj);
  }
}

void LumSceneWindow::removeCutObjects() {
  removeObjectsFrom(LumDrawSource::Cut);
  // The per-kind maps are emptied as a whole, which also drops entries whose objects were never
  // registered.
  cutTriangleObjects.clear();
  cutQuadObjects.clear();
}

void LumSceneWindow::removeCustomObjects() {
  removeObjectsFrom(LumDrawSource::Custom);
  customTriangleObjects.clear();
  customQuadObjects.clear();
  customEdgeObjects.clear();
}

void LumSceneWindow::setSolutionPalette(LumDrawPalette *p) {
  solutionPalette = p;
  // The pointer is set even when addObject refuses a duplicate, and a null palette simply clears
  // the pointer, since addObject ignores null.
  addObject(p);
}

void LumSceneWindow::setJacobianPalette(LumDrawPalette *p) {
  jacobianPalette = p;
  addObject(p);
}

void LumSceneWindow::setValuePalette(LumDrawPalette *p) {
  valuePalette = p;
  addObject(p);
}

// Keys of the per-kind maps, in 32-bit signed arithmetic as the viewer computes them.
static int kindKey(int degree, int kind, int ref) {
  // For example, degree 2, kind 3 and ref 5 give 3 + 4 × (2 + 20) = 91; kind 0 with ref 0 gives
  // keys 4, 8, 12 and 16, and with ref -1 gives -12, -8, -4 and 0, the keys hidePickedEdgeMarkers
  // looks up.
  return kind + 4 * (degree + 4 * ref);
}
int LumSceneWindow::surfaceKey(int degree, int kind, int ref) {
  // For example, kind 3, degree 2 and ref 1 give 3 + 170 + 340 = 513; ref -1 subtracts 340.
  return kind + 85 * degree + 340 * ref;
}
int LumSceneWindow::allReferencesSurfaceKey(int kind) {
  // The reference -1 is combined with the degree that lum_Typ2Deg gives for the kind.
  return surfaceKey(lum_Typ2Deg(kind), kind, -1);
}

// Files `obj` under its key when the degree is 1..4 and, for maps that require it, the reference >= -1.
static void fileKind(QMap<int, LumDrawObject *> &map, int key, int degree, int ref, bool checkRef,
                     LumDrawObject *obj) {
  // Out-of-range input is dropped silently, and an insert replaces any object already under the
  // same key.
  if (degree < 1 || degree > 4 || (checkRef && ref < -1)) return;
  map.insert(key, obj);
}

void LumSceneWindow::insertEdgeObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(edgeObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertCutTriangleObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(cutTriangleObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertCutQuadObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(cutQuadObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertPlaneTriangleObject(int degree, int kind, int ref, LumDrawObject *obj) {
  // The plane and custom maps skip the reference check, so refs below -1 are kept.
  fileKind(planeTriangleObjects, kindKey(degree, kind, ref), degree, ref, false, obj);
}
void LumSceneWindow::insertPlaneQuadObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(planeQuadObjects, kindKey(degree, kind, ref), degree, ref, false, obj);
}
void LumSceneWindow::insertSrfTriangleObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(srfTriangleObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertSrfQuadObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(srfQuadObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertSurfaceObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(surfaceObjects, surfaceKey(degree, kind, ref), degree, ref, true, obj);
}
void LumSceneWindow::insertCustomTriangleObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(customTriangleObjects, kindKey(degree, kind, ref), degree, ref, false, obj);
}
void LumSceneWindow::insertCustomQuadObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(customQuadObjects, kindKey(degree, kind, ref), degree, ref, false, obj);
}
void LumSceneWindow::insertCustomEdgeObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(customEdgeObjects, kindKey(degree, kind, ref), degree, ref, false, obj);
}
void LumSceneWindow::insertPolygonObject(int degree, int kind, int ref, LumDrawObject *obj) {
  fileKind(polygonObjects, kindKey(degree, kind, ref), degree, ref, true, obj);
}
