// LumSceneWindow: the OpenGL 4 window in which everything of a mesh is drawn.
//
// The window adds the scene to `OpenGLWindow`: the registry of drawables and their GPU buffers
// (scene_registry.cpp), the attachment of geometry to them (scene_attach.cpp), the display options and the
// frame (scene_frame.cpp), the camera and trackball (scene_view.cpp, camera.h), mouse, picking and keys
// (scene_mouse.cpp, scene_picking.cpp, scene_keys.cpp), and screenshots, timers and the copies along
// linked windows (scene_screenshots.cpp). It knows nothing of meshes: the mesh viewer derives from it and
// fills in the virtual hooks, which the frame, the keyboard and the mouse call at fixed points. The hooks'
// defaults do nothing (two print a line), so a bare scene window draws its registered objects and nothing
// else.
//
// Ownership: the window owns its member objects, never the drawables nor their GPU buffers. Removing an
// object releases its buffer's OpenGL objects; the creator of the drawable decides what becomes of it.
// Console output goes through lum_Printf so that it can be captured.
#pragma once

#include "render/buffer_object.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/glsl_program.h"
#include "render/glyph_buffer.h"
#include "render/opengl_window.h"
#include "render/palette.h"
#include "render/render_option.h"
#include "render/text_renderer.h"
#include "scene/camera.h"
#include "scene/window_group.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QSurfaceFormat>
#include <QTimer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QOpenGLFunctions_4_0_Core;
class QWheelEvent;
class QWidget;
struct LumObject;

// The identifier of a pixel read back from the picking framebuffer (bytes R, G, B, A).
unsigned lumDecodePickPixel(const unsigned char rgba[4]);

// An index by draw type and reference: draw type -> (reference -> objects). The inner hashes are
// multi-hashes: among entries with equal reference the most recently filed is found first.
using LumTypeRefIndex = QHash<int, QMultiHash<int, LumDrawObject *>>;

// The volume element (EntTyp, 1-based number) whose face is element `element` of a drawable made from volume
// elements; false, after printing "error with a surface element deduced from volume", when the drawable
// cannot tell.
bool lumVolumeElementOf(LumDrawObject *obj, int element, int *type, int *index);

// One text of the 2-D overlays: pixels from the top-left corner, font 0 regular or 1 semibold, and the
// horizontal anchor (1 the text starts at x, 0 it ends there, 0.5 centred).
struct LumOverlayText {
  std::string text;
  float x, y;
  int font;
  float hAnchor;
};

class LumSceneWindow : public OpenGLWindow, public LumShareFlags {
  Q_OBJECT
public:
  LumSceneWindow();
  explicit LumSceneWindow(bool exitIfNoOpenGL4);
  LumSceneWindow(const char *name, bool exitIfNoOpenGL4);
  explicit LumSceneWindow(const QSurfaceFormat &format);
  ~LumSceneWindow() override;

  // Overrides of OpenGLWindow.
  void render(QPainter *painter) override;
  void render() override;
  // The OpenGL version check, then the OpenGL set-up and a first frame.
  void initialize() override;

  // The product box on standard output; every line from the top rule to the last framed line is 69
  // characters before its newline.
  // Printed at the first frame of window 1 when set: the application's banner.
  static void (*startupBanner)();
  int clearEdgeOperations();

  // Dimension of the scene: the first recorded dimension also sets the navigation dimension.
  void setDimension(int dim);
  int getDimension() const;
  void resetDimension();
  bool getUseCutPlane() const { return useCutPlane; }

  // Per-object loops over the registry's buffers.
  void releaseRefTextures();
  void refreshRefTextures();
  void updateColmaps();
  void resetVectorArrows() { vectorArrowsBuilt = false; }
  void resetVertexNormalArrows() { vertexNormalArrowsBuilt = false; }
  void resetNormalArrows() { normalArrowsBuilt = false; }

