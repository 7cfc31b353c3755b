// Device rules: defaults, pools and locks, copies, reset and loss, lifetime.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "host/gfx/device.h"
#include "host/gfx/raster.h"

namespace host::gfx {
namespace {

// Each test gets a fresh Gfx and a 64 x 32 device that presents into a MemoryPresenter. Members
// are destroyed in reverse order: dev goes first, then gfx, then presenter, so the presenter
// outlives the device that presents into it.
struct DeviceFixture : testing::Test {
  void SetUp() override {
    gfx.reset();
    *gfx.out() = Gfx::create();
    PresentParams p;
    p.back_buffer_width = 64;
    p.back_buffer_height = 32;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a missing
    // device.
    ASSERT_EQ(gfx->create_device(p, &presenter, dev.out()), Result::Ok);
  }
  // EXPECT is used rather than ASSERT because gtest allows ASSERT only in void functions. On
  // failure the empty Ref is returned and the test goes on.
  Ref<Texture> texture(uint32_t w, uint32_t h, Format f, Pool pool, uint32_t usage = 0) {
    Ref<Texture> t;
    EXPECT_EQ(dev->create_texture(w, h, 1, usage, f, pool, t.out()), Result::Ok);
    return t;
  }
  // Only width x bytes-per-pixel bytes of each row are written, so any padding between rows up to
  // the pitch keeps its old contents. The function is static, so it can be used on textures from
  // any device.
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

// Each getter's output starts at 99. A getter that returns Ok without writing its value then fails
// the comparison, as long as no default is 99.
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
  // Only two diagonal entries and one off-diagonal entry of the view matrix are checked, as a spot
  // check for identity.
  Mat4 m;
  dev->get_transform(TransformType::View, &m);
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[0][1], 0.0f);
  Viewport vp;
  dev->get_viewport(&vp);
  // With no viewport set, it covers the whole 64 x 32 back buffer given in SetUp.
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
  // kStageCount is one past the last valid stage, so setting it is refused.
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
  // The fields are left, top, right, bottom, as the copy test below bears out. A right edge of 4
  // reaches past the 3-pixel width, so the lock is refused.
  Rect outside{2, 0, 4, 1};
  EXPECT_EQ(sys->lock(0, &lr, &outside), Result::InvalidCall);
  EXPECT_EQ(sys->lock(1, &lr), Result::InvalidCall);  // one level only

  // A full chain: levels 0 means down to 1 x 1.
  Ref<Texture> chain;
  // The longer side sets the count and the shorter side stays at 1: 16x4, 8x2, 4x1, 2x1, 1x1 gives
  // five levels.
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
  // Offset 0 with size 0 locks the whole 56 bytes, so index 55 is the last byte.
  ASSERT_EQ(vb->lock(0, 0, &p), Result::Ok);
  static_cast<uint8_t*>(p)[55] = 7;
  vb->unlock();
  // Bytes 50 to 55 are locked, so index 5 of this range is byte 55, the one written through the
  // write-only buffer.
  ASSERT_EQ(vb->lock(50, 6, &p), Result::Ok);
  EXPECT_EQ(static_cast<uint8_t*>(p)[5], 7);
  vb->unlock();
  // Seven bytes from offset 50 would reach byte 56, past the end. The lock is refused and the out
  // pointer is cleared.
  EXPECT_EQ(vb->lock(50, 7, &p), Result::InvalidCall);
  EXPECT_EQ(p, nullptr);
}

TEST_F(DeviceFixture, CreationRefusals) {
  Ref<Texture> t;
  // A zero width and a width of 4097 are refused. Index16 is refused as a texture format, and an
  // index buffer accepts Index16 but not A8R8G8B8.
  EXPECT_EQ(dev->create_texture(0, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()), Result::InvalidCall);
  EXPECT_EQ(dev->create_texture(4097, 4, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()),
            Result::InvalidCall);
  EXPECT_EQ(dev->create_texture(4, 4, 1, 0, Format::Index16, Pool::SystemMem, t.out()), Result::InvalidCall);
  Ref<IndexBuffer> ib;
  EXPECT_EQ(dev->create_index_buffer(12, 0, Format::A8R8G8B8, Pool::SystemMem, ib.out()),
            Result::InvalidCall);
  EXPECT_EQ(dev->create_index_buffer(12, 0, Format::Index16, Pool::SystemMem, ib.out()), Result::Ok);
}

// The source is filled with 0xAB, so any copied byte reads 0xAB. Fresh Default-pool textures read
// 0, which lets each refusal be checked through bits() without locking.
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
  // The 4 x 4 rectangle placed at (1, 1) would need 5 x 5 in a 2 x 2 surface. The whole batch is
  // checked before anything is written, so even the fitting first rectangle is not copied.
  Point pts[2] = {{0, 0}, {1, 1}};  // the second does not fit: nothing is copied at all
  EXPECT_EQ(dev->copy_rects(s, rects, 2, small->level(0), pts), Result::InvalidCall);
  EXPECT_EQ(small->level(0)->bits()[0], 0);

