// The local mesh modifications panel. Five collapsed sections: the three edge edits (one table row each),
// the vertex relocation and the triangle deletion.
//
// Index lists are read as integer range lists by the counted reader (viewer/typed_list.h) and never have
// their commas turned into decimal points: "1,2,3" is three indices. A deletion list that names a triangle
// twice deletes it once. Each coordinate edit holds one finite number (gui/typed_number.h; a comma separates
// words there too). The fill buttons check every number they take from a pick against the mesh shown, and
// skip what names nothing.
#include "gui/panels/local_modifications_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/tool_box.h"
#include "gui/typed_number.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Panel = LumLocalModificationsPanel;

// One edge edit: its section, control names and texts, the word of its argument sentences, the viewer's
// mode flag and edit, and the slots of its controls.
struct EdgeRow {
  // Each control name holds %1 for the panel's index. `label` is both the row's caption and the
  // list name quoted in the reader's warnings, and `word` completes the argument-count sentences
  // of editTypedEdge.
  const char *section, *label, *edit, *fill, *update, *updateText, *mode, *modeText, *word;
  // A member pointer into the viewer, reached as viewer->*flag. setEdgeMode clears all three flags
  // and sets the one of its row, so at most one edge mode is on in a viewer.
  bool LumSceneWindow::*flag;
  // The viewer's own edge edit, called with the two typed vertex indices once exactly two have
  // been read.
  void (LumMeshViewer::*act)(int, int);
  // connections() wires the mode slot to the box's stateChanged and the other two slots to their
  // buttons' clicked.
  void (Panel::*modeSlot)(int);
  void (Panel::*fillSlot)();
  void (Panel::*updateSlot)();
};

// Entry e serves edge edit e of the EdgeEdit enum and the controls in edges[e], so the rows must
// stay in the order Swap, Split, Collapse.
const EdgeRow kEdgeRows[3] = {
    {"Edge Swap", "Indices of edge to swap", "swapEdi%1", "swapEdgeBox:%1", "swapEdgeBoxUpdate:%1",
     "Swap the edge", ":modeSwapEdgeBox:%1", "Mode swap picked edge", "swap", &LumSceneWindow::swapEdgeOn,
     &LumMeshViewer::swapEdge, &Panel::setModeSwapEdge, &Panel::swapEdgeFillButton,
     &Panel::swapEdgeUpdateButton},
    {"Edge Split", "Indices of edge to split", "splitEdi%1", "splitEdgeBox:%1", "splitEdgeBoxUpdate:%1",
     "Split the edge", ":modeSplitEdgeBox:%1", "Mode split picked edge", "split",
     &LumSceneWindow::splitEdgeOn, &LumMeshViewer::splitEdge, &Panel::setModeSplitEdge,
     &Panel::splitEdgeFillButton, &Panel::splitEdgeUpdateButton},
    {"Edge Collapse", "Indices of edge to collapse", "collapseEdi%1", "collapseEdgeBox:%1",
     "collapseEdgeBoxUpdate:%1", "Collapse the edge", ":modeCollapseEdgeBox:%1", "Mode collapse picked edge",
     "collapse", &LumSceneWindow::collapseEdgeOn, &LumMeshViewer::collapseEdge, &Panel::setModeCollapseEdge,
     &Panel::collapseEdgeFillButton, &Panel::collapseEdgeUpdateButton},
};

// The words of a coordinate edit (blanks and commas separate them): one word is a coordinate, read then by
// the typed-number reader; none or several are the argument sentences' cases.
QStringList coordinateWords(const QLumLineEdit *edit) {
  // Built once. SkipEmptyParts makes a run of separators count as one, so " 1.5 , " is the single
  // word "1.5" and a blank edit gives no word at all.
  static const QRegularExpression separators("[ ,]");
  return edit->text().split(separators, Qt::SkipEmptyParts);
}

// Returns 0 when there is no mesh. The readers then take no index, and the fills refuse every
// pick.
int entityCount(LumObject *mesh, int kind) {
  LumStatus status{};
  int n = 0;
  if (mesh) lum_GetNumberOfEntities(mesh, kind, &n, &status);
  return n;
}

int vertexCount(LumObject *mesh) {
  return entityCount(mesh, LUM_TYP_VER);
}

} // namespace

