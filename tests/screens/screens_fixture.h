// The front-end screens in a fresh core for each test: the graphics rig over a
// picture archive with small plain stand-ins for the screens' pictures, the sound
// words at their start values and a fixed random sequence. Frames run the task
// tree and the fade as the frame step does, without its pacing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "OBJECT/object.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"

class ScreensTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Adds or replaces pictures before the rig is made (the golden frames use the demo's).
  virtual void AddPictures(std::map<int, test::Bytes>&) {}

  // One frame of tasks and the fade; key edges set before it last one frame.
  void Frame(int times = 1);
  // A plain picture of one colour.
  static test::Bytes PlainPicture(uint32_t side, uint32_t argb);
  void PointerAt(int32_t x, int32_t y);
  // The work record of the live task with that callback, null when none runs.
  template <class T>
  static T* Record(TaskCallback callback) {
    for (TaskNode& n : g_TaskManager.nodes)
      if (n.in_use && n.callback == callback) return static_cast<T*>(n.buffer);
    return nullptr;
  }
  // The scene the screen asked for since the last call, -1 none; clears the request.
  int16_t TakeRequest();
  // Calls of the trace that start with `prefix`.
  int CountPrefix(const std::string& prefix) const;
  // Sound effects played so far (each play of a cached effect counts).
  int SePlays() const { return CountPrefix("LibDSound::PlaySe("); }
  static bool Visible(int16_t o) { return Object_GetPointer(o) && Object_GetPointer(o)->visible; }
  static uint8_t Alpha(int16_t o) { return Object_GetPointer(o) ? Object_GetPointer(o)->alpha : 0; }

  std::unique_ptr<test::GfxRig> gfx_;
};
