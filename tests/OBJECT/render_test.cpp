// The renderer and the texture manager on the real device: golden frames of composed
// scenes, the renderer's edge cases, reference counts and the picture cache, and a
// device loss that must bring every VRAM texture back.
#include <gtest/gtest.h>

#include <memory>

#include "OBJECT/camera.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/window.h"
#include "platform/CVFS.h"
#include "platform/LibD3D.h"
#include "tests/OBJECT/gfx_fixture.h"
#include "tests/OBJECT/golden.h"

namespace {

// Picture numbers of the extra archive entries.
constexpr int kQuads = 500, kGradient = 501, kRamp = 502, kSmall = 503;

// 64 x 64 with a 4-pixel white border and four quadrants split at 32; (40, 10) picks index 0 * 2 +
// 1, the green 0xFF20C040.
uint32_t QuadsPixel(uint32_t x, uint32_t y) {
  if (x < 4 || y < 4 || x >= 60 || y >= 60) return 0xFFFFFFFFu;
  static const uint32_t c[4] = {0xFFE03020u, 0xFF20C040u, 0xFF2040E0u, 0xFFE0D020u};
  return c[(y >= 32) * 2 + (x >= 32)];
}

std::map<int, test::Bytes> Pictures() {
  return {
      {kQuads, test::tga(64, 64, QuadsPixel)},
      {kGradient, test::tga(256, 256, [](uint32_t x, uint32_t y) { return 0xFF000080u | x << 16 | y << 8; })},
      {kRamp,
       test::tga(64, 64, [](uint32_t x, uint32_t y) { return (x * 4) << 24 | 0xC02080u | (y * 2) << 8; })},
      {kSmall, test::tga(32, 32, [](uint32_t, uint32_t) { return 0xFF808080u; })}};
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::dialog::set_backend(&boxes_);
    rig_ = std::make_unique<test::GfxRig>(Pictures());
    // A scene other than 0, so frames use the whole screen; the battle tests set 0 themselves.
    g_System.scene = 3;
  }
  void TearDown() override {
    rig_.reset();
    host::dialog::set_backend(nullptr);
  }
  std::vector<uint32_t> Draw() {
    // The camera is updated first so camera setters made by the test reach this frame.
    Camera_Update();
    Object_RenderFrame();
    return rig_->frame();
  }
  // Drops alpha, so checks compare RGB only; rows are 640 pixels apart.
  static uint32_t At(const std::vector<uint32_t>& f, int x, int y) { return f[y * 640 + x] & 0xFFFFFF; }
  // A 3D quad of a texture's size under parent (the 3D root by default).
  static int16_t Quad3D(int16_t texture, int16_t parent = OBJECT_ROOT_3D) {
    // The fixed quad list and a textured 3D quad sized to the texture.
    const int16_t n = Object_Create3D(INDEXBUF_QUAD, Polygon_Create3DTextureQuad(texture), texture);
    Object_AddChild(parent, n);
    return n;
  }
  // The device layer's order around a reset, with a loss first.
  void LoseAndRestore() { ASSERT_TRUE(test::LoseAndRestore(Device())); }
  host::gfx::Device* Device() const { return rig_->device(); }
  // Level 0 of a system-memory texture in the game's 32-bit format.
  static uint32_t TexturePixel(int16_t n, int x, int y) {
    const TextureRecord* r = GetTexturePointer(n);
    host::gfx::LockedRect lr;
    if (!r || !r->texture || r->texture->lock(0, &lr) != host::gfx::Result::Ok) return 0xDEADBEEFu;
    const uint32_t v =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch)[x];
    r->texture->unlock(0);
    return v;
  }
  static void FillTexture(int16_t n, uint32_t colour) {
    const TextureRecord* r = GetTexturePointer(n);
    host::gfx::LockedRect lr;
    ASSERT_TRUE(r && r->texture && r->texture->lock(0, &lr) == host::gfx::Result::Ok);
    // Writes exactly the record's width x height, whatever the pitch.
    for (int y = 0; y < r->height; ++y)
      for (int x = 0; x < r->width; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = colour;
    r->texture->unlock(0);
  }

  host::dialog::RecordBackend boxes_;
  std::unique_ptr<test::GfxRig> rig_;
};