  // One rectangle to one point.
  Rect r{1, 1, 3, 2};
  Point at{0, 1};
  // Rectangle (1,1)-(3,2) is 2 x 1 pixels. Placed at (0,1) it fills row 1 of the 2 x 2 surface:
  // bytes 0 to 3 at 2 bytes per pixel. Row 0 stays 0.
  ASSERT_EQ(dev->copy_rects(s, &r, 1, small->level(0), &at), Result::Ok);
  const uint8_t* b = small->level(0)->bits();
  uint32_t pitch = small->level(0)->pitch();
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[pitch + 0], 0xAB);
  EXPECT_EQ(b[pitch + 3], 0xAB);
}

// Reset is refused while any Default-pool resource or a back-buffer reference is alive.
// System-memory resources may stay, and every state goes back to its default.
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
    // Lighting is moved off its default of 1 so the check after the reset shows that the reset
    // restored it.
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
  // After the reset the viewport follows the new 32 x 16 back buffer.
  EXPECT_EQ(vp.width, 32u);
}

// After a loss, the first cooperative-level test reports DeviceLost and later ones report
// DeviceNotReset. Presenting fails until a reset brings the device back to Ok.
TEST_F(DeviceFixture, LossGoesLostThenResettable) {
  EXPECT_EQ(dev->test_cooperative_level(), Result::Ok);
  EXPECT_EQ(dev->present(), Result::Ok);
  // The presenter counts presented frames and keeps the size of the last one.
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
  // A desktop mode change also loses the device, and the caps report the new desktop size.
  dev->desktop_changed(big);
  EXPECT_EQ(dev->test_cooperative_level(), Result::DeviceLost);
  EXPECT_EQ(dev->caps().desktop.width, 800u);
}

// Scenes are counted: two begins need two ends, and a third end has no open scene to close.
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
  // device() hands back a reference the caller must release, so the count stays balanced before
  // the device is dropped.
  ASSERT_EQ(tex->device(&d), Result::Ok);
  d->release();
  dev->set_texture(0, tex.get());
  dev.reset();  // the application releases the device first (shutdown order)
  // Once the device is gone, the texture cannot reach it, yet locking, filling and reading the
  // level's description still work.
  EXPECT_EQ(tex->device(&d), Result::NotAvailable);
  fill(tex.get(), 1);
  EXPECT_EQ(level->desc().width, 4u);
}

// Without 32-bit texture support, plain creation refuses A8R8G8B8. The utility substitutes
// A4R4G4B4, which keeps an alpha channel, and passes supported formats through unchanged.
TEST_F(DeviceFixture, UtilityCreationSubstitutesWithoutThirtyTwoBitTextures) {
  Caps caps;
  caps.textures_32bit = false;
  Ref<Gfx> g(Gfx::create(caps));
  PresentParams p;
  p.back_buffer_width = 16;
  p.back_buffer_height = 16;
  Ref<Device> d;
  // A null presenter is accepted when nothing needs to be shown.
  ASSERT_EQ(g->create_device(p, nullptr, d.out()), Result::Ok);
  Ref<Texture> t;
  EXPECT_EQ(d->create_texture(16, 16, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()), Result::InvalidCall);
  ASSERT_EQ(create_texture_util(d.get(), 16, 16, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()),
            Result::Ok);
  EXPECT_EQ(t->format(), Format::A4R4G4B4);
  ASSERT_EQ(create_texture_util(d.get(), 16, 16, 1, 0, Format::R5G6B5, Pool::SystemMem, t.out()), Result::Ok);
  EXPECT_EQ(t->format(), Format::R5G6B5);
}

