// A new shrink factor or mode uploads again the flat faces it moves, and nothing else: for every source of
// flat faces (mesh triangles, vector triangles, rebuilt surfaces, clippings, cappings, capping planes,
// isosurfaces), the corners uploaded are those of a scene built with that factor and mode, the drawables are
// the same, and nothing is printed.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/buffer_object.h"
#include "render/draw_types.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QVector4D>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace volumefixtures;

// The bottom square of the cube as four triangles of references 1 and 2 around its centre, with a vector
// field at the vertices.
LumObject *trianglesWithVectors() {
  LumObject *object = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 0}});
  addElements(object, 5, {{1, 2, 5, 1}, {2, 4, 5, 1}, {4, 3, 5, 2}, {3, 1, 5, 2}});
  std::vector<double> values(3 * 6, 0);
  for (int v = 1; v <= 5; v++)
    for (int c = 0; c < 3; c++) values[3 * v + c] = object->crdVer[3 * v + c] + 0.1 * (c + 1);
  addScalarField(object->Ver, 1, 1, values);
  object->Ver.sol->fieldTyp = LUM_VECTOR;
  return object;
}

struct Scene {
  const char *name;
  std::function<LumObject *()> object;
  std::function<void(LumMeshViewer &)> before; // settings read before the build
  std::function<void(LumMeshViewer &)> after;  // what is shown once the scene is built
};

void cut(LumMeshViewer &v, bool capping) {
  v.trackball.setPlaneEquation(QVector4D(1, 0, 0, -0.4f));
  v.useCutPlane = true;
  v.capping = capping;
  capping ? v.updateCapping() : v.updateClipping();
}

const std::vector<Scene> &scenes() {
  static const std::vector<Scene> all = {
      {"mesh triangles and their vector triangles", trianglesWithVectors, [](LumMeshViewer &) {},
       [](LumMeshViewer &v) { v.setVecTriangleObjects(); }},
      {"surface rebuilt from tetrahedra", cubeWithVertexField, [](LumMeshViewer &) {},
       [](LumMeshViewer &) {}},
      {"clipping", cubeWithVertexField, [](LumMeshViewer &) {}, [](LumMeshViewer &v) { cut(v, false); }},
      {"capping", cubeWithVertexField, [](LumMeshViewer &) {}, [](LumMeshViewer &v) { cut(v, true); }},
      {"capping plane and isosurface", cubeWithVertexField,
       [](LumMeshViewer &v) {
         v.usrCapPlanes = {{0, 1, 0, -0.45}};
         v.isosurfaceValues = {0.55};
         v.isosurfaceField = 1;
       },
       [](LumMeshViewer &) {}},
  };
  return all;
}

class ShrinkUploads : public InTempDir {
protected:
  std::unique_ptr<LumMeshViewer> openViewer(const Scene &s, float factor, int mode) {
    auto v = std::make_unique<LumMeshViewer>(lumtest::surfaceFormat(0), true);
    EXPECT_TRUE(lumtest::openWindow(*v, 256, 256, 0));
    v->renderOptions.ShrinkSiz = factor;
    v->renderOptions.ShrinkMod = mode;
    capturedOutput([&] {
      s.before(*v);
      v->lum_displayObject(s.object(), false);
      s.after(*v);
    });
    return v;
  }

  // The corners uploaded for each flat-face drawable, by the map and key it is filed under.
  static std::map<std::string, std::vector<float>> flatUploads(LumMeshViewer &v) {
    std::map<std::string, std::vector<float>> uploads;
    v.updateContext();
    const std::pair<const char *, const QMap<int, LumDrawObject *> *> maps[] = {
        {"surface", &v.surfaceObjects},
        {"rebuilt", &v.srfTriangleObjects},
        {"cut", &v.cutTriangleObjects},
        {"plane", &v.planeTriangleObjects}};
    for (const auto &[name, map] : maps)
      for (auto it = map->begin(); it != map->end(); ++it) {
        LumBufferObject *buffer = v.buffers.value(it.value(), nullptr);
        if (!buffer || buffer->nbrVertices < 1 || !buffer->vbo[0]) continue;
        uploads[std::string(name) + " " + std::to_string(it.key())] =
            lumtest::readBufferFloats(v.gl, buffer->vbo[0].get(), 5 * buffer->nbrVertices);
      }
    return uploads;
  }

  static std::set<LumDrawObject *> drawables(LumMeshViewer &v) {
    const QList<LumDrawObject *> keys = v.buffers.keys();
    return std::set<LumDrawObject *>(keys.begin(), keys.end());
  }
};

TEST_F(ShrinkUploads, ANewFactorUploadsTheFlatFacesAsABuildWithItDoes) {
  for (const Scene &s : scenes())
    for (int mode = 0; mode < 3; mode++) {
      SCOPED_TRACE(std::string(s.name) + ", mode " + std::to_string(mode));
      std::unique_ptr<LumMeshViewer> shrunk = openViewer(s, 1.0f, 0);
      const auto whole = flatUploads(*shrunk);
      const std::set<LumDrawObject *> before = drawables(*shrunk);
      shrunk->renderOptions.ShrinkSiz = 0.8f;
      shrunk->renderOptions.ShrinkMod = mode;
      EXPECT_EQ(capturedOutput([&] { shrunk->updateShrink(); }), "");
      EXPECT_EQ(drawables(*shrunk), before) << "no drawable is built again";
      const auto moved = flatUploads(*shrunk);
      const auto built = flatUploads(*openViewer(s, 0.8f, mode));
      EXPECT_FALSE(built.empty());
      EXPECT_EQ(moved.size(), built.size());
      for (const auto &[key, corners] : built) {
        SCOPED_TRACE(key);
        if (!moved.count(key) || !whole.count(key)) {
          ADD_FAILURE() << "no such drawable after the shrink, or before it";
          continue;
        }
        EXPECT_EQ(moved.at(key), corners);
        if (mode == 0) {
          EXPECT_NE(corners, whole.at(key)) << "the factor moves the corners";
        }
      }
    }
}

} // namespace
