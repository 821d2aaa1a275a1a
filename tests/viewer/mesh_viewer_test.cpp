// The mesh viewer in a real window: scene construction from small mesh files and objects, the builders'
// per-reference and all-references objects, their console lines, and the scene lifecycle.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"
#include "viewer/state_file.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The search restarts one character after each hit, so overlapping matches count: "aa" occurs
// twice in "aaa".
int occurrences(const std::string &text, const std::string &word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

// An ASCII mesh: vertices (x y z ref) and element blocks (keyword, node lists each ending with its ref).
struct MeshText {
  // The stream collects the header and the blocks; text() appends End only to the returned copy,
  // so more blocks can still be added afterwards.
  std::ostringstream out;
  explicit MeshText(int dim = 3) { out << "MeshVersionFormatted 2\nDimension " << dim << "\n"; }
  // Each block is its keyword, its row count and one line per row. By the file's convention, a
  // row's last value is its reference.
  MeshText &block(const char *keyword, const std::vector<std::vector<double>> &rows) {
    out << keyword << "\n" << rows.size() << "\n";
    for (const auto &row : rows) {
      for (double v : row) out << v << " ";
      out << "\n";
    }
    return *this;
  }
  std::string text() const { return out.str() + "End\n"; }
};

// The unit square at z = 0, with all four vertices at reference 0.
const std::vector<std::vector<double>> kSquare = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};

using volumefixtures::addElements;

// An in-memory object with the given vertices and one element kind (node lists 1-based, reference last).
LumObject *makeObject(const std::vector<std::vector<double>> &vertices, EntTyp kind,
                      const std::vector<std::vector<int>> &elements) {
  // volumefixtures::makeObject receives only the vertices; the element rows are then added as the
  // single element kind.
  LumObject *object = volumefixtures::makeObject(vertices);
  addElements(object, kind, elements);
  return object;
}

// Every test of this fixture drives one viewer in a 256 by 256 window and reads both the captured
// standard output and the terminal pane.
class MeshViewer : public ViewerWindow<256> {
protected:
  // Opens a mesh written from `text` (and a solution when given) and returns the console output.
  std::string open(const std::string &text, const std::string &solution = "") {
    writeFile("m.mesh", text);
    // When no solution is given, displayMesh is passed "none.sol", which this fixture does not
    // write.
    if (!solution.empty()) writeFile("m.sol", solution);
    return capturedOutput(
        [&] { viewer->displayMesh("m.mesh", solution.empty() ? "none.sol" : "m.sol", true); });
  }
  std::string display(LumObject *object) {
    return capturedOutput([&] {
      // The scene is cleared first, so each display starts from an empty scene.
      viewer->clearScene();
      viewer->lum_displayObject(object, true);
    });
  }
};

// This is the surface key of the object that gathers the triangles of every reference.
const int kAllTrianglesKey = LumSceneWindow::allReferencesSurfaceKey(LUM_TYP_TRI);

TEST_F(MeshViewer, TwoTriangleReferencesGiveTwoObjectsAndTheAllReferencesObject) {
  // The triangle (1,2,3) has reference 1 and (1,3,4) has reference 2. Each reference gets its own
  // object over one element, at element 0 and element 1 respectively.
  const std::string out =
      open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}, {1, 3, 4, 2}}).text());
  EXPECT_NE(
      out.find("  Number of references list created        Triangle          2 [        1,         2] \n"),
      std::string::npos)
      << out;
  LumDrawObject *one = viewer->findObject(7, 1), *two = viewer->findObject(7, 2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->firstElement, 0);
  EXPECT_EQ(two->firstElement, 1);
  EXPECT_EQ(one->nbrElements, 1);
  EXPECT_EQ(two->nbrElements, 1);
  // The all-references object has ref -1, covers both elements and lists the two per-reference
  // objects in reference order.
  LumDrawObject *all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->ref, -1);
  EXPECT_EQ(all->drawType, 7);
  EXPECT_EQ(all->nbrElements, 2);
  ASSERT_EQ(all->getNbrObjects(), 2);
  EXPECT_EQ(all->getObjectsList()[0], one);
  EXPECT_EQ(all->getObjectsList()[1], two);
  EXPECT_EQ(viewer->nbrRefTri, 2);
  ASSERT_NE(viewer->refListTri, nullptr);
  EXPECT_EQ(viewer->refListTri[1].ref, 2);
  EXPECT_NE(terminal.text.find("Mesh File m.mesh OPENED"), std::string::npos);

  // Shaded in reference colours, the two references are drawn in two colours, neither the background.
  viewer->renderOptions.RenMod = 5;
  // The textures are refreshed after the render mode changes, before the frame is grabbed.
  viewer->refreshRefTextures();
  // A plane that keeps every point: llvmpipe clips against the written clip distance even while the
  // frame leaves it disabled.
  viewer->trackball.setPlaneEquation(QVector4D(0, 0, 0, -1));
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "viewer_two_references.png");
  // The two sample points are expected to fall in different triangles. In shaded mode they must
  // differ from each other and from the white background, within a tolerance of 8.
  const QColor lower = lumtest::pixelAt(frame, *viewer, 160, 160),
               upper = lumtest::pixelAt(frame, *viewer, 96, 96);
  EXPECT_NE(lower.rgb(), upper.rgb());
  EXPECT_FALSE(lumtest::colorNear(lower, 1, 1, 1, 8));
  EXPECT_FALSE(lumtest::colorNear(upper, 1, 1, 1, 8));
}