  // Program catalogue (scene_programs.cpp). setupOpenGL obtains the OpenGL 4.0 core functions of the
  // context, forgets the built programs (a new context has none) and sets the default state.
  void setupOpenGL();
  void setDefaultGLState();
  void setProgramDefines(GlslProgram &program);
  // The face programs sum fields up to the solution degree: another degree releases them, so that the next
  // frame builds them for it.
  void setSolutionDegree(int degree);
  void setJacobianDegree(int degree) { jacobianDegree = degree; }
  // Releases every built program, so that each is built again with the defines of its next use.
  void invalidatePrograms();
  void invalidateTextProgram();
  // The fields went with the drawables they coloured (a cleared scene): no solution, Jacobian or value is
  // attached until one is attached again, so that neither the faces nor the colour bar show one. The face
  // programs read the attached kinds as defines: a Jacobian or value gone releases them now, a solution at
  // the next frame unless the scene attaches one again before it.
  void detachFields();
  // No field left to show (a solution that holds none): every drawable that a field coloured, whatever made
  // it (surfaces, volume skins, the faces of a cut, polygons, polyhedra), is drawn without one, the vector
  // arrows are not drawn, and no solution is attached until one is attached again, as when the mesh was
  // opened without a solution. The drawables keep their field companions, which the next field reuses.
  void detachSolution();
  void resetMetricGlyphs() { metricGlyphsBuilt = false; }
  // The program of catalogue slot 1..38, built first when needed.
  GlslProgram &program(int slot);
  // Typed passes (scene_passes.cpp): build the program of the kind and degree when needed, then draw every
  // object of the draw list under drawType.
  void compileDrawPkTriangles(int drawType, int degree, GlslProgram &program, bool &built);
  void compileDrawQkQuadrilaterals(int drawType, int degree, GlslProgram &program, bool &built);
  void compileDrawPkEdges(int drawType, int degree, GlslProgram &program, bool &built);
  // Custom faces are all highlighted while one of their sub-objects has highlighted elements.
  void updateCustomHighlight();

  // Registry (scene_registry.cpp).
  void addObject(LumDrawObject *obj);
  void addToDrawList(LumDrawObject *obj);
  void insertObject(LumDrawObject *obj);
  LumDrawObject *findObject(int drawType, int ref) const;
  // Releases the object's GPU buffer (its OpenGL objects, then the buffer itself) and forgets the object
  // in every index and map of the window.
  void removeObject(LumDrawObject *obj);
  void removeCutObjects();
  void removeCustomObjects();
  void setSolutionPalette(LumDrawPalette *p);
  void setJacobianPalette(LumDrawPalette *p);
  void setValuePalette(LumDrawPalette *p);
  void insertEdgeObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertCutTriangleObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertCutQuadObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertPlaneTriangleObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertPlaneQuadObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertSrfTriangleObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertSrfQuadObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertSurfaceObject(int degree, int kind, int ref, LumDrawObject *obj);
  // The key of `surfaceObjects`: kind + 85 x degree + 340 x ref, in 32-bit signed arithmetic.
  static int surfaceKey(int degree, int kind, int ref);
  // The key of the object that gathers all references of a mesh kind: the kind, its degree, reference -1.
  static int allReferencesSurfaceKey(int kind);
  void insertCustomTriangleObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertCustomQuadObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertCustomEdgeObject(int degree, int kind, int ref, LumDrawObject *obj);
  void insertPolygonObject(int degree, int kind, int ref, LumDrawObject *obj);

  // The buffer of a registered object, or warns that it is not in the scene (for `operation`) and gives
  // null; `registered` tells a registered object with a null buffer apart.
  LumBufferObject *registeredBuffer(const char *operation, LumDrawObject *obj, bool *registered);

