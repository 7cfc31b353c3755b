// Golden frames of the demo map at a new game: the tilted board with the sky behind
// it and squad 0 on its first base, and the same view flat.
#include "OBJECT/object.h"
#include "SYSTEM/system_map_words.h"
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

}  // namespace
