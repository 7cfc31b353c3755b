// The command menu's construction, training and city pages on a map set up in each
// test: what each construction line can build, busy lines and cities, the facility
// rules (space, one per city, mana, turns), the level window, the training caps, the
// city facility window and the city overview table.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

// Key indices fed to the level window as released edges: kUp raises the counter, kDown lowers it,
// and kLeft, when only viewing, warps the pointer to cancel.
constexpr int kLeft = 203, kUp = 200, kDown = 208;

// A facility to stand in a city's slot, as type and level; SetCity writes each one with 1 as the
// slot's third value.
struct Facility {
  int16_t type, level;
};

class MapMenuBuildTest : public MapMenuFixture {
 protected:
  // Empties every build link and order and gives plenty of mana, so no line or base starts busy
  // and mana refuses a build only where a case lowers it.
  void SetUp() override {
    MapMenuFixture::SetUp();
    for (auto& link : g_System.saved.build_links) link = {};
    for (BuildOrder& o : g_System.saved.build_queue) o = {};
    g_System.saved.mana = 100000;
  }

  SavedGameState& Saved() { return g_System.saved; }
  // Only the listed bases are the player's; each of them holds no facility and is not
  // building.
  void OwnOnly(std::initializer_list<int16_t> cities) {
    // Ownership is cleared from base 1 through MAP_MENU_CITIES_MAX; the loop never touches index
    // 0.
    for (int16_t b = 1; b <= MAP_MENU_CITIES_MAX; ++b) Saved().ownership[b] = 0;
    for (int16_t b : cities) {
      Saved().ownership[b] = 1;
      // Each owned base starts with 12 spaces and no facility.
      SetCity(b, 12, {});
    }
  }
  // Clears every slot, fills slots from 0 in list order, sets facility_count to the number listed,
  // and marks the base as not building (building 0, build_slot -1).
  void SetCity(int16_t b, int16_t space, std::initializer_list<Facility> facilities) {
    BaseRecord& r = Saved().bases[b];
    r.space = space;
    for (FacilitySlot& f : r.slot) f = {0, 0, 0};
    int k = 0;
    for (const Facility& f : facilities) r.slot[k++] = {f.type, f.level, 1};
    r.facility_count = static_cast<int16_t>(k);
    r.building = 0;
    r.build_slot = -1;
  }
  // Writes into the global g_FacilityTypes entry at index line, so the abilities stay changed for
  // the rest of the test.
  void SetLine(int16_t line, int16_t a1, int16_t a2, int16_t a3) {
    g_FacilityTypes[line].ability1 = a1;
    g_FacilityTypes[line].ability2 = a2;
    g_FacilityTypes[line].ability3 = a3;
  }
  // command_menu is set before the page opens because the page reads it: under
  // COMMAND_MENU_FACILITY rows are greyed and refused, while under COMMAND_MENU_INFO every row is
  // offered.
  void Open(int16_t page, int16_t command_menu) {
    m_->command_menu = command_menu;
    MapMenu_OpenPage(m_, page, 0, 0);
  }
  // Puts the pointer at the centre of the item, taken from its screen position and size.
  void PointAt(int16_t window, uint16_t item) {
    float pos[2], size[2];
    Window_GetItemScreenPos(pos, window, static_cast<int16_t>(item));
    Window_GetItemSize(size, window, static_cast<int16_t>(item));
    g_System.mouse[0] = static_cast<int32_t>(pos[0] + size[0] / 2);
    g_System.mouse[1] = static_cast<int32_t>(pos[1] + size[1] / 2);
  }
  // A spot at (2, 2) where the tests expect no cell or icon under the pointer.
  void PointNowhere() { g_System.mouse[0] = g_System.mouse[1] = 2; }
  const ObjectRecord* ItemObject(int16_t window, uint16_t item) {
    return Object_GetPointer(Window_Get(window)->items[item].object_no);
  }
  std::vector<int> ItemColour(int16_t window, uint16_t item) {
    const ObjectRecord* o = ItemObject(window, item);
    return {o->red, o->green, o->blue};
  }
  // The text a digit string shows, read back from its glyph codes.
  std::string Text(int16_t s) {
    const DigitString* d = Digit_Get(s);
    std::string out;
    for (int i = 0; i < d->count; ++i) {
      const int code = g_WindowManager.glyph_slots[d->glyphs[i]].code;
      for (char c : std::string(" +-%/0123456789"))
        if (Digit_CodeOf(c) == code) {
          out += c;
          break;
        }
    }
    return out;
  }
  bool StringShown(int16_t s) { return Digit_Get(s)->visible != 0; }
  int16_t ListWin() { return static_cast<int16_t>(m_->list.list_window); }
  int16_t PanelB() { return static_cast<int16_t>(m_->panel.panel_b); }
};

