// The map as the player drives it, every frame drawn twice: as the game draws it, the
// device starting from the pixels it kept of the frame before wherever the draws are
// the same, and whole, with nothing kept. The render target and the presented frame
// must be the same in both, through scrolls, zooms, tilts, a squad's move, markers,
// the command menu, a texture rewritten in place and a lost device.
#include <gtest/gtest.h>

#include <cstring>

#include "OBJECT/camera.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "host/gfx/device.h"
#include "sim/map_markers.h"
#include "sim/map_view.h"
#include "tests/sim/map_player_fixture.h"

namespace {

constexpr int kShift = 42, kRight = 205, kDown = 208, kLeft = 203, kReturn = 28, kOne = 2;

class MapDrawCache : public MapPlayerTest {
 protected:
  bool LandscapeTiles() const override { return true; }

  // n frames of tasks, each drawn as the game draws it and then whole; how many of
  // them drew from kept pixels.
  int Frames(const char* what, int n) {
    host::gfx::Device* dev = gfx_->device();
    int reused = 0;
    for (int i = 0; i < n; ++i) {
      Frame();
      Camera_Update();
      const uint64_t cached = dev->cached_draws();
      Object_RenderFrame();
      const std::vector<uint32_t> kept = gfx_->frame(), kept_shown = gfx_->presented_pixels();
      reused += dev->cached_draws() > cached ? 1 : 0;
      dev->set_frame_cache(false);
      Object_RenderFrame();
      dev->set_frame_cache(true);
      const std::vector<uint32_t>& whole = gfx_->frame();
      if (kept != whole || kept_shown != gfx_->presented_pixels()) {
        size_t first = 0;
        while (first < kept.size() && kept[first] == whole[first]) ++first;
        ADD_FAILURE() << what << ", frame " << i << ": the kept frame differs from the whole draw at pixel ("
                      << first % 640 << ", " << first / 640 << ")";
        return reused;
      }
    }
    return reused;
  }
  // A key held for n frames.
  void Hold(const char* what, int key, int n, bool shift = false) {
    key_.keys[key].held = true;
    key_.keys[kShift].held = shift;
    Frames(what, n);
    key_.keys[key].held = key_.keys[kShift].held = false;
  }
  void Release(int key) { key_.keys[key].released = true; }
};

TEST_F(MapDrawCache, EveryFrameIsTheWholeDraw) {
  Enter();
  Frames("the opening", 12);
  ASSERT_TRUE(Settle());
  g_System.mouse[0] = 600;
  g_System.mouse[1] = 100;
  // At rest only the clouds and what is drawn over them are drawn again.
  EXPECT_GE(Frames("at rest, the clouds drifting", 20), 18);
  Hold("scrolled right with Shift", kRight, 40, true);
  Hold("scrolled down with Shift", kDown, 40, true);
  Hold("scrolled left with Shift", kLeft, 70, true);
  EXPECT_GE(Frames("at rest after the scroll", 8), 6);
  Hold("the pointer moved", kRight, 10);

  key_.mouse[2].released = true;
  Frames("tilted flat", 50);
  Hold("scrolled flat", kDown, 20, true);
  key_.mouse[2].released = true;
  Frames("tilted back", 50);

  Camera_ZoomBy(-150, 20);
  Frames("zoomed in", 25);
  Camera_ZoomBy(150, 20);
  Frames("zoomed out", 25);

  // Squad 0 chosen, the pointer taken along the road, the move decided and walked.
  Release(kOne);
  Frames("squad 0 chosen", 20);
  Hold("the pointer along the road", kRight, 55);
  Release(kReturn);
  Frames("the move", 80);

  for (int16_t p = 1; p <= 12; ++p) Marker_SetMark(s_, p, static_cast<int16_t>(1 + p % 4));
  for (int16_t kind : {0, 1, 2, 3, 5, 7}) Marker_Create(s_, kind, 640, 480);
  Frames("marks and markers", 40);

  g_System.mouse[0] = 320;
  g_System.mouse[1] = 240;
  key_.mouse[1].released = true;
  Frames("the command menu opened", 30);
  key_.mouse[1].released = true;
  Frames("the command menu cancelled", 30);

  // A tile's texture written in place, nothing else changed: the board must show it.
  const TextureRecord* tile = GetTexturePointer(s_->view.tile_textures[5]);
  ASSERT_NE(tile, nullptr);
  ASSERT_NE(tile->texture, nullptr);
  host::gfx::SurfaceDesc d;
  tile->texture->level_desc(0, &d);
  host::gfx::Ref<host::gfx::Texture> paint;
  ASSERT_EQ(gfx_->device()->create_texture(64, 64, 1, 0, d.format, host::gfx::Pool::SystemMem, paint.out()),
            host::gfx::Result::Ok);
  host::gfx::LockedRect lr;
  ASSERT_EQ(paint->lock(0, &lr), host::gfx::Result::Ok);
  for (int y = 0; y < 64; ++y) std::memset(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, 0xE0, 64 * 4);
  paint->unlock(0);
  const host::gfx::Rect from{0, 0, 64, 64};
  const host::gfx::Point to{40, 40};
  ASSERT_EQ(gfx_->device()->copy_rects(paint->level(0), &from, 1, tile->texture->level(0), &to),
            host::gfx::Result::Ok);
  Frames("a tile written in place", 6);

  ASSERT_TRUE(test::LoseAndRestore(gfx_->device()));
  const uint32_t presented = gfx_->presented();
  EXPECT_GE(Frames("at rest after the device was lost and reset", 20), 17);
  EXPECT_EQ(gfx_->presented(), presented + 40) << "every frame drawn twice";
}

}  // namespace
