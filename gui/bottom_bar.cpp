#include "gui/bottom_bar.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/pick_by_number.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/rmf/rmf.h"
#include "render/draw_type_table.h"

#include <QHBoxLayout>
#include <cstring>
#include <initializer_list>

namespace {

// The Pick entries after "Picking": an element kind of degree 1 to 4 (by shape and degree) and its draw
// type, in the order of the combo.
struct PickKind {
  const char *text;
  int shape;
  int degree;
  int drawType;
};
const PickKind kPickKinds[] = {
    {"Edge", LUM_EDGE, 1, LUM_DRAW_EDGE},
    {"Edge P2", LUM_EDGE, 2, LUM_DRAW_EDGE_P2},
    {"Edge P3", LUM_EDGE, 3, LUM_DRAW_EDGE_P3},
    {"Edge P4", LUM_EDGE, 4, LUM_DRAW_EDGE_P4},
    {"Triangle", LUM_TRI, 1, LUM_DRAW_TRIANGLE},
    {"Triangle P2", LUM_TRI, 2, LUM_DRAW_TRIANGLE_P2},
    {"Triangle P3", LUM_TRI, 3, LUM_DRAW_TRIANGLE_P3},
    {"Triangle P4", LUM_TRI, 4, LUM_DRAW_TRIANGLE_P4},
    {"Quadrilateral", LUM_QUA, 1, LUM_DRAW_QUAD},
    {"Quadrilateral Q2", LUM_QUA, 2, LUM_DRAW_QUAD_Q2},
    {"Quadrilateral Q3", LUM_QUA, 3, LUM_DRAW_QUAD_Q3},
    {"Quadrilateral Q4", LUM_QUA, 4, LUM_DRAW_QUAD_Q4},
    {"Tetrahedron", LUM_TET, 1, LUM_DRAW_TETRAHEDRON},
    {"Tetrahedron P2", LUM_TET, 2, LUM_DRAW_TETRAHEDRON_P2},
    {"Tetrahedron P3", LUM_TET, 3, LUM_DRAW_TETRAHEDRON_P3},
    {"Tetrahedron P4", LUM_TET, 4, LUM_DRAW_TETRAHEDRON_P4},
    {"Prism", LUM_PRI, 1, LUM_DRAW_PRISM},
    {"Prism P2", LUM_PRI, 2, LUM_DRAW_PRISM_P2},
    {"Prism P3", LUM_PRI, 3, LUM_DRAW_PRISM_P3},
    {"Prism P4", LUM_PRI, 4, LUM_DRAW_PRISM_P4},
    {"Pyramid", LUM_PYR, 1, LUM_DRAW_PYRAMID},
    {"Pyramid P2", LUM_PYR, 2, LUM_DRAW_PYRAMID_P2},
    {"Pyramid P3", LUM_PYR, 3, LUM_DRAW_PYRAMID_P3},
    {"Pyramid P4", LUM_PYR, 4, LUM_DRAW_PYRAMID_P4},
    {"Hexahedron", LUM_HEX, 1, LUM_DRAW_HEXAHEDRON},
    {"Hexahedron Q2", LUM_HEX, 2, LUM_DRAW_HEXAHEDRON_Q2},
    {"Hexahedron Q3", LUM_HEX, 3, LUM_DRAW_HEXAHEDRON_Q3},
    {"Hexahedron Q4", LUM_HEX, 4, LUM_DRAW_HEXAHEDRON_Q4},
};
constexpr int kVertexDrawType = LUM_DRAW_VERTEX, kPolygonDrawType = LUM_DRAW_POLYGON,
              kPolyhedronDrawType = LUM_DRAW_POLYHEDRON;

// SelMenu: entry i opens panel i of the main window.

int entityCount(LumObject *object, EntTyp kind) {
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
  if (index == 0) {
    options.SolOn = 0;
  } else {
    if (options.SolOn == 0) options.SolOn = 1;
    scene.curSol = location;
    if (scene.solutionPalette) scene.solutionPalette->userFixed = false;
    // The viewer refuses a field outside its range and keeps its own.
    scene.updateSolution(index - (location == 1 ? scene.vertexFieldIndex : scene.elementFieldIndex));
    // Programs built before any field was shown lack the field code.
    scene.showSolution();
  }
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
  for (QWidget *w : std::initializer_list<QWidget *>{solVerBox, solEltBox, pickBox, inputEdit, selMenuBox})
    layout->addWidget(w, 1);
  setLayout(layout);

  pickBox->setFixedSize(150, 20);
  inputEdit->setFixedSize(75, 15);
  solVerBox->setFixedSize(175, 20);
  solEltBox->setFixedSize(190, 20);
  selMenuBox->setFixedSize(190, 20);

  pickBox->addItem("Picking", -1);
  solVerBox->addItem("NoSolution at Vertices", -1);
  solEltBox->addItem("NoSolution at Elements", -1);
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
  disconnectWidgets();
  connectWidgets();
}

void LumBottom::setPickBox(LumObject *mesh) {
  pickBox->clear();
  pickBox->addItem("Picking", -1);
  if (!mesh) return;
  if (entityCount(mesh, LUM_TYP_VER) > 0) pickBox->addItem("Vertex", kVertexDrawType);
  for (const PickKind &k : kPickKinds)
    if (entityCount(mesh, lum_ShapeDeg2Typ(k.shape, k.degree)) > 0) pickBox->addItem(k.text, k.drawType);
  if (const RmfPolygonTables *polygons = mesh->polygons) {
    if (polygons->NmbBndHdr > 0) pickBox->addItem("Polygon", kPolygonDrawType);
    if (polygons->NmbVolHdr > 0) pickBox->addItem("Polyhedron", kPolyhedronDrawType);
  }
}

void LumBottom::setVerSolutionBox(LumObject *mesh) {
  LumMeshViewerWidget *w = hostWindow();
  if (!w || !w->viewer) return;
  const int n = w->viewer->nbrVertexFields;
  nbrVerFields = n;
  if (n < 1) return;
  solVerBox->clear();
  solVerBox->addItem("NoSolution at Vertices", -1);
  const LumSolution *record = mesh ? mesh->Ver.sol : nullptr;
  if (!record) return;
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
  for (int i = 0; i < n; i++) solEltBox->addItem(QString("%1 Solution at Elements").arg(i + 1), i);
}

// Unique connections: the viewer connects before it refills, and a connection left from an earlier mesh
// must not run its slot twice.
void LumBottom::connectWidgets() {
  const auto unique = Qt::UniqueConnection;
  if (nbrVerFields > 0) connect(solVerBox, SIGNAL(activated(int)), this, SLOT(setVerSolution(int)), unique);
  if (nbrEltFields > 0) connect(solEltBox, SIGNAL(activated(int)), this, SLOT(setEltSolution(int)), unique);
  connect(pickBox, SIGNAL(activated(int)), this, SLOT(setPicking()), unique);
  connect(inputEdit, SIGNAL(returnPressed()), this, SLOT(validRegExp()), unique);
  connect(selMenuBox, SIGNAL(activated(int)), this, SLOT(setMenu(int)), unique);
}

void LumBottom::disconnectWidgets() {
  if (nbrVerFields > 0) disconnect(solVerBox, SIGNAL(activated(int)), this, SLOT(setVerSolution(int)));
  if (nbrEltFields > 0) disconnect(solEltBox, SIGNAL(activated(int)), this, SLOT(setEltSolution(int)));
  disconnect(pickBox, SIGNAL(activated(int)), this, SLOT(setPicking()));
  disconnect(inputEdit, SIGNAL(returnPressed()), this, SLOT(validRegExp()));
  disconnect(selMenuBox, SIGNAL(activated(int)), this, SLOT(setMenu(int)));
}

void LumBottom::showFields(int vertexField, int elementField) {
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
  pickType = pickBox->currentData().toInt();
}

void LumBottom::setMenu(int index) {
  if (LumMeshViewerWidget *w = hostWindow()) w->openPanel(index);
}

// Return in "Input": the typed number, "ref <list>" or "ver <n>" of the chosen kind, picked as a click would.
void LumBottom::validRegExp() {
  lumValidRegExp(this, object, inputEdit->text(), pickBox->currentData().toInt(), &pickType, &pickNumber);
}

// The viewer announced its current fields: the bar shows them.
void LumMeshViewerWidget::setFieldBoxes(int vertexField, int elementField) {
  bottomBar.showFields(vertexField, elementField);
}
