// The command menu's demolish, return-to-mana and help pages on a map set up in each
// test: which rows each lists, how they show, what the detail accepts and what
// deciding a row does.
#include <string>
#include <vector>

#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "SYSTEM/system.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_world.h"
#include "sim/menu/map_menu.h"
#include "tests/sim/map_menu_fixture.h"

namespace {

// The city every test sets up; OpenDemolish stores it one lower in pick_base, so city 1 is pick
// base 0.
constexpr int16_t kCity = 1;

// Helpers that write the saved game directly, open pages, and read back what the list, panels and
// digit strings show.
class MapMenuStorePagesTest : public MapMenuFixture {
 protected:
  SavedGameState& Saved() { return g_System.saved; }
  // The city's slots as given, the rest empty.
  void SetSlots(int16_t city, const std::vector<FacilitySlot>& slots) {
    // Clears every slot, then copies the given ones from slot 0 on. Only nonzero types are
    // counted, so {{2,1,1},{0,0,0},{11,1,0},{3,2,1}} leaves a gap at slot 1 and a facility_count
    // of 3. The vector must fit in r.slot.
    BaseRecord& r = Saved().bases[city];
    for (FacilitySlot& f : r.slot) f = {0, 0, 0};
    r.facility_count = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      r.slot[i] = slots[i];
      if (slots[i].type != 0) ++r.facility_count;
    }
  }
  // One training order at a base, or none for base 0.
  void SetTraining(int16_t base) {
    // Empties the whole queue first, so an order from an earlier case cannot linger.
    for (TrainingOrder& o : Saved().training_queue) o = {};
    // The second field is the base the order names; the demolish cases rely on it matching, or not
    // matching, the city.
    if (base != 0) Saved().training_queue[0] = {1, base, 2, 5, 1, 0, 3};
  }
  // The item table is indexed by the row's value (a slot or character number), not by its position
  // in the list. An item without an object yields an empty vector, which never equals a colour.
  std::vector<int> ItemColour(const uint16_t* items, int16_t value) {
    // Items live in the list window, so the page must already be open.
    const int16_t list = static_cast<int16_t>(m_->list.list_window);
    const ObjectRecord* o = Object_GetPointer(Window_Get(list)->items[items[value]].object_no);
    if (!o) return {};
    return {o->red, o->green, o->blue};
  }
  // The page's listed values in display order; only the first count entries of order are
  // meaningful.
  std::vector<int16_t> Rows(int16_t page) {
    const MapMenuRows& rows = m_->rows[page];
    return std::vector<int16_t>(rows.order, rows.order + rows.count);
  }
  void OpenDemolish(int16_t city) {
    // Sets the flow and the base before opening, because the page reads both when it builds its
    // rows.
    m_->command_menu = COMMAND_FLOW_DEMOLISH;
    m_->pick_base = static_cast<int16_t>(city - 1);
    MapMenu_OpenPage(m_, MAP_MENU_DEMOLISH, 0, 0);
  }

  // The text a digit string shows, read back from its glyph codes.
  static std::string Text(int16_t s) {
    // Each glyph is matched against the codes of "-%0123456789" in turn. Any other character drops
    // out, so only numbers, signs and percents read back.
    const DigitString* d = Digit_Get(s);
    std::string out;
    for (int i = 0; i < d->count; ++i)
      for (char c : std::string("-%0123456789"))
        if (g_WindowManager.glyph_slots[d->glyphs[i]].code == Digit_CodeOf(c)) out += c;
    return out;
  }
};

// ---- Page 8 ------------------------------------------------------------------------

