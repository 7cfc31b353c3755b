// State tests of the object, quad and index-buffer managers, the setters, the blink
// and the camera: numbering, reclaim, tree order, flags and task sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "SYSTEM/task_manager.h"
#include "host/os/dialog.h"
#include "tests/OBJECT/gfx_fixture.h"

namespace {

// Each test gets a freshly built rig, so the managers start anew, and an emptied task manager;
// dialog boxes go to a recording backend so they can be counted and read.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the rig is built and cleared after it is destroyed, so a box raised anywhere in
    // between is recorded rather than shown.
    host::dialog::set_backend(&boxes_);
    rig_ = std::make_unique<test::GfxRig>();
    // Removes tasks an earlier test left running, such as a blink, before the task manager is set
    // up again.
    Task_DestroyAll();
    Task_Reset();
    Task_Init();
  }
  void TearDown() override {
    Task_DestroyAll();
    rig_.reset();
    host::dialog::set_backend(nullptr);
  }
  // What a scene change does to the graphics managers.
  static void SceneChange() {
    // The same order as NextSceneGraphics but without the textures, which these tests leave alone.
    Polygon_FreeAll();
    IndexBuf_FreeAll();
    Object_FreeAll();
    Object_InitScene();
    IndexBuf_InitScene();
    Polygon_InitScene();
  }
  static std::vector<int16_t> Children(int16_t parent) {
    // Follows first_child and then each next pointer, so the vector shows the chain order that the
    // tree operations produce.
    std::vector<int16_t> out;
    for (ObjectRecord* r = Object_GetPointer(parent)->first_child; r; r = r->next)
      out.push_back(r->object_no);
    return out;
  }
  host::dialog::RecordBackend boxes_;
  std::unique_ptr<test::GfxRig> rig_;
};

TEST_F(ObjectTest, NumbersRunInSequenceUntilTheTableWrapsAndRestartAtASceneChange) {
  EXPECT_EQ(Object_Alloc2D(), 0);
  EXPECT_EQ(Object_Alloc2D(), 1);
  Object_Unlink(0);
  Object_Free(0);
  // Number 0 is free, yet allocation goes on from 2.
  EXPECT_EQ(Object_Alloc2D(), 2);  // freed numbers wait until the sequence wrapped
  Object_SetAlpha(OBJECT_FADE, 77);
  SceneChange();
  // After the scene change numbering starts again at 0.
  EXPECT_EQ(Object_Alloc(), 0);
  EXPECT_EQ(Object_GetPointer(OBJECT_FADE)->alpha, 77);  // system objects survive
  EXPECT_EQ(Object_GetPointer(OBJECT_CURSOR)->visible, 1);
  EXPECT_EQ(Object_GetPointer(1)->in_use, 0);

  // Allocates 1 to OBJECT_MAX - 1, filling the table; freeing 700 then leaves it as the only free
  // record.
  for (int i = 1; i < OBJECT_MAX; ++i) ASSERT_EQ(Object_Alloc(), i);
  Object_Free(700);
  EXPECT_EQ(Object_Alloc(), 700);  // after the wrap: the lowest free record
  EXPECT_EQ(boxes_.count(), 0u);
  // A full table gives -1 and raises exactly one box.
  EXPECT_EQ(Object_Alloc(), -1);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0), "オブジェクト確保失敗！");
  EXPECT_EQ(boxes_.caption_utf8(0), "ゲームの終了確認");
}

TEST_F(ObjectTest, LookupGivesOrdinaryRootsAndSystemObjectsOnly) {
  // Accepted are 0 to 4095 and the system numbers -2, -3 and -10 to -14; -1, -4 to -9, -15 and
  // 4096 are refused.
  for (int16_t n : {0, 4095, -2, -3, -10, -11, -12, -13, -14}) EXPECT_NE(Object_GetPointer(n), nullptr) << n;
  for (int16_t n : {4096, -1, -4, -9, -15}) EXPECT_EQ(Object_GetPointer(n), nullptr) << n;
}