TEST_F(MeshViewer, EdgesOnlyMeshTurnsEdgesOnAndSaysNoSurface) {
  // EdgeOn starts false so the test shows the mesh loader turning it on when the mesh has no
  // surface.
  viewer->renderOptions.EdgeOn = false;
  const std::string out =
      open(MeshText().block("Vertices", kSquare).block("Edges", {{1, 2, 3}, {2, 3, 3}, {3, 4, 5}}).text());
  EXPECT_TRUE(viewer->renderOptions.EdgeOn);
  EXPECT_NE(out.find("  % No surface entities found !\n"), std::string::npos) << out;
  EXPECT_NE(terminal.text.find("No surface entities found !\n"), std::string::npos);
  EXPECT_TRUE(viewer->surfaceObjects.isEmpty());
  // The aggregate edge object holds one sub-object per reference, two here, and its sub-objects
  // are visible since EdgeOn was turned on.
  LumDrawObject *all = viewer->edgeObjects.value(3 + 4 * 1, nullptr);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->getNbrObjects(), 2);
  EXPECT_TRUE(all->getObjectsList()[0]->visible);
  EXPECT_EQ(viewer->nbrRefEdg, 2);
}

TEST_F(MeshViewer, EdgeVisibilityFollowsEdgeOn) {
  // The extra edge (1,2) has reference 4, so findObject(3, 4) finds its edge object.
  LumObject *object = makeObject(kSquare, LUM_TYP_TRI, {{1, 2, 3, 1}});
  addElements(object, LUM_TYP_EDG, {{1, 2, 4}});
  viewer->renderOptions.EdgeOn = false;
  display(object);
  LumDrawObject *edge = viewer->findObject(3, 4);
  ASSERT_NE(edge, nullptr);
  // EdgeOn is read while the scene is built, so the edge starts hidden. updateEdgeVisibility then
  // makes it follow the new value.
  EXPECT_FALSE(edge->visible);
  viewer->renderOptions.EdgeOn = true;
  viewer->updateEdgeVisibility();
  EXPECT_TRUE(edge->visible);
}

TEST_F(MeshViewer, ElevenInvalidTrianglesPrintTenLinesAndAnEllipsis) {
  // One valid triangle comes first, then 11 that use vertex 99 of a four-vertex mesh. The invalid
  // ones are numbered from 2, 1-based in input order.
  std::vector<std::vector<int>> triangles = {{1, 2, 3, 1}};
  for (int i = 0; i < 11; i++) triangles.push_back({1, 2, 99, 1});
  const std::string out = display(makeObject(kSquare, LUM_TYP_TRI, triangles));
  EXPECT_NE(out.find(" Triangle : 11 topologically invalid entities are filtered !\n"), std::string::npos)
      << out;
  // The count is reported for all 11 invalid triangles, but only the first ten are listed,
  // followed by " ... ". Only the valid triangle reaches the all-references object.
  EXPECT_EQ(occurrences(out, " INVALID Triangle "), 10);
  EXPECT_NE(out.find(" INVALID Triangle          2 : [        1         2        99] \n"), std::string::npos);
  EXPECT_NE(out.find(" ... \n"), std::string::npos);
  LumDrawObject *all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->nbrElements, 1);
}

TEST_F(MeshViewer, TetrahedraWithoutSurfaceWarnOnce) {
  const std::vector<std::vector<double>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  LumObject *object = makeObject(vertices, LUM_TYP_TET, {{1, 2, 3, 4, 1}});
  viewer->surfaceCheckOff = true; // "checksurf 0": the skin is not rebuilt, the notice is given instead
  const std::string warning = "  %% WARNING: the surface reconstruction is not active.\n";
  // The notice is printed on the first display only. srfNoticeGiven stays set across clearScene,
  // so the second display is silent, and the terminal pane also gets the notice once.
  const std::string first = display(object), second = display(object);
  EXPECT_EQ(occurrences(first, "WARNING: the surface reconstruction is not active."), 1) << first;
  EXPECT_EQ(occurrences(second, "WARNING: the surface reconstruction is not active."), 0) << second;
  EXPECT_EQ(occurrences(terminal.text, "WARNING: the surface reconstruction is not active.\nMake sure"), 1);
  EXPECT_TRUE(viewer->srfNoticeGiven);
  EXPECT_EQ(viewer->mesh, object);
}

