// The solution filter panel. The selection works on the viewer's mesh object: per volume kind the current
// field's values of each element, then the current vertex field's values of each vertex. With a target copy
// it zeroes the nodes of the elements left out (the removal of invalid elements then drops them with their
// references and element fields) and makes the selected vertices the copy's corners.
#include "gui/panels/solution_filter_panel.h"

#include "gui/file_dialogs.h"
#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/panels/range_filter.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"
#include "lummsh/topology/topology.h"
#include "render/draw_object.h"
#include "render/draw_types.h"
#include "viewer/viewer_faces.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Relative width of the band around the typed range: a typed max of 2.5 gives an upper bound of
// 2.5 + 2.5 * 1e-6 = 2.5000025, and a typed min of -2 a lower bound of -2.000002.
constexpr double kSolutionTolerance = 1e-6;
// Solution kind passed to lum_GetSolutionArray for vertex fields, both in elementField and in the
// vertex pass of filterSol.
constexpr int kVertexSolutions = 100;

// The smallest and largest of values, each rounded to single precision: a value replaces the running one
// only when strictly smaller (larger), so NaN is skipped; +inf and -inf without values.
struct Extrema {
  // An Extrema that received no value keeps min = +inf and max = -inf.
  float min = std::numeric_limits<float>::infinity(), max = -std::numeric_limits<float>::infinity();
  void add(const double *values, int m) {
    for (int k = 0; k < m; k++) {
      // Narrowing to float means 0.1 is compared as 0.100000001490116…; boundText in
      // range_filter.cpp adds a single-precision margin to the bounds it writes for this reason.
      const float v = static_cast<float>(values[k]);
      if (v < min) min = v;
      if (v > max) max = v;
    }
  }
};

// An entity is selected when its smallest or its largest value lies in the band, not when all
// values do: values {0, 5} with range [4, 6] are selected through 5, but {0, 10} with the same
// range are left out although they straddle it.
bool selectedBy(const LumTypedRange &range, const Extrema &e) {
  return range.contains(e.min) || range.contains(e.max);
}

// A field of a mesh: its values (entity e's block at e * perEntity) and its shape; no values when absent.
struct Field {
  const double *values = nullptr;
  int fieldTyp = 0, nbrNod = 0, perEntity = 0;
};

// Field `index` of solution kind `sol` when it holds one block per entity of the `count` expected; a field of
// another size prints "error" and counts as absent.
Field fieldOf(LumObject *mesh, int sol, int index, int count, int dim) {
  LumStatus status{};
  int nbrEnt = 0, fieldTyp = 0, iteration = 0, degree = 0, nbrNod = 0;
  double time = 0;
  // The returned array is indexed from entity 1 by the callers, at e * perEntity, so with
  // perEntity 3 entity 2's block starts at values[6].
  const double *values = lum_GetSolutionArray(mesh, sol, index, &nbrEnt, &fieldTyp, &iteration, &time,
                                              &degree, &nbrNod, &status);
  if (!values) return {};
  // Only a field whose entity count differs from the expected one prints "error"; a missing field
  // returns empty silently.
  if (nbrEnt != count) {
    lum_Printf("error\n");
    return {};
  }
  // A field reported with no nodes is sized as one node, so lum_GetSolutionSize still gives a
  // block size; a size of 0 or less counts as absent.
  nbrNod = std::max(nbrNod, 1);
  const int perEntity = lum_GetSolutionSize(dim, fieldTyp, nbrNod);
  if (perEntity <= 0) return {};
  return {values, fieldTyp, nbrNod, perEntity};
}

// The values of the elements of one kind under the current field: the vertex field at the element nodes,
// or the kind's element field; absent (nothing selected) without such a field.
struct ElementField {
  Field field;
  bool atVertices = false;
  const int *nodes = nullptr;
  int nodesPerElement = 0, nbrVer = 0;

  bool present() const { return field.values != nullptr; }
  // With an element field the element's own block is scanned; with a vertex field the blocks of
  // all its nodes are merged, skipping node numbers outside 1..nbrVer.
  Extrema of(int e) const {
    Extrema x;
    if (!atVertices) {
      x.add(field.values + static_cast<size_t>(e) * field.perEntity, field.perEntity);
      return x;
    }
    const int *n = nodes + static_cast<size_t>(e) * nodesPerElement;
    for (int j = 0; j < nodesPerElement; j++)
      if (n[j] >= 1 && n[j] <= nbrVer)
        x.add(field.values + static_cast<size_t>(n[j]) * field.perEntity, field.perEntity);
    return x;
  }
};

