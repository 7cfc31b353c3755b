// Golden frames of the demo map at a new game: the tilted board with the sky behind
// it and squad 0 on its first base, the same view flat, the stage's briefing over the
// dimmed board, an enemy squad growing in on point 20, and the same squad halfway
// along its road to point 11 under the emphasis sprite; the command menu opened on the
// open map with the status panel, and its system menu beside it.
#include <cstdlib>
#include <memory>
#include <vector>

#include "COMMON_TASK/glyph_draw.h"
#include "OBJECT/object.h"
#include "SYSTEM/system_map_words.h"
#include "host/gfx/glyph.h"
#include "sim/map_menu.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "sim/sim_script.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_fixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tools/common/archive_pair.h"
#include "tools/script/script_asm.h"

namespace {

class MapGolden : public MapSceneTest {
 protected:
  bool LandscapeTiles() const override { return true; }
};

TEST_F(MapGolden, TheDemoMapAtANewGame) {
  Enter();
  Frame(MAP_OPENING_FRAMES);
  EXPECT_EQ(test::compare_golden("map_new_game", Draw()), "");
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
  MapMenu_DoCommand(s_->menu, COMMAND_MENU_MAIN, 6);
  Frame(2);
  EXPECT_EQ(test::compare_golden("map_menu_system", Draw()), "");
}

TEST_F(MapGolden, AnEnemySquadGrowsInOnPoint20) {
  Enter();
  ASSERT_TRUE(Settle());
  MapView_LookAt(s_, 820, 480, 0);
  Map_SetPhase(s_, 8, -1, 1, 20, 0);
  Frame(12);
  EXPECT_EQ(s_->phase, 8);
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

}  // namespace