LumLocalModificationsPanel::LumLocalModificationsPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  auto label = [&font](const char *text) { return smallLabel(text, font); };
  // Makes a group box that stacks the given grids in one vertical layout, with no margins and 10
  // pixels between grids.
  auto section = [&font](std::initializer_list<QGridLayout *> grids) {
    QGroupBox *box = new QGroupBox;
    box->setFont(font);
    QVBoxLayout *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    for (QGridLayout *g : grids) inner->addLayout(g);
    box->setLayout(inner);
    return box;
  };
  // Labels and check boxes sit at the left of their cell; buttons and edits sit in its centre.
  auto place = [](QGridLayout *grid, QWidget *w, int row, int column) {
    const bool left = qobject_cast<QLabel *>(w) || qobject_cast<QLumCheckBox *>(w);
    grid->addWidget(w, row, column, left ? Qt::AlignLeft : Qt::AlignCenter);
  };

  LumTool tool;
  // Sections are added in kEdgeRows order, so edges[e] and kEdgeRows[e] always speak of the same
  // edit.
  for (int e = 0; e < 3; e++) {
    const EdgeRow &row = kEdgeRows[e];
    EdgeControls &c = edges[e];
    QLabel *title = label(row.label);
    c.edit = namedEdit(row.edit, 125);
    c.fill = namedButton(row.fill, "Fill edge picked from", 200);
    c.update = namedButton(row.update, row.updateText, 200);
    // The check box is named here directly, from the row's pattern and the panel's index.
    c.mode = new QLumCheckBox(lumControlName(row.mode, index), row.modeText);
    c.mode->setFont(font);
    // Row 0 holds the caption, the index edit and the fill button. Row 1 holds the mode box under
    // the caption and the edit button under the fill button.
    QGridLayout *grid = new QGridLayout;
    place(grid, title, 0, 0);
    place(grid, c.edit, 0, 1);
    place(grid, c.fill, 0, 2);
    place(grid, c.mode, 1, 0);
    place(grid, c.update, 1, 2);
    tool.addBox(section({grid}), row.section, false);
  }

  // Three grids are stacked in one section: the barycentre move, the vertex index for the typed
  // move, and the three coordinates with their button.
  QGridLayout *bary = new QGridLayout, *vertex = new QGridLayout, *coords = new QGridLayout;
  place(bary, label(">Barycentre"), 0, 0);
  place(bary, label("Index of vertex"), 1, 0);
  verRelocVertexBaryEdi = namedEdit("verRelocVertexBaryEdi%1", 100);
  verRelocBoxBary = namedButton("verRelocBoxBary:%1", "Fill vertex picked from", 170);
  verRelocBoxBaryUpdate = namedButton("verRelocBoxBaryUpdate:%1", "Set to barycentre", 170);
  place(bary, verRelocVertexBaryEdi, 1, 1);
  place(bary, verRelocBoxBary, 1, 2);
  place(bary, verRelocBoxBaryUpdate, 2, 2);
  place(vertex, label(">Set to coordinates"), 4, 0);
  place(vertex, label("Index of vertex"), 5, 0);
  verRelocVertexEdi = namedEdit("verRelocVertexEdi%1", 100);
  verRelocBox = namedButton("verRelocBox:%1", "Fill vertex picked from", 170);
  place(vertex, verRelocVertexEdi, 5, 1);
  place(vertex, verRelocBox, 5, 2);
  place(coords, label("Coord x, y, z"), 6, 0);
  verRelocCoordXEdi = namedEdit("verRelocCoordXEdi%1", 100);
  verRelocCoordYEdi = namedEdit("verRelocCoordYEdi%1", 100);
  verRelocCoordZEdi = namedEdit("verRelocCoordZEdi%1", 100);
  verRelocBoxUpdate = namedButton("verRelocBoxUpdate:%1", "Set to coordinates", 140);
  place(coords, verRelocCoordXEdi, 6, 1);
  place(coords, verRelocCoordYEdi, 6, 2);
  place(coords, verRelocCoordZEdi, 6, 3);
  place(coords, verRelocBoxUpdate, 6, 4);
  tool.addBox(section({bary, vertex, coords}), "Vertex Relocation                ", false);

  QGridLayout *deletion = new QGridLayout;
  triDelEdi = namedEdit("triDelEdi%1", 125);
  triDelBox = namedButton("triDelBox:%1", "Fill with picked", 200);
  triDelBoxUpdate = namedButton("triDelBoxUpdate:%1", "Delete triangles", 200);
  place(deletion, label("Indices of triangles"), 0, 0);
  place(deletion, triDelEdi, 0, 1);
  place(deletion, triDelBox, 0, 2);
  place(deletion, triDelBoxUpdate, 1, 2);
  tool.addBox(section({deletion}), "Triangles Deletion", false);

  setLayout(tool.innerLayout);
  // The panel is fixed at its size hint, so it keeps the size of the sections as laid out above.
  setFixedSize(sizeHint());
}

