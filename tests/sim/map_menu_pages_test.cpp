// The command menu's roster page on a map set up in each test: which characters it
// lists and in what order, how each row shows and where a character would train.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_tables.h"
#include "SYSTEM/world/system_world.h"
#include "screens/class_names/class_names.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

// The character most cases use. Rows and roster slots are zero-based, so it shows up as kChara - 1
// (row index 1) wherever the menu reports it.
constexpr int16_t kChara = 2;
// The squad that Place puts kChara into, always at member slot 0.
constexpr int16_t kSquad = 5;
// SetUp gives base kTrainingBase one facility slot of type 2 and clears every slot of kPlainBase.
// Of the two, only the first counts as a base with training in these cases.
constexpr int16_t kTrainingBase = 1, kPlainBase = 2;

// Where the character stands in a case.
enum class Stand { kNoSquad, kTrainingBase, kPlainBase, kNoBase };

// Every case builds on the state set up here: mana of 1000, the two prepared bases and a point
// with no base on it. Place then stands kChara as each case needs.
class MapMenuPagesTest : public MapMenuFixture {
 protected:
  void SetUp() override {
    MapMenuFixture::SetUp();
    // The parent's SetUp can fail fatally before m_ is set, so nothing below may run in that case.
    if (HasFatalFailure()) return;
    // The cost cases rest on this value: a cost of 1000 is still offered, while 1001 is refused as
    // more than the mana.
    Saved().mana = 1000;
    SetType2(kTrainingBase, true);
    SetType2(kPlainBase, false);
    // A point that no base stands on.
    no_base_point_ = 1;
    while (World_FindBaseAtPoint(no_base_point_) != 0) ++no_base_point_;
  }

  SavedGameState& Saved() { return g_System.saved; }
  // Resets a base's facilities so that data already on that base cannot leak into a case. With has
  // set, the base ends with one slot whose first field is 2 and facility_count 1; otherwise it
  // ends with count 0. The base's point is left unchanged.
  void SetType2(int16_t base, bool has) {
    BaseRecord& r = Saved().bases[base];
    for (FacilitySlot& f : r.slot) f = {0, 0, 0};
    r.facility_count = 0;
    if (has) r.slot[r.facility_count++] = {2, 1, 1};
  }
  // Character kChara at level `level` with a next level costing `cost`, standing as
  // told in squad kSquad (acted or not) or in no squad.
  void Place(Stand stand, bool acted, int16_t level, int32_t cost, bool training) {
    // Place writes the character fields and clears member 0 of kSquad before the no-squad return.
    // That way a squad filled by an earlier case never still holds kChara.
    CharaRecord& r = Chara(kChara);
    SquadRecord& q = Saved().squads[kSquad];
    r.level = level;
    r.next_cost = cost;
    r.training = training ? 1 : 0;
    q.member[0] = 0;
    q.acted = acted ? 1 : 0;
    if (stand == Stand::kNoSquad) {
      // Squad -1 and slot -1 mark a character outside squads. The training and row-look cases
      // expect such a character to be judged at base kTrainingBase.
      r.squad = -1;
      r.slot = -1;
      return;
    }
    r.squad = kSquad;
    r.slot = 0;
    q.member[0] = kChara;
    // The squad is marked in use so the menu takes it into account; Place never clears this flag.
    q.in_use = 1;
    // The kNoBase stand uses no_base_point_, which SetUp finds by counting up from 1 until
    // World_FindBaseAtPoint returns 0.
    q.point = stand == Stand::kTrainingBase ? Saved().bases[kTrainingBase].point
              : stand == Stand::kPlainBase  ? Saved().bases[kPlainBase].point
                                            : no_base_point_;
  }

  // Stays 0 until SetUp sets it to the first point, counting from 1, that has no base.
  int16_t no_base_point_ = 0;
};

