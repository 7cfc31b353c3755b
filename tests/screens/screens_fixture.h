// The front-end screens in a fresh core for each test: the graphics rig over a
// picture archive with small plain stand-ins for the screens' pictures, the sound
// words at their start values and a fixed random sequence. Frames run the task
// tree and the fade as the frame step does, without its pacing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "OBJECT/object.h"
#include "tests/COMMON_TASK/widget_rig.h"

// The golden frames add the demo's pictures (AddPictures).
class ScreensTest : public WidgetRigTest {
 protected:
  void SetUp() override;

  // One frame of tasks and the fade; key edges set before it last one frame.
  void Frame(int times = 1);
  // A plain picture of one colour.
  static test::Bytes PlainPicture(uint32_t side, uint32_t argb);
  void PointerAt(int32_t x, int32_t y);
  // Sound effects played so far (each play of a cached effect counts).
  int SePlays() const { return CountPrefix("LibDSound::PlaySe("); }
  static bool Visible(int16_t o) { return Object_GetPointer(o) && Object_GetPointer(o)->visible; }
  static uint8_t Alpha(int16_t o) { return Object_GetPointer(o) ? Object_GetPointer(o)->alpha : 0; }
};
