// Attaching geometry to drawables: the box and view frame of each drawable, packing, conversion of curved
// elements to Bézier control points, upload to the drawable's GPU buffer.
#include "scene/scene_window.h"

#include "lummsh/bezier/bezier.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_type_table.h"
#include "render/draw_types.h"
#include "render/geometry_pack.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Degree of the geometry of a draw type with `nodes` nodes per element: 0 for vertices, corners, ridges and
// codes outside the table, else the degree that node count gives.
int drawTypeDegree(int drawType, int nodes) {
  if (drawType < LUM_DRAW_EDGE || drawType > LUM_DRAW_MAX || nodes <= 0) return 0;
  const int degree = LumSolDeg(drawType, nodes);
  return degree > 0 ? degree : 0;
}

struct PackedDeleter {
  void operator()(LumPackedElements *p) const { LumFreePackedElements(p); }
};
using PackedPtr = std::unique_ptr<LumPackedElements, PackedDeleter>;

// Gives a link table (surface to volume, polygon parents) to the drawable and to each of its sub-objects,
// in list order.
void forwardLink(LumDrawObject *obj, const void *table, void (LumDrawObject::*set)(const int *)) {
  if (!table) return;
  const int *link = static_cast<const int *>(table);
  (obj->*set)(link);
  LumDrawObject **list = obj->getObjectsList();
  for (int i = 0; list && i < obj->getNbrObjects(); i++)
    if (list[i]) (list[i]->*set)(link);
}

void forwardSurfaceToVolume(LumDrawObject *obj, const void *surfaceToVolume) {
  forwardLink(obj, surfaceToVolume, &LumDrawObject::setSurface2Volume);
}

