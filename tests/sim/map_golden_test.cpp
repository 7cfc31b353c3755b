// Golden frames of the demo map at a new game: the tilted board with the sky behind
// it and squad 0 on its first base, the same view flat, the stage's briefing over the
// dimmed board, an enemy squad growing in on point 20, the same squad halfway along
// its road to point 11 under the emphasis sprite, squad 0's destination chosen, the
// marks of points 41 and 43; the command menu opened on the open map with the status
// panel, and its system menu beside it.
#include <cstdlib>
#include <memory>
#include <vector>

#include "COMMON_TASK/glyph_draw.h"
#include "OBJECT/object.h"
#include "SYSTEM/world/system_map_words.h"
#include "host/gfx/glyph.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_art.h"
#include "sim/sim_script.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_player_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/common/archive_pair.h"
#include "tools/script/script_asm.h"

namespace {

class MapGolden : public MapPlayerTest {
 protected:
  bool LandscapeTiles() const override { return true; }
};

TEST_F(MapGolden, TheDemoMapAtANewGame) {
  Enter();
  Frame(MAP_OPENING_FRAMES);
  EXPECT_EQ(test::compare_golden("map_new_game", Draw()), "");
}

// The board at the corners the look-at can reach, tilted and flat: the border column
// and row of the tile pictures fill the grid to its edges, so no black band shows
// beside or above the landscape, and the last column of pictures shows at the right.
TEST_F(MapGolden, TheBoardAtItsCorners) {
  struct Case {
    const char* golden;
    int16_t view_mode;
    float x, y;
  };
  for (const Case c : {Case{"map_corner_top_left", 0, 0, 0}, Case{"map_corner_bottom_right", 0, 5000, 5000},
                       Case{"map_corner_flat_top_left", 1, 0, 0}}) {
    SCOPED_TRACE(c.golden);
    Again(false);
    System_SetMapViewMode(c.view_mode);
    Enter();
    Frame(MAP_OPENING_FRAMES);
    MapView_LookAt(s_, c.x, c.y, 0);
    Frame();
    EXPECT_EQ(test::compare_golden(c.golden, Draw()), "");
  }
  System_SetMapViewMode(0);
}

TEST_F(MapGolden, TheFlatView) {
  System_SetMapViewMode(1);
  Enter();
  Frame(MAP_OPENING_FRAMES);
  EXPECT_EQ(test::compare_golden("map_flat_view", Draw()), "");
  System_SetMapViewMode(0);
}

// The demo's briefing, map script 1, started by the script phase as the stage's
// first event starts it: the board dimmed, both portraits in, and the first message
// typed in its frame, waiting for a click.
TEST_F(MapGolden, TheBriefingOverTheDimmedMap) {
  archive_pair::Bytes text;
  ASSERT_TRUE(archive_pair::read_whole(TALVIN_DEMO_MAP_SCRIPTS, &text));
  const script_asm::Result scripts = script_asm::assemble(
      {{TALVIN_DEMO_MAP_SCRIPTS, std::string(text.begin(), text.end())}}, script_asm::kSimArchive);
  ASSERT_TRUE(scripts.ok);
  std::vector<test::Bytes> entries(static_cast<size_t>(scripts.scripts.rbegin()->first) + 1);
  for (const auto& [n, bytes] : scripts.scripts) entries[static_cast<size_t>(n)] = test::scrambled(bytes);
  test::write_archive(gfx_->dir(), 7, test::build_archive(entries));
  std::srand(1);
  // The message is drawn in the font the game uses.
  const auto font = host::gfx::GlyphFont::create({20, ""});
  ASSERT_TRUE(font) << "no Japanese font found (fonts-ipafont-gothic)";
  Glyph_SetFont(font.get());
  struct FontBack {
    ~FontBack() { Glyph_SetFont(nullptr); }
  } font_back;

  Enter();
  ASSERT_TRUE(Settle());
  Map_SetPhase(s_, 1, 1, 1, -1, -1);
  const SimScriptTask* t = Sim_GetTask(s_);
  for (int f = 0; f < 300 && t->state != SIM_STATE_CLICK; ++f) Frame();
  ASSERT_EQ(t->state, SIM_STATE_CLICK);
  EXPECT_EQ(s_->message_ready, 1);
  EXPECT_EQ(test::compare_golden("map_briefing", Draw()), "");
}

// A click at (200, 150) of the open map: the main menu there, the status panel on the
// right (the click was on the left half) with the new game's totals; then the system
// menu 64 pixels to the right and below.
TEST_F(MapGolden, TheCommandMenuAndItsSystemMenu) {
  g_System.saved.play_time_min = 125;
  Enter();
  ASSERT_TRUE(Settle());
  MapMenu_PlaceCommandMenus(s_->menu, 200, 150);
  MapMenu_OpenCommandPage(s_->menu);
  s_->menu_open = 1;
  Frame(2);
  EXPECT_EQ(test::compare_golden("map_menu_main", Draw()), "");
  MapMenu_DoCommand(s_->menu, COMMAND_MENU_MAIN, COMMAND_ITEM_MAIN_SYSTEM);
  Frame(2);
  EXPECT_EQ(test::compare_golden("map_menu_system", Draw()), "");
}

TEST_F(MapGolden, AnEnemySquadGrowsInOnPoint20) {
  Enter();
  ASSERT_TRUE(Settle());
  MapView_LookAt(s_, 820, 480, 0);
  Map_SetPhase(s_, 8, -1, 1, 20, 0);
  Frame(12);
  EXPECT_EQ(s_->phase.current, 8);
  EXPECT_EQ(test::compare_golden("map_enemy_grow_in", Draw()), "");
}

// The enemy phase picks the squad, emphasises it, decides over its 60-frame beat and
// walks it towards its destination (point 9, through 11).
TEST_F(MapGolden, AnEnemySquadHalfwayAlongItsRoad) {
  Enter();
  ASSERT_TRUE(Settle());
  MapView_LookAt(s_, 820, 480, 0);
  Map_SetPhase(s_, 8, -1, 1, 20, 0);
  Frame(21);
  ASSERT_GE(s_->effect_squad, 6);
  s_->side = 1;
  World_SetPhaseSide(1);
  Map_SetPhase(s_, 2, -1, -1, -1, -1);
  Frame(61 + MAP_WALK_FRAMES / 2);
  EXPECT_EQ(s_->move_pending, 1);
  EXPECT_EQ(s_->move_destination, 11);
  EXPECT_EQ(s_->emphasis_squad, s_->effect_squad);
  EXPECT_EQ(test::compare_golden("map_enemy_walk", Draw()), "");
}

// Squad 0 chosen with 1: zoomed in, its neighbours 10 and 14 pulsing (point 14
// locked, with the lock sign), the ghost under the pointer on point 10 and the
// destination marker there.
TEST_F(MapGolden, ChoosingSquad0sDestination) {
  World_SetPointLocked(14, 1);
  Ready();
  key_.keys[2].released = true;
  Frame(20);
  ASSERT_EQ(s_->move_select, 1);
  PointAtPoint(10);
  Frame(12);
  ASSERT_EQ(s_->hover_destination, 10);
  EXPECT_EQ(test::compare_golden("map_move_choice", Draw()), "");
  World_SetPointLocked(14, 0);
}

// Mark 2 on point 41 (the circle turning on the board) and mark 4 on point 43 (the
// arrow over its pulse ring), as the map start rebuilds them from the saved game.
TEST_F(MapGolden, TheMarksOnPoints41And43) {
  World_SetPointMarker(41, 2);
  World_SetPointMarker(43, 4);
  Enter();
  ASSERT_TRUE(Settle());
  MapView_LookAt(s_, 720, 560, 0);
  Frame(60);
  EXPECT_EQ(test::compare_golden("map_marks", Draw()), "");
}

// The enemy's side banner full in over the dimmed board.
TEST_F(MapGolden, TheEnemySideBanner) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  s_->side = 1;
  Map_SetPhase(s_, 3, 6, -1, -1, -1);
  Frame(41);
  ASSERT_EQ(s_->phase.current, 3);
  EXPECT_EQ(test::compare_golden("map_enemy_side_banner", Draw()), "");
}

