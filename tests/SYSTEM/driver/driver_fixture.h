// The core with the driver on top: the game's device and graphics managers with
// archive 01's system pictures, the frame step as the loop function, and a scene
// table of recorders (each entry and the animation stop write their name into the
// call trace).
#pragma once
#include <memory>

#include "OBJECT/object.h"
#include "SYSTEM/driver/driver.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/SYSTEM/core_fixture.h"

class DriverTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One pass of the frame step with the clock at ms.
  void PassAt(uint32_t ms);
  // One pass without touching the clock.
  void PassNow();
  // A pass 17 ms after the last frame, so the pacing never holds it back.
  void PacedPass();
  // Frames the renderer really drew (on the rig's device).
  int Renders() const { return gfx_->draws(); }

  std::unique_ptr<test::GfxRig> gfx_;
};
