/*
 * Tests the analytic-solution functions. The point formulas are checked on fixed inputs.
 * lum_WriteAnalyticSolution evaluates a field at the vertices, prints each value, puts the new
 * field ahead of existing ones and writes a file that lum_OpenSolution reads back.
 * lum_ConstructAnalyticSolution checks its keyword before building fields element by element.
 */
#include "lummsh/editing/editing.h"

#include "edits_fixtures.h"
#include "file_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using edits::Mesh;
using edits::printed;

TEST(AnalyticSolutions, TestFieldOnTheSquareWithItsCentre) {
  ScratchDir dir;
  Mesh mesh;
  mesh.points(edits::squareWithCentre());
  // An earlier vertex field stays, behind the new one.
  fixtures::append(mesh.object->Ver.sol, fixtures::field(2, LUM_SCALAR, 5, 1, {0, 1, 2, 3, 4, 5}, "", 0));
  LumStatus status{};
  const std::string name = dir / "test.sol";
  std::string out = printed(
      [&] { EXPECT_EQ(lum_WriteAnalyticSolution(mesh.object, name.c_str(), "test", 3, 1.0, &status), 0); });
  EXPECT_EQ(out,
            "nbrVer = 5 \nKeyword test \ndegSol 3 \n"
            "iVer 1, val 0.606531 \niVer 2, val 0.606531 \niVer 3, val 0.606531 \niVer 4, val 0.606531 \n"
            "iVer 5, val -1.000000 \nNow write the solution \n");
  // Values are indexed from 1. The four corners get exp(-0.5), printed as 0.606531, and the centre
  // gets -1. The older field, reached through next, keeps its values[5] of 5.
  const LumSolution *sol = mesh.object->Ver.sol;
  ASSERT_NE(sol->next, nullptr);
  EXPECT_EQ(sol->next->values[5], 5);
  EXPECT_EQ(sol->nbrEnt, 5);
  EXPECT_EQ(sol->fieldTyp, LUM_SCALAR);
  for (int v = 1; v <= 4; v++) EXPECT_NEAR(sol->values[v], std::exp(-0.5), 1e-15);
  EXPECT_NEAR(sol->values[5], -1, 1e-15);

  Mesh back;
  back.points(edits::squareWithCentre());
  ASSERT_EQ(lum_OpenSolution(back.object, name.c_str(), &status), LUM_SUCCESS) << status.message;
  ASSERT_NE(back.object->Ver.sol, nullptr);
  EXPECT_EQ(back.object->Ver.sol->nbrEnt, 5);
  EXPECT_NEAR(back.object->Ver.sol->values[5], -1, 1e-12);
}

TEST(AnalyticSolutions, FieldValues) {
  EXPECT_EQ(AnalyticGaussRad1(1, 0, 0, 0.7), 1);
  EXPECT_EQ(AnalyticGaussRad(0, 0, 0, 2), 1);
  EXPECT_NEAR(AnalyticMode(0.5, 0, 0, 1), -1, 1e-15);
  EXPECT_EQ(AnalyticSolQ1(1, 1, 1), 7);
  EXPECT_EQ(AnalyticSolQ2(1, 1, 1), 8);
  EXPECT_EQ(AnalyticSolP1(1, 2, 3), 6);
  EXPECT_EQ(AnalyticSolP2(1, 1, 1), 9);
  EXPECT_NEAR(AnalyticPlaneWave(0.25, 1), 0, 1e-15);
  // At (0.4, 0.4, 0.4) the product t is 0, so the value is 0. The function prints t and the M_PI /
  // 50 line with no final newline.
  std::string out = printed([] { EXPECT_EQ(AnalyticSolKav(0.4, 0.4, 0.4), 0); });
  EXPECT_EQ(out, "t = 0.000000 \nM_PI / 50 = 0.062832");
  // t = (x - 0.4)(y - 0.4)(z - 0.4) = +-0.1: inside the band sin(50 t), below it 0.1 sin(50 t).
  printed([] {
    // With y and z at 1.4 their factors are 1, so t is x - 0.4. Here 0.1 gives sin(5), and on the
    // next line -0.1 gives 0.1 sin(-5).
    EXPECT_NEAR(AnalyticSolKav(0.5, 1.4, 1.4), std::sin(5.0), 1e-12);
    EXPECT_NEAR(AnalyticSolKav(0.3, 1.4, 1.4), 0.1 * std::sin(-5.0), 1e-12);
  });
}

TEST(AnalyticSolutions, ConstructChecksItsKeywordFirst) {
  Mesh mesh;
  mesh.points(edits::squareWithCentre());
  mesh.elements(LUM_TYP_QUA, {1, 2, 3, 4}, {1});
  mesh.elements(LUM_TYP_TRI, {1, 2, 5}, {1});
  LumStatus status{};
  std::string out = printed([&] {
    // The keyword is case sensitive: "mode" is rejected with a message, while "Mode" is accepted.
    EXPECT_EQ(lum_ConstructAnalyticSolution(mesh.object, "", "mode", 2, 1.0, &status), LUM_FAILURE);
  });
  EXPECT_EQ(out, "Please specify a keyword treated (for instance Mode) \n");
  out =
      printed([&] { EXPECT_EQ(lum_ConstructAnalyticSolution(mesh.object, "", "Mode", 2, 1.0, &status), 0); });
  // At degree 2 the report shows node counts 6 and then 9 for the two elements, and the output
  // must end with the 47-character closing text. A degree of 11 is refused.
  EXPECT_EQ(out.rfind(" \nConstruction of a Mode solution \nnbrEnt 1 \nnbrNodSol = 6 \nSizCrd = 3 \n", 0), 0u)
      << out;
  EXPECT_NE(out.find("nbrNodSol = 9 \nSizCrd = 2 \nsizEnt = 4 \n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 47), "Construction of the analytical solution done\n \n");
  EXPECT_EQ(lum_ConstructAnalyticSolution(mesh.object, "", "Mode", 11, 1.0, &status), LUM_FAILURE);
}

} // namespace
