/*
 * Checks the tetrahedron quality score and the mesh-wide pass that stores it. TetQuality takes 12
 * coordinates (four vertices), and TetQualityInMetric also takes six packed metric entries per
 * vertex. The expectations here fit C·S^(3/2)/(6V), with S the sum of squared edge lengths: the
 * regular tetrahedron scores 1 and the unit corner tetrahedron 27C, about 1.3. Flat or inverted
 * tetrahedra score 0 and print a message. lum_ComputeQualityOfTetrahedra fills the mesh's
 * tetrahedron value array, picks a metric from the fields present and prints a report ending with
 * the shortest and longest edges, so stdout is captured around every call.
 */
#include "lummsh/validity/validity.h"

#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The regular tetrahedron of edge `edge`, positively oriented, shifted by `shift`.
std::vector<double> regularTet(double edge, double shift = 0.0) {
  // The base is the unit equilateral triangle in z = 0, with the apex over its centroid at height
  // sqrt(2/3); every coordinate is then scaled by edge and offset by shift.
  const double h = std::sqrt(3.0) / 2.0;
  std::vector<double> p = {0, 0, 0, 1, 0, 0, 0.5, h, 0, 0.5, h / 3.0, std::sqrt(2.0 / 3.0)};
  for (double &v : p) v = v * edge + shift;
  return p;
}

std::vector<double> isotropicMetrics(double lambda) {
  std::vector<double> m;
  // Six packed entries per vertex, with the diagonal at positions 0, 3 and 5, give lambda times
  // the identity at all four vertices.
  for (int v = 0; v < 4; v++) m.insert(m.end(), {lambda, 0, 0, lambda, 0, lambda});
  return m;
}

} // namespace

TEST(TetQuality, ConstantIsNearestDoubleToOneOverSqrt432) {
  // For the unit regular tetrahedron S = 6 and 6V = sqrt(2)/2, so S^(3/2)/(6V) = sqrt(432), and
  // this constant brings the score to 1.
  EXPECT_EQ(0.048112522432468816, LUM_TET_QUALITY_CONSTANT);
  EXPECT_NEAR(1.0 / std::sqrt(432.0), LUM_TET_QUALITY_CONSTANT, 1e-17);
}

TEST(TetQuality, RegularTetrahedronScoresOneAtAnySize) {
  // Sizes from 1e-9 to 1e3, shifted by twice the edge, check that the zero-volume cutoff scales
  // with the element and that no message is printed.
  for (double edge : {1.0, 1e-5, 1e-9, 1e3}) {
    SCOPED_TRACE(edge);
    std::vector<double> p = regularTet(edge, 2.0 * edge);
    testing::internal::CaptureStdout();
    EXPECT_NEAR(1.0, TetQuality(p.data()), 1e-12);
    EXPECT_NEAR(1.0, TetQualityInMetric(p.data(), isotropicMetrics(1.0).data()), 1e-12);
    // A metric of 4I doubles lengths: S grows by 4, while S^(3/2) and 6V both grow by 8, so the
    // score stays 1.
    EXPECT_NEAR(1.0, TetQualityInMetric(p.data(), isotropicMetrics(4.0).data()), 1e-12);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
  }
}

TEST(TetQuality, MetricFourTimesIdentityKeepsTheQuality) {
  std::vector<double> p = {0.1, 0.2, 0.0, 2.0, 0.1, 0.3, 0.4, 1.7, -0.2, 0.3, 0.5, 0.9};
  double isotropic = TetQuality(p.data());
  EXPECT_GT(isotropic, 1.0);
  EXPECT_NEAR(isotropic, TetQualityInMetric(p.data(), isotropicMetrics(4.0).data()), 1e-12 * isotropic);
  EXPECT_NEAR(isotropic, TetQualityInMetric(p.data(), isotropicMetrics(1.0).data()), 1e-12 * isotropic);
}

