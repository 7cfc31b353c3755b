// The widgets on the real graphics managers in a fresh core, as the scene fixtures of
// the screens, the battle, the story scene, the save window and the map share them:
// the graphics rig over a picture archive (the fixture's start set, what the test adds),
// the windows and digit fonts started as a scene start does, and frames that run the
// task tree without the frame step's pacing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "SYSTEM/task_manager.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"

class WidgetRigTest : public CoreTest {
 protected:
  // The rig goes before the core, so no texture outlives its device.
  void TearDown() override;
  // Adds or replaces pictures before the rig is made.
  virtual void AddPictures(std::map<int, test::Bytes>&) {}

  // The digit fonts (pictures 8924 to 8974) as plain white 32 x 32 pictures.
  static void AddDigitFonts(std::map<int, test::Bytes>& pictures);
  // The rig over `pictures` and the test's own (AddPictures), then StartWidgets.
  void StartRig(std::map<int, test::Bytes> pictures);
  // The windows and their texture slots empty and the digit fonts loaded, as a scene
  // switch leaves them.
  static void StartWidgets();
  // Every task gone and the graphics managers and widgets started again, so that no
  // picture, window or item texture of an earlier case is still held.
  static void RestartWidgets();

  // One frame of tasks; key edges set before it last one frame.
  void Frame(int times = 1);
  // The work record of the first live task with that callback, null when none runs.
  template <class T>
  static T* Record(TaskCallback callback) {
    for (TaskNode& n : g_TaskManager.nodes)
      if (n.in_use && n.callback == callback) return static_cast<T*>(n.buffer);
    return nullptr;
  }
  // The scene asked for since the last call, -1 none; clears the request.
  static int16_t TakeRequest();
  // Calls of the trace that start with `prefix`.
  static int CountPrefix(const std::string& prefix);

  std::unique_ptr<test::GfxRig> gfx_;
};
