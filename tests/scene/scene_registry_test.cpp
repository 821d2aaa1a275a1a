// The registry of the scene: adding, finding and removing drawables, the per-kind maps and their keys.
#include "gl_test_harness.h"
#include "render/draw_object.h"
#include "render/draw_object_types.h"
#include "render/gl_handles.h"
#include "render/palette.h"
#include "scene/scene_window.h"

#include <QOpenGLFunctions_4_0_Core>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using DrawPtr = std::unique_ptr<LumDrawObject>;

// Builds the exact line the scene prints when it warns about an object, with the pointer formatted
// by %p; typeName and tail carry their own spacing.
std::string objectWarning(const char *operation, LumDrawObject *obj, const char *typeName, const char *tail) {
  char address[32];
  snprintf(address, sizeof address, "%p", static_cast<void *>(obj));
  return std::string(" warning : ") + operation + ": object " + address + " of type " + typeName + tail +
         "\n";
}

TEST(SceneRegistry, NullObjectsAreIgnoredSilently) {
  LumSceneWindow scene;
  // Stdout is captured so that any warning printed for the null arguments makes the comparison
  // fail.
  testing::internal::CaptureStdout();
  scene.addObject(nullptr);
  scene.removeObject(nullptr);
  scene.addToDrawList(nullptr);
  scene.insertObject(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(scene.buffers.isEmpty());
  EXPECT_TRUE(scene.objects.isEmpty());
}

TEST(SceneRegistry, AddTwiceWarnsAndKeepsOneBuffer) {
  LumSceneWindow scene;
  // The test relies on this object being found under type 8 and reference 3.
  DrawPtr tri(LumCreateDrawObject(8, 3));
  scene.addObject(tri.get());
  // buffers maps each added object to its buffer record; the first pointer is kept to show that
  // the second add does not replace it.
  LumBufferObject *first = scene.buffers.value(tri.get());
  ASSERT_NE(first, nullptr);
  testing::internal::CaptureStdout();
  scene.addObject(tri.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            objectWarning("addObject", tri.get(), "TriangleP2 ", " already in scene "));
  EXPECT_EQ(scene.buffers.size(), 1);
  EXPECT_EQ(scene.buffers.value(tri.get()), first);
  // objects maps a type to a multi-hash keyed by reference; one entry under key 3 shows the
  // duplicate was not filed again.
  EXPECT_EQ(scene.objects.value(8).count(3), 1);
  EXPECT_EQ(scene.findObject(8, 3), tri.get());
  // A lookup needs both type and reference to match: a wrong reference or a wrong type each gives
  // null.
  EXPECT_EQ(scene.findObject(8, 4), nullptr);
  EXPECT_EQ(scene.findObject(9, 3), nullptr);
  // tri is destroyed before scene, in reverse order of declaration, so it is removed here to leave
  // the scene no pointer to it.
  scene.removeObject(tri.get());
}

TEST(SceneRegistry, RemovingAnAbsentObjectWarns) {
  LumSceneWindow scene;
  DrawPtr tri(LumCreateDrawObject(7, 1));
  testing::internal::CaptureStdout();
  // The object was never added, so the scene warns instead of removing anything.
  scene.removeObject(tri.get());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            objectWarning("removeObject", tri.get(), "Triangle ", " is not present in the scene "));
}

// Two objects filed under one type and reference: the index is a multi-hash, and removing either one, in
// either order, leaves the other in place.
TEST(SceneRegistry, MultiHashKeepsObjectsOfEqualTypeAndReference) {
  // The body runs twice on a fresh scene, removing a first in one pass and b first in the other.
  for (int removeFirst = 0; removeFirst < 2; removeFirst++) {
    LumSceneWindow scene;
    DrawPtr a(LumCreateDrawObject(7, 2)), b(LumCreateDrawObject(7, 2));
    scene.addObject(a.get());
    scene.addObject(b.get());
    scene.addToDrawList(a.get());
    scene.addToDrawList(b.get());
    EXPECT_EQ(scene.objects.value(7).count(2), 2);
    EXPECT_EQ(scene.findObject(7, 2), b.get()); // the most recently filed first
    LumDrawObject *gone = removeFirst ? a.get() : b.get();
    LumDrawObject *kept = removeFirst ? b.get() : a.get();
    scene.removeObject(gone);
    EXPECT_EQ(scene.objects.value(7).count(2), 1);
    EXPECT_EQ(scene.findObject(7, 2), kept);
    // The draw list is filed the same way, so only the kept object remains under type 7, reference
    // 2.
    EXPECT_EQ(scene.drawList.value(7).values(2), QList<LumDrawObject *>{kept});
    EXPECT_FALSE(scene.buffers.contains(gone));
    EXPECT_TRUE(scene.buffers.contains(kept));
    scene.removeObject(kept);
    // Removing the last object also drops the emptied per-type entries, so both outer maps end
    // empty.
    EXPECT_TRUE(scene.objects.isEmpty());
    EXPECT_TRUE(scene.drawList.isEmpty());
  }
}