// The same calls on a device that keeps the pixels of its last lists and on one that
// draws every call: after each change between (or inside) frames both targets and both
// presented frames hold the same pixels, and the first device drew from kept pixels
// where nothing before the change had changed.
struct FrameCacheRun {
  // One of the two devices compared, with its presenter and the texture its quads sample.
  struct Side {
    MemoryPresenter presenter;
    Ref<Gfx> gfx;
    Ref<Device> dev;
    Ref<Texture> tex;
    std::vector<uint32_t> mid;  // the target read between two draws
  };
  // What a frame draws: three textured quads over a clear, the last one moved, blended
  // or in a viewport of its own as asked.
  struct Scene {
    float shift = 0;
    bool blend = false;
    bool small_viewport = false;
    bool read_between = false;
    uint32_t clear = 0xFF102030u;
  };
  // sides[0] has the frame cache on and sides[1] has it off. Every frame issues identical calls on
  // both, so any difference in pixels comes from the cache.
  Side sides[2];

  FrameCacheRun() {
    for (int i = 0; i < 2; ++i) {
      Side& s = sides[i];
      *s.gfx.out() = Gfx::create();
      PresentParams p;
      p.back_buffer_width = 64;
      p.back_buffer_height = 48;
      EXPECT_EQ(s.gfx->create_device(p, &s.presenter, s.dev.out()), Result::Ok);
      s.dev->set_frame_cache(i == 0);
      s.tex = make_texture(*s.dev.get(), 0);
    }
  }
  // An 8 x 8 A8R8G8B8 system-memory texture painted from seed, so different seeds give different
  // pixels.
  static Ref<Texture> make_texture(Device& dev, uint32_t seed) {
    Ref<Texture> t;
    EXPECT_EQ(dev.create_texture(8, 8, 1, 0, Format::A8R8G8B8, Pool::SystemMem, t.out()), Result::Ok);
    paint(t.get(), seed);
    return t;
  }
  static void paint(Texture* t, uint32_t seed) {
    LockedRect lr;
    ASSERT_EQ(t->lock(0, &lr), Result::Ok);
    for (uint32_t y = 0; y < 8; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        // Alpha 0x80 makes blending visible. Red depends on x and seed, green on y and seed, and
        // blue is fixed. For example, seed 0, x 1, y 2 gives red 31 and green 58, which is
        // 0x801F3A40.
        const uint32_t c =
            0x80000000u | ((x * 31 + seed * 77) & 255) << 16 | ((y * 29 + seed) & 255) << 8 | 0x40u;
        // memcpy writes the four bytes without assuming the row pointer is aligned for uint32_t.
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + 4 * x, &c, 4);
      }
    t->unlock(0);
  }
  // Four pre-transformed vertices (rhw 1) in a two-triangle strip, drawn from the caller's memory.
  // Three corners are slightly tinted, so modulating with the texture gives a gradient.
  static void quad(Device& dev, float x, float y, float size) {
    struct V {
      float x, y, z, rhw;
      uint32_t color;
      float u, v;
    } v[4] = {{x, y, 0, 1, 0xFFFFFFFFu, 0, 0},
              {x + size, y, 0, 1, 0xFFC0FFFFu, 1, 0},
              {x, y + size, 0, 1, 0xFFFFC0FFu, 0, 1},
              {x + size, y + size, 0, 1, 0xFFFFFFC0u, 1, 1}};
    dev.set_fvf(kFvfScreenColorTex);
    dev.draw_primitive_up(Primitive::TriangleStrip, 2, v, sizeof(V));
  }
  // Both sides get the same sequence: a clear, two opaque quads, an optional read of the target,
  // then the third quad with the scene's blend and viewport. The full viewport is set again before
  // the scene ends, so the next frame starts the same way.
  void frame(const Scene& sc) {
    for (Side& s : sides) {
      Device& d = *s.dev.get();
      d.clear(kClearTarget, sc.clear, 1, 0);
      d.begin_scene();
      d.set_texture_stage_state(0, StageState::ColorOp, kOpModulate);
      d.set_texture_stage_state(0, StageState::MagFilter, kFilterLinear);
      d.set_texture(0, s.tex.get());
      d.set_render_state(RenderState::AlphaBlendEnable, 0);
      d.set_render_state(RenderState::SrcBlend, kBlendOne);
      d.set_render_state(RenderState::DestBlend, kBlendZero);
      quad(d, 2, 2, 30);
      quad(d, 20, 10, 30);
      if (sc.read_between) {
        Ref<Surface> t;
        d.get_render_target(t.out());
        const uint32_t* p = t->argb();
        // mid is assigned only on frames that read between the draws. Otherwise it keeps its last
        // value, which is equal on both sides.
        s.mid.assign(p, p + 64 * 48);
      }
      d.set_render_state(RenderState::AlphaBlendEnable, sc.blend ? 1 : 0);
      d.set_render_state(RenderState::SrcBlend, kBlendSrcAlpha);
      d.set_render_state(RenderState::DestBlend, kBlendInvSrcAlpha);
      if (sc.small_viewport) d.set_viewport({10, 10, 30, 20, 0, 1});
      quad(d, 30 + sc.shift, 14, 24);
      d.set_viewport({0, 0, 64, 48, 0, 1});
      d.end_scene();
      d.present();
    }
  }
  // A copy of the 64 x 48 render target, so the two sides can be compared after the frame.
  std::vector<uint32_t> target(int i) {
    Ref<Surface> t;
    sides[i].dev->get_render_target(t.out());
    const uint32_t* p = t->argb();
    return std::vector<uint32_t>(p, p + 64 * 48);
  }
};