// MapMenu_BuildLineList runs again after each SetLine so the levels reflect the new abilities. For
// example, abilities (1, 1, 6) let type 4 reach only its third level, and type 1 stops at five
// counted levels even though it holds ten.
TEST_F(MapMenuBuildTest, LineLevelsCountConsecutiveLevelsWithinTheLinesAbilities) {
  struct Case {
    const char* name;
    int16_t a1, a2, a3, type, levels;
  };
  const Case cases[] = {
      {"below level 1 of type 5", 0, 0, 0, 5, 0},
      {"ability 3 stops type 4 at its third level", 1, 1, 6, 4, 3},
      {"ability 3 short of type 5's second level", 10, 1, 1, 5, 1},
      {"type 5 to its last level", 10, 1, 8, 5, 5},
      {"type 1 holds ten levels; five are counted", 99, 99, 99, 1, 5},
      {"type 2 has one level", 99, 99, 99, 2, 1},
      {"ability 2 short of type 1's first level", 2, 1, 1, 1, 0},
  };
  OwnOnly({1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLine(3, c.a1, c.a2, c.a3);
    MapMenu_BuildLineList(m_);
    EXPECT_EQ(MapMenu_GetLineLevel(3, c.type), c.levels);
  }
  EXPECT_EQ(MapMenu_GetLineLevel(3, 10), 0) << "type 10 is not rated without an owned type 11";
  EXPECT_EQ(MapMenu_GetLineLevel(0, 1), 0);
  EXPECT_EQ(MapMenu_GetLineLevel(17, 1), 0);
  EXPECT_EQ(MapMenu_GetLineLevel(3, 11), 0);
}

TEST_F(MapMenuBuildTest, LinePageListsUnlockedLinesAndRefusesABusyOneShowingItsOrder) {
  OwnOnly({1});
  for (int16_t line = 1; line <= 16; ++line) Saved().facility_unlock[line] = line <= 3 ? 1 : 0;
  World_StartConstruction(1, 5, 1, 6, 2);
  ASSERT_TRUE(World_IsBuildLineBusy(2));
  m_->pick_base = 0;
  Open(MAP_MENU_LINES, COMMAND_MENU_FACILITY);
  const MapMenuRows& rows = m_->rows[MAP_MENU_LINES];
  ASSERT_EQ(rows.count, 3);
  EXPECT_EQ(rows.order[1], 1);
  EXPECT_EQ(m_->list.badge[1], 1);
  EXPECT_EQ(m_->list.row_enabled[1], 0);
  EXPECT_EQ(ItemColour(ListWin(), m_->build.line_row_item[1]), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(m_->list.badge[0], 0);
  EXPECT_EQ(m_->list.row_enabled[0], 1);
  EXPECT_EQ(ItemColour(ListWin(), m_->build.line_row_item[0]), (std::vector<int>{255, 255, 255}));

  MapMenu_ShowLineDetail(m_, 1);
  EXPECT_EQ(m_->accept_line, 0);
  EXPECT_TRUE(Visible(PanelB(), m_->build.assign_caption[0]));
  EXPECT_EQ(Text(m_->build.assign_number[0]), "6");
  EXPECT_EQ(Text(m_->build.assign_number[1]), "1");
  MapMenu_ShowLineDetail(m_, 0);
  EXPECT_EQ(m_->accept_line, 1);
  EXPECT_FALSE(Visible(PanelB(), m_->build.assign_caption[0]));

  // A saved state whose line names a slot outside the queue shows no order.
  Saved().build_links[2].slot = 99;
  MapMenu_ShowLineDetail(m_, 1);
  EXPECT_EQ(m_->accept_line, 0);
  EXPECT_FALSE(StringShown(m_->build.assign_number[0]));

  // Only viewed, the busy line is offered like the others.
  Open(MAP_MENU_LINES, COMMAND_MENU_INFO);
  EXPECT_EQ(m_->list.badge[1], 0);
  EXPECT_EQ(m_->list.row_enabled[1], 1);
  MapMenu_ShowLineDetail(m_, 1);
  EXPECT_EQ(m_->accept_line, 1);
}

TEST_F(MapMenuBuildTest, TheTipFollowsTheFacilityCellUnderThePointer) {
  OwnOnly({1});
  Saved().facility_unlock[1] = 1;
  SetLine(1, 10, 1, 8);
  Open(MAP_MENU_LINES, COMMAND_MENU_FACILITY);
  const int16_t tip = static_cast<int16_t>(m_->build.tip_window);
  EXPECT_EQ(m_->build.line_type_count, 9);
  EXPECT_TRUE(Visible(PanelB(), m_->build.type_cell[8]));
  EXPECT_FALSE(Visible(PanelB(), m_->build.type_cell[9]));

  PointAt(PanelB(), m_->build.type_cell[9]);
  MapMenu_UpdateLineTip(m_, 0);
  EXPECT_EQ(m_->tip_row, -1) << "no tip for type 10 without an owned type 11";
  EXPECT_FALSE(Window_Get(tip)->visible);

  // Cell 4 gives tip row 4, and the tip's number reads 5, which is the row plus one.
  PointAt(PanelB(), m_->build.type_cell[4]);
  MapMenu_UpdateLineTip(m_, 0);
  EXPECT_EQ(m_->tip_row, 4);
  EXPECT_TRUE(Window_Get(tip)->visible);
  EXPECT_EQ(Text(m_->build.tip_number), "5");
  // The same cell again leaves the tip as it is: hidden by hand, it stays hidden.
  Window_Show(tip, 0);
  MapMenu_UpdateLineTip(m_, 0);
  EXPECT_FALSE(Window_Get(tip)->visible);
  PointNowhere();
  MapMenu_UpdateLineTip(m_, 0);
  EXPECT_EQ(m_->tip_row, -1);

  // With type 11 in an owned city, type 10 joins the page.
  SetCity(1, 12, {{11, 1}});
  Open(MAP_MENU_LINES, COMMAND_MENU_FACILITY);
  EXPECT_EQ(m_->build.line_type_count, 10);
  PointAt(PanelB(), m_->build.type_cell[9]);
  MapMenu_UpdateLineTip(m_, 0);
  EXPECT_EQ(m_->tip_row, 9);
}

// With base 1 (pick_base 0) at 4 spaces and holding a type 5, 2 spaces are free: type 1, which
// needs 4, is disabled and grey, while type 2, which needs 2, and a second type 5 stay enabled.
TEST_F(MapMenuBuildTest, FacilityListOffersTypeTenOnlyWithAnOwnedTypeElevenAndGreysByLevelOne) {
  OwnOnly({1, 2});
  m_->pick_base = 0;
  Open(MAP_MENU_FACILITY_TYPES, COMMAND_MENU_FACILITY);
  EXPECT_EQ(m_->rows[MAP_MENU_FACILITY_TYPES].count, 9);
  SetCity(2, 12, {{11, 1}});
  SetCity(1, 4, {{5, 1}});  // 2 free
  Open(MAP_MENU_FACILITY_TYPES, COMMAND_MENU_FACILITY);
  ASSERT_EQ(m_->rows[MAP_MENU_FACILITY_TYPES].count, 10);
  EXPECT_EQ(m_->list.row_enabled[0], 0) << "type 1 needs 4";
  EXPECT_EQ(ItemColour(ListWin(), m_->build.type_row_item[0]), (std::vector<int>{128, 128, 128}));
  EXPECT_EQ(m_->list.row_enabled[1], 1) << "type 2 needs 2";
  EXPECT_EQ(m_->list.row_enabled[4], 1) << "a second type 5 may stand";
  // Under COMMAND_MENU_INFO all ten rows are enabled and white, whatever the space.
  Open(MAP_MENU_FACILITY_TYPES, COMMAND_MENU_INFO);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(m_->list.row_enabled[k], 1);
    EXPECT_EQ(ItemColour(ListWin(), m_->build.type_row_item[k]), (std::vector<int>{255, 255, 255}));
  }
}

// Each case rewrites only the space, the slots and the mana, leaving facility_count at OwnOnly's
// 0. A standing facility still takes up room (4 spaces with a type 5 refuses type 1), so the check
// goes by the slots. Types 2, 3, 10 and 11 may stand once per city, types 1, 4 and 9 more than
// once, and type 5 costs exactly 500 mana.
TEST_F(MapMenuBuildTest, CanBuildWeighsSpaceOnePerCityAndMana) {
  struct Case {
    const char* name;
    int16_t space;
    std::vector<Facility> standing;
    int32_t mana;
    int16_t type;
    int16_t allowed;
  };
  const std::vector<Case> cases = {
      {"type 1 (space 4) against 2 free", 4, {{5, 1}}, 100000, 1, 0},
      {"type 2 (space 2) against 2 free", 4, {{5, 1}}, 100000, 2, 1},
      {"a second type 2", 12, {{2, 1}}, 100000, 2, 0},
      {"a second type 3", 12, {{3, 1}}, 100000, 3, 0},
      {"a second type 10", 12, {{10, 1}}, 100000, 10, 0},
      {"a second type 11", 12, {{11, 1}}, 200000, 11, 0},
      {"a second type 1", 12, {{1, 1}}, 100000, 1, 1},
      {"a second type 4", 12, {{4, 1}}, 100000, 4, 1},
      {"a second type 9", 12, {{9, 1}}, 100000, 9, 1},
      {"type 5 for one mana short", 12, {}, 499, 5, 0},
      {"type 5 for its cost exactly", 12, {}, 500, 5, 1},
  };
  OwnOnly({1});
  m_->command_menu = COMMAND_MENU_FACILITY;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseRecord& r = Saved().bases[1];
    r.space = c.space;
    for (FacilitySlot& f : r.slot) f = {0, 0, 0};
    for (size_t k = 0; k < c.standing.size(); ++k) r.slot[k] = {c.standing[k].type, c.standing[k].level, 1};
    Saved().mana = c.mana;
    EXPECT_EQ(MapMenu_CanBuild(m_, 1, c.type, 1), c.allowed);
  }
  m_->command_menu = COMMAND_MENU_INFO;
  EXPECT_EQ(MapMenu_CanBuild(m_, 1, 5, 1), 1) << "only viewed, everything is offered";
}

