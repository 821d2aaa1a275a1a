// The transparency key on volume meshes, checked on the picture: on then off gives back the picture it
// started from, with the depth test of opaque faces.
#include "viewer/mesh_viewer.h"

#include "gl_test_harness.h"
#include "lummsh/io/mesh_io.h"
#include "viewer_fixtures.h"
#include "volume_fixtures.h"

#include <QQuaternion>
#include <QTest>
#include <string>

namespace {

using TransparencyKey = ViewerWindow<256>;

QImage afterKeys(LumMeshViewer &viewer, const char *keys) {
  capturedOutput([&] {
    for (const char *key = keys; *key; key++) QTest::keyClick(&viewer, *key);
    lumtest::processEvents(100);
  });
  return lumtest::grabFrame(viewer);
}

// A Gmsh ball of straight tetrahedra and a box of curved Q2 hexahedra, turned so that back faces lie behind
// front ones on the screen.
TEST_F(TransparencyKey, OnThenOffGivesBackThePictureItStartedFrom) {
  LumObject *block = volumefixtures::hexBlock(3, 2);
  LumStatus status{};
  ASSERT_EQ(lum_WriteMesh(block, "box_q2.meshb", &status), 0) << status.message;
  lum_FreeInterface(&block);
  const std::string ball = std::string(LUM_TEST_DATA) + "/gmsh/ball_p1.mesh";
  for (const std::string &mesh : {ball, std::string("box_q2.meshb")}) {
    SCOPED_TRACE(mesh);
    capturedOutput([&] { viewer->displayMesh(mesh.c_str(), "none.sol", true); });
    viewer->setSceneRotation(QQuaternion::fromAxisAndAngle(1, 1, 0, 30));
    const QImage before = lumtest::grabFrame(*viewer);
    const QImage transparent = afterKeys(*viewer, "e");
    EXPECT_GT(lumtest::changedPixels(before, transparent), 0);
    const QImage after = afterKeys(*viewer, "e");
    EXPECT_EQ(lumtest::changedPixels(before, after), 0);
    if (HasFailure()) {
      lumtest::saveFrame(before, "transparency_before.png");
      lumtest::saveFrame(transparent, "transparency_on.png");
      lumtest::saveFrame(after, "transparency_on_off.png");
    }
  }
}

} // namespace
