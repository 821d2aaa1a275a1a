// The demo scenes of "-demo", "-demofull" and "-poly": what the renderer draws without any input file.
//
// Each scene is a stand-alone mesh viewer window (no main window, no mesh object) filled directly with
// drawables: curved edges, triangles and quadrilaterals of degree 1 to 4, flat elements carrying fields of
// degree 1 to 10 sampled from cos(pi r) (demo_nodes.h), or one pentagon split into three triangles. A
// `LumDemoScene` owns its viewer, its drawables and the sub-object lists they point into; the drawables leave
// the scene before they are deleted, and the viewer goes last.
#pragma once

#include <QSurfaceFormat>
#include <memory>
#include <vector>

class LumDrawObject;
class LumDrawPalette;
class LumMeshViewer;

class LumDemoScene {
public:
  explicit LumDemoScene(const QSurfaceFormat &format);
  ~LumDemoScene();
  LumDemoScene(const LumDemoScene &) = delete;
  LumDemoScene &operator=(const LumDemoScene &) = delete;

  LumMeshViewer &viewer() { return *viewer_; }
  // The drawables of one draw type in the scene (outer and inner element drawables, solutions, markers).
  int countOfType(int drawType) const;

  // Scene building, used by the launchers below.
  // Makes the demo palette (levels -1, -0.5, 0, 0.5, 1, colour map 0, 9 isolines) the solution palette.
  void installPalette();
  void addMarker(const double point[3]);
  // An element drawable of `drawType` (reference -1) listing one inner drawable of the same class
  // (reference 0) that holds `nbrElements` elements. Returns the outer drawable.
  LumDrawObject *addElement(int drawType, int nbrElements);
  // A per-element field of `values` on `element`, with the demo palette.
  void attachSolution(LumDrawObject *element, const std::vector<double> &values);
  // Box, view, cut plane, centre markers, box and plane objects, then one frame.
  void finish();

  // The box of every node the scene will hold: each drawable is attached in this one frame.
  double box[6] = {0, 0, 0, 0, 0, 0};

private:
  LumDrawObject *own(LumDrawObject *obj);

  std::unique_ptr<LumMeshViewer> viewer_;
  std::unique_ptr<LumDrawPalette> palette_;
  std::vector<std::unique_ptr<LumDrawObject>> drawables_;
  std::vector<std::unique_ptr<LumDrawObject *[]>> lists_;
};

// "-demo" (full off) and "-demofull" (full on): prints its launch and time lines; null without an OpenGL
// context.
std::unique_ptr<LumDemoScene> launchDemo(const QSurfaceFormat &format, bool full);
// "-poly": one pentagon of three triangles with its outline drawn.
std::unique_ptr<LumDemoScene> launchPolygonsDemo(const QSurfaceFormat &format);