TEST(TetQuality, FlatOrInvertedTetrahedronScoresZeroWithTheMessage) {
  std::vector<double> regular = regularTet(1.0);
  std::vector<double> inverted = regular;
  // Swapping the first two vertices reverses the orientation; the flat copy drops the apex into
  // the base plane.
  std::swap_ranges(inverted.begin(), inverted.begin() + 3, inverted.begin() + 3);
  std::vector<double> flat = regular;
  flat[11] = 0.0;
  for (const auto &p : {inverted, flat}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(0.0, TetQuality(p.data()));
    EXPECT_EQ(0.0, TetQualityInMetric(p.data(), isotropicMetrics(4.0).data()));
    // Each of the two calls prints the message once, hence two lines.
    EXPECT_EQ("volume almost zero, need to set a quality \nvolume almost zero, need to set a quality \n",
              testing::internal::GetCapturedStdout());
  }
}

TEST(TetQuality, VolumeOfExactlyTheThresholdScoresZero) {
  // Edges of length about 1: the right-angled corner tetrahedron with 6V = 1e-12 exactly along z. Its mean
  // squared edge length is (1 + 1 + 2 + 3 * 1e-24 ...) / 6 < 1, so scale z so 6V equals the scaled threshold.
  std::vector<double> p = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  double S = 0.0;
  const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  p[11] = 1e-12; // first guess to measure the lengths: z barely matters to S
  for (const auto &e : pairs)
    for (int k = 0; k < 3; k++)
      S += (p[3 * e[1] + k] - p[3 * e[0] + k]) * (p[3 * e[1] + k] - p[3 * e[0] + k]);
  double mean = S / 6.0;
  // The corner tetrahedron has 6V equal to its height p[11]. This height therefore puts 6V exactly
  // at 1e-12 times the mean squared edge length to the power 3/2. A volume at that cutoff must
  // count as zero, and one 1% above it must score.
  p[11] = 1e-12 * mean * std::sqrt(mean);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0.0, TetQuality(p.data()));
  testing::internal::GetCapturedStdout();
  p[11] *= 1.01;
  EXPECT_GT(TetQuality(p.data()), 0.0);
}

namespace {

// Two tetrahedra sharing the face 1 2 3: the corner tetrahedron and a long one below it. The shortest edge
// first met is (1, 2); the longest, (3, 5), ties with the later (2, 5).
struct TwoTets {
  fixtures::Mesh mesh;
  TwoTets() {
    mesh->dim = 3;
    // Vertex 5 lies at (0.2, 0.2, -2). Listing the shared face as 1 3 2 in the second element
    // gives det[(0,1,0), (1,0,0), (0.2,0.2,-2)] = 2, so that tetrahedron is positive like the
    // first.
    mesh.vertices({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2, 0.2, -2}, {1, 1, 1, 1, 1});
    mesh.elements(LUM_TYP_TET, {1, 2, 3, 4, 1, 3, 2, 5}, {1, 2});
  }
  std::string compute(double **quality) {
    testing::internal::CaptureStdout();
    lum_ComputeQualityOfTetrahedra(mesh.object, quality);
    return testing::internal::GetCapturedStdout();
  }
};

const char *const isotropicReport =
    "\n Computation of quality of tetrahedra \n"
    "  There is no metric. Lengths, areas and volumes are used to compute the quality\n";
const char *const metricReport = "\n Computation of quality of tetrahedra \n"
                                 "  The metric is used to compute the quality \n";

} // namespace

TEST(ComputeQualityOfTetrahedra, FillsTheValueArrayAndReportsTheEdges) {
  TwoTets tets;
  double *quality = nullptr;
  std::string out = tets.compute(&quality);
  ASSERT_NE(nullptr, quality);
  LumStatus status{};
  // The returned pointer is the mesh's own tetrahedron value array, indexed from 1 like the
  // elements.
  EXPECT_EQ(quality, lum_GetValuesArrray(tets.mesh.object, LUM_TYP_TET, &status));
  std::vector<double> first = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The second element's coordinates, in its node order 1, 3, 2, 5.
  std::vector<double> second = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0.2, 0.2, -2};
  EXPECT_EQ(TetQuality(first.data()), quality[1]);
  EXPECT_EQ(TetQuality(second.data()), quality[2]);
  EXPECT_NEAR(27.0 * LUM_TET_QUALITY_CONSTANT, quality[1], 1e-15); // S = 9, 6V = 1

  char lines[256];
  // The shortest edge is 1, between vertices 1 and 2. The longest is sqrt(4.68), from vertex 3 (0,
  // 1, 0) to vertex 5: 0.04 + 0.64 + 4. That equals the length from vertex 2, yet the report names
  // the pair 3 5.
  snprintf(lines, sizeof lines,
           "  Length minimal edge %15.7e [%12d %12d] \n  Length maximal edge %15.7e [%12d %12d] \n", 1.0, 1,
           2, std::sqrt(4.68), 3, 5);
  EXPECT_EQ(std::string(isotropicReport) + lines, out);
}