TEST(SceneRegistry, PerKindKeys) {
  LumSceneWindow scene;
  // One object serves every case, since these insert functions only file the pointer in a per-kind
  // map.
  DrawPtr obj(LumCreateDrawObject(7, -1));
  struct Case {
    const char *what;
    // insert and map are member pointers, so one loop drives each insert function against the map
    // it should fill.
    void (LumSceneWindow::*insert)(int, int, int, LumDrawObject *);
    QMap<int, LumDrawObject *> LumSceneWindow::*map;
    int degree, kind, ref;
    // filed false marks arguments the function must skip, leaving the map empty; key is then
    // unused.
    bool filed;
    // key is the one map key the insert must produce; for the edge case that is 12 + 4 * 14 = 68,
    // and for the custom edge case 4 * (-19) = -76.
    int key;
  } cases[] = {
      {"plane triangle, ref -2", &LumSceneWindow::insertPlaneTriangleObject,
       &LumSceneWindow::planeTriangleObjects, 1, 0, -2, true, -28},
      {"surface, all refs", &LumSceneWindow::insertSurfaceObject, &LumSceneWindow::surfaceObjects, 2, 7, -1,
       true, -163},
      {"surface, degree 5", &LumSceneWindow::insertSurfaceObject, &LumSceneWindow::surfaceObjects, 5, 7, 1,
       false, 0},
      {"edge, ref -2", &LumSceneWindow::insertEdgeObject, &LumSceneWindow::edgeObjects, 1, 3, -2, false, 0},
      {"edge", &LumSceneWindow::insertEdgeObject, &LumSceneWindow::edgeObjects, 2, 12, 3, true,
       12 + 4 * (2 + 12)},
      {"custom edge, ref -5", &LumSceneWindow::insertCustomEdgeObject, &LumSceneWindow::customEdgeObjects, 1,
       0, -5, true, 4 * (1 - 20)},
      {"polygon, degree 0", &LumSceneWindow::insertPolygonObject, &LumSceneWindow::polygonObjects, 0, 1, 1,
       false, 0},
  };
  for (const Case &c : cases) {
    // scene.*(c.map) is a reference to that member of this scene; clearing it first keeps entries
    // from earlier cases that used the same map out of the check.
    QMap<int, LumDrawObject *> &map = scene.*(c.map);
    map.clear();
    (scene.*(c.insert))(c.degree, c.kind, c.ref, obj.get());
    if (c.filed) {
      // keys() must be exactly the one expected key, so an extra or wrong key fails.
      EXPECT_EQ(map.keys(), QList<int>{c.key}) << c.what;
      EXPECT_EQ(map.value(c.key), obj.get()) << c.what;
    } else {
      EXPECT_TRUE(map.isEmpty()) << c.what;
    }
  }
}

TEST(SceneRegistry, RemovedObjectsLeaveNoMapEntry) {
  LumSceneWindow scene;
  DrawPtr surface(LumCreateDrawObject(8, 1)), solution(LumCreateDrawObject(32, 1));
  scene.addObject(surface.get());
  scene.addObject(solution.get());
  // surface is filed in two per-kind maps, linked to solution in both directions and listed as
  // hidden, so the removal below has every kind of entry to clear.
  scene.insertSurfaceObject(2, 8, 1, surface.get());
  scene.insertCustomTriangleObject(2, 1, 1, surface.get());
  scene.solutionObjects.insert(surface.get(), solution.get());
  scene.jacobianObjects.insert(solution.get(), surface.get());
  scene.hiddenObjects.append(surface.get());
  // Removing surface must purge each entry that names it, as a key in solutionObjects or as a
  // value in jacobianObjects, while solution stays in the scene.
  scene.removeObject(surface.get());
  EXPECT_TRUE(scene.surfaceObjects.isEmpty());
  EXPECT_TRUE(scene.customTriangleObjects.isEmpty());
  EXPECT_TRUE(scene.solutionObjects.isEmpty());
  EXPECT_TRUE(scene.jacobianObjects.isEmpty());
  EXPECT_TRUE(scene.hiddenObjects.isEmpty());
  EXPECT_TRUE(scene.buffers.contains(solution.get()));
  // solution is removed before its unique_ptr destroys it.
  scene.removeObject(solution.get());
}

