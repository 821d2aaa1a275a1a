// LumMeshViewer: the scene window of one mesh.
//
// The viewer owns the displayed LumObject and turns it into draw objects of its LumSceneWindow base: for
// every element kind, degree and reference one drawable, plus one drawable of the same draw type with
// reference -1 (the all-references object) that carries the geometry and the field of the whole kind and
// lists the others as sub-objects. Every rebuild goes through clearScene, then lum_displayObject.
//
// Ownership: the viewer owns `mesh`, every drawable it creates (deleted when it leaves the scene), the node
// arrays and sub-object lists those drawables point into, the reference groupings, the surface-to-volume
// arrays and its three palettes. It knows neither the bottom bar nor the main window: it announces its
// changes and requests with the signals below, which the main window connects to; it writes to the terminal
// pane through the small interface below. Console output goes through lum_Printf.
#pragma once

#include "lummsh/object/mesh_object.h"
#include "scene/scene_window.h"
#include "viewer/parameter_file.h"
#include "viewer/state_file.h"
#include "viewer/typed_refusal.h"

#include <QPoint>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The draw type of a mesh kind (EntTyp), or -1 for kinds that have none.
int LumMsh2DrawType(int kind);

class LumMeshViewer : public LumSceneWindow {
  Q_OBJECT
public:
  // A hidden viewer neither shows itself nor waits for its OpenGL context.
  LumMeshViewer(const QSurfaceFormat &format, bool hidden);
  ~LumMeshViewer() override;

  void setTerminal(LumViewerTerminal *pane) { terminal = pane; }

signals:
  // The state shown changed (display options, fields, the scene, picks, the view by a key or a panel): the
  // panels show the new state. A bare frame request announces nothing.
  void stateChanged();
  // The cut plane or its display changed.
  void clipChanged();
  // The displayed field, the solution files or their fields changed.
  void solutionChanged();
  // The current fields: vertexField at vertices, elementField at elements (0: none at that location).
  void fieldBoxesChanged(int vertexField, int elementField);
  // A new mesh object or solution: its kinds and fields are those to offer.
  void meshObjectChanged(LumObject *object);
  // The file shown; the name as given.
  void currentFileChanged(const char *fileName);
  // The viewer area should become width x height.
  void resizeRequested(int width, int height);
  // The context menu at a global cursor position, or its removal.
  void contextMenuRequested(const QPoint &globalPos);
  void contextMenuCloseRequested();
  // Warping by a vector field: tick the warp box (a warp field was asked for), refill the warp-vector
  // choices, apply the warp, or warp again after new fields.
  void warpBoxCheckRequested();
  void warpFieldsChanged();
  void warpApplyRequested();
  void warpRedoRequested();
  // The colour map of a state file (index = colour map + 1).
  void colormapRequested(int index);
  // Entity `number` of draw type `pickType` to be picked as the typed pick does.
  void entityPickRequested(int pickType, int number);
  // The camera moved (trackball, wheel, rotation animation, a linked window's view).
  void viewChanged();

public:
  // Scene lifecycle.
  void clearScene();
  void rebuildScene(LumObject *object, bool verbose);
  // Opens a mesh (and its solution) and builds its scene; returns the new `mesh`. A mesh file that fails to
  // open is reported and changes nothing: the viewer keeps its mesh, scene and options, and returns null.
  LumObject *displayMesh(const char *meshFile, const char *solFile, bool resetView);
  void reloadMesh();
  void rebuildKeepingCutPlane();
  void runSurfaceReconstructionMode();
  // Builds the scene of `object` and adopts it as `mesh` (a different previous mesh is freed).
  LumObject *lum_displayObject(LumObject *object, bool verbose);

  // Scene fixtures.
  void createCenterMarkers();
  void setSceneAndPlaneCenter(const double point[3]);
  void fitBoundingBoxToVisible();
  void addBoxAndPlaneObjects();
  void printMeshTermInfo(LumObject *object, LumStatus *status);
  void printTerminal(const char *text);

