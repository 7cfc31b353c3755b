// Device rules: defaults, pools and locks, copies, reset and loss, lifetime.
#include <gtest/gtest.h>

#include <cstring>

#include "host/gfx/device.h"

namespace host::gfx {
namespace {

struct DeviceFixture : testing::Test {
  void SetUp() override {
    gfx.reset();
    *gfx.out() = Gfx::create();
    PresentParams p;
    p.back_buffer_width = 64;
    p.back_buffer_height = 32;
    ASSERT_EQ(gfx->create_device(p, &presenter, dev.out()), Result::Ok);
  }
  Ref<Texture> texture(uint32_t w, uint32_t h, Format f, Pool pool, uint32_t usage = 0) {
    Ref<Texture> t;
    EXPECT_EQ(dev->create_texture(w, h, 1, usage, f, pool, t.out()), Result::Ok);
    return t;
  }
  static void fill(Texture* t, uint8_t byte) {
    LockedRect lr;
    ASSERT_EQ(t->lock(0, &lr), Result::Ok);
    SurfaceDesc d;
    t->level_desc(0, &d);
    for (uint32_t y = 0; y < d.height; ++y)
      std::memset(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, byte, d.width * bytes_per_pixel(d.format));
    t->unlock(0);
  }
  MemoryPresenter presenter;
  Ref<Gfx> gfx;
  Ref<Device> dev;
};

TEST_F(DeviceFixture, StartsWithTheDocumentedDefaults) {
  struct {
    RenderState s;
    uint32_t v;
  } rs[] = {{RenderState::ZEnable, 0},
            {RenderState::ZWriteEnable, 1},
            {RenderState::ZFunc, kCmpLessEqual},
            {RenderState::AlphaTestEnable, 0},
            {RenderState::AlphaRef, 0},
            {RenderState::AlphaFunc, kCmpAlways},
            {RenderState::AlphaBlendEnable, 0},
            {RenderState::SrcBlend, kBlendOne},
            {RenderState::DestBlend, kBlendZero},
            {RenderState::CullMode, kCullCcw},
            {RenderState::Lighting, 1},
            {RenderState::LastPixel, 1}};
  for (auto& c : rs) {
    uint32_t v = 99;
    ASSERT_EQ(dev->get_render_state(c.s, &v), Result::Ok);
    EXPECT_EQ(v, c.v) << static_cast<int>(c.s);
  }
  struct {
    uint32_t stage;
    StageState s;
    uint32_t v;
  } ts[] = {{0, StageState::ColorOp, kOpModulate},    {0, StageState::ColorArg1, kArgTexture},
            {0, StageState::ColorArg2, kArgCurrent},  {0, StageState::AlphaOp, kOpSelectArg1},
            {0, StageState::AlphaArg1, kArgTexture},  {0, StageState::AlphaArg2, kArgCurrent},
            {0, StageState::MagFilter, kFilterPoint}, {0, StageState::MinFilter, kFilterPoint},
            {0, StageState::MipFilter, kFilterNone},  {0, StageState::AddressU, kAddressWrap},
            {0, StageState::AddressV, kAddressWrap},  {1, StageState::ColorOp, kOpDisable},
            {1, StageState::AlphaOp, kOpDisable}};
  for (auto& c : ts) {
    uint32_t v = 99;
    ASSERT_EQ(dev->get_texture_stage_state(c.stage, c.s, &v), Result::Ok);
    EXPECT_EQ(v, c.v) << c.stage << "/" << static_cast<int>(c.s);
  }
  Mat4 m;
  dev->get_transform(TransformType::View, &m);
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[0][1], 0.0f);
  Viewport vp;
  dev->get_viewport(&vp);
  EXPECT_EQ(vp.width, 64u);
  EXPECT_EQ(vp.height, 32u);
}

TEST_F(DeviceFixture, StatesReadBackWhatWasSet) {
  dev->set_render_state(RenderState::SrcBlend, kBlendSrcAlpha);
  dev->set_texture_stage_state(0, StageState::MagFilter, kFilterLinear);
  uint32_t v = 0;
  dev->get_render_state(RenderState::SrcBlend, &v);
  EXPECT_EQ(v, kBlendSrcAlpha);
  dev->get_texture_stage_state(0, StageState::MagFilter, &v);
  EXPECT_EQ(v, kFilterLinear);
  EXPECT_EQ(dev->set_texture_stage_state(kStageCount, StageState::ColorOp, 1), Result::InvalidCall);
}

TEST_F(DeviceFixture, LockRules) {
  auto def = texture(8, 8, Format::A8R8G8B8, Pool::Default);
  LockedRect lr;
  EXPECT_EQ(def->lock(0, &lr), Result::InvalidCall);  // video memory is not lockable

  auto sys = texture(3, 2, Format::A4R4G4B4, Pool::SystemMem);
  ASSERT_EQ(sys->lock(0, &lr), Result::Ok);
  EXPECT_EQ(lr.pitch, 8);  // 3 * 2 bytes, rounded up to 4
  LockedRect again;
  EXPECT_EQ(sys->lock(0, &again), Result::InvalidCall);  // already locked
  EXPECT_EQ(sys->unlock(0), Result::Ok);
  EXPECT_EQ(sys->unlock(0), Result::InvalidCall);
  Rect outside{2, 0, 4, 1};
  EXPECT_EQ(sys->lock(0, &lr, &outside), Result::InvalidCall);
  EXPECT_EQ(sys->lock(1, &lr), Result::InvalidCall);  // one level only

  // A full chain: levels 0 means down to 1 x 1.
  Ref<Texture> chain;
  ASSERT_EQ(dev->create_texture(16, 4, 0, 0, Format::R5G6B5, Pool::SystemMem, chain.out()), Result::Ok);
  EXPECT_EQ(chain->level_count(), 5u);
  SurfaceDesc d;
  chain->level_desc(4, &d);
  EXPECT_EQ(d.width, 1u);
  EXPECT_EQ(d.height, 1u);

  // Vertex buffers are readable although created write-only.
  Ref<VertexBuffer> vb;
  ASSERT_EQ(dev->create_vertex_buffer(56, kUsageWriteOnly | kUsageSoftwareProcessing, kFvfScreenColorTex,
                                      Pool::SystemMem, vb.out()),
            Result::Ok);
  void* p = nullptr;
  ASSERT_EQ(vb->lock(0, 0, &p), Result::Ok);
  static_cast<uint8_t*>(p)[55] = 7;
  vb->unlock();
  ASSERT_EQ(vb->lock(50, 6, &p), Result::Ok);
  EXPECT_EQ(static_cast<uint8_t*>(p)[5], 7);
  vb->unlock();
  EXPECT_EQ(vb->lock(50, 7, &p), Result::InvalidCall);
  EXPECT_EQ(p, nullptr);
}

TEST_F(DeviceFixture, CreationRefusals) {
  Ref<Texture> t;
  EXPECT_EQ(dev->create_texture(0, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()), Result::InvalidCall);
  EXPECT_EQ(dev->create_texture(4097, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()),
            Result::InvalidCall);
  EXPECT_EQ(dev->create_texture(4, 4, 1, 0, Format::Index16, Pool::SystemMem, t.out()), Result::InvalidCall);
  Ref<IndexBuffer> ib;
  EXPECT_EQ(dev->create_index_buffer(12, 0, Format::A8R8G8B8, Pool::SystemMem, ib.out()),
            Result::InvalidCall);
  EXPECT_EQ(dev->create_index_buffer(12, 0, Format::Index16, Pool::SystemMem, ib.out()), Result::Ok);
}

TEST_F(DeviceFixture, CopyRectsCopiesAndRefusesMismatches) {
  auto src = texture(4, 4, Format::A1R5G5B5, Pool::SystemMem);
  fill(src.get(), 0xAB);
  auto dst = texture(4, 4, Format::A1R5G5B5, Pool::Default);
  auto small = texture(2, 2, Format::A1R5G5B5, Pool::Default);
  auto other = texture(4, 4, Format::A4R4G4B4, Pool::Default);
  Surface* s = src->level(0);

  // Whole surface, then a refused size, a refused format and a rectangle off the edge:
  // each refusal leaves the destination as it was.
  ASSERT_EQ(dev->copy_rects(s, nullptr, 0, dst->level(0), nullptr), Result::Ok);
  EXPECT_EQ(dst->level(0)->bits()[0], 0xAB);
  EXPECT_EQ(dev->copy_rects(s, nullptr, 0, small->level(0), nullptr), Result::InvalidCall);
  EXPECT_EQ(small->level(0)->bits()[0], 0);
  EXPECT_EQ(dev->copy_rects(s, nullptr, 0, other->level(0), nullptr), Result::InvalidCall);
  EXPECT_EQ(other->level(0)->bits()[0], 0);
  Rect rects[2] = {{0, 0, 1, 1}, {0, 0, 4, 4}};
  Point pts[2] = {{0, 0}, {1, 1}};  // the second does not fit: nothing is copied at all
  EXPECT_EQ(dev->copy_rects(s, rects, 2, small->level(0), pts), Result::InvalidCall);
  EXPECT_EQ(small->level(0)->bits()[0], 0);

  // One rectangle to one point.
  Rect r{1, 1, 3, 2};
  Point at{0, 1};
  ASSERT_EQ(dev->copy_rects(s, &r, 1, small->level(0), &at), Result::Ok);
  const uint8_t* b = small->level(0)->bits();
  uint32_t pitch = small->level(0)->pitch();
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[pitch + 0], 0xAB);
  EXPECT_EQ(b[pitch + 3], 0xAB);
}

