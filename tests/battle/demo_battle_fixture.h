// The demo battle's pieces on the demo's own pictures and animation scripts, built
// as the battle's entry builds them: stage 0, the HUD of characters 7, 5, 3 against
// 200, 201, 202, the UI layer and the animation manager on archive 06 as talvin-demo
// assembles it. For golden frames of the animations and for the battle benchmark.
#pragma once
#include <map>

#include "battle/battle_ui.h"
#include "battle/stage/stage.h"
#include "tests/battle/battle_gfx_fixture.h"

class DemoBattleTest : public BattleGfxTest {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override;
  void SetUp() override;
  void TearDown() override;

  // The stage, the HUD with no change running, the UI layer and the manager ready to
  // play, nothing held.
  void BuildBattle();
  // Plays a demo script on the lowest free channel with its carriers at x; the
  // channel, -1 when none was free.
  static int16_t Play(int16_t script, float x);

  StageTask* stage_ = nullptr;
  BattleUiLayer* ui_ = nullptr;
};
