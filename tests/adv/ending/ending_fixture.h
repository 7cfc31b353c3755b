// The ending scene in a fresh core over the demo's ending pictures: a clock that only
// the test moves, so a frame run at total time T sees exactly T.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "OBJECT/object.h"
#include "adv/ending/ending.h"
#include "adv/ending/ending_parts.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"

class EndingFixture : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Enters the scene; the clock stands still until the test moves it.
  void Enter();
  // Ends the scene as a scene switch does (tasks, sprites and textures), so that it
  // can be entered again.
  void Leave();
  // One frame with the clock moved on by ms; key edges set before it last one frame.
  void Frame(uint32_t ms = 0);
  // One frame at total time t (t at or after the time reached).
  void At(int32_t t);
  // Frames every `step` ms up to total time t.
  void RunTo(int32_t t, uint32_t step);

  EndingRecord& rec() { return *Ending_GetRecord(); }
  EndingSlot& slot(int s) { return rec().slot[s]; }
  ObjectRecord& object(int s);
  // The slot's sprite on screen (visible, with a texture unless it is the backdrop).
  bool Visible(int s);
  // Work textures holding a picture.
  int WorxInUse(int32_t size);
  // Textures of the manager holding that picture (loaded from the archive).
  int LoadedCopies(int picture);

  std::unique_ptr<test::GfxRig> gfx_;
};

// The demo's ending pictures, as archive 01 entries (made once per test program).
const std::map<int, test::Bytes>& EndingPictures();