TEST(SceneRegistry, RemoveCutAndCustomObjectsByType) {
  LumSceneWindow scene;
  DrawPtr cut(LumCreateDrawObject(41, 1)), custom(LumCreateDrawObject(69, 1)),
      kept(LumCreateDrawObject(8, 1));
  // marker is never added to the scene.
  DrawPtr marker(LumCreateDrawObject(0, 0));
  for (LumDrawObject *o : {cut.get(), custom.get(), kept.get()}) scene.addObject(o);
  scene.insertCutTriangleObject(2, 0, 1, marker.get()); // not in the scene: the map is emptied all the same
  scene.insertCustomEdgeObject(1, 0, 1, marker.get());
  // Only the type 41 object leaves here, and cutTriangleObjects is emptied; the type 69 object
  // stays until removeCustomObjects.
  scene.removeCutObjects();
  EXPECT_FALSE(scene.buffers.contains(cut.get()));
  EXPECT_TRUE(scene.buffers.contains(custom.get()));
  EXPECT_TRUE(scene.cutTriangleObjects.isEmpty());
  scene.removeCustomObjects();
  EXPECT_FALSE(scene.buffers.contains(custom.get()));
  EXPECT_TRUE(scene.customEdgeObjects.isEmpty());
  // Only kept remains, so each call removed exactly its own kind.
  EXPECT_EQ(scene.buffers.size(), 1);
  scene.removeObject(kept.get());
}

TEST(SceneRegistry, PalettesAreStoredAndAdded) {
  LumSceneWindow scene;
  LumDrawPalette palette;
  // The solution palette is added to the scene, so passing the same palette as the value palette
  // prints the already-in-scene warning.
  scene.setSolutionPalette(&palette);
  testing::internal::CaptureStdout();
  scene.setValuePalette(&palette);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" already in scene "), std::string::npos);
  EXPECT_EQ(scene.solutionPalette, &palette);
  EXPECT_EQ(scene.valuePalette, &palette);
  // Both roles share one buffer record.
  EXPECT_EQ(scene.buffers.size(), 1);
  // Removing the palette also resets the solution palette pointer that referred to it.
  scene.removeObject(&palette);
  EXPECT_EQ(scene.solutionPalette, nullptr);
}

// Adding and removing many drawables with uploaded data frees every OpenGL name and forgets every object.
TEST(SceneRegistry, AddAndRemoveThousandObjectsReleasesTheirNames) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 32, 32, 0));
  // One triangle: three corners of x, y and z each.
  const double corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<DrawPtr> drawables;
  std::vector<unsigned> vaos, vbos;
  for (int i = 0; i < 1000; i++) {
    drawables.emplace_back(LumCreateDrawObject(7, i % 5));
    scene.addObject(drawables.back().get());
    // Each drawable is also filed in surfaceObjects, so the removals have to clear that map too.
    scene.insertSurfaceObject(1, 7, i, drawables.back().get());
    // Attaching three vertices uploads them, which creates the vertex array and first buffer
    // recorded below.
    scene.attachData(drawables.back().get(), 3, corners, nullptr, nullptr);
    LumBufferObject *buffer = scene.buffers.value(drawables.back().get());
    vaos.push_back(buffer->vaoHandle.get());
    vbos.push_back(buffer->vbo[0].get());
  }
  QOpenGLFunctions_4_0_Core *gl = lumtest::functions(scene);
  ASSERT_NE(gl, nullptr);
  // The recorded names are live before removal, so the zero count afterwards is meaningful.
  EXPECT_TRUE(gl->glIsVertexArray(vaos.front()));
  EXPECT_TRUE(gl->glIsBuffer(vbos.back()));
  for (DrawPtr &d : drawables) scene.removeObject(d.get());
  // Fetched again because the helper makes the context current, which the glIs queries need.
  gl = lumtest::functions(scene);
  int live = 0;
  for (size_t i = 0; i < vaos.size(); i++)
    live += (gl->glIsVertexArray(vaos[i]) ? 1 : 0) + (gl->glIsBuffer(vbos[i]) ? 1 : 0);
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(scene.buffers.isEmpty());
  EXPECT_TRUE(scene.objects.isEmpty());
  EXPECT_TRUE(scene.surfaceObjects.isEmpty());
}

