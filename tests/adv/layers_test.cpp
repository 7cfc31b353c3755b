// The picture stack and the layer view of the story scene on the real graphics
// managers: which picture reaches which texture, what the ADV skip defers, pairs and
// transitions, name plates, the layer quad's mapping, and the commands' operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "COMMON_TASK/message_window.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "adv/adv_layers.h"
#include "adv/adv_scene.h"
#include "adv/adv_scene_parts.h"
#include "adv/adv_services.h"
#include "tests/adv/scene_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/script/script_asm.h"

namespace {

// The source picture a VRAM texture was last filled from (0 for a blank one).
int PictureIn(int16_t vram) {
  // -2 marks a VRAM texture that is missing or free.
  const TextureRecord* v = GetTexturePointer(vram);
  if (!v || !v->in_use) return -2;
  // -3 marks a missing or free restore source. Negative file numbers are folded into 0, the blank
  // picture.
  const TextureRecord* s = GetTexturePointer(v->restore_source);
  if (!s || !s->in_use) return -3;
  return s->file_no < 0 ? 0 : s->file_no;
}

// Dereferences without a check, so only valid object numbers may be passed.
const ObjectRecord& Obj(int16_t o) { return *Object_GetPointer(o); }

// The four vertices of an object's quad.
std::vector<VERTEX_2D> Quad(int16_t o) {
  // The polygon stays locked only while its four vertices are copied out, and is unlocked before
  // the copy is returned.
  const int16_t p = Obj(o).polygon_no;
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(p));
  std::vector<VERTEX_2D> out(v, v + 4);
  Polygon_Unlock(p);
  return out;
}

class AdvLayersTest : public AdvSceneFixture {
 protected:
  // Plain pictures in the sizes the tests need: 1024 square for the backgrounds 18, 20, 23 and
  // event pictures 262, 263, 512 square for the poses, and 256 by 64 for the name plates 8775 and
  // 8776.
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    for (int p : {215, 241}) pictures[p] = Plain(64, 64);
    pictures[164] = Plain(128, 64);
    for (int p : {8775, 8776}) pictures[p] = Plain(256, 64);
    for (int p : {18, 20, 23, 262, 263}) pictures[p] = Plain(1024, 1024);
    for (int p : {3780, 3781, 3790, 3892, 3893, 3894, 3895}) pictures[p] = Plain(512, 512);
  }
  void Enter() { AdvSceneFixture::Enter(0); }
  // Runs a script's commands (the script starts in frame 33).
  void RunScript(const std::string& body) {
    // The trailing wait 1000 keeps the script parked in the wait state after its commands, so the
    // 34 frames end with the state still there to inspect.
    Install(".script 0\n" + body + "wait 1000\nend\n");
    Enter();
    Frame(34);
  }
  AdvSlotRecord& slot(int s) { return st().slot[s]; }
};

// ---- Tables --------------------------------------------------------------------------------

