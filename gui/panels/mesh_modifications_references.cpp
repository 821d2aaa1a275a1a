// Reference changes by element and by patch, their fills from the picking and their previews, and the merge
// of typed vertices into one. Each edit rebuilds the scene with the view (camera, cut plane and its clipping
// or capping, display options) kept in memory: nothing is written to the working folder.
#include "gui/panels/mesh_modifications_panel.h"

#include "gui/lum_widgets.h"
#include "gui/mesh_viewer_widget.h"
#include "gui/typed_number.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_object.h"
#include "render/draw_types.h"
#include "viewer/typed_list.h"

#include <algorithm>
#include <vector>

namespace {

// The number of entities of mesh kind `kind` in `mesh`; 0 without a mesh or a kind.
int64_t entityCount(LumObject *mesh, int kind) {
  int n = 0;
  LumStatus status{};
  if (mesh && kind > 0) lum_GetNumberOfEntities(mesh, kind, &n, &status);
  return n;
}

// The integers of the list edit `name` ("1,2-4,8" or "3 6 8"; commas and blanks separate values) through the
// counted reader, bounded by the mesh's entities of `kind`; false after its warning, said in `pane` too.
bool intList(LumViewerTerminal *pane, const char *name, const QLumLineEdit *edit, LumObject *mesh, int kind,
             std::vector<int> *values) {
  LumTypedList list = lumReadTypedList(pane, name, edit->text().toStdString(), entityCount(mesh, kind));
  *values = std::move(list.values);
  return !list.refused;
}

// A new reference: any int.
bool newReference(LumViewerTerminal *pane, const QLumLineEdit *edit, int *ref) {
  return lumReadTypedInt(pane, "New reference", edit->text(), ref);
}

// The draw type of the picked entry's elements: for a face taken from a volume element, that element's.
int pickedDrawType(LumDrawObject *entry) {
  int t = entry->drawType;
  if (LumDrawTypFromVolume(t)) {
    int type = -1, number = -1, local = -1;
    entry->getIthSurface2Volume(entry->pickedElement, &type, &number, &local);
    t = type >= 1 && type <= 132 ? LumMsh2DrawType(type) : -1;
  }
  return t;
}

} // namespace

void LumMeshModificationsPanel::editKeepingView(const std::function<void(LumObject *)> &edit, bool verbose) {
  LumStateFile view = viewer->currentState();
  const double centre[3] = {viewer->planeCenter[0], viewer->planeCenter[1], viewer->planeCenter[2]};
  edit(viewer->mesh);
  viewer->rebuildScene(viewer->mesh, verbose);
  viewer->applyState(view, false);
  viewer->setPlaneCenter(centre);
}

void LumMeshModificationsPanel::selectPickedType(RefSection &section) {
  // A face without a volume element names no kind (not the title item).
  const int t = pickedDrawType(viewer->pickedObjects.first());
  if (t < 0) return;
  for (int i = 0; i < section.type->count(); i++)
    if (section.type->itemData(i).toInt() == t) {
      section.type->setCurrentIndex(i);
      this->*section.stored = LumDraw2MshType(t);
      return;
    }
}

void LumMeshModificationsPanel::chgIdsRefFillPicked() {
  const auto &picks = viewer->pickedObjects;
  if (picks.isEmpty() || viewer->pickMode == 3) return;
  selectPickedType(patches);
  QString text;
  for (const LumDrawObject *entry : picks) text += QString(" %1").arg(entry->ref);
  patches.list->setText(text);
}

void LumMeshModificationsPanel::chgEltRefFillPicked() {
  const auto &picks = viewer->pickedObjects;
  if (picks.isEmpty() || viewer->pickMode == 3) return;
  selectPickedType(elements);
  QString text;
  int p = 0, q = -1;
  for (LumDrawObject *entry : picks) {
    p = entry->ref == q ? p + 1 : 0;
    q = entry->ref;
    int e = entry->pickedElement;
    if (picks.size() > 1) {
      // Entries of one reference take their picked elements in turn; past the end of the list there is none.
      if (p < 0 || p >= static_cast<int>(entry->pickedElements.size())) {
        lum_Printf("  Warning: no picked element %d in the entry of reference %d: skipped \n", p + 1,
                   entry->ref);
        continue;
      }
      e = entry->pickedElements[p];
    }
    int number = 0;
    if (LumDrawTypFromVolume(entry->drawType)) {
      int type = -1, index = -1, local = -1;
      entry->getIthSurface2Volume(e, &type, &index, &local);
      if (type == -1 || index == -1) {
        lum_Printf("error with a surface element deduced from volume\n");
        return;
      }
      number = index;
      p += LumDrawTyp2Siz(LumMsh2DrawType(type)) - 1;
    } else {
      number = viewer->groupedEntity(entry, e);
      if (number < 1) {
        lum_Printf("  Warning: the picked element of reference %d matches no element: skipped \n",
                   entry->ref);
        continue;
      }
    }
    text += QString(" %1").arg(number);
  }
  if (!text.isEmpty()) elements.list->setText(text);
}

