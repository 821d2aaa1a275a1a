// A mesh viewer for the viewer benchmarks: one window of the display with an OpenGL 4.5 core context, kept by
// the program's session until it ends.
#pragma once

#include "render_bench_support.h"
#include "viewer/mesh_viewer.h"

#include <QSurfaceFormat>
#include <memory>

namespace lumbench {

inline LumMeshViewer *openViewer() {
  auto window = std::make_unique<LumMeshViewer>(QSurfaceFormat::defaultFormat(), true);
  QSurfaceFormat format;
  format.setVersion(4, 5);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  window->setFormat(format);
  window->show();
  window->waitOpenGLinitDone();
  return keep(std::move(window));
}

} // namespace lumbench