TEST(AdvTables, AgreeWithTheirKnownValues) {
  // A table lookup function, an index into it, and the picture it must return (-1 for an index
  // outside the table).
  struct Case {
    int16_t (*table)(int16_t);
    int16_t index, picture;
  };
  // Both ends are checked: index 128 and index -1 for backgrounds, 514 for events, and 123 for
  // plates all give -1.
  for (const Case c :
       {Case{Adv_BgPicture, 0, 18},      {Adv_BgPicture, 1, 20},          {Adv_BgPicture, 2, 23},
        {Adv_BgPicture, 7, 36},          {Adv_BgPicture, 31, 89},         {Adv_BgPicture, 32, 158},
        {Adv_BgPicture, 36, 162},        {Adv_BgPicture, 37, 19},         {Adv_BgPicture, 40, 24},
        {Adv_BgPicture, 77, 84},         {Adv_BgPicture, 78, 90},         {Adv_BgPicture, 127, 139},
        {Adv_BgPicture, 128, -1},        {Adv_BgPicture, -1, -1},         {Adv_EventPicture, 0, 262},
        {Adv_EventPicture, 2, 264},      {Adv_EventPicture, 52, 314},     {Adv_EventPicture, 53, 488},
        {Adv_EventPicture, 379, 814},    {Adv_EventPicture, 380, 3576},   {Adv_EventPicture, 512, 3708},
        {Adv_EventPicture, 513, 25370},  {Adv_EventPicture, 514, -1},     {Adv_NamePlatePicture, 0, 0},
        {Adv_NamePlatePicture, 1, 8774}, {Adv_NamePlatePicture, 3, 8776}, {Adv_NamePlatePicture, 123, -1}})
    EXPECT_EQ(c.table(c.index), c.picture) << c.index;
  EXPECT_EQ(Adv_GetEventCgCount(), 514);

  // Three rising runs of backgrounds; events rise throughout.
  for (auto [first, last] : {std::pair{0, 36}, {37, 77}, {78, 127}})
    for (int i = first; i < last; ++i) EXPECT_LT(Adv_BgPicture(i), Adv_BgPicture(i + 1)) << i;
  for (int i = 0; i < 513; ++i) EXPECT_LT(Adv_EventPicture(i), Adv_EventPicture(i + 1)) << i;

  // posed and paired collect the characters with their own tables, and longest tracks the longest
  // table of either kind.
  std::set<int> posed, paired;
  int longest = 0;
  for (int16_t c = 0; c < ADV_CHARA_COUNT; ++c) {
    for (AdvPoseList list : {Adv_GetPoseList(c), Adv_GetPairPoseList(c)}) {
      ASSERT_NE(list.pictures, nullptr) << c;
      if (list.has_table) longest = std::max<int>(longest, list.count);
    }
    if (Adv_GetPoseList(c).has_table) posed.insert(c);
    if (Adv_GetPairPoseList(c).has_table) paired.insert(c);
  }
  // Characters without a table share one list of blank pictures, as long as the
  // longest table.
  const AdvPoseList empty = Adv_GetPoseList(1);
  EXPECT_FALSE(empty.has_table);
  EXPECT_EQ(Adv_GetPoseList(122).pictures, empty.pictures);
  EXPECT_EQ(Adv_GetPairPoseList(3).pictures, empty.pictures);
  EXPECT_EQ(empty.count, longest);
  EXPECT_TRUE(std::all_of(empty.pictures, empty.pictures + empty.count, [](int16_t p) { return p == 0; }));
  std::set<int> want_posed{53, 114};
  for (int c = 2; c <= 36; ++c) want_posed.insert(c);
  for (int c : {39, 40, 41, 42, 43, 55, 56, 57, 58, 59, 60, 61}) want_posed.insert(c);
  EXPECT_EQ(posed, want_posed);
  EXPECT_EQ(paired, (std::set<int>{2, 4, 5, 8, 14, 15, 39, 41, 42, 43, 55, 58}));
  // Shared lists are compared by pointer, so the characters in each pair read the same array.
  for (auto [a, b] : {std::pair<int16_t, int16_t>{2, 39}, {3, 40}, {4, 41}, {4, 58}})
    EXPECT_EQ(Adv_GetPoseList(a).pictures, Adv_GetPoseList(b).pictures) << a << " shares with " << b;
  const AdvPoseList two = Adv_GetPoseList(2);
  // Character 2's first ten poses are 3780 to 3789, and its eleventh jumps to 3808.
  for (int p = 0; p < 10; ++p) EXPECT_EQ(two.pictures[p], 3780 + p);
  EXPECT_EQ(two.pictures[10], 3808);
  EXPECT_EQ(Adv_GetPairPoseList(2).pictures[0], 3892);
  EXPECT_EQ(Adv_GetPairPoseList(2).pictures[1], 3893);
  EXPECT_EQ(Adv_GetPoseList(3).pictures[0], 3790) << "the demo's character 3";
}

// ---- Background layer --------------------------------------------------------------------