TEST_F(MeshViewer, DisplayFieldBeyondTheFieldsFallsBackToTheFirst) {
  // The solution header "2 1 1" declares two fields of kind 1 at four vertices. displayfield 3 is
  // out of range, so field 1 is shown instead and the warning lines explain why.
  writeFile("default.lumoq", "displayfield 3\n");
  const std::string out =
      open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text(),
           "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n2 1 1\n0 1\n1 2\n2 3\n3 4\nEnd\n");
  EXPECT_NE(out.find("  Solution at vertices: \n"
                     "  Warning: wrong displayfield given (larger than the number of fields) \n"
                     "  Display Solution Field 1 instead\n"
                     "  Note that the first field is displayed with displayfield equal to 1\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(viewer->vertexFieldIndex, 1);
  EXPECT_EQ(viewer->nbrVertexFields, 2);
  EXPECT_EQ(viewer->curSol, 1);
  // The all-references triangles carry the field through their companion.
  LumDrawObject *all = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_NE(viewer->solutionObjects.value(all, nullptr), nullptr);
}

TEST_F(MeshViewer, ParameterFileFillsTheViewerAndItsPalettes) {
  // colormap viridis becomes colormap code 6. "isolines 2 0.5 1.5" is a count followed by the
  // levels. The palette line's values land in the solution palette's levels, so levels[4] is 4,
  // while the Jacobian palette gets no user isolines.
  writeFile("m.lumoq", "colormap viridis\nisolines 2 0.5 1.5\nnumberofsubisolines 4\n"
                       "cutplaneequation 1 0 0 1 -0.5\npalette 0 1 2 3 4\n");
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text());
  EXPECT_EQ(viewer->colormap, 6);
  EXPECT_STREQ(viewer->colormapName(), "viridis");
  EXPECT_EQ(viewer->nbrSubIso, 4);
  EXPECT_EQ(viewer->usrIso, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(viewer->nbrUsrCutPlanes(), 1);
  EXPECT_DOUBLE_EQ(viewer->usrCutPlanes[0].d, -0.5);
  ASSERT_NE(viewer->solutionPalette, nullptr);
  EXPECT_EQ(viewer->solutionPalette->colormap, 6);
  EXPECT_EQ(viewer->solutionPalette->nbrUsrIso, 2);
  EXPECT_TRUE(viewer->solutionPalette->userFixed);
  EXPECT_FLOAT_EQ(viewer->solutionPalette->levels[4], 4);
  EXPECT_EQ(viewer->jacobianPalette->nbrUsrIso, 0);
}

TEST_F(MeshViewer, TessLevelIs125OnlyForOneWindowAndFewCurvedElements) {
  // The viewer is reused across cases, so TessLevel is put back to 4 each time. It becomes 125
  // only with one window and fewer than 100 curved elements: 99 still qualifies, 100 does not, and
  // a second window keeps 4 even with a single curved element.
  struct Case {
    int windows;
    int curved;
    int expected;
  } cases[] = {{1, 0, 125}, {1, 99, 125}, {1, 100, 4}, {2, 1, 4}};
  for (const Case &c : cases) {
    viewer->windowCount = c.windows;
    viewer->renderOptions.TessLevel = 4;
    std::vector<std::vector<double>> triangles;
    // A P2 triangle row is three corner nodes, three middle nodes and the reference. Reusing nodes
    // 4 is enough for counting curved elements.
    for (int i = 0; i < c.curved; i++) triangles.push_back({1, 2, 3, 4, 4, 4, 1});
    MeshText mesh;
    mesh.block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}});
    if (c.curved) mesh.block("TrianglesP2", triangles);
    open(mesh.text());
    EXPECT_EQ(viewer->renderOptions.TessLevel, c.expected)
        << c.windows << " windows, " << c.curved << " curved";
  }
}

// Nothing was read: the failure line and the time, no summary of an empty mesh.
TEST_F(MeshViewer, MissingMeshFileSaysSoAndBuildsNothing) {
  const std::string out = capturedOutput([&] { viewer->displayMesh("absent.mesh", "absent.sol", true); });
  // Error code 2 follows the failure line, and the render time is still printed after it. No
  // dimension or vertex summary is given, and no object is built.
  const size_t failed = out.find(" lum_OpenMesh failed error   2 : ");
  ASSERT_NE(failed, std::string::npos) << out;
  EXPECT_NE(out.find("  Total time to render ", failed), std::string::npos) << out;
  EXPECT_EQ(out.find("Mesh with no vertices"), std::string::npos) << out;
  EXPECT_EQ(out.find("Dimension"), std::string::npos) << out;
  EXPECT_TRUE(viewer->objects.isEmpty());
}