// Soup records of 5 numbers per corner: the corner mapped to the frame, then its tags (1, 0), (0, 1),
// (0, 0), which locate it in its triangle.
template <class Real>
std::vector<Real> soupRecords(const double frame[4], int nbrCorners, const double *xyz) {
  static const double tags[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  std::vector<Real> records(5 * static_cast<size_t>(nbrCorners > 0 ? nbrCorners : 0), Real(0));
  for (size_t i = 0; i < records.size() / 5; i++) {
    for (int c = 0; c < 3; c++)
      records[5 * i + c] = static_cast<Real>((xyz[3 * i + c] - frame[c]) * frame[3]);
    records[5 * i + 3] = static_cast<Real>(tags[i % 3][0]);
    records[5 * i + 4] = static_cast<Real>(tags[i % 3][1]);
  }
  return records;
}

// Copies `count` blocks of `width` values that start at `first` and follow each other `stride` bytes apart,
// the stride being the distance from the first block to the last over count - 1 (0 for one block).
template <class T> std::vector<T> gatherStrided(const T *first, const T *last, int count, int width) {
  std::vector<T> out;
  if (!first || count < 1 || width < 1) return out;
  const char *base = reinterpret_cast<const char *>(first);
  const std::ptrdiff_t stride =
      count > 1 ? (reinterpret_cast<const char *>(last) - base) / static_cast<std::ptrdiff_t>(count - 1) : 0;
  out.resize(static_cast<size_t>(count) * width);
  for (int i = 0; i < count; i++)
    std::memcpy(&out[static_cast<size_t>(i) * width], base + stride * i, sizeof(T) * width);
  return out;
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

// The element forms and the subset form: registry check, element count, colour texture released, box and
// frame, packing by `pack` (frame, nodes per element), conversion by the draw type's degree, upload.
template <class Real, class Pack>
static void attachPacked(LumSceneWindow &w, LumDrawObject *obj, int nbrVertices, const Real *xyz, int count,
                         const void *surfaceToVolume, const double *box, Pack pack) {
  if (!obj) return;
  bool registered = false;
  LumBufferObject *buffer = w.registeredBuffer("attachData", obj, &registered);
  if (!registered) return;
  obj->nbrElements = count;
  w.updateContext();
  if (buffer) buffer->releaseRefTexture(w.gl);
  if (!xyz || nbrVertices == 0 || !buffer) return;
  const int nodesPerElement = LumDrawTyp2Siz(obj->drawType);
  const int degree = drawTypeDegree(obj->drawType, nodesPerElement);
  double frame[4] = {0, 0, 0, 1};
  if (obj->drawType != LUM_DRAW_PALETTE) boxAndFrame(buffer, box, nbrVertices, xyz, frame);
  forwardSurfaceToVolume(obj, surfaceToVolume);
  PackedPtr packed(pack(frame, nodesPerElement));
  if (!packed) return;
  if (obj->drawType == LUM_DRAW_PALETTE) buffer->solPalette = static_cast<LumDrawPalette *>(obj);
  // A failed pack (bad node numbers) has no vertices: nothing to convert, and the upload discards.
  // A conversion that fails was reported: the drawable gets no geometry and draws nothing.
  if (degree > 1 && packed->nbrVertices > 0 && packed->elementNodes &&
      LagrangeToBezier(packed->nbrVertices, degree, packed->xyz, 3, packed->nbrElements, packed->elementNodes,
                       packed->nodesPerElement) != LUM_SUCCESS)
    return;
  buffer->updateVao(w.gl, packed->nbrVertices, packed->xyz, packed->nbrElements, packed->elementNodes);
}

template <class Real>
static void attachElements(LumSceneWindow &w, LumDrawObject *obj, int nbrVertices, const Real *xyz,
                           int nbrElements, const int *elementNodes, const void *surfaceToVolume,
                           const double *box) {
  attachPacked(w, obj, nbrVertices, xyz, nbrElements, surfaceToVolume, box,
               [&](const double frame[4], int nodesPerElement) {
                 return LumPackElements(frame, nbrVertices, xyz, nbrElements, elementNodes, nodesPerElement);
               });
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
  std::vector<double> records = soupRecords<double>(frame, nbrCorners, xyz);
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
    // Node and coordinate arrays are 1-based: element e's nodes start at e x nodes, vertex v's at 3v.
    const int v = elementNodes[static_cast<size_t>(index) * nodes + k];
    if (v < 1 || v > nbrVertices) return false;
    for (int c = 0; c < 3; c++) centre[c] += (xyz[3 * static_cast<size_t>(v) + c] - frame[c]) * frame[3];
  }
  for (int c = 0; c < 3; c++) centre[c] /= nodes;
  return true;
}

// Flat faces in the frame of the buffer's box: corners mapped, each triangle shrunk by the current factor
// towards the centre of its volume element (linked faces) or its own centre, then uploaded.
static void uploadShrunk(LumSceneWindow &w, LumDrawObject *obj, LumBufferObject *buffer, LumObject *mesh,
                         int nbrCorners, double *corners, bool linked) {
  double frame[4];
  LumBoxCenterScale(buffer->box, frame);
  for (int i = 0; i < nbrCorners; i++)
    for (int c = 0; c < 3; c++) corners[5 * i + c] = (corners[5 * i + c] - frame[c]) * frame[3];
  const double f = w.renderOptions.ShrinkSiz;
  const int mode = w.renderOptions.ShrinkMod;
  const bool shrinks = f != 1.0 && (mode == 0 || (mode == 1 && !linked) || (mode == 2 && linked));
  for (int t = 0; shrinks && t < nbrCorners / 3; t++) {
    double *tri = corners + 15 * t;
    double centre[3] = {0, 0, 0};
    if (!linked || !mesh || !volumeCentroid(obj, mesh, t, frame, centre))
      for (int c = 0; c < 3; c++) centre[c] = (tri[c] + tri[5 + c] + tri[10 + c]) / 3.0;
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < 3; c++) tri[5 * k + c] = centre[c] + (tri[5 * k + c] - centre[c]) * f;
  }
  buffer->updateVao(w.gl, nbrCorners, corners);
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
  forwardSurfaceToVolume(obj, surfaceToVolume);
  uploadShrunk(*this, obj, buffer, mesh, nbrCorners, corners, surfaceToVolume != nullptr);
}