TEST_F(MapMenuBuildTest, BuildTurnsAddFourPerMissingAbilityAndLessWithTheBestTypeThree) {
  OwnOnly({1, 2});
  SetLine(1, 10, 10, 10);
  SetLine(2, 0, 0, 0);
  EXPECT_EQ(MapMenu_GetBuildTurns(1, 1, 1), 9);
  EXPECT_EQ(MapMenu_GetBuildTurns(1, 2, 1), 4 * (2 + 2 + 1) + 8 + 1);
  EXPECT_EQ(MapMenu_GetBuildTurns(2, 1, 2), -1) << "type 2 has no second level";
  SetCity(2, 12, {{3, 4}});
  EXPECT_EQ(MapMenu_GetBuildTurns(1, 1, 1), 5);
  EXPECT_EQ(MapMenu_GetBuildTurns(9, 1, 1), 1) << "never below one turn";
}

// The sign is "+", "-" or a space, and the magnitude is padded to two characters, so -5 prints "-
// 5%" and 0 prints "  0%"; wider values print in full.
TEST_F(MapMenuBuildTest, BonusesPrintSignMagnitudeAndPercent) {
  const std::pair<int16_t, const char*> cases[] = {
      {10, "+10%"}, {-5, "- 5%"}, {0, "  0%"}, {125, "+125%"}, {-32768, "-32768%"}};
  for (const auto& [value, text] : cases) {
    char out[256];
    MapMenu_FormatBonus(out, sizeof out, value);
    EXPECT_STREQ(out, text) << value;
  }
  // A 3-byte buffer keeps two characters and the terminator, so +10% is cut to "+1".
  char tiny[3];
  MapMenu_FormatBonus(tiny, sizeof tiny, 10);
  EXPECT_STREQ(tiny, "+1") << "cut at the buffer";
}