  // Builders: one family of drawables per kind (see the file comment). Each returns its number of valid
  // elements. `srf2Vol` is the kind's surface-to-volume array or null.
  int addCornerObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt, bool verbose,
                       LumStatus *status);
  int addRidgeObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt, bool verbose,
                      LumStatus *status);
  int addEdgeObjects(int nbrVer, const double *xyz, const double *box, int kind, int nbrEnt, bool verbose,
                     LumStatus *status);
  int addTriangleObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt, const int *srf2Vol,
                         bool verbose, LumStatus *status);
  int addSurfaceObjects(int nbrVer, const double *xyz, const double *box, int kind, int nbrEnt,
                        const int *srf2Vol, bool verbose, LumStatus *status);
  int addVecTriangleObjects(int nbrVer, const double *xyz, const double *box, int nbrEnt, bool verbose,
                            LumStatus *status);
  int addVolumeObjectsLst(int nbrVer, const double *xyz, const double *box, int nbrEnt, bool verbose,
                          LumStatus *status);

  // The keyword of the current colour map.
  const char *colormapName() const;

  // Hook overrides.
  void resizeWindow(int width, int height) override;
  void updateEdgeVisibility() override;
  void setVecTriangleObjects() override;
  void setVolumeObjects() override;
  void showContextMenu() override;
  void closeContextMenu() override;
  void resetDisplayedVertices() override;
  // The scene window's announcements as the signals above.
  void announce(Change what) override;

  int nbrUsrCutPlanes() const { return static_cast<int>(usrCutPlanes.size()); }
  int nbrUsrCapPlanes() const { return static_cast<int>(usrCapPlanes.size()); }
  int nbrUsrIso() const { return static_cast<int>(usrIso.size()); }
  int nbrJacUsrIso() const { return static_cast<int>(jacUsrIso.size()); }
  int nbrIsosurfaces() const { return static_cast<int>(isosurfaceValues.size()); }
  // The plane index of isosurface k: after the user cut and capping planes.
  int isosurfacePlane(int k) const { return nbrUsrCutPlanes() + k + 2 + nbrUsrCapPlanes(); }
  int nbrSolFiles() const { return static_cast<int>(solFileList.size()); }

  // Data model.
  LumObject *mesh = nullptr;
  LumViewerTerminal *terminal = nullptr;
  LumDrawObject *sceneCenterObj = nullptr;
  std::string meshFileName, solFileName;
  // Per surface element, the volume element whose face it is: six ints per record, n + 1 records, malloc'd.
  int *srf2VolTri = nullptr, *srf2VolQua = nullptr, *srf2VolTriP2 = nullptr, *srf2VolQuaQ2 = nullptr,
      *srf2VolTriP3 = nullptr, *srf2VolQuaQ3 = nullptr, *srf2VolTriP4 = nullptr, *srf2VolQuaQ4 = nullptr;
  bool srfNoticeGiven = false;
  bool userPlaneOn = false;
  std::vector<LumPlane> usrCutPlanes, usrCapPlanes;
  int nbrSubIso = 9, nbrJacSubIso = 9;
  std::vector<float> usrIso, jacUsrIso;
  std::vector<double> isosurfaceValues;
  int isosurfaceField = 0;
  int colormap = 0;
  int pickedEntity = 0;
  int pickedEntityType = -1;
  int centeredEntity = -1, centeredEntityType = -1;
  int checkSurface = 0;
  // The parameter file said "checksurf 0": no skin is rebuilt for a mesh without surface elements.
  bool surfaceCheckOff = false;
  int pickedEdgeVer1 = -1, pickedEdgeVer2 = -1;
  LumDrawObject *cutPlaneMarkerObj = nullptr;
  LumDrawObject *planeCenterObj = nullptr;
  // Groupings by reference of the surface and edge kinds (lum_FreeRefEntitiesArray), with their sizes.
  RefEntityList *refListTri = nullptr, *refListTriP2 = nullptr, *refListTriP3 = nullptr,
                *refListTriP4 = nullptr, *refListQua = nullptr, *refListQuaQ2 = nullptr,
                *refListQuaQ3 = nullptr, *refListQuaQ4 = nullptr, *refListEdg = nullptr,
                *refListEdgP2 = nullptr, *refListEdgP3 = nullptr, *refListEdgP4 = nullptr;
  int nbrRefTri = 0, nbrRefTriP2 = 0, nbrRefTriP3 = 0, nbrRefTriP4 = 0, nbrRefQua = 0, nbrRefQuaQ2 = 0,
      nbrRefQuaQ3 = 0, nbrRefQuaQ4 = 0, nbrRefEdg = 0, nbrRefEdgP2 = 0, nbrRefEdgP3 = 0, nbrRefEdgP4 = 0;
  std::vector<std::string> solFileList;
  int curSolFile = -1;
  double jacMin, jacMax, solMin, solMax, qualMin, qualMax, qualMean; // set by the constructor
  int jacobianState = -1;
  int qualityState = -1;
  std::vector<double> tetQuality;
  int prefPickSol = 0, prefPickAng = 0, prefPickMet = 0, prefPickVerElt = 0;
  // The number of windows opened at start (the main window list sets it).
  int windowCount = 1;
  bool fixedBoundingBox = false; // the parameter file gave the scene box
  // The parameter file last read (empty when none was found), and whether it held a value of the view that
  // was refused or no text: the view cannot show what it asks.
  std::string parameterFileName;
  bool parameterValueRefused = false;
  bool warpApplied = false;        // the coordinates are warped by a vector field
  bool numberingQualityOn = false; // print the numbering quality after each build

  // --- Solution fields and sequences, state files, centres and the cut plane ---
  // Solutions (viewer_solutions.cpp).
  void loadSolution(const char *fileName);
  // Reads a list of solution files, the first word of each line. The list is refused (one line on standard
  // output and in the terminal pane, naming the file; the list held stays) when no entry names a readable
  // file, when a line is no file name (it holds a NUL byte, or its first word is longer than a path: the
  // reading stops there, so a binary file is refused at once), when a line is longer than
  // LUM_MAX_LIST_LINE or the list names more than LUM_MAX_LIST_LINES files.
  void readSolutionList(const char *listFileName);
  // Asks for the warp the parameter file requested, once. False when refuseUndrawableWarp refused it.
  bool applyRequestedWarp();
  // A warp asked for (and not applied yet) whose coordinates would not fit a scene that can be drawn
  // (scene/scene_bounds.h) is refused with a message naming "warpvec": the request is dropped, nothing moves,
  // and the parameter file counts as holding a refused value. True then.
  bool refuseUndrawableWarp();
  void playAllSolutions() override;
  // Without a list of solution files, says so in the terminal pane (and on standard output).
  bool solutionsToPlay() override;
  void previousSolution() override;
  void nextSolution() override;
  void animateSolPlayAll() override;
  void updateSolution(int step) override;
  void syncSolutionWidgets() override;
  // Moves the displayed field by `step` and refreshes every coloured object; false when the field did not
  // change (a step out of range) and nothing was refreshed.
  bool updateSolutionObjects(int step);
  // Refreshes the field of the all-references surface object of `kind`; the values come from the vertex
  // field, the kind's element field, or the volume fields through `srf2Vol`.
  int updateSurfaceSolution(int nbrVer, int kind, int nbrEnt, const int *srf2Vol, LumStatus *status);
  bool miniMeshOn = false;
  bool warpRequested() const { return warpField >= 1; }
  // The cut objects still need a refresh: the field changed while the cut plane was off.
  bool cutRefreshPending = false;

  // State files (viewer_state.cpp).
  int saveState(const char *name, bool verbose) override;
  int writeStateFile(const char *name, bool verbose);
  // Reads and applies a state file. False when it does not open, holds no text, or a value of the view in it
  // was refused (each refusal printed): the camera, the cut plane or the box cannot be drawn as the file
  // asks, or the window cannot have its size. What was read is applied all the same. Without a mesh there
  // is nothing to apply: true.
  bool readStateFile(const char *name, bool verbose);
  // Rebuilds the scene from `mesh` keeping the view (held in memory).
  void refreshThroughStateFile();
  // The view as a state record, and its application with the final steps of a reading. `fromFile`: the
  // record was read from a file, so only what the file gave moves the window, the plane and the field values.
  LumStateFile currentState();
  void applyState(LumStateFile &state, bool fromFile);
  // The camera values and the cut plane of a file read into `state` as the scene will draw them: a value
  // whose view or plane would not be finite in single precision is refused with a message naming its
  // keyword, and `before`'s value is kept.
  void refuseUndrawableView(LumStateFile &state, const LumStateFile &before);
  // The largest side of the drawing: the device's largest renderbuffer (pictures are drawn into one), never
  // more than kMaxWindowSide, which keeps every size computed from it within int.
  static constexpr int kMaxWindowSide = 16384;
  int maxWindowSide();
  // True for a size within 1..maxWindowSide() on both sides; otherwise false after a message naming `what`.
  bool windowSizeAllowed(const char *what, long long width, long long height);
  // That message ("  ## ERROR: <what> <w> <h> refused: each side must be 1 to <side>\n"), or an empty text
  // for a size allowed.
  std::string windowSizeRefusal(const char *what, long long width, long long height);
  // "scalesol" and "subsol" requests, kept from one state file to the next.
  bool scaleSolRequested = false, subSolRequested = false;
  double solScale = 1, solShift = 0;

  // Centres and markers (viewer_centres.cpp).
  void setSceneCenter(const double *point, const double *box) override;
  void moveCutPlaneMarker(const double *point, const double *box) override;
  void movePlaneCenterMarker(const double *point, const double *box);
  void centerPlaneOnPicking(LumDrawObject *object, double out[3]);
  void setPlaneCenter(const double *point) override;
  // The centre of the entity `pickedEntity` of `object`'s draw type (mean of its distinct nodes), stored
  // in the object; false when there is none.
  bool pickedEntityCenter(LumDrawObject *object, double centre[3]);

  // Cut plane (viewer_cut_plane.cpp).
  void setCutPlane(const double *point, const double *normal) override;
  void setCutPlaneEquation(double a, double b, double c, double d) override;
  void updateCutPlaneObject(double a, double b, double c, double d) override;
  // The mean of the points where the plane a x + b y + c z + d = 0 crosses the twelve edges of `box`
  // (xmin, xmax, ymin, ymax, zmin, zmax), or the origin when it crosses none.
  static void planeBoxCenter(const double box[6], const double plane[4], double centre[3]);
  // --- end of solution fields, state files, centres and the cut plane ---

  // Local edge edits of planar triangle meshes (viewer_edge_edits.cpp): the edge a-b is swapped, split at
  // its midpoint or collapsed; a refused edit prints why and leaves the mesh unchanged, a done one rebuilds
  // the scene with the view kept. The picked-edge hooks edit the edge of the last edge pick.
  void swapEdge(int a, int b);
  void splitEdge(int a, int b);
  void collapseEdge(int a, int b);
  void swapPickedEdge() override;
  void splitPickedEdge() override;
  void collapsePickedEdge() override;

  // The displayed vertices (mesh->lstVerDisplay, in order of first appearance): those of the visible
  // surface elements degree by degree (triangles, then quadrilaterals), of the visible boundary polygons,
  // then of the visible edges. Hidden references leave theirs out.
  void computeDisplayedVertices();
  // Per vertex (1-based), the length of the last surface-element edge through it; 0 off the surface.
  std::vector<double> computeVertexEdgeLengths();
  // Vertex numbers (viewer_labels.cpp): hook 50 draws the displayed vertices' numbers and those of the
  // picked entity, hook 51 every vertex's number; drawLabels writes the numbers 1 to NbrVer.
  void drawVertexNumbers(GlslProgram &text) override;
  void drawPointLabels(GlslProgram &text) override;
  void drawLabels(GlslProgram &text);
  // The vertex numbers shown for the entity picked last.
  std::vector<int> pickedEntityVertices();

  // Glyph sets built once per change into the scene window's glyph buffers (viewer_glyphs.cpp): metric
  // ellipses, ellipsoids or principal axes and vector arrows at the displayed vertices, one normal arrow
  // per visible surface element, one per stored vertex normal. A field of the wrong kind leaves its buffer
  // as it was; one of the wrong size, and metrics that are not positive definite, are reported and not
  // drawn.
  void buildMetricGlyphs() override;
  void buildVectorArrows() override;
  void buildNormalArrows() override;
  void buildVertexNormalArrows() override;
  // Behind the solution panel's "Set Uniform Arrows": the vector arrows shown, all of one length (mode 0),
  // rebuilt at the next frame.
  void showUniformVectorArrows();
  // Overlays drawn every frame (viewer_overlays_gl.cpp): the axis triad, the built sets, and the glyphs of
  // the picked entity (its metric or matrix, its face normals, the picked vertex). Nothing is drawn in the
  // picking pass.
  void drawAxes(GlslProgram &program) override;
  void drawVectorArrows(GlslProgram &program) override;
  void drawMetric(GlslProgram &program) override;
  void drawMatrices(GlslProgram &program) override;
  void drawNormals(GlslProgram &program) override;
  void drawPickedPoints(GlslProgram &program) override;
  // Builds of the picked entity's glyphs (metric, matrix crosses, face normals) so far: a frame that shows
  // an unchanged pick draws them from their buffers and builds nothing.
  long pickedGlyphBuilds = 0;
  // Forget every Jacobian (resp. element value) of `object` and the extrema; the states go back to -1.
  void resetJacobianValues(LumObject *object);
  void resetQualityValues(LumObject *object);

