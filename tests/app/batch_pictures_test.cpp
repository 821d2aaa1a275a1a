// Pictures of fields from the images mode, run as the built executable under a display: each line of a list
// draws what the same line draws alone, whatever the lines before it showed, and a face takes at each point
// the colour bar's colour for the field's value there, for vertex fields and fields of degree 1 to 10, with
// values up to the largest floats.
#include "run_lumoq4.h"

#include "../gui/drawable_meshes.h"

#include "lummsh/core/core.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The mesh: the square [0,1]² cut along x = y into two triangles, and the quadrilateral [1,2]×[0,1].
struct Point {
  double x, y;
};
const Point kVertices[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
const int kTriangles[2][3] = {{1, 2, 3}, {1, 3, 4}};
const int kQuadrilateral[4] = {2, 5, 6, 3};

// A field value at point (x, y), given also the element (0, 1 the triangles, 2 the quadrilateral; -1 for a
// vertex field) and the node's place in the element's node list.
using Field = std::function<double(double x, double y, int element, int node)>;

std::string number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string meshText() {
  std::string text = "MeshVersionFormatted 2\nDimension 2\nVertices\n6\n";
  for (const Point &p : kVertices) text += number(p.x) + " " + number(p.y) + " 0\n";
  text += "Triangles\n2\n";
  for (const auto &t : kTriangles)
    text += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + " 1\n";
  text += "Quadrilaterals\n1\n";
  for (int v : kQuadrilateral) text += std::to_string(v) + " ";
  return text + "2\nEnd\n";
}

// A field at the elements (degree -1, its value at their centres), a vertex field (degree 0) or a field of
// degree 1 to 10 at the nodes of every element, in the default node order.
std::string fieldText(int degree, const Field &f) {
  std::string text = "MeshVersionFormatted 2\nDimension 2\n";
  if (degree == -1) {
    text += "SolAtTriangles\n2\n1 1\n";
    for (int e = 0; e < 2; e++) {
      double x = 0, y = 0;
      for (int v : kTriangles[e]) {
        x += kVertices[v - 1].x / 3;
        y += kVertices[v - 1].y / 3;
      }
      text += number(f(x, y, e, -1)) + "\n";
    }
    return text + "SolAtQuadrilaterals\n1\n1 1\n" + number(f(1.5, 0.5, 2, -1)) + "\nEnd\n";
  }
  if (degree == 0) {
    text += "SolAtVertices\n6\n1 1\n";
    for (int i = 0; i < 6; i++) text += number(f(kVertices[i].x, kVertices[i].y, -1, i)) + "\n";
    return text + "End\n";
  }
  const int d = degree;
  const int *triangle = DefaultNodeOrdering(LUM_TRI, d), *quadrilateral = DefaultNodeOrdering(LUM_QUA, d);
  const int nbrTriangle = (d + 1) * (d + 2) / 2, nbrQuadrilateral = (d + 1) * (d + 1);
  text += "HOSolAtTrianglesP1\n2\n1 1\n" + std::to_string(d) + " " + std::to_string(nbrTriangle) + "\n";
  for (int e = 0; e < 2; e++) {
    const Point &a = kVertices[kTriangles[e][0] - 1], &b = kVertices[kTriangles[e][1] - 1],
                &c = kVertices[kTriangles[e][2] - 1];
    for (int k = 0; k < nbrTriangle; k++) {
      const int *l = triangle + 3 * k;
      text += number(f((l[0] * a.x + l[1] * b.x + l[2] * c.x) / d, (l[0] * a.y + l[1] * b.y + l[2] * c.y) / d,
                       e, k)) +
              " ";
    }
    text += "\n";
  }
  text +=
      "HOSolAtQuadrilateralsQ1\n1\n1 1\n" + std::to_string(d) + " " + std::to_string(nbrQuadrilateral) + "\n";
  const Point &origin = kVertices[kQuadrilateral[0] - 1];
  for (int k = 0; k < nbrQuadrilateral; k++) {
    const int *l = quadrilateral + 2 * k;
    text +=
        number(f(origin.x + static_cast<double>(l[0]) / d, origin.y + static_cast<double>(l[1]) / d, 2, k)) +
        " ";
  }
  return text + "\nEnd\n";
}

// A picture of the mesh under its colour bar, as the images mode draws it at 800 x 600.
struct Picture {
  QImage image;
  QRect square; // the pixels of the mesh, [0,2] x [0,1]
  QRect bar;    // the colours of the bar, inside its frame

  explicit Picture(const std::string &file) : image(QString::fromStdString(file)) {
    if (image.isNull()) return;
    image = image.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    // The bar: a black frame two pixels wide near the top, around the colours.
    const int column = image.width() / 10;
    int top = 0;
    while (top < image.height() / 4 && image.pixel(column, top) == white) top++;
    while (top < image.height() / 4 && image.pixel(column, top) == qRgb(0, 0, 0)) top++;
    int left = 0;
    const int row = top + 3;
    while (left < image.width() / 2 && image.pixel(left, row) == white) left++;
    while (left < image.width() / 2 && image.pixel(left, row) == qRgb(0, 0, 0)) left++;
    int right = image.width() - 1;
    while (right > image.width() / 2 && image.pixel(right, row) == white) right--;
    while (right > image.width() / 2 && image.pixel(right, row) == qRgb(0, 0, 0)) right--;
    bar = QRect(QPoint(left, top), QPoint(right, top + 3));
    // The mesh: what is not white below the bar and its labels.
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = image.height() / 5; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++)
        if (image.pixel(x, y) != white) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    square = QRect(QPoint(x0, y0), QPoint(x1, y1));
  }
  bool valid() const { return !image.isNull() && bar.width() > 100 && square.width() > 100; }
  // The pixel of the mesh point (x, y).
  QColor at(double x, double y) const {
    return image.pixelColor(square.left() + static_cast<int>(x / 2 * square.width()),
                            square.bottom() - static_cast<int>(y * square.height()));
  }
  // The bar's colour at fraction t of its length.
  QColor barAt(double t) const {
    return image.pixelColor(bar.left() + static_cast<int>(t * (bar.width() - 1) + 0.5), bar.top() + 2);
  }
};