// A file read whole that holds elements but no vertex, or nothing at all, is not announced as opened: it
// says that it holds no vertex, on standard output and in the terminal pane, and the scene is left empty.
TEST_F(MeshViewer, FileWithoutVerticesSaysItHoldsNoVertex) {
  // Both texts lack a Vertices block, one being empty and one holding an empty Triangles block.
  for (const std::string &text : {MeshText().text(), MeshText().block("Triangles", {}).text()}) {
    SCOPED_TRACE(text);
    // A valid mesh is loaded first so the check shows a vertex-less file emptying an existing
    // scene rather than finding one empty. The pane is cleared so it holds only the new message.
    open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text());
    terminal.text.clear();
    const std::string out = open(text);
    EXPECT_NE(out.find(" displayMesh : m.mesh holds no vertex\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("OPENED"), std::string::npos) << out;
    EXPECT_EQ(terminal.text, "Mesh File m.mesh holds no vertex");
    EXPECT_TRUE(viewer->objects.isEmpty());
  }
}

// A solution found by the name of its mesh (no -sol at start-up, or a name without extension) is named in the
// terminal pane by the file that was read, as on standard output.
TEST_F(MeshViewer, TerminalPaneNamesTheSolutionFileRead) {
  const std::string mesh = MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text();
  writeFile("m.mesh", mesh);
  writeFile("m.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n0\n1\n2\n3\nEnd\n");
  // The solution name given is the mesh name. The file found and read is m.sol, and that is the
  // name both outputs report, while solFileName keeps the name asked for.
  std::string out = capturedOutput([&] { viewer->displayMesh("m.mesh", "m.mesh", true); });
  EXPECT_NE(out.find("  %% m.sol OPENED\n"), std::string::npos) << out;
  EXPECT_NE(terminal.text.find("Sol. File m.sol OPENED"), std::string::npos) << terminal.text;
  EXPECT_EQ(terminal.text.find("Sol. File m.mesh"), std::string::npos) << terminal.text;
  EXPECT_EQ(viewer->solFileName, "m.mesh"); // the name asked for, which a reload asks for again

  terminal.text.clear();
  // A name without an extension also finds m.sol. This path writes "Solution File" to the pane
  // rather than "Sol. File".
  out = capturedOutput([&] { viewer->loadSolution("m"); });
  EXPECT_NE(out.find("  %% m.sol OPENED\n"), std::string::npos) << out;
  EXPECT_EQ(terminal.text, "Solution File m.sol OPENED");
}

TEST_F(MeshViewer, ClearSceneTwiceLeavesAnEmptyResetScene) {
  // Pick state and checkSurface are dirtied first so the test shows clearScene resetting them:
  // picked entity 0, type -1, checkSurface 0.
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}, {1, 3, 4, 2}}).text());
  viewer->pickedEntity = 3;
  viewer->pickedEntityType = 7;
  viewer->checkSurface = 1;
  viewer->clearScene();
  // The second call runs on an already empty scene and must leave the same state. The mesh pointer
  // survives both calls.
  viewer->clearScene();
  EXPECT_TRUE(viewer->objects.isEmpty());
  EXPECT_TRUE(viewer->buffers.isEmpty());
  EXPECT_TRUE(viewer->surfaceObjects.isEmpty());
  EXPECT_TRUE(viewer->solutionObjects.isEmpty());
  EXPECT_EQ(viewer->pickedEntity, 0);
  EXPECT_EQ(viewer->pickedEntityType, -1);
  EXPECT_EQ(viewer->checkSurface, 0);
  EXPECT_EQ(viewer->refListTri, nullptr);
  EXPECT_EQ(viewer->sceneCenterObj, nullptr);
  EXPECT_NE(viewer->mesh, nullptr);
  viewer->performShowCenter(); // no marker: nothing happens
}