// The frame cache compares a draw's state by raster::state_key: every field changed
// alone gives a new key, in a word of its own, so no field of the state can go
// unseen and two states that draw differently never replay each other's pixels.
template <class T>
T changed(T v) {
  // bool is flipped because true + 1 cast back to bool is still true, which would leave the field
  // unchanged.
  if constexpr (std::is_same_v<T, bool>)
    return !v;
  else
    return static_cast<T>(v + 1);
}

// A default-constructed state must always give the same key. Each field changed alone must change
// exactly one word, and the key has one word per field.
TEST(FrameCache, EachFieldOfTheRasterStateAloneGivesANewKey) {
  const raster::State base;
  const raster::StateKey base_key = raster::state_key(base);
  EXPECT_EQ(raster::state_key(raster::State{}), base_key);
  size_t fields = 0;
#define CHANGE_ONE(type, name, initial)                                           \
  {                                                                               \
    raster::State s = base;                                                       \
    s.name = changed(s.name);                                                     \
    const raster::StateKey key = raster::state_key(s);                            \
    size_t words = 0;                                                             \
    for (size_t k = 0; k < key.size(); ++k) words += key[k] != base_key[k];       \
    EXPECT_EQ(words, 1u) << #name " changed alone changes " << words << " words"; \
    ++fields;                                                                     \
  }
  // The field list expands CHANGE_ONE once per field, so a field added to the list is checked with
  // no change here.
  TALVIN_RASTER_STATE_FIELDS(CHANGE_ONE)
#undef CHANGE_ONE
  EXPECT_EQ(fields, raster::kStateFields);
  // One word per field means no field shares a word with another or goes without one.
  EXPECT_EQ(base_key.size(), fields);
}