ElementField elementField(const LumMeshViewer &viewer, LumObject *mesh, int solKind, int n, const int *nodes,
                          int nodesPerElement, int nv, int dim) {
  ElementField out;
  // curSol 1 reads the vertex field at the element nodes and 2 the kind's element field; any other
  // value leaves the field absent, so no element of the kind is selected and, with a target, every
  // one is zeroed.
  if (viewer.curSol == 1) {
    out.field = fieldOf(mesh, kVertexSolutions, viewer.vertexFieldIndex, nv, dim);
    out.atVertices = true;
    out.nodes = nodes;
    out.nodesPerElement = nodesPerElement;
    out.nbrVer = nv;
  } else if (viewer.curSol == 2) {
    out.field = fieldOf(mesh, solKind, viewer.elementFieldIndex, n, dim);
  }
  return out;
}

// One selected element: its number within its kind, the kind, and the extrema that selected it,
// kept for the listing.
struct SelectedElement {
  int element, kind;
  Extrema extrema;
};

struct SelectedVertex {
  int vertex;
  Extrema extrema;
};

// Empties the target's corners and gives them room for every vertex; false when memory runs out.
bool resetCorners(LumObject *target, int nv) {
  // The old arrays are freed and new ones of nv + 1 entries made because corners are written from
  // position 1 through ++nbr, up to nv of them.
  LumEntityArrays &cor = target->Cor;
  free(cor.nod);
  free(cor.ref);
  cor.nod = lum_NewArray<int>(static_cast<size_t>(nv) + 1);
  cor.ref = lum_NewArray<int>(static_cast<size_t>(nv) + 1);
  cor.nbr = 0;
  cor.max = nv;
  return cor.nod && cor.ref;
}

} // namespace

// Builds the controls and lays them out below the extrema button, one horizontal row per list in
// the loop, in the order listed.
LumSolutionFilterPanel::LumSolutionFilterPanel(LumMeshViewerWidget *window) : LumPanel(window) {
  QFont font;
  font.setPixelSize(12);
  QGroupBox *group = new QGroupBox("Solution", this);
  solMinMaxBox = namedButton("solMinMaxBox:%1", "Compute Extrema Solution", 200);
  solMin = rangeEdit("solMin:%1", "0", 85);
  solMax = rangeEdit("solMax:%1", "0", 85);
  solFilBox = namedButton("solFilBox:%1", "Filter Solution", 150);
  solShowBox = namedButton("solShowBox:%1", "Show Elements Solution", 200);
  soln = rangeEdit("soln:%1", "10", 75);
  solnver = rangeEdit("solnver:%1", "10", 75);
  VerSolFilOnBox =
      new QLumCheckBox(lumControlName("VerSolFilOnBox:%1", index), tr("Display vertices filtered"));
  VerSolFilOnBox->setFont(font);
  genFilSolMeshBox = namedButton("genFilSolMeshBox:%1", "Write Mesh (filtered elements)", 0);
  QLabel *rangeLabel = new QLabel("Select Range [Min - Max] to filter solution:");
  elementResult = new QLabel("Solution has not been computed yet");
  vertexResult = new QLabel("Solution has not been computed yet");
  QLabel *elementCountLabel = new QLabel("Number of elements to print the solution:");
  QLabel *vertexCountLabel = new QLabel("Number of vertices to print the solution:");

  QVBoxLayout *inner = new QVBoxLayout;
  inner->setContentsMargins(0, 0, 0, 0);
  QGridLayout *grid = new QGridLayout;
  grid->addWidget(solMinMaxBox, 0, 0);
  inner->addLayout(grid);
  for (std::initializer_list<QWidget *> cells : {std::initializer_list<QWidget *>{rangeLabel},
                                                 {solMin, solMax},
                                                 {solShowBox, solFilBox},
                                                 {elementResult},
                                                 {elementCountLabel, soln},
                                                 {vertexResult},
                                                 {vertexCountLabel, solnver},
                                                 {VerSolFilOnBox},
                                                 {genFilSolMeshBox}}) {
    QHBoxLayout *row = new QHBoxLayout;
    for (QWidget *cell : cells) row->addWidget(cell);
    inner->addLayout(row);
  }
  group->setLayout(inner);
  group->setFont(font);
  group->setAlignment(Qt::AlignTop);
  placePanelGroup(group);
}