void LumSceneWindow::reshrinkData(LumDrawObject *obj, LumObject *mesh, int nbrCorners, double *corners,
                                  bool linked) {
  if (!corners) return;
  LumBufferObject *buffer = beginSoup(*this, obj, nbrCorners);
  if (!buffer) return;
  buffer->releaseNorBuffers(gl);
  uploadShrunk(*this, obj, buffer, mesh, nbrCorners, corners, linked);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double *point, const double *box) {
  if (!obj || !point || (obj->drawType != LUM_DRAW_VERTEX && obj->drawType != LUM_DRAW_SCENE_CENTER)) return;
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
  if (obj && box && obj->drawType == LUM_DRAW_BOUNDING_BOX) attachOutline(*this, obj, box, nullptr);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double box[6], const float plane[4]) {
  if (obj && box && obj->drawType == LUM_DRAW_CUT_PLANE) attachOutline(*this, obj, box, plane);
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrCorners, const double *xyz, const int *edgeFlags,
                                const void *polygonParents, const float *normals, const double *box) {
  if (!xyz || !edgeFlags) return;
  LumBufferObject *buffer = beginSoup(*this, obj, nbrCorners);
  if (!buffer) return;
  double frame[4];
  boxAndFrame(buffer, box, nbrCorners, xyz, frame);
  std::vector<float> records = soupRecords<float>(frame, nbrCorners, xyz);
  forwardLink(obj, polygonParents, &LumDrawObject::setPolygonParents);
  obj->setNormals(normals);
  buffer->updateVao(gl, nbrCorners, records.data(), edgeFlags, normals);
}

void LumSceneWindow::attachData(LumDrawObject *obj, const double *box, int nbrVertices, const double *xyz,
                                const float *normals, int nbrElements, const int *triangles) {
  if (!obj || !xyz) return;
  bool registered = false;
  LumBufferObject *buffer = registeredBuffer("attachData", obj, &registered);
  if (!registered) return;
  obj->nbrElements = nbrElements;
  updateContext();
  if (!buffer) return;
  buffer->releaseRefTexture(gl);
  double frame[4];
  boxAndFrame(buffer, box, nbrVertices, xyz, frame);
  std::unique_ptr<float, decltype(&free)> mapped(
      LumScaleToFrame(frame, nbrVertices > 0 ? nbrVertices : 0, xyz), &free);
  buffer->updateVao(gl, nbrVertices, mapped.get(), normals, nbrElements, triangles);
}

// The strided forms: without elements only the count is recorded; otherwise the vertices and node blocks
// are copied into plain arrays and handed to `attach` (vertex count, coordinates, node lists).
template <class Attach>
static void attachStrided(LumDrawObject *obj, int nbrVertices, const double *firstVertex,
                          const double *lastVertex, int nbrElements, const int *firstElement,
                          const int *lastElement, Attach attach) {
  if (!obj) return;
  if (nbrElements < 1) {
    obj->nbrElements = nbrElements;
    return;
  }
  const std::vector<double> xyz = gatherStrided(firstVertex, lastVertex, nbrVertices, 3);
  const std::vector<int> nodes =
      gatherStrided(firstElement, lastElement, nbrElements, LumDrawTyp2Siz(obj->drawType));
  attach(static_cast<int>(xyz.size() / 3), xyz.empty() ? nullptr : xyz.data(),
         nodes.empty() ? nullptr : nodes.data());
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrVertices, const double *firstVertex,
                                const double *lastVertex, int nbrElements, const int *firstElement,
                                const int *lastElement, const double *box) {
  attachStrided(obj, nbrVertices, firstVertex, lastVertex, nbrElements, firstElement, lastElement,
                [&](int n, const double *xyz, const int *nodes) {
                  attachData(obj, n, xyz, nbrElements, nodes, nullptr, box);
                });
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrVertices, const double *xyz, int nbrElements,
                                int nbrListed, const int *elementNodes, const int *list) {
  lum_Printf("attachData 14 \n");
  lum_Printf("Warning: attachData without copy bounding box \n");
  attachPacked(*this, obj, nbrVertices, xyz, nbrListed, nullptr, nullptr,
               [&](const double frame[4], int nodesPerElement) {
                 return LumPackElementSubset(frame, nbrVertices, xyz, nbrElements, nbrListed, elementNodes,
                                             nodesPerElement, list);
               });
}

void LumSceneWindow::attachData(LumDrawObject *obj, int nbrVertices, const double *firstVertex,
                                const double *lastVertex, int nbrElements, int nbrListed,
                                const int *firstElement, const int *lastElement, const int *list) {
  lum_Printf("attachData 10 \n");
  attachStrided(obj, nbrVertices, firstVertex, lastVertex, nbrElements, firstElement, lastElement,
                [&](int n, const double *xyz, const int *nodes) {
                  attachData(obj, n, xyz, nbrElements, nbrListed, nodes, list);
                });
}
