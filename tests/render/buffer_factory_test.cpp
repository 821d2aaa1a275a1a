// The buffer class of every draw type, and the base slots of classes that do not override them.
#include "render/buffer_classes.h"
#include "render/draw_object.h"
#include "render/palette.h"
#include "render/render_option.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {
// printType writes the class name and a newline to stdout, and the capture returns that text.
std::string typeName(LumBufferObject &buffer) {
  testing::internal::CaptureStdout();
  buffer.printType();
  return testing::internal::GetCapturedStdout();
}

TEST(BufferFactory, EveryDrawTypeGetsItsClassOrNone) {
  // Codes -2 to 86 are tried; each class is listed with its codes, and any code outside the map
  // must yield no buffer.
  const std::map<std::string, std::vector<int>> classes = {
      {"LumBufferPoint", {0, 1, 10, 68}},
      {"LumBufferLine", {30, 31}},
      {"LumBufferPalette", {33}},
      {"LumBufferEdge", {2, 3, 77}},
      {"LumBufferEdgeP2", {4, 78}},
      {"LumBufferEdgeP3", {5, 79}},
      {"LumBufferEdgeP4", {36, 80}},
      {"LumBufferTriangle", {7, 40, 49, 57, 65, 69, 81, 83, 84}},
      {"LumBufferTriangleP2", {8, 41, 50, 58, 70}},
      {"LumBufferTriangleP3", {9, 42, 51, 59, 71}},
      {"LumBufferTriangleP4", {37, 43, 52, 60, 72}},
      {"LumBufferQuad", {11, 44, 53, 61, 73}},
      {"LumBufferQuadQ2", {12, 45, 54, 62, 74}},
      {"LumBufferQuadQ3", {13, 46, 55, 63, 75}},
      {"LumBufferQuadQ4", {38, 47, 56, 64, 76}},
      {"LumBufferTetra", {66}},
      {"LumBufferPatch", {34}},
      {"LumBufferSolution", {32}},
  };
  std::map<int, std::string> expected;
  for (const auto &entry : classes)
    for (int type : entry.second) expected[type] = entry.first;
  for (int type = -2; type <= 86; type++) {
    SCOPED_TRACE(type);
    // A plain drawable of that code: the factory reads nothing but the draw type.
    LumDrawObject obj(type, 1);
    std::unique_ptr<LumBufferObject> buffer(LumCreateBufferObject(&obj));
    const auto found = expected.find(type);
    if (found == expected.end()) {
      EXPECT_EQ(buffer, nullptr);
      continue;
    }
    ASSERT_NE(buffer, nullptr);
    // A new buffer has no elements, a zero vertex array handle, and a box with min above max,
    // marking it empty.
    EXPECT_EQ(typeName(*buffer), found->second + "\n");
    EXPECT_EQ(buffer->nbrElements, 0);
    EXPECT_EQ(buffer->vaoHandle.get(), 0u);
    EXPECT_GT(buffer->box[0], buffer->box[1]); // empty box
  }
  // A null drawable also yields null.
  EXPECT_EQ(LumCreateBufferObject(nullptr), nullptr);
}

TEST(BufferFactory, BaseSlotsPrintTheirNames) {
  // LumBufferSolution leaves these slots to the base class, which prints a notice and returns 0
  // from render instead of drawing; the base printType prints No type.
  LumBufferSolution solution;
  LumBufferObject base;
  std::vector<LumPickEntry> picks;
  unsigned next = 0;
  LumRenderOption options;
  testing::internal::CaptureStdout();
  base.printType();
  solution.updateVao(nullptr, 0, static_cast<const float *>(nullptr), 0, nullptr);
  solution.updateVao(nullptr, 0, static_cast<const double *>(nullptr));
  EXPECT_EQ(solution.render(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(solution.render(nullptr, nullptr, nullptr, picks, &next, options), 0);
  solution.updateNormals(nullptr, nullptr, nullptr, options);
  solution.releaseNorBuffers(nullptr);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "No type \n Virtual function updateVao called !!!! \n Virtual function updateVao called !!!! \n"
      " Virtual function render called !!!! \n Virtual function render called !!!! \n"
      " Virtual function updateNormals called !!!! \n Virtual function releaseNorBuffers called !!!! \n");
}

TEST(BufferFactory, BoxOperationsAndColourMapSource) {
  LumBufferQuad buffer;
  const double points[6] = {1, 5, -2, 3, 0, 7};
  // Points are three doubles each, and the box stores min and max per axis: (1, 5, -2) and (3, 0,
  // 7) give x [1, 3], y [0, 5], z [-2, 7].
  buffer.computeBoundingBox(2, points);
  EXPECT_EQ(std::vector<double>(buffer.box, buffer.box + 6), (std::vector<double>{1, 3, 0, 5, -2, 7}));
  const double corners[10] = {0, 0, 0, 9, 9, 2, 2, 2, 9, 9};
  // Five doubles per point with only the first three read, so the 9s are ignored; the box is
  // rebuilt, not merged with the previous one.
  buffer.computeBoundingBoxStride5(2, corners);
  EXPECT_EQ(std::vector<double>(buffer.box, buffer.box + 6), (std::vector<double>{0, 2, 0, 2, 0, 2}));
  const double p[3] = {4, 5, 6};
  // A single point collapses the box to zero extent.
  buffer.setBoundingBoxPoint(p);
  EXPECT_EQ(std::vector<double>(buffer.box, buffer.box + 6), (std::vector<double>{4, 4, 5, 5, 6, 6}));
  // With no palette the id is 0; with both set it is the Jacobian palette's 7 rather than the
  // value palette's 3.
  EXPECT_EQ(buffer.colormapId(), 0);
  LumDrawPalette jac(7, 9), val(3, 9);
  buffer.valPalette = &val;
  buffer.jacPalette = &jac;
  EXPECT_EQ(buffer.colormapId(), 7);
}
// Texture buffers of every size land in one class: no power of two, bits 8 to 15 not all zero, room for the
// data, whole texels.
TEST(BufferFactory, TextureBufferSizesShareOneClass) {
  // The sizes span zero, powers of two and their neighbours, and values past 2^31 that need the
  // 64-bit type.
  for (long long bytes : {0LL, 4LL, 12LL, 255LL, 256LL, 260LL, 511LL, 512LL, 1024LL, 65532LL, 65536LL,
                          65540LL, 131072LL, 1LL << 31, (1LL << 31) + 12, 3LL << 30}) {
    const long long size = LumTextureBufferBytes(bytes);
    EXPECT_GE(size, bytes);
    EXPECT_EQ(size % 4, 0) << bytes;
    // size & (size - 1) is zero only for powers of two and for zero, so even 0 bytes must round to
    // a nonzero size.
    EXPECT_NE(size & (size - 1), 0) << bytes;
    EXPECT_NE((size >> 8) & 0xff, 0) << bytes;
    // The padding never exceeds 264 bytes.
    EXPECT_LE(size - bytes, 264) << bytes;
  }
}
} // namespace