// The replaced array is freed (the leak check of the sanitizer build watches it).
TEST(ComputeQualityOfTetrahedra, ANewCallReplacesTheArray) {
  TwoTets tets;
  double *first = nullptr, *second = nullptr;
  tets.compute(&first);
  // The second call replaces the array stored by the first; the mesh then returns the new one, and
  // it holds scores.
  tets.compute(&second);
  LumStatus status{};
  EXPECT_EQ(second, lum_GetValuesArrray(tets.mesh.object, LUM_TYP_TET, &status));
  EXPECT_GT(second[1], 1.0);
}

TEST(ComputeQualityOfTetrahedra, MetricChoice) {
  std::vector<double> fourI = {4, 0, 0, 4, 0, 4};
  auto repeat = [](const std::vector<double> &block, int times) {
    std::vector<double> out;
    for (int t = 0; t < times; t++) out.insert(out.end(), block.begin(), block.end());
    return out;
  };
  // Scores with no field at all serve as the baseline for every case.
  TwoTets reference;
  double *isotropic = nullptr;
  reference.compute(&isotropic);

  struct Case {
    const char *name;
    bool vertexMetric, vertexScalar, tetMetric;
    const char *report;
  };
  const Case cases[] = {{"vertex metric", true, false, false, metricReport},
                        {"vertex and tetrahedra metric", true, false, true, metricReport},
                        {"tetrahedra metric", false, false, true, metricReport},
                        {"vertex scalar", false, true, false, isotropicReport}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TwoTets tets;
    if (c.vertexMetric) tets.mesh->Ver.sol = fixtures::field(3, LUM_METRIC, 5, 1, repeat(fourI, 6), "", 0);
    if (c.vertexScalar) tets.mesh->Ver.sol = fixtures::field(3, LUM_SCALAR, 5, 1, repeat({1.0}, 6), "", 0);
    // A tetrahedra field with a skewed metric: used only when there is no vertex metric.
    if (c.tetMetric)
      tets.mesh->Tet.sol = fixtures::field(3, LUM_METRIC, 2, 1, repeat({9, 0, 0, 1, 0, 1}, 3), "", 0);
    double *quality = nullptr;
    std::string out = tets.compute(&quality);
    // The chosen report must open the output.
    EXPECT_EQ(0u, out.find(c.report));
    // The tetrahedra metric has 9 as its first diagonal entry, which stretches x by 3 and must
    // move the score. Every other case must match the baseline: 4I by the scaling argument, and a
    // scalar field by falling back to lengths.
    bool skewed = c.tetMetric && !c.vertexMetric;
    if (skewed) {
      EXPECT_GT(std::fabs(quality[1] - isotropic[1]), 1e-3);
    } else {
      EXPECT_NEAR(isotropic[1], quality[1], 1e-12);
      EXPECT_NEAR(isotropic[2], quality[2], 1e-12 * isotropic[2]);
    }
  }
}

// A mesh with no tetrahedra prints only the header, yet still hands back an array.
TEST(ComputeQualityOfTetrahedra, MeshWithoutTetrahedraPrintsNoEdges) {
  fixtures::Mesh mesh;
  double *quality = nullptr;
  testing::internal::CaptureStdout();
  lum_ComputeQualityOfTetrahedra(mesh.object, &quality);
  EXPECT_EQ(isotropicReport, testing::internal::GetCapturedStdout());
  EXPECT_NE(nullptr, quality);
}
