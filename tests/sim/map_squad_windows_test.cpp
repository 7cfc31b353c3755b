// The squad windows before a battle, the squad window that follows the pointer, the
// squad shortcuts and the point overview, on the demo map of a new game: the rules
// they show (tints, texts, icons, heights, places) and the pick, swap and button
// interaction driven through the pointer and the buttons.
#include <cstring>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_queues.h"
#include "SYSTEM/world/system_squad.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

// Kinds 0, 1 and 17 and a kind of -1 all give icon 0; from kind 11 the icons no longer follow the
// order of the kinds.
TEST(SquadRules, TheKindIconOfEveryKind) {
  const int16_t expected[18] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10, 11, 14, 11, 0};
  for (int16_t kind = 0; kind < 18; ++kind) EXPECT_EQ(SquadEdit_KindIconOf(kind), expected[kind]) << kind;
  // A negative kind gives icon 0.
  EXPECT_EQ(SquadEdit_KindIconOf(-1), 0);
}

// Below 30% of the maximum the tint is red, below 60% orange, otherwise white. 5 of 20 is 25%, so
// it is red, and a maximum of 0 gives white even at 0 hit points.
TEST(SquadRules, HitPointsTurnOrangeBelowSixtyAndRedBelowThirtyPercent) {
  const struct {
    int32_t hp, max;
    SquadTint tint;
  } cases[] = {
      {29, 100, {255, 64, 64}},   {30, 100, {255, 192, 32}}, {59, 100, {255, 192, 32}},
      {60, 100, {255, 255, 255}}, {5, 20, {255, 64, 64}},    {0, 0, {255, 255, 255}},
      {0, 100, {255, 64, 64}},
  };
  for (const auto& c : cases) {
    const SquadTint t = SquadEdit_HpTint(c.hp, c.max);
    // Each tint is packed into one integer, so a mismatch prints as a single number.
    EXPECT_EQ((t.r << 16) | (t.g << 8) | t.b, (c.tint.r << 16) | (c.tint.g << 8) | c.tint.b)
        << c.hp << " of " << c.max;
  }
}