TEST_F(ObjectTest, ShiftOrderMovesWithinTheChain) {
  struct Case {
    int which;  // 0-based child of three
    int16_t n;
    std::vector<int> order;  // resulting order of the original children
  };
  // Worked cases: moving the middle child forward by 5 puts it last (0, 2, 1), and moving it back
  // by 1 puts it first (1, 0, 2); moving the first child back, the last forward, or any child by 0
  // keeps the order.
  const Case cases[] = {{1, 5, {0, 2, 1}},  {1, -1, {1, 0, 2}}, {2, -1, {0, 2, 1}},
                        {0, -1, {0, 1, 2}}, {2, 1, {0, 1, 2}},  {0, 0, {0, 1, 2}}};
  for (const Case& c : cases) {
    // Every case starts from a freshly started object table.
    test::RestartGraphics();
    const int16_t p = Object_Alloc();
    int16_t kids[3];
    for (int16_t& k : kids) {
      k = Object_Alloc();
      Object_AddChild(p, k);
    }
    Object_ShiftOrder(kids[c.which], c.n);
    std::vector<int16_t> want;
    for (int i : c.order) want.push_back(kids[i]);
    EXPECT_EQ(Children(p), want) << c.which << " by " << c.n;
    // last_child must follow the move, or the AddChild below would hang the new child after a
    // stale tail.
    EXPECT_EQ(Object_GetPointer(p)->last_child->object_no, want.back());
    // A later child goes after the new last one.
    const int16_t late = Object_Alloc();
    Object_AddChild(p, late);
    EXPECT_EQ(Children(p).back(), late);
    EXPECT_EQ(Children(p).size(), 4u);
  }
}

TEST_F(ObjectTest, TreeOperationsKeepTheChainsSound) {
  const int16_t p = Object_Alloc(), a = Object_Alloc(), b = Object_Alloc(), c = Object_Alloc();
  Object_AddChild(p, a);
  Object_AddChild(p, b);
  // Inserting after the last child must move last_child too.
  Object_InsertAfter(b, c);  // after the last child: c becomes the last
  EXPECT_EQ(Children(p), (std::vector<int16_t>{a, b, c}));
  EXPECT_EQ(Object_GetPointer(p)->last_child->object_no, c);
  // BringToFront moves a to the end of the chain.
  Object_BringToFront(a);
  EXPECT_EQ(Children(p), (std::vector<int16_t>{b, c, a}));
  // A linked child added elsewhere leaves its old chain; cycles and fixed objects are refused.
  EXPECT_EQ(Object_AddChild(a, b), 0);
  EXPECT_EQ(Children(p), (std::vector<int16_t>{c, a}));
  EXPECT_EQ(Object_AddChild(b, p), -1);  // p is above b
  EXPECT_EQ(Object_AddChild(b, a), -1);  // a is b's parent
  EXPECT_EQ(Object_AddChild(a, OBJECT_ROOT_2D), -1);
  EXPECT_EQ(Object_AddChild(-1, a), -1);
  // Freeing a linked object takes it out of the chain, so its later siblings stay.
  Object_Free(c);
  EXPECT_EQ(Children(p), (std::vector<int16_t>{a}));
  EXPECT_EQ(Object_Unlink(-1), -1);
}

TEST_F(ObjectTest, SettersStoreAndLatch) {
  const int16_t n = Object_Alloc2D();
  ObjectRecord* r = Object_GetPointer(n);
  // AddAlpha clamps: 100 - 300 gives 0 and 100 + 300 gives 255.
  Object_SetAlpha(n, 100);
  Object_AddAlpha(n, -300);
  EXPECT_EQ(r->alpha, 0);
  Object_SetAlpha(n, 100);
  Object_AddAlpha(n, 300);
  EXPECT_EQ(r->alpha, 255);
  Object_SetRotation(n, 0, 0, 0);
  // Even zero angles mark the object as rotated.
  EXPECT_EQ(r->rotated, 1);
  Object_SetPivot(n, 3, 4);
  EXPECT_EQ(r->pivot_mode, 1);
  EXPECT_EQ(r->pos_dirty, 1);
  Object_SetMatrixMode(OBJECT_ROOT_3D, 2);
  // The 3D root refuses a matrix mode and keeps 0.
  EXPECT_EQ(Object_GetPointer(OBJECT_ROOT_3D)->matrix_mode, 0);
  // Calls with -1 are only required to return; nothing is checked after them.
  Object_SetPosition(-1, 1, 2, 3);  // ignored
  Object_StartBlink(-1, 10, 1, 0, 255);
  Object_StopBlink(-1);
  Object_RotateTexture90(-1);
}

