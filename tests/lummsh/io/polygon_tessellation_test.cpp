/*
 * Checks polygon triangulation through lum_TessellatePolygon and lum_CreateTessellationPolygons.
 * The Polygon fixture builds RmfPolygonTables over one polygon whose header and vertex arrays
 * serve as both the boundary and the inner polygon, with one polyhedron whose face is polygon 1.
 * triangulate runs mode 1 and turns the returned 1-based vertex numbers into 0-based positions.
 * The tests compare triangles and flags for convex, reflex and C-shaped polygons, the warnings
 * printed for a bad mode or vertex, and the allocated arrays of the set function, which the caller
 * frees.
 */
#include "file_fixtures.h"
#include "lummsh/io/polygon_tessellation.h"
#include "lummsh/rmf/rmf.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tables of one boundary polygon (or inner polygon, for mode 2) over the given points, numbered 1..n.
struct Polygon {
  std::vector<double> crd;
  RmfPolygonTables tables{};
  std::vector<int> headers, vertices, volumeHeaders, faces;

  explicit Polygon(const std::vector<std::vector<double>> &points) {
    // Point 0 is an unused zero point, so vertex v's coordinates start at crd[3 * v].
    crd.assign(3, 0.0);
    for (const auto &p : points) crd.insert(crd.end(), p.begin(), p.end());
    int n = static_cast<int>(points.size());
    // Entry 0 is padding, so header 1 is {1, 42}; the 42 comes back as the third origin value in
    // mode 1, as the 9 of the volume header does in mode 2.
    headers = {0, 0, 1, 42};
    vertices = {0};
    for (int v = 1; v <= n; v++) vertices.push_back(v);
    volumeHeaders = {0, 0, 1, 9};
    faces = {0, 1};
    tables.NmbBndHdr = tables.NmbInrHdr = 1;
    tables.BndHdr = tables.InrHdr = headers.data();
    tables.NmbBndVer = tables.NmbInrVer = n;
    tables.BndVer = tables.InrVer = vertices.data();
    tables.NmbVolHdr = 1;
    tables.VolHdr = volumeHeaders.data();
    tables.NmbVolFac = 1;
    tables.VolFac = faces.data();
    tables.NmbVer = n;
  }

  // Triangles as position triples (0-based) and their flags.
  std::vector<int> triangulate(std::vector<int> *flags) {
    // There is room for 254 triangles; the call is given no size.
    int tri[3 * 254], flag[3 * 254];
    int count = lum_TessellatePolygon(&tables, crd.data(), 1, 1, tri, flag);
    std::vector<int> positions;
    flags->assign(flag, flag + 3 * count);
    for (int k = 0; k < 3 * count; k++) positions.push_back(tri[k] - 1);
    return positions;
  }
};

TEST(PolygonTessellation, ConvexPolygonsGiveTheFan) {
  Polygon square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  std::vector<int> flags;
  EXPECT_EQ(square.triangulate(&flags), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // Flag k is 1 when the side opposite vertex k is a polygon side: in triangle 0 1 2, side 1-2
  // gives 1, the diagonal 2-0 gives 0, and side 0-1 gives 1.
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1, 1, 0}));
  Polygon triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(triangle.triangulate(&flags), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 1}));
  // A last point repeating the first closes the polygon and adds no triangle.
  Polygon closed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  EXPECT_EQ(closed.triangulate(&flags), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // Four coincident points span no area, so no triangle comes back.
  Polygon point({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_TRUE(point.triangulate(&flags).empty());
}

TEST(PolygonTessellation, OneReflexVertexMovesTheFan) {
  // Vertex 1 at (2, 1) is reflex, so the fan starts from it: 1 2 3, then 1 3 0.
  Polygon dart({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 4, 0}});
  std::vector<int> flags;
  EXPECT_EQ(dart.triangulate(&flags), (std::vector<int>{1, 2, 3, 1, 3, 0}));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1, 1, 0}));
}

TEST(PolygonTessellation, CShapedOctagonIsEarClipped) {
  Polygon c({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 2, 0}, {3, 2, 0}, {3, 3, 0}, {0, 3, 0}});
  std::vector<int> flags;
  EXPECT_EQ(c.triangulate(&flags), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 4, 5, 6, 4, 6, 7, 0, 4, 7}));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0}));
}

TEST(PolygonTessellation, UnknownModesAndBadVerticesAreReported) {
  Polygon square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  int tri[3 * 254], flags[3 * 254];
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_TessellatePolygon(&square.tables, square.crd.data(), 5, 1, tri, flags), 0);
  // The polygon's third vertex becomes 9, beyond the four points, so the polygon is skipped with a
  // warning and gives 0 triangles.
  square.vertices[3] = 9;
  EXPECT_EQ(lum_TessellatePolygon(&square.tables, square.crd.data(), 1, 1, tri, flags), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Warning in lum_TessellatePolygon: unknown mode 5 \n"
            "  %% Warning: polygon 1 has vertex 9 outside 1..4, skipped\n");
}

TEST(PolygonTessellation, SetOfPolygonsGivesTrianglesOriginsAndNormals) {
  Polygon square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  int count = -1, *tri = nullptr, *flags = nullptr, *origins = nullptr;
  double *points = nullptr, *normals = nullptr;
  testing::internal::CaptureStdout();
  lum_CreateTessellationPolygons(&square.tables, 1, square.crd.data(), &count, &tri, &points, &flags,
                                 &origins, &normals, 0, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  Triangles for Tessellation:             2 \n");
  ASSERT_EQ(count, 2);
  // Vertex numbers stay 1-based here: the second triangle ends at vertex 4.
  EXPECT_EQ(tri[3 * 1 + 2], 4);
  EXPECT_EQ(points[9 * 1 + 3 * 2 + 1], 1.0); // y of the last vertex of the second triangle
  EXPECT_EQ(std::vector<int>(origins, origins + 3), (std::vector<int>{1, 1, 42}));
  // The square runs counter-clockwise in the xy plane, so its normal is +z.
  EXPECT_EQ(normals[3 * 1 + 2], 1.0);
  for (void *p : {(void *)tri, (void *)points, (void *)flags, (void *)origins, (void *)normals}) free(p);
  // Inner polygons as faces of polyhedra; a polyhedron that does not exist skips its face with a message.
  int polyhedra[2] = {1, 5};
  // The face of polyhedron 1 gives the two triangles, and polyhedron 5 is refused because only one
  // polyhedron exists.
  int selection[2] = {1, -1};
  testing::internal::CaptureStdout();
  lum_CreateTessellationPolygons(&square.tables, 2, square.crd.data(), &count, &tri, &points, &flags,
                                 &origins, &normals, 2, selection, polyhedra);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Problem in lum_CreateTessellationPolygons: iPolyhedron 5 > pol->NmbVolHdr 1\n"
            "\n  Triangles for Tessellation:             2 \n");
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<int>(origins, origins + 3), (std::vector<int>{1, 1, 9}));
  for (void *p : {(void *)tri, (void *)points, (void *)flags, (void *)origins, (void *)normals}) free(p);
  testing::internal::CaptureStdout();
  // Mode 3 is refused with an error, and count is set to 0.
  lum_CreateTessellationPolygons(&square.tables, 3, square.crd.data(), &count, &tri, &points, &flags,
                                 &origins, &normals, 0, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Error in lum_CreateTessellationPolygons: unknown mode 3 \n");
  EXPECT_EQ(count, 0);
}

} // namespace
