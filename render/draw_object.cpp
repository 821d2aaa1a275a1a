/*
 * Stores per-drawable data for the renderer and the picking code. The base class answers with null
 * outputs or warnings. The palette subclass copies the slice firstElement .. firstElement +
 * nbrElements - 1 of caller arrays into its own vectors and hands back pointers into them. Set
 * nbrElements and firstElement before any set call, because each setter sizes its arrays from
 * them.
 */
#include "render/draw_object.h"

#include "lummsh/core/core.h"

LumDrawObject::LumDrawObject(int drawType_, int ref_) : drawType(drawType_), ref(ref_) {}

// Clears each requested output so a caller can test for null; drawables without surface-to-volume
// links report none.
void LumDrawObject::getSurface2Volume(int **type, int **index, int **local) {
  if (type) *type = nullptr;
  if (index) *index = nullptr;
  if (local) *local = nullptr;
}

float *LumDrawObject::getNormals() {
  lum_Printf("virtual funtion called \n");
  return nullptr;
}

void LumDrawObject::setGLfunc(QOpenGLFunctions_4_0_Core *functions) {
  gl = functions;
  if (!gl)
    lum_Printf("  ## warning : openGL context is not active (recall setGLfunc after initialization of the "
               "graphics window) \n");
}

// When verbose is off, a missing context fails without any message.
bool LumDrawObject::hasGLfunc() {
  if (gl) return true;
  if (verbose) lum_Printf("  ## warning: LumDrawObject: openGL functions are unset ==> no display !\n");
  return false;
}

void LumDrawObjectWithPalette::setObjectsList(int nbr, LumDrawObject **list) {
  nbrObjects = nbr;
  objects = list;
}

// A negative nbrElements counts as zero. The arrays are zero-filled before the null check, so a
// null input leaves n zero links. Offsets are computed in long: with firstElement 10, element 0
// reads triples[30..32].
void LumDrawObjectWithPalette::setSurface2Volume(const int *triples) {
  const int n = nbrElements > 0 ? nbrElements : 0;
  volType.assign(n, 0);
  volIndex.assign(n, 0);
  volLocal.assign(n, 0);
  if (!triples) return;
  for (int i = 0; i < n; i++) {
    const int *t = triples + 3 * (static_cast<long>(firstElement) + i);
    volType[i] = t[0];
    volIndex[i] = t[1];
    volLocal[i] = t[2];
  }
}

// These are pointers into the vectors, so the next set call that reallocates them makes them
// invalid.
void LumDrawObjectWithPalette::getSurface2Volume(int **type, int **index, int **local) {
  if (type) *type = volType.empty() ? nullptr : volType.data();
  if (index) *index = volIndex.empty() ? nullptr : volIndex.data();
  if (local) *local = volLocal.empty() ? nullptr : volLocal.data();
}

// An index outside the arrays leaves every output as it was.
void LumDrawObjectWithPalette::getIthSurface2Volume(int i, int *type, int *index, int *local) {
  if (i < 0 || i >= static_cast<int>(volType.size()) || i >= static_cast<int>(volIndex.size())) return;
  if (type) *type = volType[i];
  if (index) *index = volIndex[i];
  if (local) *local = volLocal[i];
}

// Only volIndex changes; volType and volLocal keep their old contents. With firstElement 4,
// element 1 reads pairs[10].
void LumDrawObjectWithPalette::setPolygonParents(const int *pairs) {
  const int n = nbrElements > 0 ? nbrElements : 0;
  volIndex.assign(n, 0);
  if (!pairs) return;
  for (int i = 0; i < n; i++) volIndex[i] = pairs[2 * (static_cast<long>(firstElement) + i)];
}

void LumDrawObjectWithPalette::getPolygonParent(int i, int *parent) {
  if (i < 0 || i >= nbrElements || i >= static_cast<int>(volIndex.size())) {
    lum_Printf("getPolygonParent: Error value asked %d greater than number of elements %d \n", i,
               nbrElements);
    return;
  }
  if (parent) *parent = volIndex[i];
}

// Unlike the other setters, there is no firstElement offset: with nbrElements 2, it copies
// xyz[0..5].
void LumDrawObjectWithPalette::setNormals(const float *xyz) {
  const long n = nbrElements > 0 ? 3L * nbrElements : 0;
  normals.assign(n, 0.0f);
  if (xyz)
    for (long i = 0; i < n; i++) normals[i] = xyz[i];
}

void LumDrawEdgeLike::setObjectsList(int nbr, LumDrawObject **list) {
  nbrObjects = nbr;
  objects = list;
}

// With nbrObj_ below 1, the composite keeps nbrObj 0 and a null list.
LumDrawComposite::LumDrawComposite(int value_, int nbrObj_, int ref_)
    : LumDrawObject(35, ref_), value(value_) {
  if (nbrObj_ >= 1) {
    nbrObj = nbrObj_;
    values.assign(nbrObj, 0);
    ownList.assign(nbrObj, nullptr);
    list = ownList.data();
  }
}

// Points list at the caller's array without copying it; values and ownList keep the size the
// constructor gave them.
void LumDrawComposite::setObjectsList(int nbr, LumDrawObject **objects) {
  lum_Printf("LumDrawComposite: setObjectsList \n");
  lum_Printf("nbrObj = %d \n", nbr);
  nbrObj = nbr;
  lum_Printf("LumDrawComposite: setObjectsList OK nbr\n");
  list = objects;
  lum_Printf("LumDrawComposite: setObjectsList OK Lst\n");
}