std::vector<LumPanel::Connection> LumLocalModificationsPanel::connections() const {
  // Fifteen connections in all: the fill and edit buttons of each edge row, then the six vertex
  // and deletion buttons, then the stateChanged of the three mode boxes.
  std::vector<Connection> rows;
  for (int e = 0; e < 3; e++) {
    rows.push_back({edges[e].fill, &QPushButton::clicked, this, kEdgeRows[e].fillSlot});
    rows.push_back({edges[e].update, &QPushButton::clicked, this, kEdgeRows[e].updateSlot});
  }
  const Connection others[] = {
      {verRelocBoxBary, &QPushButton::clicked, this,
       &LumLocalModificationsPanel::verRelocFillVertexBaryButton},
      {verRelocBoxBaryUpdate, &QPushButton::clicked, this,
       &LumLocalModificationsPanel::verRelocBaryUpdateButton},
      {verRelocBox, &QPushButton::clicked, this, &LumLocalModificationsPanel::verRelocFillButton},
      {verRelocBoxUpdate, &QPushButton::clicked, this, &LumLocalModificationsPanel::verRelocUpdateButton},
      {triDelBox, &QPushButton::clicked, this, &LumLocalModificationsPanel::triDelFillButton},
      {triDelBoxUpdate, &QPushButton::clicked, this, &LumLocalModificationsPanel::triDelUpdateButton},
  };
  rows.insert(rows.end(), std::begin(others), std::end(others));
  for (int e = 0; e < 3; e++)
    rows.push_back({edges[e].mode, &QCheckBox::stateChanged, this, kEdgeRows[e].modeSlot});
  return rows;
}

void LumLocalModificationsPanel::opening() {
  window->renderViewer(viewer);
}

LumTypedList LumLocalModificationsPanel::readIndices(const char *name, const QLumLineEdit *edit,
                                                     int kind) const {
  // The whole edit text goes to the reader, bounded by the number of entities of `kind` in the
  // shown mesh (0 when there is none).
  return lumReadTypedList(viewer->terminal, name, edit->text().toStdString(),
                          entityCount(viewer->mesh, kind));
}

// Every change of a box clears the other two modes, whatever their boxes show.
void LumLocalModificationsPanel::setEdgeMode(EdgeEdit e, int state) {
  // Any other state, such as partially checked, is warned of and then treated as unchecked on the
  // next lines.
  if (state != Qt::Checked && state != Qt::Unchecked)
    lum_Printf("%%Warning:  Menu: unknown check box status: %d \n", state);
  // Clearing all three flags first keeps the modes exclusive. Checking Split while Swap is on
  // leaves only splitEdgeOn true.
  for (const EdgeRow &row : kEdgeRows) viewer->*row.flag = false;
  viewer->*kEdgeRows[e].flag = state == Qt::Checked;
  window->renderViewer(viewer);
  // Other windows follow only when the viewer's propKeys is set.
  if (!viewer->propKeys) return;
  // A partial state is passed on as Unchecked, which matches the flag just set.
  const Qt::CheckState linked = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  // The same box in every other window's panel takes the state. setCheckState emits stateChanged
  // only when the state changes, so a box already in that state stays quiet.
  window->forOtherWindows([e, linked](LumMeshViewerWidget *w) {
    // Windows without this panel, or whose box does not exist yet, are skipped.
    if (w->localModifPanel && w->localModifPanel->edges[e].mode)
      w->localModifPanel->edges[e].mode->setCheckState(linked);
  });
}