TEST_F(AdvLayersTest, BackgroundsAndEventPicturesReachTheLayer) {
  // Background 1 loads picture 20. Event picture 0 loads 262 without the seen mark, while event 1
  // with mark 1 sets it. Background -1 blanks the layer and clears event_shown.
  Enter();
  EXPECT_EQ(PictureIn(rec().layer_vram), 0) << "blank after the reset";
  Adv_SetBackground(1);
  EXPECT_EQ(PictureIn(rec().layer_vram), 20);
  EXPECT_EQ(st().bg_index, 1);

  Adv_SetEventPicture(0, 0);
  EXPECT_EQ(PictureIn(rec().layer_vram), 262);
  EXPECT_EQ(st().event_shown, 1);
  EXPECT_FALSE(System_IsCgSeen(0)) << "shown without the mark";
  Adv_SetEventPicture(1, 1);
  EXPECT_TRUE(System_IsCgSeen(1));

  Adv_SetBackground(-1);
  EXPECT_EQ(PictureIn(rec().layer_vram), 0);
  EXPECT_EQ(st().bg_index, -1);
  EXPECT_EQ(st().event_shown, 0);
}

// Only the refused event picture 514 raises the load-error box. Background 128 and event -1 are
// refused without one, so the layer keeps picture 23 from background 2. The transition preparation
// returns 0 for the same out-of-range numbers and leaves the transition mode at 0.
TEST_F(AdvLayersTest, NumbersOutsideTheTablesChangeNothing) {
  Enter();
  Adv_SetBackground(2);
  // The boxes are cleared so the count covers only the refused event picture.
  boxes_.clear();
  Adv_SetEventPicture(514, 1);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.caption_utf8(0), "読み込みエラー");
  EXPECT_EQ(boxes_.text_utf8(0), "背景画像の読み込みに失敗しました。");
  Adv_SetBackground(128);
  Adv_SetEventPicture(-1, 0);
  EXPECT_EQ(PictureIn(rec().layer_vram), 23);
  EXPECT_EQ(st().bg_index, 2);
  EXPECT_EQ(st().event_shown, 0) << "a refused event picture leaves the kind of picture";
  EXPECT_EQ(Adv_PrepareTransitionPicture(0, 128), 0);
  EXPECT_EQ(Adv_PrepareTransitionPicture(1, 514), 0);
  EXPECT_EQ(rec().transition_mode, 0);
}

// During the ADV skip, the background index and pose are stored but nothing is loaded, and both
// textures stay blank. The skip's end loads the last stored picture: background 2, which is
// picture 23, and pose 1 of character 2, which is 3781.
TEST_F(AdvLayersTest, TheAdvSkipStoresNumbersAndItsEndLoadsThePictures) {
  Enter();
  Adv_SetSlotChara(0, 2);
  System_SetAdvSkip(1);
  Adv_SetEventPicture(1, 1);
  Adv_SetBackground(2);  // after an event picture: the end reloads a background
  Adv_SetSlotPose(0, 1);
  EXPECT_EQ(PictureIn(rec().layer_vram), 0);
  EXPECT_EQ(PictureIn(slot(0).vram_texture_no), 0);
  EXPECT_EQ(st().bg_index, 2);
  EXPECT_EQ(slot(0).pose, 1);
  EXPECT_TRUE(System_IsCgSeen(1)) << "a picture passed over in the skip is still unlocked";

  System_SetAdvSkip(0);
  Adv_ReloadAfterSkip();
  EXPECT_EQ(PictureIn(rec().layer_vram), 23);
  EXPECT_EQ(PictureIn(slot(0).vram_texture_no), 3781);
}

// ---- Character slots -------------------------------------------------------------------------