private:
  // The displayed vertex field `vertexFieldIndex` when it is of `fieldTyp` and fits the mesh: values of
  // vertex v at values + v * stride (dimension components). Null for another kind, and for a field whose
  // size or dimension does not match the mesh (with a message when `report` is set).
  struct VertexField {
    const double *values = nullptr;
    int stride = 0;
  };
  VertexField displayedVertexField(int fieldTyp, bool report);
  // The displayed-vertex list, computed first when empty (with the count line `countFormat`).
  void ensureDisplayedVertices(const char *countFormat);
  // A solution file read: "  %% <file> OPENED" on standard output and "<label> <file> OPENED" in the
  // terminal pane, both naming the file the reader opened (found from the mesh name, or `asked`).
  void reportSolutionOpened(const char *label, const char *asked, const LumStatus &status);
  // The picked-entity guard: a pick, a last picked object with highlighted elements.
  bool pickedEntityShown() const;
  // The scene frame of the glyph functions: box centre and scene scale.
  std::array<double, 4> sceneFrame() const;
  // The coordinates of the picked entity's vertices that `keep` accepts into pickedGlyphPoints.
  void collectPickedGlyphPoints(const std::function<bool(int v)> &keep);
  // Per-frame vertex arrays of the axis triad (its 18 constant vertices) and of the picked point, made
  // once per context and reused.
  LumGlVertexArray axisVertexArray, pickedPointVertexArray;
  LumGlBuffer axisVertexBuffer, pickedPointBuffer;
  // The matrix crosses of every displayed vertex, built with the metric glyphs (a matrix field shown with
  // the glyph switch on) into a buffer of the viewer and drawn as lines.
  void buildMatrixCrosses(const VertexField &field);
  void uploadMatrixCrosses(const std::vector<float> &xyz);
  LumGlVertexArray matrixCrossArray;
  LumGlBuffer matrixCrossBuffer;
  int matrixCrossVertices = 0;
  // What a picked-entity glyph buffer was last built from. A frame compares it with what it would build
  // from now and rebuilds only on a difference (another pick, field, size factor, frame or mesh);
  // resetDisplayedVertices forgets all three, as it forgets the built sets.
  struct PickedGlyphSource {
    const void *mesh = nullptr, *xyz = nullptr, *values = nullptr, *object = nullptr;
    int type = -1, entity = 0, field = 0;
    float factor = 0;
    double frame[4] = {0, 0, 0, 0};
    bool operator==(const PickedGlyphSource &o) const;
  };
  PickedGlyphSource pickedGlyphSource(const double *values) const;
  // True when `record` must be rebuilt for `now`; then `built` takes `now` and the build is counted.
  bool pickedGlyphStale(const LumGlyphBuffer *record, PickedGlyphSource &built, const PickedGlyphSource &now);
  void forgetPickedGlyphs();
  PickedGlyphSource pickedMetricSource, pickedMatrixSource, pickedNormalsSource;
  // Build-time arrays of the picked glyphs (points, eigen decompositions or matrices, arrows), kept.
  std::vector<double> pickedGlyphPoints, pickedGlyphValues, pickedGlyphVectors;
  // The picked element's face normals into pickedGlyphPoints (bases) and pickedGlyphVectors; false when
  // its kind has no face rule (after the message) or nothing can be drawn.
  bool pickedFaceNormals();

  // The label arrays of one draw (positions and 512-byte texts), kept and reused between frames.
  struct LabelArrays {
    std::vector<float> x, y, z;
    std::vector<std::array<char, 512>> text;
  } labels;
  void sceneFramePoint(const double *xyz, int v, float out[3]) const;
  const double *beginLabels(GlslProgram &text, int *nbrVer);
  void renderVertexLabels(const double *xyz, int count, const int *vertices);
  // True when the last pick is a picked edge that may be edited; otherwise prints why not.
  bool pickedEditableEdge(const char *edgeOfMeshWarning);
  struct JacobianExtrema;
  // Computes and shows the Jacobians (minimal: one value per element) of the surface or the volume
  // elements, as the mesh and the view dimension call for; a Jacobian of the other dimension gives way.
  void showJacobians(bool minimal);
  void add2DJacobian();
  void add3DJacobian();
  void startJacobianExtrema();
  void holdJacobianRange();
  // Says, on the console and in the terminal pane, that a field shown hides the Jacobian shown.
  void noteFieldOverJacobian();
  void raiseJacobianDegree(int degree);
  // The surface reconstruction that the first volume Jacobian or quality display asks for.
  void reconstructForValidity();
  // The all-references object of a surface kind, made (with the "should exist ?" warning) when missing.
  LumDrawObject *validitySurfaceObject(int kind, const char *caller, bool reconstructedMap);
  const RefEntityList *builtGroups(int kind, int *nbrGroups) const;
  void noteJacobianExtrema(int kind, const double *values, int perElement, int nbrEnt, const int *nodes,
                           int nodesPerElement, int nbrVer, JacobianExtrema &extrema);
  void printJacobianExtrema(const JacobianExtrema &extrema);
  bool attachGroupedValues(LumDrawObject *all, int kind, const double *values, int perElement, bool jacobian);
  void carryVolumeValues(int d, bool jacobian, const char *caller);