TEST_F(MapMenuStorePagesTest, DemolishListsTheFilledSlotsAndHoldsATrainingFacilityWhileAnOrderNamesTheCity) {
  // Slot 0 training (type 2), slot 1 empty, slot 2 a fixed gate, slot 3 a removable type 3.
  SetSlots(kCity, {{2, 1, 1}, {0, 0, 0}, {11, 1, 0}, {3, 2, 1}});
  // White marks a row that can be chosen, grey one that cannot, and the blue tint a facility or
  // character busy training.
  const std::vector<int> kWhite{255, 255, 255}, kGrey{128, 128, 128}, kBusy{128, 128, 255};
  struct RowLook {
    std::vector<int> colour;
    int16_t badge, enabled, accept;
  };
  // Only the training slot's look changes from case to case; the gate and the type 3 slot look the
  // same in every case.
  struct Case {
    const char* name;
    int16_t training_base;
    RowLook training_slot;
  };
  const Case cases[] = {
      {"an order names the city", kCity, {kBusy, 3, 0, 0}},
      {"the order is at another city", 2, {kWhite, 0, 1, 1}},
      {"the training has ended", 0, {kWhite, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTraining(c.training_base);
    OpenDemolish(kCity);
    // Slot 1 is empty, so the list skips from 0 to 2.
    ASSERT_EQ(Rows(MAP_MENU_DEMOLISH), (std::vector<int16_t>{0, 2, 3}));
    // The gate, whose last field is 0, is grey and disabled and offers nothing; the type 3 slot is
    // always white and accepted.
    const RowLook looks[3] = {c.training_slot, {kGrey, 0, 0, 0}, {kWhite, 0, 1, 1}};
    for (int16_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      // Colour is looked up by slot value, while badge and row_enabled are indexed by row position
      // k.
      const int16_t slot = m_->rows[MAP_MENU_DEMOLISH].order[k];
      EXPECT_EQ(ItemColour(m_->pages.slot_row_item, slot), looks[k].colour);
      EXPECT_EQ(m_->list.badge[k], looks[k].badge);
      EXPECT_EQ(m_->list.row_enabled[k], looks[k].enabled);
      MapMenu_ShowSlotDetail(m_, slot);
      EXPECT_EQ(m_->accept_slot, looks[k].accept);
    }
    MapMenu_ShowSlotDetail(m_, 1);  // the empty slot offers nothing
    EXPECT_EQ(m_->accept_slot, 0);
    // Closes everything so the next case opens the page from scratch.
    MapMenu_CloseAll(m_);
  }
}

TEST_F(MapMenuStorePagesTest, SlotDetailShowsWhatTheFacilityGivesAndReturnsAndDecidingTakesItDown) {
  // The second field is the level: slot 0 is a type 3 at level 2, so its preview must match
  // World_GetFacilityRecord(3, 2).
  SetSlots(kCity, {{3, 2, 1}, {2, 1, 1}});
  SetTraining(0);
  // A known stock lets the refund be checked exactly: 40 plus the record's cost.
  Saved().mana_stock = 40;
  OpenDemolish(kCity);
  FacilityPreview p{};
  ASSERT_NE(MapMenu_GetSlotPreview(m_, &p, 0), nullptr);
  const FacilityRecord* r = World_GetFacilityRecord(3, 2);
  ASSERT_GT(r->cost, 0);
  EXPECT_EQ(p.level, 2);
  EXPECT_EQ(p.space, r->space);
  EXPECT_EQ(p.cost, r->cost);
  EXPECT_EQ(p.turns, 0);
  // Slot 5 lies past the filled slots and gives no preview.
  EXPECT_EQ(MapMenu_GetSlotPreview(m_, &p, 5), nullptr);

  const MapMenuBuildBlock& b = m_->build;
  // Set so the test can show that the slot detail resets the build turns to 0.
  m_->build_turns = 7;
  MapMenu_ShowSlotDetail(m_, 0);
  EXPECT_EQ(m_->build_turns, 0);
  EXPECT_EQ(Digit_Get(b.detail_cost)->visible, 1);
  EXPECT_EQ(Digit_Get(b.detail_mana)->visible, 1);
  // Six bonuses, level and space show; the requirements and turns do not.
  for (int i = 0; i < MAP_MENU_DETAIL_VALUES; ++i)
    EXPECT_EQ(Digit_Get(b.detail_value[i])->visible, i < 8) << i;
  const int16_t panel = static_cast<int16_t>(m_->panel.panel_c);
  for (int k = 0; k < MAP_MENU_DETAIL_LABELS; ++k)
    EXPECT_EQ(Window_IsItemVisible(panel, static_cast<int16_t>(b.detail_label[k])) != 0,
              k < 8 || k == 16 || k == 17)
        << k;
  EXPECT_EQ(m_->accept_slot, 1);

  m_->pick_slot = 0;
  // Deciding demolishes the picked slot. Slot 1 keeps its place rather than moving down, the count
  // drops from 2 to 1, the cost goes back into the stock, and the menu and panel C close.
  MapMenu_Decide(m_);
  EXPECT_EQ(World_GetFacilityType(kCity, 0), 0);
  EXPECT_EQ(World_GetFacilityType(kCity, 1), 2);
  EXPECT_EQ(Saved().bases[kCity].facility_count, 1);
  EXPECT_EQ(World_GetManaStock(), 40 + r->cost);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
  EXPECT_EQ(Window_Get(panel)->visible, 0);
}

// ---- Page 9 ------------------------------------------------------------------------

TEST_F(MapMenuStorePagesTest, ReturnListsThePresentLaterCharactersAndRefusesThoseInSquadsOrTraining) {
  // Clears characters 1 to 27 so that only those marked below are present.
  for (int16_t k = 1; k <= 27; ++k) Saved().roster[k] = 0;
  struct Present {
    int16_t chara;
    bool in_squad, training;
  };
  // 13 and 23 are present but never returnable.
  const Present present[] = {{13, false, false}, {14, true, false},  {15, false, true}, {16, true, true},
                             {18, false, false}, {22, false, false}, {23, false, false}};
  for (const Present& c : present) {
    Saved().roster[c.chara] = 1;
    CharaRecord& r = Chara(c.chara);
    // -1 means no squad.
    r.squad = c.in_squad ? 2 : -1;
    r.training = c.training ? 1 : 0;
  }
  MapMenu_OpenPage(m_, MAP_MENU_RETURN, 0, 0);
  // Rows are zero-based, one below the character: 13, 14, 15, 17 and 21 are characters 14, 15, 16,
  // 18 and 22. Characters 13 and 23 fall outside the page's range.
  ASSERT_EQ(Rows(MAP_MENU_RETURN), (std::vector<int16_t>{13, 14, 15, 17, 21}));
  struct Row {
    std::vector<int> colour;
    int16_t badge, enabled;
  };
  // Being in a squad outweighs training: character 16 has both and shows grey without the badge.
  const Row rows[] = {{{128, 128, 128}, 0, 0},  // in a squad
                      {{128, 128, 255}, 3, 0},  // in training
                      {{128, 128, 128}, 0, 0},  // in a squad, and training
                      {{255, 255, 255}, 0, 1},
                      {{255, 255, 255}, 0, 1}};
  // A row can be accepted exactly when it is enabled.
  for (int16_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const int16_t value = m_->rows[MAP_MENU_RETURN].order[k];
    EXPECT_EQ(ItemColour(m_->pages.chara_row_item, value), rows[k].colour);
    EXPECT_EQ(m_->list.badge[k], rows[k].badge);
    EXPECT_EQ(m_->list.row_enabled[k], rows[k].enabled);
    MapMenu_ShowReturnDetail(m_, value);
    EXPECT_EQ(m_->accept_refund, rows[k].enabled);
  }
  MapMenu_ShowReturnDetail(m_, 12);  // character 13 is not this page's
  EXPECT_EQ(m_->accept_refund, 0);
}

TEST_F(MapMenuStorePagesTest, ReturnDetailShowsTheTotalCostAndTheStockAndDecidingTurnsTheCharacterToMana) {
  // The page works with value kReturned - 1, which is 13.
  constexpr int16_t kReturned = 14;  // the demo's character with a growth table among 14..22
  for (int16_t k = 1; k <= 27; ++k) Saved().roster[k] = 0;
  Saved().roster[kReturned] = 1;
  CharaRecord& r = Chara(kReturned);
  r.squad = -1;
  r.training = 0;
  // Level 4 shows as the detail's first value.
  Chara_SetLevel(kReturned, 4, 0);
  const int32_t total = Chara_GetTotalCost(kReturned);
  ASSERT_GT(total, 0);
  // Mana and stock differ so that the seventh value is seen to show the stock, 55, not the 7.
  Saved().mana = 7;
  Saved().mana_stock = 55;
  m_->pick_base = 3;
  m_->command_menu = COMMAND_MENU_CHARA;
  MapMenu_OpenPage(m_, MAP_MENU_RETURN, 0, 0);
  // The total cost fills value 6 in green, and the next-level figures hide.
  MapMenu_ShowReturnDetail(m_, kReturned - 1);
  const MapMenuPagesBlock& p = m_->pages;
  EXPECT_EQ(Text(p.chara_value[0]), "4");
  EXPECT_EQ(Text(p.chara_value[6]), std::to_string(total));
  EXPECT_EQ(Digit_Get(p.chara_value[6])->green, 255);
  EXPECT_EQ(Text(p.chara_value[7]), "55");
  for (int16_t s : p.chara_next) EXPECT_EQ(Digit_Get(s)->visible, 0);
  // pick_base keeps its 3, so opening the return detail does not change the picked base.
  EXPECT_EQ(m_->pick_base, 3);  // the roster page's training check is not run here
  const int16_t panel = static_cast<int16_t>(m_->panel.panel_a);
  auto shown = [&](uint16_t item) { return Window_IsItemVisible(panel, static_cast<int16_t>(item)) != 0; };
  for (uint16_t item : p.chara_caption) EXPECT_TRUE(shown(item));
  for (uint16_t item : p.chara_divider) EXPECT_TRUE(shown(item));
  EXPECT_TRUE(shown(p.chara_squad_slot));  // the place for none
  EXPECT_FALSE(shown(p.chara_squad_number));
  ASSERT_EQ(m_->accept_refund, 1);

  m_->pick_refund = kReturned - 1;
  // Deciding adds the total to the stock, e.g. 55 plus total, and resets the character to level 1.
  // The panel, its captions and its values then hide.
  MapMenu_Decide(m_);
  EXPECT_EQ(World_GetManaStock(), 55 + total);
  EXPECT_EQ(Chara(kReturned).level, 1);
  EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
  EXPECT_EQ(Window_Get(panel)->visible, 0);
  EXPECT_FALSE(shown(p.chara_caption[0]));
  EXPECT_EQ(Digit_Get(p.chara_value[6])->visible, 0);
}

// ---- Page 16 -----------------------------------------------------------------------

TEST_F(MapMenuStorePagesTest, HelpListsTheStagesBriefingThenTheExplanationsSeen) {
  // Entry 0 is the stage's briefing, given only for stages 0 to 29. Seen scripts add their table
  // entries, sorted by entry: scripts 84, 9 and 8 give 1, 2 and 23 whatever order they were marked
  // in.
  struct Case {
    const char* name;
    int16_t stage;
    std::vector<int16_t> seen;  // scripts
    std::vector<int16_t> rows;  // entries
  };
  const Case cases[] = {
      {"nothing seen", 0, {}, {0}},
      {"seen, in the table's order", 3, {84, 9, 8}, {0, 1, 2, 23}},
      {"the briefing itself is no explanation", 0, {6}, {0}},
      {"the last stage", 29, {}, {0}},
      {"a stage past the table has no briefing", 30, {9}, {2}},
      {"nor has a negative stage", -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets every table script and the stage-0 briefing, script 6, so that one case's marks
    // cannot carry into the next.
    for (int16_t s : HELP_SCRIPT) System_SetSimScriptSeen(s, 0);
    System_SetSimScriptSeen(6, 0);
    for (int16_t s : c.seen) System_SetSimScriptSeen(s, 1);
    Saved().stage_no = c.stage;
    MapMenu_BuildHelpList(m_);
    EXPECT_EQ(Rows(MAP_MENU_HELP), c.rows);
  }
}

// Only script 9 is seen, so every case lists entries 0 and 2, and entry 2 replays script 9.
TEST_F(MapMenuStorePagesTest, DecidingAHelpEntryReplaysItsScriptAsTheScriptPhaseAndClosesTheMenu) {
  for (int16_t s : HELP_SCRIPT) System_SetSimScriptSeen(s, 0);
  System_SetSimScriptSeen(9, 1);
  struct Case {
    const char* name;
    int16_t stage, entry, script;
  };
  const Case cases[] = {
      {"the briefing of stage 0", 0, 0, 6},
      {"the briefing of stage 27", 27, 0, 158},
      {"an explanation", 0, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved().stage_no = c.stage;
    MapMenu_OpenPage(m_, MAP_MENU_HELP, 0, 0);
    ASSERT_EQ(Rows(MAP_MENU_HELP), (std::vector<int16_t>{0, 2}));
    for (int16_t k = 0; k < 2; ++k) {
      EXPECT_EQ(ItemColour(m_->pages.help_row_item, m_->rows[MAP_MENU_HELP].order[k]),
                (std::vector<int>{255, 255, 255}));
      EXPECT_EQ(m_->list.row_enabled[k], 1);
      EXPECT_EQ(m_->list.badge[k], 0);
    }
    // Opens the facility tip so the test can see that deciding hides it.
    MapMenu_ShowFacilityTip(m_, 1, 1, 1);
    ASSERT_EQ(Window_Get(static_cast<int16_t>(m_->build.tip_window))->visible, 1);
    // Cleared so that the checks below see only what this decision requests.
    s_->script_stop_request = 0;
    s_->phase.event_count = 0;
    m_->pick_page16 = c.entry;
    MapMenu_Decide(m_);
    // Deciding asks the running script to stop, sets the phase to 1 with the chosen script as its
    // first argument, and queues one event of type 2.
    EXPECT_EQ(s_->script_stop_request, 1);
    EXPECT_EQ(s_->phase.current, 1);
    EXPECT_EQ(s_->phase.args[0], c.script);
    ASSERT_EQ(s_->phase.event_count, 1);
    EXPECT_EQ(s_->phase.events[0].type, 2);
    EXPECT_EQ(MapMenu_GetPage(m_), MAP_MENU_CLOSED);
    EXPECT_EQ(Window_Get(static_cast<int16_t>(m_->build.tip_window))->visible, 0);
    EXPECT_EQ(Window_Get(static_cast<int16_t>(m_->list.list_window))->visible, 0);
  }
}

}  // namespace
