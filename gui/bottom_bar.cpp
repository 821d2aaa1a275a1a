/*
 * Fills and wires the one-line bar at the bottom of a main window. setObject stores the mesh
 * object and refills the Pick combo from the element kinds it holds. It refills the two field
 * combos from the host viewer's field counts, then drops and remakes the combo connections so that
 * they follow the new counts. A field combo passes its combo index to setSolution, where 0 means
 * no field; the field goes to the host viewer and, with Prop Sol, to the other viewers. The bar
 * reaches the viewer only through its Qt parent, so each method that needs the viewer returns
 * quietly when that parent is not a main window or has no viewer.
 */
#include "gui/bottom_bar.h"

#include "gui/kind_items.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/pick_by_number.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"

#include <QHBoxLayout>
#include <cstring>
#include <initializer_list>

namespace {

// SelMenu: entry i opens panel i of the main window.

int entityCount(LumObject *object, EntTyp kind) {
  // A failed count reads as zero, so a kind the library cannot count is left out of Pick.
  LumStatus status{};
  int n = 0;
  if (lum_GetNumberOfEntities(object, kind, &n, &status) != LUM_SUCCESS) return 0;
  return n;
}

// The word of a field kind: Scalar, Vector, Metric, Matrix, else Solution.
QString fieldKindWord(int fieldTyp) {
  switch (fieldTyp) {
  case LUM_SCALAR:
    return LumBottom::tr("Scalar");
  case LUM_VECTOR:
    return LumBottom::tr("Vector");
  case LUM_METRIC:
    return LumBottom::tr("Metric");
  case LUM_MATRIX:
    return LumBottom::tr("Matrix");
  default:
    return LumBottom::tr("Solution");
  }
}

// The field of `location` (1 vertices, 2 elements) becomes `index` in one viewer, which is then drawn.
void showField(LumSceneWindow &scene, int location, int index) {
  LumRenderOption &options = scene.renderOptions;
  // Index 0 only turns the solution off: curSol and the palette stay as they were.
  if (index == 0) {
    options.SolOn = 0;
  } else {
    // A nonzero SolOn is kept as it is, so only a display that is off gets switched on.
    if (options.SolOn == 0) options.SolOn = 1;
    scene.curSol = location;
    if (scene.solutionPalette) scene.solutionPalette->userFixed = false;
    // The viewer refuses a field outside its range and keeps its own.
    scene.updateSolution(index - (location == 1 ? scene.vertexFieldIndex : scene.elementFieldIndex));
    // Programs built before any field was shown lack the field code.
    scene.showSolution();
  }
  // The change is announced in both cases, so turning a solution off is redrawn too.
  scene.announceChange();
}

} // namespace

LumBottom::LumBottom(QWidget *parent) : QWidget(parent) {
  setObjectName("Bottom Widget");
  solVerBox = new QLumComboBox("SolVer", this);
  solEltBox = new QLumComboBox("SolElt", this);
  selMenuBox = new QLumComboBox("SelMenu", this);
  pickBox = new QLumComboBox("Pick", this);
  inputEdit = new QLumLineEdit("Input", this);

  layout = new QHBoxLayout;
  layout->setSizeConstraint(QLayout::SetMaximumSize);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  // All five widgets get stretch 1 in the row, in this order: SolVer, SolElt, Pick, Input,
  // SelMenu.
  for (QWidget *w : std::initializer_list<QWidget *>{solVerBox, solEltBox, pickBox, inputEdit, selMenuBox})
    layout->addWidget(w, 1);
  setLayout(layout);

  pickBox->setFixedSize(150, 20);
  inputEdit->setFixedSize(75, 15);
  solVerBox->setFixedSize(175, 20);
  solEltBox->setFixedSize(190, 20);
  selMenuBox->setFixedSize(190, 20);

  // Data -1 marks each placeholder entry: choosing "Picking" stores -1 in pickType, while the
  // field entries added later carry their 0-based field number.
  pickBox->addItem("Picking", -1);
  solVerBox->addItem("NoSolution at Vertices", -1);
  solEltBox->addItem("NoSolution at Elements", -1);
  // The prompt sits at index 0, so the panel entries start at combo index 1, and resetMenuBox
  // returns to the prompt.
  selMenuBox->addItem("Select a menu to open");
  selMenuBox->addItems(LumMeshViewerWidget::panelMenuEntries());
}

LumMeshViewerWidget *LumBottom::hostWindow() const {
  return qobject_cast<LumMeshViewerWidget *>(parentWidget());
}

void LumBottom::setObject(LumObject *mesh) {
  object = mesh;
  fillWidgets(mesh);
}

void LumBottom::fillWidgets(LumObject *mesh) {
  setPickBox(mesh);
  setVerSolutionBox(mesh);
  setEltSolutionBox(mesh);
  // The disconnect runs after the refill, so it uses the new counts. A location whose count fell
  // to 0 keeps its old connection, and the unique flag in connectWidgets keeps that connection
  // single.
  disconnectWidgets();
  connectWidgets();
}

void LumBottom::setPickBox(LumObject *mesh) {
  pickBox->clear();
  pickBox->addItem("Picking", -1);
  if (!mesh) return;
  const RmfPolygonTables *polygons = mesh->polygons;
  for (const LumKindItem &item : lumKindItems()) {
    // Boundary polygons and polyhedra are held when the polygon tables have headers of that kind,
    // and are not held when there are no tables; every other kind asks the library for its entity
    // count.
    const bool held = item.typ == LUM_TYP_BNDPOL      ? polygons && polygons->NmbBndHdr > 0
                      : item.typ == LUM_TYP_POLYHEDRA ? polygons && polygons->NmbVolHdr > 0
                                                      : entityCount(mesh, item.typ) > 0;
    if (held) pickBox->addItem(item.text, item.drawType);
  }
}