  // Uniform upload (scene_uniforms.cpp), into the current program.
  void setSurfaceUniforms(LumRenderOption options, GlslProgram &program);
  void setSurfaceUniforms(GlslProgram &program);
  void setObjectUniforms(GlslProgram &program, LumDrawObject *obj);
  void setEdgeUniforms(LumRenderOption options, GlslProgram &program, bool tessellate, bool apple);
  void setPatchUniforms(LumRenderOption options, GlslProgram &program);
  void setRidgeUniforms(LumRenderOption options, GlslProgram &program);
  void setPointUniforms(LumRenderOption options, GlslProgram &program);
  // Placement of an object's coordinates (relative to its buffer's box) in the scene's units.
  void setScalingUniforms(GlslProgram &program, const double box[6]);
  // The device pixel ratio (or forcedPixelRatio when set) and the cut-plane equation.
  double pixelRatio() const;
  QVector4D planeEquation() const;
  // The "CutPlane" handed to the shaders: the cut plane while clip distance 0 is enabled, else a plane that
  // keeps every point. The shaders always write their clip distance, and llvmpipe clips against it even
  // while the distance is disabled, which cut unclipped scenes at the default plane x = 0.
  QVector4D clipPlaneUniform() const;

  // The default colour-bar layout: corners in normalised window coordinates and their order.
  void initPalettePosition();

  // The text of the cut-plane overlay for a x + b y + c z + d = 0 ("Eqn:  1.00x  - 0.50  = 0").
  static std::string planeEquationText(const float plane[4]);

  // Drawing of one registered object (scene_draw.cpp): its buffer's draw result, or 0.
  int drawObject(LumDrawObject *obj, GlslProgram *program);
  void drawObjectTessellated(LumDrawObject *obj, GlslProgram *program, bool tessellate);
  // The point of the triangle a, b, c (in the object's buffer frame) under the window point (x, y), y
  // from the top; the centroid for an object not in the scene.
  QVector3D pickPointOnTriangle(LumDrawObject *obj, int x, int y, const float a[3], const float b[3],
                                const float c[3]);

  // Field attachment (scene_fields.cpp): values per element of a drawable whose geometry is attached.
  void attachData(LumDrawSolution *solution, LumDrawObject *obj, LumDrawPalette *palette,
                  const double *values, int nbrEntities, int valuesPerEntity, bool saveLevels);
  void attachData(LumDrawJacobian *jacobian, LumDrawObject *obj, LumDrawPalette *palette,
                  const double *values, int nbrEntities, int valuesPerEntity);
  void attachData(LumDrawValue *value, LumDrawObject *obj, LumDrawPalette *palette, const double *values,
                  int nbrEntities, int valuesPerEntity);

  // Geometry attachment (scene_attach.cpp). Element node lists are 1-based.
  void attachData(LumDrawObject *obj, int nbrVertices, const double *xyz, int nbrElements,
                  const int *elementNodes, const void *surfaceToVolume, const double *box);
  void attachData(LumDrawObject *obj, int nbrVertices, const float *xyz, int nbrElements,
                  const int *elementNodes, const void *surfaceToVolume, const double *box);
  // Triangle soup: 3 doubles per corner, tagged (0, 0) in the 5-double records uploaded.
  void attachData(LumDrawObject *obj, int nbrCorners, const double *xyz, const void *surfaceToVolume,
                  const double *box);
  // Triangle soup with shrink: 5 doubles per corner (x, y, z and two tags), mapped and shrunk in place.
  void attachData(LumDrawObject *obj, LumObject *mesh, int nbrCorners, double *corners,
                  const void *surfaceToVolume, const double *box);
  // The same faces uploaded again from the corners they were given (mapped and shrunk in place) with the
  // current shrink factor and mode, in the frame of the box the drawable has: its links to volume elements
  // (`linked`: it was given some), box, colourings, visibility and highlights stay as they are.
  void reshrinkData(LumDrawObject *obj, LumObject *mesh, int nbrCorners, double *corners, bool linked);
  // Polygon soup: 3 doubles per corner, edge flags (3 per triangle), parents and normals for the drawable.
  void attachData(LumDrawObject *obj, int nbrCorners, const double *xyz, const int *edgeFlags,
                  const void *polygonParents, const float *normals, const double *box);
  // Patch: vertices with their normals and 0-based triangles.
  void attachData(LumDrawObject *obj, const double *box, int nbrVertices, const double *xyz,
                  const float *normals, int nbrElements, const int *triangles);
  // Strided elements: vertices and node blocks at a fixed byte stride, from the first to the last.
  void attachData(LumDrawObject *obj, int nbrVertices, const double *firstVertex, const double *lastVertex,
                  int nbrElements, const int *firstElement, const int *lastElement, const double *box);
  // Subset: only the listed elements (1-based numbers), in the box of all the vertices.
  void attachData(LumDrawObject *obj, int nbrVertices, const double *xyz, int nbrElements, int nbrListed,
                  const int *elementNodes, const int *list);
  void attachData(LumDrawObject *obj, int nbrVertices, const double *firstVertex, const double *lastVertex,
                  int nbrElements, int nbrListed, const int *firstElement, const int *lastElement,
                  const int *list);
  void attachData(LumDrawObject *obj, const double *point, const double *box);
  void attachData(LumDrawObject *obj, const double box[6]);
  void attachData(LumDrawObject *obj, const double box[6], const float plane[4]);

