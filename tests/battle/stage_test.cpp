// The battle stage on the real graphics managers: its tree per band mode, the scroll
// of bands, floor and props, no rewrites while it stands still, the brightness fades
// and a stage number outside the table.
#include <gtest/gtest.h>

#include "OBJECT/polygon.h"
#include "battle/stage/stage.h"
#include "tests/battle/battle_gfx_fixture.h"

namespace {

class StageTest : public BattleGfxTest {
 protected:
  // The task is built and initialised directly, so a test can check the object tree before any
  // frame runs.
  StageTask* Start(int16_t stage_no) {
    const uint16_t task = Task_Create(Stage_Task, sizeof(StageTask));
    auto* s = static_cast<StageTask*>(Task_GetBufferByIndex(task));
    Stage_Init(s, stage_no);
    return s;
  }
  static ObjectRecord* O(int16_t o) { return Object_GetPointer(o); }
  // Every lock has to be matched by Polygon_Unlock on the same polygon, as LeftU and RightU do.
  static VERTEX_3D* Vertices(int16_t o) { return static_cast<VERTEX_3D*>(Polygon_Lock(O(o)->polygon_no)); }
  static float LeftU(int16_t o) {
    // Vertex 0 carries the left u and vertex 2 the right u.
    const float u = Vertices(o)[0].u;
    Polygon_Unlock(O(o)->polygon_no);
    return u;
  }
  static float RightU(int16_t o) {
    const float u = Vertices(o)[2].u;
    Polygon_Unlock(O(o)->polygon_no);
    return u;
  }
};

TEST_F(StageTest, ModeOneHangsThePropsUnderBandOneAndBandZeroAfterThem) {
  StageTask* s = Start(0);
  EXPECT_EQ(O(s->floor[1])->parent, O(s->floor[0]));
  EXPECT_EQ(O(s->floor[2])->parent, O(s->floor[1]));
  EXPECT_EQ(O(s->floor[1])->matrix_mode, 2);
  EXPECT_EQ(O(s->floor[2])->matrix_mode, 2);
  EXPECT_EQ(O(s->band[1])->parent, O(s->backdrop));
  EXPECT_EQ(O(s->prop[0])->parent, O(s->band[1]));
  EXPECT_EQ(O(s->prop[1])->parent, O(s->band[1]));
  EXPECT_EQ(O(s->band[0])->parent, O(s->band[1]));
  // band[0] is the last child of band[1], so it comes after both props in the tree.
  EXPECT_EQ(O(s->band[1])->last_child, O(s->band[0]));
  // Stage 0 uses two props, and the third handle stays -1.
  EXPECT_EQ(s->prop[2], -1);
  EXPECT_EQ(O(s->backdrop)->blend_mode, 1);
  EXPECT_EQ(O(s->band[0])->blend_mode, 2);
  EXPECT_EQ(O(s->prop[0])->blend_mode, 2);
  EXPECT_EQ(s->brightness, 255);
}

TEST_F(StageTest, ModeTwoHangsBandZeroUnderBandOneAndThePropsUnderBandZero) {
  StageTask* s = Start(2);
  EXPECT_EQ(O(s->band[0])->parent, O(s->band[1]));
  EXPECT_EQ(O(s->prop[0])->parent, O(s->band[0]));
  EXPECT_EQ(s->prop[1], -1);
  EXPECT_FLOAT_EQ(O(s->prop[0])->pos_z, -128.0f);
}

TEST_F(StageTest, StagesThreeAndSixMoveTheirBandsApart) {
  for (int16_t stage : {3, 6, 2}) {
    SCOPED_TRACE(stage);
    StageTask* s = Start(stage);
    // Stages 3 and 6 move band 1 up by 200 and band 0 down by 200, while stage 2 leaves both at 0.
    const float shift = stage == 2 ? 0.0f : 200.0f;
    EXPECT_FLOAT_EQ(O(s->band[1])->pos_y, shift);
    EXPECT_FLOAT_EQ(O(s->band[0])->pos_y, -shift);
    EXPECT_FLOAT_EQ(O(s->band[0])->pos_z, -2.0f);
  }
}

TEST_F(StageTest, SetScrollWrapsTheBandsAtTheNextFrameAndMovesFloorAndProps) {
  StageTask* s = Start(0);
  Frame();
  // Band 0 takes the scroll at 1/1000, giving 1.5, and band 1 at 0.8 of that, giving 1.2.
  Stage_SetScroll(s, 1500, 0);
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 1.5f);
  EXPECT_FLOAT_EQ(s->band_offset[1][0], 1.2f);
  Frame();
  // On the next frame, 1 is subtracted from offsets above 1.
  EXPECT_FLOAT_EQ(s->band_offset[0][0], 0.5f);
  EXPECT_NEAR(s->band_offset[1][0], 0.2f, 1e-6);
  // u runs from twice the offset to that plus 2, so an offset of 0.5 gives u from 1 to 3. The
  // floor strip then reads 7 to 21.
  EXPECT_FLOAT_EQ(LeftU(s->band[0]), 1.0f);
  EXPECT_FLOAT_EQ(RightU(s->band[0]), 3.0f);
  EXPECT_FLOAT_EQ(LeftU(s->floor[2]), 7.0f);
  EXPECT_FLOAT_EQ(RightU(s->floor[2]), 21.0f);
  // Prop 0 at 0 - 960 stays; prop 1 at -700 - 960 wraps round by the strip's width.
  EXPECT_FLOAT_EQ(O(s->prop[0])->pos_x, -960.0f);
  // −700 − 960 = −1660 wraps by the strip width of 1920 to 260.
  EXPECT_FLOAT_EQ(O(s->prop[1])->pos_x, 260.0f);
  // The offsets go on being wrapped only above 1: a negative one stays.
  Stage_SetScroll(s, -300, 0);
  Frame();
  EXPECT_FLOAT_EQ(s->band_offset[0][0], -0.3f);
}