// The result screen of stage 0 won in ten turns by character 3: the figures with the
// rank and the portrait, then the page of the rank's bonus lines.
TEST_F(MapGolden, TheResultScreenAndItsBonusLines) {
  Enter();
  ASSERT_TRUE(Settle());
  World_SetStageNo(1);
  World_ClearMapStats();
  for (int t = 0; t < 10; ++t) World_CountTurn();
  for (int n = 0; n < 3; ++n) World_CountSquadDefeated(0);
  World_AddCharaDefeats(3, 3);
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  Map_SetPhase(s_, 16, -1, -1, -1, -1);
  while (s_->phase.frame != 198) Frame();
  Frame(3);
  EXPECT_EQ(test::compare_golden("map_result_figures", Draw()), "");
  key_.keys[28].pressed = true;
  Frame();
  while (s_->phase.frame != 497) Frame();
  EXPECT_EQ(test::compare_golden("map_result_bonus_lines", Draw()), "");
}

// The game-over caption over the dimmed board, waiting for a click.
TEST_F(MapGolden, TheGameOverCaption) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_SetPhase(s_, 14, 1000, -1, -1, -1);
  Frame(64);
  ASSERT_EQ(s_->phase.frame, 60);
  EXPECT_EQ(test::compare_golden("map_game_over", Draw()), "");
}

// The notice of a base taken by squad 0: character 3's tendency gained, in the window
// full in under its banner.
TEST_F(MapGolden, ACaptureNotice) {
  Enter();
  ASSERT_TRUE(Settle());
  Map_PushEvent(s_, 2, -1, -1, -1, -1);
  Map_QueueNotice(s_, 4, 3, 5, 2, 0);
  Map_PopEvent(s_);
  Frame(40);
  ASSERT_EQ(s_->phase.current, 11);
  EXPECT_EQ(test::compare_golden("map_capture_notice", Draw()), "");
}

}  // namespace
