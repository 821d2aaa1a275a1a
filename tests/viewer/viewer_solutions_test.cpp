// The viewer's solution fields and sequences, state files applied to a live view, scene and plane centres,
// and the cut plane: in a real window, with small mesh, solution and list files written by the tests.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "viewer_fixtures.h"

#include <QQuaternion>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kSquareMesh[] =
    "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n"
    "Triangles\n2\n1 2 3 1\n1 3 4 2\nEnd\n";

// Two scalar vertex fields on the square, the first one v0..v3 shifted by `offset`.
std::string twoFields(double offset) {
  std::string text = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n4\n2 1 1\n";
  for (int i = 0; i < 4; i++) text += std::to_string(i + offset) + " " + std::to_string(10 * i) + "\n";
  return text + "End\n";
}

class ViewerSolutions : public ViewerWindow<256> {
protected:
  void SetUp() override {
    ViewerWindow::SetUp();
    writeFile("m.mesh", kSquareMesh);
    for (int f = 0; f < 3; f++) writeFile("s" + std::to_string(f) + ".sol", twoFields(100 * f));
    capturedOutput([&] { viewer->displayMesh("m.mesh", "s0.sol", true); });
  }
  // Value of vertex `v` (1-based) in vertex field `field`.
  double vertexValue(int field, int v) {
    LumStatus status{};
    int n = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
    double time = 0;
    const double *values = lum_GetSolutionArray(viewer->mesh, LUM_SOL_VER, field, &n, &fieldTyp, &iteration,
                                                &time, &degree, &nbrNod, &status);
    return values && v <= n ? values[v] : -1e300;
  }
};

TEST_F(ViewerSolutions, FieldStepsStayWithinTheFieldCount) {
  ASSERT_EQ(viewer->nbrVertexFields, 2);
  ASSERT_EQ(viewer->curSol, 1);
  struct Step {
    int step, field;
    bool refreshed;
  } steps[] = {{0, 1, true}, {+1, 2, true}, {+1, 2, false}, {-1, 1, true}, {-1, 1, false}, {0, 1, true}};
  for (const Step &s : steps) {
    EXPECT_EQ(viewer->updateSolutionObjects(s.step), s.refreshed) << "step " << s.step;
    EXPECT_EQ(viewer->vertexFieldIndex, s.field) << "step " << s.step;
  }
  // With the cut plane off, a refresh leaves the cut objects to be rebuilt later.
  viewer->useCutPlane = false;
  viewer->updateSolutionObjects(0);
  EXPECT_TRUE(viewer->cutRefreshPending);
}

TEST_F(ViewerSolutions, ListFileCountsOnlyLinesWithAToken) {
  writeFile("list.txt", "s0.sol\n\n   \ns1.sol extra words\n\ts2.sol\n\n");
  viewer->renderOptions.SolOn = viewer->renderOptions.IsoOn = 0;
  std::string out = capturedOutput([&] { viewer->readSolutionList("list.txt"); });
  EXPECT_EQ(out, "  Successfully open list.txt and 3 files will be used \n");
  EXPECT_EQ(viewer->solFileList, (std::vector<std::string>{"s0.sol", "s1.sol", "s2.sol"}));
  EXPECT_EQ(viewer->curSolFile, 0);
  EXPECT_EQ(viewer->renderOptions.SolOn, 1);

  // A missing file or an empty list keeps the list read before; the empty list says so in the pane.
  out = capturedOutput([&] { viewer->readSolutionList("absent.txt"); });
  EXPECT_EQ(out, "  no file absent.txt found \n");
  out = capturedOutput([&] { viewer->readSolutionList(nullptr); });
  EXPECT_EQ(out, "  no file  found \n");
  writeFile("empty.txt", "\n  \n");
  terminal.text.clear();
  out = capturedOutput([&] { viewer->readSolutionList("empty.txt"); });
  EXPECT_EQ(out, "  ## ERROR: no entry of empty.txt names a readable file: the list is refused\n");
  EXPECT_EQ(terminal.text, "  ## ERROR: no entry of empty.txt names a readable file: the list is refused");
  EXPECT_EQ(viewer->nbrSolFiles(), 3);

  // Names are kept to 255 characters; the rest of an overlong line never counts as a further file.
  writeFile("long.txt", std::string(300, 'a') + " " + std::string(600, 'b') + "\ns2.sol\n");
  out = capturedOutput([&] { viewer->readSolutionList("long.txt"); });
  EXPECT_EQ(out, "  Successfully open long.txt and 2 files will be used \n");
  EXPECT_EQ(viewer->solFileList, (std::vector<std::string>{std::string(255, 'a'), "s2.sol"}));

  // Names without their extension are looked up as the solution reader opens them (s1 opens s1.sol).
  writeFile("bare.txt", "s1\ns2\n");
  out = capturedOutput([&] { viewer->readSolutionList("bare.txt"); });
  EXPECT_EQ(out, "  Successfully open bare.txt and 2 files will be used \n");
  EXPECT_EQ(viewer->solFileList, (std::vector<std::string>{"s1", "s2"}));
}

