// Small mesh and field files of every kind of drawable, written as text, and the count of coloured pixels of
// a picture, for the tests that compare what the window and the batch modes draw.
#pragma once

#include "lummsh/core/core.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace drawmesh {

struct Point {
  double x, y, z;
};

// A mesh file: its vertices, then `elements` as they stand (keyword, count and records).
inline std::string meshText(const std::vector<Point> &vertices, const std::string &elements) {
  std::ostringstream text;
  text.precision(17);
  text << "MeshVersionFormatted 2\nDimension 3\nVertices\n" << vertices.size() << "\n";
  for (const Point &p : vertices) text << p.x << " " << p.y << " " << p.z << " 0\n";
  text << elements << "End\n";
  return text.str();
}

// A field at the vertices: the scalar x + 2y + 3z, which spans the palette over every mesh below, or with
// `vector` the vector (x + 0.3, y + 0.1, z + 0.2), whose arrows stand out of a face.
inline std::string fieldText(const std::vector<Point> &vertices, bool vector) {
  std::ostringstream text;
  text.precision(17);
  text << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n"
       << vertices.size() << (vector ? "\n1 2\n" : "\n1 1\n");
  for (const Point &p : vertices) {
    if (vector)
      text << p.x + 0.3 << " " << p.y + 0.1 << " " << p.z + 0.2 << "\n";
    else
      text << p.x + 2 * p.y + 3 * p.z << "\n";
  }
  text << "End\n";
  return text.str();
}

// A row of n unit cubes along x: vertex (i, j, k) is number 1 + i + (n + 1)(j + 2k).
inline std::vector<Point> cubeRow(int n) {
  std::vector<Point> vertices;
  for (int k = 0; k < 2; k++)
    for (int j = 0; j < 2; j++)
      for (int i = 0; i <= n; i++) vertices.push_back({double(i), double(j), double(k)});
  return vertices;
}

// The corners of cube c of a row of n, in the hexahedron's order: the square at z = 0, then at z = 1.
inline std::vector<int> cubeCorners(int n, int c) {
  const int at[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<int> corners;
  for (const auto &p : at) corners.push_back(1 + c + p[0] + (n + 1) * (p[1] + 2 * p[2]));
  return corners;
}

// Six tetrahedra per cube of a row of n, around each cube's diagonal.
inline std::string tetrahedra(int n) {
  const int split[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                           {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  std::ostringstream text;
  text << "Tetrahedra\n" << 6 * n << "\n";
  for (int c = 0; c < n; c++) {
    const std::vector<int> corners = cubeCorners(n, c);
    for (const auto &t : split)
      text << corners[t[0]] << " " << corners[t[1]] << " " << corners[t[2]] << " " << corners[t[3]] << " "
           << c + 1 << "\n";
  }
  return text.str();
}

// Each cube of a row of n as one hexahedron.
inline std::string hexahedra(int n) {
  std::ostringstream text;
  text << "Hexahedra\n" << n << "\n";
  for (int c = 0; c < n; c++) {
    for (int v : cubeCorners(n, c)) text << v << " ";
    text << c + 1 << "\n";
  }
  return text.str();
}

// Each cube of a row of n as one polyhedron of its six quadrilateral faces.
inline std::string polyhedra(int n) {
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::ostringstream headers, vertices, volumes, volumeFaces;
  for (int c = 0; c < n; c++) {
    const std::vector<int> corners = cubeCorners(n, c);
    for (int f = 0; f < 6; f++) {
      headers << 24 * c + 4 * f + 1 << " 0\n";
      for (int v : faces[f]) vertices << corners[v] << " ";
      vertices << "\n";
      volumeFaces << 6 * c + f + 1 << " ";
    }
    volumes << 6 * c + 1 << " " << c + 1 << "\n";
  }
  return "InnerPolygonHeaders\n" + std::to_string(6 * n) + "\n" + headers.str() + "InnerPolygonVertices\n" +
         std::to_string(24 * n) + "\n" + vertices.str() + "PolyhedraHeaders\n" + std::to_string(n) + "\n" +
         volumes.str() + "PolyhedraFaces\n" + std::to_string(6 * n) + "\n" + volumeFaces.str() + "\n";
}

inline const std::vector<Point> kCorner = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
inline const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The nodes of one tetrahedron of degree d on kCorner, in the default order, the nodes off the corners
// pushed out by `bulge`: curved edges and faces.
inline std::vector<Point> curvedTetrahedron(int degree = 2, double bulge = 0.15) {
  std::vector<Point> nodes;
  const int *order = DefaultNodeOrdering(LUM_TET, degree);
  const int count = (degree + 1) * (degree + 2) * (degree + 3) / 6;
  for (int n = 0; n < count; n++) {
    Point p{0, 0, 0};
    for (int v = 0; v < 4; v++) {
      const double w = order[4 * n + v] / double(degree);
      p = {p.x + w * kCorner[v].x, p.y + w * kCorner[v].y, p.z + w * kCorner[v].z};
    }
    if (n >= 4) p = {p.x + bulge * (p.x - 0.25), p.y + bulge * (p.y - 0.25), p.z + bulge * (p.z - 0.25)};
    nodes.push_back(p);
  }
  return nodes;
}

// The element record of that tetrahedron: its keyword, nodes 1 to n and reference 1.
inline std::string curvedTetrahedronRecord(int degree = 2) {
  const int count = (degree + 1) * (degree + 2) * (degree + 3) / 6;
  std::string text = "TetrahedraP" + std::to_string(degree) + "\n1\n";
  for (int n = 1; n <= count; n++) text += std::to_string(n) + " ";
  return text + "1\n";
}

// A unit square of 4 x 4 cells, two triangles each.
inline std::vector<Point> squareGrid() {
  std::vector<Point> vertices;
  for (int j = 0; j <= 4; j++)
    for (int i = 0; i <= 4; i++) vertices.push_back({i / 4.0, j / 4.0, 0});
  return vertices;
}
inline std::string squareGridTriangles() {
  std::ostringstream text;
  text << "Triangles\n32\n";
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++) {
      const int a = 1 + i + 5 * j;
      text << a << " " << a + 1 << " " << a + 6 << " 1\n" << a << " " << a + 6 << " " << a + 5 << " 1\n";
    }
  return text.str();
}

// The pixels whose channels lie apart: a field's colours and the colour bar (the mesh without a field is
// grey on a grey or white background, with black or grey lines).
inline int colouredPixels(const QImage &picture) {
  int coloured = 0;
  for (int y = 0; y < picture.height(); y++)
    for (int x = 0; x < picture.width(); x++) {
      const QColor c = picture.pixelColor(x, y);
      const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      if (spread > 24) coloured++;
    }
  return coloured;
}

} // namespace drawmesh
