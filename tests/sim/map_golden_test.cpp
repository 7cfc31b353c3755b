// Golden frames of the demo map at a new game: the tilted board with the sky behind
// it and squad 0 on its first base, and the same view flat; an enemy squad growing in
// on point 20, and the same squad halfway along its road to point 11 under the
// emphasis sprite.
#include "OBJECT/object.h"
#include "SYSTEM/system_map_words.h"
#include "sim/map_moves.h"
#include "sim/map_view.h"
#include "tests/OBJECT/golden.h"
#include "tests/sim/map_fixture.h"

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