void LumMeshModificationsPanel::analyse(const RefSection &section) {
  if (section.newRef->text().isEmpty()) {
    lum_Printf("No reference output given, please add an integer \n");
    return;
  }
  if (section.list->text().isEmpty()) {
    lum_Printf("No index of elements given, please add some values \n");
    return;
  }
  int ref = 0;
  std::vector<int> values;
  if (!newReference(viewer->terminal, section.newRef, &ref) ||
      !intList(viewer->terminal, section.listName, section.list, viewer->mesh, this->*section.stored,
               &values))
    return;
  lum_Printf("%d values to change to ref %d \n", static_cast<int>(values.size()), ref);
  // A long range is shown by its first values: the whole list could fill the terminal pane for minutes.
  constexpr size_t shown = 100;
  lum_Printf("Values: ");
  for (size_t k = 0; k < std::min(values.size(), shown); k++) lum_Printf("%d ", values[k]);
  if (values.size() > shown) lum_Printf("... (%d more)", static_cast<int>(values.size() - shown));
  lum_Printf("\n");
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::chgEltRefAnalyse() {
  analyse(elements);
}

void LumMeshModificationsPanel::chgIdsRefAnalyse() {
  analyse(patches);
}

bool LumMeshModificationsPanel::updateArguments(const RefSection &section, int *newRef,
                                                std::vector<int> *values) {
  if (section.newRef->text().isEmpty()) {
    lum_Printf("No reference output given, please add an integer \n");
    return false;
  }
  if (section.list->text().isEmpty()) {
    lum_Printf("No index of elements given, please add some values \n");
    return false;
  }
  const int type = this->*section.stored;
  if (type == 0 || type == -1) {
    lum_Printf("No reference type given, please select the type of element considered \n");
    return false;
  }
  return newReference(viewer->terminal, section.newRef, newRef) &&
         intList(viewer->terminal, section.listName, section.list, viewer->mesh, type, values) &&
         viewer->mesh != nullptr;
}

void LumMeshModificationsPanel::chgEltRefUpdate() {
  int ref = 0;
  std::vector<int> list;
  if (!updateArguments(elements, &ref, &list)) return;
  // The values that name no element are said in one line and left out.
  const int64_t count = entityCount(viewer->mesh, eltchgRefTyp);
  if (lumReportValuesPastCount(viewer->terminal, elements.listName, list, count,
                               "left out, the others changed"))
    list.erase(std::remove_if(list.begin(), list.end(), [count](int e) { return e < 1 || e > count; }),
               list.end());
  if (list.empty()) return; // every value was past the count: nothing to change or rebuild
  editKeepingView(
      [&](LumObject *mesh) {
        lum_ModifyObjListRef(mesh, eltchgRefTyp, static_cast<int>(list.size()), list.data(), ref);
      },
      true);
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::chgIdsRefUpdate() {
  int ref = 0;
  std::vector<int> refs;
  if (!updateArguments(patches, &ref, &refs)) return;
  editKeepingView(
      [&](LumObject *mesh) {
        lum_ModifyObjRefsByRef(mesh, idschgRefTyp, static_cast<int>(refs.size()), refs.data(), ref);
      },
      true);
  // The mesh panel's surface references follow the new ones.
  if (LumMeshPanel *meshPanel = window->meshPanel)
    if (QLumComboBox *types = meshPanel->findChild<QLumComboBox *>(lumControlName("meshSrfTypBox:%1", index)))
      meshPanel->changemeshSrfTyp(types->currentIndex());
  window->renderViewer(viewer);
}

void LumMeshModificationsPanel::updateMrgVertices() {
  LumObject *mesh = viewer->mesh;
  std::vector<int> listed;
  int target = 0;
  if (!intList(viewer->terminal, "Merge Vertex", mrgVerPicked1Edi, mesh, LUM_TYP_VER, &listed) ||
      !lumReadTypedInt(viewer->terminal, "Into Vertex", mrgVerPicked2Edi->text(), &target))
    return;
  if (!mesh) return;
  const int n = mesh->Ver.nbr;
  // The set of vertices to merge, in the order first listed: each once, the target left out.
  std::vector<char> inSet(static_cast<size_t>(n) + 1, 0);
  std::vector<int> merged;
  listed.erase(std::remove(listed.begin(), listed.end(), target), listed.end());
  if (lumReportValuesPastCount(viewer->terminal, "Merge Vertex", listed, n, "no vertex merged")) return;
  for (int v : listed) {
    if (!inSet[v]) {
      inSet[v] = 1;
      merged.push_back(v);
    }
  }
  if (merged.empty()) {
    lum_Printf("  No valid vertex to merge \n");
    return;
  }
  if (target < 1 || target > n) {
    lum_Printf("  The target vertex %d does not exist (1 to %d): no vertex merged \n", target, n);
    return;
  }
  lum_Printf(merged.size() == 1 ? "  Merge vertex" : "  Merge vertices");
  for (int v : merged) lum_Printf(" %d", v);
  lum_Printf(" into vertex %d \n", target);

  // Surviving vertices keep their order; every merged vertex takes the target's new number.
  std::vector<int> old2new(static_cast<size_t>(n) + 1, 0), new2old(1, 0);
  for (int v = 1; v <= n; v++)
    if (!inSet[v]) {
      new2old.push_back(v);
      old2new[v] = static_cast<int>(new2old.size()) - 1;
    }
  for (int v : merged) old2new[v] = old2new[target];
  const int nNew = static_cast<int>(new2old.size()) - 1;
  editKeepingView(
      [&](LumObject *m) {
        if (lum_RenumberVertices(m, nNew, m->crdVer, old2new.data(), new2old.data(), m->Ver.ref) != 0) {
          lum_Printf("  The vertices could not be renumbered: no vertex merged \n");
          return;
        }
        LumStatus status{};
        lum_RemoveInvalidElements(m, 1, &status);
      },
      false);
  window->renderViewer(viewer);
}
