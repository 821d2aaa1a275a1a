// Jacobians of a mesh: the four entries, their degree output and records, the signs of straight triangles
// and tetrahedra, recomputation by the other variant, the projection warning and the parallel path.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "jacobian_test_support.h"
#include "mesh_fixtures.h"

namespace {

// Collects elements of several kinds over one vertex array, then fills a mesh.
struct Builder {
  std::vector<double> xyz;
  std::map<EntTyp, std::vector<int>> nodes;
  std::map<EntTyp, int> counts;

  void add(EntTyp typ, const jactest::Element &e) {
    const int base = (int)(xyz.size() / 3);
    xyz.insert(xyz.end(), e.crd.begin() + 3, e.crd.end());
    for (int n : e.nodes) nodes[typ].push_back(base + n);
    counts[typ]++;
  }
  void fill(fixtures::Mesh &mesh) {
    mesh.vertices(xyz, std::vector<int>(xyz.size() / 3, 0));
    mesh->dim = 3;
    for (auto &kv : nodes) mesh.elements(kv.first, kv.second, std::vector<int>(counts[kv.first], 0));
  }
};

jactest::Element straight(EntTyp typ, const jactest::Affine &m = jactest::identity()) {
  return jactest::affineElement(lum_Typ2Shape(typ), lum_Typ2Degree(typ), m);
}

const jactest::Affine mirror = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const jactest::Affine flat = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
const jactest::Affine flatXY = {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};

LumSolution *jacobianOf(fixtures::Mesh &mesh, EntTyp typ) {
  return lum_Arrays(mesh.object, *lum_KindOfTyp(typ)).jac;
}

TEST(JacobianMesh, TypeDegrees) {
  const std::map<EntTyp, int> degrees = {{5, 0},  {7, 1},  {13, 2}, {14, 3},  {20, 4},  {21, 5},
                                         {27, 6}, {28, 7}, {8, 0},  {10, 2},  {9, 2},   {11, 2},
                                         {15, 3}, {18, 5}, {17, 5}, {16, 5},  {22, 6},  {25, 8},
                                         {24, 8}, {23, 8}, {29, 9}, {32, 11}, {31, 11}, {30, 11}};
  for (const auto &kv : degrees) EXPECT_EQ(lum_Typ2JacDeg(kv.first), kv.second) << kv.first;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_Typ2JacDeg(3), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(lum_Typ2Name(3)) + " : no jacobian for this type of entity !\n");
}

TEST(JacobianMesh, SurfaceDegreeAndSecondCall) {
  fixtures::Mesh mesh;
  Builder b;
  b.add(13, straight(13));
  b.add(21, straight(21));
  b.add(21, straight(21, mirror));
  b.fill(mesh);
  int degree = -1;
  EXPECT_EQ(lum_ComputeSurfaceJacobians(mesh.object, &degree), 2);
  EXPECT_EQ(degree, 5);
  const LumSolution *q = jacobianOf(mesh, 21);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->degree, 5);
  EXPECT_EQ(q->nbrNod, 36);
  EXPECT_EQ(q->nbrEnt, 2);
  EXPECT_EQ(q->dim, 2);
  EXPECT_EQ(q->fieldTyp, 1);
  for (int s = 0; s < 36; s++) {
    EXPECT_NEAR(q->values[36 + s], 1.0, 1e-12);
    EXPECT_NEAR(q->values[72 + s], -1.0, 1e-12);
  }
  degree = -1;
  EXPECT_EQ(lum_ComputeSurfaceJacobians(mesh.object, &degree), 0);
  EXPECT_EQ(degree, 5);
  EXPECT_EQ(jacobianOf(mesh, 21), q);
  // No volume element: nothing to do.
  EXPECT_EQ(lum_ComputeVolumeJacobians(mesh.object, &degree), 0);
  EXPECT_EQ(degree, 0);
  EXPECT_EQ(lum_ComputeVolumeJacobians(nullptr, &degree), 2);
}

TEST(JacobianMesh, StraightSimplicesGiveTheirSign) {
  fixtures::Mesh mesh;
  Builder b;
  for (EntTyp t : {5, 8}) {
    b.add(t, straight(t));
    b.add(t, straight(t, mirror));
    b.add(t, straight(t, t == 5 ? flatXY : flat));
  }
  b.fill(mesh);
  int degree = -1;
  EXPECT_EQ(lum_ComputeSurfaceJacobians(mesh.object, &degree), 1);
  EXPECT_EQ(lum_ComputeVolumeJacobians(mesh.object, &degree), 1);
  EXPECT_EQ(degree, 0);
  for (EntTyp t : {5, 8}) {
    const LumSolution *s = jacobianOf(mesh, t);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nbrNod, 1);
    EXPECT_EQ(s->values[1], 1.0);
    EXPECT_EQ(s->values[2], -1.0);
    EXPECT_EQ(s->values[3], 0.0);
  }
}

