// The mesh modifications panel: its controls and sections, the element-type combos, the one-click edits
// (invalid elements, coincident vertices, connected components), the picked-vertex fills and the corners.
#include "gui/panels/mesh_modifications_panel.h"

#include "gui/kind_items.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/tool_box.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"
#include "viewer/typed_list.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Whether the mesh holds at least one entity of the draw type's kind.
bool holdsKind(LumObject *mesh, int drawType) {
  LumStatus status{};
  int n = 0;
  // The draw type is first mapped to its mesh kind; the combo lists that kind only when the count
  // comes back above 0.
  lum_GetNumberOfEntities(mesh, LumDraw2MshType(drawType), &n, &status);
  return n > 0;
}

} // namespace

// Merges coincident vertices of the shown mesh. The scene is rebuilt, keeping the cut plane, only
// when the vertex count dropped, so a mesh with nothing to merge keeps its scene as is.
void mergeVerticesAndRefresh(LumMeshViewer *viewer, const char *outName) {
  if (!viewer || !viewer->mesh) return;
  const int before = viewer->mesh->Ver.nbr;
  mergeVertices(viewer->mesh, outName, 0.0);
  if (viewer->mesh->Ver.nbr < before) viewer->rebuildKeepingCutPlane();
}

LumMeshModificationsPanel::LumMeshModificationsPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  // The controls are built first, then the warp widgets are enabled, which needs them to exist,
  // and only then are they placed.
  buildControls();
  enableWarpWidgets();
  placeSections();
}

void LumMeshModificationsPanel::buildControls() {
  QFont font;
  font.setPixelSize(12);
  // Creates a type combo whose placeholder item "Type" carries data -1. The items for the mesh's
  // kinds are added later by setEltchgRefTypBox.
  auto typeCombo = [this]() {
    QLumComboBox *c = new QLumComboBox(lumControlName("Type%1", index), this);
    c->addItem("Type", -1);
    c->setFixedSize(150, 20);
    return c;
  };
  modifRemoveInvalidBox = namedButton("modifRemoveInvalidBox:%1", "Remove invalid elements", 250, this);
  mergeVerticesBox = namedButton("mergeVerticesBox:%1", "Merge Duplicate Vertices", 200, this);
  chgRefConnectedBox = namedButton("chgRefConnectedBox:%1", "Group ref by connected components", 250, this);
  mrgVerPicked1Edi = namedEdit("mrgVerPicked1Edi%1", 125, 20, this);
  mrgVerPicked2Edi = namedEdit("mrgVerPicked2Edi%1", 125, 20, this);
  mrgVerPicked1FillBox = namedButton("mrgVerPicked1FillBox:%1", "Fill vertex picked from", 200, this);
  mrgVerPicked2FillBox = namedButton("mrgVerPicked2FillBox:%1", "Fill vertex picked to", 200, this);
  mrgVerPickedUpdateBox = namedButton("mrgVerPickedUpdateBox:%1", "Update Mesh", 125, this);
  // Each reference section keeps its combo, list edit and new-reference edit in a RefSection.
  // placeSections lays these out with the section's own buttons.
  elements.type = typeCombo();
  chgEltRefFillBox = namedButton("chgEltRefFillBox:%1", "Fill with picked", 150, this);
  elements.list = namedEdit("chgRefNum_%1", 200, 15, this);
  elements.newRef = namedEdit("chgRefOut_%1", 75, 15, this);
  chgEltRefAnalyseBox = namedButton("chgEltRefAnalyseBox:%1", "Analyse changes", 150, this);
  chgEltRefUpdateBox = namedButton("chgEltRefUpdateBox:%1", "Update Mesh", 150, this);
  patches.type = typeCombo();
  chgIdsRefFillBox = namedButton("chgIdsRefFillBox:%1", "Fill references with picked", 200, this);
  patches.list = namedEdit("chgRefNum_%1", 200, 15, this);
  patches.newRef = namedEdit("chgRefOut_%1", 75, 15, this);
  chgIdsRefAnalyseBox = namedButton("chgIdsRefAnalyseBox:%1", "Analyse changes", 150, this);
  chgIdsRefUpdateBox = namedButton("chgIdsRefUpdateBox:%1", "Update Mesh", 150, this);
  addListCorEdi = namedEdit("addListCorEdi%1", 125, 20, this);
  addListCorBox = namedButton("addListCorBox:%1", "Fill Vertex picked", 200, this);
  addListCorBoxUpdate = namedButton("addListCorBoxUpdate:%1", "Add points as corners", 200, this);
  warpCrdBox = new QLumCheckBox(lumControlName("cli:warpCrdBox:%1", index), "Warp coordinates", this);
  warpCrdBox->setFont(font);
  warpithSolBox = new QLumComboBox(lumControlName("warpithSolBox:%1", index), this);
  warpithSolBox->addItem("Vector to warp", -1);
  warpithSolBox->setFixedSize(175, 20);
  warpResetCrdBox = namedButton("warpResetCrdBox:%1", "Reset coordinates", 150, this);
  warpScaleLabel = new QLabel("Scale Factor Warp ", this);
  warpScaleEdi = namedEdit("cli:warpScaleEdi:%1", 0, 0, this);
  warpScaleEdi->setText("1");
}