TEST_F(MapMenuBuildTest, DetailRowsFollowTheTypesExceptions) {
  OwnOnly({1});
  m_->pick_base = 0;
  m_->pick_line = 0;
  SetLine(1, 10, 10, 10);
  Open(MAP_MENU_FACILITY_TYPES, COMMAND_MENU_FACILITY);
  // Panel C holds the facility detail whose labels are checked below.
  const int16_t detail = static_cast<int16_t>(m_->panel.panel_c);
  MapMenu_ShowFacilityDetail(m_, 3, 0, 1);  // type 4: bonuses 5 and 6 first
  EXPECT_EQ(Text(m_->build.detail_value[0]), "+10%");
  EXPECT_EQ(Text(m_->build.detail_value[1]), "+10%");
  EXPECT_EQ(Text(m_->build.detail_value[2]), "  0%");
  // Entry 11 of the detail shows the turns, 2 here, which also land in build_turns.
  EXPECT_EQ(Text(m_->build.detail_value[11]), "2") << "one turn and a line that meets it all";
  EXPECT_EQ(m_->build_turns, 2);
  EXPECT_EQ(m_->accept_type, 1);
  MapMenu_ShowFacilityDetail(m_, 4, 0, 1);  // type 5
  EXPECT_EQ(Text(m_->build.detail_value[0]), "  0%");
  EXPECT_EQ(Text(m_->build.detail_value[2]), "+10%");
  MapMenu_ShowFacilityDetail(m_, 8, 0, 1);  // type 9
  EXPECT_EQ(Text(m_->build.detail_value[0]), "+25%");
  EXPECT_FALSE(StringShown(m_->build.detail_value[1]));
  // Type 9 uses another layout: a single value row, label 0 hidden and label 23 shown; going back
  // to type 4 restores the first layout.
  EXPECT_FALSE(Visible(detail, m_->build.detail_label[0]));
  EXPECT_TRUE(Visible(detail, m_->build.detail_label[23]));
  MapMenu_ShowFacilityDetail(m_, 3, 0, 1);
  EXPECT_TRUE(StringShown(m_->build.detail_value[1]));
  EXPECT_TRUE(Visible(detail, m_->build.detail_label[0]));
  EXPECT_FALSE(Visible(detail, m_->build.detail_label[23]));

  // With only 10 mana the type is refused, and the cost string drops its green channel to 0.
  Saved().mana = 10;
  MapMenu_ShowFacilityDetail(m_, 3, 0, 1);
  EXPECT_EQ(m_->accept_type, 0);
  EXPECT_EQ(Digit_Get(m_->build.detail_cost)->green, 0) << "the cost turns red";
}

// The counter starts at 1 and stays within the type's levels. Type 2 (row 1) has one level, so Up
// and Down both leave 1. Type 5 (row 4) stops at 5. Type 3 (row 2) tops out at 4 after five Ups,
// and Down then gives 3.
TEST_F(MapMenuBuildTest, LevelWindowCountsWithinTheTypesLevelsAndViewOnlyHasNoOk) {
  OwnOnly({1});
  m_->pick_base = 0;
  m_->pick_line = 0;
  struct Case {
    int16_t type_row;
    std::vector<int> keys;
    int16_t count;
  };
  const Case cases[] = {
      {1, {kUp, kUp}, 1},
      {1, {kDown}, 1},
      {4, {kUp, kUp, kUp, kUp, kUp, kUp}, 5},
      {2, {kUp, kUp, kUp, kUp, kUp, kDown}, 3},
  };
  const int16_t w = [&] { return static_cast<int16_t>(m_->build.confirm_window); }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_row);
    m_->command_menu = COMMAND_MENU_FACILITY;
    m_->pick_type = c.type_row;
    MapMenu_OpenPage(m_, MAP_MENU_BUILD_CONFIRM, 1, 0);
    EXPECT_TRUE(Visible(w, m_->build.confirm_ok));
    PointNowhere();
    for (int k : c.keys) {
      key_.keys[k].released = 1;
      // Returns 0 while the window stays open; ClearEdges after each key makes each press count
      // once.
      EXPECT_EQ(MapMenu_RunBuildConfirm(m_), 0);
      key_.ClearEdges();
    }
    EXPECT_EQ(m_->build.build_count, c.count);
    EXPECT_EQ(Text(m_->build.confirm_counter), std::to_string(c.count));
  }
  // OK takes the counter; cancel gives it up.
  PointAt(w, m_->build.confirm_ok);
  key_.mouse[0].released = 1;
  // OK returns 1 and copies the counter, 3 from the last case, into pick_level.
  EXPECT_EQ(MapMenu_RunBuildConfirm(m_), 1);
  EXPECT_EQ(m_->pick_level, 3);
  // The left release set for OK is not cleared, so moving the pointer onto cancel is enough for
  // the next call to return -1.
  PointAt(w, m_->build.confirm_cancel);
  EXPECT_EQ(MapMenu_RunBuildConfirm(m_), -1);
  key_.ClearEdges();

  // When only viewing, OK is hidden and Left warps the pointer to cancel's centre, as the PointAt
  // below computes it.
  m_->command_menu = COMMAND_MENU_INFO;
  MapMenu_OpenPage(m_, MAP_MENU_BUILD_CONFIRM, 1, 0);
  EXPECT_FALSE(Visible(w, m_->build.confirm_ok));
  g_System.warp_request = 0;
  key_.keys[kLeft].released = 1;
  MapMenu_RunBuildConfirm(m_);
  key_.ClearEdges();
  ASSERT_EQ(g_System.warp_request, 1);
  PointAt(w, m_->build.confirm_cancel);
  EXPECT_EQ(g_System.warp_x, g_System.mouse[0]) << "Left goes to cancel when only viewed";
  EXPECT_EQ(g_System.warp_y, g_System.mouse[1]);
}