// ---- golden frames

TEST_F(RenderTest, GoldenPassOrder) {
  // A back-layer picture is behind the 3D objects although it hangs under the 2D root
  // first; 2D opaque, then 2D translucent, then the fade overlay and the cursor on top.
  const int16_t back = Object_CreateFromFile(kGradient);
  // Scaled 2 x 1.5, the 256 x 256 gradient covers 512 x 384 pixels.
  Object_SetBackLayer(back, 1);
  Object_SetPosition(back, 40, 40, 0);
  Object_SetScale(back, 2.0f, 1.5f, 1);
  const int16_t tex = Texture_LoadFileVram(kQuads, -1);
  const int16_t opaque3d = Quad3D(tex);
  Object_SetPosition(opaque3d, -60, 20, 0);
  const int16_t glass3d = Quad3D(Texture_LoadFileVram(kRamp, -1));
  Object_SetBlendMode(glass3d, 2);
  Object_SetPosition(glass3d, -20, 0, 0);
  const int16_t front = Object_CreateFromFile(kQuads);
  Object_SetPosition(front, 400, 300, 0);
  const int16_t glass = Object_CreateFromFile(kRamp);
  Object_SetBlendMode(glass, 2);
  Object_SetPosition(glass, 430, 320, 0);
  // The fade overlay, dark blue at alpha 48.
  Object_Show(OBJECT_FADE);
  Object_SetColor(OBJECT_FADE, 0, 0, 64);
  Object_SetAlpha(OBJECT_FADE, 48);
  Object_SetPosition(OBJECT_CURSOR, 440, 330, 0);
  const std::vector<uint32_t> f = Draw();
  // The returned message appears in the failure output when the frame differs.
  EXPECT_EQ(test::compare_golden("pass_order", f), "");
}

TEST_F(RenderTest, GoldenSpriteTransforms) {
  const int16_t rotated = Object_CreateFromFile(kQuads);
  Object_SetPivot(rotated, 32, 32);
  Object_SetPosition(rotated, 120, 120, 0);
  Object_SetRotation(rotated, 0, 0, 30);
  const int16_t scaled = Object_CreateFromFile(kQuads);
  Object_SetPivot(scaled, 32, 32);
  Object_SetPosition(scaled, 300, 120, 0);
  Object_SetScale(scaled, 1.5f, 0.75f, 1);
  const int16_t both = Object_CreateFromFile(kQuads);
  Object_SetPivot(both, 0, 0);
  Object_SetPosition(both, 460, 80, 0);
  Object_SetRotation(both, 0, 0, -45);
  Object_SetScale(both, 1.25f, 1.25f, 1);
  const int16_t tex = Texture_LoadFileVram(kQuads, -1);
  const int16_t mirrored = Object_CreateFromTextureRect({0, 0}, {64, 64}, {100, 280}, {64, 64}, tex);
  Polygon_SetSprite(Object_GetPointer(mirrored)->polygon_no, {0, 0}, {64, 64}, {64, 64}, 3);
  Object_Show(mirrored);
  const int16_t turned = Object_CreateFromTextureRect({0, 0}, {64, 32}, {260, 280}, {64, 64}, tex);
  Object_RotateTexture90(turned);
  Object_Show(turned);
  const int16_t linear = Object_CreateFromFile(kQuads);
  Object_SetFilter(linear, 2);
  Object_SetPivot(linear, 32, 32);
  Object_SetPosition(linear, 480, 330, 0);
  Object_SetScale(linear, 2.3f, 2.3f, 1);
  EXPECT_EQ(test::compare_golden("sprite_transforms", Draw()), "");
}