TEST_F(ViewerSolutions, SequenceStepsMoveThroughTheList) {
  writeFile("list.txt", "s0.sol\ns1.sol\ns2.sol\n");
  capturedOutput([&] { viewer->readSolutionList("list.txt"); });
  enum Op { Next, Previous, Animate, PlayAll };
  struct Case {
    Op op;
    int from, to;
    const char *file; // solution shown afterwards
  } cases[] = {
      {Next, 0, 1, "s1.sol"},     {Next, 2, 2, "s0.sol"},    {Previous, 2, 1, "s1.sol"},
      {Previous, 0, 0, "s0.sol"}, {Animate, 1, 2, "s2.sol"}, {Animate, 2, 0, "s0.sol"},
      {PlayAll, 2, 2, "s2.sol"},  {PlayAll, 1, 2, "s2.sol"},
  };
  for (const Case &c : cases) {
    capturedOutput([&] { viewer->loadSolution("s0.sol"); });
    viewer->curSolFile = c.from;
    capturedOutput([&] {
      switch (c.op) {
      case Next:
        viewer->nextSolution();
        break;
      case Previous:
        viewer->previousSolution();
        break;
      case Animate:
        viewer->animateSolPlayAll();
        break;
      case PlayAll:
        viewer->playAllSolutions();
        break;
      }
    });
    EXPECT_EQ(viewer->curSolFile, c.to) << "op " << c.op << " from " << c.from;
    EXPECT_EQ(viewer->solFileName, c.file) << "op " << c.op << " from " << c.from;
  }
  EXPECT_DOUBLE_EQ(vertexValue(1, 1), 200);
}

TEST_F(ViewerSolutions, StateWrittenClearedAndReadRestoresTheView) {
  viewer->trackball.setRotation(QQuaternion::fromEulerAngles(20, 30, 10));
  viewer->trackball.setTranslation(QVector3D(0.1f, -0.05f, 0));
  viewer->fovy = 25;
  viewer->renderOptions.SolOn = 1;
  viewer->renderOptions.LineOn = false;
  viewer->renderOptions.WireSiz = 0.5f;
  viewer->colormap = 2;
  LumDrawObject *hidden = viewer->findObject(7, 2);
  ASSERT_NE(hidden, nullptr);
  hidden->visible = false;
  viewer->hiddenObjects.append(hidden);
  viewer->refreshRefTextures();
  const QImage before = lumtest::grabFrame(*viewer);
  const LumStateFile written = viewer->currentState();
  capturedOutput([&] { EXPECT_EQ(viewer->saveState("view.state", true), LUM_SUCCESS); });

  // Cleared: the defaults again, every object shown.
  viewer->showHiddenObjects();
  viewer->resetView();
  viewer->renderOptions.SolOn = 0;
  viewer->renderOptions.LineOn = true;
  viewer->renderOptions.WireSiz = 0.25f;
  viewer->colormap = 0;
  viewer->fovy = 30;
  capturedOutput([&] { viewer->readStateFile("view.state", false); });

  const LumStateFile read = viewer->currentState();
  EXPECT_EQ(lum_StateFileText(read, "date"), lum_StateFileText(written, "date"));
  // Camera, display flags and colour map as they were written.
  const QVector4D rotation = viewer->trackball.rotation().toVector4D(),
                  expected = QQuaternion::fromEulerAngles(20, 30, 10).toVector4D();
  for (int c = 0; c < 4; c++) EXPECT_NEAR(rotation[c], expected[c], 1e-5) << c;
  EXPECT_NEAR(viewer->trackball.translation().x(), 0.1, 1e-6);
  EXPECT_NEAR(viewer->trackball.translation().y(), -0.05, 1e-6);
  EXPECT_DOUBLE_EQ(viewer->fovy, 25);
  EXPECT_EQ(viewer->renderOptions.SolOn, 1);
  EXPECT_FALSE(viewer->renderOptions.LineOn);
  EXPECT_FLOAT_EQ(viewer->renderOptions.WireSiz, 0.5f);
  EXPECT_EQ(viewer->colormap, 2);
  ASSERT_EQ(viewer->hiddenObjects.size(), 1);
  EXPECT_EQ(viewer->hiddenObjects[0], viewer->findObject(7, 2));
  EXPECT_FALSE(viewer->findObject(7, 2)->visible);
  const QImage after = lumtest::grabFrame(*viewer);
  for (int y = 16; y < 256; y += 32)
    for (int x = 16; x < 256; x += 32)
      EXPECT_EQ(lumtest::pixelAt(before, *viewer, x, y).rgb(), lumtest::pixelAt(after, *viewer, x, y).rgb())
          << x << "," << y;
}