// Every row of the draw-type table, found by walking the table itself: its name reads back, a hidden object
// of it survives a state file, the custom highlight reaches it when it is a custom face (and only then), and
// clearing the scene removes its objects. A row the loops skip, or a count below the rows, fails here.
TEST_F(MeshViewer, EveryDrawTypeRowReachesTheNameLookupTheHighlightAndClearing) {
  std::vector<const LumDrawTypeInfo *> rows;
  // lumDrawTypeInfo returns null past the last row, and the walk must find exactly LUM_DRAW_MAX +
  // 1 rows.
  for (int type = 0; lumDrawTypeInfo(type); type++) rows.push_back(lumDrawTypeInfo(type));
  EXPECT_EQ(static_cast<int>(rows.size()), LUM_DRAW_MAX + 1);

  LumStateFile hidden;
  for (const LumDrawTypeInfo *row : rows) {
    if (!row->name) continue;
    // The row's name minus its last character, or its readName when it has one, must map back to
    // the row's code. Every named row is then added as a hidden object with reference 1.
    const std::string written(row->name, strlen(row->name) - 1);
    EXPECT_EQ(LumDrawName2Typ(row->readName ? row->readName : written.c_str()), row->code) << written;
    hidden.hiddenObjects.push_back({row->code, 1});
  }
  // The writer's list of hidden objects, read back alone (the default view's other values end a reading).
  const std::string text = lum_StateFileText(hidden, "date");
  // The written text is cut so that it starts at the hidden-object count. Reading it must print
  // nothing and return every entry with its draw type in order.
  writeFile("rows.state", text.substr(text.find("NumberOfHiddenRefObjects")));
  LumStateFile read;
  EXPECT_EQ(capturedOutput([&] { lum_ReadStateFile("rows.state", &read, false); }), "");
  EXPECT_EQ(read.hiddenObjects.size(), hidden.hiddenObjects.size());
  for (size_t i = 0; i < std::min(read.hiddenObjects.size(), hidden.hiddenObjects.size()); i++)
    EXPECT_EQ(read.hiddenObjects[i].drawType, hidden.hiddenObjects[i].drawType);

  // One object of every row that has a drawable class.
  std::vector<std::unique_ptr<LumDrawObject>> objects;
  // Creation output is captured. Rows without a drawable class return null and get no object, and
  // the unique_ptr vector holds the created objects.
  capturedOutput([&] {
    for (const LumDrawTypeInfo *row : rows)
      if (LumDrawObject *obj = LumCreateDrawObject(row->code, 1)) objects.emplace_back(obj);
  });
  for (const auto &obj : objects) viewer->addObject(obj.get());
  auto customFace = [](int type) {
    // A custom face is a row whose source is Custom and that LumDrawTypFromVolume accepts.
    return lumDrawSource(type) == LumDrawSource::Custom && LumDrawTypFromVolume(type);
  };
  // A highlighted element in one custom face highlights all custom faces.
  LumDrawObject sub(0, 1);
  // The sub-object has element 0 highlighted. It is attached to one custom face at a time, and
  // every object's highlightAll must then be true exactly when that object is itself a custom
  // face.
  sub.highlighted = {0};
  LumDrawObject *list[1] = {&sub};
  int customFaces = 0;
  for (const auto &lit : objects) {
    if (!customFace(lit->drawType)) continue;
    customFaces++;
    lit->setObjectsList(1, list);
    viewer->updateCustomHighlight();
    for (const auto &obj : objects)
      EXPECT_EQ(obj->highlightAll, customFace(obj->drawType)) << lit->drawType << " lit, " << obj->drawType;
    // Detaching the sub-object and updating again must clear highlightAll on every object.
    lit->setObjectsList(0, nullptr);
    viewer->updateCustomHighlight();
    for (const auto &obj : objects) EXPECT_FALSE(obj->highlightAll) << obj->drawType;
  }
  // At least one custom face must exist, or the highlight loop above checked nothing.
  EXPECT_GT(customFaces, 0);

  viewer->clearScene();
  EXPECT_TRUE(viewer->objects.isEmpty());
  EXPECT_TRUE(viewer->buffers.isEmpty());
  // After clearing, no object is found by its draw type and reference 1.
  for (const auto &obj : objects) EXPECT_EQ(viewer->findObject(obj->drawType, 1), nullptr) << obj->drawType;
}

TEST_F(MeshViewer, RebuildingKeepsTheSceneTheSameSize) {
  // Two triangle references with a one-field scalar solution. Fifty rebuilds must not grow the
  // buffer list or the companion map, which holds exactly one entry.
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}, {1, 3, 4, 2}}).text(),
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n0\n1\n2\n3\nEnd\n");
  const int buffers = viewer->buffers.size(), companions = viewer->solutionObjects.size();
  for (int i = 0; i < 50; i++) capturedOutput([&] { viewer->rebuildScene(viewer->mesh, false); });
  EXPECT_EQ(viewer->buffers.size(), buffers);
  EXPECT_EQ(viewer->solutionObjects.size(), companions);
  EXPECT_EQ(companions, 1);
}

TEST_F(MeshViewer, VectorTrianglesKeepTheTrianglesEntry) {
  // The header "1 2" declares one field of kind 2, so each vertex has a three-component vector.
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}, {1, 3, 4, 2}}).text(),
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 2\n1 0 0\n0 1 0\n0 0 1\n1 1 1\nEnd\n");
  LumDrawObject *triangles = viewer->surfaceObjects.value(kAllTrianglesKey, nullptr);
  ASSERT_NE(triangles, nullptr);
  const std::string out = capturedOutput([&] { viewer->setVecTriangleObjects(); });
  EXPECT_NE(out.find("vector solution, use all the vector \n"), std::string::npos) << out;
  EXPECT_TRUE(viewer->vecTrianglesBuilt);
  // The vector triangles are a separate object, draw type 65 with ref -1. The all-references
  // triangles entry keeps the same object pointer.
  EXPECT_EQ(viewer->surfaceObjects.value(kAllTrianglesKey, nullptr), triangles);
  LumDrawObject *vectors = viewer->surfaceObjects.value(
      LumSceneWindow::surfaceKey(1, LumDraw2MshType(LUM_DRAW_VEC_TRIANGLE), -1), nullptr);
  ASSERT_NE(vectors, nullptr);
  EXPECT_EQ(vectors->drawType, 65);
  EXPECT_EQ(vectors->ref, -1);
}

TEST_F(MeshViewer, VectorTrianglesSkipAScalarField) {
  // With a single scalar field, setVecTriangleObjects prints the skip line, sets no flag and adds
  // no draw type 65 object.
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text(),
       "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n1 1\n0\n1\n2\n3\nEnd\n");
  const std::string out = capturedOutput([&] { viewer->setVecTriangleObjects(); });
  EXPECT_NE(out.find("scalar solution, skip \n"), std::string::npos) << out;
  EXPECT_FALSE(viewer->vecTrianglesBuilt);
  EXPECT_EQ(viewer->findObject(65, -1), nullptr);
}