void LumMeshModificationsPanel::placeSections() {
  QFont font;
  font.setPixelSize(12);
  auto label = [&font](const char *text) { return smallLabel(text, font); };
  // A negative spacing keeps the layout's default; only the last two sections ask for 10 and 5
  // pixels.
  auto section = [&font](std::initializer_list<QGridLayout *> grids, int spacing) {
    QGroupBox *box = new QGroupBox;
    box->setFont(font);
    QVBoxLayout *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0) inner->setSpacing(spacing);
    for (QGridLayout *g : grids) inner->addLayout(g);
    box->setLayout(inner);
    return box;
  };

  QGridLayout *clean = new QGridLayout;
  clean->addWidget(modifRemoveInvalidBox, 0, 0);

  // The first grid holds the two one-click buttons, centred. The second holds the two vertex edits
  // with their fills, and the edit button below them.
  QGridLayout *merge1 = new QGridLayout, *merge2 = new QGridLayout;
  merge1->addWidget(mergeVerticesBox, 0, 0, Qt::AlignCenter);
  merge1->addWidget(chgRefConnectedBox, 1, 0, Qt::AlignCenter);
  merge2->addWidget(label("Merge Vertex"), 0, 0);
  merge2->addWidget(mrgVerPicked1Edi, 0, 1);
  merge2->addWidget(mrgVerPicked1FillBox, 0, 2);
  merge2->addWidget(label("Into Vertex"), 1, 0);
  merge2->addWidget(mrgVerPicked2Edi, 1, 1);
  merge2->addWidget(mrgVerPicked2FillBox, 1, 2);
  merge2->addWidget(mrgVerPickedUpdateBox, 2, 2);

  // Builds the same grid for both reference sections: combo and fill, list, new reference, and the
  // two action buttons. Row 2 stays empty.
  auto referenceGrid = [&label](const RefSection &s, QWidget *fill, QWidget *analyse, QWidget *update) {
    QGridLayout *g = new QGridLayout;
    g->addWidget(s.type, 0, 0);
    g->addWidget(fill, 0, 1);
    g->addWidget(label(s.listName), 1, 0, Qt::AlignRight);
    g->addWidget(s.list, 1, 1);
    g->addWidget(label("New reference"), 3, 0, Qt::AlignRight);
    g->addWidget(s.newRef, 3, 1);
    g->addWidget(analyse, 4, 0);
    g->addWidget(update, 4, 1);
    return g;
  };

  QGridLayout *corners = new QGridLayout;
  corners->addWidget(label("Indices of vertices"), 0, 0, Qt::AlignLeft);
  corners->addWidget(addListCorEdi, 0, 1, Qt::AlignCenter);
  corners->addWidget(addListCorBox, 0, 2, Qt::AlignCenter);
  corners->addWidget(addListCorBoxUpdate, 1, 2, Qt::AlignCenter);

  QGridLayout *warp1 = new QGridLayout, *warp2 = new QGridLayout;
  warp1->addWidget(warpCrdBox, 0, 0);
  warp1->addWidget(warpithSolBox, 0, 1);
  warp2->addWidget(warpResetCrdBox, 0, 0);
  warp2->addWidget(warpScaleLabel, 0, 1, Qt::AlignRight);
  warp2->addWidget(warpScaleEdi, 0, 2);

  // Six sections are added in this order: clean, merge, element references, patch references,
  // corners and deformations.
  LumTool tool;
  tool.addBox(section({clean}, -1), "Clean Mesh", false);
  tool.addBox(section({merge1, merge2}, -1), "Merge Modifications", false);
  tool.addBox(
      section({referenceGrid(elements, chgEltRefFillBox, chgEltRefAnalyseBox, chgEltRefUpdateBox)}, -1),
      "By Element References Modifications", false);
  tool.addBox(
      section({referenceGrid(patches, chgIdsRefFillBox, chgIdsRefAnalyseBox, chgIdsRefUpdateBox)}, -1),
      "By Patch References Modifications", false);
  tool.addBox(section({corners}, 10), "Add List Corners", false);
  tool.addBox(section({warp1, warp2}, 5), "Mesh Deformations", false);
  setLayout(tool.innerLayout);
  // The panel is fixed at the size hint of the laid-out sections.
  setFixedSize(sizeHint());
}

