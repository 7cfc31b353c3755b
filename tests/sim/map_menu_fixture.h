// The map of a new game waiting for the player (the turn start and its queue done), its
// command menu closed and at hand: the set-up of the tests of the menu's pages and of
// the squad and point windows.
#pragma once
#include "COMMON_TASK/window.h"
#include "sim/map_menu.h"
#include "tests/sim/map_fixture.h"

class MapMenuFixture : public MapSceneTest {
 protected:
  void SetUp() override {
    MapSceneTest::SetUp();
    Enter();
    ASSERT_TRUE(Settle());
    m_ = s_->menu;
    ASSERT_NE(m_, nullptr);
  }
  bool Visible(int16_t window, uint16_t item) {
    return Window_IsItemVisible(window, static_cast<int16_t>(item)) != 0;
  }

  MapMenu* m_ = nullptr;
};