TEST_F(MeshViewer, CornersAllInvalidGiveNoAllReferencesObject) {
  LumObject *object = makeObject(kSquare, LUM_TYP_TRI, {{1, 2, 3, 1}});
  // Both corners point at vertices 50 and 60, beyond the four vertices, and carry reference 3. The
  // per-reference object exists, but no all-references object (ref -1) is built.
  addElements(object, LUM_TYP_COR, {{50, 3}, {60, 3}});
  display(object);
  EXPECT_NE(viewer->findObject(1, 3), nullptr);
  EXPECT_EQ(viewer->findObject(1, -1), nullptr);
}

TEST_F(MeshViewer, VolumeObjectsAreBuiltOnce) {
  const std::vector<std::vector<double>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Two tetrahedra with references 1 and 2. The first setVolumeObjects builds one all-references
  // volume object over two sub-objects and traces each step.
  display(makeObject(vertices, LUM_TYP_TET, {{1, 2, 3, 4, 1}, {1, 2, 3, 4, 2}}));
  const std::string first = capturedOutput([&] { viewer->setVolumeObjects(); });
  EXPECT_EQ(
      first,
      "setVolumeObjects \naddVolumeObjectsLst \nnbrEnt = 2 \nnbrRef = 2 \nattachData vol \nupdateVao Tetra \n"
      "addVolumeObjectsLst done\n");
  ASSERT_NE(viewer->findObject(66, -1), nullptr);
  EXPECT_EQ(viewer->findObject(66, -1)->getNbrObjects(), 2);
  // A second call finds the volume objects already built and prints only its header line.
  EXPECT_EQ(capturedOutput([&] { viewer->setVolumeObjects(); }), "setVolumeObjects \n");
}

TEST_F(MeshViewer, TerminalSummaryListsTheKindsPresent) {
  LumObject *object = makeObject(kSquare, LUM_TYP_TRI, {{1, 2, 3, 1}, {1, 3, 4, 1}});
  LumStatus status{};
  // Only the vertices and triangles are listed, since the object holds no other element kind. The
  // object is never handed to the viewer, so the test frees it.
  viewer->printMeshTermInfo(object, &status);
  EXPECT_EQ(terminal.text, "  Dimension 3  \n"
                           "  Number Of Vertices           " +
                               std::string("           4 \n") + "  Number Of Triangles          " +
                               "           2 \n");
  lum_FreeInterface(&object);
}

TEST_F(MeshViewer, BoxFitsTheVisibleElements) {
  // Two triangles far apart, with reference 1 near the origin and reference 2 near (10, 10, 5), so
  // the first box reaches x = 11.
  LumObject *object = makeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 10, 5}, {11, 10, 5}, {10, 11, 5}},
                                 LUM_TYP_TRI, {{1, 2, 3, 1}, {4, 5, 6, 2}});
  display(object);
  EXPECT_DOUBLE_EQ(viewer->boundingBox[1], 11);
  viewer->findObject(7, 2)->visible = false;
  // With reference 2 hidden, the box shrinks to the unit square at z = 0 and only its 3 vertices
  // count as displayed.
  const std::string out = capturedOutput([&] { viewer->fitBoundingBoxToVisible(); });
  EXPECT_EQ(out, "  New bounding box:\n  x:[0 1] y:[0 1] z:[0 0]\n");
  EXPECT_DOUBLE_EQ(viewer->boundingBox[1], 1);
  EXPECT_DOUBLE_EQ(viewer->boundingBox[5], 0);
  EXPECT_EQ(object->nbrVerDisplay, 3);
  // Once every element is hidden and the displayed vertices are reset, the fit finds nothing and
  // prints its notice instead.
  viewer->findObject(7, 1)->visible = false;
  viewer->resetDisplayedVertices();
  EXPECT_EQ(capturedOutput([&] { viewer->fitBoundingBoxToVisible(); }),
            "\n  No visible surface or edge element found, can't update bouding box \n");
}

TEST_F(MeshViewer, SceneCentreMarkerToggles) {
  // The centre marker is built hidden. The slot and the scene window's signal each flip its
  // visibility.
  open(MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text());
  ASSERT_NE(viewer->sceneCenterObj, nullptr);
  EXPECT_FALSE(viewer->sceneCenterObj->visible);
  viewer->performShowCenter();
  EXPECT_TRUE(viewer->sceneCenterObj->visible);
  emit viewer->showSceneCenter(); // the scene window's signal reaches the same slot
  EXPECT_FALSE(viewer->sceneCenterObj->visible);
}

// A viewer that records the cut operations a reload runs again.
class CutRecordingViewer : public LumMeshViewer {
public:
  using LumMeshViewer::LumMeshViewer;
  // These overrides record the restored plane and count capping and clipping runs instead of doing
  // the work.
  void setCutPlaneEquation(double a, double b, double c, double d) override { restored = {a, b, c, d}; }
  void updateCapping() override { cappings++; }
  void updateClipping() override { clippings++; }
  std::vector<double> restored;
  int cappings = 0, clippings = 0;
};

