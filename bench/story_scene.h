// The story-scene object tree render_bench draws, about 100 objects on a device of its
// own: a background, four character pictures, a message window of glyph sprites with
// their shadows, a name plate and buttons. Other benchmarks time it as the yardstick
// of their own frames; only one scene of the managers can live at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "platform/CVFS.h"
#include "platform/LibD3D.h"

namespace bench {

struct StoryScene {
  host::gfx::MemoryPresenter presenter;
  host::gfx::Gfx* gfx = nullptr;
  std::vector<int16_t> sprites;
  std::vector<FloatPair> scale;
  int16_t glyph_texture = -1;

  StoryScene() {
    gfx = host::gfx::Gfx::create();
    host::gfx::PresentParams pp;
    pp.back_buffer_width = 640;
    pp.back_buffer_height = 480;
    gfx->create_device(pp, &presenter, &g_lpD3DDevice);
    // The same frame again and again would be drawn from the device's kept pixels;
    // the benches time its drawing (SetKept turns the cache back on).
    g_lpD3DDevice->set_frame_cache(false);
    CVFS::Create(g_lpD3DDevice, 640, 480);
    g_System.texture_format = 21;
    g_System.scene = SCENE_ADV;
    Object_Init();
    IndexBuf_ClearFixed();
    Polygon_ClearFixed();
    Object_InitScene();
    IndexBuf_InitScene();
    Polygon_InitScene();
    // No archive here: the system textures stay absent (the cursor draws untextured).
    Camera_Reset();
    Camera_Update();
    Build();
  }
  ~StoryScene() {
    Texture_FreeAll();
    Polygon_FreeAll();
    IndexBuf_FreeAll();
    Object_FreeAll();
    Polygon_ReleaseFixed();
    IndexBuf_ReleaseFixed();
    CVFS::Release();
    g_lpD3DDevice->release();
    g_lpD3DDevice = nullptr;
    gfx->release();
  }

  static void SetKept(bool on) { g_lpD3DDevice->set_frame_cache(on); }

  static int16_t Picture(uint16_t w, uint16_t h, uint32_t seed) {
    const int16_t sys = Texture_CreateBlank(w, h, 21);
    host::gfx::LockedRect lr;
    GetTexturePointer(sys)->texture->lock(0, &lr);
    for (uint32_t y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
      for (uint32_t x = 0; x < w; ++x) {
        const bool edge = x < 8 || x >= w - 8u;
        row[x] =
            (edge ? 0x40000000u : 0xFF000000u) | ((x * seed) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | seed;
      }
    }
    GetTexturePointer(sys)->texture->unlock(0);
    return Texture_CopyToVram(sys);
  }

  void Add(int16_t n, float sx = 1, float sy = 1) {
    sprites.push_back(n);
    scale.push_back({sx, sy});
  }

  void Build() {
    const int16_t bg = Picture(640, 480, 7);
    Add(Object_CreateFromTexture(bg));
    const int16_t chara = Picture(256, 256, 31);
    for (int i = 0; i < 4; ++i) {
      const int16_t c = Object_CreateFromTexture(chara);
      Object_SetBlendMode(c, 2);
      Object_SetPosition(c, 40.0f + 140 * i, 60, 0);
      Add(c, 1.4f, 1.4f);
    }
    const int16_t frame = Picture(128, 128, 90);
    const int16_t win = Object_CreateFromTexture(frame);
    Object_SetBlendMode(win, 2);
    Object_SetCombineMode(win, 3);
    Object_SetAlpha(win, 192);
    Object_SetPosition(win, 32, 340, 0);
    Add(win, 4.5f, 1.0f);
    const int16_t glyphs = Picture(256, 256, 200);
    for (int line = 0; line < 3; ++line) {
      for (int k = 0; k < 14; ++k) {
        for (int shadow = 1; shadow >= 0; --shadow) {
          const FloatPair src{static_cast<float>(20 * (k % 12)), static_cast<float>(20 * line)};
          const FloatPair at{52.0f + 20 * k + shadow, 356.0f + 24 * line + shadow};
          const int16_t g = Object_CreateFromTextureRect(src, {20, 20}, at, {256, 256}, glyphs);
          if (shadow) Object_SetColor(g, 10, 10, 10);
          Object_GetPointer(g)->visible = 1;
          Add(g);
        }
      }
    }
    for (int b = 0; b < 8; ++b) {
      const int16_t btn = Object_CreateFromTextureRect({0, static_cast<float>(24 * b)}, {48, 24},
                                                       {360.0f + 34 * b, 452}, {128, 128}, frame);
      Object_GetPointer(btn)->visible = 1;
      Add(btn);
    }
    const int16_t plate = Object_CreateFromTextureRect({0, 0}, {120, 28}, {40, 310}, {128, 128}, frame);
    Object_GetPointer(plate)->visible = 1;
    Add(plate);
  }

  // n more glyph sprites over the message window, as a longer text would add them.
  void AddGlyphs(int n) {
    if (glyph_texture < 0) glyph_texture = Picture(256, 256, 200);
    for (int k = 0; k < n; ++k) {
      const int cell = static_cast<int>(sprites.size()) + k;
      const FloatPair src{static_cast<float>(20 * (cell % 12)), static_cast<float>(20 * (cell / 12 % 12))};
      const FloatPair at{52.0f + 20 * (cell % 28), 356.0f + 24 * (cell / 28 % 4)};
      const int16_t g = Object_CreateFromTextureRect(src, {20, 20}, at, {256, 256}, glyph_texture);
      Object_GetPointer(g)->visible = 1;
      Add(g);
    }
  }

  // Every sprite at its full size, or shrunk below a pixel.
  void SetSize(bool full) {
    for (size_t i = 0; i < sprites.size(); ++i) {
      const float f = full ? 1.0f : 0.001f;
      Object_SetScale(sprites[i], scale[i].x * f, scale[i].y * f, 1);
    }
  }
};

// One story frame as a scene draws it: the message text advances every frame, so its
// quads are rebuilt.
inline void StoryFrame(const StoryScene& s) {
  for (int16_t n : s.sprites) Object_GetPointer(n)->pos_dirty = 1;
  Object_RenderFrame();
}

}  // namespace bench