TEST(FrameCache, EveryFrameIsTheFullDrawWhateverChangedBetweenOrInsideFrames) {
  FrameCacheRun run;
  using Scene = FrameCacheRun::Scene;
  struct Step {
    const char* what;
    Scene scene;
    void (*before)(FrameCacheRun&);
    bool kept;  // false: the first frame after the change draws every call
  };
  auto repaint = [](FrameCacheRun& r) {
    for (auto& s : r.sides) FrameCacheRun::paint(s.tex.get(), 5);
  };
  auto renew = [](FrameCacheRun& r) {
    for (auto& s : r.sides) {
      // Freeing first lets the new texture take the old one's address. A cache that noticed only
      // the pointer would then replay the old pixels.
      s.tex.reset();  // a new texture may take the freed one's place
      s.tex = FrameCacheRun::make_texture(*s.dev.get(), 9);
    }
  };
  auto copy_in = [](FrameCacheRun& r) {
    for (auto& s : r.sides) {
      Ref<Texture> src = FrameCacheRun::make_texture(*s.dev.get(), 13);
      // The copy changes the texture's pixels without a lock, so the cache must also notice
      // changes made by copy_rects.
      ASSERT_EQ(s.dev->copy_rects(src->level(0), nullptr, 0, s.tex->level(0), nullptr), Result::Ok);
    }
  };
  auto lose = [](FrameCacheRun& r) {
    for (auto& s : r.sides) {
      s.dev->simulate_loss();
      EXPECT_EQ(s.dev->test_cooperative_level(), Result::DeviceLost);
      PresentParams p;
      p.back_buffer_width = 64;
      p.back_buffer_height = 48;
      EXPECT_EQ(s.dev->reset(p), Result::Ok);
    }
  };
  // Turns the fast paths off on both sides, so the first frame afterwards draws every call.
  auto slow = [](FrameCacheRun& r) {
    for (auto& s : r.sides) s.dev->set_fast_paths(false);
  };
  auto write_target = [](FrameCacheRun& r) {
    for (auto& s : r.sides) {
      Ref<Surface> t;
      s.dev->get_render_target(t.out());
      LockedRect lr;
      ASSERT_EQ(t->lock(&lr), Result::Ok);
      // Only the first row (64 pixels of 4 bytes) is overwritten. The step is kept because each
      // frame starts by clearing the whole target, which covers the write.
      std::memset(lr.bits, 0x7F, 64 * 4);
      t->unlock();
    }
  };
  // Scene fields in order are shift, blend, small_viewport, read_between and clear. Each row's
  // before hook runs once, before its three frames.
  const Step steps[] = {
      {"the first frame", {}, nullptr, false},
      {"the same frame", {}, nullptr, true},
      {"the last quad moved", {3.5f, false, false, false}, nullptr, true},
      {"the last quad blended", {3.5f, true, false, false}, nullptr, true},
      {"the last quad in a smaller viewport", {3.5f, true, true, false}, nullptr, true},
      {"the same again", {3.5f, true, true, false}, nullptr, true},
      {"the texture's pixels changed in place", {3.5f, true, true, false}, repaint, false},
      {"the texture freed and another made", {3.5f, true, true, false}, renew, false},
      {"a copy into the texture", {3.5f, true, true, false}, copy_in, false},
      {"the target written between frames", {3.5f, true, true, false}, write_target, true},
      {"the target read between two draws", {3.5f, true, true, true}, nullptr, true},
      {"another clear colour", {3.5f, true, true, false, 0xFF000000u}, nullptr, false},
      {"the device lost and reset", {3.5f, true, true, false, 0xFF000000u}, lose, false},
      {"after the reset", {3.5f, true, true, false, 0xFF000000u}, nullptr, true},
      {"the general spans", {3.5f, true, true, false, 0xFF000000u}, slow, false},
  };
  // Each frame three times: the first after the change, the third drawn from pixels
  // kept of the second (the kept pixels follow the point where two lists part).
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.before) st.before(run);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      // The cached-draw count is taken before the frame, so each frame's growth can be checked on
      // its own.
      const uint64_t cached = run.sides[0].dev->cached_draws();
      run.frame(st.scene);
      EXPECT_EQ(run.target(0), run.target(1));
      EXPECT_EQ(run.sides[0].presenter.pixels(), run.sides[1].presenter.pixels());
      EXPECT_EQ(run.sides[0].mid, run.sides[1].mid);
      // On the first frame after a change the cache cannot use, no draw is replayed, so the count
      // stays the same.
      if (k == 0 && !st.kept) {
        EXPECT_EQ(run.sides[0].dev->cached_draws(), cached);
      }
      // By the third frame the second frame's kept pixels must let at least one draw be replayed.
      if (k == 2) {
        EXPECT_GT(run.sides[0].dev->cached_draws(), cached);
      }
    }
    // The device with the cache off never replays a draw.
    EXPECT_EQ(run.sides[1].dev->cached_draws(), 0u);
  }
}

}  // namespace
}  // namespace host::gfx
