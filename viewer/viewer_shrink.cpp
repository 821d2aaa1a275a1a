// The shrink factor and the flat faces it moves. Degree-1 triangles (the mesh triangles, the vector
// triangles, the faces of rebuilt surfaces and clippings, the sections of capping, capping planes and
// isosurfaces) take the factor when their corners are uploaded; a new factor uploads the corners of each
// again, found where they came from, and leaves every other drawable, field, colouring, pick, hidden object
// and the view as they are: nothing is computed or printed again.
#include "viewer/viewer_faces.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"

#include <utility>
#include <vector>

namespace {
// The barycentric tags of the three corners of a flat face.
const double kCornerTags[3][2] = {{1, 0}, {0, 1}, {0, 0}};

void appendCorner(std::vector<double> &corners, const double *point, int k) {
  corners.insert(corners.end(), {point[0], point[1], point[2], kCornerTags[k][0], kCornerTags[k][1]});
}
} // namespace

void LumMeshViewer::attachFlatFaces(LumDrawObject *all, FlatSource source, int nbrCorners, double *corners,
                                    const int *links, const double *box) {
  if (!all) return;
  FlatFaces faces;
  faces.source = source;
  faces.linked = links != nullptr;
  if (source == FlatSource::Section && corners && nbrCorners > 0) {
    faces.section.reserve(static_cast<size_t>(nbrCorners) * 3);
    for (size_t i = 0; i < static_cast<size_t>(nbrCorners); i++)
      faces.section.insert(faces.section.end(), corners + 5 * i, corners + 5 * i + 3);
  }
  flatFaces[all] = std::move(faces);
  attachData(all, mesh, nbrCorners, corners, links, box);
}

std::vector<double> LumMeshViewer::flatCorners(LumDrawObject *all, const FlatFaces &faces) {
  std::vector<double> corners;
  const size_t nbrFaces = all->nbrElements > 0 ? static_cast<size_t>(all->nbrElements) : 0;
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(mesh, &nbrVer, &status);
  auto vertex = [&](int v) { return v >= 1 && v <= nbrVer ? xyz + 3 * static_cast<size_t>(v) : nullptr; };
  corners.reserve(nbrFaces * 15);
  switch (faces.source) {
  case FlatSource::MeshTriangles: {
    // The triangles of each reference in turn, as the builder packed them.
    int nbrTri = 0, k = 0;
    const int *nodes = lum_GetIndicesArray(mesh, LUM_TYP_TRI, &nbrTri, &k, &status);
    for (int g = 0; nodes && xyz && k >= 3 && g < nbrRefTri; g++)
      for (int i = 0; i < refListTri[g].nbrEnt; i++) {
        const int e = refListTri[g].lstEnt[i];
        for (int c = 0; c < 3; c++) {
          const double *p = e >= 1 && e <= nbrTri ? vertex(nodes[static_cast<size_t>(e) * k + c]) : nullptr;
          if (!p) return {};
          appendCorner(corners, p, c);
        }
      }
    break;
  }
  case FlatSource::VolumeFaces: {
    // Face `local` of volume element `index` of kind `kind`, for each face in turn.
    int *kinds = nullptr, *indices = nullptr, *locals = nullptr;
    all->getSurface2Volume(&kinds, &indices, &locals);
    if (!kinds || !indices || !locals || !xyz) return {};
    int face[LUM_FACE_SLOT], count = 0;
    for (size_t i = 0; i < nbrFaces; i++) {
      if (lum_GetIthEntityFace(mesh, indices[i], kinds[i], locals[i], &count, face, &status) != LUM_SUCCESS ||
          count < 3)
        return {};
      for (int c = 0; c < 3; c++) {
        const double *p = vertex(face[c]);
        if (!p) return {};
        appendCorner(corners, p, c);
      }
    }
    break;
  }
  case FlatSource::Section:
    for (size_t i = 0; i < faces.section.size() / 3; i++) appendCorner(corners, &faces.section[3 * i], i % 3);
    break;
  }
  if (corners.size() != nbrFaces * 15) corners.clear();
  return corners;
}

void LumMeshViewer::updateShrink() {
  if (!mesh || layerMode) return;
  updateContext();
  for (const auto &[all, faces] : flatFaces) {
    if (!buffers.contains(all)) continue;
    std::vector<double> corners = flatCorners(all, faces);
    if (!corners.empty())
      reshrinkData(all, mesh, static_cast<int>(corners.size() / 5), corners.data(), faces.linked);
  }
  announceChange();
}