// The expected order runs by character number, except that 25 follows 11, 26 follows 13, and 24
// follows 26 before 14; 23 and 27 never appear.
TEST_F(MapMenuPagesTest, RosterListsPresentCharactersWithTheSecondFormsBesideTheirOwn) {
  struct Case {
    const char* name;
    std::vector<int16_t> present;
    std::vector<int16_t> order;  // characters
  };
  // The "nobody" case uses {0}, not an empty list. The list is then not empty, so every flag is
  // cleared, and its one entry is skipped by the k > 0 check.
  const Case cases[] = {
      {"everyone", {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 25, 12,
                        13, 26, 24, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
      {"23 and 27 are never listed", {23, 27, 3}, {3}},
      {"second forms among the others", {24, 26, 14, 25, 11, 12}, {11, 25, 12, 26, 24, 14}},
      {"nobody", {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every flag from 1 to 27 is rewritten in each case, so one case's roster cannot carry over
    // into the next.
    for (int16_t k = 1; k <= 27; ++k) Saved().roster[k] = c.present.empty() ? 1 : 0;
    for (int16_t k : c.present)
      if (k > 0) Saved().roster[k] = 1;
    MapMenu_BuildCharaList(m_);
    const MapMenuRows& rows = m_->rows[MAP_MENU_CHARAS];
    std::vector<int16_t> listed;
    // rows.order holds zero-based indices; adding 1 turns them back into character numbers so they
    // compare with the cases.
    for (int i = 0; i < rows.count; ++i) listed.push_back(static_cast<int16_t>(rows.order[i] + 1));
    EXPECT_EQ(listed, c.order);
  }
}

// pick_base is the base the check settled on, or 0 when it found none. At level 99 the answer is
// no training, yet the base is still picked. At 98 the character trains, so the level limit and
// the base are checked apart.
TEST_F(MapMenuPagesTest, TrainingNeedsABaseWithTrainingUnderAnUnmovedSquadOrBaseOneOutsideSquads) {
  struct Case {
    const char* name;
    Stand stand;
    bool acted, base1_trains;
    int16_t level;
    int16_t trains, pick_base;
  };
  const Case cases[] = {
      {"outside squads at base 1", Stand::kNoSquad, false, true, 10, 1, kTrainingBase},
      {"outside squads, base 1 without training", Stand::kNoSquad, false, false, 10, 0, kTrainingBase},
      {"squad on a base with training", Stand::kTrainingBase, false, true, 10, 1, kTrainingBase},
      {"squad on a base without training", Stand::kPlainBase, false, true, 10, 0, kPlainBase},
      {"squad that has acted", Stand::kTrainingBase, true, true, 10, 0, 0},
      {"squad on a point without a base", Stand::kNoBase, false, true, 10, 0, 0},
      {"at the top level", Stand::kNoSquad, false, true, 99, 0, kTrainingBase},
      {"just below the top level", Stand::kTrainingBase, false, true, 98, 1, kTrainingBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One case strips training from base 1, so every case sets the base again instead of relying
    // on SetUp.
    SetType2(kTrainingBase, c.base1_trains);
    // A cost of 10 is far under the mana of 1000 and training is off, so only stand, acted, base
    // and level change the result here.
    Place(c.stand, c.acted, c.level, 10, false);
    EXPECT_EQ(MapMenu_CanTrainChara(m_, kChara), c.trains);
    EXPECT_EQ(m_->pick_base, c.pick_base);
  }
  // A stale pick_base of 7 is planted first, to show that an invalid character (-1) resets it to 0
  // instead of leaving it behind.
  m_->pick_base = 7;
  EXPECT_EQ(MapMenu_CanTrainChara(m_, -1), 0);
  EXPECT_EQ(m_->pick_base, 0);
}

// The rules are tried in this order: in training, acted, top level, cost over the mana, no base,
// base without training, and otherwise offered. For example, case two has acted and is also at
// level 99 with cost 5000, yet it gets the acted colour and badge 2.
TEST_F(MapMenuPagesTest, RowLookTakesTheFirstMatchingRule) {
  struct Case {
    const char* name;
    Stand stand;
    bool acted, training;
    int16_t level;
    int32_t cost;
    std::vector<int> colour;
    int16_t stage_mode, badge, enabled;
  };
  const Case cases[] = {
      {"training before everything", Stand::kNoBase, true, true, 99, 5000, {128, 128, 255}, 3, 3, 0},
      {"acted before cost and level", Stand::kNoBase, true, false, 99, 5000, {128, 255, 128}, 3, 2, 0},
      {"top level before the base", Stand::kNoBase, false, false, 99, 10, {255, 128, 128}, 3, 0, 0},
      {"cost above the mana", Stand::kTrainingBase, false, false, 10, 1001, {255, 128, 128}, 3, 0, 0},
      {"cost equal to the mana", Stand::kTrainingBase, false, false, 10, 1000, {255, 255, 255}, 1, 0, 1},
      {"on a point without a base", Stand::kNoBase, false, false, 10, 10, {255, 128, 255}, 3, 0, 0},
      {"base without training", Stand::kPlainBase, false, false, 10, 10, {128, 255, 255}, 3, 0, 0},
      {"outside squads at base 1", Stand::kNoSquad, false, false, 10, 10, {255, 255, 255}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.stand, c.acted, c.level, c.cost, c.training);
    // The look is asked for by character number alone, without the menu object.
    const MapMenuCharaLook look = MapMenu_GetCharaRowLook(kChara);
    // The three channels are compared as one vector, so a failure prints the whole colour.
    EXPECT_EQ((std::vector<int>{look.colour[0], look.colour[1], look.colour[2]}), c.colour);
    EXPECT_EQ(look.stage_mode, c.stage_mode);
    EXPECT_EQ(look.badge, c.badge);
    EXPECT_EQ(look.enabled, c.enabled);
  }
}

TEST_F(MapMenuPagesTest, OpenedPageColoursItsRowsAndTheDetailRefusesADearOrUntrainableCharacter) {
  // Only kChara and character 25 are flagged, so the page lists exactly two rows.
  for (int16_t k = 1; k <= 27; ++k) Saved().roster[k] = 0;
  Saved().roster[kChara] = 1;
  Saved().roster[25] = 1;
  // Character 25 stands outside squads and in training, so in every case it gets the training
  // badge and is refused, whatever kChara's state.
  Chara(25).squad = -1;
  Chara(25).training = 1;
  struct Case {
    const char* name;
    Stand stand;
    int32_t cost;
    int16_t enabled, accept;
    std::vector<int> colour;
  };
  // The cost shows red whenever the character is refused, for the mana or otherwise.
  const Case cases[] = {
      {"offered", Stand::kNoSquad, 1000, 1, 1, {255, 255, 255}},
      {"mana short", Stand::kNoSquad, 1001, 0, 0, {255, 128, 128}},
      {"no base under the squad", Stand::kNoBase, 10, 0, 0, {255, 128, 255}},
      {"base without training", Stand::kPlainBase, 10, 0, 0, {128, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cost 1000 equals the mana and is offered; 1001 is one over and is refused, which turns the
    // row and the cost red.
    Place(c.stand, false, 10, c.cost, false);
    // The command menu is set before the page opens. The viewed-roster test opens the same page
    // from COMMAND_MENU_INFO and gets no next-level column.
    m_->command_menu = COMMAND_MENU_CHARA;
    MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
    const MapMenuRows& rows = m_->rows[MAP_MENU_CHARAS];
    ASSERT_EQ(rows.count, 2);
    // kChara comes first because, with only 2 and 25 present, the roster order puts the lower
    // number first.
    ASSERT_EQ(rows.order[0], kChara - 1);
    EXPECT_EQ(m_->list.row_enabled[0], c.enabled);
    const int16_t list = static_cast<int16_t>(m_->list.list_window);
    // The row colour is read from the object behind the character's row item. chara_row_item is
    // indexed by zero-based character.
    const ObjectRecord* o =
        Object_GetPointer(Window_Get(list)->items[m_->pages.chara_row_item[kChara - 1]].object_no);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ((std::vector<int>{o->red, o->green, o->blue}), c.colour);
    MapMenu_ShowCharaDetail(m_, kChara - 1);
    EXPECT_EQ(m_->accept_chara, c.accept);
    // chara_value[6] is the cost string. The test expects it white when the character is accepted
    // and {255, 0, 0} otherwise, whatever the reason for the refusal.
    const DigitString* cost = Digit_Get(m_->pages.chara_value[6]);
    EXPECT_EQ((std::vector<int>{cost->red, cost->green, cost->blue}),
              (c.accept ? std::vector<int>{255, 255, 255} : std::vector<int>{255, 0, 0}));
    // Character 25, in training, comes second with its badge and is refused.
    EXPECT_EQ(rows.order[1], 24);
    EXPECT_EQ(m_->list.badge[1], 3);
    EXPECT_EQ(m_->list.row_enabled[1], 0);
    MapMenu_ShowCharaDetail(m_, 24);
    EXPECT_EQ(m_->accept_chara, 0);
    // Closing at the end of each case means the next OpenPage starts from a closed menu.
    MapMenu_CloseAll(m_);
  }
}

// The five next-level strings and their markers show only when the growth table has a row for
// level + 1 with a level above 0.
TEST_F(MapMenuPagesTest, NextLevelColumnShowsOnlyWhereTheGrowthTableHasTheRow) {
  const MapMenuPagesBlock& p = m_->pages;
  auto shown = [](int16_t s) { return Digit_Get(s)->visible != 0; };
  struct Case {
    const char* name;
    int16_t level, chara_class;
    bool next_shown;
    int cost_green;  // 0 when the cost shows red
  };
  const Case cases[] = {
      {"within the table", 10, 1, true, 255},
      {"at the top level", 99, 1, false, 0},
      {"a class past the table", 10, 10, false, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(Stand::kNoSquad, false, c.level, 10, false);
    Chara(kChara).chara_class = c.chara_class;
    // No growth row is looked up at level 99; that case relies only on the top-level rule.
    if (c.level < 99) {
      const GrowthRow* row = Chara_GetGrowthRow(kChara, static_cast<int16_t>(c.level + 1));
      ASSERT_TRUE(row != nullptr);
      // The expectation comes from the loaded growth data, so this assert stops the case if that
      // data does not fit it.
      ASSERT_EQ(row->level > 0, c.next_shown) << "the demo's growth table is not as this case needs";
    }
    m_->command_menu = COMMAND_MENU_CHARA;
    MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
    MapMenu_ShowCharaDetail(m_, kChara - 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(shown(p.chara_next[i]), c.next_shown) << i;
      EXPECT_EQ(shown(p.chara_marker[i]), c.next_shown) << i;
    }
    EXPECT_TRUE(shown(p.chara_value[6]));
    // The cost's green channel drops to 0 only at the top level, where the character is refused. A
    // class past the table is still offered, so its cost stays white.
    EXPECT_EQ(Digit_Get(p.chara_value[6])->green, c.cost_green);
    // At level 99 the cost string holds one digit; otherwise it shows the cost of 10 in two.
    EXPECT_EQ(Digit_Get(p.chara_value[6])->count, c.level >= 99 ? 1 : 2);  // "0" or "10"
    MapMenu_CloseAll(m_);
    // Closing the page must hide the cost string as well.
    EXPECT_FALSE(shown(p.chara_value[6]));
  }
}

// Whether the class is named follows ClassName_Cell. Type 0 has cells for classes 1 to 5 only, and
// type 5 is outside types 0 to 4, so both give -1 and the name stays hidden.
TEST_F(MapMenuPagesTest, DetailNamesTheClassOnlyWhereTheSheetHasACell) {
  MapMenuPagesBlock& p = m_->pages;
  struct Case {
    const char* name;
    int16_t class_type, chara_class;
    bool named;
  };
  const Case cases[] = {
      {"type 2, class 3", 2, 3, true},
      {"type 0, class 6 has no cell", 0, 6, false},
      {"type 5 is none of the types", 5, 1, false},
  };
  Place(Stand::kNoSquad, false, 10, 10, false);
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  // The map's test pictures hold no class-name sheet: a blank one stands in.
  if (p.chara_panel_picture < 0) p.chara_panel_picture = Texture_CreateBlank(256, 256, -1);
  // The page opens once for all cases; each case only changes the class data and shows the detail
  // again.
  const int16_t panel = static_cast<int16_t>(m_->panel.panel_a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The class type is read per character, so it is set on kChara's own record.
    g_CharaClassRecords[kChara].class_type = c.class_type;
    Chara(kChara).chara_class = c.chara_class;
    MapMenu_ShowCharaDetail(m_, kChara - 1);
    EXPECT_EQ(Window_IsItemVisible(panel, static_cast<int16_t>(p.chara_class)) != 0, c.named);
  }
}

// The top-left, in pixels of a `size` x `size` picture, of the piece an item shows.
std::vector<int> PieceOrigin(int16_t window, uint16_t item, float size = 256) {
  // An item with no object, or whose polygon cannot be locked, returns an empty vector, which
  // never matches an expected origin.
  const ObjectRecord* o = Object_GetPointer(Window_Get(window)->items[item].object_no);
  if (!o) return {};
  auto* v = static_cast<VERTEX_2D*>(Polygon_Lock(o->polygon_no));
  if (!v) return {};
  // The piece's top-left is the smallest u and the smallest v over all vertices, so the order of
  // the vertices does not matter.
  float u = v[0].u, t = v[0].v;
  for (int i = 1; i < Polygon_GetVertexCount(o->polygon_no); ++i) {
    u = std::min(u, v[i].u);
    t = std::min(t, v[i].v);
  }
  Polygon_Unlock(o->polygon_no);
  // The UVs are scaled to pixels and rounded to the nearest whole pixel. For example, u = 0.233
  // gives 59.65 + 0.5 = 60.15, which becomes 60.
  return {static_cast<int>(u * size + 0.5f), static_cast<int>(t * size + 0.5f)};
}

// The slot piece moves down by 20 pixels per place: y is 32, 52 and 72 for slots 0 to 2, and 92
// for no squad. The number piece is hidden for no squad and for squad 7.
TEST_F(MapMenuPagesTest, SquadPiecesShowThePlaceInTheSquadAndTheNumberedSquads) {
  const MapMenuPagesBlock& p = m_->pages;
  const int16_t panel = static_cast<int16_t>(m_->panel.panel_a);
  struct Case {
    const char* name;
    int16_t squad, slot;
    std::vector<int> slot_piece, number_piece;  // empty: hidden
  };
  const Case cases[] = {
      {"in no squad", -1, -1, {60, 92}, {}},
      {"first place of squad 0", 0, 0, {60, 32}, {140, 32}},
      {"third place of squad 3", 3, 2, {60, 72}, {160, 52}},
      {"second place of squad 5", 5, 1, {60, 52}, {160, 104}},
      {"a squad without a number piece", 7, 0, {60, 32}, {}},
  };
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chara(kChara).squad = c.squad;
    Chara(kChara).slot = c.slot;
    MapMenu_ShowCharaDetail(m_, kChara - 1);
    EXPECT_TRUE(Window_IsItemVisible(panel, static_cast<int16_t>(p.chara_squad_slot)));
    EXPECT_EQ(PieceOrigin(panel, p.chara_squad_slot), c.slot_piece);
    const bool numbered = !c.number_piece.empty();
    // ASSERT rather than EXPECT, so a hidden piece skips the origin check below.
    ASSERT_EQ(Window_IsItemVisible(panel, static_cast<int16_t>(p.chara_squad_number)) != 0, numbered);
    if (numbered) {
      EXPECT_EQ(PieceOrigin(panel, p.chara_squad_number), c.number_piece);
    }
  }
}

// A cost of 1001 is over the mana, so the row shows red under COMMAND_MENU_CHARA. Opened from
// COMMAND_MENU_INFO, the row keeps that colour and the level still shows, but the next-level
// column stays hidden.
TEST_F(MapMenuPagesTest, ViewedRosterKeepsTheRowColoursAndLeavesTheNextLevelColumnAlone) {
  const MapMenuPagesBlock& p = m_->pages;
  const int16_t list = static_cast<int16_t>(m_->list.list_window);
  auto colour = [&] {
    const ObjectRecord* o =
        Object_GetPointer(Window_Get(list)->items[p.chara_row_item[kChara - 1]].object_no);
    return std::vector<int>{o->red, o->green, o->blue};
  };
  auto next_shown = [&] { return Digit_Get(p.chara_next[0])->visible != 0; };
  Saved().roster[kChara] = 1;
  Place(Stand::kNoSquad, false, 10, 1001, false);
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  const std::vector<int> trained = colour();
  EXPECT_EQ(trained, (std::vector<int>{255, 128, 128}));
  MapMenu_ShowCharaDetail(m_, kChara - 1);
  ASSERT_TRUE(next_shown());
  // The next-level strings are hidden on close, so the check after reopening cannot see a
  // leftover.
  MapMenu_CloseAll(m_);
  ASSERT_FALSE(next_shown());

  m_->command_menu = COMMAND_MENU_INFO;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  EXPECT_EQ(colour(), trained);
  MapMenu_ShowCharaDetail(m_, kChara - 1);
  EXPECT_FALSE(next_shown());
  EXPECT_TRUE(Digit_Get(p.chara_value[0])->visible != 0);
}

TEST_F(MapMenuPagesTest, ClosingTheRosterHidesThePanelAndEveryDetailPiece) {
  const MapMenuPagesBlock& p = m_->pages;
  const int16_t panel = static_cast<int16_t>(m_->panel.panel_a);
  Place(Stand::kTrainingBase, false, 10, 10, false);
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  MapMenu_ShowCharaDetail(m_, kChara - 1);
  // Collects the panel items and digit strings that the detail shows, so one loop checks that each
  // is shown and then hidden.
  std::vector<uint16_t> items(std::begin(p.chara_caption), std::end(p.chara_caption));
  items.insert(items.end(), std::begin(p.chara_divider), std::end(p.chara_divider));
  for (uint16_t i : {p.chara_name, p.chara_squad_slot, p.chara_squad_number}) items.push_back(i);
  std::vector<int16_t> strings(std::begin(p.chara_value), std::end(p.chara_value));
  strings.insert(strings.end(), std::begin(p.chara_next), std::end(p.chara_next));
  strings.insert(strings.end(), std::begin(p.chara_marker), std::end(p.chara_marker));
  for (uint16_t i : items) EXPECT_TRUE(Window_IsItemVisible(panel, static_cast<int16_t>(i))) << i;
  for (int16_t s : strings) EXPECT_TRUE(Digit_Get(s)->visible != 0) << s;
  EXPECT_TRUE(Window_Get(panel)->visible);
  // The portrait shows when the character has a picture.
  items.push_back(p.chara_portrait);
  MapMenu_CloseAll(m_);
  for (uint16_t i : items) EXPECT_FALSE(Window_IsItemVisible(panel, static_cast<int16_t>(i))) << i;
  for (int16_t s : strings) EXPECT_FALSE(Digit_Get(s)->visible != 0) << s;
  EXPECT_FALSE(Window_Get(panel)->visible);
}

// The roster panel's strings stand where the page's table puts them, each right-aligned
// to its place inside the panel's margins (panel at (309, 61)); none reaches past the
// panel's right edge.
TEST_F(MapMenuPagesTest, TheRosterPanelsStringsStandAtTheirTablePlaces) {
  // Each right edge is worked out as the last glyph's left plus the string's advance, and must
  // equal 309 + 16 + x. For the cost this is 309 + 16 + 279 = 604, within the panel's edge of 309
  // + 308 = 617.
  const MapMenuPagesBlock& p = m_->pages;
  Place(Stand::kTrainingBase, false, 10, 10, false);
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_CHARAS, 0, 0);
  MapMenu_ShowCharaDetail(m_, kChara - 1);
  const struct {
    const char* name;
    int16_t string;
    float x, y;
  } places[] = {
      {"level", p.chara_value[0], 238, 48},         {"hit points", p.chara_value[1], 172, 89},
      {"rate 1", p.chara_value[2], 172, 115},       {"rate 2", p.chara_value[3], 172, 139},
      {"rate 3", p.chara_value[4], 172, 163},       {"tendency", p.chara_value[5], 269, 236},
      {"cost", p.chara_value[6], 279, 334},         {"mana", p.chara_value[7], 279, 352},
      {"next level", p.chara_next[0], 280, 48},     {"next hit points", p.chara_next[1], 274, 89},
      {"next rate 1", p.chara_next[2], 274, 115},   {"next rate 2", p.chara_next[3], 274, 139},
      {"next rate 3", p.chara_next[4], 274, 163},   {"> level", p.chara_marker[0], 254, 48},
      {"> hit points", p.chara_marker[1], 207, 89}, {"> rate 1", p.chara_marker[2], 207, 115},
      {"> rate 2", p.chara_marker[3], 207, 139},    {"> rate 3", p.chara_marker[4], 207, 163},
  };
  for (const auto& c : places) {
    SCOPED_TRACE(c.name);
    const DigitString* d = Digit_Get(c.string);
    // At least one glyph is needed, since the last glyph is read at count - 1.
    ASSERT_GT(d->count, 0);
    EXPECT_EQ(d->pos_x, c.x);
    EXPECT_EQ(d->pos_y, c.y);
    const ObjectRecord* last =
        Object_GetPointer(g_WindowManager.glyph_slots[d->glyphs[d->count - 1]].object_no);
    const float right = last->pos_x - last->pivot_x + d->advance;
    EXPECT_EQ(right, 309 + 16 + c.x) << "the right edge";
    // The top follows the same rule on y. For the level row, 61 + 16 + 48 gives 125.
    EXPECT_EQ(last->pos_y - last->pivot_y, 61 + 16 + c.y);
    EXPECT_LE(right, 309 + 308);
  }
}

// ---- Gate transfers ----------------------------------------------------------------

// Six owned or unowned cities with gates: base 1 both gate types, 2 and 6 type 10, 3
// type 11, 4 type 10 but not the player's, 5 owned without a gate. Every other base
// is nobody's and the player's squads stand nowhere until a test places them.
class MapMenuGateTest : public MapMenuPagesTest {
 protected:
  void SetUp() override {
    MapMenuPagesTest::SetUp();
    // Bases 1 to 36 are cleared first, so demo ownership and gates never reach the lists. Base 1's
    // slot from SetType2 is replaced here too.
    for (int16_t b = 1; b <= 36; ++b) {
      Saved().ownership[b] = 0;
      SetGates(b, {});
    }
    const std::pair<int16_t, std::vector<int16_t>> gates[] = {{1, {11, 10}}, {2, {10}}, {3, {11}},
                                                              {4, {10}},     {5, {}},   {6, {10}}};
    for (const auto& [base, types] : gates) {
      SetGates(base, types);
      // Base 4 gets a type 10 gate but no owner, which keeps it out of every list.
      Saved().ownership[base] = base == 4 ? 0 : 1;
    }
    // Squads 0 to 5 leave use; each test places the squads it needs.
    for (int16_t q = 0; q < 6; ++q) Saved().squads[q].in_use = 0;
  }
  void SetGates(int16_t base, const std::vector<int16_t>& types) {
    BaseRecord& r = Saved().bases[base];
    for (FacilitySlot& f : r.slot) f = {0, 0, 0};
    r.facility_count = 0;
    for (int16_t t : types) r.slot[r.facility_count++] = {t, 1, 1};
  }
  // A base of 0 or below puts the squad on the point with no base. A squad with visible set to
  // false counts as not on the map.
  void PutSquad(int16_t q, int16_t base, bool acted = false, bool visible = true) {
    SquadRecord& r = Saved().squads[q];
    r.in_use = 1;
    r.visible = visible ? 1 : 0;
    r.acted = acted ? 1 : 0;
    r.point = base > 0 ? Saved().bases[base].point : no_base_point_;
  }
  // The rows as stored: zero-based base numbers for the city page and squad numbers for the squad
  // page.
  std::vector<int16_t> Listed(int16_t page) const {
    const MapMenuRows& rows = m_->rows[page];
    return std::vector<int16_t>(rows.order, rows.order + rows.count);
  }
  bool CaptionShown() const {
    return Window_Get(static_cast<int16_t>(m_->list.caption_window))->visible != 0;
  }
  bool SquadWindowShown() const {
    return Window_Get(static_cast<int16_t>(m_->squad.windows[0].window))->visible != 0;
  }
};

// With flow 1, the owned cities with either gate are bases 1, 2, 3 and 6. With flow 2, a source
// that has type 11 lists the type 10 cities (1, 2, 6), and base 2 with type 10 alone lists the
// type 11 cities (1, 3).
TEST_F(MapMenuGateTest, CityListsTheGateCitiesToLeaveFromOrThoseTheSourceSendsTo) {
  struct Case {
    const char* name;
    int16_t flow, source;         // source as a base number
    std::vector<int16_t> listed;  // base - 1
  };
  const Case cases[] = {
      {"sources: owned cities with either gate", 1, 1, {0, 1, 2, 5}},
      {"from both gates to type 10, the source among them", 2, 1, {0, 1, 5}},
      {"from type 11 to type 10", 2, 3, {0, 1, 5}},
      {"from type 10 alone to type 11", 2, 2, {0, 2}},
      {"no flow lists nothing", 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_->transfer_flow = c.flow;
    // pick_source is zero-based, so base 3 is 2.
    m_->pick_source = static_cast<int16_t>(c.source - 1);
    MapMenu_BuildGateCityList(m_);
    EXPECT_EQ(std::vector<int16_t>(m_->build.city_list, m_->build.city_list + m_->build.city_count),
              c.listed);
  }
}

// Source rows are bases 1, 2, 3 and 6. Base 1 has no squad and base 3 only an invisible one, so
// both are greyed. Bases 2 and 6 are offered, even though the squad on base 6 has acted.
TEST_F(MapMenuGateTest, SourcesWithoutAVisibleSquadAreGreyAndRefusedAndEveryDestinationIsOffered) {
  PutSquad(0, 2);
  PutSquad(1, 3, false, false);  // not on the map
  PutSquad(2, 6, true);          // acted squads still make a source
  m_->command_menu = COMMAND_MENU_MAIN;
  struct Case {
    const char* name;
    int16_t flow;
    std::vector<int16_t> enabled;  // by row
  };
  const Case cases[] = {
      {"sources", 1, {0, 1, 0, 1}},
      {"destinations from base 2", 2, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_->transfer_flow = c.flow;
    // pick_source 1 is base 2. In the destinations case it sends to bases 1 and 3, and both are
    // offered.
    m_->pick_source = 1;
    MapMenu_OpenPage(m_, MAP_MENU_GATE_CITIES, 0, 0);
    const std::vector<int16_t> listed = Listed(MAP_MENU_GATE_CITIES);
    ASSERT_EQ(listed.size(), c.enabled.size());
    EXPECT_TRUE(CaptionShown());
    for (size_t k = 0; k < listed.size(); ++k) {
      SCOPED_TRACE(listed[k]);
      EXPECT_EQ(m_->list.row_enabled[k], c.enabled[k]);
      EXPECT_EQ(m_->list.badge[k], 0);
      // Hovering each row must set accept_city to the same value as the row's enabled flag.
      MapMenu_HoverRow(m_, MAP_MENU_GATE_CITIES, listed[k]);
      EXPECT_EQ(m_->accept_city, c.enabled[k]);
    }
    MapMenu_CloseAll(m_);
  }
  // Without rows the page shows no caption.
  for (int16_t b = 1; b <= 6; ++b) Saved().ownership[b] = 0;
  m_->transfer_flow = 1;
  MapMenu_OpenPage(m_, MAP_MENU_GATE_CITIES, 0, 0);
  EXPECT_TRUE(Listed(MAP_MENU_GATE_CITIES).empty());
  EXPECT_FALSE(CaptionShown());
}

// At base 1, squads 0, 3 and 4 are listed, and squad 1 on base 2 is not. Acted squad 3 gets badge
// 2 and is refused. At gateless base 5, squad 2 gets the same badge and refusal without having
// acted.
TEST_F(MapMenuGateTest, SquadPageGreysActedOrGatelessSquadsAndStillShowsThemInTheWindow) {
  struct Squad {
    int16_t q, base;
    bool acted;
  };
  struct Case {
    const char* name;
    int16_t source;  // base number
    std::vector<Squad> squads;
    std::vector<int16_t> listed, badge, accepted;
  };
  const Case cases[] = {
      {"at a gate city",
       1,
       {{0, 1, false}, {1, 2, false}, {3, 1, true}, {4, 1, false}},
       {0, 3, 4},
       {0, 2, 0},
       {1, 0, 1}},
      {"at a city without a gate", 5, {{2, 5, false}}, {2}, {2}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Squads are cleared for each case, so the first case's squads are not listed in the second.
    for (int16_t q = 0; q < 6; ++q) Saved().squads[q].in_use = 0;
    for (const Squad& q : c.squads) PutSquad(q.q, q.base, q.acted);
    m_->pick_source = static_cast<int16_t>(c.source - 1);
    MapMenu_OpenPage(m_, MAP_MENU_TRANSFER_SQUADS, 0, 0);
    ASSERT_EQ(Listed(MAP_MENU_TRANSFER_SQUADS), c.listed);
    EXPECT_TRUE(SquadWindowShown());
    // The squad window starts on the first listed squad and then follows each hovered row.
    EXPECT_EQ(m_->window_squad, c.listed[0]);
    for (size_t k = 0; k < c.listed.size(); ++k) {
      SCOPED_TRACE(c.listed[k]);
      EXPECT_EQ(m_->list.badge[k], c.badge[k]);
      EXPECT_EQ(m_->list.row_enabled[k], c.accepted[k]);
      MapMenu_HoverRow(m_, MAP_MENU_TRANSFER_SQUADS, c.listed[k]);
      EXPECT_EQ(m_->window_squad, c.listed[k]);
      EXPECT_EQ(m_->accept_squad, c.accepted[k]);
    }
    MapMenu_CloseAll(m_);
    EXPECT_FALSE(SquadWindowShown());
  }
}

TEST_F(MapMenuGateTest, SquadPageWithoutASquadAtTheSourceHidesTheWindow) {
  PutSquad(0, 1);
  m_->pick_source = 0;
  MapMenu_OpenPage(m_, MAP_MENU_TRANSFER_SQUADS, 0, 0);
  ASSERT_TRUE(SquadWindowShown());
  // The squad leaves; the page opens again on the same source.
  PutSquad(0, 2);
  // Passing through the city page makes the squad page build its list again for the same source.
  MapMenu_OpenPage(m_, MAP_MENU_GATE_CITIES, 0, 0);
  MapMenu_OpenPage(m_, MAP_MENU_TRANSFER_SQUADS, 0, 0);
  EXPECT_TRUE(Listed(MAP_MENU_TRANSFER_SQUADS).empty());
  EXPECT_FALSE(SquadWindowShown());
  EXPECT_EQ(m_->accept_squad, 0);
}

TEST_F(MapMenuGateTest, ATransferGoesFromSourceToSquadToDestinationAndBackByCancel) {
  PutSquad(4, 3);
  // Cleared first, so the 1 at the end can only come from the final decision.
  s_->move_pending = 0;
  // Each cancel gets page_frames of 10 and a release of mouse button 1. The edges are cleared
  // afterwards so that release does not reach the next call.
  auto cancel = [&] {
    m_->page_frames = 10;
    key_.mouse[1].released = true;
    MapMenu_Cancel(m_);
    key_.ClearEdges();
  };
  m_->command_menu = COMMAND_MENU_MAIN;
  m_->transfer_flow = 1;
  MapMenu_OpenPage(m_, MAP_MENU_GATE_CITIES, 0, 0);
  ASSERT_EQ(Listed(MAP_MENU_GATE_CITIES), (std::vector<int16_t>{0, 1, 2, 5}));
  // Base 3 to leave from, squad 4 there, then back from the destinations to the squads
  // and from the squads to the sources, and forward again.
  m_->pick_source = 2;
  MapMenu_Decide(m_);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_TRANSFER_SQUADS);
  ASSERT_EQ(Listed(MAP_MENU_TRANSFER_SQUADS), std::vector<int16_t>{4});
  m_->pick_squad = 4;
  MapMenu_Decide(m_);
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_GATE_CITIES);
  EXPECT_EQ(m_->transfer_flow, 2);
  // After the squad is chosen, the flow becomes 2 and lists the type 10 cities (bases 1, 2 and 6)
  // as destinations.
  EXPECT_EQ(Listed(MAP_MENU_GATE_CITIES), (std::vector<int16_t>{0, 1, 5}));
  cancel();
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_TRANSFER_SQUADS);
  // Cancelling back to the squads leaves pick_base on base 3 (zero-based 2) and lists squad 4
  // again.
  EXPECT_EQ(m_->pick_base, 2);
  EXPECT_EQ(Listed(MAP_MENU_TRANSFER_SQUADS), std::vector<int16_t>{4});
  cancel();
  ASSERT_EQ(MapMenu_GetPage(m_), MAP_MENU_GATE_CITIES);
  EXPECT_EQ(m_->transfer_flow, 1);
  m_->pick_source = 2;
  MapMenu_Decide(m_);
  m_->pick_squad = 4;
  MapMenu_Decide(m_);
  // pick_target 5 is base 6. The move arguments then read squad 4, from base 3, to base 6, given
  // as base numbers.
  m_->pick_target = 5;
  MapMenu_Decide(m_);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
  EXPECT_EQ(s_->move_pending, 1);
  EXPECT_EQ(s_->move_from_menu, 1);
  EXPECT_EQ((std::vector<int16_t>{s_->menu_move_args[0], s_->menu_move_args[1], s_->menu_move_args[2]}),
            (std::vector<int16_t>{4, 3, 6}));
  EXPECT_FALSE(SquadWindowShown());
}

// The roster page names a character's class from the class-name sheet the status
// screens use: every class of every type, and where each cell sits on the sheet.
TEST(ClassNameCells, EachTypeNamesItsClassesAndTheCellsFillTwoColumns) {
  // Cells run from class 1 up to the first class with no cell. Type 2 has ten classes and the
  // other types fewer, so class 11 has no cell for any type.
  const std::vector<int16_t> by_type[5] = {{9, 10, 11, 12, 13},
                                           {9, 10, 11, 12, 13},
                                           {1, 2, 3, 4, 5, 6, 7, 8, 12, 13},
                                           {16, 17, 19, 20, 18},
                                           {14, 15}};
  for (int16_t type = 0; type < 5; ++type) {
    SCOPED_TRACE(type);
    std::vector<int16_t> cells;
    for (int16_t cls = 1; ClassName_Cell(type, cls) >= 0; ++cls) cells.push_back(ClassName_Cell(type, cls));
    EXPECT_EQ(cells, by_type[type]);
    EXPECT_EQ(ClassName_Cell(type, 0), -1);
    EXPECT_EQ(ClassName_Cell(type, 11), -1);
  }
  // Types outside 0 to 4 have no cell for any class.
  for (int16_t type : {-1, 5}) EXPECT_EQ(ClassName_Cell(type, 1), -1);

  struct Cell {
    int32_t cell;
    bool on_sheet;
    float x, y;
  };
  // Cells 0 and 1 both sit at (0, 0). Cells 2 to 10 run down the first column in steps of 20, and
  // cells 11 to 20 run down a second column at x 122. For example, cell 12 is at (122, 20). Cells
  // 21 and -1 are off the sheet.
  const Cell cells[] = {{0, true, 0, 0},      {1, true, 0, 0},    {2, true, 0, 20},
                        {10, true, 0, 180},   {11, true, 122, 0}, {12, true, 122, 20},
                        {20, true, 122, 180}, {21, false, 0, 0},  {-1, false, 0, 0}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.cell);
    // Starting at -5 means a call that reports success without writing the origin fails the checks
    // below.
    float x = -5, y = -5;
    ASSERT_EQ(ClassName_CellOrigin(c.cell, &x, &y), c.on_sheet);
    if (!c.on_sheet) continue;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// ---- The point overview on the map ----------------------------------------------------

using MapMenuOverviewTest = MapMenuPagesTest;

// The overview's level badges are the pieces of the city overview page's rule: eight
// levels a row from (0, 98), levels 9 and 10 on the row below, level 0 apart.
TEST_F(MapMenuOverviewTest, TheIconsLevelBadgesFollowTheCityPagesPieces) {
  // Levels 1 to 8 step 16 pixels across from x 0, so level 8 sits at 112. Levels 9 and 10 start
  // the row at y 110, and level 0 follows them at x 32.
  const struct {
    int16_t level;
    std::vector<int> piece;
  } cases[] = {{1, {0, 98}}, {2, {16, 98}}, {8, {112, 98}}, {9, {0, 110}}, {10, {16, 110}}, {0, {32, 110}}};
  MapMenu_ResetOverview(m_);
  const int16_t win = static_cast<int16_t>(m_->panel.panel_a);
  for (const auto& c : cases) {
    // Sets icon 2 with the case's level and checks that icon's badge, with the picture scaled by
    // MAP_MENU_SMALL_SLOT_SIZE.
    MapMenu_SetOverviewIcon(m_, 2, 1, c.level, 0);
    EXPECT_EQ(PieceOrigin(win, m_->squad.badge[2], MAP_MENU_SMALL_SLOT_SIZE), c.piece) << "level " << c.level;
  }
}

// Leaving the map's overview closes the city pages' windows with it: the tip of the
// icon under the pointer does not stay behind on the map.
TEST_F(MapMenuOverviewTest, HidingTheOverviewTakesTheFacilityTipAlong) {
  const int16_t base = 1;
  // The tip needs a facility on base 1 to show under icon 0.
  ASSERT_GT(World_CountFacilities(base), 0);
  MapMenu_ResetOverview(m_);
  MapMenu_ShowPoint(m_, World_GetBasePoint(base), -1);
  MapMenu_SetOverviewPosition(m_, 331, 16);
  const int16_t win = static_cast<int16_t>(m_->panel.panel_a);
  float p[2];
  Window_GetItemScreenPos(p, win, static_cast<int16_t>(m_->squad.icon[0]));
  // The pointer is placed 4 pixels right and down from icon 0's screen position, so the tip run
  // finds that icon as row 0.
  g_System.mouse[0] = static_cast<int32_t>(p[0]) + 4;
  g_System.mouse[1] = static_cast<int32_t>(p[1]) + 4;
  MapMenu_RunOverviewTip(m_);
  const int16_t tip = static_cast<int16_t>(m_->build.tip_window);
  ASSERT_EQ(m_->tip_row, 0);
  ASSERT_TRUE(Window_Get(tip)->visible);
  // Hiding the overview must hide the tip, the panel, every icon and the three dividers, not just
  // the panel.
  MapMenu_HideOverview(m_);
  EXPECT_FALSE(Window_Get(tip)->visible);
  EXPECT_FALSE(Window_Get(win)->visible);
  for (int i = 0; i < OVERVIEW_ICONS; ++i) EXPECT_FALSE(Visible(win, m_->squad.icon[i])) << i;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Visible(win, m_->squad.divider[i])) << i;
}

}  // namespace