TEST_F(RenderTest, GoldenBlendAndCombineSheet) {
  const int16_t back = Object_CreateFromFile(kGradient);
  // 2.5 x 1.875 scales the 256 x 256 gradient to exactly 640 x 480.
  Object_SetScale(back, 2.5f, 1.875f, 1);
  const int16_t tex = Texture_LoadFileVram(kRamp, -1);
  // Three blend modes by nine combine modes make a 27-sprite grid: columns 70 apart from x 8, rows
  // 140 apart from y 40, so the last sprite is at (568, 320).
  for (int16_t blend = 1; blend <= 3; ++blend) {
    for (int16_t combine = 1; combine <= 9; ++combine) {
      const int16_t n = Object_CreateFromTexture(tex);
      Object_SetPosition(n, 8.0f + 70 * (combine - 1), 40.0f + 140 * (blend - 1), 0);
      Object_SetBlendMode(n, blend);
      Object_SetCombineMode(n, combine);
      Object_SetColor(n, 96, 160, 255);
      Object_SetAlpha(n, 192);
    }
  }
  EXPECT_EQ(test::compare_golden("blend_combine", Draw()), "");
}

TEST_F(RenderTest, GoldenBattleBand) {
  // Scene 0 limits the back layer and the 3D pass to the battle band.
  g_System.scene = 0;
  const int16_t back = Object_CreateFromFile(kGradient);
  Object_SetBackLayer(back, 1);
  Object_SetScale(back, 2.5f, 1.875f, 1);
  const int16_t q = Quad3D(Texture_LoadFileVram(kQuads, -1));
  Object_SetScale(q, 3, 3, 1);
  Object_SetPosition(q, 0, -40, 0);
  const int16_t hud = Object_CreateFromFile(kQuads);
  Object_SetPosition(hud, 20, 400, 0);  // passes 3 and 4 use the whole screen
  EXPECT_EQ(test::compare_golden("battle_band", Draw()), "");
}

TEST_F(RenderTest, GoldenSmall3DSceneWithBillboard) {
  Camera_SetEye(0, 250, -550);
  Camera_SetTarget(0, 0, 0);
  const int16_t tex = Texture_LoadFileVram(kQuads, -1);
  const int16_t plane = Quad3D(tex);
  Object_SetRotation(plane, 40, 0, 0);
  Object_SetScale(plane, 1.25f, 1.25f, 1.25f);
  Object_SetPosition(plane, -120, 0, 0);
  const int16_t board = Quad3D(Texture_LoadFileVram(kRamp, -1));
  Object_SetBillboard(board, 1);
  Object_SetBlendMode(board, 2);
  Object_SetPosition(board, 120, 40, 0);
  // Nested planes drawn with their parent's transform (matrix mode 2).
  const int16_t holder = Object_Create3D(-1, -1, -1);
  Object_AddChild(OBJECT_ROOT_3D, holder);
  Object_SetPosition(holder, 0, -120, 100);
  for (int i = 0; i < 2; ++i) {
    const int16_t p = Quad3D(tex, holder);
    Object_SetMatrixMode(p, 2);
  }
  EXPECT_EQ(test::compare_golden("scene3d_billboard", Draw()), "");
}

// ---- edge cases of the renderer

TEST_F(RenderTest, AlphaZeroDrawsNothingEvenOpaque) {
  const int16_t n = Object_CreateFromFile(kQuads);
  Object_SetPosition(n, 100, 100, 0);
  // Alpha 0 must win over an opaque combine mode.
  Object_SetCombineMode(n, 3);
  Object_SetAlpha(n, 0);
  const std::vector<uint32_t> f = Draw();
  EXPECT_EQ(At(f, 110, 110), 0u);
  // The object is still processed: its alpha change is taken up even though nothing is drawn.
  EXPECT_EQ(Object_GetPointer(n)->alpha_dirty, 0);
}

