// The story scene in a fresh core for each test: a picture archive with what the
// scene, its message window, interface and popup load at every start (plus what the
// test adds), the message window forgotten, the windows and digit fonts started, and
// scripts assembled into archive 05 next to it.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_scene.h"
#include "tests/COMMON_TASK/widget_rig.h"
#include "tests/support/ArchiveWriter.h"

// Pictures the test needs beyond the start set (it may replace those too) are its
// AddPictures.
class AdvSceneFixture : public WidgetRigTest {
 protected:
  static constexpr uint32_t kOpaque = 0xFFFFFFFFu;
  // An opaque white picture.
  static test::Bytes Plain(uint32_t w, uint32_t h);

  void SetUp() override;
  void TearDown() override;

  // Assembles the readable scripts (must succeed) and installs them as archive 05.
  void Install(const std::string& text);
  // Enters the scene with script n as the title's start or a load would.
  void Enter(int16_t n, int16_t resume = 0);
  // What a scene change does to the graphics managers and windows, so that no picture,
  // window or item texture of an earlier case is still held.
  void NewScene();

  AdvSceneRecord& rec() { return *Adv_GetSceneRecord(); }
  ScenarioState& st() { return rec().scenario; }
  AdvInterpreter& r() { return g_AdvInterpreter; }
};
