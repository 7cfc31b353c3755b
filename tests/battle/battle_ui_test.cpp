// The battle UI layer on the real managers: the layer as built, the slides of the
// name plates, the marker, numbers outside the lookup tables, the floating labels'
// round robin, the status label's skip and the clash's hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OBJECT/object.h"
#include "SYSTEM/task_manager.h"
#include "battle/battle_ui.h"
#include "tests/battle/battle_gfx_fixture.h"

namespace {

class BattleUiTest : public BattleGfxTest {
 protected:
  // Plain pictures in fixed colours for the status, effect and tag sheets and for plate picture 3,
  // so those sprites have textures to draw.
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    pictures[BATTLE_UI_STATUS_PICTURE] = test::plain_tga(128, 0xFF4060A0u);
    pictures[BATTLE_UI_EFFECT_PICTURE] = test::plain_tga(256, 0xFFA06040u);
    pictures[BATTLE_UI_TAG_PICTURE] = test::plain_tga(256, 0xFF60A040u);
    pictures[BATTLE_PLATE_PICTURES[3]] = test::plain_tga(128, 0xFFE0E0E0u);
  }
  void SetUp() override {
    BattleGfxTest::SetUp();
    BattleHud_SceneEntry();
    // BattleHud_SceneEntry creates the UI layer task along with the HUD; the fixture keeps its
    // record.
    ui_ = Record<BattleUiLayer>(BattleUi_Task);
    ASSERT_NE(ui_, nullptr);
  }
  static const ObjectRecord* Obj(const DispObj& o) { return Object_GetPointer(o.object_no); }
  static const ObjectRecord* Obj(const Part& p) { return Object_GetPointer(p.object_no); }
  // Counts the live tasks of every announcement kind. Tests expect 0 at the end, so a leftover
  // task means an announcement that never finished.
  int Announcements() {
    int n = 0;
    for (TaskCallback c : {BattleUiSlide_Task, BattleUiTag_Task, BattleUiDrop_Task, BattleUiFloat_Task,
                           BattleUiClash_Task, BattleUiFlash_Task, BattleUiBurst_Task, BattleUiStatus_Task})
      n += CountTasks(c);
    return n;
  }
  BattleUiLayer* ui_ = nullptr;
};

TEST_F(BattleUiTest, TheLayerAloneHasEverySpriteHiddenAndNoAnnouncement) {
  std::vector<const ObjectRecord*> sprites = {Obj(ui_->corner_tag), Obj(ui_->marker), Obj(ui_->unused[0]),
                                              Obj(ui_->unused[1])};
  for (int i = 0; i < BATTLE_UI_STATUS_LABELS; ++i) {
    sprites.push_back(Obj(ui_->status_label[i]));
    sprites.push_back(Obj(ui_->status_icon[i]));
  }
  for (const Part& p : ui_->float_label) sprites.push_back(Obj(p));
  for (int i = 0; i < 2; ++i)
    for (const DispObj* o :
         {&ui_->clash[i], &ui_->flash[i], &ui_->name_plate[i], &ui_->caption[i], &ui_->burst[i]})
      sprites.push_back(Obj(*o));
  for (const ObjectRecord* r : sprites) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->visible, 0);
    EXPECT_EQ(r->filter_mode, 2);
  }
  EXPECT_EQ(Announcements(), 0);
  EXPECT_NE(ui_->plate_tex[0], ui_->plate_tex[1]);
  EXPECT_GE(ui_->effect_tex, 0);
  // Entry 0 of the plate table has no picture, and the checked ends 1 and 521 hold pictures 520
  // apart, matching their index difference.
  EXPECT_EQ(BATTLE_PLATE_PICTURES[0], -1);
  EXPECT_EQ(BATTLE_PLATE_PICTURES[1], 23989);
  EXPECT_EQ(BATTLE_PLATE_PICTURES[521], 24509);
}

// One slide case: kind 0 is a name plate and 1 a caption, then the side, the rest x, the
// off-screen start x and the fixed y.
struct Slide {
  int16_t kind, side;
  float rest_x, off_x, y;
};
class BattleUiSlideTest : public BattleUiTest, public ::testing::WithParamInterface<Slide> {};