TEST_F(ObjectTest, BlinkRunsItsPeriodsAndEndsOpaque) {
  const int16_t n = Object_Alloc2D();
  // The expected values fit a per-frame step of 255 / 30 truncated to 8: 255 - 8 = 247 after the
  // first frame and 255 - 30 * 8 = 15 after the thirtieth. After two periods, 60 frames, the blink
  // has ended at 255.
  Object_StartBlink(n, 30, 2, 255, 0);
  ObjectRecord* r = Object_GetPointer(n);
  std::vector<int> alphas;
  for (int f = 0; f < 61; ++f) {
    Task_RunAll();
    alphas.push_back(r->alpha);
  }
  EXPECT_EQ(alphas[0], 247);
  EXPECT_EQ(alphas[29], 15);
  EXPECT_EQ(alphas[59], 255);
  EXPECT_EQ(alphas[60], 255);
  EXPECT_EQ(r->blink_task, -1);
  EXPECT_EQ(g_TaskManager.live_count, 0);
  // Stopping after the end removes nothing else.
  const uint16_t other = Task_Create([] {}, 0);
  Object_StopBlink(n);
  EXPECT_EQ(g_TaskManager.nodes[other].in_use, 1);
}

TEST_F(ObjectTest, EndlessBlinkStopsOnRequest) {
  const int16_t n = Object_Alloc2D();
  // A count of -1 blinks without end, so the task is still there after 100 frames.
  Object_StartBlink(n, 4, -1, 0, 200);
  for (int f = 0; f < 100; ++f) Task_RunAll();
  ASSERT_NE(Object_GetPointer(n)->blink_task, -1);
  Object_StopBlink(n);
  // Stopping sets alpha back to 255 and removes the task.
  EXPECT_EQ(Object_GetPointer(n)->alpha, 255);
  EXPECT_EQ(g_TaskManager.live_count, 0);
}

TEST_F(ObjectTest, QuadBuildersWriteTheDocumentedCorners) {
  // The corners lie half a pixel outside the rectangle: x from -0.5 to 99.5 and y from -0.5 to
  // 49.5, with vertex 0 at (-0.5, 49.5) and vertex 3 at (99.5, -0.5).
  const int16_t p = Polygon_CreateRect(0, 0, 99, 49);
  const auto* v = static_cast<const VERTEX_2D*>(Polygon_Lock(p));
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v[0].x, -0.5f);
  EXPECT_FLOAT_EQ(v[0].y, 49.5f);
  EXPECT_FLOAT_EQ(v[3].x, 99.5f);
  EXPECT_FLOAT_EQ(v[3].y, -0.5f);
  const float u0[4][2] = {{v[0].u, v[0].v}, {v[1].u, v[1].v}, {v[2].u, v[2].v}, {v[3].u, v[3].v}};
  Polygon_Unlock(p);
  // Four quarter turns bring every u back to its start.
  for (int i = 0; i < 4; ++i) Polygon_RotateUv(p);
  v = static_cast<const VERTEX_2D*>(Polygon_Lock(p));
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[i].u, u0[i][0]);
  Polygon_Unlock(p);
  // Refills and writes never leave the polygon.
  const QuadRect rects[2] = {{0, 0, 1, 1}, {2, 2, 3, 3}};
  // Two rectangles do not fit this one-quad polygon, so the fill is refused with -1.
  EXPECT_EQ(Polygon_FillQuads(rects, nullptr, 0xFFFFFFFFu, 2, p), -1);
  const uint8_t bytes[29] = {};
  // A write of the other vertex type, and one a byte longer than four 28-byte vertices, are only
  // required to return.
  Polygon_Write(p, bytes, VERTEX_TYPE_3D, 24);  // other type: nothing
  Polygon_Write(p, bytes, VERTEX_TYPE_2D, 4 * 28 + 1);
  // -15 is a system slot; -1 and 4096 are outside the table.
  EXPECT_EQ(Polygon_GetSlot(4096), nullptr);
  EXPECT_EQ(Polygon_GetSlot(-1), nullptr);
  EXPECT_NE(Polygon_GetSlot(-15), nullptr);
}