TEST_F(DeviceFixture, ResetIsRefusedWhileDefaultResourcesLive) {
  PresentParams p;
  p.back_buffer_width = 32;
  p.back_buffer_height = 16;
  {
    auto def = texture(8, 8, Format::A8R8G8B8, Pool::Default);
    auto sys = texture(8, 8, Format::A8R8G8B8, Pool::SystemMem);
    EXPECT_EQ(dev->reset(p), Result::InvalidCall);
    def.reset();
    Ref<Surface> bb;
    dev->get_back_buffer(bb.out());
    EXPECT_EQ(dev->reset(p), Result::InvalidCall);  // a back-buffer reference is held
    bb.reset();
    dev->set_render_state(RenderState::Lighting, 0);
    EXPECT_EQ(dev->reset(p), Result::Ok);  // system-memory textures survive a reset
    EXPECT_EQ(sys->level_count(), 1u);
  }
  uint32_t v = 0;
  dev->get_render_state(RenderState::Lighting, &v);
  EXPECT_EQ(v, 1u);                      // states are back at their defaults
  EXPECT_EQ(dev->reset(p), Result::Ok);  // and the device can be reset again
  Viewport vp;
  dev->get_viewport(&vp);
  EXPECT_EQ(vp.width, 32u);
}

TEST_F(DeviceFixture, LossGoesLostThenResettable) {
  EXPECT_EQ(dev->test_cooperative_level(), Result::Ok);
  EXPECT_EQ(dev->present(), Result::Ok);
  EXPECT_EQ(presenter.frames(), 1u);
  EXPECT_EQ(presenter.width(), 64u);

  dev->simulate_loss();
  EXPECT_EQ(dev->test_cooperative_level(), Result::DeviceLost);
  EXPECT_EQ(dev->test_cooperative_level(), Result::DeviceNotReset);
  EXPECT_EQ(dev->present(), Result::DeviceLost);
  PresentParams p;
  p.back_buffer_width = 64;
  p.back_buffer_height = 32;
  ASSERT_EQ(dev->reset(p), Result::Ok);
  EXPECT_EQ(dev->test_cooperative_level(), Result::Ok);

  DisplayMode big;
  big.width = 800;
  big.height = 600;
  dev->desktop_changed(big);
  EXPECT_EQ(dev->test_cooperative_level(), Result::DeviceLost);
  EXPECT_EQ(dev->caps().desktop.width, 800u);
}