public slots:
  // Slots of the picking, centring, quality and labelling operations; the constructor connects the
  // scene window's signals to them.
  virtual void reportPicking(LumDrawObject *obj);
  virtual void setEltPicking(LumDrawObject *obj);
  virtual void setEdgPicking(LumDrawObject *obj);
  void performShowCenter();
  virtual void performShowPlaneCenter();
  // Quality and Jacobian display (viewer_validity.cpp). The Jacobian slots compute what is missing for the
  // view's dimension (once: a second call only refreshes the clipped faces and checks the dimension) and
  // colour the surface objects; the quality slots compute the quality of the tetrahedra, with its extrema
  // and mean (NaN without tetrahedra), and performQuality colours the faces by it.
  virtual void performJacobianComputation();
  virtual void performJacobianMinMax();
  virtual void performQuality();
  virtual void performQualityMinMax();
  virtual void centerScene(LumDrawObject *object, double *box);
  void centerScene(LumDrawObject *obj) { centerScene(obj, nullptr); }
  // Key P: after a frame, a mesh with nothing to number on its surface numbers all its vertices instead.
  virtual void checkNumPnt();
  // Reads the parameter file of `meshFileName` into the viewer (see parameter_file.h). Each palette flag
  // is written only when its keyword occurs; the levels arrays hold five floats.
  void ReadParameterFile(char *meshFileName, int *paletteSet, float *paletteLevels, int *jacPaletteSet,
                         float *jacPaletteLevels, LumRenderOption &options, bool verbose);