TEST_F(ViewerSolutions, StateMessagesAndAZeroRotationRefused) {
  std::string out = capturedOutput([&] { viewer->saveState("plain", false); });
  EXPECT_NE(out.find("  %% Warning The name should have '.state' as extension ! \n"), std::string::npos)
      << out;
  EXPECT_TRUE(exists("plain.state"));

  const QQuaternion kept = QQuaternion::fromEulerAngles(10, 0, 0);
  viewer->trackball.setRotation(kept);
  writeFile("box.state", "Rotation\n0 0 0 0\nUseBoundingBox\n1\nBoundingBox\n0 2 0 1 0 0.5\n");
  out = capturedOutput([&] { viewer->readStateFile("box.state", true); });
  EXPECT_NE(out.find("  Opening box.state \n"), std::string::npos) << out;
  EXPECT_NE(out.find("  %% Warning the rotation 0 0 0 0 is no rotation, the view keeps its rotation \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Bounding box in state file  x:[0 2] y:[0 1] z:[0 0.5] \n"), std::string::npos) << out;
  EXPECT_TRUE(qFuzzyCompare(viewer->trackball.rotation(), kept));
  EXPECT_DOUBLE_EQ(viewer->boundingBox[1], 2);
}

// Values of the view that cannot be drawn in single precision are refused, each with a message naming its
// keyword: the view keeps what it had, the rest of the file is applied, and the reading reports the refusal.
// A rotation that is none leaves the rotation as it was with a warning, and is no refusal.
TEST_F(ViewerSolutions, ViewValuesThatCannotBeDrawnAreRefusedTheRestApplied) {
  const std::string unseen = " refused: the view would not be finite\n";
  const std::string offBox = " refused: the plane would not be finite on the scene box\n";
  const struct {
    const char *text;
    bool read;        // what readStateFile answers
    std::string said; // a line of the output; empty: no "## ERROR" line
  } rows[] = {
      {"Center 1e300 0 0", false, "## ERROR: Lumoq: center: 1e+300 0 0" + unseen},
      {"Center 3e38 0 0", false, "## ERROR: Lumoq: center: 3e+38 0 0" + unseen},
      {"Translation 1e38 1e38 0", false, "## ERROR: Lumoq: translation: 1e+38 1e+38 0" + unseen},
      {"CutPlaneEquation 1e308 0 0 0", false, "## ERROR: Lumoq: cutplaneequation: 1e+308 0 0 0" + offBox},
      {"CutPlaneEquation 3e38 3e38 0 0", false,
       "## ERROR: Lumoq: cutplaneequation: 3e+38 3e+38 0 0" + offBox},
      {"Fovy 500", false, "## ERROR: Lumoq: fovy: 500 refused: the angle must be 1e-09 to 179 degrees\n"},
      {"WindowSize 0 600", false, "  ## ERROR: WindowSize 0 600 refused: each side must be 1 to "},
      {"Rotation 1e39 0 0 0", true,
       "  %% Warning the rotation inf 0 0 0 is no rotation, the view keeps its rotation \n"},
      {"Rotation 0 1e20 1e20 0", true,
       "  %% Warning the rotation 0 1e+20 1e+20 0 is no rotation, the view keeps its rotation \n"},
      {"hello world", true, ""},
  };
  viewer->trackball.setRotation(QQuaternion::fromEulerAngles(20, 30, 10));
  for (const auto &row : rows) {
    SCOPED_TRACE(row.text);
    viewer->renderOptions.LineOn = true;
    LumStateFile expected = viewer->currentState();
    expected.lineOn = false;
    writeFile("v.state", std::string(row.text) + "\nLineOn 0\n");
    bool read = !row.read;
    const std::string out = capturedOutput([&] { read = viewer->readStateFile("v.state", false); });
    EXPECT_EQ(read, row.read);
    if (row.said.empty()) {
      EXPECT_EQ(errorLines(out), 0) << out;
    } else {
      EXPECT_NE(out.find(row.said), std::string::npos) << out;
    }
    EXPECT_EQ(lum_StateFileText(viewer->currentState(), "date"), lum_StateFileText(expected, "date"));
  }
}