  // Hooks, in their fixed order. Draw hooks get the catalogue program itself (programs own their GL name
  // and cannot be copied); an override must leave its state as it found it. The mesh viewer overrides all
  // of them but `drawCADBox`, which the frame calls while `CADBoxOn` is set and which stays empty until a
  // CAD box is drawn; the edge edits (`swapPickedEdge`, `splitPickedEdge`, `collapsePickedEdge`) run while
  // the viewer's `swapEdgeOn`, `splitEdgeOn` and `collapseEdgeOn` are set.
  virtual void increaseLayer() {}
  virtual void decreaseLayer() {}
  virtual void updateShrink() {}
  virtual void resetDisplayedVertices() {}
  virtual void setCutPlane(const double *, const double *) {}
  virtual void setCutPlaneEquation(double, double, double, double) {}
  virtual void updateCutPlaneObject(double, double, double, double) {}
  virtual void moveCutPlaneMarker(const double *, const double *) {}
  virtual void setPlaneCenter(const double *) {}
  virtual void swapPickedEdge() {}
  virtual void splitPickedEdge() {}
  virtual void collapsePickedEdge() {}
  virtual void drawVertexNumbers(GlslProgram &) {}
  virtual void drawPointLabels(GlslProgram &) {}
  virtual void drawPickedPoints(GlslProgram &) {}
  virtual void drawMetric(GlslProgram &) {}
  virtual void drawMatrices(GlslProgram &) {}
  virtual int saveState(const char *, bool) { return 0; }
  virtual void drawAxes(GlslProgram &) {}
  virtual void drawNormals(GlslProgram &) {}
  virtual void drawVectorArrows(GlslProgram &) {}
  virtual void buildVectorArrows() {}
  virtual void buildMetricGlyphs() {}
  virtual void buildNormalArrows() {}
  virtual void buildVertexNormalArrows() {}
  virtual void drawCADBox(GlslProgram &) {}
  virtual void updateClipping() {}
  virtual void updateCapping() {}
  virtual void updateUserPlane() {}
  virtual void playAllSolutions() {}
  // Whether there is something to play (toggleSolPlayAll starts its timer only then); says why not when
  // there is nothing.
  virtual bool solutionsToPlay() { return true; }
  virtual void previousSolution() {}
  virtual void nextSolution() {}
  virtual void syncSolutionWidgets() {}
  virtual void setSceneCenter(const double *, const double *) {}
  virtual void updateSolution(int step);
  virtual void resizeWindow(int width, int height);
  virtual void updateEdgeVisibility() {}
  virtual void setVecTriangleObjects() {}
  virtual void setVolumeObjects() {}
  virtual void showContextMenu() {}
  virtual void closeContextMenu() {}
  virtual void updateNormals() {}
  // animateSolPlayAll, the last hook, is the play-all timer's slot (below).