protected:
  // The scene box becomes the view's box (centre, scale, cut plane through its centre); the view goes back
  // to its start.
  void applySceneBox(const double box[6]);
  void resetCamera() { resetView(); }
  // Faces made from volume elements: surface reconstruction, user cut and capping planes, isosurfaces,
  // slice planes, tessellated polygons. Each returns its number of faces.
  virtual int reconstructSurface();
  virtual int addUserCutPlane(int plane, int degree);
  virtual int addCappingPlane(int plane, int degree);
  virtual int addIsosurface(int field, double level, int plane);
  virtual int addUserPlaneObjects(int plane, int degree);
  virtual int addPolygonObjects(int nbrVer, const double *xyz, const double *box);
  // The vertices of the visible surface and edge elements in order of first appearance, into `mesh`.
  // The visible triangles of the boundary-polygon object: their three vertex numbers.
  void forEachVisiblePolygonTriangle(const std::function<void(const int *corners)> &visit);

  // A new drawable of `drawType` and `ref` (deleted with the scene), added to the scene.
  LumDrawObject *newSceneObject(int drawType, int ref);
  // The solution companion of an all-references object: the one in the map, else a new one.
  LumDrawSolution *solutionCompanion(LumDrawObject *obj);
  // The same for the Jacobian and element-value companions.
  LumDrawJacobian *jacobianCompanion(LumDrawObject *obj);
  LumDrawValue *valueCompanion(LumDrawObject *obj);
  // Each face of `links` (three ints per face) shows the element value of the volume element of `kind` it
  // lies on; nothing without values.
  void attachFaceValues(LumDrawObject *all, int kind, int nbrFaces, const int *links);
  // Keeps a node array or a sub-object list alive until the next clearScene.
  int *keepNodes(std::vector<int> &&nodes);
  LumDrawObject **keepList(std::vector<LumDrawObject *> &&list);

  // The field-name tables of the scene window: n + 1 slots of LUM_SOLUTION_NAME_SIZE characters each.
  void allocateFieldNames(int nbrVertexNames, int nbrElementNames);
  void freeFieldNames();
  // The viewer's state that the parameter file fills, copied into the record or back from it.
  void exchangeParameters(LumParameterFile &p, bool toRecord);
  // Capping or clipping again, when the cut plane is in use.
  void rerunCut();

  // The twelve groupings of the surface and edge kinds, with their kind.
  struct RefSlot {
    int kind;
    RefEntityList *LumMeshViewer::*list;
    int LumMeshViewer::*count;
  };
  static const RefSlot (&refSlots())[12];