TEST_F(ViewerSolutions, ScaleSolDoublesTheFieldOnceAndRefreshesDoNotScaleAgain) {
  writeFile("scale.state", "CurSol 1 ithSol 1 scalesol 2\n");
  capturedOutput([&] { viewer->readStateFile("scale.state", false); });
  EXPECT_DOUBLE_EQ(vertexValue(1, 4), 6);
  EXPECT_DOUBLE_EQ(vertexValue(2, 4), 30);
  // Rebuilding the scene keeps the view and the values.
  capturedOutput([&] { viewer->refreshThroughStateFile(); });
  capturedOutput([&] { viewer->readStateFile("scale.state", false); });
  EXPECT_DOUBLE_EQ(vertexValue(1, 4), 6);
  // A file without the keyword changes no value.
  writeFile("plain.state", "CurSol 1\n");
  capturedOutput([&] { viewer->readStateFile("plain.state", false); });
  EXPECT_DOUBLE_EQ(vertexValue(1, 4), 6);
  // Both requests again: the values of the file, less the shift, times the factor.
  writeFile("both.state", "subsol 1 scalesol 2\n");
  const std::string out = capturedOutput([&] { viewer->readStateFile("both.state", false); });
  EXPECT_NE(out.find("  A solution scaling has already done, reload the solution \n"), std::string::npos)
      << out;
  EXPECT_DOUBLE_EQ(vertexValue(1, 4), 4);
  EXPECT_DOUBLE_EQ(vertexValue(2, 4), 30);
}

TEST_F(ViewerSolutions, RefreshKeepsTheViewWithoutFiles) {
  writeFile("tmp_save_0.state", "keep me");
  viewer->trackball.setTranslation(QVector3D(0.2f, 0, 0));
  viewer->renderOptions.RenMod = 5;
  LumDrawObject *hidden = viewer->findObject(7, 2);
  ASSERT_NE(hidden, nullptr);
  hidden->visible = false;
  viewer->hiddenObjects.append(hidden);
  const auto before = std::distance(std::filesystem::directory_iterator("."), {});
  capturedOutput([&] { viewer->refreshThroughStateFile(); });
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), before);
  EXPECT_EQ(readFile("tmp_save_0.state"), "keep me");
  EXPECT_EQ(viewer->trackball.translation(), QVector3D(0.2f, 0, 0));
  EXPECT_EQ(viewer->renderOptions.RenMod, 5);
  EXPECT_NE(viewer->findObject(7, 1), nullptr);
  // The rebuilt object of the hidden reference is hidden in its turn.
  ASSERT_EQ(viewer->hiddenObjects.size(), 1);
  EXPECT_EQ(viewer->hiddenObjects[0], viewer->findObject(7, 2));
  EXPECT_FALSE(viewer->findObject(7, 2)->visible);
}

TEST_F(ViewerSolutions, CutPlaneFromPointAndNormalAndItsCentreInTheBox) {
  const double p[3] = {1, 0, 0}, n[3] = {1, 0, 0};
  viewer->setCutPlane(p, n);
  double e[4];
  viewer->getCutPlaneEquation(e);
  EXPECT_EQ(std::vector<double>(e, e + 4), (std::vector<double>{1, 0, 0, -1}));

  const double box[6] = {0, 1, 0, 1, 0, 1};
  struct Case {
    const char *label;
    double plane[4];
    double centre[3];
  } cases[] = {
      {"misses the box", {1, 0, 0, -5}, {0, 0, 0}},
      {"through the middle", {1, 0, 0, -0.5}, {0.5, 0.5, 0.5}},
      {"holds a face", {1, 0, 0, 0}, {0, 0.5, 0.5}},
      {"diagonal", {1, 1, 0, -1}, {0.5, 0.5, 0.5}},
  };
  for (const Case &c : cases) {
    double centre[3];
    LumMeshViewer::planeBoxCenter(box, c.plane, centre);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(centre[k], c.centre[k], 1e-6) << c.label << " " << k;
  }

  // The hook moves the plane centre and resets the plane's translation.
  std::copy(box, box + 6, viewer->boundingBox);
  viewer->trackball.setPlaneTranslation(QVector3D(1, 1, 1));
  viewer->updateCutPlaneObject(0, 0, 1, -0.25);
  EXPECT_EQ(viewer->trackball.planeCenter(), QVector3D(0.5f, 0.5f, 0.25f));
  EXPECT_EQ(viewer->trackball.planeTranslation(), QVector3D());
  EXPECT_DOUBLE_EQ(viewer->planeCenter[2], 0.25);
}