  bool timingOn = true;
  double frameDelta = 0;
  double lastFrameTime = -1.0;
  double totalTime = 0;
  double framesPerSecond = 60.0;
  int framesSinceRefresh = 0;
  unsigned long long framesDrawn = 0; // frames rendered since the window was made
  double lastRefreshTime = 0;
  double refreshInterval = 0.5;
  bool appleRenderer = false;
  double solutionTime = 0;
  int solutionIteration = 0;
  int curSol = 0; // 0 no field, 1 vertex fields, 2 element fields
  int nbrVertexFields = 1, vertexFieldIndex = 1, nbrElementFields = 1, elementFieldIndex = 1;
  int jacobianKind = 1, vecComp = 0, valueKind = 0;
  int ModeVecArrow = 2, ModeVerNorArrow = 1, ModeAllNorArrow = 1;
  int vecArrowSize = 50, verNorArrowSize = 50, allNorArrowSize = 50;
  int windowNumber = 0;
  int layerBound = 1;
  bool autoRotateOn = false;
  bool playAllOn = false;
  int playInterval = 0;
  bool clipOn = false;
  bool layerMode = false;
  float uAxis = 0.9f, vAxis = -0.85f, lengthAxis = 0.1f;
  float glyphSizeFactor = 1.0f;
  int sizeText = 24;
  bool displayTime = false;
  int warpField = 0;
  double warpScale = 1.0;
  bool scrollingOn = false;
  int pickMode = 1; // 1 object and element picking, 3 edge picking
  bool swapEdgeOn = false, splitEdgeOn = false, collapseEdgeOn = false;
  char *vertexFieldNames = nullptr, *elementFieldNames = nullptr; // allocated by the viewer
  bool vecTrianglesBuilt = false, volumeObjectsBuilt = false;
  QVector<LumDrawObject *> pickedObjects, hiddenObjects, highlightedObjects;
  QWidget *container = nullptr;
  QElapsedTimer startTime;
  QTimer rotationTimer, playAllTimer;
  LumDrawPalette *solutionPalette = nullptr, *jacobianPalette = nullptr, *valuePalette = nullptr;
  // Per-kind maps (filled by the insert...Object operations) and attachment maps (element object to its
  // field drawable).
  QMap<int, LumDrawObject *> edgeObjects, cutTriangleObjects, cutQuadObjects, planeTriangleObjects,
      planeQuadObjects, srfTriangleObjects, srfQuadObjects, surfaceObjects, customTriangleObjects,
      customQuadObjects, customEdgeObjects, polygonObjects;
  QMap<LumDrawObject *, LumDrawObject *> solutionObjects, jacobianObjects, valueObjects;
  LumTypeRefIndex objects, drawList;
  char *name = nullptr; // strdup copy, owned
  LumRenderOption renderOptions;
  int dimension = 3, navigationDimension = 3;
  bool dimensionRecorded = false;
  bool DisPntOn = false, SrfNumPntOn = false, AllNumPntOn = false;
  bool solutionShown = false, solutionAttached = false, jacobianAttached = false, valueAttached = false;
  bool capping = false;
  int solutionDegree = 0, jacobianDegree = 2;
  double fovy = 30.0;
  bool picking = false;
  unsigned pickCounter = 0;
  std::vector<LumPickEntry> pickTable;
  double rotationCenter[3] = {0, 0, 0}, planeCenter[3] = {0, 0, 0};
  int mouseX = 0, mouseY = 0;
  bool useBoundingBox = false;
  double boundingBox[6];
  double extent = 1.0;
  double boxCenter[3] = {0, 0, 0};
  double scale = 1.0;
  double zNear = 1.0, zFar = 5.0;
  QHash<LumDrawObject *, LumBufferObject *> buffers;
  GlslProgram programs[38];   // the catalogue, slot k at k - 1
  bool programBuilt[38] = {}; // built flags of the slots
  bool vectorArrowsBuilt = false, metricGlyphsBuilt = false, normalArrowsBuilt = false,
       vertexNormalArrowsBuilt = false;
  QOpenGLFunctions_4_0_Core *gl = nullptr;
  bool exitIfNoOpenGL4 = false;
  // Called when the context is older than OpenGL 4 and the window was made to refuse it: the application
  // decides how the run ends.
  std::function<void()> openGLRejected;
  bool showStartupInfo = true;
  bool useCutPlane = false;
  bool BboxOn = false, displayVectorArrows = false;
  bool colorVectorArrows = false; // vector arrows in their magnitude colour, else black (white on black)
  bool screenshotRequested = false;
  // Whether the last screenshot was written whole, and whether it failed for want of memory to make the
  // picture at the window's size (set by takeScreenshot).
  bool screenshotWritten = false, screenshotOutOfMemory = false;
  QFileSystemWatcher fileWatcher;
  // When both are set (>= 0) they replace the context's version in `initialize` (tests of the too-old path).
  int forcedMajorVersion = -1, forcedMinorVersion = -1;
  float paletteCorners[4][3] = {{-0.9f, 0.95f, 0}, {-0.9f, 0.85f, 0}, {0.9f, 0.85f, 0}, {0.9f, 0.95f, 0}};
  int paletteCornerOrder[4] = {1, 2, 3, 4};
  // When positive, replaces the device pixel ratio in the uniforms (tests of high-density screens).
  double forcedPixelRatio = 0;
  // Palettes the field attachment made for drawables given none, per drawable and field kind.
  QHash<LumDrawObject *, std::shared_ptr<LumDrawPalette>> ownPalettes[3];