// The drawable is removed from the scene only while the viewer still lists it among its
// custom-vertex objects.
LumSolutionFilterPanel::~LumSolutionFilterPanel() {
  // The scene forgets the highlight before it goes.
  if (filteredVertices && viewer &&
      viewer->objects.value(LUM_DRAW_CUSTOM_VERTEX).values().contains(filteredVertices.get()))
    viewer->removeObject(filteredVertices.get());
}

std::vector<LumPanel::Connection> LumSolutionFilterPanel::connections() const {
  return {
      {solMinMaxBox, &QPushButton::clicked, this, &LumSolutionFilterPanel::launchSolMinMax},
      {solFilBox, &QPushButton::clicked, this, &LumSolutionFilterPanel::filterSolSlot},
      {solShowBox, &QPushButton::clicked, this, &LumSolutionFilterPanel::showElementsSolSlot},
      {genFilSolMeshBox, &QPushButton::clicked, this, &LumSolutionFilterPanel::writeFilSolMesh},
      {VerSolFilOnBox, &QCheckBox::stateChanged, this, &LumSolutionFilterPanel::setPntSolFilOn},
  };
}

void LumSolutionFilterPanel::opening() {
  window->renderViewer(viewer);
}

void LumSolutionFilterPanel::updateDisplayBox() {
  // Signals are blocked so bringing the box in line with the viewer does not run setPntSolFilOn
  // and propagate again.
  const QSignalBlocker blocker(VerSolFilOnBox);
  VerSolFilOnBox->setCheckState(viewer->renderOptions.PntSolFilOn ? Qt::Checked : Qt::Unchecked);
}

void LumSolutionFilterPanel::launchSolMinMax() {
  // The extrema are set to +inf and -inf and SolOn switched on before printSolutionExtrema runs;
  // whatever it leaves in solMin and solMax is written into the range edits, and the vertex count
  // edit is enabled as well.
  viewer->solMin = std::numeric_limits<double>::infinity();
  viewer->renderOptions.SolOn = 1;
  viewer->solMax = -std::numeric_limits<double>::infinity();
  viewer->printSolutionExtrema();
  lumEnableRange(solMin, solMax, soln, viewer->solMin, viewer->solMax, kSolutionTolerance);
  solnver->setEnabled(true);
  window->renderViewer(viewer);
}

void LumSolutionFilterPanel::setPntSolFilOn(int state) {
  readCheckState(state, viewer->renderOptions.PntSolFilOn, "Menu");
  window->renderViewer(viewer);
  // With propKeys set, the same box of every other window's solution filter panel is set to
  // checked or unchecked, any other state mapping to unchecked.
  if (!viewer->propKeys) return;
  const Qt::CheckState linked = state == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  window->forOtherWindows([linked](LumMeshViewerWidget *w) {
    if (LumSolutionFilterPanel *filter = w->panel<LumSolutionFilterPanel>())
      filter->VerSolFilOnBox->setCheckState(linked);
  });
}