TEST_F(MeshViewer, ReloadRestoresThePlaneAndRerunsCappingWhenItIsOn) {
  // After a reload, the plane set on the trackball must come back through setCutPlaneEquation.
  // Capping on runs updateCapping once with no clipping, and capping off runs updateClipping once.
  writeFile("m.mesh", MeshText().block("Vertices", kSquare).block("Triangles", {{1, 2, 3, 1}}).text());
  struct Case {
    bool capping;
    int cappings, clippings;
  } cases[] = {{true, 1, 0}, {false, 0, 1}};
  for (const Case &c : cases) {
    // A new viewer for each case starts its counters at zero.
    CutRecordingViewer cut(lumtest::surfaceFormat(0), true);
    ASSERT_TRUE(lumtest::openWindow(cut, 128, 128, 0));
    const std::string out = capturedOutput([&] {
      cut.displayMesh("m.mesh", "none.sol", true);
      cut.trackball.setPlaneEquation(QVector4D(0, 1, 0, -0.25f));
      cut.useCutPlane = true;
      cut.capping = c.capping;
      cut.reloadMesh();
    });
    EXPECT_NE(out.find("\n  Re-Loading mesh file: m.mesh\n"), std::string::npos) << out;
    EXPECT_EQ(cut.restored, (std::vector<double>{0, 1, 0, -0.25}));
    EXPECT_EQ(cut.cappings, c.cappings);
    EXPECT_EQ(cut.clippings, c.clippings);
  }
}

TEST(MeshViewerWindow, HiddenViewerPrintsNoSetUpTime) {
  // Building a hidden viewer prints nothing. It starts at 800 by 600 with no picked entity type
  // and nine sub-isolines.
  std::unique_ptr<LumMeshViewer> viewer;
  EXPECT_EQ(
      capturedOutput([&] { viewer = std::make_unique<LumMeshViewer>(lumtest::surfaceFormat(0), true); }), "");
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_EQ(viewer->size(), QSize(800, 600));
  EXPECT_EQ(viewer->pickedEntityType, -1);
  EXPECT_EQ(viewer->nbrSubIso, 9);
  viewer->clearScene(); // on an empty viewer only the state is reset
  EXPECT_TRUE(viewer->objects.isEmpty());
}

TEST(MeshKindDrawType, TableIsTheInverseOfTheDrawTypeTable) {
  // Mesh kinds without a draw type, including out-of-range ones such as -2 and 133, map to -1.
  EXPECT_EQ(LumMsh2DrawType(5), 7);
  EXPECT_EQ(LumMsh2DrawType(26), 36);
  EXPECT_EQ(LumMsh2DrawType(83), 47);
  EXPECT_EQ(LumMsh2DrawType(6), -1);
  EXPECT_EQ(LumMsh2DrawType(133), -1);
  EXPECT_EQ(LumMsh2DrawType(-2), -1);
  // The element kinds come back through the draw-type table; the faces of cuts have no mesh kind there.
  for (int kind = 0; kind <= 32; kind++) {
    const int type = LumMsh2DrawType(kind);
    if (type < 0) continue;
    EXPECT_EQ(capturedOutput([&] { EXPECT_EQ(LumDraw2MshType(type), kind) << kind; }), "");
  }
}

} // namespace

namespace {
// An n x n grid of square cells split in two P2 triangles on [0, 1]^2, the middle nodes lifted by `bulge`
// times the cell size: every element is strongly curved.
LumObject *bulgedGrid(int n, double bulge) {
  // The grid has side = 2n + 1 nodes per row (n = 24 gives 49 by 49). Nodes with an odd i or j,
  // the middle nodes, are raised by bulge / n.
  const int side = 2 * n + 1;
  std::vector<std::vector<double>> vertices;
  for (int j = 0; j < side; j++)
    for (int i = 0; i < side; i++)
      vertices.push_back(
          {double(i) / (side - 1), double(j) / (side - 1), (i % 2 || j % 2) ? bulge / n : 0.0});
  // Node numbers are 1-based, row by row.
  auto at = [side](int i, int j) { return j * side + i + 1; };
  std::vector<std::vector<int>> triangles;
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) {
      // Each cell gives two triangles, each listed as three corner nodes, then three middle nodes,
      // then reference 1, so n = 24 yields 1152 triangles.
      const int x = 2 * i, y = 2 * j;
      triangles.push_back(
          {at(x, y), at(x + 2, y), at(x, y + 2), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1), 1});
      triangles.push_back({at(x + 2, y), at(x + 2, y + 2), at(x, y + 2), at(x + 2, y + 1), at(x + 1, y + 2),
                           at(x + 1, y + 1), 1});
    }
  return makeObject(vertices, lum_TypTriP2(), triangles);
}