  // --- View, input, picking, screenshots, timers and linked windows ---
  // Camera and trackball (scene_view.cpp).
  void updateMatrices();
  // An empty box (some minimum above its maximum) leaves the derived values as they are.
  void setBoundingBox(const double box[6]);
  void computeBoundingBox(bool enable);
  void initBoundingBox(const double box[6]);
  void setRotationCenter(const double c[3]);
  // Sets the trackball rotation as given (not normalised). An all-zero or non-finite quaternion, or one whose
  // rotation matrix is not finite in single precision, is no rotation (it would leave the view blank): it is
  // refused with a warning and false.
  bool setSceneRotation(const QQuaternion &q);
  static bool isDrawableRotation(const QQuaternion &q);
  // The warning line that refuses `q` ("  %% Warning the rotation ... is no rotation, the view keeps its
  // rotation \n"), or an empty text when it is a rotation.
  static std::string rotationRefusal(const QQuaternion &q);
  // Whether a view can be drawn: its projection and model-view matrices stay finite in single precision,
  // with room for the scene's points. The view of a field of view in degrees, a window aspect (width over
  // height), a rotation centre in mesh coordinates, normalised by the scene box `box`, a pan in normalised
  // units and a rotation quaternion w x y z, seen by this window's camera.
  bool viewDrawable(double fovyDegrees, double aspect, const double centre[3], const double pan[3],
                    const double rotation[4], const double box[6]) const;
  void storePlaneCenter(const double p[3]);
  void resetView();
  void resetCutPlane();
  void getCutPlaneEquation(double out[4]) const;
  // Mouse (scene_mouse.cpp): what a press and a double click do in one window.
  void pressBody(QMouseEvent *event);
  void doubleClickBody(QMouseEvent *event);
  // Picking (scene_picking.cpp).
  bool createPickingFramebuffer();
  void performPicking(int x, int y, int *id, int mode);
  LumDrawObject *pickElementSingle(int x, int y, int id);
  LumDrawObject *pickElementToggle(int x, int y, int id);
  LumDrawObject *pickElementInfo(int x, int y, int id);
  LumDrawObject *pickEdge(int x, int y, int id);
  void hidePickedEdgeMarkers();
  // The end of every decoding: colours rebuilt, highlights cleared; returns `result`.
  LumDrawObject *finishPick(LumDrawObject *result);
  void clearHighlights();
  void showHiddenObjects();
  // A change of the state shown (display options, fields, the scene, picks, the view by a key or a panel),
  // a move of the camera (trackball, wheel, rotation animation, a linked window's view) or of the cut plane
  // (trackball in plane mode): announced through `announce` and shown by a frame asked for. A bare frame
  // request (requestFrame, as for an expose) announces nothing.
  enum class Change { State, View, Clip };
  void announceChange(Change what = Change::State);
  // The announcement of a change; the mesh viewer sends it to its main window as a signal.
  virtual void announce(Change) {}
  // Keyboard (scene_keys.cpp); `primary` is false when the key is repeated in a linked window.
  void processKey(QKeyEvent *event, bool primary);
  void processKeyLinked(QKeyEvent *event);
  // The solution step of the keys (programs rebuilt with the solution define once one is attached);
  // whether a solution is shown afterwards.
  bool showSolution();
  bool stepSolution(int step);
  // "s" and "S": hide the last picked object, show the last hidden one (with the faces of the same volume
  // element); false when nothing changed.
  bool hideLastPicked();
  bool showLastHidden();
  // Screenshots, timers, OpenGL report, linked windows (scene_screenshots.cpp).
  void requestScreenshot(const char *name);
  void takeScreenshot(const char *name);
  // The frame drawn, w x h RGBA pixels read back with the top row first. False, with `pixels` emptied, when
  // there is no memory to hold them; without a context the pixels stay 0.
  bool readFramePixels(int w, int h, std::vector<unsigned char> &pixels);
  void tickFrameTimer();
  void toggleSolPlayAll();
  void printGLInfo(bool extensions);
  void syncLinkedCutPlane();
  void syncLinkedPlaneCenter();
  bool mergeLinkedBoundingBoxes();
  // The linked windows (LumWindowGroup): the group, and the walk over the other members.
  LumWindowGroupPtr group;
  template <class Fn> void forEachOther(Fn fn) const { group->forEachOther(this, fn); }
  template <class Fn> void forEachOther(LumShare share, Fn fn) const { group->forEachOther(this, share, fn); }