// The pixels of the top fifth of a picture that are not the white background: the colour bar and its labels
// when there is one.
int barRegionInk(const QImage &image) {
  int ink = 0;
  for (int y = 0; y < image.height() / 5; y++)
    for (int x = 0; x < image.width(); x++) ink += image.pixel(x, y) != qRgb(255, 255, 255);
  return ink;
}

bool near(const QColor &a, const QColor &b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels where two pictures differ.
int differences(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); y++)
    for (int x = 0; x < a.width(); x++)
      if (a.pixel(x, y) != b.pixel(x, y)) n++;
  return n;
}

class BatchPictures : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    char pattern[] = "/tmp/lum_batch_pictures_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    write("sq.mesh", meshText());
    write("sq2.mesh", meshText());
    write("c.state", "SolOn\n1\nEnd\n");
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  void write(const std::string &name, const std::string &text) const {
    FILE *file = std::fopen((dir + "/" + name).c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  Lumoq4Run images(const std::string &list) const {
    write("list.txt", list);
    return run("-images list.txt");
  }
  // The movie mode, its lines "mesh [solution [image]]" drawn under one state file.
  Lumoq4Run movie(const std::string &list, const std::string &state) const {
    write("lumoq.movie", list);
    return run("-movie -state " + state);
  }
  Lumoq4Run run(const std::string &args) const {
    return runLumoq4(args, "LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME='" + dir + "'", dir);
  }
  Picture picture(const std::string &name) const { return Picture(dir + "/" + name); }

  std::string dir;
};

// The fraction of the colour bar that the value at (x, y) takes, or a negative number when not known here.
using Fraction = std::function<double(double x, double y)>;

// The tent A (1 - 2 |x - 1|) is linear on each element and goes from -A to A across each: its palette spans
// [-A, A], and the point (x, y) takes the bar's colour at 1 - |x - 1| (|x - 1| when A < 0), at every degree.
Field tent(double a) {
  return [a](double x, double, int, int) { return a * (1 - 2 * std::fabs(x - 1)); };
}
Fraction tentFraction(double a) {
  return [a](double x, double) { return a > 0 ? 1 - std::fabs(x - 1) : std::fabs(x - 1); };
}
// A field that no degree below 10 interpolates exactly: its pictures differ from degree to degree.
double wave(double x, double y, int, int) {
  return std::sin(2.5 * x) * std::cos(2 * y) + 0.3 * x;
}
// One node of degree 2 at 3e38, the midpoint of the first triangle's side on y = 0, and 0 elsewhere: the
// field 3e38 * 4 l1 l2 on that triangle (l1, l2 the weights of (0,0) and (1,0)), under the palette 0 to 3e38
// of the state lone.state.
double loneNode(double, double, int element, int node) {
  return element == 0 && node == 3 ? 3e38 : 0;
}
double loneNodeFraction(double x, double y) {
  return y < x && x < 1 ? 4 * (1 - x) * (x - y) : 0;
}

// Points inside the elements, away from their edges.
const Point kInside[] = {{0.6, 0.2}, {0.9, 0.4}, {0.25, 0.7}, {1.3, 0.4}, {1.75, 0.8}, {1.1, 0.1}};

struct FieldLine {
  std::string name;
  int degree; // 0: a vertex field
  Field field;
  Fraction fraction; // empty: the values are not checked
  const char *state;
  const char *mesh = "sq";
};

// One list of fields of every kind, in an order where each raises or lowers the degree of the one before:
// every picture is that of its line run alone, and the fields whose values are known here show them, up to
// the largest floats.
TEST_F(BatchPictures, EachLineDrawsWhatItDrawsAloneAndTheFieldsValues) {
  write("lone.state", "SolOn\n1\nUsePalette\n1\nPalette\n0 7.5e37 1.5e38 2.25e38 3e38\nEnd\n");
  const FieldLine lines[] = {
      {"v", 0, wave, {}, "c"},
      {"w5", 5, wave, {}, "c"},
      {"w1", 1, wave, {}, "c"},
      {"w10", 10, wave, {}, "c"},
      {"w2", 2, wave, {}, "c"},
      {"l5", 5, tent(1), tentFraction(1), "c"},
      {"x1", 1, tent(3e38), tentFraction(3e38), "c"},
      {"x10", 10, tent(3e38), tentFraction(3e38), "c"},
      {"x2", 2, tent(-3e38), tentFraction(-3e38), "c"},
      {"xv", 0, tent(3e38), tentFraction(3e38), "c"},
      {"x5", 5, tent(3e38), tentFraction(3e38), "c"},
      {"l10", 10, tent(1), tentFraction(1), "c"},
      {"lv", 0, tent(1), tentFraction(1), "c"},
      {"v2", 0, wave, {}, "c"},
      {"m10", 10, wave, {}, "c", "sq2"}, // another mesh
      // Last: the palette of its state stays for the lines after it.
      {"n2", 2, loneNode, loneNodeFraction, "lone"},
  };
  std::string list;
  for (const FieldLine &l : lines) {
    write(l.name + ".sol", fieldText(l.degree, l.field));
    list += std::string(l.mesh) + ".mesh " + l.name + ".sol " + l.state + ".state " + l.name + ".png\n";
  }
  const Lumoq4Run all = images(list);
  ASSERT_EQ(all.exitCode, 0) << all.out;
  for (const FieldLine &l : lines) {
    SCOPED_TRACE(l.name);
    const Picture batch = picture(l.name + ".png");
    ASSERT_TRUE(batch.valid());
    if (l.fraction)
      for (const Point &p : kInside) {
        const QColor seen = batch.at(p.x, p.y), expected = batch.barAt(l.fraction(p.x, p.y));
        EXPECT_TRUE(near(seen, expected, 12))
            << "at (" << p.x << ", " << p.y << "): " << seen.name().toStdString() << " for "
            << expected.name().toStdString();
      }
    ASSERT_EQ(
        images(std::string(l.mesh) + ".mesh " + l.name + ".sol " + l.state + ".state alone.png\n").exitCode,
        0);
    EXPECT_EQ(differences(batch.image, picture("alone.png").image), 0);
  }
}

// A mesh without a field drawn on a line after one that showed a field has no colour bar and no labels (the
// top fifth of its picture stays the white background), as when it is drawn alone, whatever the field before
// it, its degree, its values and the state that showed it.
TEST_F(BatchPictures, AMeshWithoutFieldAfterAFieldHasNoColourBar) {
  write("iso.state", "SolOn\n1\nIsoOn\n1\nEnd\n");
  write("band.state", "SolOn\n2\nIsoOn\n2\nEnd\n");
  write("lines.state", "IsoOn\n1\nEnd\n");
  struct Row {
    const char *name;
    int degree; // -1: a field at the elements, 0: at the vertices
    Field field;
    const char *state;
    bool movie = false;
  };
  const Row rows[] = {
      {"vertex field", 0, wave, "c"},
      {"element field", -1, wave, "c"},
      {"degree 5, banded", 5, wave, "band"},
      {"degree 10, isolines alone", 10, wave, "lines"},
      {"vertex field of extreme values, isolines", 0, tent(3e38), "iso"},
      {"degree 2 of extreme values, isolines", 2, tent(-3e38), "iso"},
      {"movie mode", 1, wave, "c", true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    write("f.sol", fieldText(r.degree, r.field));
    const std::string state = std::string(r.state) + ".state";
    const Lumoq4Run run =
        r.movie ? movie("sq.mesh f.sol field.png\nsq2.mesh sq2.mesh bare.png\n", state)
                : images("sq.mesh f.sol " + state + " field.png\nsq2.mesh sq2.mesh " + state + " bare.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(picture("field.png").valid());
    const Picture bare = picture("bare.png");
    ASSERT_FALSE(bare.image.isNull());
    EXPECT_GT(bare.square.width(), 100);
    EXPECT_EQ(barRegionInk(bare.image), 0);
  }
}

// The mesh's two squares as boundary polygons.
std::string polygonMeshText() {
  std::string text = "MeshVersionFormatted 2\nDimension 2\nVertices\n6\n";
  for (const Point &p : kVertices) text += number(p.x) + " " + number(p.y) + " 0\n";
  return text + "BoundaryPolygonHeaders\n2\n1 1\n5 2\nBoundaryPolygonVertices\n8\n1 2 3 4 2 5 6 3\nEnd\n";
}

// A colour bar is drawn only with a field that is shown, and then its colours are the field's. The mesh of
// a line that reuses the loaded one takes the new solution's field on every face that shows fields, the
// boundary polygons included; a new solution that no face shows (an edges-only mesh after its tensor field)
// draws no bar, as the same line alone.
TEST_F(BatchPictures, AColourBarIsDrawnOnlyWithAFieldShown) {
  write("poly.mesh", polygonMeshText());
  std::string edges = "MeshVersionFormatted 2\nDimension 2\nVertices\n6\n";
  for (const Point &p : kVertices) edges += number(p.x) + " " + number(p.y) + " 0\n";
  write("edges.mesh", edges + "Edges\n6\n1 2 1\n2 5 1\n5 6 1\n6 3 1\n3 4 1\n4 1 1\nEnd\n");
  std::string tensor = "MeshVersionFormatted 2\nDimension 2\nSolAtVertices\n6\n1 3\n";
  for (int i = 0; i < 6; i++) tensor += "1 0 " + std::to_string(i + 1) + "\n";
  write("tensor.sol", tensor + "End\n");
  write("tent.sol", fieldText(0, tent(1)));
  write("huge.sol", fieldText(0, tent(-3e38)));
  struct Row {
    const char *name;
    std::string list;  // its last line draws out.png
    Fraction fraction; // empty: no colour bar
  };
  const Row rows[] = {
      {"polygons with a vertex field", "poly.mesh tent.sol c.state out.png\n", tentFraction(1)},
      {"polygons with a field of extreme values", "poly.mesh huge.sol c.state out.png\n",
       tentFraction(-3e38)},
      {"polygons with a new solution",
       "poly.mesh tensor.sol c.state t.png\npoly.mesh tent.sol c.state out.png\n", tentFraction(1)},
      {"edges with a new solution after their tensor field",
       "edges.mesh tensor.sol c.state t.png\nedges.mesh tent.sol c.state out.png\n",
       {}},
      {"faces with a new solution after their tensor field",
       "sq.mesh tensor.sol c.state t.png\nsq.mesh tent.sol c.state out.png\n", tentFraction(1)},
      {"faces with a field after edges",
       "edges.mesh tensor.sol c.state t.png\nsq.mesh tent.sol c.state out.png\n", tentFraction(1)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const Lumoq4Run run = images(r.list);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const Picture out = picture("out.png");
    ASSERT_FALSE(out.image.isNull());
    if (!r.fraction) {
      EXPECT_EQ(barRegionInk(out.image), 0);
      continue;
    }
    ASSERT_TRUE(out.valid());
    for (const Point &p : kInside) {
      const QColor seen = out.at(p.x, p.y), expected = out.barAt(r.fraction(p.x, p.y));
      EXPECT_TRUE(near(seen, expected, 12))
          << "at (" << p.x << ", " << p.y << "): " << seen.name().toStdString() << " for "
          << expected.name().toStdString();
    }
  }
}

// A state that caps a mesh of polyhedra draws the polyhedra the plane crosses, whole and coloured, as the
// same state clipping draws them: polyhedra have no section.
TEST_F(BatchPictures, CappingPolyhedraDrawsThoseThePlaneCrosses) {
  const std::vector<drawmesh::Point> row = drawmesh::cubeRow(3);
  write("polyh.mesh", drawmesh::meshText(row, drawmesh::polyhedra(3)));
  write("polyh.sol", drawmesh::fieldText(row, false));
  struct Plane {
    const char *name, *equation;
  } planes[] = {{"slant", "1 0.2 0 -1.05"}, {"middle", "1 0 0 -2.5"}};
  std::string list;
  for (const Plane &p : planes)
    for (const char *capping : {"0", "1"}) {
      const std::string name = std::string(p.name) + capping;
      write(name + ".state", std::string("SolOn 1\nUseCutPlane 1\nCapping ") + capping +
                                 "\nCutPlaneEquation " + p.equation + "\nEnd\n");
      list += "polyh.mesh polyh.sol " + name + ".state " + name + ".png\n";
    }
  const Lumoq4Run run = images(list);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  for (const Plane &p : planes) {
    SCOPED_TRACE(p.equation);
    const QImage clipped(QString::fromStdString(dir + "/" + p.name + "0.png"));
    const QImage capped(QString::fromStdString(dir + "/" + p.name + "1.png"));
    ASSERT_FALSE(clipped.isNull());
    EXPECT_GT(drawmesh::colouredPixels(clipped), 1000);
    EXPECT_EQ(differences(capped, clipped), 0);
  }
}

} // namespace