// Selects elements, then vertices, by the typed range; with a target it trims that copy instead of
// listing elements. Returns false only when the range is refused or the corners have no room,
// before anything is selected.
bool LumSolutionFilterPanel::filterSol(bool show, LumObject *target) {
  const LumTypedRange range(viewer->terminal, "Solution", solMin, solMax, kSolutionTolerance,
                            LumTypedRange::MinNotAboveMax);
  if (!range.valid) return false;
  // With a target the element listing is skipped (asked is 0), but the vertex count and listing
  // still print.
  const int asked = target ? 0 : lumTypedCount(soln), askedVertices = lumTypedCount(solnver);
  LumObject *mesh = viewer->mesh;
  LumStatus status{};
  // Without a mesh there are no vertices and the dimension stays 3.
  int nv = 0, dim = 3;
  if (mesh) {
    lum_GetCoordinatesArray(mesh, &nv, &status);
    lum_GetDimension(mesh, &dim, &status);
  }
  // The copy's corners are made first: without room for them the run stops before it trims the copy.
  if (target && !resetCorners(target, nv)) {
    lum_Printf("  ## ERROR: no memory for the corners of %d vertices\n", nv);
    return false;
  }

  std::vector<SelectedElement> elements;
  std::vector<int> shown;
  for (int d = 0; mesh && d < 4; d++)
    for (int s = 0; s < 4; s++) {
      // Each of the sixteen entries of lumcut::kVolKinds, with its element solution kind at the
      // same [d][s] of kVolSolKinds.
      const int kind = lumcut::kVolKinds[d][s];
      int n = 0, k = 0;
      const int *nodes = lum_GetIndicesArray(mesh, kind, &n, &k, &status);
      if (n <= 0 || !nodes) continue;
      int *targetNodes = nullptr, targetCount = 0;
      if (target)
        if (const LumKind *info = lum_KindOfTyp(kind)) {
          targetNodes = lum_Arrays(target, *info).nod;
          // Zeroing is bounded by the copy's own element count, so it never writes beyond the
          // copy's arrays.
          targetCount = std::min(n, lum_Arrays(target, *info).nbr);
        }
      const ElementField values =
          elementField(*viewer, mesh, lumcut::kVolSolKinds[d][s], n, nodes, k, nv, dim);
      // Where this kind's selections start, so the show step draws only the elements of this kind.
      const size_t first = elements.size();
      for (int e = 1; e <= n; e++) {
        const Extrema x = values.present() ? values.of(e) : Extrema{};
        // An element left out has its k nodes zeroed in the copy, at e * k: with k = 4 and e = 3
        // the nodes at positions 12 to 15 become 0. Without values every element of the kind is
        // left out.
        if (values.present() && selectedBy(range, x))
          elements.push_back({e, kind, x});
        else if (targetNodes && e <= targetCount)
          std::fill_n(targetNodes + static_cast<size_t>(e) * k, k, 0);
      }
      if (show) lumShowSelectedElements(viewer, kind, elements, first, shown);
    }
  const int nbrElements = static_cast<int>(elements.size());
  lumShowSelectionCount(elementResult, "Solution", "solution", nbrElements, range, true);

  std::vector<SelectedVertex> vertices;
  // The vertex pass always uses the current vertex field, whatever curSol selects for the
  // elements.
  const Field field = mesh ? fieldOf(mesh, kVertexSolutions, viewer->vertexFieldIndex, nv, dim) : Field{};
  for (int v = 1; field.values && v <= nv; v++) {
    Extrema x;
    x.add(field.values + static_cast<size_t>(v) * field.perEntity, field.perEntity);
    if (!selectedBy(range, x)) continue;
    vertices.push_back({v, x});
    // Each selected vertex becomes the copy's next corner, filling positions 1 to nbr in
    // increasing vertex order.
    if (target) target->Cor.nod[++target->Cor.nbr] = v;
  }
  if (show) {
    std::vector<int> list(vertices.size());
    for (size_t i = 0; i < vertices.size(); i++) list[i] = vertices[i].vertex;
    showVertices(static_cast<int>(list.size()), list.data());
  }
  // The removal runs after both passes, so the elements zeroed above are dropped only once the
  // corners are set.
  if (target) lum_RemoveInvalidElements(target, 0, &status);

  if (asked > 0) {
    lum_Printf(" Here are %d elements whose solution is between  [ %.17g , %.17g ] \n", asked, range.min,
               range.max);
    // The field number printed follows curSol: the element field's index for 2, otherwise the
    // vertex field's.
    const int fieldNumber = viewer->curSol == 2 ? viewer->elementFieldIndex : viewer->vertexFieldIndex;
    for (int i = 0; i < std::min(asked, nbrElements); i++) {
      const SelectedElement &s = elements[i];
      lum_Printf(" Element %16s %9d    ->    Solution %d extrema: [%15.7e %15.7e] \n",
                 LumDrawTyp2Name(LumMsh2DrawType(s.kind)), s.element, fieldNumber, s.extrema.min,
                 s.extrema.max);
    }
    lum_Printf(" \n");
  }
  const int nbrVertices = static_cast<int>(vertices.size());
  lum_Printf("  %d vertices whose solution is between [%.17g, %.17g]\n", nbrVertices, range.min, range.max);
  vertexResult->setText(QString("Solution:   %1 vertices whose solution is between [ %2 , %3 ]")
                            .arg(nbrVertices)
                            .arg(lumShortNumber(range.min), lumShortNumber(range.max)));
  if (askedVertices > 0) {
    lum_Printf(" Here are %d vertices whose solution is between  [ %.17g , %.17g ] \n", askedVertices,
               range.min, range.max);
    for (int i = 0; i < std::min(askedVertices, nbrVertices); i++)
      lum_Printf(" Vertex %9d    ->    Solution %d extrema: [%15.7e %15.7e] \n", vertices[i].vertex,
                 viewer->vertexFieldIndex, vertices[i].extrema.min, vertices[i].extrema.max);
    lum_Printf(" \n");
  }
  window->renderViewer(viewer);
  return true;
}