TEST_F(AdvLayersTest, PosesLoadByTheCharactersTable) {
  // Each case sets the character, then the pose, on slot 1. Pose 20 of character 2 loads a blank
  // picture. Character 1 (no table) and pose 99 both keep the picture already loaded, 3790, yet
  // the slot still records the pose.
  Enter();
  struct Case {
    int16_t chara, pose;
    int picture;  // in the slot's texture afterwards
  };
  // Character 2's last pose is a blank picture; character 1 has no table; pose 99 is
  // past character 2's list.
  for (const Case c :
       {Case{2, 1, 3781}, {2, 0, 3780}, {2, 20, 0}, {3, 0, 3790}, {1, 4, 3790}, {2, 99, 3790}}) {
    Adv_SetSlotChara(1, c.chara);
    Adv_SetSlotPose(1, c.pose);
    EXPECT_EQ(PictureIn(slot(1).vram_texture_no), c.picture) << c.chara << "/" << c.pose;
    EXPECT_EQ(slot(1).pose, c.pose);
  }
  // Character 123 is past the table and is stored as -1.
  Adv_SetSlotChara(1, 123);
  EXPECT_EQ(slot(1).chara_no, -1) << "a character outside the table is none";
}

// Partner -1 means the slot two above, so slot 0 pairs with slot 2, whose VRAM texture carries the
// right half. From the numbers, pair pose p loads pair pictures 2p and 2p+1: pose 1 gives 3894 and
// 3895, and pose 0 gives right half 3893.
TEST_F(AdvLayersTest, APairShowsBothHalvesTheRightOneInThePartnersTexture) {
  Enter();
  Adv_SetSlotChara(0, 2);
  Adv_ShowSlot(0, 1);
  Adv_SetSlotPair(0, 1, -1);
  EXPECT_EQ(slot(0).vram_texture_no2, slot(2).vram_texture_no) << "partner -1 is slot 0 + 2";
  EXPECT_EQ(Obj(slot(0).object_no[1]).texture_no, slot(2).vram_texture_no);
  EXPECT_EQ(Obj(slot(0).object_no[1]).visible, 1) << "shown again with its right half";
  Adv_SetSlotPose(0, 1);
  EXPECT_EQ(PictureIn(slot(0).vram_texture_no), 3894);
  EXPECT_EQ(PictureIn(slot(2).vram_texture_no), 3895);
  EXPECT_EQ(slot(2).texture_no, slot(0).texture_no2) << "the partner's source follows its texture";
  Adv_SetSlotPose(0, 0);
  EXPECT_EQ(PictureIn(slot(2).vram_texture_no), 3893);

  // Slot 3 has no slot 5 to pair with.
  Adv_SetSlotPair(3, 1, -1);
  EXPECT_EQ(slot(3).pair, 0);
}

// Preparing event picture 1 for a transition loads 263 into the transition texture, marks it seen
// and hides the characters. A pose set during the transition (slot 2 to pose 0) is applied when
// mode 0 brings the characters back, each bound again to its own VRAM texture.
TEST_F(AdvLayersTest, ATransitionHidesTheCharactersAndGivesThemBackWithTheirPoses) {
  Enter();
  for (int s : {0, 2}) {
    Adv_SetSlotChara(static_cast<int16_t>(s), 2);
    Adv_SetSlotPose(static_cast<int16_t>(s), 1);
    Adv_ShowSlot(static_cast<int16_t>(s), 1);
  }
  ASSERT_EQ(Adv_PrepareTransitionPicture(1, 1), 1);
  EXPECT_EQ(rec().transition_mode, 1);
  EXPECT_TRUE(System_IsCgSeen(1));
  EXPECT_EQ(PictureIn(rec().transition_vram), 263);
  EXPECT_EQ(Obj(rec().transition_object).visible, 1);
  EXPECT_EQ(Obj(slot(0).object_no[0]).visible, 0);
  Adv_SetSlotPose(2, 0);  // during the transition: shown afterwards

  Adv_SetTransitionMode(0);
  EXPECT_EQ(rec().transition_mode, 0);
  for (auto [s, picture] : {std::pair{0, 3781}, {2, 3780}}) {
    EXPECT_EQ(Obj(slot(s).object_no[0]).visible, 1) << s;
    EXPECT_EQ(Obj(slot(s).object_no[0]).texture_no, slot(s).vram_texture_no) << s;
    EXPECT_EQ(PictureIn(slot(s).vram_texture_no), picture) << s;
  }
}

