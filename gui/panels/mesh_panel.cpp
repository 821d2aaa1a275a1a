// The mesh panel "[n] Mesh Visualization": which entities the viewer draws and how (lines, edges, corners,
// surfaces, volumes, vertices and their numbers, axis, bounding box, shading, colouring modes, line width,
// shrink, tessellation, transparency, normal arrows), and the reference selectors of the "Edges" and
// "Surfaces" sections, which list the references of one kind, hide or show them and centre the view on them.
//
// Check boxes, sizes and the shading and colouring modes reach the linked windows when the viewer's
// propKeys is set, the normal-arrow modes when propSol is set; the reference selectors stay in this window.
// The controls hold no state of their own: `updateWidgetMesh` writes the viewer's values back into them.
#include "gui/panels/mesh_panel.h"
#include "gui/kind_items.h"
#include "gui/lum_widgets.h"

#include "gui/mesh_viewer_widget.h"

#include "lummsh/core/core.h"
#include "lummsh/object/mesh_object.h"
#include "render/colormaps.h"
#include "render/draw_object.h"
#include "render/draw_types.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// The two forms of the unknown-state warning differ only in the blanks after "Warning:"; each row
// of kMeshFlags names the one it prints, and hideReference prints the two-blank form.
const char *const kTwoBlanks = "%%Warning:  Menu: unknown check box status: %d \n";
const char *const kOneBlank = "%%Warning: Menu: unknown check box status: %d \n";

// What a check box needs besides writing its flag.
enum class Extra {
  // The flag is written and the viewer rendered, with no step of its own.
  None,
  EdgeVisibility, // after writing, for states 0 and 2: the viewer shows or hides its edge drawables
  // after writing, for states 0 and 2: per-element colours rebuilt and the depth rule of the new setting
  // applied (applied before, turning transparency off would leave the depth test off)
  TexturesKnown,
  TexturesAlways, // after writing, whatever the state: per-element colours rebuilt
};

} // namespace

// The check boxes of the panel: the box, its flag in the viewer, the warning of an unknown state, the extra
// step, and whether the linked windows' boxes follow (propKeys).
struct LumMeshPanel::MeshFlag {
  // A pointer to the panel's member, not to one box, so setMeshFlag can reach the same box in
  // another window's panel through `w->meshPanel->*f.box`, and updateWidgetMesh can reach this
  // panel's box.
  QLumCheckBox *LumMeshPanel::*box;
  // Returns a reference to the viewer's bool, so setMeshFlag writes the flag and updateWidgetMesh
  // reads it through the same accessor.
  bool &(*flag)(LumMeshViewer &);
  // A printf format with one %d, which receives the unknown check state.
  const char *warning;
  Extra extra;
  // False only in the two normal-arrow rows; these never reach the linked windows, whatever
  // propKeys holds.
  bool propagates;
};

namespace {

// Each macro makes a captureless lambda, which converts to the `flag` function pointer. LUM_OPTION
// reaches a field of the viewer's renderOptions, and LUM_SCENE reaches a field of the viewer
// itself. Both are undefined after the table.
#define LUM_OPTION(field) [](LumMeshViewer &v) -> bool & { return v.renderOptions.field; }
#define LUM_SCENE(field) [](LumMeshViewer &v) -> bool & { return v.field; }

// Row indices into kMeshFlags, with kNbrMeshFlags as the table's size. A new flag needs its entry
// here and its row in the table at the same position, or its setter would drive another flag's
// box.
enum MeshFlagId {
  kLine,
  kLineSurf,
  kEdge,
  kCorner,
  kHideSurf,
  kHideVol,
  kAxis,
  kBbox,
  kDisPnt,
  kSrfNumPnt,
  kAllNumPnt,
  kTess,
  kTrans,
  kTransDepth,
  kDrawAllNormals,
  kDrawVerNormals,
  kNbrMeshFlags
};

} // namespace

