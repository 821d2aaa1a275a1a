// Attaching geometry to drawables: the box and view frame of each drawable, packing, conversion of curved
// elements to Bézier control points, upload to the drawable's GPU buffer.
#include "scene/scene_window.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_type_table.h"
#include "render/draw_types.h"
#include "render/geometry_pack.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int kPaletteType = 33, kVertexType = 0, kSceneCenterType = 10, kCutPlaneType = 30,
              kBoundingBoxType = 31;

// Degree of the geometry of a draw type with `nodes` nodes per element: 0 outside 3..84, else the degree
// that node count gives.
int drawTypeDegree(int drawType, int nodes) {
  if (drawType < 3 || drawType > LUM_DRAW_MAX || nodes <= 0) return 0;
  const int degree = LumSolDeg(drawType, nodes);
  return degree > 0 ? degree : 0;
}

struct PackedDeleter {
  void operator()(LumPackedElements *p) const { LumFreePackedElements(p); }
};
using PackedPtr = std::unique_ptr<LumPackedElements, PackedDeleter>;

// Gives the link table to the drawable and to each of its sub-objects, in list order.
void forwardSurfaceToVolume(LumDrawObject *obj, const void *surfaceToVolume) {
  if (!surfaceToVolume) return;
  const int *link = static_cast<const int *>(surfaceToVolume);
  obj->setSurface2Volume(link);
  LumDrawObject **list = obj->getObjectsList();
  for (int i = 0; list && i < obj->getNbrObjects(); i++)
    if (list[i]) list[i]->setSurface2Volume(link);
}

// The buffer's box from `box` or from the points, then the frame of that box.
template <class Real>
void boxAndFrame(LumBufferObject *buffer, const double *box, int n, const Real *xyz, double frame[4]) {
  if (box)
    buffer->setBoundingBox(box);
  else
    buffer->computeBoundingBox(n, xyz);
  LumBoxCenterScale(buffer->box, frame);
}
} // namespace

// The element forms, double and float coordinates alike.
template <class Real>
static void attachElements(LumSceneWindow &w, LumDrawObject *obj, int nbrVertices, const Real *xyz,
                           int nbrElements, const int *elementNodes, const void *surfaceToVolume,
                           const double *box) {
  if (!obj) return;
  bool registered = false;
  LumBufferObject *buffer = w.registeredBuffer("attachData", obj, &registered);
  if (!registered) return;
  obj->nbrElements = nbrElements;
  w.updateContext();
  if (buffer) buffer->releaseRefTexture(w.gl);
  if (!xyz || nbrVertices == 0 || !buffer) return;
  const int nodesPerElement = LumDrawTyp2Siz(obj->drawType);
  const int degree = drawTypeDegree(obj->drawType, nodesPerElement);
  double frame[4] = {0, 0, 0, 1};
  if (obj->drawType != kPaletteType) boxAndFrame(buffer, box, nbrVertices, xyz, frame);
  forwardSurfaceToVolume(obj, surfaceToVolume);
  PackedPtr packed(LumPackElements(frame, nbrVertices, xyz, nbrElements, elementNodes, nodesPerElement));
  if (!packed) return;
  if (obj->drawType == kPaletteType) buffer->solPalette = static_cast<LumDrawPalette *>(obj);
  // A failed pack (bad node numbers) has no vertices: nothing to convert, and the upload discards.
  if (degree > 1 && packed->nbrVertices > 0 && packed->elementNodes)
    LagrangeToBezier(packed->nbrVertices, degree, packed->xyz, 3, packed->nbrElements, packed->elementNodes,
                     packed->nodesPerElement);
  buffer->updateVao(w.gl, packed->nbrVertices, packed->xyz, packed->nbrElements, packed->elementNodes);
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrVertices, const double *xyz, int nbrElements,
                                const int *elementNodes, const void *surfaceToVolume, const double *box) {
  attachElements(*this, obj, nbrVertices, xyz, nbrElements, elementNodes, surfaceToVolume, box);
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrVertices, const float *xyz, int nbrElements,
                                const int *elementNodes, const void *surfaceToVolume, const double *box) {
  attachElements(*this, obj, nbrVertices, xyz, nbrElements, elementNodes, surfaceToVolume, box);
}