TEST_F(MapMenuBuildTest, TrainingRowsCompareTheLevelWithTheCapOfTheAttributeColumn) {
  OwnOnly({1});
  for (int16_t line = 1; line <= 16; ++line) Saved().training_unlock[line] = line <= 2 ? 1 : 0;
  g_TrainingLines[1].level_cap[0] = 10;
  g_TrainingLines[1].level_cap[1] = 20;
  g_TrainingLines[1].level_cap[4] = 50;
  struct Case {
    const char* name;
    int16_t attribute, level;
    int16_t accepted;
    int red_column;
  };
  const Case cases[] = {
      {"attribute 1 at the fifth cap", 1, 50, 0, 4},
      {"attribute 1 below the fifth cap", 1, 49, 1, -1},
      {"attribute 3 at the second cap", 3, 20, 0, 1},
      {"attribute 2 below the first cap", 2, 9, 1, -1},
  };
  const int16_t chara = 2;
  // pick_chara counts from zero, so it selects character 2.
  m_->pick_chara = chara - 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chara(chara).attribute = c.attribute;
    Chara(chara).level = c.level;
    Open(MAP_MENU_TRAINING, COMMAND_MENU_CHARA);
    ASSERT_EQ(m_->rows[MAP_MENU_TRAINING].count, 2);
    EXPECT_EQ(m_->list.row_enabled[0], c.accepted);
    EXPECT_EQ(ItemColour(ListWin(), m_->build.training_row_item[0]),
              c.accepted ? (std::vector<int>{255, 255, 255}) : (std::vector<int>{255, 128, 128}));
    MapMenu_ShowTrainingDetail(m_, 0);
    EXPECT_EQ(m_->accept_training, c.accepted);
    for (int col = 0; col < 5; ++col)
      EXPECT_EQ(Digit_Get(m_->build.training_cap[col])->green, col == c.red_column ? 0 : 255) << col;
  }
  World_StartTraining(1, 3, 1, 2);
  ASSERT_TRUE(World_IsTrainingLineBusy(2));
  Chara(chara).level = 1;
  Open(MAP_MENU_TRAINING, COMMAND_MENU_CHARA);
  EXPECT_EQ(m_->list.badge[1], 3);
  EXPECT_EQ(m_->list.row_enabled[1], 0);
  MapMenu_ShowTrainingDetail(m_, 1);
  EXPECT_EQ(m_->accept_training, 0);
  EXPECT_EQ(MapMenu_GetTrainingCap(17, 0), 0);
  EXPECT_EQ(MapMenu_GetTrainingCap(1, 5), 0);
}

// rows.order holds base indices, so the fourth row, 4, is base 5. Base 2 has space free but not
// enough: it is disabled and tinted green (128, 255, 128). Base 3 is building: it shows badge 1,
// is disabled and drawn grey.
TEST_F(MapMenuBuildTest, CityRowsOfTheBuildAndDemolishFlows) {
  OwnOnly({1, 2, 3, 5});
  SetCity(2, 3, {{5, 1}});  // 1 free
  SetCity(5, 2, {{5, 1}});  // none free
  World_StartConstruction(3, 5, 1, 4, 1);
  ASSERT_TRUE(World_IsBaseBuilding(3));
  Open(MAP_MENU_CITIES, COMMAND_MENU_FACILITY);
  const MapMenuRows& rows = m_->rows[MAP_MENU_CITIES];
  ASSERT_EQ(rows.count, 4);
  EXPECT_EQ(rows.order[3], 4);
  EXPECT_EQ(m_->pick_base, -1);
  EXPECT_EQ(m_->list.row_enabled[0], 1);
  EXPECT_EQ(m_->list.row_enabled[1], 0);
  EXPECT_EQ(ItemColour(ListWin(), m_->build.city_row_item[1]), (std::vector<int>{128, 255, 128}));
  EXPECT_EQ(m_->list.badge[2], 1);
  EXPECT_EQ(m_->list.row_enabled[2], 0);
  EXPECT_EQ(ItemColour(ListWin(), m_->build.city_row_item[2]), (std::vector<int>{128, 128, 128}));
  // The hover takes the base index as rows.order holds it: only base 1 (index 0) is accepted.
  const std::pair<int16_t, int16_t> accepted[] = {{0, 1}, {1, 0}, {2, 0}, {4, 0}};
  for (const auto& [row, accept] : accepted) {
    MapMenu_ShowCityHover(m_, row);
    EXPECT_EQ(m_->accept_city, accept) << row;
  }

  // In the demolish flow a city with no facility is refused, and one with a facility is offered.
  Open(MAP_MENU_CITIES, COMMAND_FLOW_DEMOLISH);
  EXPECT_EQ(m_->list.row_enabled[0], 0) << "no facilities";
  EXPECT_EQ(m_->list.row_enabled[1], 1);
  MapMenu_ShowCityHover(m_, 0);
  EXPECT_EQ(m_->accept_city, 0);
}