TEST_F(ViewerSolutions, CentringOnAPickedP2TriangleAveragesItsSixNodesOnce) {
  writeFile("p2.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices\n6\n0 0 0 0\n2 0 0 0\n0 2 0 0\n"
                       "1 -0.6 0 0\n1.3 1.3 0 0\n-0.4 1 0 0\nTrianglesP2\n1\n1 2 3 4 5 6 1\nEnd\n");
  capturedOutput([&] { viewer->displayMesh("p2.mesh", "none.sol", true); });
  LumDrawObject *all =
      viewer->surfaceObjects.value(LumSceneWindow::allReferencesSurfaceKey(lum_TypTriP2()), nullptr);
  ASSERT_NE(all, nullptr);
  viewer->pickedEntity = 1;
  viewer->pickedEntityType = all->drawType;
  viewer->centerScene(all, nullptr);
  const double mean[3] = {(0 + 2 + 0 + 1 + 1.3 - 0.4) / 6, (0 + 0 + 2 - 0.6 + 1.3 + 1) / 6, 0};
  for (int c = 0; c < 3; c++) EXPECT_NEAR(viewer->rotationCenter[c], mean[c], 1e-12) << c;
  EXPECT_TRUE(all->hasPickedPoint);
  EXPECT_EQ(viewer->centeredEntity, 1);

  // The same entity again: nothing moves.
  const double elsewhere[3] = {5, 5, 5};
  viewer->setRotationCenter(elsewhere);
  viewer->centerScene(all, nullptr);
  EXPECT_EQ(viewer->rotationCenter[0], 5);

  // The plane follows a picked entity; an entity beyond the count moves nothing.
  double out[3] = {-1, -1, -1};
  viewer->centerPlaneOnPicking(all, out);
  EXPECT_NEAR(out[1], mean[1], 1e-12);
  EXPECT_NEAR(viewer->trackball.planeCenter().y(), mean[1], 1e-6);
  viewer->pickedEntity = 2;
  double untouched[3] = {-1, -1, -1};
  viewer->centerPlaneOnPicking(all, untouched);
  EXPECT_EQ(untouched[0], -1);
}

TEST_F(ViewerSolutions, ShowingThePlaneCentreTwiceLeavesBothMarkers) {
  ASSERT_TRUE(viewer->cutPlaneMarkerObj && viewer->planeCenterObj);
  const bool cut = viewer->cutPlaneMarkerObj->visible, centre = viewer->planeCenterObj->visible;
  viewer->performShowPlaneCenter();
  EXPECT_NE(viewer->cutPlaneMarkerObj->visible, cut);
  EXPECT_NE(viewer->planeCenterObj->visible, centre);
  viewer->performShowPlaneCenter();
  EXPECT_EQ(viewer->cutPlaneMarkerObj->visible, cut);
  EXPECT_EQ(viewer->planeCenterObj->visible, centre);
}

// A solution that fails to open leaves the mesh without a field: its faces, boundary polygons included, lose
// the colouring of the field before it, and the colour bar goes with it.
TEST_F(ViewerSolutions, ASolutionThatFailsToOpenClearsTheSurfaceColouring) {
  writeFile("poly.mesh",
            "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n"
            "BoundaryPolygonHeaders\n1\n1 1\nBoundaryPolygonVertices\n4\n1 2 3 4\nEnd\n");
  writeFile("short.sol", "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n3\n1 1\n0\n1\n2\nEnd\n");
  const struct {
    const char *mesh;
    std::function<LumDrawObject *()> faces;
  } rows[] = {
      {"m.mesh",
       [&] {
         return viewer->surfaceObjects.value(LumSceneWindow::allReferencesSurfaceKey(LUM_TYP_TRI), nullptr);
       }},
      {"poly.mesh", [&] { return viewer->polygonObjects.value(-11, nullptr); }},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.mesh);
    capturedOutput([&] { viewer->displayMesh(r.mesh, "s0.sol", true); });
    viewer->renderOptions.SolOn = 1;
    LumDrawObject *all = r.faces();
    ASSERT_NE(all, nullptr);
    LumBufferObject *buffer = viewer->buffers.value(all, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer->solPalette, nullptr);
    EXPECT_TRUE(viewer->colourBarShown());
    const std::string out = capturedOutput([&] { viewer->loadSolution("short.sol"); });
    EXPECT_NE(out.find("error"), std::string::npos) << out;
    EXPECT_EQ(buffer->solPalette, nullptr) << out;
    EXPECT_FALSE(viewer->colourBarShown());
  }
}

} // namespace

