// The story scene's picture stack as drawn: the transition and cover objects blend
// with the layer behind them, so a cross-fade passes through the mixed pictures and a
// wipe has a soft edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OBJECT/object.h"
#include "adv/adv_scene.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/adv/scene_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

class AdvStackBlendTest : public AdvSceneFixture {
 protected:
  void AddPictures(std::map<int, test::Bytes>& pictures) override {
    for (int p : {215, 241}) pictures[p] = Plain(64, 64);
    pictures[18] = test::tga(1024, 1024, [](uint32_t, uint32_t) { return kRed; });   // background 0
    pictures[20] = test::tga(1024, 1024, [](uint32_t, uint32_t) { return kBlue; });  // background 1
  }
  // Background 0 at once, then the commands; `frames` frames after the first command.
  std::vector<uint32_t> RowAfter(const std::string& commands, int frames) {
    Install(".script 0\ncrossfade 0 0 1 0 0 0 0\nwait 2\n" + commands + "wait 1000\nend\n");
    Enter(0);
    Frame(33 + 4 + frames);
    Object_RenderFrame();
    const std::vector<uint32_t> f = gfx_->frame();
    return std::vector<uint32_t>(f.begin() + 100 * 640, f.begin() + 101 * 640);
  }
};

uint32_t Red(uint32_t c) { return c >> 16 & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }
// Neither picture alone: both contribute noticeably.
bool Mixed(uint32_t c) { return Red(c) > 30 && Red(c) < 225 && Blue(c) > 30 && Blue(c) < 225; }

TEST_F(AdvStackBlendTest, TransitionsBlendWithThePictureBehind) {
  struct Case {
    const char* what;
    const char* commands;
    int frames;
    int mixed_at_least, mixed_at_most;  // pixels of row 100 that show both pictures
  } cases[] = {
      // Half-way through a 20-frame cross-fade every pixel is a mix.
      {"cross-fade", "crossfade 0 1 20 0 0 0 0\n", 10, 640, 640},
      // A wipe's 64-pixel edge strip fades from the new picture into the old one.
      {"wipe", "wipe 0 0 1 64 0 0 0 0\n", 20, 40, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> row = RowAfter(c.commands, c.frames);
    int mixed = 0;
    for (uint32_t p : row) mixed += Mixed(p);
    EXPECT_GE(mixed, c.mixed_at_least);
    EXPECT_LE(mixed, c.mixed_at_most);
  }
}

// An overlay has no picture: it shows its own colour over the layer, not whatever
// texture was drawn before it.
TEST_F(AdvStackBlendTest, AnOverlayShowsItsColourOverTheBackground) {
  const std::vector<uint32_t> row = RowAfter("ovl_color 0 0 255 0\novl_alpha 0 255\novl_show 0 1\n", 2);
  for (uint32_t p : row) ASSERT_EQ(p & 0xFFFFFFu, 0x00FF00u);
}

}  // namespace