// The rows follow MeshFlagId order. The warning form, the extra step and propagation are chosen
// per row; only TransOn and TransDepth rebuild per-element colours, and only EdgeOn updates edge
// visibility.
const LumMeshPanel::MeshFlag LumMeshPanel::kMeshFlags[kNbrMeshFlags] = {
    {&LumMeshPanel::LineOnBox, LUM_OPTION(LineOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::LineSurfOnBox, LUM_OPTION(LineSurfOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::EdgeOnBox, LUM_OPTION(EdgeOn), kOneBlank, Extra::EdgeVisibility, true},
    {&LumMeshPanel::CornerOnBox, LUM_OPTION(CornerOn), kOneBlank, Extra::None, true},
    {&LumMeshPanel::HideSurfOnBox, LUM_OPTION(HideSurfOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::HideVolOnBox, LUM_OPTION(HideVolOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::AxisOnBox, LUM_OPTION(AxisOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::BboxOnBox, LUM_SCENE(BboxOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::DisPntBox, LUM_SCENE(DisPntOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::SrfNumPntBox, LUM_SCENE(SrfNumPntOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::AllNumPntBox, LUM_SCENE(AllNumPntOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::TessOnBox, LUM_OPTION(TessOn), kTwoBlanks, Extra::None, true},
    {&LumMeshPanel::TransOnBox, LUM_OPTION(TransOn), kTwoBlanks, Extra::TexturesKnown, true},
    {&LumMeshPanel::TransDepthBox, LUM_OPTION(TransDepthOn), kTwoBlanks, Extra::TexturesAlways, true},
    {&LumMeshPanel::drawAllNormalsBox, LUM_OPTION(DrawAllNormals), kOneBlank, Extra::None, false},
    {&LumMeshPanel::drawVerNormalsBox, LUM_OPTION(DrawVerNormals), kOneBlank, Extra::None, false},
};

#undef LUM_OPTION
#undef LUM_SCENE

// One reference-selector section: the shapes of its kinds (degree 1 to 4 each, in the order of the window's
// kind lists), its controls and the name in its message.
struct LumMeshPanel::Section {
  unsigned shapes; // bit s set: the kinds of LumShape s
  QLumComboBox *LumMeshPanel::*typeBox;
  QLumComboBox *LumMeshPanel::*refBox;
  QLumCheckBox *LumMeshPanel::*hideBox;
  const char *unknownType;
  // A kind is listed when it has a shape and that shape's bit is set. Checking `shape >= 0` keeps
  // a negative shape out of the shift. For example, the surfaces section lists only triangle and
  // quad kinds.
  bool lists(const LumKindItem &item) const {
    return item.kind && item.kind->shape >= 0 && (shapes >> item.kind->shape & 1u);
  }
};

// Row kSurfaces (0) is the surfaces section and row kEdges (1) is the edges section. `unknownType`
// is printed with the draw type's name when a chosen type is none of the section's kinds.
const LumMeshPanel::Section LumMeshPanel::kSections[2] = {
    {1u << LUM_TRI | 1u << LUM_QUA, &LumMeshPanel::meshSrfTypBox, &LumMeshPanel::meshSrfRefBox,
     &LumMeshPanel::meshHideSrfBox, "changemeshSrfTyp Typ %s not taken into account... \n"},
    {1u << LUM_EDGE, &LumMeshPanel::meshEdgTypBox, &LumMeshPanel::meshEdgRefBox,
     &LumMeshPanel::meshHideEdgBox, "changemeshEdgTyp Typ %s not taken into account... \n"},
};

namespace {
// Indices into kSections. They must match the row order above.
const int kSurfaces = 0, kEdges = 1;

// The datum of a combo's current item, -1 for none.
int currentDatum(const QComboBox *box) {
  // The title items ("Type", "Ref", "All Ref") also carry -1, so callers cannot tell a title item
  // from no box or no current item.
  if (!box || box->currentIndex() < 0) return -1;
  const QVariant datum = box->itemData(box->currentIndex());
  return datum.isValid() ? datum.toInt() : -1;
}

// The colouring mode of a RenMod-like field replaced in bits 1 to 3, other bits kept.
int withMode(int field, int mode) {
  // The mask ~(7 << 1) clears bits 1 to 3, and the mode is cut to three bits. Example: field 19
  // (0b10011) with mode 2 gives 19 & ~14 = 17, then 17 | 4 = 21 (0b10101).
  return (field & ~(7 << 1)) | ((mode & 7) << 1);
}

float opacityOf(int percent) {
  // Percents below 0 give 0 and above 100 give 1; otherwise the result is percent / 100, so 35
  // gives 0.35.
  return percent < 0 ? 0.0f : percent > 100 ? 1.0f : static_cast<float>(percent / 100.0);
}

Qt::CheckState checkState(bool on) {
  return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Each control takes a 12-pixel font and a name made from its pattern and the panel's index. The
// names are what findChild looks for; the references file finds the surface type combo by
// "meshSrfTypBox:%1", so a renamed pattern would break that lookup.
LumMeshPanel::LumMeshPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  auto box = [this, &font](const char *pattern, const char *text) {
    QLumCheckBox *b = new QLumCheckBox(lumControlName(pattern, index), text);
    b->setFont(font);
    return b;
  };
  // Each item pairs a text with its datum. The combo's size is fixed.
  auto combo = [this, &font](const char *pattern, std::initializer_list<std::pair<const char *, int>> items,
                             int width, int height) {
    QLumComboBox *c = new QLumComboBox(lumControlName(pattern, index));
    c->setFont(font);
    for (const auto &item : items) c->addItem(item.first, item.second);
    c->setFixedSize(width, height);
    return c;
  };
  auto label = [&font](const char *text) { return smallLabel(text, font); };
  // The arrow-size sliders run from 1 to 100 and start at the viewer's stored sizes.
  auto slider = [&font](int value) {
    QSlider *s = new QSlider(Qt::Horizontal);
    s->setFont(font);
    s->setRange(1, 100);
    s->setValue(value);
    s->setFixedSize(250, 30);
    return s;
  };
  auto button = [this, &font](const char *pattern, const char *text) {
    QLumPushButton *b = new QLumPushButton(lumControlName(pattern, index), text);
    b->setFont(font);
    return b;
  };

  LineOnBox = box("mesh:LineOnBox:%1", "Display elements (lines)");
  LineSurfOnBox = box("mesh:LineSurfOnBox:%1", "Display lines on surfaces");
  EdgeOnBox = box("mesh:EdgeOnBox:%1", "Display edges");
  CornerOnBox = box("mesh:CornerOnBox:%1", "Display corners and ridges");
  HideSurfOnBox = box("mesh:HideSurfOnBox:%1", "Hide surface elements");
  HideVolOnBox = box(":HideVolOnBox:%1", "Hide volume elements");
  AxisOnBox = box(":AxisOnBox:%1", "Display axis");
  BboxOnBox = box(":BboxOnBox:%1", "Display bounding box");
  DisPntBox = box(":DisPntBox:%1", "Display all vertices (points)");
  SrfNumPntBox = box(":SrfNumPntBox:%1", "Display vertices numbers of surfaces");
  AllNumPntBox = box("AllNumPntBox:%1", "Display all vertices numbers");
  // Item i (i >= 1) carries datum i - 1. setShaMod takes index - 1 as the mode, and
  // updateWidgetMesh selects ShaMod + 1, so the item order must stay as it is.
  ShaModBox = combo("ShaModBox:%1",
                    {{"Shading", -1},
                     {"0: Usual Shading", 0},
                     {"1: Phong Shading", 1},
                     {"2: Toon Shading", 2},
                     {"3: No Shading", 3}},
                    175, 30);
  // The line width runs from 0 to 2 in steps of 0.025 and is stored as a float by setWireSiz.
  WireSizBox = new QLumDoubleSpinBox(lumControlName("mesh:WireSizBox:%1", index));
  WireSizBox->setRange(0.0, 2.0);
  WireSizBox->setSingleStep(0.025);
  ShrinkSizBox = new QLumDoubleSpinBox(lumControlName("mesh:ShrinkSizBox:%1", index));
  ShrinkSizBox->setRange(0.0, 1.0);
  ShrinkSizBox->setSingleStep(0.05);
  // As with the shading combo, index - 1 is ShrinkMod: setShrinkMod writes it and updateWidgetMesh
  // selects ShrinkMod + 1.
  ShrinkModBox = combo("ShrinkModBox:%1",
                       {{"Shrink mode", -1},
                        {"Shrink surface and volume", 0},
                        {"Shrink surface only", 1},
                        {"Shrink volume only", 2}},
                       200, 30);
  TessOnBox = box("mesh:TessOnBox:%1", "Display HO Tessellation");
  // The range of 1 to 125 keeps the level within the int8_t that setTesselOn stores.
  TessLevelBox = new QLumSpinBox(lumControlName("mesh:TessLevelBox:%1", index));
  TessLevelBox->setRange(1, 125);
  TransOnBox = box(":TransOnBox:%1", "Transparency");
  TransDepthBox = box(":TransDepthBox:%1", "Test depth");
  // opacityOf clamps the percent anyway; updateWidgetMesh writes the stored opacity times 100 back
  // here, truncated to an int.
  OpacityValueBox = new QLumSpinBox(lumControlName("mesh:OpacityValueBox:%1", index));
  OpacityValueBox->setRange(1, 100);
  for (QWidget *w : std::initializer_list<QWidget *>{WireSizBox, ShrinkSizBox, TessLevelBox, OpacityValueBox})
    w->setFont(font);

  // The combo holds only its title until fillTypeCombo adds the kinds the mesh holds.
  meshEdgTypBox = combo("meshEdgTypBox:%1", {{"Type", -1}}, 150, 20);
  // No "off" item: the index of each mode item equals its datum (1 to 3), and setRenEdgMod uses
  // the index itself as the mode. updateWidgetMesh selects the mode bits directly, so a stored
  // mode 0 shows the title.
  EdgRenModBox =
      combo("EdgRenModBox:%1",
            {{"Edge Rendering mode", -1}, {"Edge: back", 1}, {"Edge: ref", 2}, {"Edge: grey", 3}}, 175, 30);
  meshEdgRefBox = combo("meshEdgRefBox:%1", {{"Ref", -1}}, 100, 20);
  meshHideEdgBox = box("mesh:meshHideEdgBox:%1", "Hide");
  meshCenterEdgBox = button("mesh:meshCenterEdgBox:%1", "Center to ref");
  meshSrfTypBox = combo("meshSrfTypBox:%1", {{"Type", -1}}, 150, 20);
  // The index minus one is the mode (0 off to 3 grey). setRenMod writes it and updateWidgetMesh
  // selects mode + 1.
  RenModBox = combo("RenModBox:%1",
                    {{"Surface / Volume Rendering mode", -1},
                     {"Srf / Vol: off", 0},
                     {"Srf / Vol: back", 1},
                     {"Srf / Vol: ref", 2},
                     {"Srf / Vol: grey", 3}},
                    175, 30);
  // fillReferenceCombo replaces "Ref" with "All Ref" (datum -1) followed by one item per
  // reference.
  meshSrfRefBox = combo("meshSrfRefBox:%1", {{"Ref", -1}}, 100, 20);
  meshHideSrfBox = box("mesh:meshHideSrfBox:%1", "Hide");
  meshCenterSrfBox = button("mesh:meshCenterSrfBox:%1", "Center to ref");

  drawAllNormalsBox = box("mesh:drawAllNormalsBox:%1", "Draw surface normals");
  // The same index-minus-one rule as the shading combo: setModeAllNor and setModeVerNor store
  // index - 1, and showNormalArrowSettings selects mode + 1.
  modeAllNormalsBox = combo("modeAllNormalsBox:%1",
                            {{"Normals Arrows", -1}, {"0: All Unit", 0}, {"1: Element size", 1}}, 175, 20);
  allNorArrowsSlider = slider(viewer->allNorArrowSize);
  drawVerNormalsBox = box("mesh:drawVerNormalsBox:%1", "Draw normals at vertices from file");
  modeVerNormalsBox = combo("modeVerNormalsBox:%1",
                            {{"Normals Arrows", -1}, {"0: All Unit", 0}, {"1: Element size", 1}}, 175, 20);
  verNorArrowsSlider = slider(viewer->verNorArrowSize);
  // The sliders are found by name, as the other controls.
  allNorArrowsSlider->setObjectName(lumControlName("allNorArrowsSlider:%1", index));
  verNorArrowsSlider->setObjectName(lumControlName("verNorArrowsSlider:%1", index));

  // "Mesh": five grids.
  QGridLayout *flags = new QGridLayout;
  // Six rows of two boxes; the null in the last row leaves its second cell empty.
  QLumCheckBox *pairs[6][2] = {{LineOnBox, LineSurfOnBox},    {EdgeOnBox, CornerOnBox},
                               {HideSurfOnBox, HideVolOnBox}, {AxisOnBox, BboxOnBox},
                               {DisPntBox, SrfNumPntBox},     {AllNumPntBox, nullptr}};
  for (int r = 0; r < 6; r++)
    for (int c = 0; c < 2; c++)
      if (pairs[r][c]) flags->addWidget(pairs[r][c], r, c);
  QGridLayout *shading = new QGridLayout;
  shading->addWidget(ShaModBox, 0, 0);
  QGridLayout *sizes = new QGridLayout;
  sizes->addWidget(label("Size lines"), 0, 0, Qt::AlignRight);
  sizes->addWidget(WireSizBox, 0, 1, Qt::AlignLeft);
  sizes->addWidget(label("Shrink"), 0, 2, Qt::AlignRight);
  sizes->addWidget(ShrinkSizBox, 0, 3, Qt::AlignLeft);
  sizes->addWidget(ShrinkModBox, 0, 4);
  QGridLayout *tessellation = new QGridLayout;
  QLabel *tessLabel = label("Level of tessellation");
  tessLabel->setFixedHeight(20);
  tessellation->addWidget(TessOnBox, 0, 0, Qt::AlignLeft);
  tessellation->addWidget(TessLevelBox, 0, 1, Qt::AlignRight);
  tessellation->addWidget(tessLabel, 0, 2, Qt::AlignLeft);
  QGridLayout *transparency = new QGridLayout;
  QLabel *opacityLabel = label("Opacity percent");
  opacityLabel->setFixedHeight(20);
  transparency->addWidget(TransOnBox, 0, 0, Qt::AlignLeft);
  transparency->addWidget(TransDepthBox, 0, 1, Qt::AlignRight);
  transparency->addWidget(OpacityValueBox, 0, 2, Qt::AlignRight);
  transparency->addWidget(opacityLabel, 0, 3, Qt::AlignLeft);

  // Each section is a group box whose vertical layout stacks its grids with no margins and with
  // the given spacing.
  auto section = [&font](const char *title, std::initializer_list<QGridLayout *> grids, int spacing) {
    QGroupBox *group = new QGroupBox(title);
    group->setFont(font);
    group->setAlignment(Qt::AlignTop);
    QVBoxLayout *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(spacing);
    for (QGridLayout *g : grids) inner->addLayout(g);
    group->setLayout(inner);
    return group;
  };
  // "Edges" and "Surfaces": type and mode, then reference, hide and centre, every cell centred.
  auto selectorGrids = [](QWidget *type, QWidget *mode, QWidget *ref, QWidget *hide, QWidget *centre) {
    QGridLayout *top = new QGridLayout, *bottom = new QGridLayout;
    top->addWidget(type, 0, 0, Qt::AlignCenter);
    top->addWidget(mode, 0, 1, Qt::AlignCenter);
    bottom->addWidget(ref, 1, 0, Qt::AlignCenter);
    bottom->addWidget(hide, 1, 1, Qt::AlignCenter);
    bottom->addWidget(centre, 1, 2, Qt::AlignCenter);
    return std::make_pair(top, bottom);
  };
  const auto edges =
      selectorGrids(meshEdgTypBox, EdgRenModBox, meshEdgRefBox, meshHideEdgBox, meshCenterEdgBox);
  const auto surfaces =
      selectorGrids(meshSrfTypBox, RenModBox, meshSrfRefBox, meshHideSrfBox, meshCenterSrfBox);
  QGridLayout *normals = new QGridLayout;
  normals->addWidget(drawAllNormalsBox, 0, 0);
  normals->addWidget(modeAllNormalsBox, 0, 1);
  normals->addWidget(allNorArrowsSlider, 1, 0);
  normals->addWidget(drawVerNormalsBox, 2, 0);
  normals->addWidget(modeVerNormalsBox, 2, 1);
  normals->addWidget(verNorArrowsSlider, 3, 0);

  // With SetFixedSize and the size fixed to the hint, the panel keeps the size of its content.
  QVBoxLayout *outer = new QVBoxLayout;
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(1);
  outer->setAlignment(Qt::AlignTop);
  outer->addWidget(section("Mesh", {flags, shading, sizes, tessellation, transparency}, 5));
  outer->addWidget(section("Edges", {edges.first, edges.second}, 1));
  outer->addWidget(section("Surfaces", {surfaces.first, surfaces.second}, 1));
  outer->addWidget(section("Normals Visualization", {normals}, 1));
  outer->setSizeConstraint(QLayout::SetFixedSize);
  setLayout(outer);
  setFixedSize(sizeHint());
}

void LumMeshPanel::opened() {
  // The controls show the viewer's settings at once, not only from the next frame's refresh.
  updateWidgetMesh();
  // Without a viewer or a mesh, both type combos are cut back to their "Type" item.
  setmeshSrfTypBox(viewer ? viewer->mesh : nullptr);
  setmeshEdgTypBox(viewer ? viewer->mesh : nullptr);
}

// The combos use `activated`, which Qt emits only for user choices, so selections made in code run
// no slot. The check boxes, spin boxes and sliders emit on any change, including changes made in
// code; this is why the refreshes block signals and why the linked windows' controls run their own
// slots when set.
std::vector<LumPanel::Connection> LumMeshPanel::connections() const {
  return {
      {drawAllNormalsBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setDrawAllNormals},
      {drawVerNormalsBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setDrawVerNormals},
      {LineOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setLineOn},
      {EdgeOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setEdgeOn},
      {CornerOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setCornerOn},
      {HideSurfOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setHideSurfOn},
      {LineSurfOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setLineSurfOn},
      {TessOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setTessOn},
      {TransOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setTransOn},
      {AxisOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setAxisOn},
      {DisPntBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setDisPntOn},
      {SrfNumPntBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setSrfNumPntOn},
      {AllNumPntBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setAllNumPntOn},
      {HideVolOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setHideVolOn},
      {BboxOnBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setBboxOn},
      {TransDepthBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setTransDepthOn},
      {meshHideSrfBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setmeshHideSrfOn},
      {meshHideEdgBox, &QCheckBox::stateChanged, this, &LumMeshPanel::setmeshHideEdgOn},
      {modeVerNormalsBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setModeVerNor},
      {modeAllNormalsBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setModeAllNor},
      {ShaModBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setShaMod},
      {RenModBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setRenMod},
      {EdgRenModBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setRenEdgMod},
      {ShrinkModBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::setShrinkMod},
      {meshSrfTypBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::changemeshSrfTyp},
      {meshSrfRefBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::changemeshSrfRef},
      {meshEdgTypBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::changemeshEdgTyp},
      {meshEdgRefBox, qOverload<int>(&QComboBox::activated), this, &LumMeshPanel::changemeshEdgRef},
      {verNorArrowsSlider, &QSlider::valueChanged, this, &LumMeshPanel::setVerNorArrowsSli},
      {allNorArrowsSlider, &QSlider::valueChanged, this, &LumMeshPanel::setAllNorArrowsSli},
      {TessLevelBox, qOverload<int>(&QSpinBox::valueChanged), this, &LumMeshPanel::setTesselOn},
      {WireSizBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumMeshPanel::setWireSiz},
      {ShrinkSizBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LumMeshPanel::setShrinkSiz},
      {OpacityValueBox, qOverload<int>(&QSpinBox::valueChanged), this, &LumMeshPanel::setOpacityValueOn},
      {meshCenterSrfBox, &QPushButton::clicked, this, &LumMeshPanel::setmeshCenterSrf},
      {meshCenterEdgBox, &QPushButton::clicked, this, &LumMeshPanel::setmeshCenterEdg},
  };
}

// --- Check boxes ---

void LumMeshPanel::setMeshFlag(int id, int state) {
  const LumMeshPanel::MeshFlag &f = kMeshFlags[id];
  // Qt gives 0 for unchecked and 2 for checked. An unknown state leaves the flag unwritten, but
  // the render, the TexturesAlways refresh and the propagation still run, and the linked boxes are
  // then unchecked.
  const bool known = state == 0 || state == 2;
  if (!known) lum_Printf(f.warning, state);
  if (known) f.flag(*viewer) = state == 2;
  if (f.extra == Extra::TexturesKnown && known) viewer->refreshRefTextures();
  if (f.extra == Extra::EdgeVisibility && known) viewer->updateEdgeVisibility();
  if (f.extra == Extra::TexturesAlways) viewer->refreshRefTextures();
  window->renderViewer(viewer);
  // Normal-arrow rows never propagate; the other rows propagate only while this viewer's propKeys
  // is set.
  if (!f.propagates || !viewer->propKeys) return;
  // Setting a linked box emits stateChanged only when its state differs, which runs that window's
  // setMeshFlag on its own viewer. Its propagation back then finds boxes already in that state, so
  // the chain stops.
  window->forOtherWindows([&f, state](LumMeshViewerWidget *w) {
    if (QLumCheckBox *linked = w->meshPanel ? w->meshPanel->*f.box : nullptr)
      linked->setCheckState(checkState(state == 2));
  });
}

// Each setter passes its row of kMeshFlags, which holds the flag, the warning and the extra step.
void LumMeshPanel::setLineOn(int state) {
  setMeshFlag(kLine, state);
}
void LumMeshPanel::setLineSurfOn(int state) {
  setMeshFlag(kLineSurf, state);
}
void LumMeshPanel::setEdgeOn(int state) {
  setMeshFlag(kEdge, state);
}
void LumMeshPanel::setCornerOn(int state) {
  setMeshFlag(kCorner, state);
}
void LumMeshPanel::setHideSurfOn(int state) {
  setMeshFlag(kHideSurf, state);
}
void LumMeshPanel::setHideVolOn(int state) {
  setMeshFlag(kHideVol, state);
}
void LumMeshPanel::setAxisOn(int state) {
  setMeshFlag(kAxis, state);
}
void LumMeshPanel::setBboxOn(int state) {
  setMeshFlag(kBbox, state);
}
void LumMeshPanel::setDisPntOn(int state) {
  setMeshFlag(kDisPnt, state);
}
void LumMeshPanel::setSrfNumPntOn(int state) {
  setMeshFlag(kSrfNumPnt, state);
}
void LumMeshPanel::setAllNumPntOn(int state) {
  setMeshFlag(kAllNumPnt, state);
}
void LumMeshPanel::setTessOn(int state) {
  setMeshFlag(kTess, state);
}
void LumMeshPanel::setTransOn(int state) {
  setMeshFlag(kTrans, state);
}
void LumMeshPanel::setTransDepthOn(int state) {
  setMeshFlag(kTransDepth, state);
}
void LumMeshPanel::setDrawAllNormals(int state) {
  setMeshFlag(kDrawAllNormals, state);
}
void LumMeshPanel::setDrawVerNormals(int state) {
  setMeshFlag(kDrawVerNormals, state);
}

// --- Mode combos, sizes and sliders ---

void LumMeshPanel::applyToViewers(bool propagate, const std::function<void(LumMeshViewer *)> &apply) {
  // This viewer is changed and rendered first. When `propagate` is set, each other window's viewer
  // is changed and rendered too; the other windows' combos are not touched here.
  apply(viewer);
  window->renderViewer(viewer);
  if (!propagate) return;
  window->forOtherWindows([this, &apply](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    apply(w->viewer);
    window->renderViewer(w->viewer);
  });
}

void LumMeshPanel::setShaMod(int index) {
  // The title item (and no choice) fall back to the usual shading.
  const int8_t mode = static_cast<int8_t>(index >= 1 ? index - 1 : 0);
  applyToViewers(viewer->propKeys, [mode](LumMeshViewer *v) { v->renderOptions.ShaMod = mode; });
}

void LumMeshPanel::setRenMod(int index) {
  // The title item falls back to mode 3 (grey). Example: index 3 ("Srf / Vol: ref") gives mode 2,
  // which withMode stores as 4 in bits 1 to 3; per-element colours are then rebuilt from the new
  // mode.
  const int mode = index >= 1 ? index - 1 : 3;
  applyToViewers(viewer->propKeys, [mode](LumMeshViewer *v) {
    v->renderOptions.RenMod = withMode(v->renderOptions.RenMod, mode);
    v->refreshRefTextures();
  });
}

void LumMeshPanel::setRenEdgMod(int index) {
  // The index is the mode, since item 1 is "back", item 2 "ref" and item 3 "grey"; the title falls
  // back to 3. EdgeOn is set so the chosen mode is drawn.
  const int mode = index >= 1 ? index : 3;
  applyToViewers(viewer->propKeys, [mode](LumMeshViewer *v) {
    v->renderOptions.EdgeOn = true;
    v->renderOptions.RenEdgMod = withMode(v->renderOptions.RenEdgMod, mode);
    v->refreshRefTextures();
  });
}

void LumMeshPanel::setShrinkMod(int index) {
  // Indices 0 and -1 leave ShrinkMod as it is, but updateShrink still runs and reapplies the
  // current mode.
  if (index < -1 || index > 3) return;
  applyToViewers(viewer->propKeys, [index](LumMeshViewer *v) {
    v->updateContext();
    if (index >= 1) v->renderOptions.ShrinkMod = index - 1;
    v->updateShrink();
  });
}

void LumMeshPanel::setModeAllNor(int index) {
  // The arrows are reset in every window, whatever propSol holds; the mode itself reaches the
  // other viewers only while propSol is set.
  const int mode = index >= 1 ? index - 1 : 0;
  refreshAllNormals();
  applyToViewers(viewer->propSol, [mode](LumMeshViewer *v) { v->ModeAllNorArrow = mode; });
}

void LumMeshPanel::setModeVerNor(int index) {
  const int mode = index >= 1 ? index - 1 : 0;
  refreshVerNormals();
  applyToViewers(viewer->propSol, [mode](LumMeshViewer *v) { v->ModeVerNorArrow = mode; });
}

// The size is written only to this viewer, although every window's surface-normal arrows are
// reset.
void LumMeshPanel::setAllNorArrowsSli(int value) {
  refreshAllNormals();
  viewer->allNorArrowSize = value;
  window->renderViewer(viewer);
}

void LumMeshPanel::setVerNorArrowsSli(int value) {
  refreshVerNormals();
  viewer->verNorArrowSize = value;
  window->renderViewer(viewer);
}

void LumMeshPanel::refreshAllNormals() {
  viewer->resetNormalArrows();
  window->forOtherWindows([](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->resetNormalArrows();
  });
}

void LumMeshPanel::refreshVerNormals() {
  viewer->resetVertexNormalArrows();
  window->forOtherWindows([](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->resetVertexNormalArrows();
  });
}

// The other windows receive only their spin box value. Its valueChanged runs their own
// setShrinkSiz on their viewer, and a box already at that value emits nothing, which ends the
// chain.
void LumMeshPanel::setShrinkSiz(double value) {
  viewer->updateContext();
  viewer->renderOptions.ShrinkSiz = static_cast<float>(value);
  viewer->updateShrink();
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  // The value is read back as stored, in single precision, so every linked box receives the same
  // value.
  const double shrink = viewer->renderOptions.ShrinkSiz;
  window->forOtherWindows([shrink](LumMeshViewerWidget *w) {
    if (w->meshPanel && w->meshPanel->ShrinkSizBox) w->meshPanel->ShrinkSizBox->setValue(shrink);
  });
}

void LumMeshPanel::setWireSiz(double value) {
  viewer->renderOptions.WireSiz = static_cast<float>(value);
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const double width = viewer->renderOptions.WireSiz;
  // Each other viewer's width is written directly; its box is also set, and when the value
  // changes, the box's signal runs that window's setWireSiz.
  window->forOtherWindows([value, width](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->renderOptions.WireSiz = static_cast<float>(value);
    if (w->meshPanel && w->meshPanel->WireSizBox) w->meshPanel->WireSizBox->setValue(width);
  });
}

void LumMeshPanel::setTesselOn(int value) {
  // The spin box range (1 to 125) keeps the cast within int8_t.
  viewer->renderOptions.TessLevel = static_cast<int8_t>(value);
  window->renderViewer(viewer);
  if (!viewer->propKeys) return;
  const int8_t level = viewer->renderOptions.TessLevel;
  window->forOtherWindows([level](LumMeshViewerWidget *w) {
    if (w->viewer) w->viewer->renderOptions.TessLevel = level;
    if (w->meshPanel && w->meshPanel->TessLevelBox) w->meshPanel->TessLevelBox->setValue(level);
  });
}

void LumMeshPanel::setOpacityValueOn(int percent) {
  // Every change rebuilds per-element colours, since they carry the opacity. The linked windows
  // are chosen by the LumShare::Keys filter of forOtherWindows rather than by this viewer's
  // propKeys.
  viewer->renderOptions.OpacityValue = opacityOf(percent);
  viewer->refreshRefTextures();
  window->renderViewer(viewer);
  window->forOtherWindows(LumShare::Keys, [percent](LumMeshViewerWidget *w) {
    if (!w->viewer) return;
    w->viewer->renderOptions.OpacityValue = opacityOf(percent);
    w->viewer->refreshRefTextures();
    if (w->meshPanel && w->meshPanel->OpacityValueBox)
      w->meshPanel->OpacityValueBox->setValue(static_cast<int>(w->viewer->renderOptions.OpacityValue * 100));
  });
}

// --- Refresh from the viewer ---

void LumMeshPanel::updateWidgetMesh() {
  // Before the controls are built (LineOnBox still null) there is nothing to write.
  if (!viewer || !LineOnBox) return;
  const ControlsBlocked blocked(*this);
  // Every row of the table is written back, propagating or not.
  for (const LumMeshPanel::MeshFlag &f : kMeshFlags)
    (this->*f.box)->setCheckState(checkState(f.flag(*viewer)));
  const LumRenderOption &o = viewer->renderOptions;
  WireSizBox->setValue(o.WireSiz);
  ShrinkSizBox->setValue(o.ShrinkSiz);
  ShrinkModBox->setCurrentIndex(o.ShrinkMod + 1);
  TessLevelBox->setValue(o.TessLevel);
  OpacityValueBox->setValue(static_cast<int>(o.OpacityValue * 100));
  ShaModBox->setCurrentIndex(o.ShaMod + 1);
  // This is the inverse of setRenMod. Example: RenMod 5 (0b101) gives (5 >> 1) & 7 = 2, which
  // selects index 3, "Srf / Vol: ref".
  RenModBox->setCurrentIndex(((o.RenMod >> 1) & 7) + 1);
  // The edge combo's index is the mode itself, as in setRenEdgMod.
  EdgRenModBox->setCurrentIndex((o.RenEdgMod >> 1) & 7);
  showNormalArrowSettings();
}

void LumMeshPanel::showNormalArrowSettings() {
  if (!viewer || !modeAllNormalsBox) return;
  // The blockers keep these writes from running the slots; setting a slider would otherwise reset
  // the normal arrows of every window.
  const QSignalBlocker blockers[] = {QSignalBlocker(modeAllNormalsBox), QSignalBlocker(modeVerNormalsBox),
                                     QSignalBlocker(allNorArrowsSlider), QSignalBlocker(verNorArrowsSlider)};
  modeAllNormalsBox->setCurrentIndex(viewer->ModeAllNorArrow + 1);
  modeVerNormalsBox->setCurrentIndex(viewer->ModeVerNorArrow + 1);
  allNorArrowsSlider->setValue(viewer->allNorArrowSize);
  verNorArrowsSlider->setValue(viewer->verNorArrowSize);
}

// --- Reference selectors ---

void LumMeshPanel::fillTypeCombo(int s, LumObject *object) {
  // The combo is rebuilt as "Type" followed by each kind of the section's shapes that the object
  // holds at least one entity of, in lumKindItems order; each item's datum is the kind's draw
  // type.
  const LumMeshPanel::Section &section = kSections[s];
  QLumComboBox *typeBox = this->*section.typeBox;
  if (!typeBox) return;
  typeBox->clear();
  typeBox->addItem("Type", -1);
  if (object)
    for (const LumKindItem &item : lumKindItems())
      if (section.lists(item) && lum_Arrays(object, *item.kind).nbr != 0)
        typeBox->addItem(item.text, item.drawType);
  // A single kind is selected at once and its references listed. Example: a mesh with only
  // triangles gives two items and is filled; triangles and quads give three items, and the
  // reference combo waits for a choice.
  if (typeBox->count() != 2) return;
  typeBox->setCurrentIndex(1);
  fillReferenceCombo(s, 1);
}

void LumMeshPanel::fillReferenceCombo(int s, int index) {
  const LumMeshPanel::Section &section = kSections[s];
  QLumComboBox *typeBox = this->*section.typeBox, *refBox = this->*section.refBox;
  // Index 0 is the title. Nothing is refilled in the mini-mesh view.
  if (!typeBox || !refBox || !viewer || viewer->miniMeshOn || index == 0) return;
  if (index < 0 || index >= typeBox->count()) return;
  const int drawType = typeBox->itemData(index).toInt();
  // The viewer's grouping of the chosen kind, when it is one of this section's.
  bool listed = false;
  // A draw type outside this section gets the warning, and the reference combo is refilled with
  // "All Ref" alone.
  for (const LumKindItem &item : lumKindItems())
    listed = listed || (section.lists(item) && item.drawType == drawType);
  int nbrGroups = 0;
  const RefEntityList *groups = listed ? viewer->referenceGroups(drawType, &nbrGroups) : nullptr;
  if (!listed) lum_Printf(section.unknownType, LumDrawTyp2Name(drawType));

  refBox->clear();
  refBox->addItem("All Ref", -1);
  // Each group becomes an item with a 20 x 20 swatch of its reference's colour from the viewer's
  // reference colour table; the item's datum is the reference.
  for (int g = 0; groups && g < nbrGroups; g++) {
    const int ref = groups[g].ref;
    float rgb[3];
    LumRef2Color(ref, rgb, 1.0f, &viewer->renderOptions.refColors);
    QPixmap swatch(20, 20);
    swatch.fill(QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0));
    refBox->addItem(QIcon(swatch), QString::number(ref), ref);
  }
  // "All Ref" is selected after each refill, so hiding and centring apply to the whole kind until
  // a reference is chosen.
  refBox->setCurrentIndex(0);
}

void LumMeshPanel::followReference(int s) {
  const LumMeshPanel::Section &section = kSections[s];
  QLumCheckBox *hideBox = this->*section.hideBox;
  if (!hideBox || !viewer) return;
  const int drawType = currentDatum(this->*section.typeBox), ref = currentDatum(this->*section.refBox);
  // With "All Ref" the hide box keeps its state.
  if (ref == -1) return;
  // An absent draw type yields an empty group. Only the first drawable of the reference sets the
  // box; through the box's stateChanged connection, hideReference then applies that state to every
  // drawable of the reference.
  for (LumDrawObject *obj : viewer->objects.value(drawType))
    if (obj && obj->ref == ref) {
      hideBox->setCheckState(checkState(!obj->visible));
      return;
    }
}

void LumMeshPanel::hideReference(int s, int state) {
  const LumMeshPanel::Section &section = kSections[s];
  QLumCheckBox *hideBox = this->*section.hideBox;
  if (!viewer) return;
  // Read before any change: showing an edge reference while edge drawing is off turns edge drawing
  // on below.
  const bool edgeWasOn = viewer->renderOptions.EdgeOn;
  bool visible = state == 0;
  int kept = state == 2 ? 2 : 0;
  if (state != 0 && state != 2) lum_Printf(kTwoBlanks, state);
  const int drawType = currentDatum(this->*section.typeBox), ref = currentDatum(this->*section.refBox);
  const QList<LumDrawObject *> group = viewer->objects.value(drawType).values();
  // Each drawable of the chosen reference takes the new visibility, and per-element colours are
  // rebuilt after each one.
  if (ref != -1)
    for (LumDrawObject *obj : group)
      if (obj && obj->ref == ref) {
        obj->visible = visible;
        viewer->refreshRefTextures();
      }
  if (s == kEdges) window->renderViewer(viewer);
  if (ref == -1) {
    // Every reference of the kind; the drawables without a reference stay as they are.
    for (LumDrawObject *obj : group)
      if (obj && obj->ref != -1) obj->visible = visible;
    viewer->refreshRefTextures();
  }
  // Without this step, an edge reference shown while edge drawing is off would stay invisible.
  if (s == kEdges && visible && !edgeWasOn) {
    viewer->renderOptions.EdgeOn = true;
    viewer->updateEdgeVisibility();
  }
  // The box is set to the state just applied; it emits again only for an unknown state.
  if (hideBox) hideBox->setCheckState(checkState(kept == 2));
  window->renderViewer(viewer);
}

void LumMeshPanel::centerReference(int s) {
  const LumMeshPanel::Section &section = kSections[s];
  if (!viewer) return;
  const int drawType = currentDatum(this->*section.typeBox), ref = currentDatum(this->*section.refBox);
  // "All Ref" (-1) and no selection leave the view where it is.
  if (ref < 0) return;
  double centre[3];
  // The viewer computes the reference's centre, which becomes both the scene centre and the cut
  // plane centre.
  viewer->referenceCenter(drawType, ref, centre);
  viewer->setSceneAndPlaneCenter(centre);
  window->renderViewer(viewer);
}

// These slots only pick the section: index 0 for surfaces and 1 for edges.
void LumMeshPanel::setmeshSrfTypBox(LumObject *object) {
  fillTypeCombo(kSurfaces, object);
}
void LumMeshPanel::setmeshEdgTypBox(LumObject *object) {
  fillTypeCombo(kEdges, object);
}
void LumMeshPanel::changemeshSrfTyp(int index) {
  fillReferenceCombo(kSurfaces, index);
}
void LumMeshPanel::changemeshEdgTyp(int index) {
  fillReferenceCombo(kEdges, index);
}
void LumMeshPanel::changemeshSrfRef() {
  followReference(kSurfaces);
}
void LumMeshPanel::changemeshEdgRef() {
  followReference(kEdges);
}
void LumMeshPanel::setmeshHideSrfOn(int state) {
  hideReference(kSurfaces, state);
}
void LumMeshPanel::setmeshHideEdgOn(int state) {
  hideReference(kEdges, state);
}
void LumMeshPanel::setmeshCenterSrf() {
  centerReference(kSurfaces);
}
void LumMeshPanel::setmeshCenterEdg() {
  centerReference(kEdges);
}