std::vector<LumPanel::Connection> LumMeshModificationsPanel::connections() const {
  // Return in a list or reference edit goes to the validate slots, which do nothing, so the typed
  // text stays as it is. The combos react to activated, which only a user's choice emits, so
  // refilling them in setEltchgRefTypBox runs none of their slots.
  return {
      {modifRemoveInvalidBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::removeInvalidElements},
      {mergeVerticesBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::useMergeVertices},
      {chgRefConnectedBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgRefConnected},
      {mrgVerPicked1Edi, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validMrgVertices},
      {mrgVerPicked2Edi, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validMrgVertices},
      {mrgVerPicked1FillBox, &QPushButton::clicked, this,
       &LumMeshModificationsPanel::setMrgVertices1FillPicked},
      {mrgVerPicked2FillBox, &QPushButton::clicked, this,
       &LumMeshModificationsPanel::setMrgVertices2FillPicked},
      {mrgVerPickedUpdateBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::updateMrgVertices},
      {elements.type, qOverload<int>(&QComboBox::activated), this,
       &LumMeshModificationsPanel::setEltchgRefTyp},
      {chgEltRefFillBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgEltRefFillPicked},
      {elements.list, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validEltchgRef},
      {elements.newRef, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validEltchgRef},
      {chgEltRefAnalyseBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgEltRefAnalyse},
      {chgEltRefUpdateBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgEltRefUpdate},
      {patches.type, qOverload<int>(&QComboBox::activated), this,
       &LumMeshModificationsPanel::setIdschgRefTyp},
      {chgIdsRefFillBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgIdsRefFillPicked},
      {patches.list, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validIdschgRef},
      {patches.newRef, &QLineEdit::returnPressed, this, &LumMeshModificationsPanel::validIdschgRef},
      {chgIdsRefAnalyseBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgIdsRefAnalyse},
      {chgIdsRefUpdateBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::chgIdsRefUpdate},
      {addListCorBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::addListCorFillButton},
      {addListCorBoxUpdate, &QPushButton::clicked, this, &LumMeshModificationsPanel::addListCorUpdateButton},
      {warpCrdBox, &QCheckBox::stateChanged, this, &LumMeshModificationsPanel::useWarpCrd},
      {warpithSolBox, qOverload<int>(&QComboBox::activated), this, &LumMeshModificationsPanel::setwarpithSol},
      {warpResetCrdBox, &QPushButton::clicked, this, &LumMeshModificationsPanel::resetWarpCrd},
      {warpScaleEdi, &QLineEdit::editingFinished, this, &LumMeshModificationsPanel::setWarpscalingparam},
  };
}

