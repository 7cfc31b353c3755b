// The map view's rules on the demo map: where a look-at lands and which tile it
// shows, the look-at floor of the small maps, a look-at within the shown tile that
// copies nothing, and the offsets of squads that share a point.
#include <utility>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_world_setup.h"
#include "sim/map_view.h"
#include "tests/sim/map_fixture.h"

namespace {

using MapViewTest = MapSceneTest;

TEST_F(MapViewTest, LookAtClampsTheCampaignMapAndPicksTheTile) {
  Enter();
  struct Case {
    float x, y;
    int32_t view_x, view_y, tile_x, tile_y;
  };
  const Case cases[] = {
      {0, 0, 128, 240, 0, 0},     {5000, 5000, 1407, 1679, 4, 5}, {383, 600, 383, 600, 0, 1},
      {384, 600, 384, 600, 1, 1}, {400, 480, 400, 480, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    MapView_LookAt(s_, c.x, c.y, 0);
    int32_t view[2], tile[2], start[2];
    MapView_GetLookAt(s_, view);
    MapView_GetScrollTile(s_, tile);
    World_GetStartView(start);
    EXPECT_EQ(std::make_pair(view[0], view[1]), std::make_pair(c.view_x, c.view_y));
    EXPECT_EQ(std::make_pair(tile[0], tile[1]), std::make_pair(c.tile_x, c.tile_y));
    EXPECT_EQ(std::make_pair(start[0], start[1]), std::make_pair(c.view_x, c.view_y))
        << "the start view follows";
    // The camera jumps: its target is on the tilted board and nothing is left to recompute.
    const float X = (static_cast<float>(c.view_x) - 256.0f * static_cast<float>(c.tile_x) - 256.0f) * 1.25f;
    EXPECT_FLOAT_EQ(g_Camera.src_target.x, X);
    EXPECT_EQ(g_Camera.angles_dirty, 0);
  }
}

TEST_F(MapViewTest, TheFlatViewAndTheSmallMapsMayLookDownToOne) {
  struct Case {
    const char* name;
    int16_t variant, view_mode;
    int32_t view_y;
  };
  for (const Case c : {Case{"campaign, tilted", 0, 0, 240}, Case{"campaign, flat", 0, 1, 1},
                       Case{"variant 1", 1, 0, 1}, Case{"variant 2", 2, 0, 1}}) {
    SCOPED_TRACE(c.name);
    Task_DestroyAll();
    NewGame();
    if (c.variant != 0) World_SetupMap(c.variant);
    System_SetMapViewMode(c.view_mode);
    Enter();
    MapView_LookAt(s_, 500, -100, 0);
    int32_t view[2];
    MapView_GetLookAt(s_, view);
    EXPECT_EQ(view[1], c.view_y);
    EXPECT_EQ(g_Camera.src_target.z, c.view_mode == 0 ? g_Camera.src_target.z : 0.0f);
  }
  System_SetMapViewMode(0);
}

TEST_F(MapViewTest, TheSmallMapsShowBlankTilesAroundTheirPictures) {
  struct Case {
    int16_t variant, column, row;
    int16_t picture, cache;
  };
  const Case cases[] = {
      {0, 0, 0, 9571, 0}, {0, 7, 8, 9642, 71}, {0, 4, 9, -1, -1}, {0, 8, 0, -1, -1},
      {1, 1, 1, 0, 5},    {1, 4, 4, 15, 20},   {1, 0, 2, -1, -1}, {1, 5, 2, -1, -1},
      {2, 1, 1, 140, 5},  {2, 4, 4, 155, 20},  {2, 2, 0, -1, -1}, {2, 2, 5, -1, -1},
  };
  for (const Case& c : cases) {
    int16_t picture, cache;
    MapView_TilePicture(c.variant, c.column, c.row, &picture, &cache);
    EXPECT_EQ(std::make_pair(picture, cache), std::make_pair(c.picture, c.cache))
        << "variant " << c.variant << " tile " << c.column << ", " << c.row;
  }
}

TEST_F(MapViewTest, ALookAtWithinTheShownTileCopiesNothingAndADirectScrollStaysOnTheMap) {
  Enter();
  const uint32_t copies = s_->view.tile_copies;
  EXPECT_EQ(copies, 16u) << "the first look-at fills the grid";
  ASSERT_EQ(s_->view.scroll_x, 2) << "the new game looks at point 1 (640, 480)";
  MapView_LookAt(s_, 650, 500, 0);
  EXPECT_EQ(s_->view.tile_copies, copies);
  MapView_LookAt(s_, 1200, 500, 0);
  EXPECT_EQ(s_->view.tile_copies, copies + 16);
}

// Cell (c, r) of the grid shows tile (scroll_x + c, scroll_y + r); a direct scroll is
// clamped to columns 0..4 and rows 0..6 of the campaign map, so column 7 shows at the
// right end, and row 9 (past the pictures) is blank at the bottom.
TEST_F(MapViewTest, EachCellShowsTheTileAtTheScrollPlusItsPlace) {
  Enter();
  struct Case {
    int16_t column, row;  // asked for
    int16_t scroll_x, scroll_y;
    int cell;                // r x 4 + c
    int16_t tile_x, tile_y;  // -1: the blank tile
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 3, 3, 0},        {0, 0, 0, 0, 12, 0, 3},
      {0, 0, 0, 0, 15, 3, 3},    {-5, -5, 0, 0, 5, 1, 1},      {2, 1, 2, 1, 0, 2, 1},
      {2, 1, 2, 1, 6, 4, 2},     {100, 100, 4, 6, 3, 7, 6},    {100, 100, 4, 6, 11, 7, 8},
      {100, 100, 4, 6, 0, 4, 6}, {100, 100, 4, 6, 12, -1, -1}, {100, 100, 4, 6, 15, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll to " << c.column << ", " << c.row << " cell " << c.cell);
    MapView_ScrollToTile(s_, c.column, c.row);
    EXPECT_EQ(std::make_pair(s_->view.scroll_x, s_->view.scroll_y), std::make_pair(c.scroll_x, c.scroll_y));
    const int16_t want =
        c.tile_x < 0 ? s_->view.blank_tile_texture : s_->view.tile_cache[8 * c.tile_y + c.tile_x];
    EXPECT_NE(want, -1) << "the tile is loaded";
    EXPECT_EQ(s_->view.tile_sources[c.cell], want);
  }
  // The small maps: their border column and row hold no pictures, so scroll (0, 0) shows
  // a blank first column and row around pictures 0.. of variant 1.
  Task_DestroyAll();
  NewGame();
  World_SetupMap(1);
  Enter();
  MapView_ScrollToTile(s_, 0, 0);
  EXPECT_EQ(s_->view.tile_sources[0], s_->view.blank_tile_texture);
  EXPECT_EQ(s_->view.tile_sources[3], s_->view.blank_tile_texture);
  EXPECT_EQ(s_->view.tile_sources[4], s_->view.blank_tile_texture);
  EXPECT_EQ(s_->view.tile_sources[5], s_->view.tile_cache[4 * 1 + 1]);
  EXPECT_EQ(s_->view.tile_sources[15], s_->view.tile_cache[4 * 3 + 3]);
}

TEST_F(MapViewTest, ScrollingHidesSquadsFarOutsideTheGrid) {
  Enter();
  const int16_t o = static_cast<int16_t>(s_->units[0].object);
  EXPECT_TRUE(Object_GetPointer(o)->visible);
  EXPECT_FLOAT_EQ(Object_GetPointer(o)->pos_x, static_cast<float>(400 - 256 * s_->view.scroll_x) * 1.25f);
  EXPECT_FLOAT_EQ(Object_GetPointer(o)->pos_y, -(480.0f - 240.0f));
  MapView_LookAt(s_, 1400, 1600, 0);
  EXPECT_FALSE(Object_GetPointer(o)->visible);
  MapView_LookAt(s_, 400, 480, 0);
  EXPECT_TRUE(Object_GetPointer(o)->visible);
}

TEST_F(MapViewTest, SpreadOffsetsOfOneToSixSquads) {
  using Offsets = std::vector<std::pair<int32_t, int32_t>>;
  const std::vector<Offsets> expected = {
      {{0, 0}},
      {{-8, 0}, {8, 0}},
      {{0, -24}, {-8, 0}, {8, 0}},
      {{-8, -24}, {8, -24}, {-8, 0}, {8, 0}},
      {{-8, -24}, {8, -24}, {-16, 0}, {0, 0}, {16, 0}},
      {{-16, -24}, {0, -24}, {16, -24}, {-16, 0}, {0, 0}, {16, 0}},
  };
  for (int16_t n = 1; n <= 6; ++n) {
    int32_t out[6][2] = {};
    MapView_GetSpreadOffsets(out, n);
    Offsets got;
    for (int k = 0; k < n; ++k) got.push_back({out[k][0], out[k][1]});
    EXPECT_EQ(got, expected[static_cast<size_t>(n - 1)]) << n << " squads";
  }
}

TEST_F(MapViewTest, SquadsSharingAPointAreSpreadInSquadOrder) {
  Enter();
  for (int16_t i : {0, 2, 7}) {
    s_->units[i].in_use = s_->units[i].visible = 1;
    s_->units[i].point = 9;
  }
  MapView_SpreadSquads(s_);
  EXPECT_EQ(std::make_pair(s_->units[0].x, s_->units[0].y), std::make_pair(400, 480 - 24));
  EXPECT_EQ(std::make_pair(s_->units[2].x, s_->units[2].y), std::make_pair(400 - 8, 480));
  EXPECT_EQ(std::make_pair(s_->units[7].x, s_->units[7].y), std::make_pair(400 + 8, 480));
}

}  // namespace