// Primitives of one frame, and the frame.
GLuint framePrimitives(LumMeshViewer &viewer, QImage *frame) {
  // The context is made current before the query begins and again before it ends, since the frame
  // grab runs between them.
  viewer.updateContext();
  GLuint query = 0, count = 0;
  viewer.gl->glGenQueries(1, &query);
  viewer.gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
  *frame = lumtest::grabFrame(viewer);
  viewer.updateContext();
  viewer.gl->glEndQuery(GL_PRIMITIVES_GENERATED);
  // Reading GL_QUERY_RESULT waits for the count of primitives generated while the frame was drawn.
  viewer.gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
  viewer.gl->glDeleteQueries(1, &query);
  return count;
}
} // namespace

// Elements a few pixels wide are cut no finer than the screen shows, and without cracks between them; drawn
// with its tessellation visible, the same mesh keeps the full cut.
TEST_F(MeshViewer, CurvedFacesAreCutNoFinerThanThePixels) {
  // With 1152 triangles drawn a few pixels wide, the capped frame must still produce at least one
  // primitive per triangle, and fewer than half of those the tessellated (TessOn) frame produces.
  const int n = 24;
  display(bulgedGrid(n, 0.3));
  viewer->renderOptions.TessLevel = 4;
  QImage capped, full;
  const GLuint cappedCount = framePrimitives(*viewer, &capped);
  viewer->renderOptions.TessOn = true;
  const GLuint fullCount = framePrimitives(*viewer, &full);
  lumtest::saveFrame(capped, "viewer_screen_capped.png");
  EXPECT_GE(cappedCount, 2u * n * n);
  EXPECT_LT(2 * cappedCount, fullCount) << cappedCount << " " << fullCount;
  // The grid (drawn in the upper right quarter of the picture) is covered: no background shows through
  // between the faces.
  for (int y = 20; y < 108; y += 4)
    for (int x = 148; x < 236; x += 4)
      EXPECT_FALSE(lumtest::colorNear(capped.pixelColor(x, y), 1, 1, 1, 8)) << x << " " << y;
}

namespace {

// The unit cube as six tetrahedra, with no surface element.
std::string cubeTetrahedraText() {
  std::vector<std::vector<double>> vertices, tets;
  // Cube vertices get reference 0. Each tetrahedron row is four nodes and a reference, converted
  // to doubles for the block writer.
  for (const auto &v : volumefixtures::kCube) vertices.push_back({v[0], v[1], v[2], 0});
  for (const auto &t : volumefixtures::kCubeTets)
    tets.push_back({1.0 * t[0], 1.0 * t[1], 1.0 * t[2], 1.0 * t[3], 1.0 * t[4]});
  return MeshText().block("Vertices", vertices).block("Tetrahedra", tets).text();
}

// The share of the frame's pixels that differ from its corner (the background).
double coveredShare(const QImage &frame) {
  // The top-left pixel is taken as the background colour. The share is the number of differing
  // pixels over all pixels.
  const QRgb background = frame.pixel(0, 0);
  long n = 0;
  for (int y = 0; y < frame.height(); y++)
    for (int x = 0; x < frame.width(); x++) n += frame.pixel(x, y) != background;
  return static_cast<double>(n) / (frame.width() * frame.height());
}

TEST_F(MeshViewer, VolumeElementsWithoutSurfaceElementsShowTheirRebuiltSkin) {
  // Six tetrahedra and no surface elements: the notice says the skin is rebuilt, and neither the
  // no-surface message nor the inactive-reconstruction warning appears.
  const std::string out = open(cubeTetrahedraText());
  const std::string line = "No surface elements in the mesh: its surface is rebuilt from the volume elements";
  EXPECT_NE(out.find("  %% " + line + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("No surface entities found"), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING: the surface reconstruction is not active."), std::string::npos) << out;
  EXPECT_NE(terminal.text.find(line), std::string::npos) << terminal.text;
  LumDrawObject *all = viewer->srfTriangleObjects.value(4 * (1 - 4), nullptr);
  ASSERT_NE(all, nullptr);
  // The rebuilt skin has 12 triangles, two on each cube face. With text drawing off, it must cover
  // over a tenth of the frame.
  EXPECT_EQ(all->nbrElements, 12);
  viewer->renderOptions.TextOn = false;
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "tetrahedra_without_surface.png");
  EXPECT_GT(coveredShare(frame), 0.1);
  // A rebuild (shrink, reload) shows the skin again.
  capturedOutput([&] { viewer->rebuildScene(viewer->mesh, false); });
  // A rebuild must build the skin again.
  EXPECT_NE(viewer->srfTriangleObjects.value(4 * (1 - 4), nullptr), nullptr);
}

TEST_F(MeshViewer, TheParameterFileCanTurnTheRebuiltSkinOff) {
  // checksurf 0 in the parameter file turns off the skin rebuild. The mesh is then reported as
  // having no surface, and no skin object exists.
  writeFile("default.lumoq", "checksurf 0\n");
  const std::string out = open(cubeTetrahedraText());
  EXPECT_EQ(out.find("No surface elements in the mesh"), std::string::npos) << out;
  EXPECT_NE(out.find("  % No surface entities found !\n"), std::string::npos) << out;
  EXPECT_TRUE(viewer->srfTriangleObjects.isEmpty());
}

} // namespace