TEST_F(ObjectTest, IndexListsAndTheirLimits) {
  // Three quads give six triangles and 18 indices; quad k uses base 4k in the order 4k, 4k+1,
  // 4k+2, 4k+2, 4k+1, 4k+3.
  const int16_t q = IndexBuf_CreateQuadList(3);
  const IndexBufSlot* s = IndexBuf_GetSlot(q);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->triangle_count, 6);
  const auto* idx = reinterpret_cast<const uint16_t*>(s->buffer->data());
  EXPECT_EQ(std::vector<uint16_t>(idx, idx + 18),
            (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
  // Slot 0 holds q, so the allocations continue from 1 until the table is full.
  for (int i = 1; i < INDEXBUF_MAX; ++i) ASSERT_EQ(IndexBuf_Alloc(2), i);
  EXPECT_EQ(IndexBuf_Alloc(2), -1);
  EXPECT_EQ(IndexBuf_GetSlot(-1), nullptr);
  EXPECT_EQ(IndexBuf_GetSlot(256), nullptr);
  SceneChange();
  // The scene list is freed and numbering restarts at 0, while the fixed INDEXBUF_QUAD list
  // survives with its own order, 0, 1, 2, 3, 1, 2.
  EXPECT_EQ(IndexBuf_Alloc(2), 0);
  const auto* quad = reinterpret_cast<const uint16_t*>(IndexBuf_GetSlot(INDEXBUF_QUAD)->buffer->data());
  EXPECT_EQ(std::vector<uint16_t>(quad, quad + 6), (std::vector<uint16_t>{0, 1, 2, 3, 1, 2}));
}

TEST_F(ObjectTest, CameraDefaultsAnglesAndTasks) {
  Camera_Reset();
  Camera_Update();
  EXPECT_NEAR(g_Camera.eye.x, 0.5f, 1e-4);
  EXPECT_NEAR(g_Camera.eye.y, -0.5f, 1e-4);
  EXPECT_NEAR(g_Camera.eye.z, -600.0f, 1e-3);
  // With the height equal to the horizontal distance the pitch is 45 degrees; the eye on the
  // negative z side gives a yaw of -90.
  Camera_SetEye(0, 600, -600);
  Camera_AddPitch(0);
  EXPECT_NEAR(g_Camera.pitch, 45.0f, 1e-4);
  EXPECT_NEAR(g_Camera.yaw, -90.0f, 1e-4);
  // Eye on the look-at point: the angles stay.
  Camera_SetEye(0, 0, 0);
  Camera_AddYaw(5);
  EXPECT_NEAR(g_Camera.yaw, -85.0f, 1e-4);
  EXPECT_FALSE(std::isnan(g_Camera.pitch));

  Camera_Reset();
  // -300 over 30 frames is -10 a frame, so ten frames take the distance from 600 to 500.
  Camera_ZoomBy(-300, 30);
  for (int f = 0; f < 10; ++f) Task_RunAll();
  EXPECT_NEAR(g_Camera.distance, 500.0f, 1e-3);
  // Stopping keeps the distance reached and removes the task.
  Camera_StopZoom();
  Task_RunAll();
  EXPECT_EQ(g_Camera.zoom_task, -1);
  EXPECT_NEAR(g_Camera.distance, 500.0f, 1e-3);

  Camera_MoveTargetTo(100, 0, 0, 60);
  int runs = 0;
  while (g_TaskManager.live_count > 0 && runs < 100) {
    Task_RunAll();
    ++runs;
  }
  // A 60-frame move keeps its task alive for exactly 60 runs.
  EXPECT_EQ(runs, 60);
  // A duration of 0 counts as one frame, so the whole 10 lands at once: 500 becomes 510.
  Camera_ZoomBy(10, 0);  // no division by zero: one frame
  Task_RunAll();
  EXPECT_NEAR(g_Camera.distance, 510.0f, 1e-3);
}

}  // namespace