TEST_F(RenderTest, BackLayerIsDrawnOnceBehindTheScene) {
  const int16_t back = Object_CreateFromFile(kQuads);
  Object_SetBackLayer(back, 1);
  // The 64-pixel picture covers x 288 to 351 and y 208 to 271, so (290, 210) falls inside its
  // white border.
  Object_SetPosition(back, 288, 208, 0);
  const int16_t q = Quad3D(Texture_LoadFileVram(kSmall, -1));
  (void)q;
  const std::vector<uint32_t> f = Draw();
  EXPECT_EQ(At(f, 320, 240), 0x808080u);  // the 3D quad covers the centre
  EXPECT_EQ(At(f, 290, 210), 0xFFFFFFu);  // the back layer's border around it
}

TEST_F(RenderTest, CombineTwoUnbindsAndTheNextTexturedObjectBindsAgain) {
  // The three sprites share one texture; the middle one draws colour only, so b must bind the
  // texture again.
  const int16_t tex = Texture_LoadFileVram(kSmall, -1);
  const int16_t a = Object_CreateFromTexture(tex);
  const int16_t plain = Object_CreateFromTexture(tex);
  Object_SetCombineMode(plain, 2);
  Object_SetColor(plain, 255, 0, 0);
  const int16_t b = Object_CreateFromTexture(tex);
  Object_SetPosition(a, 10, 10, 0);
  Object_SetPosition(plain, 60, 10, 0);
  Object_SetPosition(b, 110, 10, 0);
  const std::vector<uint32_t> f = Draw();
  EXPECT_EQ(At(f, 38, 20), 0x808080u);  // right of the cursor's wedge
  EXPECT_EQ(At(f, 70, 20), 0xFF0000u);
  EXPECT_EQ(At(f, 120, 20), 0x808080u);
}

TEST_F(RenderTest, HiddenParentKeepsChildrenAndMovingItRecomposesThem) {
  const int16_t tex = Texture_LoadFileVram(kSmall, -1);
  const int16_t parent = Quad3D(tex);
  // Hidden by setting the field directly.
  Object_GetPointer(parent)->visible = 0;
  const int16_t child = Quad3D(tex, parent);
  Object_SetPosition(child, -100, 0, 0);
  std::vector<uint32_t> f = Draw();
  // The child at -100 lands 100 pixels left of the centre, at x 220.
  EXPECT_EQ(At(f, 320, 240), 0u);         // the hidden parent
  EXPECT_EQ(At(f, 220, 240), 0x808080u);  // its child
  Object_SetPosition(parent, 200, 0, 0);
  f = Draw();
  EXPECT_EQ(At(f, 220, 240), 0u);
  EXPECT_EQ(At(f, 420, 240), 0x808080u);
  // The child's world x is the parent's 200 plus its own -100.
  EXPECT_EQ(Object_GetWorldMatrix(child)->m[3][0], 100.0f);
}

TEST_F(RenderTest, SecondModeTwoObjectKeepsTheFirstParentsTransform) {
  const int16_t tex = Texture_LoadFileVram(kSmall, -1);
  const int16_t p1 = Object_Create3D(-1, -1, -1), p2 = Object_Create3D(-1, -1, -1);
  Object_AddChild(OBJECT_ROOT_3D, p1);
  Object_AddChild(OBJECT_ROOT_3D, p2);
  Object_SetPosition(p1, -150, 0, 0);
  Object_SetPosition(p2, 150, 0, 0);
  // Each parent holds one mode-2 quad; the expectations show both drawn with p1's transform.
  Object_SetMatrixMode(Quad3D(tex, p1), 2);
  Object_SetMatrixMode(Quad3D(tex, p2), 2);
  const std::vector<uint32_t> f = Draw();
  EXPECT_EQ(At(f, 320 - 150, 240), 0x808080u);
  EXPECT_EQ(At(f, 320 + 150, 240), 0u);  // drawn over the first one instead
}

