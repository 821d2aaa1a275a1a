/*
 * Exercises the geometric transformations and vertex-solution arithmetic on small fixture meshes,
 * checking coordinates, field values, printed messages and failure codes. Each test builds an
 * edits::Mesh, sets vertex coordinates with points (vertex 1 lands at crdVer[3..5]; slot 0 is
 * never read here), and runs the call inside printed so its stdout can be compared. Fields are
 * appended to Ver.sol in order, so sol, sol->next and sol->next->next reach them in the order they
 * were added. A null object, an empty mesh or a near-zero axis is expected to yield LUM_FAILURE.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using edits::Mesh;
using edits::printed;

// Shared by the rotation tests; a rotation about origin moves every point, while zAxis keeps z
// untouched.
const double origin[3] = {0, 0, 0}, zAxis[3] = {0, 0, 1};

TEST(Rotation, QuarterTurnAboutZ) {
  Mesh mesh(3);
  mesh.points({1, 0, 0, 0, 2, 5});
  std::string out = printed([&] { EXPECT_EQ(lum_RotateObject(mesh.object, zAxis, origin, M_PI / 2), 0); });
  EXPECT_EQ(out.rfind("Axis 0.000000 0.000000 1.000000 \n0.000000 -1.000000 0.000000 \n", 0), 0u) << out;
  EXPECT_NE(out.find("TraRot -0.000000 -0.000000 -0.000000 \n"), std::string::npos) << out;
  // Vertex 1 (1, 0, 0) goes to (0, 1, 0) and vertex 2 (0, 2, 5) goes to (-2, 0, 5); z is compared
  // exactly because a turn about z never touches it.
  const double *X = mesh.object->crdVer;
  EXPECT_NEAR(X[3], 0, 1e-15);
  EXPECT_NEAR(X[4], 1, 1e-15);
  EXPECT_NEAR(X[6], -2, 1e-15);
  EXPECT_NEAR(X[7], 0, 1e-15);
  EXPECT_EQ(X[8], 5);
}

TEST(Rotation, FullTurnsAndShortAxes) {
  Mesh mesh(3);
  mesh.points({1, 2, 3, -4, 0.5, 7});
  const double axis[3] = {0.6, 0, 0.8}, centre[3] = {1, 1, 1};
  // Two full turns about a unit axis (0.6, 0, 0.8) through (1, 1, 1) must bring both vertices back
  // to within rounding.
  printed([&] { lum_RotateObject(mesh.object, axis, centre, 4 * M_PI); });
  const double expected[6] = {1, 2, 3, -4, 0.5, 7};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(mesh.object->crdVer[3 + i], expected[i], 1e-12);
  const double tiny[3] = {1e-9, 0, 0};
  // An axis of length 1e-9 is refused, as is a null object.
  EXPECT_EQ(lum_RotateObject(mesh.object, tiny, centre, 1.0), LUM_FAILURE);
  EXPECT_EQ(lum_RotateObject(nullptr, axis, centre, 1.0), LUM_FAILURE);
  EXPECT_NEAR(DegreesToRadians(90), M_PI / 2, 1e-15);
}

TEST(Rotation, VectorsTurnWithoutTheCentreAndMetricsAsRMRt) {
  Mesh mesh(3);
  mesh.points({1, 0, 0});
  // Vector (1, 0, 0) and the metric diag(4, 1, 9) at vertex 1; a scalar that stays.
  fixtures::append(mesh.object->Ver.sol, fixtures::field(3, LUM_VECTOR, 1, 1, {0, 0, 0, 1, 0, 0}, "", 0));
  fixtures::append(mesh.object->Ver.sol,
                   fixtures::field(3, LUM_METRIC, 1, 1, {0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0, 9}, "", 0));
  fixtures::append(mesh.object->Ver.sol, fixtures::field(3, LUM_SCALAR, 1, 1, {0, 3}, "", 0));
  const double centre[3] = {5, 5, 0};
  std::string out = printed([&] { lum_RotateObject(mesh.object, zAxis, centre, M_PI / 2); });
  EXPECT_EQ(out.find("not considered"), std::string::npos);
  // Vector values start at offset 3 because entry 0 fills the first three slots; vectors turn
  // without the centre, so (1, 0, 0) becomes (0, 1, 0).
  const double *v = mesh.object->Ver.sol->values + 3;
  EXPECT_NEAR(v[0], 0, 1e-15);
  EXPECT_NEAR(v[1], 1, 1e-15);
  EXPECT_NEAR(v[2], 0, 1e-15);
  // R diag(4, 1, 9) R^T = diag(1, 4, 9) for the quarter turn about z.
  const double *m = mesh.object->Ver.sol->next->values + 6;
  const double expected[6] = {1, 0, 0, 4, 0, 9};
  for (int i = 0; i < 6; i++) EXPECT_NEAR(m[i], expected[i], 1e-14) << i;
  // The scalar field, third in the list, is left unchanged by the rotation.
  EXPECT_EQ(mesh.object->Ver.sol->next->next->values[1], 3);
  // The vertex itself turns about the centre: (1, 0) - (5, 5) = (-4, -5) -> (5, -4) -> (10, 1).
  EXPECT_NEAR(mesh.object->crdVer[3], 10, 1e-14);
  EXPECT_NEAR(mesh.object->crdVer[4], 1, 1e-14);
}

TEST(Rotation, TwoDimensionalFieldsTurnAboutZOnly) {
  Mesh mesh(2);
  mesh.points({1, 0, 0});
  fixtures::append(mesh.object->Ver.sol, fixtures::field(2, LUM_VECTOR, 1, 1, {0, 0, 1, 0}, "", 0));
  fixtures::append(mesh.object->Ver.sol, fixtures::field(2, LUM_METRIC, 1, 1, {0, 0, 0, 4, 0, 1}, "", 0));
  printed([&] { lum_RotateObject(mesh.object, zAxis, origin, M_PI / 2); });
  // In 2D a vector takes two values per entry and a metric three, so vertex 1 sits at offsets 2
  // and 3 respectively; diag(4, 1) turns into diag(1, 4).
  EXPECT_NEAR(mesh.object->Ver.sol->values[2], 0, 1e-15);
  EXPECT_NEAR(mesh.object->Ver.sol->values[3], 1, 1e-15);
  EXPECT_NEAR(mesh.object->Ver.sol->next->values[3], 1, 1e-14);
  EXPECT_NEAR(mesh.object->Ver.sol->next->values[5], 4, 1e-14);
  const double xAxis[3] = {1, 0, 0};
  // A rotation about x cannot be applied to 2D vectors or metrics; only a message is printed for
  // each.
  std::string out = printed([&] { lum_RotateObject(mesh.object, xAxis, origin, 1.0); });
  EXPECT_NE(out.find("lum_RotateObject: rotation of 2d vector not considered \n"), std::string::npos);
  EXPECT_NE(out.find("lum_RotateObject: rotation of metrix not considered \n"), std::string::npos);
}

TEST(Transform, ScaleTranslateAndAxes) {
  Mesh mesh(3);
  mesh.points({1, 2, 3});
  EXPECT_EQ(printed([&] { lum_ScaleMesh(mesh.object, 2, 3, 4); }),
            "  Scale mesh by 2.000000 3.000000 4.000000 \n");
  EXPECT_EQ(printed([&] { lum_TranslateMesh(mesh.object, 1, 1, 1); }),
            "  Translate mesh with 1.000000 1.000000 1.000000 \n");
  // (1, 2, 3) scaled by (2, 3, 4) gives (2, 6, 12), then shifted by 1 on every axis gives (3, 7,
  // 13).
  EXPECT_EQ(std::vector<double>(mesh.object->crdVer + 3, mesh.object->crdVer + 6),
            (std::vector<double>{3, 7, 13}));
  // Removing axis 1 drops x, shifts y and z down and pads with 0, and the dimension falls to 2.
  EXPECT_EQ(printed([&] { lum_RemoveAxis(mesh.object, 1); }), "  remove x-axis \n");
  EXPECT_EQ(mesh.object->dim, 2);
  EXPECT_EQ(std::vector<double>(mesh.object->crdVer + 3, mesh.object->crdVer + 6),
            (std::vector<double>{7, 13, 0}));
  EXPECT_EQ(printed([&] { lum_AddAxis(mesh.object, 1); }), "  add 0 for x-axis \n");
  EXPECT_EQ(mesh.object->dim, 3);
  EXPECT_EQ(std::vector<double>(mesh.object->crdVer + 3, mesh.object->crdVer + 6),
            (std::vector<double>{0, 7, 13}));
  // Inserting 0 at y pushes 7 to z; the former z value 13 has no slot left and is lost.
  EXPECT_EQ(printed([&] { lum_AddAxis(mesh.object, 2); }), "  add 0 for y-axis \n");
  EXPECT_EQ(std::vector<double>(mesh.object->crdVer + 3, mesh.object->crdVer + 6),
            (std::vector<double>{0, 0, 7}));
  // Removing z from (0, 0, 7) leaves (0, 0) padded with 0.
  lum_RemoveAxis(mesh.object, 3);
  EXPECT_EQ(std::vector<double>(mesh.object->crdVer + 3, mesh.object->crdVer + 6),
            (std::vector<double>{0, 0, 0}));
  Mesh empty;
  EXPECT_EQ(lum_ScaleMesh(empty.object, 1, 1, 1), LUM_FAILURE);
  EXPECT_EQ(lum_TranslateMesh(nullptr, 1, 1, 1), LUM_FAILURE);
}

TEST(VertexSolutionArithmetic, ScaleSubtractAndBoth) {
  Mesh mesh(2);
  mesh.points({0, 0, 0, 1, 0, 0});
  // Two vertices with two components each; entry 0 holds the leading pair of zeros, so vertex 1 is
  // (1, -2) and vertex 2 is (3, 4).
  fixtures::append(mesh.object->Ver.sol, fixtures::field(2, LUM_VECTOR, 2, 1, {0, 0, 1, -2, 3, 4}, "", 0));
  LumStatus status{};
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_ScaleVertexSolution(mesh.object, 1, -1, &status), 0); }),
            "  Scale solution at vertices 1 with value -1.000000 \n");
  const double *v = mesh.object->Ver.sol->values;
  EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{0, 0, -1, 2, -3, -4}));
  EXPECT_EQ(printed([&] { lum_SubtractVertexSolution(mesh.object, 1, 1, &status); }),
            "  Subtract solution at vertices 1 with value 1.000000 \n");
  EXPECT_EQ(printed([&] { lum_SubtractAndScaleVertexSolution(mesh.object, 1, 1, 2, &status); }),
            "  Subtract and scale solution at vertices 1 with values 1.000000 and 2.000000\n");
  // Starting from the negated values (-1, 2, -3, -4): subtracting 1 gives (-2, 1, -4, -5), then (x
  // - 1) * 2 gives (-6, 0, -10, -12).
  EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{0, 0, -6, 0, -10, -12}));
  // Only one field exists, so asking for field 2 prints the unknown-type warning and fails.
  EXPECT_EQ(printed([&] { EXPECT_EQ(lum_ScaleVertexSolution(mesh.object, 2, 2, &status), LUM_FAILURE); }),
            "Warning: the following solution type is unknown   0 \n");
  EXPECT_EQ(lum_ScaleVertexSolution(nullptr, 1, 2, &status), LUM_FAILURE);
  EXPECT_STREQ(status.message, "NULL (LumObject) parameter on input\n");
}

} // namespace
