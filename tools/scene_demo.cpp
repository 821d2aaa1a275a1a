// A scene window on a small curved patch: P2 triangles of an annulus sector, coloured by a scalar field
// with black isolines and its colour bar. "-png <file>" renders one frame into a PNG and exits (for use
// under Xvfb); without it the window stays open until it is closed.
#include "scene/scene_window.h"

#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/palette.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
// Lattice of the sector: (2 n + 1) x (2 n + 1) nodes in (radius, angle); each lattice cell gives two P2
// triangles whose edge midpoints sit on the exact curved map, so the edges bend with the sector.
struct Patch {
  std::vector<double> xyz;
  std::vector<int> triangles; // 6 nodes per triangle, 1-based: 3 corners, then the edge midpoints
  std::vector<double> values; // the field at the nodes of each triangle, 6 per triangle
};

Patch makePatch(int n) {
  Patch patch;
  const int side = 2 * n + 1;
  auto node = [side](int i, int j) { return j * side + i + 1; };
  for (int j = 0; j < side; j++)
    for (int i = 0; i < side; i++) {
      const double r = 0.45 + 0.5 * i / (side - 1.0), t = 0.15 + 1.3 * j / (side - 1.0);
      patch.xyz.insert(patch.xyz.end(), {r * std::cos(t) - 0.45, r * std::sin(t) - 0.45, 0.0});
    }
  auto field = [&patch](int v) {
    const double x = patch.xyz[3 * (v - 1)], y = patch.xyz[3 * (v - 1) + 1];
    return std::sin(4 * x) * std::cos(3 * y);
  };
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      const int i0 = 2 * i, j0 = 2 * j;
      const int a = node(i0, j0), b = node(i0 + 2, j0), c = node(i0 + 2, j0 + 2), d = node(i0, j0 + 2);
      const int tri[2][6] = {{a, b, c, node(i0 + 1, j0), node(i0 + 2, j0 + 1), node(i0 + 1, j0 + 1)},
                             {a, c, d, node(i0 + 1, j0 + 1), node(i0 + 1, j0 + 2), node(i0, j0 + 1)}};
      for (const auto &t : tri) {
        patch.triangles.insert(patch.triangles.end(), t, t + 6);
        for (int k = 0; k < 6; k++) patch.values.push_back(field(t[k]));
      }
    }
  return patch;
}

bool writePng(LumSceneWindow &scene, const char *file) {
  int w = 0, h = 0;
  const std::vector<unsigned char> pixels = lumRenderFrameRGBA(scene, &w, &h);
  return !pixels.empty() && stbi_write_png(file, w, h, 4, pixels.data(), w * 4) != 0;
}
} // namespace

int main(int argc, char **argv) {
  const char *png = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "-png") && i + 1 < argc) {
      png = argv[++i];
    } else {
      fprintf(stderr, "usage: %s [-png file.png]\n", argv[0]);
      return 1;
    }
  }
  QGuiApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  LumSceneWindow scene(format);
  scene.windowNumber = 1;
  scene.resize(480, 480);
  scene.show();
  QElapsedTimer waited;
  waited.start();
  while (!(scene.isExposed() && scene.glInitialised) && waited.elapsed() < 10000)
    app.processEvents(QEventLoop::AllEvents, 50);
  if (!scene.glInitialised || !scene.gl) {
    fprintf(stderr, "no OpenGL 4 context\n");
    return 1;
  }

  const Patch patch = makePatch(3);
  std::unique_ptr<LumDrawObject> surface(LumCreateDrawObject(8, 1)); // TriangleP2
  LumDrawSolution solution(0);
  LumDrawPalette palette;
  scene.addObject(surface.get());
  scene.addToDrawList(surface.get());
  scene.setSolutionPalette(&palette);
  const double box[6] = {-0.5, 0.5, -0.5, 0.5, -0.5, 0.5};
  scene.scale = 1.0;
  scene.attachData(surface.get(), static_cast<int>(patch.xyz.size() / 3), patch.xyz.data(),
                   static_cast<int>(patch.triangles.size() / 6), patch.triangles.data(), nullptr, box);
  scene.curSol = 1;
  scene.attachData(&solution, surface.get(), &palette, patch.values.data(),
                   static_cast<int>(patch.triangles.size() / 6), 6, false);
  scene.initPalettePosition();
  scene.updatePaletteLayout();
  double corners[12];
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) corners[3 * i + k] = scene.paletteCorners[i][k];
  scene.attachData(&palette, 4, corners, 1, scene.paletteCornerOrder, nullptr, nullptr);
  scene.sizeText = 16;
  scene.allocateFieldNames(1, 1);
  snprintf(scene.vertexFieldNames + 2048, 2048, "%s", "sin(4x) cos(3y)");
  scene.renderOptions.SolOn = 1;
  scene.renderOptions.IsoOn = 2;
  scene.renderOptions.LineOn = false;
  scene.renderOptions.ModelViewMatrix.setToIdentity();
  scene.renderOptions.ModelViewMatrix.scale(1.6f); // scene units to the window, with a margin

  int status = 0;
  if (png) {
    status = writePng(scene, png) ? 0 : 1;
    if (status) fprintf(stderr, "cannot write %s\n", png);
  } else {
    scene.renderNow();
    status = app.exec();
  }
  scene.removeObject(&palette);
  scene.removeObject(surface.get());
  return status;
}