// Slot 0 is emptied and slot 3 set, leaving slots (empty, 5/2, 5/1, 1/1). Each type and level
// becomes its own group in slot order, with type 5 first and type 1 last. The groups cover 2 + 2 +
// 4 = 8 cells, so group cells 0 to 7 show and free city cells show from 8 on.
TEST_F(MapMenuBuildTest, CityFacilityWindowLaysGroupsOverTheCellsInSlotOrder) {
  OwnOnly({1});
  SetCity(1, 12, {{1, 1}, {5, 2}, {5, 1}});
  Saved().bases[1].slot[0] = {0, 0, 0};  // a gap before them
  Saved().bases[1].slot[3] = {1, 1, 1};
  Open(MAP_MENU_CITIES, COMMAND_MENU_FACILITY);
  MapMenu_ShowCityFacilities(m_, 1);
  const MapMenuBuildBlock& b = m_->build;
  ASSERT_EQ(b.city_group_count, 3);
  EXPECT_EQ(b.city_cell_next, 8);
  EXPECT_EQ(b.city_groups[0].type, 5);
  EXPECT_EQ(b.city_groups[2].type, 1);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(Visible(PanelB(), b.group_cell[k]), k < 8) << k;
    EXPECT_EQ(Visible(PanelB(), b.city_cell[k]), k >= 8) << k;
  }
  EXPECT_FALSE(Visible(PanelB(), b.assign_caption[1]));

  // A running construction is the last group, with the order's detail.
  SetCity(1, 6, {{5, 1}});
  World_StartConstruction(1, 5, 2, 7, 4);
  MapMenu_ShowCityFacilities(m_, 1);
  ASSERT_EQ(b.city_group_count, 2);
  EXPECT_EQ(b.city_groups[1].building, 1);
  EXPECT_EQ(b.city_groups[1].level, 2);
  EXPECT_EQ(ItemObject(PanelB(), b.group_icon[1])->alpha, 128);
  EXPECT_EQ(ItemObject(PanelB(), b.group_icon[0])->alpha, 255);
  EXPECT_FALSE(Visible(PanelB(), b.city_cell[3]));
  EXPECT_TRUE(Visible(PanelB(), b.city_cell[4]));
  EXPECT_FALSE(Visible(PanelB(), b.city_cell[6])) << "past the city's space";
  EXPECT_TRUE(Visible(PanelB(), b.assign_caption[1]));
  EXPECT_EQ(Text(b.assign_number[0]), "7");

  // The tip over a group's icon shows its type, level and building badge.
  PointAt(PanelB(), b.group_icon[1]);
  MapMenu_RunCityPage(m_);
  EXPECT_EQ(m_->tip_row, 1);
  EXPECT_TRUE(Visible(static_cast<int16_t>(b.tip_window), b.tip_badge));
  EXPECT_EQ(Text(b.tip_number), "2");
  PointNowhere();
  MapMenu_RunCityPage(m_);
  EXPECT_EQ(m_->tip_row, -1);
}

TEST_F(MapMenuBuildTest, LevelPiecesOfTheIconPicture) {
  // Levels 1 to 8 lie on one row at y 98, 16 apart (5 at x 64); 9 and 10 start the row at y 110; 0
  // and 11 both fall to (32, 110).
  const std::pair<int16_t, std::vector<float>> cases[] = {{1, {0, 98}},   {5, {64, 98}},   {8, {112, 98}},
                                                          {9, {0, 110}},  {10, {16, 110}}, {0, {32, 110}},
                                                          {11, {32, 110}}};
  for (const auto& [level, piece] : cases) {
    float out[2];
    MapMenu_GetLevelPiece(level, out);
    EXPECT_EQ((std::vector<float>{out[0], out[1]}), piece) << level;
  }
}

TEST_F(MapMenuBuildTest, OverviewScrollsWithinItsCitiesAndShowsTheRunningConstruction) {
  OwnOnly({1, 2, 3, 4, 5});
  const MapMenuBuildBlock& b = m_->build;
  const int16_t w = static_cast<int16_t>(b.overview_window);
  Open(MAP_MENU_CITY_OVERVIEW, COMMAND_MENU_INFO);
  EXPECT_EQ(b.overview_count, 5);
  // Five cities fit on the page, so a scroll keeps the top at 0 and only the first five plates
  // show.
  MapMenu_ScrollOverview(m_, 1);
  EXPECT_EQ(b.overview_top, 0);
  for (int k = 0; k < MAP_MENU_OVERVIEW_ROWS; ++k)
    EXPECT_EQ(Visible(w, b.overview_rows[k].plate), k < 5) << k;

  for (int16_t c = 1; c <= 36; ++c) Saved().ownership[c] = c <= 14 ? 1 : 0;
  SetCity(1, 12, {{5, 1}, {5, 2}, {6, 1}, {7, 1}, {1, 10}});
  World_StartConstruction(1, 8, 1, 3, 1);
  // A top left from a visit with more cities is clamped on opening: with 14 cities the page can
  // start no lower than row 3.
  m_->build.overview_top = 9;  // kept from an earlier visit with more cities
  Open(MAP_MENU_CITY_OVERVIEW, COMMAND_MENU_INFO);
  EXPECT_EQ(b.overview_top, 3);
  MapMenu_ScrollOverview(m_, 5);
  EXPECT_EQ(b.overview_top, 3);
  MapMenu_ScrollOverview(m_, -10);
  EXPECT_EQ(b.overview_top, 0);
  const MapMenuOverviewRow& first = b.overview_rows[0];
  // Base 1 shows five facilities plus its construction, six icons in all; the sixth, the
  // construction, is at alpha 128.
  for (int j = 0; j < 6; ++j) {
    EXPECT_TRUE(Visible(w, first.icon[j])) << j;
    // Drawn from the icon picture, not from the slot the items were made on.
    EXPECT_EQ(ItemObject(w, first.icon[j])->texture_no, m_->panel.pictures[11]) << j;
    EXPECT_EQ(ItemObject(w, first.badge[j])->texture_no, m_->panel.pictures[11]) << j;
  }
  EXPECT_EQ(ItemObject(w, first.icon[5])->alpha, 128);
  EXPECT_EQ(ItemObject(w, first.icon[4])->alpha, 255);
  EXPECT_EQ(Text(first.space[0]), "12");
  // Base 2 has no facility, so its row shows no icon.
  EXPECT_FALSE(Visible(w, b.overview_rows[1].icon[0]));

  // One wheel notch forward scrolls up one row.
  MapMenu_ScrollOverview(m_, 2);
  PointNowhere();
  // m_nWheel is read once per update: +120 moves the top from 2 to 1 and -120 back to 2, and a
  // third update with no new notch leaves it.
  key_.m_nWheel = 120;
  MapMenu_UpdatePage(m_);
  EXPECT_EQ(b.overview_top, 1);
  key_.m_nWheel = -120;
  MapMenu_UpdatePage(m_);
  EXPECT_EQ(b.overview_top, 2);
  MapMenu_UpdatePage(m_);
  EXPECT_EQ(b.overview_top, 2) << "the notch is used up";
}