void LumSolutionFilterPanel::showVertices(int count, const int *vertices) {
  // Every custom-vertex drawable in the scene is removed first, so only the latest filter's
  // vertices are highlighted.
  const QList<LumDrawObject *> old = viewer->objects.value(LUM_DRAW_CUSTOM_VERTEX).values();
  for (LumDrawObject *obj : old) viewer->removeObject(obj);
  filteredVertices.reset(LumCreateDrawObject(LUM_DRAW_CUSTOM_VERTEX, -1));
  LumDrawObject *points = filteredVertices.get();
  if (!points || !viewer->mesh) return;
  viewer->addObject(points);
  viewer->addToDrawList(points);
  // Each selected vertex is a one-node element; with none selected the drawable stays empty (no element
  // would mean every vertex).
  LumStatus status{};
  int nv = 0;
  const double *xyz = lum_GetCoordinatesArray(viewer->mesh, &nv, &status);
  // The coordinates are passed from the second triple on, in step with the 1-based vertex numbers
  // of the list.
  if (count > 0 && xyz)
    viewer->attachData(points, nv, xyz + 3, count, vertices, nullptr, viewer->boundingBox);
  else
    viewer->attachData(points, 0, static_cast<const double *>(nullptr), 0, nullptr, nullptr,
                       viewer->boundingBox);
}

void LumSolutionFilterPanel::writeFilSolMesh() {
  // A cancelled dialog gives an empty name, which writeFilteredMesh turns into LUM_FAILURE without
  // writing.
  writeFilteredMesh(lumdialogs::askFileName(window, lumdialogs::SaveMeshDialog));
}

// Copies the mesh without its surface, trims the copy with filterSol, checks it with
// checksurfMesh, writes it and prints its info; the copy is owned by LumObjectPtr and released on
// every return.
int LumSolutionFilterPanel::writeFilteredMesh(const QString &chosen) {
  if (chosen.isEmpty()) return LUM_FAILURE;
  if (!viewer->mesh) {
    lum_Printf("  ## ERROR: no mesh to filter\n");
    return LUM_FAILURE;
  }
  const QString name = LumMeshViewerWidget::completeFileName(chosen, LumMeshViewerWidget::MeshFileName);
  LumObject *raw = nullptr;
  if (const int code = lum_NewInterface(&raw); code != LUM_SUCCESS || !raw) {
    lum_Printf(" lum_NewInterface  status %d \n", code);
    return LUM_FAILURE;
  }
  const LumObjectPtr copy(raw);
  if (lum_CopyLumObject(viewer->mesh, copy.get(), LUM_COPY_WITHOUT_SURFACE) != LUM_SUCCESS) {
    lum_Printf("  ## ERROR: the mesh could not be copied\n");
    return LUM_FAILURE;
  }
  if (!filterSol(false, copy.get())) return LUM_FAILURE;
  checksurfMesh(copy.get(), nullptr, nullptr, 0, 0);
  // The result is what writeReported returns for lum_WriteMesh; the mesh info is printed whether
  // or not the write succeeded.
  const int written = lumdialogs::writeReported(
      viewer->terminal, name, "lum_WriteMesh", "Mesh",
      [&](const char *bytes, LumStatus *status) { return lum_WriteMesh(copy.get(), bytes, status); });
  LumStatus status{};
  lum_PrintMeshInfo(copy.get(), &status);
  return written;
}
