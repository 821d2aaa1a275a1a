// Normals of the tessellated polyhedra (clipped ones under key -10, chosen ones under key -9): their
// triangles' corners, taken from the mesh vertices in the drawable's triangle order and mapped to its
// buffer's frame, go to the buffer, which derives the normals it uploads (or keeps the polygon normals).
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/buffer_object.h"
#include "render/geometry_pack.h"

#include <vector>

void LumMeshViewer::updateNormals() {
  for (int key : {-10, -9}) {
    LumDrawObject *all = polygonObjects.value(key, nullptr);
    if (!all) continue;
    bool registered = false;
    LumBufferObject *buffer = registeredBuffer("attachData", all, &registered);
    if (!registered) return;
    if (!buffer) continue;
    double frame[4];
    LumBoxCenterScale(buffer->box, frame);
    LumStatus status{};
    int nbrVer = 0;
    const double *xyz = mesh ? lum_GetCoordinatesArray(mesh, &nbrVer, &status) : nullptr;
    auto known = polygonCornerVertices.find(all);
    const std::vector<int> *vertices = known == polygonCornerVertices.end() ? nullptr : &known->second;
    const size_t nbrTri = all->nbrElements > 0 ? static_cast<size_t>(all->nbrElements) : 0;
    std::vector<float> corners(9 * nbrTri, 0.0f);
    // Sub-objects in order; triangle i of a sub-object is triangle firstElement + i of the drawable.
    const int nbrObjects = all->getNbrObjects();
    LumDrawObject **list = all->getObjectsList();
    for (int o = 0; list && o < nbrObjects; o++) {
      const LumDrawObject *sub = list[o];
      for (int i = 0; sub && i < sub->nbrElements; i++) {
        const size_t t = static_cast<size_t>(sub->firstElement) + i;
        if (sub->firstElement < 0 || t >= nbrTri || !vertices || 3 * t + 2 >= vertices->size()) continue;
        for (int j = 0; j < 3; j++) {
          const int v = (*vertices)[3 * t + j];
          if (!xyz || v < 1 || v > nbrVer) continue;
          for (int c = 0; c < 3; c++)
            corners[9 * t + 3 * j + c] =
                static_cast<float>((xyz[3 * static_cast<size_t>(v) + c] - frame[c]) * frame[3]);
        }
      }
    }
    updateContext();
    buffer->updateNormals(all, gl, corners.empty() ? nullptr : corners.data(), renderOptions);
  }
}
