// The strategy map on the demo's tables and pictures in a fresh core for each test:
// a new game (squad 0 on its first base), the graphics rig over the map's pictures,
// and frames that run the task tree as the frame step does, without its pacing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "sim/map_scene.h"
#include "tests/COMMON_TASK/widget_rig.h"

// The frames of a side banner (phase 3 with banner 6) from its frame 0 to its pop.
constexpr int kSideBannerFrames = 131;

class MapSceneTest : public WidgetRigTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Whether the board shows the demo's landscape tiles (the goldens); otherwise each
  // tile is one plain picture of the tile's size, which is all the rules need.
  virtual bool LandscapeTiles() const { return false; }

  // A new game at difficulty 0 on the loaded tables.
  static void NewGame();
  // Enters scene 5 as a scene switch would; s_ is its record.
  void Enter();
  // Frames until the phase machine runs the phase at frame 0 (at most `limit` frames).
  bool RunToPhase(int16_t phase, int limit = 200);
  // Frames until the player's phase waits for input (the turn start and its queue done).
  bool Settle(int limit = 200);
  // The player starts the battle in the squad windows: the pointer where they put it
  // (on the start button) and Return, for one frame.
  void StartBattle();
  // The frame as the renderer draws it now.
  std::vector<uint32_t> Draw();

  MapScene* s_ = nullptr;
};