namespace {

TEST_F(ViewerSolutions, PolygonAndPolyhedronCentresCountEachVertexOnce) {
  // A square polygon, and a polyhedron whose two faces are the same triangle in both orders.
  writeFile("poly.mesh",
            "MeshVersionFormatted 3\nDimension 3\nVertices\n4\n0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n"
            "BoundaryPolygonHeaders\n1\n1 5\nBoundaryPolygonVertices\n4\n1 2 3 4\n"
            "InnerPolygonHeaders\n1\n1 0\nInnerPolygonVertices\n3\n1 2 3\n"
            "PolyhedraHeaders\n1\n1 3\nPolyhedraFaces\n2\n1 -1\nEnd\n");
  capturedOutput([&] { viewer->displayMesh("poly.mesh", "none.sol", true); });
  ASSERT_NE(viewer->mesh->polygons, nullptr);
  struct Case {
    int drawType;
    double centre[3];
  } cases[] = {{83, {0.5, 0.5, 0}}, {84, {2.0 / 3, 1.0 / 3, 0}}, {81, {2.0 / 3, 1.0 / 3, 0}}};
  for (const Case &c : cases) {
    std::unique_ptr<LumDrawObject> object(LumCreateDrawObject(c.drawType, -1));
    ASSERT_NE(object, nullptr);
    viewer->pickedEntity = 1;
    viewer->pickedEntityType = c.drawType;
    double out[3] = {-1, -1, -1};
    viewer->centerPlaneOnPicking(object.get(), out);
    for (int k = 0; k < 3; k++) EXPECT_NEAR(out[k], c.centre[k], 1e-12) << c.drawType << " " << k;
    // An entity beyond the count leaves the output alone.
    viewer->pickedEntity = 2;
    double untouched[3] = {-1, -1, -1};
    viewer->centerPlaneOnPicking(object.get(), untouched);
    EXPECT_EQ(untouched[0], -1) << c.drawType;
  }
}

} // namespace

namespace {

// The lattice points of a triangle of degree d in node order, mapped onto (0,0), (1,0), (0,1).
std::vector<std::array<double, 2>> triangleNodes(int d) {
  const int *order = DefaultNodeOrdering(LUM_TRI, d);
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < (d + 1) * (d + 2) / 2; i++)
    points.push_back({static_cast<double>(order[3 * i + 1]) / d, static_cast<double>(order[3 * i + 2]) / d});
  return points;
}

TEST_F(ViewerSolutions, ACubicFieldOnAP2TriangleSetsThePaletteToItsMaximumBetweenNodes) {
  // f = 4.5 x (1 - x): 1 at the nodes x = 1/3 and 2/3, 1.125 at x = 1/2, where there is no node.
  std::string mesh = "MeshVersionFormatted 2\nDimension 3\nVertices\n6\n";
  for (const auto &p : triangleNodes(2)) mesh += std::to_string(p[0]) + " " + std::to_string(p[1]) + " 0 0\n";
  writeFile("p2.mesh", mesh + "TrianglesP2\n1\n1 2 3 4 5 6 1\nEnd\n");
  std::string sol = "MeshVersionFormatted 2\nDimension 3\nHOSolAtTrianglesP2\n1\n1 1\n3 10\n";
  for (const auto &p : triangleNodes(3)) sol += std::to_string(4.5 * p[0] * (1 - p[0])) + " ";
  writeFile("p3.sol", sol + "\nEnd\n");
  capturedOutput([&] { viewer->displayMesh("p2.mesh", "p3.sol", true); });
  viewer->renderOptions.SolOn = 1;
  viewer->renderOptions.LineOn = false;
  capturedOutput([&] { viewer->updateSolution(0); });
  ASSERT_NE(viewer->solutionPalette, nullptr);
  // The palette reaches beyond the largest nodal value, up to the field's maximum.
  EXPECT_GT(viewer->solutionPalette->levels[4], 1.1f);
  EXPECT_LT(viewer->solutionPalette->levels[4], 1.2f);

  // On screen the maximum between the nodes has the palette's top colour and the nodal maximum a lower one:
  // with the palette cut at the nodal maximum, x = 1/3 (value 1) and x = 1/2 (value 1.125) would both show
  // the top colour.
  viewer->renderOptions.IsoOn = 0;
  const QImage frame = lumtest::grabFrame(*viewer);
  lumtest::saveFrame(frame, "cubic_field_on_p2_triangle.png");
  const QMatrix4x4 mvp = viewer->renderOptions.ProjectionMatrix * viewer->renderOptions.ModelViewMatrix;
  auto colourAt = [&](double x, double y) {
    const QVector3D ndc = mvp.map(QVector3D(static_cast<float>((x - viewer->boxCenter[0]) * viewer->scale),
                                            static_cast<float>((y - viewer->boxCenter[1]) * viewer->scale),
                                            static_cast<float>(-viewer->boxCenter[2] * viewer->scale)));
    return lumtest::pixelAt(frame, *viewer, static_cast<int>((ndc.x() + 1) / 2 * viewer->width()),
                            static_cast<int>((1 - ndc.y()) / 2 * viewer->height()));
  };
  const QColor atNode = colourAt(1.0 / 3, 0.1), atMaximum = colourAt(0.5, 0.1), low = colourAt(0.12, 0.1);
  // Lighting shades the colours across the face: the hue tells the palette's colours apart.
  EXPECT_LE(atMaximum.hue(), 5); // the top of the palette
  EXPECT_GT(atNode.hue(), 10);
  EXPECT_GT(low.hue(), atNode.hue() + 30);
  EXPECT_NE(atMaximum.rgb(), frame.pixel(0, 0));
}

