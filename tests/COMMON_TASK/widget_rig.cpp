/*
 * Defines the widget fixture's steps: a rig is built from the given pictures plus the test's own,
 * then windows and digit fonts start on it. Frames run every task and then end key edges, and the
 * remaining helpers read the scene request and the call trace.
 */
#include "tests/COMMON_TASK/widget_rig.h"

#include <algorithm>

#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "tests/OBJECT/graphics_restart.h"
#include "tests/support/CallTrace.h"

void WidgetRigTest::TearDown() {
  gfx_.reset();
  CoreTest::TearDown();
}

void WidgetRigTest::AddDigitFonts(std::map<int, test::Bytes>& pictures) {
  for (int p = 8924; p <= 8974; ++p) pictures[p] = test::plain_tga(32, 0xFFFFFFFFu);
}

void WidgetRigTest::StartRig(std::map<int, test::Bytes> pictures) {
  // Runs before the rig exists, so the test's pictures can replace the ones passed in.
  AddPictures(pictures);
  gfx_ = std::make_unique<test::GfxRig>(pictures);
  StartWidgets();
}

void WidgetRigTest::StartWidgets() {
  Window_InitAll();
  Digit_LoadFonts();
}

void WidgetRigTest::RestartWidgets() {
  Task_DestroyAll();
  test::RestartGraphics();
  StartWidgets();
}

void WidgetRigTest::Frame(int times) {
  for (int i = 0; i < times; ++i) {
    Task_RunAll();
    // With times of 3, a key set before the call is seen only in the first frame.
    key_.ClearEdges();
  }
}

int16_t WidgetRigTest::TakeRequest() {
  if (!g_System.change_pending) return -1;
  g_System.change_pending = 0;
  return g_System.next_scene;
}

int WidgetRigTest::CountPrefix(const std::string& prefix) {
  const auto& t = CallTrace();
  // rfind at 0 matches only at the start, so an empty prefix counts every call.
  return static_cast<int>(
      std::count_if(t.begin(), t.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}
