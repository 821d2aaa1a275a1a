/*
 * Builds, on the first call only, the kind list that the combos share: the vertices, then each
 * shape at degrees 1 to 4 from the kind table, then the polygons and polyhedra with fixed draw
 * types and no kind.
 */
#include "gui/kind_items.h"

#include "render/draw_type_table.h"

const std::vector<LumKindItem> &lumKindItems() {
  static const std::vector<LumKindItem> items = [] {
    std::vector<LumKindItem> list;
    auto add = [&list](const LumKind *kind) {
      list.push_back({kind->listLabel, kind->typ, lumDrawTypeOfMeshKind(kind->typ), kind});
    };
    add(lum_KindOfTyp(LUM_TYP_VER));
    // Prisms come before pyramids here, although the kind codes number pyramids first.
    for (int shape : {LUM_EDGE, LUM_TRI, LUM_QUA, LUM_TET, LUM_PRI, LUM_PYR, LUM_HEX})
      for (int degree = 1; degree <= 4; degree++) add(lum_KindOfShapeDegree(shape, degree));
    list.push_back({"Polygon", LUM_TYP_BNDPOL, LUM_DRAW_POLYGON, nullptr});
    list.push_back({"Polyhedron", LUM_TYP_POLYHEDRA, LUM_DRAW_POLYHEDRON, nullptr});
    return list;
  }();
  return items;
}