// Zero prints as "---", a positive value gets a "+", and -32768 prints in full.
TEST(SquadRules, TheSignedTextOfAModifier) {
  const struct {
    int16_t value;
    const char* text;
  } cases[] = {{0, "---"}, {-3, "-3"}, {2, "+2"}, {-32768, "-32768"}};
  for (const auto& c : cases) {
    char text[16];
    SquadEdit_SignedText(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

// The windows are driven by setting the pointer and one-frame release edges, with EndFrame
// clearing the edges between updates.
class SquadWindows : public MapMenuFixture {
 protected:
  // A pointer press of one frame at (x, y) with `button` released (0 left, 1 right, -1 none).
  void PointAt(float x, float y) {
    // The float position is cut to whole pixels for the pointer.
    g_System.mouse[0] = static_cast<int32_t>(x);
    g_System.mouse[1] = static_cast<int32_t>(y);
  }
  // The release stays set until EndFrame clears the edges.
  void Click(int button) { key_.mouse[button].released = true; }
  void EndFrame() { key_.ClearEdges(); }
  // The screen top-left of a row frame of a squad window, 4 pixels in.
  void PointAtRow(int16_t w, int16_t row) {
    float p[2];
    const SquadWindow& sw = m_->squad.windows[w];
    // The row's highlight item gives its screen corner; the 4-pixel offset puts the pointer inside
    // it.
    Window_GetItemScreenPos(p, static_cast<int16_t>(sw.window), static_cast<int16_t>(sw.rows[row].highlight));
    PointAt(p[0] + 4, p[1] + 4);
  }
  void PointAtItem(int16_t win, uint16_t item) {
    float p[2];
    Window_GetItemScreenPos(p, win, static_cast<int16_t>(item));
    PointAt(p[0] + 4, p[1] + 4);
  }
  // Window 0, the left one, shows the player's squad.
  int16_t Left() const { return static_cast<int16_t>(m_->squad.windows[0].window); }
  // Opens the windows before a battle of `player` against a squad of template 1.
  int16_t OpenBattle(int16_t player, int16_t kind, std::initializer_list<int16_t> offered) {
    const int16_t enemy = Squad_CreateEnemy(1);
    EXPECT_GE(enemy, MAP_PLAYER_SQUADS);
    // The request is set before opening, because later tests read and change its player squad
    // through the windows.
    System_SetBattleRequest(enemy, player, 0, kind);
    const std::vector<int16_t> squads(offered);
    SquadEdit_Open(m_, squads.data(), static_cast<int16_t>(squads.size()), enemy, kind);
    return enemy;
  }
};

// Skill class 2 in range gives orange and class 1 gives white. A range starting above the
// character's tendency gives grey with bound 1 and blue with bound 0.
TEST_F(SquadWindows, TheSkillTintFollowsTheTendencyRangeAndTheSkillsClass) {
  const int16_t chara = 3;
  const int16_t skill = Chara_GetActiveSkill(chara, 0);
  ASSERT_GE(skill, 0);
  const int16_t tendency = Chara(chara).tendency;
  // g_SkillRecords is global, so the record is saved here and restored after the cases.
  const SkillRecord saved = g_SkillRecords[skill];
  const struct {
    int16_t low, high, skill_class, bound;
    SquadTint tint;
  } cases[] = {
      {0, 999, 2, 0, {255, 170, 90}},
      {0, 999, 1, 1, {255, 255, 255}},
      {static_cast<int16_t>(tendency + 1), 999, 2, 1, {128, 128, 128}},
      {static_cast<int16_t>(tendency + 1), 999, 2, 0, {64, 128, 192}},
  };
  for (const auto& c : cases) {
    SkillRecord& r = g_SkillRecords[skill];
    r.tendency_low = c.low;
    r.tendency_high = c.high;
    r.skill_class = c.skill_class;
    r.tendency_range = c.bound;
    const SquadTint t = SquadEdit_SkillTint(chara, skill);
    EXPECT_EQ((t.r << 16) | (t.g << 8) | t.b, (c.tint.r << 16) | (c.tint.g << 8) | c.tint.b)
        << "range from " << c.low << ", class " << c.skill_class << ", bound " << c.bound;
  }
  g_SkillRecords[skill] = saved;
}

// A percent of 0 prints "---" whatever percent_shown holds; otherwise percent_shown 1 prints the
// bare number and 0 adds "%".
TEST_F(SquadWindows, ThePercentTextOfASkill) {
  const int16_t skill = Chara_GetActiveSkill(3, 0);
  ASSERT_GE(skill, 0);
  const SkillRecord saved = g_SkillRecords[skill];
  const struct {
    int16_t value, shown;
    const char* text;
  } cases[] = {{0, 0, "---"}, {0, 1, "---"}, {40, 1, "40"}, {40, 0, "40%"}};
  for (const auto& c : cases) {
    g_SkillRecords[skill].percent = c.value;
    g_SkillRecords[skill].percent_shown = c.shown;
    char text[16];
    SquadEdit_PercentText(skill, text);
    EXPECT_STREQ(text, c.text) << c.value << " shown " << c.shown;
  }
  g_SkillRecords[skill] = saved;
}

// A pointer left of x 320 puts the window at x 364, otherwise at 0; a pointer above y 240 puts it
// at y 96, otherwise at 16.
TEST_F(SquadWindows, TheSquadWindowOpensInTheHalfAwayFromThePointer) {
  const struct {
    int32_t x, y, wx, wy;
  } cases[] = {{319, 239, 364, 96}, {320, 239, 0, 96}, {319, 240, 364, 16}, {639, 479, 0, 16}};
  MapMenu_OpenSquadWindow(m_, 0);
  for (const auto& c : cases) {
    MapMenu_PlaceSquadWindow(m_, c.x, c.y);
    int32_t p[2];
    MapMenu_GetSquadWindowPos(m_, p);
    EXPECT_EQ(p[0], c.wx) << c.x << ", " << c.y;
    EXPECT_EQ(p[1], c.wy) << c.x << ", " << c.y;
  }
}

// A squad number from a request or the queue outside the squads shows an empty window
// rather than reading past the squad table.
TEST_F(SquadWindows, ASquadOutsideTheTableShowsAnEmptyWindow) {
  // The numbers lie below, just past and far past the squad table.
  for (int16_t squad : {int16_t{-1}, int16_t{60}, int16_t{32000}}) {
    MapMenu_OpenSquadWindow(m_, squad);
    const SquadWindow& sw = m_->squad.windows[0];
    EXPECT_EQ(sw.squad, -1) << squad;
    for (const SquadWindowRow& row : sw.rows) {
      EXPECT_EQ(row.chara_no, 0) << squad;
      EXPECT_FALSE(Visible(Left(), row.frame)) << squad;
    }
  }
}

// Row 1 holds chara 0 and is empty, so its frame and skill hide. Row 2's skill is chara 5's active
// skill at tier 2: each row uses its own index as the tier.
TEST_F(SquadWindows, TheRowsShowTheMembersAndTheirOwnTiersSkill) {
  Squad_SetMember(0, 1, 0);
  Squad_SetMember(0, 2, 5);
  MapMenu_OpenSquadWindow(m_, 0);
  const SquadWindow& sw = m_->squad.windows[0];
  const int16_t front = Squad_GetMember(0, 0);
  ASSERT_GT(front, 0);
  EXPECT_EQ(sw.rows[0].chara_no, front);
  EXPECT_TRUE(Visible(Left(), sw.rows[0].frame));
  EXPECT_FALSE(Visible(Left(), sw.rows[1].frame));
  EXPECT_FALSE(Visible(Left(), sw.rows[1].skill_item));
  EXPECT_TRUE(Visible(Left(), sw.rows[2].frame));
  EXPECT_EQ(sw.rows[0].skill, Chara_GetActiveSkill(front, 0));
  EXPECT_EQ(sw.rows[2].skill, Chara_GetActiveSkill(5, 2));
  EXPECT_EQ(Visible(Left(), sw.rows[2].skill_item), sw.rows[2].skill >= 0);
}

// Picking the front member and clicking the empty row 2 moves the member there, in the squad and
// in map unit 0, and hides row 0.
TEST_F(SquadWindows, APickedMemberSwapsOntoAnEmptySlotAndTheMapUnitFollows) {
  Squad_SetMember(0, 1, 5);
  Squad_SetMember(0, 2, 0);
  const int16_t front = Squad_GetMember(0, 0);
  OpenBattle(0, 0, {0});
  PointAtRow(0, 0);
  Click(0);
  // The first click returns 0 and starts a pick.
  EXPECT_EQ(SquadEdit_Update(m_), 0);
  EXPECT_EQ(m_->squad.pick_active, 1);
  // Clearing the edges makes the next click a fresh one.
  EndFrame();
  PointAtRow(0, 2);
  EXPECT_EQ(SquadEdit_Update(m_), 1);  // picked, pointing at the empty row
  Click(0);
  SquadEdit_Update(m_);
  EndFrame();
  EXPECT_EQ(m_->squad.pick_active, 0);
  EXPECT_EQ(Squad_GetMember(0, 0), 0);
  EXPECT_EQ(Squad_GetMember(0, 2), front);
  EXPECT_EQ(s_->units[0].member[0], 0);
  EXPECT_EQ(s_->units[0].member[2], front);
  EXPECT_EQ(m_->squad.windows[0].rows[2].chara_no, front);
  EXPECT_FALSE(Visible(Left(), m_->squad.windows[0].rows[0].frame));
}

// The pointer stays on the picked row, so the second click hits that same member and returns -1.
TEST_F(SquadWindows, ThePickedMemberClickedAgainAsksForItsSkillScreen) {
  OpenBattle(0, 0, {0});
  PointAtRow(0, 0);
  Click(0);
  SquadEdit_Update(m_);
  EndFrame();
  Click(0);
  EXPECT_EQ(SquadEdit_Update(m_), -1);
  EndFrame();
}

// Members of the enemy squad and of squads 4 and 5 are picked for their skill screen
// only: a click on another row drops the pick and moves nobody.
TEST_F(SquadWindows, SquadsAboveThreeAndTheEnemyAreNotReordered) {
  // Window 0 shows squad 4 and window 1 the enemy; in each, a pick on row 0 followed by a click on
  // row 1 only drops the pick.
  Squad_SetMember(4, 0, 7);
  Squad_SetMember(4, 1, 0);
  const int16_t enemy = OpenBattle(4, 0, {4});
  const int16_t enemy_front = Squad_GetMember(enemy, 0);
  for (int16_t w : {int16_t{0}, int16_t{1}}) {
    PointAtRow(w, 0);
    Click(0);
    SquadEdit_Update(m_);
    EndFrame();
    ASSERT_EQ(m_->squad.pick_active, 1) << w;
    PointAtRow(w, 1);
    Click(0);
    SquadEdit_Update(m_);
    EndFrame();
    EXPECT_EQ(m_->squad.pick_active, 0) << w;
  }
  EXPECT_EQ(Squad_GetMember(4, 0), 7);
  EXPECT_EQ(Squad_GetMember(4, 1), 0);
  EXPECT_EQ(Squad_GetMember(enemy, 0), enemy_front);
}

// Withdrawal shows only for kind 0 outside a chain. With it the start button sits at x 96 (16 +
// 80), without it at x 124 (16 + 108).
TEST_F(SquadWindows, WithdrawalOnlyWhenThePlayerAttackedOutsideAChain) {
  const struct {
    int16_t kind, chain;
    bool allowed;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    System_SetBattleChain(c.chain);
    OpenBattle(0, c.kind, {0});
    MapMenuSquadBlock& b = m_->squad;
    EXPECT_EQ(Visible(Left(), b.withdraw_button[0]), c.allowed) << c.kind << c.chain;
    float p[2];
    Window_GetItemScreenPos(p, Left(), static_cast<int16_t>(b.start_button[0]));
    EXPECT_EQ(p[0], 16 + (c.allowed ? 80 : 108)) << c.kind << c.chain;
    // The pointer starts on the start button.
    EXPECT_EQ(g_System.warp_x, static_cast<int16_t>(p[0] + 4));
    PointAt(600, 20);
    Click(1);
    // A right click gives -1 when withdrawal is shown and 0 when it is not.
    EXPECT_EQ(SquadEdit_GetButton(m_), c.allowed ? -1 : 0) << c.kind << c.chain;
    EndFrame();
    PointAtItem(Left(), b.start_button[0]);
    Click(0);
    EXPECT_EQ(SquadEdit_GetButton(m_), 1) << c.kind << c.chain;
    EndFrame();
    // The windows are closed so the next case opens them afresh.
    SquadEdit_Close(m_);
  }
  // The chain is reset so later tests start outside a chain.
  System_SetBattleChain(0);
}

// A click on tab 1 shows squad 1, makes it the request's player squad and moves the lit tab, so
// the rows show chara 5 in front.
TEST_F(SquadWindows, ATabShowsItsSquadAndMakesItTheRequestsPlayerSquad) {
  Squad_SetMember(1, 0, 5);
  OpenBattle(0, 0, {0, 1});
  MapMenuSquadBlock& b = m_->squad;
  EXPECT_TRUE(Visible(Left(), b.tab_lit[0]));
  PointAtItem(Left(), b.tab_frame[1]);
  Click(0);
  SquadEdit_PickTab(m_);
  EndFrame();
  EXPECT_EQ(SquadEdit_GetShownSquad(m_), 1);
  EXPECT_EQ(System_GetBattleRequest()->player_squad, 1);
  EXPECT_TRUE(Visible(Left(), b.tab_lit[1]));
  EXPECT_FALSE(Visible(Left(), b.tab_lit[0]));
  EXPECT_EQ(b.windows[0].rows[0].chara_no, 5);
}

// Squad 1 is not on the map, so its shortcut hits nothing and stays unlit; squad 0's shortcut
// lights items 1 and 3.
TEST_F(SquadWindows, AShortcutOfASquadNotOnTheMapNeverLights) {
  MapMenu_ShowShortcuts(m_);
  MapMenuSquadBlock& b = m_->squad;
  const int16_t win = static_cast<int16_t>(b.shortcut_window);
  ASSERT_TRUE(Map_IsUnitInUse(s_, 0));
  ASSERT_FALSE(Map_IsUnitInUse(s_, 1));
  PointAtItem(win, b.shortcut_item[1][0]);
  EXPECT_EQ(MapMenu_HitShortcut(m_), -1);
  EXPECT_FALSE(Visible(win, b.shortcut_item[1][1]));
  PointAtItem(win, b.shortcut_item[0][0]);
  EXPECT_EQ(MapMenu_HitShortcut(m_), 0);
  EXPECT_TRUE(Visible(win, b.shortcut_item[0][1]));
  EXPECT_TRUE(Visible(win, b.shortcut_item[0][3]));
}

// Heights are 124 for kind 0, 188 for a city on the cities page and 220 otherwise. A pointer above
// the middle puts the bottom at 480: 480 - 124 = 356, 480 - 220 = 260, 480 - 188 = 292.
TEST_F(SquadWindows, TheOverviewsHeightAndPlaceByPointKindAndPointer) {
  EXPECT_EQ(MapMenu_OverviewHeight(0, -1), 124);
  EXPECT_EQ(MapMenu_OverviewHeight(1, MAP_MENU_CITIES), 188);
  EXPECT_EQ(MapMenu_OverviewHeight(1, -1), 220);
  const int16_t city_point = World_GetBasePoint(1);
  const struct {
    int16_t point, page;
    int32_t x, y, wx, wy;
  } cases[] = {
      {10, MAP_MENU_CLOSED, 100, 300, 331, 16},
      {10, MAP_MENU_CLOSED, 400, 100, 0, 356},
      {city_point, MAP_MENU_CLOSED, 100, 100, 331, 260},
      {city_point, MAP_MENU_CITIES, 100, 100, 331, 292},
  };
  for (const auto& c : cases) {
    m_->page = c.page;
    MapMenu_ResetOverview(m_);
    // A closed page is passed to ShowPoint as -1.
    MapMenu_ShowPoint(m_, c.point, c.page == MAP_MENU_CLOSED ? int16_t{-1} : c.page);
    MapMenu_PlaceOverview(m_, c.x, c.y);
    int32_t p[2];
    MapMenu_GetOverviewPosition(m_, p);
    EXPECT_EQ(p[0], c.wx) << c.point << " page " << c.page;
    EXPECT_EQ(p[1], c.wy) << c.point << " page " << c.page;
  }
  // Closed page on point 10: the panel is 124 high, it is no city and its name plate stays hidden.
  m_->page = MAP_MENU_CLOSED;
  MapMenu_ShowPoint(m_, 10, -1);
  float size[2];
  Window_GetSize(size, static_cast<int16_t>(m_->panel.panel_a));
  EXPECT_EQ(size[1], 124);
  EXPECT_EQ(m_->squad.overview_is_city, 0);
  EXPECT_FALSE(Visible(static_cast<int16_t>(m_->panel.panel_a), m_->squad.name_plate));
}

TEST_F(SquadWindows, OneFreeSpaceShowsTheUsedSpaceInRed) {
  const int16_t base = 1;
  const int16_t point = World_GetBasePoint(base);
  while (World_GetFreeSpace(base) > 1) World_AddFacility(base, 1, 1);
  MapMenu_ShowPoint(m_, point, -1);
  const DigitString* used = Digit_Get(m_->squad.used_space);
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(used->red, 255);
  EXPECT_EQ(used->green, 0);
  EXPECT_EQ(used->blue, 0);
}

// A construction is added after the built facilities as one more icon: it is flagged as building,
// is half transparent at alpha 128 and has the type that was started, and the icons past the count
// hide.
TEST_F(SquadWindows, ARunningConstructionIsTheLastHalfTransparentIcon) {
  const int16_t base = 1;
  const int facilities = World_CountFacilities(base);
  // There must be room for at least one icon beyond the facilities.
  ASSERT_LT(facilities, OVERVIEW_ICONS - 1);
  World_StartConstruction(base, 2, 1, 3, 1);
  ASSERT_TRUE(World_IsBaseBuilding(base));
  MapMenu_ResetOverview(m_);
  MapMenu_ShowPoint(m_, World_GetBasePoint(base), -1);
  const MapMenuSquadBlock& b = m_->squad;
  ASSERT_EQ(b.city_group_count, facilities + 1);
  const int16_t win = static_cast<int16_t>(m_->panel.panel_a);
  const Window* w = Window_Get(win);
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < b.city_group_count; ++i) {
    EXPECT_TRUE(Visible(win, b.icon[i])) << i;
    EXPECT_EQ(b.city_groups[i].building, i == facilities ? 1 : 0) << i;
    // The icon's alpha is read from the object behind the window item.
    const ObjectRecord* icon = Object_GetPointer(w->items[b.icon[i]].object_no);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->alpha, i == facilities ? 128 : 255) << i;
  }
  EXPECT_EQ(b.city_groups[facilities].type, 2);
  for (int i = b.city_group_count; i < OVERVIEW_ICONS; ++i) EXPECT_FALSE(Visible(win, b.icon[i])) << i;
}

}  // namespace