// A field of degree d at the nodes of the two triangles of the square, f = sin(3x) cos(2y) + x: no degree
// below 10 gives it exactly, so that each degree draws its own picture.
std::string squareField(int d) {
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  const int *order = DefaultNodeOrdering(LUM_TRI, d);
  const int n = (d + 1) * (d + 2) / 2;
  std::string text = "MeshVersionFormatted 2\nDimension 3\nHOSolAtTrianglesP1\n2\n1 1\n" + std::to_string(d) +
                     " " + std::to_string(n) + "\n";
  for (const auto &t : triangles) {
    for (int k = 0; k < n; k++) {
      double x = 0, y = 0;
      for (int c = 0; c < 3; c++) {
        x += order[3 * k + c] * corners[t[c]][0] / d;
        y += order[3 * k + c] * corners[t[c]][1] / d;
      }
      text += std::to_string(std::sin(3 * x) * std::cos(2 * y) + x) + " ";
    }
    text += "\n";
  }
  return text + "End\n";
}

// A solution opened into the shown mesh draws what it draws when opened with the mesh, whether its degree
// is above or below that of the field before it (the programs sum the field up to the degree shown).
TEST_F(ViewerSolutions, ASolutionOfAnotherDegreeDrawsAsWhenOpenedWithTheMesh) {
  for (int d : {1, 2, 5, 10}) writeFile("d" + std::to_string(d) + ".sol", squareField(d));
  auto frameOf = [](LumMeshViewer &v) {
    v.renderOptions.SolOn = 1;
    v.renderOptions.IsoOn = 0;
    return lumtest::grabFrame(v);
  };
  capturedOutput([&] { viewer->displayMesh("m.mesh", "d1.sol", true); });
  frameOf(*viewer);
  for (int d : {5, 2, 10, 1}) {
    SCOPED_TRACE(d);
    const std::string name = "d" + std::to_string(d) + ".sol";
    capturedOutput([&] { viewer->loadSolution(name.c_str()); });
    const QImage reloaded = frameOf(*viewer);
    LumMeshViewer fresh(lumtest::surfaceFormat(0), true);
    ASSERT_TRUE(lumtest::openWindow(fresh, 256, 256, 0));
    capturedOutput([&] { fresh.displayMesh("m.mesh", name.c_str(), true); });
    const QImage opened = frameOf(fresh);
    EXPECT_TRUE(reloaded == opened);
  }
}

} // namespace