// The shadow copy appears only once the shadow is on, and takes half of alpha 200, which is 100.
// The right shadow stays hidden because there is no pair. Hiding the slot hides all four objects.
TEST_F(AdvLayersTest, ShadowCopiesFollowVisibilityAndTakeHalfTheAlpha) {
  Enter();
  Adv_ShowSlot(1, 1);
  Adv_SetSlotAlpha(1, 200);
  EXPECT_EQ(Obj(slot(1).object_no[2]).visible, 0);
  Adv_SetSlotShadow(1, 1);
  EXPECT_EQ(Obj(slot(1).object_no[2]).visible, 1);
  EXPECT_EQ(Obj(slot(1).object_no[2]).alpha, 100);
  EXPECT_EQ(Obj(slot(1).object_no[3]).visible, 0) << "no right half without a pair";
  Adv_ShowSlot(1, 0);
  for (int16_t o : slot(1).object_no) EXPECT_EQ(Obj(o).visible, 0);
}

// ---- Name plates -------------------------------------------------------------------------

TEST_F(AdvLayersTest, ANamePlateSlidesInOver13FramesUnlessSkipping) {
  // The plate starts at x -208, is still left of 0 after 12 frames, and reaches 0 on the
  // thirteenth, when the slide task is released.
  Enter();
  Adv_SelectNamePlate(2);
  Adv_ShowNamePlate();
  EXPECT_EQ(Obj(slot(2).plate_object).visible, 1);
  EXPECT_EQ(rec().plate_x, -208);
  Frame(12);
  EXPECT_LT(rec().plate_x, 0);
  Frame();
  EXPECT_EQ(rec().plate_x, 0);
  EXPECT_EQ(rec().plate_slide_task, -1);

  // Selecting plate 5 hides plate 2's object but leaves its shown flag set until the next show
  // moves the flag to plate 5.
  Adv_SelectNamePlate(5);
  EXPECT_EQ(Obj(slot(2).plate_object).visible, 0) << "selecting hides the shown plate";
  EXPECT_EQ(slot(2).plate_shown, 1);
  System_SetSkipMode(1);
  g_AdvInterpreter.window_must_appear = 0;
  Adv_ShowNamePlate();
  EXPECT_EQ(rec().plate_x, 0) << "at once in skip mode";
  EXPECT_EQ(slot(2).plate_shown, 0);
  EXPECT_EQ(slot(5).plate_shown, 1);
  Adv_HideNamePlates();
  EXPECT_EQ(Obj(slot(5).plate_object).visible, 0);
  EXPECT_EQ(rec().plate_shown, 0);
}

// ---- Layer view ------------------------------------------------------------------------------

TEST_F(AdvLayersTest, TheLayerQuadMapsZoomScrollAndTilt) {
  Enter();
  struct Case {
    float zoom, scroll_x;
    int16_t tilt;
    float u_left, u_right, v_top, tilt_left;  // texture pixels; tilt as a fraction
  };
  for (const Case c : {Case{1.0f, 0.0f, 0, 0.0f, 640.0f, 0.0f, 0.0f},
                       {2.0f, 0.0f, 0, 160.0f, 480.0f, 120.0f, 0.0f},
                       {1.0f, 192.0f, 1, 192.0f, 832.0f, 0.0f, 0.0f},
                       {1.0f, 0.0f, 1, 0.0f, 640.0f, 0.0f, 0.0234375f}}) {
    st().scroll_pos[0] = c.scroll_x;
    st().scroll_pos[1] = 0.0f;
    st().tilt_mode = c.tilt;
    Adv_SetZoom(c.zoom, c.zoom);
    const auto q = Quad(rec().layer_object);
    // Visible texture height: at zoom 2, 480 - 2 * 120 = 240.
    const float h = 480.0f - 2.0f * c.v_top;
    EXPECT_FLOAT_EQ(q[1].u * 1024.0f, c.u_left) << c.zoom;
    EXPECT_FLOAT_EQ(q[3].u * 1024.0f, c.u_right) << c.zoom;
    EXPECT_FLOAT_EQ(q[1].v, c.v_top / 1024.0f + c.tilt_left) << c.zoom;
    EXPECT_FLOAT_EQ(q[0].v, (c.v_top + h) / 1024.0f + c.tilt_left) << c.zoom;
    EXPECT_FLOAT_EQ(q[3].v, c.v_top / 1024.0f - c.tilt_left) << "the right edge tilts the other way";
    // The screen x stays at the half-pixel edges -0.5 and 639.5 for every case.
    EXPECT_FLOAT_EQ(q[0].x, -0.5f);
    EXPECT_FLOAT_EQ(q[3].x, 639.5f);
  }
  // A zero zoom is refused, so u_right stays 640 from the last case.
  Adv_SetZoom(0.0f, 1.0f);  // no window to show: the mapping stays
  EXPECT_FLOAT_EQ(Quad(rec().layer_object)[3].u * 1024.0f, 640.0f);
}