// Every icon and level badge of the overview is drawn at 24 x 24 and 12 x 9 from
// pieces of 32 x 32 and 16 x 12, so each is filtered linearly, shown or not, and keeps
// it when a refresh gives it another piece.
TEST_F(MapMenuBuildTest, TheOverviewsIconsAndBadgesAreFilteredLinearly) {
  OwnOnly({1, 2});
  SetCity(1, 12, {{5, 1}, {5, 2}, {6, 1}, {7, 1}, {1, 10}});
  World_StartConstruction(1, 8, 1, 3, 1);
  const MapMenuBuildBlock& b = m_->build;
  const auto w = static_cast<int16_t>(b.overview_window);
  constexpr int16_t kLinear = 2;
  auto filters = [&] {
    std::vector<int> out;
    for (const MapMenuOverviewRow& row : b.overview_rows)
      for (int j = 0; j < MAP_MENU_OVERVIEW_ICONS; ++j) {
        out.push_back(ItemObject(w, row.icon[j])->filter_mode);
        out.push_back(ItemObject(w, row.badge[j])->filter_mode);
      }
    return out;
  };
  // One entry per icon and one per badge for every row and icon slot, all expected at filter mode
  // 2.
  const std::vector<int> all_linear(2 * MAP_MENU_OVERVIEW_ROWS * MAP_MENU_OVERVIEW_ICONS, kLinear);
  EXPECT_EQ(filters(), all_linear) << "as built";
  Open(MAP_MENU_CITY_OVERVIEW, COMMAND_MENU_INFO);
  ASSERT_TRUE(Visible(w, b.overview_rows[0].icon[5]));
  EXPECT_EQ(filters(), all_linear) << "with the first city's six icons shown";
}

