// Fixtures of the tool tests: small mesh and solution files written as text, a runner call with a captured
// report, and a fresh folder per test.
#pragma once

#include "app/tools/tools.h"
#include "lummsh/io/mesh_io.h"
#include "lummsh/object/mesh_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Point = std::array<double, 3>;
using Tet = std::array<int, 4>;

// The unit cube: vertex 1 at the origin, 7 at (1,1,1).
inline std::vector<Point> cubeVertices() {
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// Six tetrahedra around the diagonal 1-7, each positively oriented.
inline std::vector<Tet> cubeTets(const std::vector<Point> &v) {
  std::vector<Tet> tets = {{1, 2, 3, 7}, {1, 2, 6, 7}, {1, 4, 3, 7},
                           {1, 4, 8, 7}, {1, 5, 6, 7}, {1, 5, 8, 7}};
  for (Tet &t : tets) {
    auto d = [&](int a, int k) { return v[t[a] - 1][k] - v[t[0] - 1][k]; };
    double det = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                 d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) +
                 d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
    if (det < 0) std::swap(t[2], t[3]);
  }
  return tets;
}

struct Tri {
  int a, b, c, ref;
};

inline void writeMeshText(const std::string &path, const std::vector<Point> &vertices,
                          const std::vector<Tet> &tets, const std::vector<Tri> &tris = {}) {
  std::ofstream out(path);
  out.precision(17);
  out << "MeshVersionFormatted 2\nDimension 3\nVertices\n" << vertices.size() << "\n";
  for (const Point &p : vertices) out << p[0] << " " << p[1] << " " << p[2] << " 0\n";
  if (!tris.empty()) {
    out << "Triangles\n" << tris.size() << "\n";
    for (const Tri &t : tris) out << t.a << " " << t.b << " " << t.c << " " << t.ref << "\n";
  }
  if (!tets.empty()) {
    out << "Tetrahedra\n" << tets.size() << "\n";
    for (const Tet &t : tets) out << t[0] << " " << t[1] << " " << t[2] << " " << t[3] << " 1\n";
  }
  out << "End\n";
}

// Two triangles of the unit square in 2-D; its four edges carry references 1, 1, 2, 2.
inline void writeSquareText(const std::string &path) {
  std::ofstream out(path);
  out << "MeshVersionFormatted 2\nDimension 2\nVertices\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
      << "Edges\n4\n1 2 1\n2 3 1\n3 4 2\n4 1 2\nTriangles\n2\n1 2 3 0\n1 3 4 0\nEnd\n";
}

// The vertex solution u = x + y + z followed by the vector (x, y, z).
inline void writeSolText(const std::string &path, const std::vector<Point> &vertices,
                         bool withVector = true) {
  std::ofstream out(path);
  out.precision(17);
  out << "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n" << vertices.size() << "\n";
  out << (withVector ? "2 1 2\n" : "1 1\n");
  for (const Point &p : vertices) {
    out << p[0] + p[1] + p[2];
    if (withVector) out << " " << p[0] << " " << p[1] << " " << p[2];
    out << "\n";
  }
  out << "End\n";
}

// The inputs of the tool runs that compare a folder before and after: the cube with its bottom face and a
// vertex field, the same under a converter's name, the square with references on its edges, a plane file
// that cuts the bottom face.
inline void writeToolRunInputs(const std::filesystem::path &dir) {
  const std::vector<Point> v = cubeVertices();
  writeMeshText((dir / "cube.mesh").string(), v, cubeTets(v), {{1, 2, 3, 1}, {1, 3, 4, 1}});
  writeSolText((dir / "cube.sol").string(), v);
  writeMeshText((dir / "wing.cgns.mesh").string(), v, cubeTets(v));
  writeSolText((dir / "wing.cgns.sol").string(), v);
  writeSquareText((dir / "square.mesh").string());
  std::ofstream(dir / "planes.dat") << "CutPlaneEquation 1 1 0 0 -0.5\nReference 1 1 1\n";
}

inline std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the first half of a file.
inline void truncateFile(const std::string &path) {
  std::string data = readText(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data.substr(0, data.size() / 2);
}

struct ToolResult {
  int code;
  std::string output;
};

using Runner = int (*)(int, char **, int *);

inline ToolResult runTool(Runner runner, const std::vector<std::string> &args, int *readFlags = nullptr) {
  std::vector<std::string> words = {"lumoq4"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  int code = runner(static_cast<int>(words.size()), argv.data(), readFlags);
  return {code, testing::internal::GetCapturedStdout()};
}

// The mesh of a file that must exist under that very name.
inline LumObjectPtr readMesh(const std::string &path) {
  LumObject *object = nullptr;
  lum_NewInterface(&object);
  LumObjectPtr owned(object);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  LumStatus status{};
  testing::internal::CaptureStdout();
  int code = lum_OpenMesh(object, path.c_str(), &status);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, LUM_SUCCESS) << path << ": " << status.message;
  return owned;
}

// Value of component c of vertex v in the k-th vertex field (from 1).
inline double vertexValue(const LumObject *object, int k, int v, int c = 0) {
  const LumSolution *field = object->Ver.sol;
  for (int i = 1; field && i < k; i++) field = field->next;
  if (!field) {
    ADD_FAILURE() << "no vertex field " << k;
    return 0;
  }
  return field->values[v * lum_GetSolutionSize(object->dim, field->fieldTyp, 1) + c];
}

inline int vertexFieldCount(const LumObject *object) {
  int n = 0;
  for (const LumSolution *field = object->Ver.sol; field; field = field->next) n++;
  return n;
}

inline Point vertexAt(const LumObject *object, int v) {
  return {object->crdVer[3 * v], object->crdVer[3 * v + 1], object->crdVer[3 * v + 2]};
}

inline void readSolution(LumObject *object, const std::string &path) {
  LumStatus status{};
  testing::internal::CaptureStdout();
  int code = lum_OpenSolution(object, path.c_str(), &status);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, LUM_SUCCESS) << path << ": " << status.message;
}

// A fresh folder per test, under the test temporary folder, made the working folder so that the tools'
// default names are the plain ones.
class ToolTest : public testing::Test {
protected:
  void SetUp() override {
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char &c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::path(testing::TempDir()) / ("lumtools_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }
  bool exists(const std::string &name) const { return std::filesystem::exists(dir_ / name); }
  // Names of the files in the folder.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // cube6.mesh and cube6.sol in the folder, or cube6.meshb and cube6.solb; with `bottomFace`, the two
  // triangles of the face z = 0 too (reference 1).
  void writeCube(const std::string &base = "cube6", bool binary = false, bool bottomFace = false) {
    std::vector<Point> v = cubeVertices();
    const std::vector<Tri> bottom = {{1, 2, 3, 1}, {1, 3, 4, 1}};
    writeMeshText(path(base + ".mesh"), v, cubeTets(v), bottomFace ? bottom : std::vector<Tri>{});
    writeSolText(path(base + ".sol"), v);
    if (binary) {
      LumObjectPtr object = readMesh(path(base + ".mesh"));
      readSolution(object.get(), path(base + ".sol"));
      LumStatus status{};
      ASSERT_EQ(lum_WriteMesh(object.get(), path(base + ".meshb").c_str(), &status), LUM_SUCCESS);
      ASSERT_EQ(lum_WriteSolution(object.get(), path(base + ".solb").c_str(), -1, &status), LUM_SUCCESS);
      std::filesystem::remove(path(base + ".mesh"));
      std::filesystem::remove(path(base + ".sol"));
    }
  }

  std::filesystem::path dir_, previous_;
};