  LumCamera camera;
  LumTrackball trackball;
  // The mesh was cut with a plane that has changed since.
  bool clipStale = false;
  // The picking framebuffer, re-created at every pick, and its size in device pixels (also the size of
  // the last screenshot).
  LumGlFramebuffer pickFramebuffer;
  LumGlTexture pickTexture;
  LumGlRenderbuffer pickDepthBuffer;
  int pickWidth = 0, pickHeight = 0;
  // When valid, replaces the device-pixel size of the picking framebuffer (tests of an incomplete one).
  QSize forcedPickSize;
  // File of the next screenshot; empty for a name from the time.
  std::string screenshotName;

  // Overlays (scene_overlays.cpp). The five label anchors follow the corners of the colour bar.
  void updatePaletteLayout();
  // Field-name tables of nVertexFields + 1 and nElementFields + 1 lines of 2048 characters, lines from 1
  // on empty; the viewer writes the names into them.
  void allocateFieldNames(int nVertexFields, int nElementFields);
  bool colourBarShown() const;
  // The palette whose levels the colour bar shows: that of what colours the faces (the solution's once a
  // drawable took its levels, else the Jacobian's or the element values'); null when none of them is on.
  const LumDrawPalette *shownPalette() const;
  // A field is shown (colours or isolines of an attached solution): it takes precedence over the Jacobian and
  // the element values, which show once it is off.
  bool fieldShownOverValidity() const;
  // The texts of this frame's overlays, in drawing order (frame rate, axis letters, colour-bar labels,
  // title, cut-plane equation).
  std::vector<LumOverlayText> overlayTexts() const;
  // The title over the scene: time, field name, Jacobian kind or value kind.
  std::string titleText() const;
  // Builds the text program and a font set of `sizeText` when the program is not built.
  GlslProgram &textProgram();
  // Once per context, at the start of the first frame that has overlay texts: binds the text program's
  // sampler state with a draw of no size (scene_overlays.cpp says why).
  void readyTextSampler();
  bool textSamplerReady = false;
  void drawOverlays();
  // What is made with the program of a catalogue slot: the font set with the text program (at every
  // build), the glyph buffers with the metric, normals and arrow programs (once).
  void createSlotResources(int slot);
  float paletteAnchors[5][2] = {
      {-0.95f, 0.775f}, {-0.5f, 0.775f}, {0, 0.775f}, {0.5f, 0.775f}, {0.95f, 0.775f}};
  std::vector<char> vertexFieldNameLines, elementFieldNameLines; // the storage of the two name tables
  std::unique_ptr<LumFontSet> fontSet;
  std::unique_ptr<LumGlyphBuffer> metricGlyphBuffer, pickedMetricBuffer, matrixGlyphBuffer, allNormalsBuffer,
      pickedNormalsBuffer, vertexNormalsBuffer;
  std::unique_ptr<LumColorGlyphBuffer> vectorArrowsBuffer;

protected:
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  // --- end of view, input, picking, screenshots, timers and linked windows ---

signals:
  void pickingDone(LumDrawObject *obj);
  void eltpickingDone(LumDrawObject *obj);
  void edgpickingDone(LumDrawObject *obj);
  void doCenterScene(LumDrawObject *obj);
  void showSceneCenter();
  void computeMeshJacobian();
  void computeMeshJacobianMinimal();
  void clickNumPnt();

public slots:
  void animate();
  virtual void animateSolPlayAll() {}

private:
  // Frame helpers (scene_frame.cpp).
  QList<LumDrawObject *> objectsOfType(int drawType) const;
  // The faces or edges of one source and shape, degree 1 to 4, each with its type's program.
  void drawTypedFamily(LumDrawSource source, LumDrawShape shape);
  void drawPoints(int drawType, const float colour[3]);
  void drawOutline(LumDrawObject *obj, const float colour[3], const float *plane);
  void drawCheckedFaces(int drawType, GlslProgram &program);
  // The end of a frame's drawing: waits until the renderer has completed it (the busy cursor shown once the
  // frame runs long).
  void finishDrawing();
  // The three typed passes; family 0 triangles, 1 quadrilaterals, 2 edges.
  void compileDrawTyped(int family, int drawType, int degree, GlslProgram &program, bool &built);
  void attachField(int kind, LumDrawObject *field, LumDrawObject *obj, LumDrawPalette *palette,
                   const double *values, int nbrEntities, int valuesPerEntity, bool keepLevels);
  void init(const char *name, bool exitIfNoOpenGL4);
  // glDisable(GL_DEPTH_TEST) when transparency without depth is on for a shaded mode, else glEnable.
  void applyDepthTestRule();
  // The clear colour of the background: black or white from BlackBackground.
  void setBackgroundColor();
  // Filing and finding in a type-and-reference index.
  static void fileObject(LumTypeRefIndex &index, LumDrawObject *obj);
  static void unfileObject(LumTypeRefIndex &index, LumDrawObject *obj);
  // Removes every object of the draw types of one source (the cut faces, the custom selections).
  void removeObjectsFrom(LumDrawSource source);
  // Prints " warning : <operation>: object <address> of type <name><complaint>\n".
  static void warnObject(const char *operation, LumDrawObject *obj, const char *complaint);
};

// Renders one frame of `window` without swapping and reads it back: RGBA rows from the top, in device
// pixels; empty without a context or without memory to hold them.
std::vector<unsigned char> lumRenderFrameRGBA(LumSceneWindow &window, int *width, int *height);

template <class Fn>
void LumWindowGroup::forEachOther(const LumSceneWindow *from, LumShare share, Fn fn) const {
  if (from->shares(share)) forEachOther(from, fn);
}