// Panel A is the map's overview window and the detail panel of the line page: the
// overview shown before the line page opens, by the city menu's build item or by the
// cities page, leaves none of its items or strings there; the cities page shows its
// background and labels again.
TEST_F(MapMenuBuildTest, TheOverviewLeavesNothingOnTheLinePagesPanel) {
  const MapMenuSquadBlock& o = m_->squad;
  const auto a = static_cast<int16_t>(m_->panel.panel_a);
  // Collects every overview part still shown on panel A; an empty list means the line page holds
  // none of the overview's items or strings.
  auto overview_shown = [&] {
    std::vector<std::string> shown;
    if (Visible(a, o.overview_background)) shown.push_back("background");
    if (Visible(a, o.name_plate)) shown.push_back("name plate");
    if (Visible(a, o.emblem)) shown.push_back("emblem");
    for (uint16_t l : o.overview_label)
      if (Visible(a, l)) shown.push_back("label");
    for (uint16_t d : o.divider)
      if (Visible(a, d)) shown.push_back("divider");
    for (int16_t s : o.value_string)
      if (StringShown(s)) shown.push_back("value");
    for (int16_t s : {o.used_space, o.total_space})
      if (StringShown(s)) shown.push_back("space");
    return shown;
  };
  const int16_t point = World_GetBasePoint(1);
  struct Case {
    const char* flow;
    void (*open)(MapMenu*, int16_t point);
  };
  // Both flows end on the line page. The first resets the overview, shows base 1's point and runs
  // the city menu's build item; the second hovers the first city, picks base 0 and decides.
  const Case cases[] = {
      {"city menu",
       [](MapMenu* m, int16_t p) {
         MapMenu_ResetOverview(m);
         MapMenu_ShowPoint(m, p, -1);
         m->command_menu = COMMAND_MENU_CITY;
         MapMenu_DoCommand(m, COMMAND_MENU_CITY, COMMAND_ITEM_CITY_BUILD);
       }},
      {"cities page",
       [](MapMenu* m, int16_t) {
         m->command_menu = COMMAND_MENU_FACILITY;
         MapMenu_OpenPage(m, MAP_MENU_CITIES, 0, 0);
         MapMenu_HoverRow(m, MAP_MENU_CITIES, 0);
         m->pick_base = 0;
         MapMenu_Decide(m);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    c.open(m_, point);
    ASSERT_EQ(m_->page, MAP_MENU_LINES);
    EXPECT_TRUE(Window_Get(a)->visible);
    EXPECT_TRUE(Visible(a, m_->build.line_caption[0]));
    EXPECT_EQ(overview_shown(), std::vector<std::string>{});
    // Closing everything between the flows keeps the second from starting on the first one's page.
    MapMenu_CloseAll(m_);
  }
  // Opening the cities page brings the overview's background and labels back onto panel A.
  Open(MAP_MENU_CITIES, COMMAND_MENU_FACILITY);
  EXPECT_TRUE(Visible(a, o.overview_background));
  for (uint16_t l : o.overview_label) EXPECT_TRUE(Visible(a, l));
}

// The glows over the list's cursor bar and the level window's arrows and buttons add
// their light to what lies under them: none of them covers its button.
TEST_F(MapMenuBuildTest, TheCursorAndButtonGlowsAreAdditive) {
  const MapMenuBuildBlock& b = m_->build;
  const auto w = static_cast<int16_t>(b.confirm_window);
  const struct {
    const char* name;
    int16_t window;
    uint16_t item;
  } glows[] = {
      {"list cursor", ListWin(), m_->list.cursor_glow},
      {"up arrow", w, b.confirm_arrow_glow[0]},
      {"down arrow", w, b.confirm_arrow_glow[1]},
      {"OK", w, b.confirm_ok_glow},
      {"cancel", w, b.confirm_cancel_glow},
  };
  for (const auto& g : glows) EXPECT_EQ(ItemObject(g.window, g.item)->blend_mode, 3) << g.name;
  EXPECT_EQ(ItemObject(ListWin(), m_->list.cursor_glow)->alpha, 64);
  // The list's glow is at alpha 64, while its bar uses blend mode 2 instead of 3.
  EXPECT_EQ(ItemObject(ListWin(), m_->list.cursor_bar)->blend_mode, 2) << "the bar itself is blended";
}

// Every row of the city overview page shows its "/" at (376, 36 + 32 k) inside the
// window's margins (window at (16, 16), margins left 24 and top 40), right-aligned as
// the used and total space beside it, also after the rows scroll.
TEST_F(MapMenuBuildTest, TheOverviewRowsSlashStandsBetweenTheSpaces) {
  // Owning 14 cities lets the page scroll, so the row positions are checked after a scroll as
  // well.
  for (int16_t c = 1; c <= 36; ++c) Saved().ownership[c] = c <= 14 ? 1 : 0;
  const MapMenuBuildBlock& b = m_->build;
  // The left and top of a string's first glyph on the screen.
  auto glyph_at = [](int16_t str) {
    const DigitString* d = Digit_Get(str);
    const ObjectRecord* o = Object_GetPointer(g_WindowManager.glyph_slots[d->glyphs[0]].object_no);
    return std::vector<float>{o->pos_x - o->pivot_x, o->pos_y - o->pivot_y};
  };
  Open(MAP_MENU_CITY_OVERVIEW, COMMAND_MENU_INFO);
  for (int16_t delta : {0, 2}) {
    MapMenu_ScrollOverview(m_, delta);
    for (int k : {0, 1, 10}) {
      SCOPED_TRACE(testing::Message() << "row " << k << " scrolled " << delta);
      const MapMenuOverviewRow& row = b.overview_rows[k];
      const DigitString* slash = Digit_Get(row.space[1]);
      ASSERT_EQ(slash->count, 1);
      // For example, row 10 sits at 16 + 40 + 36 + 320 = 412; rows keep these places after the
      // scroll by 2, and only their contents move.
      const float top = 16 + 40 + 36 + 32.0f * k;
      // The slash ends at x 376 inside the window, and the used space ends at 368, its start moved
      // back by count times advance.
      EXPECT_EQ(glyph_at(row.space[1]), (std::vector<float>{16 + 24 + 376 - slash->advance, top}));
      const DigitString* used = Digit_Get(row.space[0]);
      EXPECT_EQ(glyph_at(row.space[0]),
                (std::vector<float>{16 + 24 + 368 - used->count * used->advance, top}));
      EXPECT_EQ(glyph_at(row.stat[0])[1], top);
    }
  }
}

// The level window is made before the command menus load their sheet; once open, its
// title and buttons show their pieces of that sheet, on the window's solid ground.
TEST_F(MapMenuBuildTest, TheLevelWindowShowsItsPiecesOfTheCommandSheet) {
  OwnOnly({1});
  m_->pick_base = 0;
  m_->pick_line = 0;
  m_->pick_type = 4;
  m_->command_menu = COMMAND_MENU_FACILITY;
  MapMenu_OpenPage(m_, MAP_MENU_BUILD_CONFIRM, 1, 0);
  const MapMenuBuildBlock& b = m_->build;
  const auto w = static_cast<int16_t>(b.confirm_window);
  // The sheet texture comes from the command menus' sheet item; ASSERT_GE requires that it has
  // been loaded before the level window's pieces are compared with it.
  const int16_t sheet = Window_GetItemDrawTexture(static_cast<int16_t>(m_->command.sheet));
  ASSERT_GE(sheet, 0);
  for (uint16_t item : {b.confirm_back, b.confirm_title, b.confirm_ok, b.confirm_cancel}) {
    EXPECT_EQ(ItemObject(w, item)->texture_no, sheet) << item;
    EXPECT_TRUE(Visible(w, item)) << item;
  }
  float size[2];
  Window_GetItemSize(size, w, static_cast<int16_t>(b.confirm_back));
  // The solid ground measures 144 by 104.
  EXPECT_EQ(size[0], 144);
  EXPECT_EQ(size[1], 104);
}

}  // namespace