// Resident memory of the process in bytes (/proc/self/statm), 0 when it cannot be read.
long residentBytes() {
  // The second field of statm is the count of resident pages, turned into bytes at 4096 bytes a
  // page.
  long pages = 0, resident = 0;
  FILE *f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  const int read = fscanf(f, "%ld %ld", &pages, &resident);
  fclose(f);
  // Fewer than two fields read is treated like an unreadable file.
  return read == 2 ? resident * 4096L : 0;
}

// Rounds of 1000 drawables with geometry and a field, drawn once and removed: after each round the live
// GL names are back to where they started, and the process memory does not grow from round to round.
TEST(SceneRegistry, AddAndRemoveThousandObjectsGivesBackNamesAndMemory) {
  LumSceneWindow scene(false);
  ASSERT_TRUE(lumtest::openWindow(scene, 64, 64, 0));
  LumDrawPalette palette;
  // The palette is added as an object and stays in the scene across all rounds.
  scene.setSolutionPalette(&palette);
  scene.renderOptions.SolOn = 1;
  const double corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int nodes[3] = {1, 2, 3};
  const double values[3] = {0, 1, 2};
  // Each round fills the scene, draws one frame and removes every drawable; the drawables and
  // fields are freed when the vectors leave scope, after their removal.
  auto round = [&] {
    std::vector<DrawPtr> drawables;
    std::vector<std::unique_ptr<LumDrawSolution>> fields;
    for (int i = 0; i < 1000; i++) {
      drawables.emplace_back(LumCreateDrawObject(7, i % 5));
      fields.emplace_back(new LumDrawSolution(0));
      LumDrawObject *obj = drawables.back().get();
      scene.addObject(obj);
      scene.addToDrawList(obj);
      scene.insertSurfaceObject(1, 7, i, obj);
      // Three vertices and one triangle, with node numbers starting at 1.
      scene.attachData(obj, 3, corners, 1, nodes, nullptr, nullptr);
      // curSol is set before the field is attached.
      scene.curSol = 1;
      // A field of three values, one per node, is attached to the drawable with the palette.
      scene.attachData(fields.back().get(), obj, &palette, values, 1, 3, false);
    }
    scene.solutionAttached = true;
    // Drawing one frame makes the scene use its programs and the uploaded buffers.
    lumtest::grabFrame(scene);
    for (DrawPtr &d : drawables) scene.removeObject(d.get());
    lumtest::functions(scene); // the context current again
  };
  // Programs and the driver's shader variants and pools are made in the first two rounds.
  round();
  round();
  // malloc_trim gives freed heap back to the system, so the resident size tracks live allocations.
  malloc_trim(0);
  // Baselines taken after the warm-up rounds.
  const long names = LumGlLiveNames(), memory = residentBytes();
  ASSERT_GT(memory, 0);
  // A drawable left behind with its buffer costs kilobytes, so a leak grows every round by megabytes;
  // the software rasteriser's pools grow now and then under load (tens of megabytes), not in every round.
  long previous = memory, smallestGrowth = LONG_MAX;
  for (int r = 0; r < 5; r++) {
    round();
    // The live GL name count must return to the baseline after every round.
    EXPECT_EQ(LumGlLiveNames(), names) << "round " << r;
    malloc_trim(0);
    const long now = residentBytes();
    // Only the smallest growth over the five rounds is tested, so an occasional jump of the pools
    // passes while a leak in every round does not.
    smallestGrowth = std::min(smallestGrowth, now - previous);
    previous = now;
  }
  // 1L << 20 is 1,048,576 bytes; a leak in every round would put even the smallest growth above
  // it.
  EXPECT_LT(smallestGrowth, 1L << 20) << "every round of 1000 objects kept memory";
  // The palette must be the only object left.
  EXPECT_TRUE(scene.buffers.size() == 1 && scene.buffers.contains(&palette));
  EXPECT_TRUE(scene.solutionObjects.isEmpty());
  EXPECT_TRUE(scene.surfaceObjects.isEmpty());
  scene.removeObject(&palette);
}
} // namespace