void LumBottom::setVerSolutionBox(LumObject *mesh) {
  LumMeshViewerWidget *w = hostWindow();
  if (!w || !w->viewer) return;
  const int n = w->viewer->nbrVertexFields;
  // The count is stored before the early return, so with no fields nbrVerFields is 0 and SolVer
  // keeps its earlier entries and connection.
  nbrVerFields = n;
  if (n < 1) return;
  solVerBox->clear();
  solVerBox->addItem("NoSolution at Vertices", -1);
  const LumSolution *record = mesh ? mesh->Ver.sol : nullptr;
  if (!record) return;
  // Field i+1 sits at combo index i+1 with data i. With n = 2, for example, the combo holds the
  // placeholder at 0 and fields 1 and 2 at indices 1 and 2, and activated passes that index to
  // setVerSolution.
  for (int i = 0; i < n; i++) {
    const QString kind = fieldKindWord(record->fieldTyp);
    const size_t length = strnlen(record->name, LUM_SOLUTION_NAME_SIZE);
    if (length > 0)
      solVerBox->addItem(QString("%1 %2 %3").arg(i + 1).arg(kind, QString::fromUtf8(record->name, length)),
                         i);
    else
      solVerBox->addItem(QString("%1 %2 at Vertices ").arg(i + 1).arg(kind), i);
    // A list shorter than the count lends its last record to the remaining fields.
    if (record->next) record = record->next;
  }
}

void LumBottom::setEltSolutionBox(LumObject *) {
  LumMeshViewerWidget *w = hostWindow();
  if (!w || !w->viewer) return;
  const int n = w->viewer->nbrElementFields;
  nbrEltFields = n;
  if (n < 1) return;
  solEltBox->clear();
  solEltBox->addItem("NoSolution at Elements", -1);
  // Element fields are listed only by number; their kind and name are not read.
  for (int i = 0; i < n; i++) solEltBox->addItem(QString("%1 Solution at Elements").arg(i + 1), i);
}

// Unique connections: the viewer connects before it refills, and a connection left from an earlier mesh
// must not run its slot twice.
void LumBottom::connectWidgets() {
  const auto unique = Qt::UniqueConnection;
  const auto activated = qOverload<int>(&QComboBox::activated);
  if (nbrVerFields > 0) connect(solVerBox, activated, this, &LumBottom::setVerSolution, unique);
  if (nbrEltFields > 0) connect(solEltBox, activated, this, &LumBottom::setEltSolution, unique);
  connect(pickBox, activated, this, &LumBottom::setPicking, unique);
  connect(inputEdit, &QLineEdit::returnPressed, this, &LumBottom::validRegExp, unique);
  connect(selMenuBox, activated, this, &LumBottom::setMenu, unique);
}

void LumBottom::disconnectWidgets() {
  const auto activated = qOverload<int>(&QComboBox::activated);
  if (nbrVerFields > 0) disconnect(solVerBox, activated, this, &LumBottom::setVerSolution);
  if (nbrEltFields > 0) disconnect(solEltBox, activated, this, &LumBottom::setEltSolution);
  disconnect(pickBox, activated, this, &LumBottom::setPicking);
  disconnect(inputEdit, &QLineEdit::returnPressed, this, &LumBottom::validRegExp);
  disconnect(selMenuBox, activated, this, &LumBottom::setMenu);
}

void LumBottom::showFields(int vertexField, int elementField) {
  // setCurrentIndex does not emit activated, so the viewer is not told again; an index past the
  // last entry is ignored.
  if (vertexField >= 0 && vertexField < solVerBox->count()) solVerBox->setCurrentIndex(vertexField);
  if (elementField >= 0 && elementField < solEltBox->count()) solEltBox->setCurrentIndex(elementField);
}

void LumBottom::resetMenuBox() {
  selMenuBox->setCurrentIndex(0);
}

void LumBottom::setSolution(int location, int index) {
  LumMeshViewerWidget *w = hostWindow();
  if (!w || !w->viewer) return;
  LumMeshViewer *viewer = w->viewer;
  showField(*viewer, location, index);
  // Without Prop Sol only the host viewer changes.
  if (!viewer->propSol) return;
  viewer->updateContext();
  viewer->forEachOther([&](LumSceneWindow *s) { showField(*s, location, index); });
}

void LumBottom::setVerSolution(int index) {
  setSolution(1, index);
}

void LumBottom::setEltSolution(int index) {
  setSolution(2, index);
}

void LumBottom::setPicking() {
  // The current entry's data is -1 for "Picking", else the kind's draw type.
  pickType = pickBox->currentData().toInt();
}

void LumBottom::setMenu(int index) {
  // Index 0, the prompt entry, is passed on too.
  if (LumMeshViewerWidget *w = hostWindow()) w->openPanel(index);
}

// Return in "Input": the typed number, "ref <list>" or "ver <n>" of the chosen kind, picked as a click would.
void LumBottom::validRegExp() {
  // The chosen kind's draw type goes in, and pickType and pickNumber go by address for the pick to
  // set.
  lumValidRegExp(this, object, inputEdit->text(), pickBox->currentData().toInt(), &pickType, &pickNumber);
}

// The viewer announced its current fields: the bar shows them.
void LumMeshViewerWidget::setFieldBoxes(int vertexField, int elementField) {
  // Only the shown entries change: showFields emits no activation, so this announcement does not
  // loop back into setSolution.
  bottomBar.showFields(vertexField, elementField);
}