// Both split positions give a texel one below their whole part. 200.7 becomes 199: the incoming
// picture ends at x 199.5, and the layer starts at 198.5 with u 199. The edge begins at 199.5 with
// the incoming picture's u and fades from alpha 255 to 0 over 64 texels, ending at u 263.
TEST_F(AdvLayersTest, AWipeSplitsTheScreenAndItsEdgeContinuesTheIncomingPicture) {
  Enter();
  Adv_DrawWipeEdge(0, 200.7f);
  const auto t = Quad(rec().transition_object), l = Quad(rec().layer_object), e = Quad(rec().cover_object);
  EXPECT_FLOAT_EQ(t[2].x, 199.5f);
  EXPECT_FLOAT_EQ(t[2].u * 1024.0f, 199.0f);
  EXPECT_FLOAT_EQ(l[0].x, 198.5f);
  EXPECT_FLOAT_EQ(l[0].u * 1024.0f, 199.0f) << "the layer goes on where the split is";
  EXPECT_FLOAT_EQ(e[0].x, 199.5f);
  EXPECT_FLOAT_EQ(e[0].u, t[2].u) << "the edge continues the incoming picture";
  EXPECT_FLOAT_EQ(e[2].u * 1024.0f, 263.0f);
  EXPECT_EQ(e[0].color >> 24, 255u);
  EXPECT_EQ(e[2].color >> 24, 0u);

  // 900 is taken down to 640, so the split texel is 639 and the edge runs from x 638.5 to 703.5.
  Adv_DrawWipeEdge(2, 900.0f);  // at most 640
  const auto e2 = Quad(rec().cover_object);
  EXPECT_FLOAT_EQ(e2[0].x, 638.5f);
  EXPECT_FLOAT_EQ(e2[2].x, 703.5f);
  EXPECT_FLOAT_EQ(Quad(rec().transition_object)[2].u * 1024.0f, 639.0f);
}

// The origin moves slots by its change, not its value: 30 and then 50 shifts the slot by 50 in
// all. Slot positions are added to the origin, so (5, 6) gives (55, -4).
TEST_F(AdvLayersTest, TheOriginMovesTheSlotsByItsChange) {
  Enter();
  const int32_t x0 = slot(0).x;
  Adv_SetOrigin(30, -10);
  Adv_SetOrigin(50, -10);
  EXPECT_EQ(slot(0).x, x0 + 50);
  EXPECT_EQ(st().applied_origin[0], 50);
  Adv_SetSlotPos(0, 5, 6);
  EXPECT_EQ(slot(0).x, 55) << "positions are given from the origin";
  EXPECT_EQ(slot(0).y, -4);
}