void LumMeshModificationsPanel::opening() {
  // Refreshes the list of warp vectors before the viewer is drawn.
  setwarpithSolBox();
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::opened() {
  // Rebuilds the type combos from the mesh shown now.
  setEltchgRefTypBox(viewer->mesh);
}

void LumMeshModificationsPanel::setEltchgRefTypBox(LumObject *mesh) {
  // Both combos are emptied and get the placeholder back, even when there is no mesh. Each kind
  // item the mesh holds follows in lumKindItems order, with its draw type as data.
  for (QLumComboBox *combo : {elements.type, patches.type}) {
    combo->clear();
    combo->addItem("Type", -1);
    if (!mesh) continue;
    for (const LumKindItem &item : lumKindItems())
      if (holdsKind(mesh, item.drawType)) combo->addItem(item.text, item.drawType);
  }
}

void LumMeshModificationsPanel::setEltchgRefTyp() {
  // The chosen item's draw type becomes a mesh kind; the placeholder's -1 goes through the same
  // mapping.
  eltchgRefTyp = LumDraw2MshType(elements.type->currentData().toInt());
}

void LumMeshModificationsPanel::setIdschgRefTyp() {
  idschgRefTyp = LumDraw2MshType(patches.type->currentData().toInt());
}

// The section edits hold integer lists ("1,2-4,8") and single integers: a comma there separates values, so
// no decimal comma is normalised and the text stays as typed.
void LumMeshModificationsPanel::validMrgVertices() {}
// These slots are empty: the lists are read only by the action buttons.
void LumMeshModificationsPanel::validEltchgRef() {}
void LumMeshModificationsPanel::validIdschgRef() {}

void LumMeshModificationsPanel::removeInvalidElements() {
  // With no mesh, nothing happens. Otherwise the scene is rebuilt and drawn whether or not
  // anything was removed.
  if (!viewer->mesh) return;
  LumStatus status{};
  // A return of 0 is reported as nothing removed.
  if (lum_RemoveInvalidElements(viewer->mesh, 1, &status) == 0) lum_Printf("  No element removed \n");
  viewer->rebuildScene(viewer->mesh, false);
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::useMergeVertices() {
  // The viewer's context is updated before the merge. The viewer is drawn after the merge whether
  // or not anything merged.
  viewer->updateContext();
  // No output name is given from this button.
  mergeVerticesAndRefresh(viewer, nullptr);
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::chgRefConnected() {
  if (!viewer->mesh) return;
  LumStatus status{};
  // Calls the library's connected-component reference edit, then rebuilds the scene.
  lum_SetConnectedComponentRefs(viewer->mesh, &status);
  viewer->rebuildScene(viewer->mesh, true);
}

void LumMeshModificationsPanel::fillPickedVertex(QLumLineEdit *edit, bool leadingBlank, const char *several) {
  // Shared by the three vertex fills; only the last pick counts.
  const auto &picks = viewer->pickedObjects;
  if (picks.isEmpty()) {
    // With leadingBlank (the two merge fills), an empty pick list passes silently. The corner fill
    // says that nothing was picked.
    if (!leadingBlank) lum_Printf("No element has been picked.\n");
    return;
  }
  // `several` is printed when more than one element is picked, and the last pick is still used.
  if (picks.size() > 1) lum_Printf("%s", several);
  const LumDrawObject *last = picks.last();
  if (last->drawType != LUM_DRAW_VERTEX) {
    lum_Printf("  Warning: element picked is not a vertex \n");
    return;
  }
  // The picked element is 0-based and the edit shows 1-based: element 4 becomes " 5" in a merge
  // edit and "5" in the corner edit.
  const int k = last->pickedElement + 1;
  edit->setText(leadingBlank ? QString(" %1").arg(k) : QString::number(k));
}

void LumMeshModificationsPanel::setMrgVertices1FillPicked() {
  fillPickedVertex(mrgVerPicked1Edi, true,
                   "  Warning: Fill picked to merge vertices : For now, only one vertex can be picked \n");
}

void LumMeshModificationsPanel::setMrgVertices2FillPicked() {
  fillPickedVertex(mrgVerPicked2Edi, true,
                   "  Warning: Fill picked to merge vertices : For now, only one vertex can be picked \n");
}

void LumMeshModificationsPanel::addListCorFillButton() {
  fillPickedVertex(addListCorEdi, false,
                   "  Warning: Fill picked to relocate vertices : For now, only one vertex can be picked \n");
}

void LumMeshModificationsPanel::addListCorUpdateButton() {
  LumObject *mesh = viewer->mesh;
  // The reader is bounded by the vertex count of the shown mesh, or 0 when there is none.
  const LumTypedList list = lumReadTypedList(viewer->terminal, "Indices of vertices",
                                             addListCorEdi->text().toStdString(), mesh ? mesh->Ver.nbr : 0);
  if (list.refused) return;
  const std::vector<int> &values = list.values;
  if (values.empty()) {
    lum_Printf("There is at least one argument missing.\n");
    return;
  }
  // Without a mesh, or with an index past the vertex count (which is reported), no corner is
  // added.
  if (!mesh || lumReportValuesPastCount(viewer->terminal, "Indices of vertices", values, mesh->Ver.nbr,
                                        "no corner added"))
    return;
  // A result below 1 from the library leaves the scene as it is; otherwise the scene is rebuilt.
  if (lum_AddCorners(mesh, static_cast<int>(values.size()), values.data()) < 1) return;
  viewer->refreshThroughStateFile();
}