namespace {

// Records what a viewer announces to its main window.
struct Announcements : QObject {
  explicit Announcements(LumMeshViewer *v) {
    using V = LumMeshViewer;
    connect(v, &V::clipChanged, this, [this] { calls += "clip "; });
    connect(v, &V::stateChanged, this, [this] { calls += "state "; });
    connect(v, &V::solutionChanged, this, [this] { calls += "sol "; });
    connect(v, &V::warpRedoRequested, this, [this] { calls += "redo-warp "; });
    connect(v, &V::warpApplyRequested, this, [this] { calls += "warp "; });
    connect(v, &V::colormapRequested, this,
            [this](int i) { calls += "colormap " + std::to_string(i) + " "; });
    connect(v, &V::fieldBoxesChanged, this, [this](int ver, int elt) { boxes = {ver, elt}; });
    connect(v, &V::meshObjectChanged, this, [this](LumObject *o) {
      object = o;
      objects++;
    });
  }
  std::string calls;
  std::pair<int, int> boxes{-1, -1};
  LumObject *object = nullptr;
  int objects = 0;
};

TEST_F(ViewerSolutions, PanelsAndFieldBoxesFollowTheViewer) {
  Announcements host(viewer.get());
  capturedOutput([&] { viewer->loadSolution("s1.sol"); });
  EXPECT_EQ(host.object, viewer->mesh);
  EXPECT_EQ(host.objects, 1);
  EXPECT_NE(host.calls.find("sol "), std::string::npos) << host.calls;
  EXPECT_EQ(host.boxes, std::make_pair(1, 0));
  viewer->updateSolution(+1);
  EXPECT_EQ(host.boxes, std::make_pair(2, 0));

  struct Case {
    int solOn, isoOn, curSol;
    std::pair<int, int> boxes;
  } cases[] = {{1, 0, 1, {2, 0}}, {0, 2, 2, {0, 1}}, {1, 0, 0, {0, 0}}, {0, 0, 1, {0, 0}}};
  for (const Case &c : cases) {
    viewer->renderOptions.SolOn = c.solOn;
    viewer->renderOptions.IsoOn = c.isoOn;
    viewer->curSol = c.curSol;
    viewer->syncSolutionWidgets();
    EXPECT_EQ(host.boxes, c.boxes) << c.solOn << c.isoOn << c.curSol;
  }
  viewer->curSol = 1;

  // A frame asked for announces nothing, a change of state is announced; drawing announces nothing.
  lumtest::processEvents(50);
  host.calls.clear();
  viewer->requestFrame();
  viewer->requestFrame();
  EXPECT_EQ(host.calls, "");
  viewer->announceChange();
  EXPECT_EQ(host.calls, "state ");
  lumtest::processEvents(50);
  host.calls.clear();
  viewer->drawNow();
  EXPECT_EQ(host.calls, "");

  // A state file with another colour map has the main window apply it; the warp asked for is applied once.
  writeFile("map.state", "Colormap\ncoolwarm\n");
  host.calls.clear();
  capturedOutput([&] { viewer->readStateFile("map.state", false); });
  EXPECT_NE(host.calls.find("colormap 3 "), std::string::npos) << host.calls;
  host.calls.clear();
  viewer->warpField = 1;
  viewer->applyRequestedWarp();
  viewer->warpApplied = true;
  viewer->applyRequestedWarp();
  EXPECT_EQ(host.calls, "warp ");
}

// Records the cut operations the viewer runs.
class CutRecorder : public LumMeshViewer {
public:
  using LumMeshViewer::LumMeshViewer;
  void updateCapping() override { calls += "capping "; }
  void updateClipping() override { calls += "clipping "; }
  std::string calls;
};

TEST_F(ViewerSolutions, AStateWithoutSolutionCapsOrClipsAndFieldChangesWaitForThePlane) {
  CutRecorder cut(lumtest::surfaceFormat(0), true);
  ASSERT_TRUE(lumtest::openWindow(cut, 128, 128, 0));
  capturedOutput([&] { cut.displayMesh("m.mesh", "none.sol", true); });
  struct Case {
    const char *text;
    const char *calls;
  } cases[] = {{"UseCutPlane 1 Capping 1\n", "capping "},
               {"UseCutPlane 1 Capping 0\n", "clipping "},
               {"UseCutPlane 0 Capping 1\n", ""}};
  for (const Case &c : cases) {
    writeFile("cut.state", c.text);
    cut.calls.clear();
    capturedOutput([&] { cut.readStateFile("cut.state", false); });
    EXPECT_EQ(cut.calls, c.calls) << c.text;
  }

  // With a field, a change while the plane is off only marks the cut objects; with the plane on they follow.
  capturedOutput([&] { cut.loadSolution("s0.sol"); });
  cut.useCutPlane = false;
  cut.calls.clear();
  cut.updateSolution(+1);
  EXPECT_EQ(cut.calls, "");
  EXPECT_TRUE(cut.cutRefreshPending);
  cut.useCutPlane = true;
  cut.capping = false;
  cut.updateSolution(-1);
  EXPECT_EQ(cut.calls, "clipping ");
  EXPECT_FALSE(cut.cutRefreshPending);
}

} // namespace