TEST_F(DeviceFixture, ScenesNestAndUnbalancedEndIsRefused) {
  EXPECT_EQ(dev->begin_scene(), Result::Ok);
  EXPECT_EQ(dev->begin_scene(), Result::Ok);
  EXPECT_EQ(dev->end_scene(), Result::Ok);
  EXPECT_EQ(dev->end_scene(), Result::Ok);
  EXPECT_EQ(dev->end_scene(), Result::InvalidCall);
}

TEST_F(DeviceFixture, ResourcesOutliveTheDevice) {
  auto tex = texture(4, 4, Format::A8R8G8B8, Pool::SystemMem);
  Ref<Surface> level;
  ASSERT_EQ(tex->surface_level(0, level.out()), Result::Ok);
  Device* d = nullptr;
  ASSERT_EQ(tex->device(&d), Result::Ok);
  d->release();
  dev->set_texture(0, tex.get());
  dev.reset();  // the application releases the device first (shutdown order)
  EXPECT_EQ(tex->device(&d), Result::NotAvailable);
  fill(tex.get(), 1);
  EXPECT_EQ(level->desc().width, 4u);
}

TEST_F(DeviceFixture, UtilityCreationSubstitutesWithoutThirtyTwoBitTextures) {
  Caps caps;
  caps.textures_32bit = false;
  Ref<Gfx> g(Gfx::create(caps));
  PresentParams p;
  p.back_buffer_width = 16;
  p.back_buffer_height = 16;
  Ref<Device> d;
  ASSERT_EQ(g->create_device(p, nullptr, d.out()), Result::Ok);
  Ref<Texture> t;
  EXPECT_EQ(d->create_texture(16, 16, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()), Result::InvalidCall);
  ASSERT_EQ(create_texture_util(d.get(), 16, 16, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()),
            Result::Ok);
  EXPECT_EQ(t->format(), Format::A4R4G4B4);
  ASSERT_EQ(create_texture_util(d.get(), 16, 16, 1, 0, Format::R5G6B5, Pool::SystemMem, t.out()), Result::Ok);
  EXPECT_EQ(t->format(), Format::R5G6B5);
}

}  // namespace
}  // namespace host::gfx