private:
  struct Build;
  // The shared pass of every builder: grouping, per-reference drawables, the packed node array.
  int buildKind(Build &b);
  LumDrawObject *newAllReferencesObject(Build &b);
  // Which entity-count mismatches print the short "error\n"; the others print "error invalid number of
  // solution: %d != %d \n".
  enum CountErrors { kLongCountErrors = 0, kShortVertexError = 1, kShortElementError = 2 };
  // The kind's displayed field as values per element (malloc'd, element e at e * perElement), or null.
  double *elementValues(int kind, int nbrEnt, const int *nodes, int k, const int *srf2Vol, int shortErrors,
                        int *perElement, LumStatus *status);
  void attachSolution(LumDrawObject *all, const Build &b, const double *values, int perElement);
  void attachNodes(LumDrawObject *all, Build &b, int nbrVer, const double *xyz, const int *srf2Vol,
                   const double *box);
  void printReferences(const Build &b, int nbrRef);
  void reportInvalid(const Build &b, bool oneLine, const char *name);
  void newPalettes(bool paletteSet, const float paletteLevels[5], bool jacPaletteSet,
                   const float jacPaletteLevels[5]);

  // --- Cuts and sections: clipping, capping and capping planes, user planes, isosurfaces, reconstruction,
  // polygons and polyhedra, element layers and shrink ---
public:
  void updateClipping() override;
  void updateClippingJacobian();
  void updateClippingPolyhedra();
  void updateCapping() override;
  void updateUserPlane() override;
  // Capping planes, user cut planes and the interactive user plane of one degree: `counts`, `volKinds` and
  // `solKinds` are the four volume kinds of the degree (tetrahedron, pyramid, prism, hexahedron).
  int addCappingPlane(const double box[6], const double plane[4], int p, int degree, const int counts[4],
                      const int volKinds[4], const int solKinds[4], int drawKind, int faceKind,
                      LumStatus *status);
  int updateCappingPlane(const double box[6], const double plane[4], int p, int degree, const int counts[4],
                         const int volKinds[4], const int solKinds[4], int drawKind, int faceKind,
                         LumStatus *status);
  int addUserCutPlane(int nbrVer, const double *xyz, const double box[6], const double plane[4], int p,
                      int degree, const int counts[4], const int volKinds[4], const int solKinds[4],
                      int triKind, int quaKind, int triFaceKind, int quaFaceKind, LumStatus *status);
  int addUserPlaneObjects(int nbrVer, const double *xyz, const double box[6], int p, int degree,
                          const int counts[4], const int volKinds[4], const int solKinds[4], int triKind,
                          int quaKind, int triFaceKind, int quaFaceKind, LumStatus *status);
  int addIsosurface(const double box[6], int field, double level, int p, int degree, const int counts[4],
                    const int volKinds[4], const int solKinds[4], int drawKind, int faceKind,
                    LumStatus *status);
  // Tessellated polygons (draw type 81, 83 or 84) grouped by reference, into `polygonObjects`: per triangle t
  // (0-based) its mesh vertices at 3t, corners at 9t, boundary flags at 3t, (polygon, parent, reference) at
  // 3t; polygon normals at 3p (p 1-based). Returns the triangle count, 0 when nothing was built.
  int addTessellatedPolygon(int drawType, int kind, int nbrTri, const int *verIdx, const double *crd,
                            const int *locIdx, const int *polInfo, const double *normals);
  int addPolyhedraFromNum(int count, const int *polyhedra);
  // The displayed field on the triangles of a tessellated-polygon all-references object: at a vertex field,
  // each corner takes the value of its mesh vertex; at an element field, each triangle the value of its
  // polygon or polyhedron. An object that showed a field and gets none that fits loses its colouring.
  void attachPolygonField(LumDrawObject *all);
  // The boundary faces of the volume elements of one degree, into the surface-face maps; the link arrays of
  // the degree's triangle and quadrilateral surface kinds are filled by the mesh side. Returns the face
  // count.
  int addReconstructedSurface(int nbrVer, const double *xyz, const int counts[4], const int volKinds[4],
                              const int solKinds[4], int triKind, int quaKind, int *triSrf2Vol,
                              int *quaSrf2Vol, LumStatus *status);
  // A surface-face object's face nodes (malloc'd, face count x nodes per face) and links (three ints per
  // face, malloc'd) from its surface-to-volume links; 0 for an object without them.
  int getSurfaceObjectFaces(LumDrawObject *obj, int *nbrFac, int **nodes, int **links);
  // Element layers around a picked element, chosen volume elements and the shrink rebuild.
  void resetLayers();
  // Frees `mesh` with its level marks, which the object does not own.
  void freeMesh();
  void increaseLayer() override;
  void decreaseLayer() override;
  void displayLayers();
  int showSurfaceElements(int kind, int count, const int *elements, int reference);
  int showVolumeElements(int kind, int count, const int *elements, int reference);
  // A new shrink factor or mode (keys F5 to F7, the Mesh panel, a linked window): the flat faces, which take
  // the factor when they are uploaded, are uploaded again from their corners, and nothing else is built; the
  // other drawables, what is shown and the view stay as they are. Nothing in layer mode.
  void updateShrink() override;
  // The plane index of the interactive user plane: after every capping plane and isosurface.
  int userPlaneIndex() const;
  // Plane-object keys: injective in (plane, kind, degree, group) for groups below kPlaneGroupSlots.
  static constexpr int kPlaneGroupSlots = 1 << 16;
  static int planeGroupSlot(int p, int group) { return p * kPlaneGroupSlots + group; }
  // The largest number of reference groups met by the cut operations.
  int maxRefGroups = 0;