TEST_P(BattleUiSlideTest, ArrivesInFourFramesAndStaysThenLeavesInFourAndHides) {
  const Slide s = GetParam();
  const DispObj& o = s.kind == 0 ? ui_->name_plate[s.side] : ui_->caption[s.side];
  // The sixth argument picks arriving (0) or leaving (1); an arriving sprite starts off screen at
  // off_x.
  BattleUi_Banner(ui_, 0, s.kind, 3, s.side, 0, 0);
  EXPECT_EQ(o.pos_x, s.off_x);
  EXPECT_EQ(o.pos_y, s.y);
  Frame(3);
  EXPECT_NE(o.pos_x, s.rest_x);
  // The slide takes four frames: after three the sprite is still between positions, and on the
  // fourth it reaches rest.
  Frame();
  EXPECT_EQ(o.pos_x, s.rest_x);
  EXPECT_EQ(Announcements(), 0);
  Frame(5);
  EXPECT_EQ(o.pos_x, s.rest_x);
  EXPECT_EQ(Obj(o)->visible, 1);

  BattleUi_Banner(ui_, 0, s.kind, 3, s.side, 1, 0);
  Frame(3);
  EXPECT_EQ(Obj(o)->visible, 1);
  Frame();
  EXPECT_EQ(o.pos_x, s.off_x);
  EXPECT_EQ(Obj(o)->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

// Side 0 rests at x 0 and starts at -128, and side 1 rests at 512 and starts at 640, so both
// travel 128 pixels. Plates sit at y 88 and captions at y 108.
INSTANTIATE_TEST_SUITE_P(PlatesAndCaptions, BattleUiSlideTest,
                         ::testing::Values(Slide{0, 0, 0, -128, 88}, Slide{0, 1, 512, 640, 88},
                                           Slide{1, 0, 0, -128, 108}, Slide{1, 1, 512, 640, 108}),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                           return std::string(info.param.kind == 0 ? "Plate" : "Caption") + "Side" +
                                  std::to_string(info.param.side);
                         });

TEST_F(BattleUiTest, TheCornerTagSlidesInAtTheBottomRightAndOut) {
  // Kind 2 is the corner tag: tag 5 rests at (512, 372) with source y 100, then leaves to x 640
  // and hides.
  BattleUi_Banner(ui_, 0, 2, 5, 0, 0, 0);
  Frame(4);
  EXPECT_EQ(ui_->corner_tag.pos_x, 512.0f);
  EXPECT_EQ(ui_->corner_tag.pos_y, 372.0f);
  EXPECT_EQ(ui_->corner_tag.src_y, 100.0f);
  EXPECT_EQ(Announcements(), 0);
  BattleUi_Banner(ui_, 0, 2, 5, 0, 1, 0);
  Frame(4);
  EXPECT_EQ(ui_->corner_tag.pos_x, 640.0f);
  EXPECT_EQ(Obj(ui_->corner_tag)->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

TEST_F(BattleUiTest, OnlyASide0PlateWithAIsGreyedAndGetsTheBlinkingMarker) {
  // Side 1 with a = 0 keeps full red (255), and the marker gets no blink task.
  BattleUi_NamePlate(ui_, 1, 3, 1, 0, 0);
  Frame(4);
  EXPECT_EQ(Obj(ui_->marker)->visible, 0);
  EXPECT_EQ(Obj(ui_->name_plate[1])->red, 255);
  EXPECT_EQ(Obj(ui_->marker)->blink_task, -1);

  // Side 0 with a = 1 drops the plate's red to 128, shows the marker at (0, 128) and starts
  // exactly one blink task.
  BattleUi_NamePlate(ui_, 1, 3, 0, 0, 1);
  Frame(4);
  EXPECT_EQ(Obj(ui_->marker)->visible, 1);
  EXPECT_EQ(ui_->marker.pos_x, 0.0f);
  EXPECT_EQ(ui_->marker.pos_y, 128.0f);
  EXPECT_EQ(Obj(ui_->name_plate[0])->red, 128);
  EXPECT_NE(Obj(ui_->marker)->blink_task, -1);
  EXPECT_EQ(CountTasks(Object_BlinkTask), 1);

  // Taken away with a = 1 the marker follows it out and stops blinking.
  BattleUi_NamePlate(ui_, 1, 3, 0, 1, 0);
  // The blink task survives the call and ends only when the leaving slide finishes four frames
  // later.
  EXPECT_EQ(CountTasks(Object_BlinkTask), 1);
  Frame(4);
  EXPECT_EQ(Obj(ui_->marker)->visible, 0);
  EXPECT_EQ(CountTasks(Object_BlinkTask), 0);
  EXPECT_EQ(Obj(ui_->name_plate[0])->visible, 0);
}

TEST_F(BattleUiTest, NumbersOutsideTheTablesLeaveTheSpriteHidden) {
  // Out-of-table numbers: plates reject -1 and 522 (the checked table ends at 521), captions
  // reject 9, 10 and -1, and the corner tag rejects 8 and -1.
  const struct { int16_t kind, b; } cases[] = {{0, -1}, {0, 522}, {1, 9}, {1, 10}, {1, -1}, {2, 8}, {2, -1}};
  for (const auto& c : cases) {
    BattleUi_Banner(ui_, 0, c.kind, c.b, 1, 0, 0);
    Frame(4);
    EXPECT_EQ(Obj(ui_->name_plate[1])->visible, 0) << c.kind << " " << c.b;
    EXPECT_EQ(Obj(ui_->caption[1])->visible, 0) << c.kind << " " << c.b;
    EXPECT_EQ(Obj(ui_->corner_tag)->visible, 0) << c.kind << " " << c.b;
    EXPECT_EQ(Announcements(), 0) << c.kind << " " << c.b;
  }
}

TEST_F(BattleUiTest, FloatingLabelsTakeTheSpritesInTurnAndTheTwentySecondReusesTheFirst) {
  std::vector<const Part*> used;
  for (int n = 0; n < 22; ++n) {
    BattleUi_ShowFloatLabel(ui_, 0, static_cast<int16_t>(n % 14), 320, 240);
    // Each call's float task records the label it took, read back through float_task.
    used.push_back(
        static_cast<BattleUiFloat*>(Task_GetBufferByIndex(static_cast<uint16_t>(ui_->float_task)))->label);
  }
  EXPECT_EQ(used[0], &ui_->float_label[0]);
  // Twenty-one labels are used in turn, so the 22nd call wraps to label 0 and float_next moves on
  // to 1.
  EXPECT_EQ(used[20], &ui_->float_label[20]);
  EXPECT_EQ(used[21], &ui_->float_label[0]);
  EXPECT_EQ(ui_->float_next, 1);
}

TEST_F(BattleUiTest, AFloatingLabelFadesInHoldsFadesOutOverSixtyFrames) {
  BattleUi_ShowFloatLabel(ui_, 0, 0, 300, 200);  // rises
  BattleUi_ShowFloatLabel(ui_, 1, 7, 300, 200);  // sinks
  const Part& up = ui_->float_label[0];
  const Part& down = ui_->float_label[1];
  // The sinking label starts 20 above the given y and ends at it. The rising one starts at the
  // given y, so both move half a pixel a frame, 10 in 20 frames.
  EXPECT_EQ(down.pos_y, 180.0f);
  Frame(20);
  EXPECT_EQ(up.alpha, 242);
  EXPECT_EQ(up.pos_y, 190.0f);
  EXPECT_EQ(down.pos_y, 190.0f);
  Frame(20);
  EXPECT_EQ(up.alpha, 242);
  EXPECT_EQ(up.pos_y, 180.0f);  // stops 20 above
  EXPECT_EQ(down.pos_y, 200.0f);
  Frame(19);
  // At 59 frames the label is still shown; on the 60th its alpha has fallen to 12 and it hides.
  EXPECT_EQ(Obj(up)->visible, 1);
  Frame();
  EXPECT_EQ(up.alpha, 12);
  EXPECT_EQ(Obj(up)->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

TEST_F(BattleUiTest, AStatusLabelWithSkipChangesNothing) {
  std::vector<unsigned char> before(sizeof(BattleUiLayer));
  // A byte copy of the whole layer, taken before the call, must match it afterwards, so skip
  // touches nothing.
  std::memcpy(before.data(), ui_, sizeof(BattleUiLayer));
  BattleUi_ShowStatusLabel(ui_, 2, 100, 200, 1);
  EXPECT_EQ(std::memcmp(before.data(), ui_, sizeof(BattleUiLayer)), 0);
  EXPECT_EQ(Obj(ui_->status_label[2])->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

TEST_F(BattleUiTest, AStatusLabelDropsInSqueezesItsIconAndLeaves) {
  BattleUi_ShowStatusLabel(ui_, 1, 100, 200, 0);
  const ObjectRecord* label = Obj(ui_->status_label[1]);
  EXPECT_EQ(label->pos_y - label->pivot_y, 152.0f);  // drawn 48 above
  Frame(26);                                         // the fade in is the longest
  EXPECT_EQ(label->pos_y - label->pivot_y, 200.0f);
  EXPECT_EQ(ui_->status_label[1].alpha, 255);
  EXPECT_LT(ui_->status_icon[1].scale, 1.0f);
  // Within 40 + 26 further frames the label has left and been hidden.
  Frame(40 + 26);
  EXPECT_EQ(label->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

// A clash case: the quick flag, how many frames the converged pair stays in state 1, and whether
// it then falls apart (left below 320) or grows (scale above 2).
struct Hold {
  int16_t quick;
  int frames;
  bool falls;
};
class BattleUiClashTest : public BattleUiTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(BattleUiClashTest, HoldsTheConvergedPairThenThrowsItApartOrFades) {
  const Hold h = GetParam();
  BattleUi_ShowClash(ui_, 320, 240, h.quick);
  auto* t = Record<BattleUiClash>(BattleUiClash_Task);
  ASSERT_NE(t, nullptr);
  int converge = 0;
  // Both loops are bounded at 100 frames, so a clash stuck in one state fails the test rather than
  // hanging it.
  while (t->state == 0 && converge < 100) {
    Frame();
    ++converge;
  }
  EXPECT_EQ(ui_->clash[0].left, 320.0f);
  EXPECT_EQ(ui_->clash[1].left, 320.0f);
  EXPECT_EQ(ui_->clash[0].alpha, 255);
  int held = 0;
  while (t->state == 1 && held < 100) {
    Frame();
    ++held;
  }
  EXPECT_EQ(held, h.frames);
  Frame();
  EXPECT_EQ(ui_->clash[0].left < 320.0f, h.falls);
  EXPECT_EQ(ui_->clash[0].scale > 2.0f, !h.falls);
  Frame(60);
  EXPECT_EQ(Obj(ui_->clash[0])->visible, 0);
  EXPECT_EQ(Obj(ui_->clash[1])->visible, 0);
  EXPECT_EQ(Announcements(), 0);
}

// The quick clash holds for 10 frames and falls apart; the slow one holds for 45 and grows
// instead.
INSTANTIATE_TEST_SUITE_P(QuickAndSlow, BattleUiClashTest,
                         ::testing::Values(Hold{1, 10, true}, Hold{0, 45, false}),
                         [](const ::testing::TestParamInfo<Hold>& info) {
                           return std::string(info.param.quick ? "Quick" : "Slow");
                         });

TEST_F(BattleUiTest, FlashBurstAndBannerDropEndWithTheirSpritesHidden) {
  // The plate and caption are slid in first so the drop banner has sprites to take down. The 200
  // frames cover the flash, the burst and the drop, and the dropped plate ends at y 288.
  BattleUi_NamePlate(ui_, 1, 3, 0, 0, 0);
  BattleUi_Caption(ui_, 2, 0, 0);
  Frame(4);
  BattleUi_DropBanner(ui_, 0);
  BattleUi_ShowFlash(ui_, 320, 240);
  BattleUi_ShowBurst(ui_, 320, 240);
  Frame(200);
  EXPECT_EQ(Announcements(), 0);
  for (const DispObj* o : {&ui_->flash[0], &ui_->flash[1], &ui_->burst[0], &ui_->burst[1],
                           &ui_->name_plate[0], &ui_->caption[0], &ui_->marker})
    EXPECT_EQ(Obj(*o)->visible, 0);
  EXPECT_EQ(ui_->name_plate[0].pos_y, 288.0f);
}

}  // namespace
