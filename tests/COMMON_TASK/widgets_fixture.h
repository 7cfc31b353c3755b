// A graphics rig with the pictures the widgets load (frame, tile, digit fonts,
// question pictures), the window manager started as a scene start does, and a
// scripted input object.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "COMMON_TASK/choice_popup.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "platform/KeyControl.h"
#include "tests/OBJECT/gfx_fixture.h"

// Keys and mouse buttons as a test sets them for the next frame.
class ScriptedKeys : public CKeyTriger {
 public:
  bool released[256] = {};
  bool repeat[256] = {};
  bool mouse_released[3] = {};
  void Clear_() {
    for (auto& k : released) k = false;
    for (auto& k : repeat) k = false;
    for (auto& m : mouse_released) m = false;
  }
  int Init() override { return 0; }
  int Release() override { return 0; }
  int Update() override { return 1; }
  int IsKeyPressed(int32_t) override { return 0; }
  int IsKeyReleased(int32_t k) override { return released[k & 255] ? 0x80 : 0; }
  int IsKeyHeld(int32_t) override { return 0; }
  int IsKeyRepeat(int32_t k) override { return repeat[k & 255] ? 0x80 : 0; }
  int IsMouseRepeat(int32_t) override { return 0; }
  int IsMouseReleased(int32_t b) override { return mouse_released[b % 3] ? 0x80 : 0; }
  int IsMousePressed(int32_t) override { return 0; }
  int IsMouseHeld(int32_t) override { return 0; }
  int Clear() override { return 0; }
  int OnMouseWheel(uintptr_t, intptr_t) override { return 0; }
  int TakeWheelUp() override { return 0; }
  int TakeWheelDown() override { return 0; }
  int QueryKey(int32_t k, int32_t type) override {
    if (type == KEY_QUERY_RELEASED) return IsKeyReleased(k);
    if (type == KEY_QUERY_REPEAT) return IsKeyRepeat(k);
    return 0;
  }
  int QueryMouse(int32_t b, int32_t type) override {
    return type == KEY_QUERY_RELEASED ? IsMouseReleased(b) : 0;
  }
  int16_t TakeWheel() override { return 0; }
  int HasWheel() override { return 0; }
};

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest();
  ~WidgetTest() override;

  // Screen rectangle of a 2D sprite while unscaled: position minus pivot, and size.
  struct Rect {
    float x, y, w, h;
  };
  static Rect RectOf(int16_t object_no);
  static bool Visible(int16_t object_no);
  // One frame of the task tree, then the input edges end and a warp moves the pointer.
  void Frame();
  static void Pointer(int32_t x, int32_t y);
  // A shown choice popup of three 120 x 20 rows cut from row_picture (source y 64, 96, 128),
  // its frame and highlight made from the two templates, centred at (320, 240).
  static void ShowThreeRowChoice(ChoicePopup* p, const ChoiceItemDesc (&templates)[2], int16_t row_picture);

  std::unique_ptr<test::GfxRig> rig_;
  ScriptedKeys keys_;
};