TEST_F(AdvLayersTest, ASecondParamPopupStartsSlidingInAgain) {
  Enter();
  // Objects 0, 2 and 5 are shown and object 1 stays hidden, as the expectations give.
  Adv_SetParamPopup(3, 1, -2);
  EXPECT_EQ(Obj(rec().popup_objects[0]).visible, 1);
  EXPECT_EQ(Obj(rec().popup_objects[2]).visible, 1) << "the affection label";
  EXPECT_EQ(Obj(rec().popup_objects[1]).visible, 0);
  EXPECT_EQ(Obj(rec().popup_objects[5]).visible, 1) << "down arrow";
  Adv_StartParamPopup();
  Frame(20);
  EXPECT_FLOAT_EQ(rec().popup_x, 466.0f);
  Frame(100);
  // Restarting the popup puts it back on its slide-in path: one frame later it is at x 637. It
  // then runs for 180 frames and stops on the 181st at x 676.
  Adv_StartParamPopup();
  Frame();
  EXPECT_FLOAT_EQ(rec().popup_x, 637.0f);
  Frame(179);
  EXPECT_EQ(rec().param_popup_running, 1);
  Frame();
  EXPECT_EQ(rec().param_popup_running, 0);
  EXPECT_FLOAT_EQ(rec().popup_x, 676.0f);
}

// ---- Save and restore ----------------------------------------------------------------------

// The stored words bring back the same stack in a new scene whose objects and
// textures have other numbers.
TEST_F(AdvLayersTest, ARestoredScenarioShowsTheSameStack) {
  // A stack is built with event picture 1, a paired pose, a rotated slot, a plate and an overlay.
  // The scenario state is copied, all tasks are destroyed, the copy is stashed and the scene is
  // entered again. The new scene's objects get other numbers but show the same pictures and
  // settings.
  Install(".script 0\nmsg\n  一\nend\nmsg\n  二\nend\nend\n");
  Enter();
  Adv_SetEventPicture(1, 0);
  Adv_SetSlotChara(0, 2);
  Adv_SetSlotPair(0, 1, -1);
  Adv_SetSlotPose(0, 1);
  Adv_ShowSlot(0, 1);
  Adv_SetSlotChara(1, 3);
  Adv_SetSlotPose(1, 0);
  Adv_ShowSlot(1, 1);
  Adv_SetSlotRotation(1, 12.0f);
  Adv_SelectNamePlate(1);
  Adv_ShowNamePlate();
  Adv_SetOverlayColor(1, 10, 20, 30);
  Adv_SetOverlayAlpha(1, 99);
  Adv_ShowOverlay(1, 1);
  // The copy is taken before the tasks are destroyed, with script 0 and message count 1 written in
  // for the entry.
  ScenarioState saved = st();
  saved.script = 0;
  saved.message_count = 1;
  const int16_t old_layer = rec().layer_object;

  Task_DestroyAll();
  SaveData_StashScenarioState(&saved);
  System_SetAdvScript(0);
  Adv_SceneEntry();
  ASSERT_NE(Adv_GetSceneRecord(), nullptr);
  // One frame lets the new scene apply the stashed state before anything is checked.
  Frame();
  ASSERT_NE(rec().layer_object, old_layer) << "a new stack";
  EXPECT_EQ(PictureIn(rec().layer_vram), 263);
  EXPECT_FALSE(System_IsCgSeen(1)) << "the restore does not mark";
  EXPECT_EQ(PictureIn(slot(0).vram_texture_no), 3894) << "the paired pose's left half";
  EXPECT_EQ(PictureIn(slot(2).vram_texture_no), 3895) << "and its right half";
  EXPECT_EQ(Obj(slot(0).object_no[1]).visible, 1);
  EXPECT_EQ(PictureIn(slot(1).vram_texture_no), 3790);
  EXPECT_EQ(Obj(slot(1).object_no[0]).visible, 1);
  EXPECT_FLOAT_EQ(Obj(slot(1).object_no[0]).rot_z, 12.0f);
  EXPECT_EQ(Obj(slot(1).plate_object).visible, 1);
  EXPECT_EQ(Obj(slot(0).plate_object).visible, 0);
  const ObjectRecord& overlay = Obj(rec().overlay_object[1]);
  EXPECT_EQ(overlay.visible, 1);
  EXPECT_EQ(overlay.alpha, 99);
  EXPECT_EQ(overlay.blue, 30);
}