void LumLocalModificationsPanel::fillEdge(EdgeEdit e) {
  if (viewer->pickedObjects.isEmpty()) {
    lum_Printf("No element has been picked.\n");
    return;
  }
  // Only the last pick is read, and it must be a custom edge.
  if (viewer->pickedObjects.last()->drawType != LUM_DRAW_CUSTOM_EDGE) {
    lum_Printf("  Warning: element picked is not an edge \n");
    return;
  }
  const int a = viewer->pickedEdgeVer1, b = viewer->pickedEdgeVer2, nbrVer = vertexCount(viewer->mesh);
  // Picked edge vertices are 1-based and checked against the shown mesh. With 10 vertices, an edge
  // 0-3 or 4-11 is refused and the edit keeps its text.
  if (a < 1 || a > nbrVer || b < 1 || b > nbrVer) {
    lum_Printf("  Warning: the picked edge %d-%d does not exist in the mesh \n", a, b);
    return;
  }
  // For a picked edge 4-7 the edit reads " 4 7", which the reader takes as two indices.
  edges[e].edit->setText(QString::asprintf(" %d %d", a, b));
}

void LumLocalModificationsPanel::editTypedEdge(EdgeEdit e) {
  const EdgeRow &row = kEdgeRows[e];
  // The row's caption names the list in the reader's warnings.
  const LumTypedList list = readIndices(row.label, edges[e].edit, LUM_TYP_VER);
  // A refused list has already been reported, so no count message follows.
  if (list.refused) return;
  // For example, "12-13" reads as two indices and runs the edit on 12 and 13, while "12-14" reads
  // as three and is reported as too many.
  if (list.count == 2)
    (viewer->*row.act)(list.values[0], list.values[1]);
  else if (list.count < 2)
    lum_Printf("There is at least one argument missing (2 indices to do the %s).\n", row.word);
  else
    lum_Printf("There are too many arguments (2 indices only to do the %s).\n", row.word);
}

int LumLocalModificationsPanel::pickedVertex() {
  if (viewer->pickedObjects.isEmpty()) {
    lum_Printf("No element has been picked.\n");
    return 0;
  }
  // Several picks are warned of, but the last one is still used.
  if (viewer->pickedObjects.size() > 1)
    lum_Printf("  Warning: Fill picked to relocate vertices : For now, only one vertex can be picked \n");
  const LumDrawObject *last = viewer->pickedObjects.last();
  if (last->drawType != LUM_DRAW_VERTEX) {
    lum_Printf("  Warning: element picked is not a vertex \n");
    return 0;
  }
  // The drawable's picked element is 0-based, so element 0 is vertex 1.
  const int k = last->pickedElement + 1;
  // The index is checked against the shown mesh. Without a mesh the count is 0 and every pick is
  // refused.
  if (k < 1 || k > vertexCount(viewer->mesh)) {
    lum_Printf("  Warning: the picked vertex %d does not exist in the mesh \n", k);
    return 0;
  }
  return k;
}

void LumLocalModificationsPanel::verRelocFillVertexBaryButton() {
  // A zero from pickedVertex means the pick was refused, and the edit keeps its text.
  if (const int k = pickedVertex()) verRelocVertexBaryEdi->setText(QString::number(k));
}

void LumLocalModificationsPanel::verRelocBaryUpdateButton() {
  // Exactly one index is needed. A range such as "3-4" counts as two and is refused as too many.
  const LumTypedList list = readIndices("Index of vertex", verRelocVertexBaryEdi, LUM_TYP_VER);
  if (list.refused) return;
  if (list.count == 0) {
    lum_Printf("There is one argument missing (1 index for the vertex relocation).\n");
  } else if (list.count > 1) {
    lum_Printf("There are too many arguments (1 index only for the vertex relocation).\n");
  } else if (viewer->mesh) {
    lum_RelocateVertexToBallBarycentre(viewer->mesh, list.values[0]);
    viewer->refreshThroughStateFile();
  }
}

void LumLocalModificationsPanel::verRelocFillButton() {
  // Fills the index edit, then the three coordinate edits with that vertex's current position.
  const int k = pickedVertex();
  if (!k) return;
  verRelocVertexEdi->setText(QString::asprintf(" %d", k));
  LumStatus status{};
  int nbrVer = 0;
  const double *xyz = lum_GetCoordinatesArray(viewer->mesh, &nbrVer, &status);
  // If there is no coordinate array, or k is past its count, the coordinate edits keep their text
  // even though the index edit is already filled.
  if (!xyz || k > nbrVer) return;
  QLumLineEdit *coords[3] = {verRelocCoordXEdi, verRelocCoordYEdi, verRelocCoordZEdi};
  for (int c = 0; c < 3; c++)
    coords[c]->setText(QString::asprintf("%.17g", xyz[3 * static_cast<size_t>(k) + c]));
}

