// The notice window and the notice phase on the demo map: what the window shows for
// each kind of notice, a notice right behind another keeping the window and its
// banner up, a finished training leading to the skill screen once the window closes,
// and notices the window cannot show.
#include <gtest/gtest.h>

#include <string>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_notice.h"
#include "tests/sim/map_fixture.h"

namespace {

// Index into key_.keys used as the Return key; setting its pressed flag is how the training test
// clicks the notice window away.
constexpr int32_t kReturn = 28;

class MapNoticeTest : public MapSceneTest {
 protected:
  // Enters the map and waits for it to settle. N() and W() dereference s_->menu, so every test
  // calls this before touching the notice block.
  void Ready() {
    Enter();
    ASSERT_TRUE(Settle());
    ASSERT_NE(s_->menu, nullptr);
  }
  const MapMenuNoticeBlock& N() const { return s_->menu->notice; }
  int16_t W() const { return static_cast<int16_t>(N().window); }
  bool Shown(uint16_t item) const { return Window_IsItemVisible(W(), static_cast<int16_t>(item)) != 0; }
  // The text of a digit string, "" while it is hidden.
  static std::string Text(int16_t string) {
    // Each glyph is matched against the codes of "0123456789>-" and the matching character is
    // appended; a glyph matching none of them adds nothing, so the result holds only those twelve
    // characters.
    const DigitString* d = Digit_Get(string);
    if (!d || !d->visible) return "";
    std::string out;
    for (int k = 0; k < d->count; ++k)
      for (char c : std::string("0123456789>-"))
        if (g_WindowManager.glyph_slots[d->glyphs[k]].code == Digit_CodeOf(c)) out += c;
    return out;
  }
  std::string Numbers() const {
    // The order second, arrow, first gives the row as it reads: training to level 12 shows "11",
    // ">" and "12" as "11>12". A hidden string adds "", so kinds with a single number yield just
    // that number.
    return Text(N().second_string) + Text(N().arrow_string) + Text(N().first_string);
  }
  float BannerY() const { return Object_GetPointer(N().banner_object)->pos_y; }
};

TEST_F(MapNoticeTest, EachKindShowsItsRowsItemsAndNumbers) {
  Ready();
  MapMenu_ShowNoticeWindow(s_->menu);
  const int16_t t7 = Chara_GetTendency(7);
  struct Case {
    const char* name;
    int16_t kind, a, b, city, line;
    bool row3, plate, line_item, squad;
    std::string numbers;  // second > first as the row reads
  };
  // The cases run in order on one open window, so each one also checks that the pieces the
  // previous notice showed are hidden again. The tendency rows expect t7 - 5 > t7 because b is 5
  // and t7 is read before any notice is set.
  const Case cases[] = {
      {"training to level 12", 1, 3, 12, 2, 3, true, true, true, false, "11>12"},
      {"construction: the level only", 2, 4, 2, 2, 1, true, true, true, false, "2"},
      {"mana 50 shows 500", 6, 13, 50, 1, 1, false, false, false, false, "500"},
      {"tendency of squad 4: no squad piece", 10, 7, 5, 1, 4, false, false, false, false,
       std::to_string(t7 - 5) + ">" + std::to_string(t7)},
      {"tendency of squad 1", 10, 7, 5, 1, 1, false, false, false, true,
       std::to_string(t7 - 5) + ">" + std::to_string(t7)},
      {"construction after tendency notices", 2, 4, 3, 30, 2, true, true, true, false, "3"},
      {"kind 7: no numbers", 7, 3, 0, 5, 2, false, true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapMenu_SetNotice(s_->menu, c.kind, c.a, c.b, c.city, c.line);
    EXPECT_TRUE(Shown(N().picture_item));
    EXPECT_TRUE(Shown(N().row_items[0]));
    EXPECT_EQ(Shown(N().row_items[2]), c.row3);
    EXPECT_EQ(Shown(N().plate_item), c.plate);
    EXPECT_EQ(Shown(N().line_item), c.line_item);
    EXPECT_EQ(Shown(N().squad_item), c.squad);
    EXPECT_EQ(Numbers(), c.numbers);
  }
}

TEST_F(MapNoticeTest, ANoticeBehindANoticeKeepsTheWindowAndItsBanner) {
  Ready();
  // Phase 2 is pushed before the two notices, so it runs only after both notices. The notice with
  // args[1] of 3 is shown first and the one with 2 second.
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  Map_QueueNotice(s_, 4, 3, 5, 2, 0);
  Map_QueueNotice(s_, 4, 2, 5, 2, 0);
  Map_PopEvent(s_);
  Frame();
  ASSERT_EQ(s_->phase.current, 11);
  EXPECT_TRUE(Window_Get(W())->visible);
  EXPECT_FLOAT_EQ(BannerY(), -48) << "the first banner slides in";
  while (s_->phase.current == 11 && s_->phase.args[1] == 3) Frame();
  ASSERT_EQ(s_->phase.current, 11);
  EXPECT_EQ(s_->phase.args[1], 2);
  EXPECT_TRUE(Window_Get(W())->visible) << "the window stays for the next notice";
  Frame();
  // A banner at 54 rather than -48 shows that the second notice did not slide the banner in again.
  EXPECT_FLOAT_EQ(BannerY(), 54) << "the banner stays in place";
  EXPECT_TRUE(Object_GetPointer(N().banner_object)->visible);
  while (s_->phase.current == 11) Frame();
  EXPECT_EQ(s_->phase.current, 2);
  EXPECT_FALSE(Window_Get(W())->visible) << "the last notice closes the window";
  EXPECT_FALSE(Object_GetPointer(N().banner_object)->visible);
}

TEST_F(MapNoticeTest, AFinishedTrainingLeadsToTheSkillScreenOnceTheWindowCloses) {
  Ready();
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  // The comment says the first training empties this queue, so the 9 is gone and the pop at the
  // end yields the 3 this notice brings.
  System_PushMenuCharaQueue(9);  // left from before: the first training empties it
  Map_QueueNotice(s_, 1, 3, 12, 2, 3);
  Map_PopEvent(s_);
  Frame();
  EXPECT_EQ(s_->skill_visit_pending, 1);
  EXPECT_EQ(System_GetMenuContext(), 1);
  // Twenty frames let the window finish opening before the click. After the click, the phase frame
  // is expected to be 151.
  Frame(20);
  key_.keys[kReturn].pressed = true;
  Frame();
  EXPECT_EQ(s_->phase.frame, 151) << "a click turns the window out";
  while (s_->phase.current == 11) Frame();
  EXPECT_EQ(s_->phase.current, 5);
  EXPECT_EQ(
      (std::vector<int16_t>{s_->phase.args[0], s_->phase.args[1], s_->phase.args[2], s_->phase.args[3]}),
      (std::vector<int16_t>{2, -1, 0, 1}))
      << "the skill screen in menu context 1";
  EXPECT_EQ(s_->skill_visit_pending, 0);
  EXPECT_EQ(System_GetReturnScene(), SCENE_MAP);
  EXPECT_EQ(System_PopMenuCharaQueue(), 3);
}

// Notices come from the saved queue: a kind, city or line the window has no piece for
// is passed over.
TEST_F(MapNoticeTest, ANoticeTheWindowCannotShowIsPassedOver) {
  Ready();
  // Each triple is (kind, city, line) passed to Map_QueueNotice with a of 3 and b of 1. Each one
  // is expected to be skipped straight to phase 2 with the window hidden.
  const int16_t bad[][3] = {{3, 2, 1}, {11, 2, 1}, {2, 0, 1}, {2, 37, 1}, {2, 2, 17}, {2, 2, -1}};
  for (const auto& b : bad) {
    SCOPED_TRACE(::testing::Message() << b[0] << " " << b[1] << " " << b[2]);
    // Phase 2 is pushed again on every pass because the previous pass used it up.
    Map_PushEvent(s_, 2, -1, -1, -1, -1);
    Map_QueueNotice(s_, b[0], 3, 1, b[1], b[2]);
    Map_PopEvent(s_);
    Frame();
    EXPECT_EQ(s_->phase.current, 2);
    EXPECT_FALSE(Window_Get(W())->visible);
  }
}

}  // namespace
