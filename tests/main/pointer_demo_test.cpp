// The pointer off the picture, headless on the demo's install tree: above, left of,
// right of and below the 640 x 480 picture, and off a corner, on the title and on the
// map's board after its briefing. The window then reports no game position, the system
// pointer shows, and nothing the game draws from the pointer may land where the
// renderer refuses its triangles.
#include <gtest/gtest.h>

#include <string>

#include "tests/main/demo_runs.h"

namespace {

using PointerDemo = test::DemoRunTest;
using test::demo_line;

struct Place {
  const char* name;
  const char* at;
};
constexpr Place kOff[] = {
    {"above", "320 -100"}, {"left", "-100 240"},    {"right", "800 240"},
    {"below", "320 600"},  {"corner", "-150 -100"}, {"far", "-32768 32767"},
};

struct Screen {
  const char* scene;
  int ready;         // the pass from which the screen takes the pointer
  const char* ctrl;  // the key held for skip mode until just before `ready` (the map's briefing), or none
};
// The title after the scene change and its quiet frames; the map after its opening
// frames and the briefing, played in skip mode.
constexpr Screen kScreens[] = {{"6", 60, nullptr}, {"5", 150, "29"}};

TEST_F(PointerDemo, APointerOffThePictureHasNoTriangleRefused) {
  for (const Screen& screen : kScreens) {
    for (const Place& off : kOff) {
      SCOPED_TRACE(std::string("scene ") + screen.scene + ", the pointer " + off.name);
      std::string input;
      if (screen.ctrl)
        input += demo_line(1, std::string("key ") + screen.ctrl + " down") +
                 demo_line(screen.ready - 10, std::string("key ") + screen.ctrl + " up");
      // On the picture first, so that the sprite and the hover have a place to leave;
      // then off it for 60 passes, and back.
      input += demo_line(screen.ready, "move 320 240") +
               demo_line(screen.ready + 20, std::string("move ") + off.at) +
               demo_line(screen.ready + 80, "move 320 240");
      const test::DemoRun run = Play(screen.scene, nullptr, input, screen.ready + 100);
      EXPECT_EQ(run.err.find("triangles skipped"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