void LumLocalModificationsPanel::verRelocUpdateButton() {
  const LumTypedList vertex = readIndices("Index of vertex", verRelocVertexEdi, LUM_TYP_VER);
  if (vertex.refused) return;
  const QStringList x = coordinateWords(verRelocCoordXEdi), y = coordinateWords(verRelocCoordYEdi),
                    z = coordinateWords(verRelocCoordZEdi);
  // Missing wins over too many. An empty z together with two indices is reported as missing.
  if (vertex.count == 0 || x.empty() || y.empty() || z.empty()) {
    lum_Printf("There is one argument missing (1 index and 3 coordinates for the vertex relocation).\n");
  } else if (vertex.count == 1 && x.size() == 1 && y.size() == 1 && z.size() == 1) {
    // A coordinate that is not one finite number would poison every later edit and the written mesh.
    double at[3];
    const char *names[3] = {"Coord x", "Coord y", "Coord z"};
    const QString *typed[3] = {&x[0], &y[0], &z[0]};
    for (int c = 0; c < 3; c++)
      if (!lumReadTypedReal(viewer->terminal, {names[c], false}, *typed[c], &at[c])) return;
    // The mesh is checked only after the words are read, so a bad coordinate is reported even when
    // there is no mesh.
    if (!viewer->mesh) return;
    lum_MoveVertex(viewer->mesh, vertex.values[0], at[0], at[1], at[2]);
    viewer->refreshThroughStateFile();
  } else {
    lum_Printf("There are too many arguments (1 index and 3 coordinates for the vertex relocation).\n");
  }
}

// The k-th entry of one drawable in the pick list names its k-th picked element (a toggled pick appends both
// together), so mixed picks never index past an entry's own list.
void LumLocalModificationsPanel::triDelFillButton() {
  if (viewer->pickedObjects.isEmpty()) {
    lum_Printf("No element has been picked.\n");
    return;
  }
  // Counts, per drawable, how many of its entries have been met so far. Picks A, B, A take A's
  // elements 0 and 1 and B's element 0.
  QHash<const LumDrawObject *, int> seen;
  QString text;
  for (int i = 0; i < viewer->pickedObjects.size(); i++) {
    LumDrawObject *entry = viewer->pickedObjects[i];
    // A pick of another kind appends nothing.
    if (entry->drawType != LUM_DRAW_TRIANGLE) {
      // This message is printed once for each such entry.
      lum_Printf("You did not pick a triangle!\n");
      continue;
    }
    const int k = seen[entry]++;
    // An entry beyond the drawable's own pick list names nothing.
    if (k >= static_cast<int>(entry->pickedElements.size())) {
      lum_Printf("  Warning: pick %d names no element, it is skipped \n", i + 1);
      continue;
    }
    // The viewer maps the drawable's element to a triangle index of the mesh; a result below 1
    // matches none.
    const int t = viewer->groupedEntity(entry, entry->pickedElements[k]);
    if (t < 1) {
      lum_Printf("  Warning: pick %d matches no group of triangles, it is skipped \n", i + 1);
      continue;
    }
    lum_Printf("%d\n", t);
    // Indices are joined with leading blanks, for example " 5 9", and each one is also printed on
    // its own line above.
    text += QString::asprintf(" %d", t);
  }
  // Without a triangle among the picks the edit keeps what was typed.
  if (!text.isEmpty()) triDelEdi->setText(text);
}

void LumLocalModificationsPanel::triDelUpdateButton() {
  // The reader is bounded by the triangle count of the shown mesh.
  const LumTypedList list = readIndices("Indices of triangles", triDelEdi, LUM_TYP_TRI);
  if (list.refused) return;
  if (list.count == 0) {
    lum_Printf("There is at least one argument missing.\n");
    return;
  }
  LumStatus status{};
  int nbrTri = 0;
  // The triangles are counted again so that each value can be checked against the mesh.
  if (viewer->mesh) lum_GetNumberOfEntities(viewer->mesh, LUM_TYP_TRI, &nbrTri, &status);
  // If any index lies past the triangle count, it is reported and nothing is removed.
  if (lumReportValuesPastCount(viewer->terminal, "Indices of triangles", list.values, nbrTri,
                               "nothing removed"))
    return;
  // One pass over the triangles; a triangle listed twice goes once.
  lum_RemoveTriangles(viewer->mesh, static_cast<int>(list.values.size()), list.values.data());
  lum_Printf("\n  All input triangles have been successfully removed.\n");
  viewer->refreshThroughStateFile();
}
