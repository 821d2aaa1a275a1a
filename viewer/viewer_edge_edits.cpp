// Local edge edits of planar triangle meshes: swap, split or collapse one edge, given by its two vertices
// (typed in the local-modification panel) or picked with the edit option of the Alt pick. The checks that
// refuse an edit leave the mesh as it was; after an edit the corner and edge lists follow the merged vertex
// of a collapse, and the scene is rebuilt with the view kept.
#include "viewer/mesh_viewer.h"

#include "lummsh/core/core.h"
#include "lummsh/editing/editing.h"
#include "lummsh/object/mesh_object.h"
#include "render/draw_types.h"

#include <cstring>
#include <string>

namespace {

bool isDrawType(int type, const char *name) {
  const char *own = LumDrawTyp2Name(type);
  const size_t n = std::strlen(name);
  return std::strncmp(own, name, n) == 0 && own[n] == ' ';
}

// Every corner equal to `from` becomes `to`.
void renameCorner(LumObject *mesh, int from, int to) {
  for (int c = 1; mesh->Cor.nod && c <= mesh->Cor.nbr; c++)
    if (mesh->Cor.nod[c] == from) mesh->Cor.nod[c] = to;
}

// Both ends of every edge of the edge list equal to `from` become `to`.
void renameEdgeEnds(LumObject *mesh, int from, int to) {
  for (int e = 1; mesh->Edg.nod && e <= mesh->Edg.nbr; e++)
    for (int j = 0; j < 2; j++)
      if (mesh->Edg.nod[2 * e + j] == from) mesh->Edg.nod[2 * e + j] = to;
}

// Edges of the edge list with `v` as an end.
int edgesAt(LumObject *mesh, int v) {
  int n = 0;
  for (int e = 1; mesh->Edg.nod && e <= mesh->Edg.nbr; e++)
    n += mesh->Edg.nod[2 * e] == v || mesh->Edg.nod[2 * e + 1] == v;
  return n;
}

} // namespace

// The edit of a picked edge: only the highlight of a picked edge names one that may be edited.
bool LumMeshViewer::pickedEditableEdge(const char *edgeOfMeshWarning) {
  if (pickedObjects.isEmpty()) {
    lum_Printf("No element has been picked.\n");
    return false;
  }
  const int type = pickedObjects.last()->drawType;
  if (isDrawType(type, "CustomEdges")) return true;
  if (isDrawType(type, "Edge"))
    lum_Printf("%s", edgeOfMeshWarning);
  else
    lum_Printf("  Warning: element picked is not an edge \n");
  return false;
}

void LumMeshViewer::swapPickedEdge() {
  if (pickedEditableEdge("  Warning: it is not allowed to swap edges that belong to the mesh \n"))
    swapEdge(pickedEdgeVer1, pickedEdgeVer2);
}

void LumMeshViewer::splitPickedEdge() {
  if (pickedEditableEdge("  Warning: it is not allowed to split edges that belong to the mesh \n"))
    splitEdge(pickedEdgeVer1, pickedEdgeVer2);
}

void LumMeshViewer::collapsePickedEdge() {
  if (pickedEditableEdge("  Warning: it is not allowed to collapse edges that belong to the mesh \n"))
    collapseEdge(pickedEdgeVer1, pickedEdgeVer2);
}

void LumMeshViewer::swapEdge(int a, int b) {
  if (!mesh) return;
  if (lum_CountEdges(mesh, a, b) > 0) {
    lum_Printf("\nThe edge %d-%d belongs to the list of Edges.\n", a, b);
    lum_Printf("So there is no swap.\n\n");
    return;
  }
  int count = 0, tris[2] = {0, 0};
  lum_FindEdgeTriangles(mesh, a, b, &count, tris);
  if (count == 0) {
    lum_Printf("\nThe edge %d-%d does not exist in this mesh.\n", a, b);
    lum_Printf("So there is no swap.\n");
    return;
  }
  if (count == 1) {
    lum_Printf("\nThe edge %d-%d belongs to triangle %d only.\n", a, b, tris[0]);
    lum_Printf("So there is no swap.\n");
    return;
  }
  if (count > 2) return;
  const int ref1 = mesh->Tri.ref ? mesh->Tri.ref[tris[0]] : 0,
            ref2 = mesh->Tri.ref ? mesh->Tri.ref[tris[1]] : 0;
  if (lum_SwapEdge(mesh, a, b, tris[0], tris[1]) != 0) return;
  if (ref1 != ref2) lum_Printf("\nTriangles have a different reference %d and %d!", ref1, ref2);
  lum_Printf("\n  For edge %d-%d, triangles %d and %d have been successfully swapped. \n", a, b, tris[0],
             tris[1]);
  refreshThroughStateFile();
}

void LumMeshViewer::splitEdge(int a, int b) {
  if (!mesh) return;
  int count = 0, tris[2] = {0, 0};
  lum_FindEdgeTriangles(mesh, a, b, &count, tris);
  if (count == 0) {
    lum_Printf("\nThe edge does not exist in this mesh.\n");
    lum_Printf("So there is no split.\n");
    return;
  }
  if (lum_SplitEdge(mesh, a, b, count, tris, 50) == 0) refreshThroughStateFile();
}

void LumMeshViewer::collapseEdge(int a, int b) {
  if (!mesh) return;
  const bool cornerA = lum_IsCorner(mesh, a), cornerB = lum_IsCorner(mesh, b);
  if (cornerA && cornerB) {
    lum_Printf("\nYou put two corners. So there is no collapse.\n");
    return;
  }
  int count = 0, tris[2] = {0, 0};
  lum_FindEdgeTriangles(mesh, a, b, &count, tris);
  if (count < 2) {
    lum_Printf("\nThe edge belongs to %d Triangles. So there is no collapse.\n", count);
    return;
  }
  // A collapse onto one end: that end's corner or feature edges follow the new last vertex.
  auto collapseOnto = [&](bool ontoA, bool corner) {
    if (!lum_CollapseEdge(mesh, a, b, ontoA ? 0 : 100)) {
      lum_Printf("\nThe collapse cannot be made.\n");
      return;
    }
    const int merged = mesh->Ver.nbr;
    if (corner)
      renameCorner(mesh, ontoA ? a : b, merged);
    else
      renameEdgeEnds(mesh, ontoA ? a : b, merged);
    refreshThroughStateFile();
  };
  if (cornerA || cornerB) {
    collapseOnto(cornerA, true);
    return;
  }
  if (lum_CountEdges(mesh, a, b) == 0 && mesh->Edg.nbr > 0) {
    const int ca = edgesAt(mesh, a), cb = edgesAt(mesh, b);
    if (ca > 0 || cb > 0) {
      if (ca == cb) {
        lum_Printf("\nVertices belong to the same amount of edges. So there is no collapse.\n");
        return;
      }
      collapseOnto(ca > cb, false);
      return;
    }
  }
  bool done = false;
  for (double p : {50.0, 0.0, 100.0})
    if (!done) done = lum_CollapseEdge(mesh, a, b, p) != 0;
  if (!done) lum_Printf("\nNo collapse can be made.\n");
  refreshThroughStateFile();
}
