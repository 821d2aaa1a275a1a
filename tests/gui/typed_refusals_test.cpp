// Refused typed values are said in the window where they were typed: every place that reads a typed value
// (the panels' edits, the bottom bar's input line, the window-size dialog) prints its refusal line on
// standard output and in the window's terminal pane, and nothing changes.
#include "gl_test_harness.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/panel.h"
#include "gui_fixtures.h"
#include "scene/camera.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using guitest::console;
using guitest::kGrid;
using guitest::MeshRun;

namespace {

// Field 1 a scalar, field 2 the vector (1, 1) at each vertex.
const char *const kFields = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n9\n2 1 2\n"
                            "0 1 1\n1 1 1\n2 1 1\n1 1 1\n2 1 1\n3 1 1\n2 1 1\n3 1 1\n4 1 1\nEnd\n";

// A fixture on one window that shows the grid mesh with the two fields of kFields loaded. Its
// helpers find that window's controls by object name and drive them as a user would, so each test
// row below takes only a few calls.
class TypedRefusals : public MeshRun {
protected:
  // The base SetUp must run before open, and the mesh must be open before its solution is loaded.
  // The solution is loaded before the state file is read. All of it runs inside console, so the
  // lines these steps print are captured here and never reach a row's output.
  void SetUp() override {
    MeshRun::SetUp();
    open(1, kGrid);
    const QString sol = guitest::writeText(folder, "m.sol", kFields);
    const QString state = guitest::writeText(folder, "m.state", "SolOn\n1\nEnd\n");
    console([&] {
      // The QByteArray from toLocal8Bit is a temporary that lives until the end of the full
      // expression, so the pointer from constData stays valid for the whole call.
      w()->viewer->loadSolution(sol.toLocal8Bit().constData());
      w()->viewer->readStateFile(state.toLocal8Bit().constData(), false);
      // The panels enable the field's controls at their refresh.
      QCoreApplication::processEvents();
    });
  }
  // The one window opened in SetUp; every control the tests look up belongs to it.
  LumMeshViewerWidget *w() const { return run[0]; }
  // The control of the window whose name is `pattern` with the window number; the `which`-th of that name.
  template <class T> T *named(const char *pattern, int which = 0) const {
    // The window's index is put into the pattern only where the pattern holds %1; names such as
    // "Input" are used as they stand. With index 1, "cli:bEdi:%1" becomes "cli:bEdi:1".
    const QString name = QString(pattern).contains("%1") ? QString(pattern).arg(w()->index) : pattern;
    // findChildren searches the whole widget tree below the window, so controls inside panels are
    // found too.
    const QList<T *> found = w()->findChildren<T *>(name);
    // If `which` is past the number of matches, the result is null; set and press stop the test on
    // that.
    return which < found.size() ? found[which] : nullptr;
  }
  // setText does not emit the line edit's editingFinished or returnPressed signals, so nothing is
  // read yet. This lets a row fill several edits and then have a single button or Return read them
  // together.
  void set(const char *pattern, const char *text, int which = 0) {
    QLineEdit *edit = named<QLineEdit>(pattern, which);
    ASSERT_NE(edit, nullptr) << pattern;
    // A failed ASSERT here returns only from set; the row's lambda goes on to its next call.
    edit->setText(text);
  }
  // Types `text` in the edit and presses Return, as a user finishes a value.
  void enter(const char *pattern, const char *text) {
    set(pattern, "");
    // The edit was emptied first, so the key events replace its text instead of adding to it.
    // Return then finishes the value, which is the path a user takes.
    QTest::keyClicks(named<QLineEdit>(pattern), text);
    QTest::keyClick(named<QLineEdit>(pattern), Qt::Key_Return);
  }
  // click() emits the button's signals at once, so the reading and its printed lines happen inside
  // the row's console capture.
  void press(const char *pattern) {
    QAbstractButton *button = named<QAbstractButton>(pattern);
    ASSERT_NE(button, nullptr) << pattern;
    button->click();
  }
  // Leaves the edit, as a user does by clicking elsewhere: the edit loses the focus.
  void leave(const char *pattern) {
    // The focus-out event is delivered straight to the edit by sendEvent. The edit reacts as to a
    // real loss of focus, without another widget taking the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(named<QLineEdit>(pattern), &out);
  }
};

// A row a place: what the user types and does there, and the refusal line printed, once however often the
// same text is read (on Return, on leaving the edit, by a button); an edit that holds a value in force shows
// it again after the refusal.
TEST_F(TypedRefusals, EachRefusalIsPrintedInTheTerminalPane) {
  // The largest window side as decimal text; it goes into the expected lines of the two
  // window-size rows.
  const std::string side = std::to_string(w()->viewer->maxWindowSide());
  // A name of more than 1023 bytes, in folders that do not exist.
  const QString longName = folder.filePath(QString("folder/").repeated(150) + "m");
  // The expected line quotes the byte count of the name with ".meshb" added, counted in UTF-8.
  const std::string longBytes = std::to_string((longName + ".meshb").toUtf8().size());
  guitest::DialogSeen seen;
  // What the b edit must show after its refusal: the plane's b coefficient as the panel formats
  // it. It is read only when called, after the row has acted.
  auto cutPlaneB = [&] {
    double plane[4];
    w()->viewer->getCutPlaneEquation(plane);
    return LumPanel::planeCoefficientText(plane[1]);
  };
  // place names the row in failure traces. line must appear once in standard output and must be,
  // with its trailing blanks and newline cut, the whole text of the terminal pane.
  const struct {
    const char *place;
    std::function<void()> act;
    std::string line;
    const char *edit = nullptr;            // an edit with a value in force, and that value
    std::function<QString()> inForce = {}; // after the refusal
  } rows[] = {
      {"cut plane coefficient", [&] { enter("cli:bEdi:%1", "abc"); },
       "  %% WARNING: Cut plane b: \"abc\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed "
       "\n"},
      {"cut plane beyond single precision on the box",
       [&] {
         set("cli:aEdi:%1", "3e38");
         set("cli:bEdi:%1", "0");
         set("cli:cEdi:%1", "0");
         // Return in the d edit reads the whole plane, including the values set before it, which
         // is why the expected line quotes all four: 3e38 is a finite single-precision value, but
         // the plane overflows on the scene box.
         enter("cli:dEdi:%1", "1");
       },
       "  %% WARNING: Cut plane 3e+38 0 0 1: its values overflow single precision on the scene box, nothing "
       "changed \n"},
      {"plane from 3 points, a coordinate",
       [&] {
         // Eight of the nine coordinates get 0, so the only bad text is in P3 Z and that field's
         // name is the one the line gives.
         for (const char *p :
              {"defPlaneP1XEdi_%1", "defPlaneP1YEdi_%1", "defPlaneP1ZEdi_%1", "defPlaneP2XEdi_%1",
               "defPlaneP2YEdi_%1", "defPlaneP2ZEdi_%1", "defPlaneP3XEdi_%1", "defPlaneP3YEdi_%1"})
           set(p, "0");
         set("defPlaneP3ZEdi_%1", "1x");
         press("defPlaneGenerateBox:%1");
       },
       "  %% WARNING: P3 Z: \"1x\" is not a finite number, nothing changed \n"},
      {"plane from 3 points on one line",
       [&] {
         set("defPlaneP3ZEdi_%1", "0");
         // Rows run in order on the same window. Here the other eight coordinates are still 0 from
         // the row before, so with P3 Z now 0 all three points are equal.
         press("defPlaneGenerateBox:%1");
       },
       "  %% WARNING: Def plane from 3 pts: P1, P2 and P3 are equal or on one line, nothing changed \n"},
      {"plane from 3 points beyond single precision",
       [&] {
         set("defPlaneP2XEdi_%1", "1e200");
         set("defPlaneP3YEdi_%1", "1e200");
         // The points are (0,0,0), (1e200,0,0) and (0,1e200,0). They are distinct and not on one
         // line, but they are far beyond the single-precision largest value of about 3.4e38.
         press("defPlaneGenerateBox:%1");
       },
       "  %% WARNING: Def plane from 3 pts: the plane through P1, P2 and P3 is beyond single precision, "
       "nothing changed \n"},
      {"plane from 3 points, an empty field",
       [&] {
         set("defPlaneP2XEdi_%1", "");
         // An empty coordinate gets its own line, not the number reader's refusal.
         press("defPlaneGenerateBox:%1");
       },
       "  %% WARNING: one field (P1 or P2 or P3) is empty \n"},
      {"palette level",
       [&] {
         set("cli:pal2Edi:%1", "1,5,5");
         // This field takes a decimal comma, but "1,5,5" has two commas and is not one number.
         press("updPalBox:%1");
       },
       "  %% WARNING: Pal 2: \"1,5,5\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed \n"},
      {"palette levels that decrease",
       [&] {
         const char *levels[5] = {"5", "4", "3", "2", "1"};
         // Builds the names cli:pal1Edi:%1 to cli:pal5Edi:%1. Each of the five levels is a valid
         // number on its own; only their decreasing order is refused.
         for (int i = 0; i < 5; i++) set(("cli:pal" + std::to_string(i + 1) + "Edi:%1").c_str(), levels[i]);
         press("updPalBox:%1");
       },
       "  % Warning: the palette levels 5 4 3 2 1 decrease: the palette is kept\n"},
      {"cut-off",
       [&] {
         set("cli:CutoffBelowEdi:%1", "nan");
         // The cut-off reader takes -inf and inf, but it still refuses nan.
         press("updCutOffBox:%1");
       },
       "  %% WARNING: Cutoff below: \"nan\" is not a number from -3.40282e+38 to 3.40282e+38, -inf or inf, "
       "nothing changed \n"},
      {"filter range",
       [&] {
         set("cli:qal1Min:%1", "abc");
         press("qal1FilBox:%1");
       },
       "  %% WARNING: Quality 1 min: \"abc\" is not a finite number, nothing changed \n"},
      {"Jacobian filter range",
       [&] {
         set("cli:jac1Max:%1", "");
         // An emptied edit is quoted as the word empty rather than as a quoted text.
         press("jacFilBox:%1");
       },
       "  %% WARNING: Jacobian max: empty is not a finite number, nothing changed \n"},
      {"solution filter range",
       [&] {
         set("solMin:%1", "0x10");
         // The filter's reader does not take hexadecimal.
         press("solFilBox:%1");
       },
       "  %% WARNING: Solution min: \"0x10\" is not a finite number, nothing changed \n"},
      {"view centre", [&] { enter("cli:Center2Edi:%1", "nan"); },
       "  %% WARNING: Center y: \"nan\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed "
       "\n"},
      {"rotation that is no number", [&] { enter("cli:Rot1Edi:%1", "abc"); },
       "  %% WARNING: Rotation w: \"abc\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed "
       "\n"},
      {"rotation whose matrix overflows",
       [&] {
         // The rotation edits are w, x, y, z in the order Rot1 to Rot4. Each value passes the
         // reader, since 3e38 is below the single-precision maximum, but the quaternion (0, 3e38,
         // 0, 0) is refused as a rotation.
         for (const char *p : {"cli:Rot1Edi:%1", "cli:Rot3Edi:%1", "cli:Rot4Edi:%1"}) set(p, "0");
         // Return in the x edit reads all four values that were set before it.
         enter("cli:Rot2Edi:%1", "3e38");
       },
       "  %% Warning the rotation 0 3e+38 0 0 is no rotation, the view keeps its rotation \n"},
      {"reference list",
       [&] {
         set("chgRefOut_%1", "7");
         set("chgRefNum_%1", "1.5");
         // The new reference 7 is valid, so the refusal comes from the element list "1.5".
         press("chgEltRefAnalyseBox:%1");
       },
       "  %% WARNING: Num Elements: \"1.5\" is not a list of integers (digits, blanks, commas and dashes), "
       "nothing changed \n"},
      {"new reference",
       [&] {
         set("chgRefOut_%1", "7x");
         set("chgRefNum_%1", "1");
         // Here the list "1" is valid, and the integer reader refuses "7x".
         press("chgEltRefAnalyseBox:%1");
       },
       "  %% WARNING: New reference: \"7x\" is not an integer from -2147483648 to 2147483647, nothing "
       "changed \n"},
      {"vertex to merge into",
       [&] {
         set("mrgVerPicked1Edi%1", "1");
         set("mrgVerPicked2Edi%1", "2.5");
         // The first vertex is valid; the second, "2.5", is no integer.
         press("mrgVerPickedUpdateBox:%1");
       },
       "  %% WARNING: Into Vertex: \"2.5\" is not an integer from -2147483648 to 2147483647, nothing changed "
       "\n"},
      {"warp scale", [&] { enter("cli:warpScaleEdi:%1", "abc"); },
       "  %% WARNING: Scale Factor Warp: \"abc\" is not a finite number, nothing changed \n"},
      {"warp beyond single precision",
       [&] {
         // A scale of 1e308 is finite, so it is accepted and stays in force. A later row expects
         // its edit to show "1e+308".
         enter("cli:warpScaleEdi:%1", "1e308");
         // Field 2 is the vector (1, 1) at every vertex, so every coordinate would move by about
         // 1e308, past what single precision holds. The scale is entered before the field is
         // chosen and the box checked, so the warp applied then uses it.
         w()->viewer->warpField = 2;
         named<QCheckBox>("cli:warpCrdBox:%1")->setCheckState(Qt::Checked);
       },
       "%Warning: Warp: scaling 1e+308 moves vertices beyond single precision: nothing moves \n"},
      {"list far past the mesh",
       [&] {
         set("triDelEdi%1", "1-2000000000");
         // The mesh has 8 triangles, and twice that is below 2^20, so the bound is 1048576. The
         // count, 2000000000, is far past it.
         press("triDelBoxUpdate:%1");
       },
       "  %% WARNING: Indices of triangles: 2000000000 numbers typed, at most 1048576 are read: the list is "
       "refused, nothing changed \n"},
      {"vertex coordinate",
       [&] {
         set("verRelocVertexEdi%1", "5");
         set("verRelocCoordXEdi%1", "1");
         set("verRelocCoordYEdi%1", "inf");
         set("verRelocCoordZEdi%1", "0");
         // Vertex 5 and the x and z coordinates are valid; only y, "inf", is refused as not
         // finite.
         press("verRelocBoxUpdate:%1");
       },
       "  %% WARNING: Coord y: \"inf\" is not a finite number, nothing changed \n"},
      {"plot over line point",
       [&] {
         // All six points are set to 0 first, so P2 X is the only bad field; the set after the
         // loop replaces its 0 with "2;3".
         for (const char *p : {"plotLineP1XEdi_%1", "plotLineP1YEdi_%1", "plotLineP1ZEdi_%1",
                               "plotLineP2XEdi_%1", "plotLineP2YEdi_%1", "plotLineP2ZEdi_%1"})
           set(p, "0");
         set("plotLineP2XEdi_%1", "2;3");
         press("plotLineExtractBox:%1");
       },
       "  %% WARNING: P2 X: \"2;3\" is not a finite number, nothing changed \n"},
      {"plot over line, an empty field",
       [&] {
         set("plotLineP2XEdi_%1", "");
         // The other five fields still hold 0 from the row before.
         press("plotLineExtractBox:%1");
       },
       "  %% WARNING: one field (P1 or P2) is empty \n"},
      {"state manager plane",
       [&] {
         set("cli:aStateEdi:%1", "1e39");
         // 1e39 is past the single-precision maximum, so the state manager's plane reader refuses
         // it.
         press("updClipStateBox:%1");
       },
       "  %% WARNING: Cut plane a: \"1e39\" is not a number from -3.40282e+38 to 3.40282e+38, nothing "
       "changed \n"},
      {"input line, a text that is no command", [&] { enter("Input", "abc"); },
       "  %% WARNING: Input: \"abc\" is not an entity number (1 or more), \"ref <list>\" or \"ver "
       "<vertex>\", "
       "nothing picked \n"},
      {"input line, a vertex past the mesh", [&] { enter("Input", "ver 99"); },
       "  %% WARNING: Input: vertex 99 is not a number from 1 to 9, nothing picked \n"},
      {"input line, a list", [&] { enter("Input", "ref 1/2"); },
       "  %% WARNING: Input: \"1/2\" is not a list of integers (digits, blanks, commas and dashes), nothing "
       "changed \n"},
      {"window size text", [&] { w()->applyWindowSize("800 by 600"); },
       "  %% WARNING: Window size: \"800 by 600\" is not a width x height of whole numbers from 1 to " +
           side + ", nothing changed \n"},
      {"window size too big", [&] { w()->applyWindowSize("99999 x 600"); },
       "  ## ERROR: Window size 99999 600 refused: each side must be 1 to " + side + "\n"},
      {"file name too long",
       [&] {
         // The answer is registered before the action, so the dialog that the save opens returns
         // the long name at once.
         guitest::answerFileDialog(&seen, longName, true);
         w()->saveMeshAct->trigger();
       },
       "  ## ERROR: file name of " + longBytes + " bytes refused: at most 1023 bytes\n"},
      {"solution filter minimum above maximum",
       [&] {
         set("solMin:%1", "1e300");
         set("solMax:%1", "0");
         // Both values are finite, so they pass the readers; the refusal is for their order.
         press("solFilBox:%1");
       },
       "#ERROR min given 1e+300 is greater than max given 0 \n"},
      {"solution filter minimum a little above maximum",
       [&] {
         set("solMin:%1", "1,0000001");
         set("solMax:%1", "1");
         // "1,0000001" is read with its decimal comma as 1.0000001, only 1e-7 above the maximum.
         // The line prints it in full; with six significant digits it would show 1 and look equal
         // to the maximum.
         press("solFilBox:%1");
       },
       "#ERROR min given 1.0000001 is greater than max given 1 \n"},
      {"Jacobian filter minimum above maximum",
       [&] {
         set("cli:jac1Min:%1", "3");
         set("cli:jac1Max:%1", "2");
         // The Jacobian filter refuses a minimum above the maximum, the same as the solution
         // filter.
         press("jacFilBox:%1");
       },
       "#ERROR min given 3 is greater than max given 2 \n"},
      {"Jacobian filter minimum a little above maximum",
       [&] {
         set("cli:jac1Min:%1", "2,00000002");
         set("cli:jac1Max:%1", "2");
         // With six significant digits, 2.00000002 would print as 2; the line keeps every digit
         // that was typed.
         press("jacFilBox:%1");
       },
       "#ERROR min given 2.00000002 is greater than max given 2 \n"},
      {"warp by a field that is no vector field",
       [&] {
         // Field 1 is the scalar field, so it cannot move the vertices.
         w()->viewer->warpField = 1;
         named<QCheckBox>("cli:warpCrdBox:%1")->setCheckState(Qt::Checked);
       },
       "%Warning: Warp: field 1 is no vector field of the 9 vertices: nothing moves \n"},
      {"triangles past the mesh",
       [&] {
         set("triDelEdi%1", "5,9-12");
         // "5,9-12" names five triangles: 5, 9, 10, 11 and 12. Four of them are past the 8 the
         // mesh has, so none is removed.
         press("triDelBoxUpdate:%1");
       },
       "  %% WARNING: Indices of triangles: 4 of the 5 values are not from 1 to 8 (the first 9): nothing "
       "removed \n"},
      {"corners past the mesh",
       [&] {
         set("addListCorEdi%1", "3 10");
         // The mesh has 9 vertices, so 10 is the one value out of range.
         press("addListCorBoxUpdate:%1");
       },
       "  %% WARNING: Indices of vertices: 1 of the 2 values is not from 1 to 9 (10): no corner added \n"},
      {"vertex to merge past the mesh",
       [&] {
         set("mrgVerPicked1Edi%1", "12");
         set("mrgVerPicked2Edi%1", "1");
         // Vertex 12 is past the 9 vertices; the target vertex 1 is valid.
         press("mrgVerPickedUpdateBox:%1");
       },
       "  %% WARNING: Merge Vertex: 12 is not from 1 to 9: no vertex merged \n"},
      {"cut plane coefficient, on Return, leaving it and Update",
       [&] {
         // The same text is read three times: on Return, on leaving the edit and by Update. The
         // loop's find and rfind check that the line is printed only once.
         enter("cli:bEdi:%1", "abc");
         leave("cli:bEdi:%1");
         press("updBox:%1");
       },
       "  %% WARNING: Cut plane b: \"abc\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed "
       "\n",
       "cli:bEdi:%1", cutPlaneB},
      {"translation beyond single precision, on Return and leaving it",
       [&] {
         // 1e300 is a finite double, but the translation reader refuses it as beyond single
         // precision. The edit then shows 0, the translation in force.
         enter("cli:Trans1Edi:%1", "1e300");
         leave("cli:Trans1Edi:%1");
       },
       "  %% WARNING: Translation x: \"1e300\" is not a number from -3.40282e+38 to 3.40282e+38, nothing "
       "changed \n",
       "cli:Trans1Edi:%1", [] { return QString("0"); }},
      {"palette level, on Return, leaving it and Update",
       [&] {
         // After the refusal, the edit shows the second level of the palette in force.
         enter("cli:pal2Edi:%1", "2x");
         leave("cli:pal2Edi:%1");
         press("updPalBox:%1");
       },
       "  %% WARNING: Pal 2: \"2x\" is not a number from -3.40282e+38 to 3.40282e+38, nothing changed \n",
       "cli:pal2Edi:%1",
       [&] { return QString("%1").arg(w()->viewer->solutionPalette->levels[1], 0, 'g', -1); }},
      {"cut-off, on Return, leaving it and Update",
       [&] {
         // 1e39 is refused, and the edit then shows inf, the cut-off in force at this point.
         enter("cli:CutoffAboveEdi:%1", "1e39");
         leave("cli:CutoffAboveEdi:%1");
         press("updCutOffBox:%1");
       },
       "  %% WARNING: Cutoff above: \"1e39\" is not a number from -3.40282e+38 to 3.40282e+38, -inf or inf, "
       "nothing changed \n",
       "cli:CutoffAboveEdi:%1", [] { return QString("inf"); }},
      {"warp scale, on Return and leaving it",
       [&] {
         // The scale in force is still the 1e308 that an earlier row set.
         enter("cli:warpScaleEdi:%1", "1y");
         leave("cli:warpScaleEdi:%1");
       },
       "  %% WARNING: Scale Factor Warp: \"1y\" is not a finite number, nothing changed \n",
       "cli:warpScaleEdi:%1", [] { return QString("1e+308"); }},
      {"filter range, the filter twice",
       [&] {
         set("cli:qal1Min:%1", "1x");
         // Pressing the filter again with the same refused text does not print the line a second
         // time.
         press("qal1FilBox:%1");
         press("qal1FilBox:%1");
       },
       "  %% WARNING: Quality 1 min: \"1x\" is not a finite number, nothing changed \n"},
      {"input line, a vertex number that is no number", [&] { enter("Input", "ver 1e300"); },
       "  %% WARNING: Input: \"1e300\" is not a vertex number from 1 to 9, nothing picked \n"},
  };
  // The mesh pointer is taken once; each row is checked against this same object.
  const LumObject *mesh = w()->viewer->mesh;
  ASSERT_NE(mesh, nullptr);
  // A copy of the coordinates before any row runs: three values for each of Ver.nbr + 1 entries.
  const std::vector<double> coordinates(mesh->crdVer, mesh->crdVer + 3 * (mesh->Ver.nbr + 1));
  for (const auto &r : rows) {
    SCOPED_TRACE(r.place);
    // The pane is cleared for each row, so its text is that row's lines only.
    w()->terminal.clear();
    const std::string out = console(r.act);
    EXPECT_NE(out.find(r.line), std::string::npos) << out;
    std::string shown = r.line;
    // The pane holds the line without its trailing blank and newline.
    shown.erase(shown.find_last_not_of(" \n") + 1);
    // An exact match, so a row that also puts any other line in the pane fails.
    EXPECT_EQ(w()->terminal.toPlainText().toStdString(), shown);
    // The first and last occurrence coincide only when the line is printed exactly once.
    EXPECT_EQ(out.find(r.line), out.rfind(r.line)) << "said once: " << out;
    // Only the rows that name an edit check the value it shows after the refusal.
    if (r.edit) {
      EXPECT_EQ(named<QLineEdit>(r.edit)->text(), r.inForce());
    }
    // No row, including the warp rows, may move a vertex or remove a triangle from the 8.
    EXPECT_EQ(std::vector<double>(mesh->crdVer, mesh->crdVer + coordinates.size()), coordinates);
    EXPECT_EQ(w()->viewer->mesh->Tri.nbr, 8);
  }
}

// After a refusal the edit shows the value in force as it reads back: leaving the edit, or the button that
// reads it, then applies that very value, whatever its digits: nothing moves on the screen, and the palette
// does not become one the user fixed. A value in force that the user confirms (Return in its edit, or typed
// again, after a refusal too) applies as any value typed: the centre drops the translation, the rotation is
// set again.
TEST_F(TypedRefusals, TheValueInForceShownAgainChangesNothing) {
  LumMeshViewer *v = w()->viewer;
  // The rotation is given from Euler angles, so that it is not the identity.
  const std::array<double, 4> turn = quaternionFromEuler(0.3, -0.7, 1.1);
  const QQuaternion rotation(static_cast<float>(turn[0]), static_cast<float>(turn[1]),
                             static_cast<float>(turn[2]), static_cast<float>(turn[3]));
  // These values carry more than six significant digits. A shown value that was cut to six digits
  // would not read back equal, and the view would move.
  const QVector3D translation(0.123456789f, -0.0987654321f, 0);
  const double centre[3] = {1.0123456789, 0.987654321, 0};
  QQuaternion shownRotation; // as the view shows it, turned by the trackball's rest
  const float levels[5] = {0.1234567f, 1.2345678f, 2.3456789f, 3.4567891f, 4.5678912f};
  // cutoff is a float literal stored in a double, so it compares equal to the single-precision
  // value the cut-off keeps.
  const double cutoff = 3.21987654f, scale = 0.123456789012345;
  // Presses Return without typing, which confirms the text the edit already shows.
  auto returnIn = [&](const char *pattern) { QTest::keyClick(named<QLineEdit>(pattern), Qt::Key_Return); };
  // Retypes exactly the text the edit shows, as a user confirming it by hand.
  auto typeShown = [&](const char *pattern) {
    const QString shown = named<QLineEdit>(pattern)->text();
    enter(pattern, shown.toUtf8().constData());
  };
  // A confirmed centre applies anew: the centre stays as given and the translation drops to zero.
  auto recentred = [&] {
    return std::equal(centre, centre + 3, v->rotationCenter) && v->trackball.translation() == QVector3D();
  };
  // The rotation stored is the one shown, no longer the one given (the view shows it turned by the rest).
  auto rotationSetAgain = [&] { return v->trackball.rotation_ == shownRotation; };
  const struct {
    const char *place;
    std::function<void()> act;
    std::function<bool()> inForce;
    // Rows whose value is not confirmed must change nothing on screen; the pixel comparison is
    // made only for them.
    bool confirmed = false; // the value is the user's: it applies, and the picture may move
  } rows[] = {
      // The values confirmed first: a row that is refused leaves its edits as the refusal showed them, and
      // so they stay for the rows after it, the refusal's until a value is typed in them.
      {"centre in force, Return in it", [&] { returnIn("cli:Center1Edi:%1"); }, recentred, true},
      {"centre in force typed again", [&] { typeShown("cli:Center2Edi:%1"); }, recentred, true},
      {"centre in force typed again after a refusal",
       [&] {
         // The refusal makes the edit show the value in force again, and typing that shown text
         // then confirms it.
         enter("cli:Center1Edi:%1", "x");
         typeShown("cli:Center1Edi:%1");
       },
       recentred, true},
      {"rotation in force, Return in it", [&] { returnIn("cli:Rot3Edi:%1"); }, rotationSetAgain, true},
      {"rotation in force typed again after a refusal",
       [&] {
         enter("cli:Rot2Edi:%1", "abc");
         typeShown("cli:Rot2Edi:%1");
       },
       rotationSetAgain, true},
      {"rotation, on Return and leaving it",
       [&] {
         // Leaving the w edit as well, where nothing was refused, reads back its shown value and
         // must leave the rotation unchanged.
         enter("cli:Rot2Edi:%1", "abc");
         leave("cli:Rot2Edi:%1");
         leave("cli:Rot1Edi:%1");
       },
       [&] { return v->trackball.rotation() == shownRotation; }},
      {"translation, on Return and leaving it",
       [&] {
         enter("cli:Trans1Edi:%1", "1e300");
         leave("cli:Trans1Edi:%1");
       },
       [&] { return v->trackball.translation() == translation; }},
      {"centre, on Return and leaving it",
       [&] {
         enter("cli:Center1Edi:%1", "x");
         leave("cli:Center1Edi:%1");
       },
       [&] {
         return std::equal(centre, centre + 3, v->rotationCenter) &&
                v->trackball.translation() == translation;
       }},
      {"palette level, on Return, leaving it and Update Palette",
       [&] {
         enter("cli:pal2Edi:%1", "2x");
         leave("cli:pal2Edi:%1");
         press("updPalBox:%1");
       },
       [&] {
         // The palette keeps its levels, and it must not become one the user fixed, so the
         // use-palette box stays unchecked.
         return std::equal(levels, levels + 5, v->solutionPalette->levels) &&
                !v->solutionPalette->userFixed &&
                named<QCheckBox>(":UsePalBox:%1")->checkState() == Qt::Unchecked;
       }},
      {"cut-off, on Return, leaving it and Update CutOff",
       [&] {
         enter("cli:CutoffAboveEdi:%1", "1e39");
         leave("cli:CutoffAboveEdi:%1");
         press("updCutOffBox:%1");
       },
       [&] { return v->renderOptions.CutoffAboveVal == cutoff; }},
      {"warp scale, on Return and leaving it",
       [&] {
         enter("cli:warpScaleEdi:%1", "1y");
         leave("cli:warpScaleEdi:%1");
       },
       [&] { return v->warpScale == scale; }},
  };
  // Every row starts from the same state, so a row does not depend on the values the rows before
  // it leave, apart from its edits' text.
  for (const auto &r : rows) {
    SCOPED_TRACE(r.place);
    console([&] {
      v->trackball.setRotation(rotation);
      v->trackball.setTranslation(translation);
      std::copy(centre, centre + 3, v->rotationCenter);
      v->solutionPalette->userFixed = false;
      v->solutionPalette->setLevels(levels);
      v->renderOptions.CutoffAboveOn = true;
      v->renderOptions.CutoffAboveVal = cutoff;
      v->warpScale = scale;
      // The widgets are refreshed so that the edits show the values just set.
      w()->updateWidgetState();
      w()->updateWidgetSol();
      w()->setwarpithSolBox();
    });
    // Read after the refresh: the rotation as the view shows it, turned by the trackball's rest.
    shownRotation = v->trackball.rotation();
    // Guards the rows below: if the stored and shown rotations were equal, rotationSetAgain could
    // not tell a confirmed rotation from an untouched one.
    ASSERT_NE(v->trackball.rotation_, shownRotation);
    // Before acting, only an unconfirmed row already meets its condition; a confirmed row must be
    // the cause of its own change.
    ASSERT_EQ(r.inForce(), !r.confirmed);
    QImage before, after;
    // The frames are grabbed inside console so that drawing does not print into the test's output.
    console([&] { before = lumtest::grabFrame(*v); });
    console(r.act);
    EXPECT_TRUE(r.inForce());
    console([&] { after = lumtest::grabFrame(*v); });
    if (!r.confirmed) {
      EXPECT_EQ(lumtest::changedPixels(before, after), 0);
    }
  }
}

// A refusal of what a gesture gave (a file chosen, a warp asked for by the batch modes as each line is drawn)
// is said at each gesture, with no typing between them: the second one is no repeat of a reading.
TEST_F(TypedRefusals, AGestureRefusedAgainIsSaidAgain) {
  // The same overlong name as in the first test; its byte count with ".meshb" is quoted in the
  // line.
  const QString longName = folder.filePath(QString("folder/").repeated(150) + "m");
  const std::string longBytes = std::to_string((longName + ".meshb").toUtf8().size());
  guitest::DialogSeen seen;
  // A row here is a gesture done twice and the line each gesture must print.
  struct Row {
    const char *place;
    std::function<void()> act;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"the same long file name chosen twice",
       [&] {
         // The dialog answer is registered anew at each call, so the second save also gets the
         // long name.
         guitest::answerFileDialog(&seen, longName, true);
         w()->saveMeshAct->trigger();
       },
       "  ## ERROR: file name of " + longBytes + " bytes refused: at most 1023 bytes\n"},
      {"a warp by a field that is no vector field, asked for twice",
       [&] {
         w()->viewer->warpField = 1;
         // The warp is asked for directly, as the batch modes do for each line they draw, with no
         // edit read in between.
         w()->viewer->applyRequestedWarp();
       },
       "%Warning: Warp: field 1 is no vector field of the 9 vertices: nothing moves \n"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.place);
    // The two gestures run back to back, with no typing between them.
    const std::string out = console([&] {
      r.act();
      r.act();
    });
    const size_t first = out.find(r.line);
    ASSERT_NE(first, std::string::npos) << out;
    // A second occurrence after the first shows that the refusal was printed again.
    EXPECT_NE(out.find(r.line, first + 1), std::string::npos) << "said twice: " << out;
  }
}

} // namespace
