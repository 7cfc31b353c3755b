// The map of a new game waiting for the player (the turn start and its queue done), its
// command menu closed and at hand: the set-up of the tests of the menu's pages and of
// the squad and point windows.
#pragma once
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "sim/menu/map_menu.h"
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

// The same map drawn on its landscape tiles for golden frames, with mana for the pages
// that show prices, and the menu marked open.
class MapMenuGoldenFixture : public MapMenuFixture {
 protected:
  bool LandscapeTiles() const override { return true; }
  void SetUp() override {
    MapMenuFixture::SetUp();
    if (HasFatalFailure()) return;
    g_System.saved.mana = 3000;
    s_->menu_open = 1;
  }
  // Opens a page in a flow with the pointer away from every item, and lays it out.
  void Open(int16_t page, int16_t command_menu) {
    m_->command_menu = command_menu;
    g_System.mouse[0] = g_System.mouse[1] = 2;
    MapMenu_OpenPage(m_, page, 0, 0);
    Frame(2);
  }
};