private:
  struct FaceSet;
  // Face-set publishing: per-reference objects and the all-references object of one face kind, with their
  // geometry and field; returns the all-references object.
  LumDrawObject *publishFaceSet(FaceSet &set);
  // Removes an object made by the cut operations from the scene, with its companions, and frees it.
  void dropObjects(const QList<LumDrawObject *> &dropped);
  // The objects of the maps and of the draw types of one source: removed and freed; the maps emptied.
  void dropObjectsFrom(LumDrawSource source, std::initializer_list<QMap<int, LumDrawObject *> *> maps);
  // The objects of both cut maps and of the cut draw types: removed and freed.
  void dropCutObjects();
  // The cut objects of one map: all removed and freed.
  void dropMapObjects(QMap<int, LumDrawObject *> &map);
  // The faces under plane index p (a user cut or capping plane, an isosurface), of every kind and degree:
  // removed and freed.
  void dropPlaneObjects(int p);
  // The isosurfaces of the field just freed: removed and freed (a field attached later makes them again).
  void dropIsosurfaces();
  // Section faces of one kind: grouped, published, with their field evaluated at the section vertices; the
  // interactive section (p < 0) also with the Jacobian of the cut elements once the volume Jacobians are
  // computed.
  int publishSection(struct CutFaceArrays &faces, int k, int degree, int volKind, int solKind, int p,
                     QMap<int, LumDrawObject *> *map, int drawType, const char *groupMsg, bool saveLevels,
                     bool keepGeometry, const double *box, LumStatus *status);
  // Curved sections of degree-2 tetrahedra into the cut maps, with the displayed field and, once the volume
  // Jacobians are computed, the Jacobian of the cut elements.
  void publishCurvedSection(struct CutFaceArrays &faces, const double *box, LumStatus *status);
  // Capping planes and their refresh: one pass, `keepGeometry` set for the refresh.
  int cappingPlanePass(const double box[6], const double plane[4], int p, int degree, const int counts[4],
                       const int volKinds[4], const int solKinds[4], int drawKind, bool keepGeometry,
                       LumStatus *status);
  // User cut planes (plane given) and the interactive user plane (no plane): the outer faces of the crossed
  // elements, or of all elements.
  int userPlanePass(const double *plane, const double box[6], int p, int degree, const int counts[4],
                    const int volKinds[4], const int triKind, int quaKind, LumStatus *status);
  // Faces of volume elements (node lists and FacesLink triples from the mesh side): grouped by the reference
  // of their element, their field derived, published. Returns the valid face count.
  struct FaceInput;
  int publishFaces(const FaceInput &in, LumStatus *status);
  // The faces of the listed polyhedra that name only mesh vertices, tessellated and published.
  int publishPolyhedra(int count, const int *polyhedra, int drawType, int kind);
  // The first Jacobian of volume kind index k, degree d, carried onto faces of its elements (links in face
  // order) and attached to `all`; false when there is none or it does not fit.
  bool attachFaceJacobian(LumDrawObject *all, int k, int d, bool quads, int nbrFaces, const int *links,
                          LumStatus *status);
  // Sub-object lists of the all-references objects made by the cut operations.
  std::map<LumDrawObject *, std::vector<LumDrawObject *>> cutLists;
  // Flat faces: degree-1 triangles uploaded as corners, which the shrink factor moves. Each all-references
  // object of them notes where its corners come from, so that a new factor uploads them again without
  // building anything else: the mesh triangles in the order of their grouping by reference, the faces of
  // the volume elements its links name, or the corners of a section (computed points, kept with it).
  enum class FlatSource { MeshTriangles, VolumeFaces, Section };
  struct FlatFaces {
    FlatSource source = FlatSource::MeshTriangles;
    bool linked = false;         // given links to volume elements
    std::vector<double> section; // a section's corners: x, y, z of each
  };
  std::map<LumDrawObject *, FlatFaces> flatFaces;
  // attachData of flat faces (five doubles per corner, mapped and shrunk in place), noting their source.
  void attachFlatFaces(LumDrawObject *all, FlatSource source, int nbrCorners, double *corners,
                       const int *links, const double *box);
  // The corners of a flat-face object as they were given (five doubles each), or an empty list when its
  // source no longer gives them all.
  std::vector<double> flatCorners(LumDrawObject *all, const FlatFaces &faces);
  // --- end of cuts and sections ---

  // --- Field refresh of reconstructed surfaces, polygon normals ---
public:
  // Carries the displayed field to the reconstructed-surface objects (triangles and quadrilaterals) of the
  // volume kinds of one degree that have elements: `counts`, `volKinds` and `solKinds` in the order
  // tetrahedron, pyramid, prism, hexahedron. An object without values loses its colouring. Returns the
  // number of faces refreshed.
  int updateReconstructedSurfaceSolution(int degree, const int counts[4], const int volKinds[4],
                                         const int solKinds[4], LumStatus *status);
  // Recomputes the normals of the clipped and chosen polyhedra (polygon objects under the keys -10, -9).
  void updateNormals() override;