// The common start of the soup forms: registry check, element count (whole triangles), colour texture
// released; the buffer to upload into, or null.
static LumBufferObject *beginSoup(LumSceneWindow &w, LumDrawObject *obj, int nbrCorners) {
  if (!obj) return nullptr;
  bool registered = false;
  LumBufferObject *buffer = w.registeredBuffer("attachData", obj, &registered);
  if (!registered) return nullptr;
  obj->nbrElements = nbrCorners / 3;
  w.updateContext();
  if (buffer) buffer->releaseRefTexture(w.gl);
  return buffer;
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrCorners, const double *xyz,
                                const void *surfaceToVolume, const double *box) {
  if (!xyz) return;
  LumBufferObject *buffer = beginSoup(*this, obj, nbrCorners);
  if (!buffer) return;
  double frame[4];
  boxAndFrame(buffer, box, nbrCorners, xyz, frame);
  // Corner tags (1, 0), (0, 1), (0, 0) locate each corner in its triangle.
  static const double tags[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  std::vector<double> records(5 * static_cast<size_t>(nbrCorners > 0 ? nbrCorners : 0), 0.0);
  for (int i = 0; i < nbrCorners; i++) {
    for (int c = 0; c < 3; c++) records[5 * i + c] = (xyz[3 * i + c] - frame[c]) * frame[3];
    records[5 * i + 3] = tags[i % 3][0];
    records[5 * i + 4] = tags[i % 3][1];
  }
  forwardSurfaceToVolume(obj, surfaceToVolume);
  buffer->updateVao(gl, nbrCorners, records.data());
}

// Centre of the volume element that triangle i of `obj` was cut from, mapped to the frame; false when the
// link or the mesh cannot give it.
static bool volumeCentroid(LumDrawObject *obj, LumObject *mesh, int i, const double frame[4],
                           double centre[3]) {
  int kind = 0, index = 0, local = 0;
  obj->getIthSurface2Volume(i, &kind, &index, &local);
  LumStatus status;
  int nbrElements = 0, nodes = 0, nbrVertices = 0;
  const int *elementNodes = lum_GetIndicesArray(mesh, kind, &nbrElements, &nodes, &status);
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVertices, &status);
  if (nodes <= 0 || !elementNodes || !xyz || index < 1 || index > nbrElements) return false;
  centre[0] = centre[1] = centre[2] = 0;
  for (int k = 0; k < nodes; k++) {
    const int v = elementNodes[static_cast<size_t>(index - 1) * nodes + k];
    if (v < 1 || v > nbrVertices) return false;
    for (int c = 0; c < 3; c++) centre[c] += (xyz[3 * (v - 1) + c] - frame[c]) * frame[3];
  }
  for (int c = 0; c < 3; c++) centre[c] /= nodes;
  return true;
}

void LumSceneWindow::attachData(LumDrawObject *obj, LumObject *mesh, int nbrCorners, double *corners,
                                const void *surfaceToVolume, const double *box) {
  if (!corners) return;
  LumBufferObject *buffer = beginSoup(*this, obj, nbrCorners);
  if (!buffer) return;
  buffer->releaseNorBuffers(gl);
  if (box)
    buffer->setBoundingBox(box);
  else
    buffer->computeBoundingBoxStride5(nbrCorners, corners);
  double frame[4];
  LumBoxCenterScale(buffer->box, frame);
  forwardSurfaceToVolume(obj, surfaceToVolume);
  for (int i = 0; i < nbrCorners; i++)
    for (int c = 0; c < 3; c++) corners[5 * i + c] = (corners[5 * i + c] - frame[c]) * frame[3];
  const double f = renderOptions.ShrinkSiz;
  const bool linked = surfaceToVolume != nullptr;
  const int mode = renderOptions.ShrinkMod;
  const bool shrinks = f != 1.0 && (mode == 0 || (mode == 1 && !linked) || (mode == 2 && linked));
  for (int t = 0; shrinks && t < nbrCorners / 3; t++) {
    double *tri = corners + 15 * t;
    double centre[3] = {0, 0, 0};
    if (!linked || !mesh || !volumeCentroid(obj, mesh, t, frame, centre))
      for (int c = 0; c < 3; c++) centre[c] = (tri[c] + tri[5 + c] + tri[10 + c]) / 3.0;
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < 3; c++) tri[5 * k + c] = centre[c] + (tri[5 * k + c] - centre[c]) * f;
  }
  buffer->updateVao(gl, nbrCorners, corners);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double *point, const double *box) {
  if (!obj || !point || (obj->drawType != kVertexType && obj->drawType != kSceneCenterType)) return;
  bool registered = false;
  LumBufferObject *buffer = registeredBuffer("attachData", obj, &registered);
  if (!registered || !buffer) return;
  updateContext();
  if (box)
    buffer->setBoundingBox(box);
  else
    buffer->setBoundingBoxPoint(point);
  double frame[4];
  LumBoxCenterScale(buffer->box, frame);
  std::unique_ptr<float, decltype(&free)> mapped(LumScaleToFrame(frame, 1, point), &free);
  buffer->updateVao(gl, 1, mapped.get(), 0, nullptr);
}

// The bounding-box and cut-plane outlines: the line record of the box (and plane) in the box's frame.
static void attachOutline(LumSceneWindow &w, LumDrawObject *obj, const double box[6], const float *plane) {
  bool registered = false;
  LumBufferObject *buffer = w.registeredBuffer("attachData", obj, &registered);
  if (!buffer) return;
  w.updateContext();
  buffer->setBoundingBox(box);
  double frame[4];
  LumBoxCenterScale(buffer->box, frame);
  PackedPtr record(plane ? LumBuildCutPlaneLines(frame, box, plane) : LumBuildBoxLines(frame, box));
  if (record)
    buffer->updateVao(w.gl, record->nbrVertices, record->xyz, record->nbrElements, record->elementNodes);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double box[6]) {
  if (obj && box && obj->drawType == kBoundingBoxType) attachOutline(*this, obj, box, nullptr);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double box[6], const float plane[4]) {
  if (obj && box && obj->drawType == kCutPlaneType) attachOutline(*this, obj, box, plane);
}