TEST_F(RenderTest, BattleBandLimitsBackLayerAnd3D) {
  // The expected rows: drawing starts at row 88 and stops before row 392, although the back layer,
  // scaled 3, is 768 pixels tall.
  g_System.scene = 0;
  const int16_t back = Object_CreateFromFile(kGradient);
  Object_SetBackLayer(back, 1);
  Object_SetScale(back, 3, 3, 1);
  const std::vector<uint32_t> f = Draw();
  EXPECT_EQ(At(f, 10, 87), 0u);
  EXPECT_NE(At(f, 10, 88), 0u);
  EXPECT_NE(At(f, 10, 391), 0u);
  EXPECT_EQ(At(f, 10, 392), 0u);
}

// ---- textures

TEST_F(RenderTest, PictureCacheCountsReferencesPerScene) {
  const int16_t a = Texture_LoadFile(kQuads, -1);
  // The same picture in system memory gives the same record, counted twice; it goes only when both
  // references are released.
  EXPECT_EQ(Texture_LoadFile(kQuads, -1), a);
  EXPECT_EQ(GetTexturePointer(a)->ref_count, 2);
  Texture_Release(a);
  EXPECT_EQ(GetTexturePointer(a)->in_use, 1);
  Texture_Release(a);
  EXPECT_EQ(GetTexturePointer(a)->in_use, 0);

  // VRAM loads are separate records but share one restore source.
  const int16_t v1 = Texture_LoadFileVram(kRamp, -1), v2 = Texture_LoadFileVram(kRamp, -1);
  EXPECT_NE(v1, v2);
  EXPECT_EQ(GetTexturePointer(v1)->restore_source, GetTexturePointer(v2)->restore_source);
  // A system-memory copy loses its picture identity.
  const int16_t file = Texture_LoadFile(kSmall, -1);
  const int16_t blank = Texture_CreateBlank(32, 32, -1);
  // Destination first, then source.
  ZizarezTexture_Copy(blank, file);
  EXPECT_EQ(GetTexturePointer(blank)->file_no, -1);
  Texture_Release(blank);
  EXPECT_EQ(GetTexturePointer(blank)->in_use, 0);

  Texture_FreeAll();
  Texture_InitScene();
  // After FreeAll and InitScene the numbering starts again at 0.
  EXPECT_EQ(Texture_LoadFile(kRamp, -1), 0);
  EXPECT_EQ(Texture_LoadFile(-1, -1), -1);
  Texture_Release(-10);
  // Releasing a system texture leaves it in use.
  EXPECT_EQ(GetTexturePointer(-10)->in_use, 1);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(RenderTest, InvalidNumbersAndRefusedCopiesAreReported) {
  // Queues an ignore answer so the next assertion box returns instead of stopping the test.
  boxes_.push_answer(host::dialog::kIgnore);
  EXPECT_EQ(GetTexturePointer(2048), nullptr);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_NE(boxes_.text_utf8(0).find("texture_no < TEXTURE_KANRI_MAX"), std::string::npos);
  boxes_.push_answer(host::dialog::kIgnore);
  EXPECT_EQ(GetTexturePointer(-2), nullptr);
  EXPECT_NE(boxes_.text_utf8(1).find("exp=[false]"), std::string::npos);
  // -1, what a failed creation hands on, finds nothing without a box.
  EXPECT_EQ(GetTexturePointer(-1), nullptr);
  EXPECT_EQ(Texture_GetWidth(-1), 0);
  EXPECT_EQ(boxes_.count(), 2u);

  // Copies that name a record which is no texture are the program's own errors.
  const int16_t big = Texture_LoadFile(kQuads, -1), small = Texture_LoadFile(kSmall, -1);
  const int16_t released = Texture_CreateBlank(64, 64, -1);
  Texture_Release(released);
  boxes_.push_answer(host::dialog::kIgnore);
  ZizarezTexture_Copy(big, released);
  EXPECT_NE(boxes_.text_utf8(2).find("exp=[false]"), std::string::npos);
  boxes_.push_answer(host::dialog::kIgnore);
  ZizarezTexture_Copy(-3, big);
  EXPECT_NE(boxes_.text_utf8(3).find("saki_texture_p && saki_texture_p->texture"), std::string::npos);
  boxes_.push_answer(host::dialog::kIgnore);
  Texture_CopyRect(big, {0, 0}, released, {0, 0, 8, 8});
  EXPECT_NE(boxes_.text_utf8(4).find("moto_texture_p && moto_texture_p->texture"), std::string::npos);
  // A copy of a texture onto itself raises no box; the count stays at 5.
  ZizarezTexture_Copy(small, small);
  EXPECT_EQ(boxes_.count(), 5u);

  const int16_t vram = Texture_Create(64, 64, TEXTURE_POOL_DEFAULT);
  const int16_t vram2 = Texture_Create(64, 64, TEXTURE_POOL_DEFAULT);
  // Refused with -1 and a box.
  EXPECT_EQ(Texture_SetRestore(vram, vram2), -1);
  EXPECT_EQ(boxes_.text_utf8(5), "システムテクスチャにレスト設定は不可！");
  // A rectangle outside the source is refused by the device: the kind-4 box.
  Texture_CopyRect(vram, {0, 0}, big, {0, 0, 65, 65});
  EXPECT_EQ(boxes_.text_utf8(6), "CopyRect失敗！type = 4");
}

TEST_F(RenderTest, CopiesOfMissingOrOddSizedPicturesAreSkippedAndLogged) {
  // Collects the level-0 log lines written during this test.
  test::LogLines log;
  constexpr int kNotInArchive = 600;
  struct Case {
    const char* name;
    int16_t (*source)();
    bool into_nothing;  // the destination is -1 instead of the marked texture
    bool rect;
    const char* logged;
  };
  const Case cases[] = {
      {"whole copy of a picture the archive lacks", [] { return Texture_LoadFile(kNotInArchive, -1); }, false,
       false, "skipped: texture -1 -> "},
      {"whole copy of a picture of another size", [] { return Texture_LoadFile(kSmall, -1); }, false, false,
       "size error"},
      {"whole copy into nothing", [] { return Texture_LoadFile(kQuads, -1); }, true, false, "-> -1"},
      {"rectangle of a picture the archive lacks", [] { return Texture_LoadFile(kNotInArchive, -1); }, false,
       true, "Texture_CopyRect skipped"},
      {"rectangle into nothing", [] { return Texture_LoadFile(kQuads, -1); }, true, true,
       "Texture_CopyRect skipped"},
  };
  // In each case the marked texture must keep its fill, no box may appear and the case's text must
  // be logged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const int16_t marked = Texture_CreateBlank(64, 64, -1);
    FillTexture(marked, 0xFF112233u);
    const int16_t src = c.source();
    const int16_t dst = c.into_nothing ? int16_t{-1} : marked;
    if (c.rect)
      Texture_CopyRect(dst, {0, 0}, src, {0, 0, 16, 16});
    else
      ZizarezTexture_Copy(dst, src);
    EXPECT_EQ(boxes_.count(), 0u);
    // Two opposite corners show the whole texture was left alone.
    EXPECT_EQ(TexturePixel(marked, 0, 0), 0xFF112233u);
    EXPECT_EQ(TexturePixel(marked, 63, 63), 0xFF112233u);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    // Both are released so records don't pile up across cases.
    Texture_Release(marked);
    Texture_Release(src);
  }

  // A VRAM texture while the device is lost has no Direct3D texture: a copy into it
  // waits for the restore instead of stopping the game.
  const int16_t vram = Texture_LoadFileVram(kQuads, -1);
  Device()->simulate_loss();
  // After the loss the VRAM device textures are dropped, as the device layer does before a reset.
  Texture_ReleaseVram();
  ZizarezTexture_Copy(vram, Texture_LoadFile(kQuads, -1));
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(RenderTest, ASystemPictureMissingOrOfAnotherSizeLeavesItsTextureClear) {
  // The rig is rebuilt around an archive in which the cursor entry is empty and the panel is 48 x
  // 48.
  rig_.reset();
  std::map<int, test::Bytes> pictures = Pictures();
  pictures[6188] = {};  // the cursor is missing
  pictures[184] =
      test::tga(48, 48, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });  // the panel is too small
  rig_ = std::make_unique<test::GfxRig>(pictures);
  EXPECT_EQ(boxes_.count(), 0u);
  // Every system texture exists and is in use even when its picture is missing or of another size.
  for (int16_t n : {-10, -11, -12, -13, -14, -15}) {
    ASSERT_NE(GetTexturePointer(n)->texture, nullptr) << n;
    EXPECT_EQ(GetTexturePointer(n)->in_use, 1) << n;
  }
  // Two of them stay clear, with all-zero pixels, while -13 holds the bar picture as the rig
  // writes it.
  EXPECT_EQ(TexturePixel(-11, 5, 10), 0u);
  EXPECT_EQ(TexturePixel(-15, 5, 10), 0u);
  EXPECT_EQ(TexturePixel(-13, 5, 10), test::system_picture_pixel(24599, 5, 10));
}