private:
  // Per tessellated-polygon all-references object, the mesh vertices of its triangles (three per triangle,
  // in the object's triangle order); kept until the object goes.
  std::map<LumDrawObject *, std::vector<int>> polygonCornerVertices;
  // --- end of field refresh of reconstructed surfaces, polygon normals ---

  std::vector<std::unique_ptr<LumDrawObject>> ownedObjects;
  std::vector<std::vector<int>> nodeArrays;
  std::vector<std::vector<LumDrawObject *>> objectLists;
  std::vector<int> displayedVertices; // the list `mesh` points to
  std::vector<int> refColorStore;     // the reference colours of the parameter file, copied into the options
  std::unique_ptr<LumDrawPalette> ownSolutionPalette, ownJacobianPalette, ownValuePalette;

  // --- Picking reports and element picking (viewer_picking.cpp) ---
public:
  // Window position (pixels, y from the top) of a mesh point under the current matrices; false when the
  // point projects to infinity.
  bool windowPosition(const double *point, double *x, double *y);
  // The mesh number of element `i` of a drawable of the mesh's element kinds, read from the grouping by
  // reference that the builders file; 0 when no group or element matches (a stale pick).
  int groupedEntity(LumDrawObject *obj, int i);
  // Shows the picked edge (`degree` + 1 nodes per edge, 1-based vertex numbers into `xyz`, 3 doubles per
  // vertex from vertex 0) with the custom-edge objects of its degree, made on first use and reused.
  void showPickedEdge(LumDrawObject *obj, const double *xyz, int nbrVer, int degree, int nbrEdges,
                      int nbrParentEdges, const int *edgeNodes);

private:
  // Sets `pickedEntity` and `pickedEntityType` from a pick on a vertex, an element of the mesh's kinds or a
  // face of a volume element (not a polygon), with `kind` the entity's mesh kind; false (after the message
  // of a missing volume link) when the pick names no entity.
  bool identifyPickedElement(LumDrawObject *obj, int *kind);
  void reportPolygonPicking(LumDrawObject *obj);
  // Appends every face of volume element `index` of kind `type` to the highlights of the face drawables.
  void highlightVolumeFaces(LumDrawObject *obj, int type, int index);
  void appendMetricEigenData(std::string &text, int dim);
  void appendJacobianRange(std::string &text, LumDrawObject *obj, int dim, bool fromVolume, int volumeKind);
  // The volume kind and number behind reconstructed surface element `pickedEntity` of `drawType`.
  bool reconstructedVolume(int drawType, int *kind, int *number);
  // --- end of picking reports and element picking ---

  // --- Picking by typed number ---
public:
  // The centre of entity `number` (1-based): for the polygon draw types `objectType` (83 boundary polygons,
  // 81 and 84 polyhedra) the mean of the polygon's vertices, each polyhedron vertex once; otherwise the mean
  // of every node of element `number` of the mesh kind of draw type `entityType`. False when there is none.
  bool entityCenter(int objectType, int entityType, int number, double centre[3]);
  // --- end of picking by typed number ---

  // --- Reference selectors of the mesh panel ---
public:
  // The viewer's grouping by reference of the surface or edge kind of draw type `drawType` (ascending
  // references) and its size; null and 0 for other draw types or before a build.
  const RefEntityList *referenceGroups(int drawType, int *count) const;
  // The mean of the node coordinates of the elements of every drawable of `drawType` and reference `ref`
  // with elements, a vertex counted once per element that uses it (one drawable: the mean of its elements'
  // nodes); (0, 0, 0) when there is none. Nodes outside the mesh are skipped.
  void referenceCenter(int drawType, int ref, double centre[3]);
  // --- end of reference selectors ---
  // --- Visible-element copies and solution extrema ---
public:
  // Write the elements of the visible references of the filed surface and edge kinds to `fileName`: the
  // plain copy keeps the vertex numbering, the compact copy keeps only the vertices those elements use,
  // renumbered in order of first use. Return the writer's status (0 when written, its message in `status`).
  int copyVisibleSurface(const char *fileName, LumStatus *status);
  int copyVisibleSurfaceCompact(const char *fileName, LumStatus *status);
  // The files of the File menu (viewer_files.cpp): the mesh, and its solutions of every degree, through the
  // mesh library; the library's code, its message in `status`.
  int writeMesh(const char *fileName, LumStatus *status);
  int writeSolutions(const char *fileName, LumStatus *status);
  // The volume elements cut and capped by the current cut plane, written to `fileName` with their solution
  // (the capping prints its messages); LUM_FAILURE, after a message, without a mesh. Files that cannot take
  // their names (a folder that another process keeps locked) are said in the terminal pane too.
  int writeCappingMesh(const char *fileName);
  // Prints the range of every field of the displayed location and stores that of the displayed field in
  // `solMin` and `solMax`, which the caller resets first.
  void printSolutionExtrema();

private:
  int writeVisibleCopy(const char *fileName, bool compact, LumStatus *status);
  // Calls visit(reference, element) for each element of the visible sub-objects of the object filed for
  // element kind `kind`, in sub-object then element order; false when no object is filed for the kind.
  bool forEachVisibleElement(int kind, const std::function<void(int ref, int element)> &visit);
  // --- end of visible-element copies and solution extrema ---
};