TEST_F(StageTest, AStillStageRewritesNoVerticesAfterItsFirstFrame) {
  StageTask* s = Start(2);
  Frame();
  // Marks the buffers; a rewrite would replace the marks.
  for (int16_t o : {s->band[0], s->floor[0]}) {
    VERTEX_3D* v = Vertices(o);
    v[0].u = 42.0f;
    Polygon_Unlock(O(o)->polygon_no);
  }
  // Five still frames leave the marks in place.
  Frame(5);
  EXPECT_FLOAT_EQ(LeftU(s->band[0]), 42.0f);
  EXPECT_FLOAT_EQ(LeftU(s->floor[0]), 42.0f);
  Stage_SetScrollSpeed(s, 10, 0);
  Frame();
  // A speed of 10 moves the offset by 0.01 per frame, and the left u is twice that.
  EXPECT_FLOAT_EQ(LeftU(s->band[0]), 0.02f);
  // Acceleration builds the speed up frame by frame.
  Stage_SetScrollSpeed(s, 0, 0);
  Stage_SetScrollAccel(s, 1, 0);
  Frame(2);
  // An acceleration of 1 adds 0.001 to the speed each frame, so two frames give 0.002.
  EXPECT_FLOAT_EQ(s->scroll_speed[0], 0.002f);
}

TEST_F(StageTest, BrighteningBy20FromBlackTakes13FramesAndEndsInTextureOnlyMode) {
  StageTask* s = Start(0);
  s->brightness = 0;
  Stage_Brighten(s, 20, 500);
  int frames = 0;
  // The 100-frame cap keeps a fade that never ends from hanging the test.
  while (s->fading && frames < 100) {
    Frame();
    ++frames;
  }
  // Twelve steps reach 240, and the thirteenth step stops at 255.
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(s->brightness, 255);
  EXPECT_EQ(CountTasks(Stage_BrightenTask), 0);
  for (int16_t o : {s->band[0], s->backdrop, s->floor[2], s->prop[1]}) {
    EXPECT_EQ(O(o)->combine_mode, 1);
    EXPECT_EQ(O(o)->red, 255);
  }
}

TEST_F(StageTest, DarkeningBy16OverFourFramesEndsAt191) {
  StageTask* s = Start(2);
  Stage_Darken(s, 16, 4);
  // The combine mode switches to 3 as soon as Darken is called, before any frame runs.
  EXPECT_EQ(O(s->band[1])->combine_mode, 3);
  Frame(4);
  EXPECT_EQ(s->fading, 0);
  // 255 − 4 × 16 = 191.
  EXPECT_EQ(s->brightness, 191);
  EXPECT_EQ(CountTasks(Stage_DarkenTask), 0);
  EXPECT_EQ(O(s->floor[0])->green, 191);
  EXPECT_EQ(O(s->prop[0])->blue, 191);
  EXPECT_EQ(O(s->floor[0])->combine_mode, 3);
}

// Whichever fade ends first clears `fading`; the other stores its value at its next
// step and ends, here in the same pass since it runs after the first.
TEST_F(StageTest, ASecondFadeEndsWithTheFirst) {
  StageTask* s = Start(2);
  s->brightness = 100;
  Stage_Darken(s, 10, 2);
  Stage_Brighten(s, 1, 500);
  Frame();
  EXPECT_EQ(CountTasks(Stage_DarkenTask), 1);
  EXPECT_EQ(CountTasks(Stage_BrightenTask), 1);
  Frame();
  EXPECT_EQ(CountTasks(Stage_DarkenTask), 0);
  EXPECT_EQ(CountTasks(Stage_BrightenTask), 0);
  EXPECT_EQ(s->fading, 0);
  // After two frames both fade tasks are gone and the brightness has stopped at 102.
  EXPECT_EQ(s->brightness, 102);
}

TEST_F(StageTest, AStageOutsideTheTableBuildsNothingAndLogs) {
  // The stage numbers 35 and −1 both fall outside the table.
  for (int16_t stage : {35, -1}) {
    SCOPED_TRACE(stage);
    test::LogLines log;
    const int16_t next = g_ObjectManager.next_no;
    StageTask* s = Start(stage);
    // next_no staying unchanged shows that no objects were allocated.
    EXPECT_EQ(g_ObjectManager.next_no, next);
    EXPECT_NE(log.text().find("stage"), std::string::npos);
    EXPECT_EQ(s->band[0], -1);
    EXPECT_EQ(s->prop[0], -1);
    // Frames, scrolling and Show then run on the empty stage; the test checks nothing more than
    // that they complete.
    Frame(2);
    Stage_SetScroll(s, 100, 0);
    Stage_Show(s);
    Frame();
  }
}

}  // namespace