// ---- Commands ------------------------------------------------------------------------------------

TEST_F(AdvLayersTest, CommandsTakeOneBasedSlotsAndSignedPositions) {
  // Slot numbers count from 1: slot_chara 1 sets slot 0, slot_pos 2 sets slot 1, and plate_select
  // 3 selects 2. Overlay 1 is overlay[1], and red 300 keeps its low byte, 44. Scale and zoom
  // operands are thousandths, so slot_scale 500 2000 gives 0.5 and 2.0, and zoom 2000 gives 2.0.
  // Negative positions and rotation keep their sign.
  RunScript(
      "slot_chara 1 2\nslot_pose 1 1\nslot_show 1\nbg 1\nslot_pos 2 -10 20\nslot_height 2 90\n"
      "ovl_color 1 300 2 3\novl_alpha 1 128\novl_show 1 1\novl_filter 1 1\ntint_slots 10 20 30\n"
      "event 1 1\nslot_alpha 1 64\nslot_depth 1 2\nslot_filter 1 2\nslot_blend 1 5\nslot_rot 1 -45\n"
      "slot_scale 1 500 2000\ntilt 1\nplate_select 3\nzoom 2000 1000\norigin 0 0\n");
  EXPECT_EQ(slot(0).chara_no, 2);
  EXPECT_EQ(PictureIn(slot(0).vram_texture_no), 3781);
  EXPECT_EQ(slot(0).visible, 1);
  EXPECT_EQ(slot(1).x, -10);
  EXPECT_EQ(slot(1).y, 20);
  EXPECT_EQ(slot(1).height, 90);
  const AdvOverlayRecord& o = st().overlay[1];
  EXPECT_EQ(o.red, 44) << "the low byte";
  EXPECT_EQ(o.alpha, 128);
  EXPECT_EQ(o.visible, 1);
  EXPECT_EQ(o.filter, 1);
  EXPECT_EQ(Obj(rec().overlay_object[1]).visible, 1);
  EXPECT_EQ(slot(3).tint_b, 30);
  EXPECT_EQ(st().bg_index, 1);
  EXPECT_EQ(st().event_shown, 1);
  EXPECT_TRUE(System_IsCgSeen(1));
  EXPECT_EQ(slot(0).alpha, 64);
  EXPECT_EQ(slot(0).depth, 2);
  EXPECT_EQ(slot(0).filter, 2);
  EXPECT_EQ(slot(0).blend, 5);
  EXPECT_FLOAT_EQ(slot(0).rotation, -45.0f);
  EXPECT_FLOAT_EQ(slot(0).scale_x, 0.5f);
  EXPECT_FLOAT_EQ(slot(0).scale_y, 2.0f);
  EXPECT_EQ(st().tilt_mode, 1);
  EXPECT_EQ(rec().plate_selected, 2);
  EXPECT_FLOAT_EQ(st().zoom[0], 2.0f);
}

// Slot 0, slot 5, slot 9, overlay 2, plate 17, character slot 17 and background 200 are refused.
// Nothing is shown, no plate is selected, and the background stays -1. The script still runs on to
// its wait.
TEST_F(AdvLayersTest, CommandsWithNumbersOutsideTheirRangesAreIgnored) {
  RunScript(
      "slot_show 0\nslot_show 5\nslot_pose 9 1\novl_show 2 1\nplate_select 17\nslot_chara 17 2\nbg 200\n");
  for (int s = 0; s < ADV_CHARA_SLOTS; ++s) EXPECT_EQ(slot(s).visible, 0) << s;
  EXPECT_EQ(rec().plate_selected, 0);
  EXPECT_EQ(st().bg_index, -1);
  EXPECT_EQ(g_AdvInterpreter.state, ADV_STATE_WAIT) << "the script went on to its wait";
}

}  // namespace