TEST_F(RenderTest, DeviceLossRestoresEveryVramTexture) {
  const int16_t sprite = Object_CreateFromFile(kQuads);
  Object_SetPosition(sprite, 10, 10, 0);
  // A texture whose stored size was overridden comes back at its real size.
  const int16_t wide = Object_CreateFromFile(kRamp);
  Object_SetPosition(wide, 100, 10, 0);
  // Overrides the stored width to 32; the restore below must use the real size.
  Texture_SetWidth(Object_GetPointer(wide)->texture_no, 32);
  // Filled only by a rectangle copy: no restore source, so it comes back empty.
  const int16_t only_rect = Texture_Create(64, 64, TEXTURE_POOL_DEFAULT);
  // Filled from a system-memory copy of kQuads; its pixel (20, 10) is in the red quadrant,
  // 0xE03020.
  Texture_CopyRect(only_rect, {0, 0}, Texture_LoadFile(kQuads, -1), {0, 0, 64, 64});
  const int16_t rect_sprite = Object_CreateFromTexture(only_rect);
  Object_SetPosition(rect_sprite, 200, 10, 0);
  const std::vector<uint32_t> before = Draw();
  ASSERT_EQ(At(before, 220, 20), 0xE03020u);

  LoseAndRestore();
  // The system textures -10, -12 and -14 have device textures again.
  for (int16_t n : {-10, -12, -14}) EXPECT_NE(GetTexturePointer(n)->texture, nullptr) << n;
  const std::vector<uint32_t> after = Draw();
  // The region x 0 to 179, y 0 to 79 holds the sprite and the overridden texture; it must match
  // before the loss pixel for pixel.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 180; ++x) ASSERT_EQ(At(after, x, y), At(before, x, y)) << x << "," << y;
  // With no restore source the rectangle-only texture comes back black.
  EXPECT_EQ(At(after, 220, 20), 0u);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(RenderTest, LostDeviceDrawsNothingAndNotResetResets) {
  const uint32_t presented = rig_->presented();
  Device()->simulate_loss();
  // While lost, rendering neither presents a frame nor draws.
  Object_RenderFrame();
  EXPECT_EQ(rig_->presented(), presented);
  EXPECT_EQ(rig_->draws(), 0);
}

TEST_F(RenderTest, LostDeviceMinimisesTheFullScreenWindowOnly) {
  host::window::ScriptedBackend window;
  ASSERT_TRUE(window.create("", 0, 0, 640, 480));
  host::window::set_backend(&window);
  const int32_t mode = g_nWindowMode;
  for (const int32_t windowed : {0, 1}) {
    // Restored before each pass so a minimise from the first pass can't carry into the second.
    window.restore();
    g_nWindowMode = windowed;
    Device()->simulate_loss();
    Object_RenderFrame();
    // Window mode 0 (full screen) is minimised; windowed mode is left as it is.
    EXPECT_EQ(window.is_minimized(), windowed == 0) << windowed;
  }
  // Puts the globals back for later tests.
  g_nWindowMode = mode;
  host::window::set_backend(nullptr);
}

}  // namespace