TEST(JacobianMesh, OtherVariantRecomputesAndMinimumIsTheSmallestSample) {
  std::mt19937 rng(5);
  fixtures::Mesh mesh;
  Builder b;
  for (int i = 0; i < 4; i++) {
    jactest::Element e = straight(23);
    jactest::perturb(e, rng, 0.1, false);
    b.add(23, e);
  }
  b.fill(mesh);
  int degree = 0;
  EXPECT_EQ(lum_ComputeVolumeJacobians(mesh.object, &degree), 1);
  std::vector<double> full(jacobianOf(mesh, 23)->values, jacobianOf(mesh, 23)->values + 5 * 729);
  EXPECT_EQ(lum_ComputeVolumeMinJacobians(mesh.object, &degree), 1);
  EXPECT_EQ(degree, 8);
  const LumSolution *m = jacobianOf(mesh, 23);
  EXPECT_EQ(m->degree, 0);
  EXPECT_EQ(m->nbrNod, 1);
  for (int e = 1; e <= 4; e++)
    EXPECT_EQ(m->values[e], *std::min_element(full.begin() + e * 729, full.begin() + (e + 1) * 729));
  EXPECT_EQ(lum_ComputeVolumeMinJacobians(mesh.object, &degree), 0);
}

TEST(JacobianMesh, DegreeFourVolumesAreProjectedWithAWarning) {
  fixtures::Mesh mesh;
  Builder b;
  for (EntTyp t : {32, 31, 30}) b.add(t, straight(t));
  b.fill(mesh);
  std::string expected;
  for (EntTyp t : {32, 31, 30})
    expected += std::string("  Warning: Jacobian of ") + lum_Typ2Name(t) +
                "(degree 11) is projected onto a solution of degree 10\n";
  int degree = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_ComputeVolumeJacobians(mesh.object, &degree), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_EQ(degree, 10);
  const std::map<EntTyp, int> samples = {{32, 726}, {31, 506}, {30, 1331}};
  for (const auto &kv : samples) {
    const LumSolution *s = jacobianOf(mesh, kv.first);
    EXPECT_EQ(s->degree, 10);
    EXPECT_EQ(s->nbrNod, kv.second);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(lum_ComputeVolumeJacobians(mesh.object, &degree), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

const EntTyp surfaceTyps[] = {5, 7, 13, 14, 20, 21, 27, 28};

// The values of a kind's Jacobian field (elements 1..n).
std::vector<double> valuesOf(fixtures::Mesh &mesh, EntTyp typ) {
  const LumSolution *s = jacobianOf(mesh, typ);
  if (!s) return {};
  return std::vector<double>(s->values + s->nbrNod, s->values + (size_t)s->nbrNod * (s->nbrEnt + 1));
}

// A flat surface of every surface kind, straight, mirrored and curved elements, as it reads in the xy plane
// (at any z: the values of the xy drivers, to the bit) and turned into the yz plane or a tilted plane: the
// same values, 1 for the straight elements and -1 for the mirrored ones.
TEST(JacobianMesh, FlatSurfacesInAnyPlaneReadAsInTheXYPlane) {
  std::mt19937 rng(23);
  Builder flat;
  for (EntTyp t : surfaceTyps) {
    flat.add(t, straight(t, {2, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0, 0}));
    flat.add(t, straight(t, mirror));
    jactest::Element curved = straight(t);
    jactest::perturb(curved, rng, 0.06, true);
    flat.add(t, curved);
  }
  const struct Plane {
    const char *name;
    jactest::Affine map;
  } planes[] = {
      {"xy plane at z = 5", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}},
      {"yz plane", {0, 0, 1, 1, 0, 0, 0, 1, 0, 2, 0, 0}},
      {"tilted plane", jactest::randomRotation(rng)},
  };
  std::map<EntTyp, std::vector<double>> inXY;
  for (const Plane &plane : planes) {
    SCOPED_TRACE(plane.name);
    Builder b = flat;
    for (size_t i = 0; i < b.xyz.size(); i += 3) {
      const jactest::Element p{{0, 0, 0, b.xyz[i], b.xyz[i + 1], b.xyz[i + 2]}, {1}};
      const jactest::Element q = jactest::mapped(p, plane.map);
      std::copy(q.crd.begin() + 3, q.crd.end(), b.xyz.begin() + i);
    }
    fixtures::Mesh mesh;
    b.fill(mesh);
    int degree = 0;
    ASSERT_EQ(lum_ComputeSurfaceJacobians(mesh.object, &degree), 8);
    for (EntTyp t : surfaceTyps) {
      SCOPED_TRACE(lum_Typ2Name(t));
      const std::vector<double> v = valuesOf(mesh, t);
      const size_t S = v.size() / 3;
      ASSERT_EQ(v.size(), 3 * S);
      for (size_t s = 0; s < S; s++) {
        EXPECT_NEAR(v[s], 1.0, 1e-12);
        EXPECT_NEAR(v[S + s], -1.0, 1e-12);
      }
      if (inXY.count(t) == 0) {
        // In the xy plane: what the xy drivers give (a straight triangle: its sign).
        JacSamplesFn fn = lum_JacSamplesFnOfTyp(t);
        std::vector<double> driver(3 * S, 1.0);
        driver[1] = -1.0;
        for (int e = 0; e < 3 && fn; e++)
          fn(mesh->crdVer, &b.nodes[t][(size_t)e * lum_KindOfTyp(t)->nodes], driver.data() + e * S);
        EXPECT_EQ(v, driver);
        inXY[t] = v;
      } else {
        for (size_t s = 0; s < v.size(); s++) EXPECT_NEAR(v[s], inXY[t][s], 1e-9) << s;
      }
    }
  }
}

// The faces of a box, facing out or in, and a bent surface: each element is measured in the plane of its
// corners, so that every straight element reads 1; a curved element whose corners lie on one line reads 0.
TEST(JacobianMesh, SurfacesNotFlatMeasureEachElementInThePlaneOfItsCorners) {
  // Unit square -> box face: origin, then the images of the two edge directions.
  const jactest::Affine faces[] = {
      {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, // bottom, top (out)
      {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, // front, back (out)
      {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0}, // left (in), right (in)
  };
  Builder b;
  for (EntTyp t : surfaceTyps)
    for (const jactest::Affine &f : faces) b.add(t, straight(t, f));
  jactest::Element line = straight(14, {1, 2, 0, 2, 4, 0, 3, 6, 0, 0, 0, 0});
  line.crd[3 * 9 + 2] += 0.3; // the middle node off the line
  b.add(14, line);
  fixtures::Mesh mesh;
  b.fill(mesh);
  int degree = 0;
  ASSERT_EQ(lum_ComputeSurfaceMinJacobians(mesh.object, &degree), 8);
  for (EntTyp t : surfaceTyps) {
    SCOPED_TRACE(lum_Typ2Name(t));
    const std::vector<double> v = valuesOf(mesh, t);
    ASSERT_EQ(v.size(), t == 14 ? 7u : 6u);
    for (int e = 0; e < 6; e++) EXPECT_NEAR(v[e], 1.0, 1e-12) << e;
    if (t == 14) {
      EXPECT_EQ(v[6], 0.0);
    }
  }
}

// A strip of `count` distorted quadrilaterals.
void fillStrip(fixtures::Mesh &mesh, int count) {
  std::vector<double> xyz;
  std::vector<int> nodes;
  for (int i = 0; i <= count; i++)
    xyz.insert(xyz.end(),
               {(double)i, 0.0, 0.0, i + 0.2 * std::sin(0.7 * i), 1.0 + 0.3 * std::cos(1.3 * i), 0.0});
  for (int e = 0; e < count; e++) nodes.insert(nodes.end(), {2 * e + 1, 2 * e + 3, 2 * e + 4, 2 * e + 2});
  mesh.vertices(xyz, std::vector<int>(xyz.size() / 3, 0));
  mesh.elements(LUM_TYP_QUA, nodes, std::vector<int>(count, 0));
}

// The quadrilaterals' samples, computed now (the former list dropped).
std::vector<double> quadrilateralSamples(fixtures::Mesh &mesh) {
  LumStatus status;
  lum_SetJacobian(mesh.object, LUM_TYP_QUA, nullptr, &status);
  int degree = 0;
  if (lum_ComputeSurfaceJacobians(mesh.object, &degree) != 1) return {};
  const LumSolution *s = jacobianOf(mesh, LUM_TYP_QUA);
  return std::vector<double>(s->values + 4, s->values + 4 * (s->nbrEnt + 1));
}

// 999,999 elements run on the calling thread, 1,000,000 through the loop library: the same values.
TEST(JacobianMesh, ParallelPathGivesTheSerialValues) {
  const int big = 1000000;
  fixtures::Mesh mesh;
  fillStrip(mesh, big);
  std::vector<double> parallel = quadrilateralSamples(mesh);
  mesh->Qua.nbr = big - 1;
  std::vector<double> serial = quadrilateralSamples(mesh);
  ASSERT_EQ(parallel.size(), 4u * big);
  ASSERT_EQ(serial.size(), 4u * (big - 1));
  EXPECT_TRUE(std::equal(serial.begin(), serial.end(), parallel.begin()));
}

// In a child that may start no thread, the launch error is printed and the serial loop gives the values.
void jacobiansWithoutThreads() {
  fixtures::Mesh mesh;
  fillStrip(mesh, 1000000);
  std::vector<double> parallel = quadrilateralSamples(mesh);
  if (getuid() == 0 && setuid(65534) != 0) _exit(3);
  struct rlimit none = {0, 0};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(4);
  testing::internal::CaptureStdout();
  std::vector<double> fallback = quadrilateralSamples(mesh);
  std::string out = testing::internal::GetCapturedStdout();
  fprintf(stderr, "%s|%s", !fallback.empty() && fallback == parallel ? "same values" : "different values",
          out.c_str());
  _exit(0);
}

TEST(JacobianMeshDeathTest, FailedParallelLaunchFallsBackToTheSerialPath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(jacobiansWithoutThreads(), testing::ExitedWithCode(0),
              "same values\\|.*Error while launching the parallel loop to count jacobian. \n");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUM_JAC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUM_JAC_SANITIZED 1
#endif
#endif

#ifndef LUM_JAC_SANITIZED
// In a child with little address space left, the 200 MB value array of 20,000 Q4 hexahedra cannot be
// allocated: the entry returns 2 and attaches nothing.
void jacobiansWithoutMemory() {
  fixtures::Mesh mesh;
  jactest::Element e = straight(30);
  const int count = 20000;
  std::vector<int> nodes;
  for (int i = 0; i < count; i++) nodes.insert(nodes.end(), e.nodes.begin(), e.nodes.end());
  mesh.vertices(std::vector<double>(e.crd.begin() + 3, e.crd.end()), std::vector<int>(e.nodes.size(), 0));
  mesh.elements(30, nodes, std::vector<int>(count, 0));
  if (!lum_JacTableSet(LUM_HEX, 4)) _exit(5);
  long pages = 0;
  FILE *f = fopen("/proc/self/statm", "r");
  if (!f || fscanf(f, "%ld", &pages) != 1) _exit(6);
  fclose(f);
  const rlim_t limit = rlim_t(pages) * sysconf(_SC_PAGESIZE) + (64u << 20);
  rlimit r{limit, limit};
  if (setrlimit(RLIMIT_AS, &r) != 0) _exit(7);
  testing::internal::CaptureStdout();
  int degree = 0;
  const int rc = lum_ComputeVolumeJacobians(mesh.object, &degree);
  testing::internal::GetCapturedStdout();
  fprintf(stderr, "rc=%d attached=%d degree=%d\n", rc, jacobianOf(mesh, 30) != nullptr, degree);
  _exit(0);
}
#endif

TEST(JacobianMeshDeathTest, FailedAllocationAttachesNothing) {
#ifdef LUM_JAC_SANITIZED
  GTEST_SKIP() << "sanitizers need the address space this test takes away";
#else
  EXPECT_EXIT(jacobiansWithoutMemory(), testing::ExitedWithCode(0), "rc=2 attached=0 degree=10");
#endif
}

} // namespace

namespace {

// The loop bodies fill the worker's count and buffer, slot k holding the k-th item of its chunk.
TEST(JacobianMesh, ParallelBodiesFillTheWorkerBuffer) {
  std::mt19937 rng(9);
  Builder b;
  for (int i = 0; i < 5; i++) {
    jactest::Element e = straight(16);
    jactest::perturb(e, rng, 0.1, false);
    b.add(16, e);
  }
  std::vector<double> crd(3, 0.0);
  crd.insert(crd.end(), b.xyz.begin(), b.xyz.end());
  std::vector<int> nodes(27, 0);
  nodes.insert(nodes.end(), b.nodes[16].begin(), b.nodes[16].end());
  const int S = 216;
  std::vector<double> serial(6 * S), serialMin(6);
  lum_ComputeJacobiansOfTyp(nullptr, crd.data(), 16, 5, nodes.data(), S, serial.data());
  lum_ComputeMinJacobiansOfTyp(nullptr, crd.data(), 16, 5, nodes.data(), S, serialMin.data());
  std::vector<double> full(6 * S, -5.0), mins(6, -5.0);
  int counts[2] = {-1, -1};
  double *buffers[2] = {nullptr, full.data()};
  JacobianParArgs args{nullptr, crd.data(), nodes.data(), 16, S, counts, buffers};
  JacobiansPar(2, 4, 1, &args); // worker 1, items 2..4 in its slots 1..3
  EXPECT_EQ(counts[1], 3);
  for (int k = 1; k <= 3; k++)
    for (int s = 0; s < S; s++) EXPECT_EQ(full[k * S + s], serial[(k + 1) * S + s]);
  buffers[1] = mins.data();
  MinJacobiansPar(2, 4, 1, &args);
  EXPECT_EQ(counts[1], 3);
  for (int k = 1; k <= 3; k++) EXPECT_EQ(mins[k], serialMin[k + 1]);
}

} // namespace
