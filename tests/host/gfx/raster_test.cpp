// Conformance of the rasterizer: coverage, sampling, combining, blending, scissor and
// clipping, each against pixels computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/gfx/device.h"
#include "host/gfx/raster.h"

namespace host::gfx {
namespace {

struct V2 {  // FVF 0x144
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
struct V3 {  // FVF 0x142
  float x, y, z;
  uint32_t color;
  float u, v;
};

constexpr uint32_t kBlack = 0xFF000000u;

struct Raster : testing::Test {
  void SetUp() override {
    *gfx.out() = Gfx::create();
    PresentParams p;
    p.back_buffer_width = 640;
    p.back_buffer_height = 480;
    ASSERT_EQ(gfx->create_device(p, nullptr, dev.out()), Result::Ok);
    // The same scene drawn again under other kernels must reach the rasterizer, not
    // come from the pixels the device kept of the last drawing.
    dev->set_frame_cache(false);
    dev->set_render_state(RenderState::Lighting, 0);
    dev->set_render_state(RenderState::CullMode, kCullNone);
    dev->set_render_state(RenderState::AlphaBlendEnable, 1);
    dev->set_render_state(RenderState::AlphaTestEnable, 1);
    dev->set_render_state(RenderState::AlphaRef, 0);
    dev->set_render_state(RenderState::AlphaFunc, kCmpGreater);
    dev->set_texture_stage_state(0, StageState::AlphaArg1, kArgTexture);
    dev->set_texture_stage_state(0, StageState::AlphaArg2, kArgDiffuse);
    combine(1);
    blend(1);
    clear(kBlack);
  }

  // The renderer's combine modes and blend modes; other values leave the operations.
  void combine(int mode) {
    bool swap = mode == 7;
    dev->set_texture_stage_state(0, StageState::ColorArg1, swap ? kArgDiffuse : kArgTexture);
    dev->set_texture_stage_state(0, StageState::ColorArg2, swap ? kArgTexture : kArgDiffuse);
    uint32_t c, a;
    switch (mode) {
      case 1:
        c = kOpSelectArg1;
        a = kOpSelectArg1;
        break;
      case 2:
        c = kOpSelectArg2;
        a = kOpSelectArg2;
        break;
      case 3:
      case 5:
        c = kOpModulate;
        a = kOpModulate;
        break;
      case 4:
        c = kOpSelectArg2;
        a = kOpModulate;
        break;
      case 6:
        c = kOpModulate;
        a = kOpSelectArg1;
        break;
      case 7:
      case 9:
        c = kOpSubtract;
        a = kOpModulate;
        break;
      case 8:
        c = kOpAdd;
        a = kOpModulate;
        break;
      case 10:  // the texel's colour, the diffuse alpha
        c = kOpSelectArg1;
        a = kOpSelectArg2;
        break;
      default: return;
    }
    dev->set_texture_stage_state(0, StageState::ColorOp, c);
    dev->set_texture_stage_state(0, StageState::AlphaOp, a);
  }
  void blend(int mode) {
    uint32_t s = kBlendSrcAlpha, d;
    switch (mode) {
      case 1:
        s = kBlendOne;
        d = kBlendZero;
        break;
      case 2: d = kBlendInvSrcAlpha; break;
      case 3: d = kBlendOne; break;
      default: return;
    }
    dev->set_render_state(RenderState::SrcBlend, s);
    dev->set_render_state(RenderState::DestBlend, d);
  }
  void filter(uint32_t f) {
    dev->set_texture_stage_state(0, StageState::MagFilter, f);
    dev->set_texture_stage_state(0, StageState::MinFilter, f);
  }
  void clear(uint32_t c) { dev->clear(kClearTarget, c, 1.0f, 0); }

  // A texture made the way the game makes them: filled in system memory, copied.
  Ref<Texture> texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb,
                       Format f = Format::A8R8G8B8) {
    Ref<Texture> sys, vid;
    EXPECT_EQ(dev->create_texture(w, h, 1, 0, f, Pool::SystemMem, sys.out()), Result::Ok);
    LockedRect lr;
    EXPECT_EQ(sys->lock(0, &lr), Result::Ok);
    for (uint32_t y = 0; y < h; ++y)
      from_argb8(f, argb.data() + y * w, static_cast<uint8_t*>(lr.bits) + y * lr.pitch, w);
    sys->unlock(0);
    EXPECT_EQ(dev->create_texture(w, h, 1, 0, f, Pool::Default, vid.out()), Result::Ok);
    EXPECT_EQ(dev->copy_rects(sys->level(0), nullptr, 0, vid->level(0), nullptr), Result::Ok);
    return vid;
  }

  // One indexed draw of the given vertices and triangles.
  template <class V>
  void draw(const std::vector<V>& v, const std::vector<uint16_t>& idx, uint32_t fvf) {
    Ref<VertexBuffer> vb;
    Ref<IndexBuffer> ib;
    ASSERT_EQ(dev->create_vertex_buffer(static_cast<uint32_t>(v.size() * sizeof(V)), kUsageWriteOnly, fvf,
                                        Pool::SystemMem, vb.out()),
              Result::Ok);
    ASSERT_EQ(dev->create_index_buffer(static_cast<uint32_t>(idx.size() * 2), kUsageWriteOnly,
                                       Format::Index16, Pool::SystemMem, ib.out()),
              Result::Ok);
    void* p;
    vb->lock(0, 0, &p);
    std::memcpy(p, v.data(), v.size() * sizeof(V));
    vb->unlock();
    ib->lock(0, 0, &p);
    std::memcpy(p, idx.data(), idx.size() * 2);
    ib->unlock();
    dev->set_fvf(fvf);
    dev->set_stream_source(0, vb.get(), sizeof(V));
    dev->set_indices(ib.get(), 0);
    ASSERT_EQ(dev->draw_indexed_primitive(Primitive::TriangleList, 0, static_cast<uint32_t>(v.size()), 0,
                                          static_cast<uint32_t>(idx.size() / 3)),
              Result::Ok);
  }
  // A quad with corners (x0, y0) - (x1, y1), split along its LT-RB diagonal.
  void quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1) {
    quad4(x0, y0, x1, y1, {color, color, color, color}, u0, v0, u1, v1);
  }
  void quad4(float x0, float y0, float x1, float y1, std::array<uint32_t, 4> c, float u0 = 0, float v0 = 0,
             float u1 = 1, float v1 = 1) {
    std::vector<V2> v = {{x0, y0, 0, 1, c[0], u0, v0},
                         {x1, y0, 0, 1, c[1], u1, v0},
                         {x0, y1, 0, 1, c[2], u0, v1},
                         {x1, y1, 0, 1, c[3], u1, v1}};
    draw(v, {0, 1, 3, 0, 3, 2}, kFvfScreenColorTex);
  }

  uint32_t px(int x, int y) {
    Ref<Surface> rt;
    dev->get_render_target(rt.out());
    uint32_t v;
    std::memcpy(&v, rt->bits() + y * rt->pitch() + x * 4, 4);
    return v;
  }
  std::vector<uint32_t> frame() {
    Ref<Surface> rt;
    dev->get_render_target(rt.out());
    std::vector<uint32_t> out(640 * 480);
    for (int y = 0; y < 480; ++y) std::memcpy(&out[y * 640], rt->bits() + y * rt->pitch(), 2560);
    return out;
  }
  // Bounding box and count of pixels that are not `bg`.
  struct Cover {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  };
  Cover cover(uint32_t bg = kBlack) {
    Cover c;
    auto f = frame();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (f[y * 640 + x] != bg) {
          ++c.count;
          c.x0 = std::min(c.x0, x);
          c.y0 = std::min(c.y0, y);
          c.x1 = std::max(c.x1, x);
          c.y1 = std::max(c.y1, y);
        }
    return c;
  }

  Ref<Gfx> gfx;
  Ref<Device> dev;
};

TEST(RasterArithmetic, RoundedProductsMatchTheirDefinition) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) ASSERT_EQ(raster::mul255(a, b), (a * b + 127) / 255);
}

TEST_F(Raster, MinusHalfQuadCoversExactlyItsPixels) {
  combine(2);  // vertex colour only, no texture
  quad(-0.5f, -0.5f, 99.5f, 49.5f, 0xFFFFFFFFu);
  Cover c = cover();
  EXPECT_EQ(c.count, 100 * 50);
  EXPECT_EQ(c.x0, 0);
  EXPECT_EQ(c.y0, 0);
  EXPECT_EQ(c.x1, 99);
  EXPECT_EQ(c.y1, 49);

  // Shifted by half a pixel the edges run through pixel centres: the top-left rule keeps
  // the left and top ones, so the quad still covers 100 x 50.
  clear(kBlack);
  quad(10.0f, 20.0f, 110.0f, 70.0f, 0xFFFFFFFFu);
  c = cover();
  EXPECT_EQ(c.count, 100 * 50);
  EXPECT_EQ(c.x0, 10);
  EXPECT_EQ(c.x1, 109);
  EXPECT_EQ(c.y0, 20);
  EXPECT_EQ(c.y1, 69);
}

TEST_F(Raster, NoSeamOnTheSharedDiagonal) {
  combine(2);
  blend(2);
  // A glyph cell (diagonal through pixel centres) and a square with fractional corners.
  quad(99.5f, 99.5f, 119.5f, 119.5f, 0x80FFFFFFu);
  quad(200.25f, 50.75f, 260.25f, 110.75f, 0x80FFFFFFu);
  // The same cell as two separate triangles, so each is rasterized on its own.
  const uint32_t c = 0x80FFFFFFu;
  draw(
      std::vector<V2>{
          {299.5f, 99.5f, 0, 1, c, 0, 0}, {319.5f, 99.5f, 0, 1, c, 1, 0}, {319.5f, 119.5f, 0, 1, c, 1, 1}},
      {0, 1, 2}, kFvfScreenColorTex);
  draw(
      std::vector<V2>{
          {299.5f, 99.5f, 0, 1, c, 0, 0}, {319.5f, 119.5f, 0, 1, c, 1, 1}, {299.5f, 119.5f, 0, 1, c, 0, 1}},
      {0, 1, 2}, kFvfScreenColorTex);
  auto f = frame();
  int seen = 0;
  for (uint32_t v : f) {
    if (v == kBlack) continue;
    ++seen;
    ASSERT_EQ(v, 0xFF808080u);  // blended once, never twice
  }
  EXPECT_EQ(seen, 400 + 60 * 60 + 400);
}

TEST_F(Raster, RotatedSquareMatchesAnalyticCount) {
  combine(2);
  const double cx = 300.25, cy = 200.375, r = 40.1;  // no pixel centre on an edge
  std::vector<V2> v = {{float(cx), float(cy - r), 0, 1, 0xFFFFFFFFu, 0, 0},
                       {float(cx + r), float(cy), 0, 1, 0xFFFFFFFFu, 0, 0},
                       {float(cx), float(cy + r), 0, 1, 0xFFFFFFFFu, 0, 0},
                       {float(cx - r), float(cy), 0, 1, 0xFFFFFFFFu, 0, 0}};
  draw(v, {0, 1, 2, 0, 2, 3}, kFvfScreenColorTex);
  auto f = frame();
  int expected = 0, mismatches = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool in = std::fabs(x - cx) + std::fabs(y - cy) < r;
      expected += in;
      mismatches += in != (f[y * 640 + x] != kBlack);
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(cover().count, expected);
}

TEST_F(Raster, PointSamplingIsTexelExact) {
  std::vector<uint32_t> checker(16);
  for (int i = 0; i < 16; ++i) checker[i] = ((i % 4 + i / 4) & 1) ? 0xFF102030u : 0xFFE0D0C0u;
  checker[5] = 0xFF00FF00u;
  auto tex = texture(4, 4, checker);
  dev->set_texture(0, tex.get());
  filter(kFilterPoint);
  quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFFu);  // each texel 8 x 8 pixels
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(px(x, y), checker[(y / 8) * 4 + x / 8]) << x << "," << y;
}

TEST_F(Raster, LinearEqualsPointAtCentresAndAveragesAtHalfTexels) {
  // Rows are equal, so only the horizontal weight matters; neighbours sum to even values.
  std::vector<uint32_t> tex4(16);
  const uint32_t row[4] = {0xFF000000u, 0xFF204060u, 0xFF80A0C0u, 0xFFFEFEFEu};
  for (int i = 0; i < 16; ++i) tex4[i] = row[i % 4];
  auto tex = texture(4, 4, tex4);
  dev->set_texture(0, tex.get());
  filter(kFilterLinear);
  quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu);  // sample points at texel centres
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, 1), row[x]);
  // Shifted by half a pixel every sample falls between two texels; the first one wraps
  // round to the last texel.
  quad(99.0f, 9.5f, 103.0f, 13.5f, 0xFFFFFFFFu);
  const uint32_t avg[4] = {0xFF7F7F7Fu, 0xFF102030u, 0xFF507090u, 0xFFBFCFDFu};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(99 + x, 11), avg[x]) << x;
}

TEST_F(Raster, WrapRepeatsAndClampHoldsTheEdge) {
  std::vector<uint32_t> t = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  auto tex = texture(4, 1, t);
  dev->set_texture(0, tex.get());
  quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFFu, 0, 0, 2, 1);  // u from 0 to 2 over 8 pixels
  for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, 0), t[x % 4]) << x;
  dev->set_texture_stage_state(0, StageState::AddressU, kAddressClamp);
  quad(-0.5f, 1.5f, 7.5f, 2.5f, 0xFFFFFFFFu, 0, 0, 2, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(px(x, 2), t[std::min(x, 3)]) << x;
}

TEST_F(Raster, SixteenBitTexturesExpandByReplication) {
  auto tex = texture(2, 1, {0xFFFFFFFFu, 0x00000000u}, Format::A4R4G4B4);
  dev->set_texture(0, tex.get());
  quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFFu);
  EXPECT_EQ(px(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(px(1, 0), kBlack);  // alpha 0 is not written
}

// Texel 0xC0804020, diffuse 0x80FF6010, destination 0xFF4080C0; mode 2 binds no texture.
TEST_F(Raster, EveryCombineModeUnderEveryBlendPair) {
  struct Case {
    int mode;
    uint32_t expect[3];
  };
  const Case cases[] = {
      {1, {0xFF804020u, 0xFF705048u, 0xFFA0B0D8u}}, {2, {0xFFFF6010u, 0xFFA07068u, 0xFFC0B0C8u}},
      {3, {0xFF801802u, 0xFF585978u, 0xFF7089C1u}}, {4, {0xFFFF6010u, 0xFF88747Eu, 0xFFA0A4C6u}},
      {5, {0xFF801802u, 0xFF585978u, 0xFF7089C1u}}, {6, {0xFF801802u, 0xFF703231u, 0xFFA092C2u}},
      {7, {0xFF7F2000u, 0xFF585C78u, 0xFF708CC0u}}, {8, {0xFFFFA030u, 0xFF888C8Au, 0xFFA0BCD2u}},
      {9, {0xFF000010u, 0xFF28507Eu, 0xFF4080C6u}},
  };
  auto tex = texture(1, 1, {0xC0804020u});
  for (const Case& c : cases) {
    for (int b = 1; b <= 3; ++b) {
      SCOPED_TRACE(testing::Message() << "combine " << c.mode << " blend " << b);
      clear(0xFF4080C0u);
      combine(c.mode);
      blend(b);
      dev->set_texture(0, c.mode == 2 ? nullptr : tex.get());
      quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FF6010u);
      EXPECT_EQ(px(1, 1), c.expect[b - 1]);
    }
  }
}

TEST_F(Raster, UnknownCombineModeKeepsThePreviousOperations) {
  auto tex = texture(1, 1, {0xC0804020u});
  dev->set_texture(0, tex.get());
  combine(6);
  combine(12);  // not a mode: only the colour arguments are (re)set
  quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FF6010u);
  EXPECT_EQ(px(1, 1), 0xFF801802u);  // still mode 6
  combine(7);
  combine(0);  // arguments back to texture/diffuse: the subtraction becomes T - D (mode 9)
  quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FF6010u);
  EXPECT_EQ(px(1, 1), 0xFF000010u);
}

TEST_F(Raster, UnboundTextureReadsOpaqueWhite) {
  dev->set_texture(0, nullptr);
  combine(3);
  quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFF336699u);
  EXPECT_EQ(px(0, 0), 0xFF336699u);
}

TEST_F(Raster, AlphaZeroIsNeverWrittenEvenOpaque) {
  clear(0xFF112233u);
  auto tex = texture(2, 1, {0x00FFFFFFu, 0x01FFFFFFu});
  dev->set_texture(0, tex.get());
  blend(1);
  quad(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFFu);
  EXPECT_EQ(px(0, 0), 0xFF112233u);
  EXPECT_EQ(px(1, 0), 0xFFFFFFFFu);
}

TEST_F(Raster, BattleBandViewportCutsTwoDimensionalQuads) {
  combine(2);
  Viewport band{0, 88, 640, 304, 0.0f, 1.0f};
  ASSERT_EQ(dev->set_viewport(band), Result::Ok);
  quad(-0.5f, -0.5f, 639.5f, 479.5f, 0xFFFFFFFFu);
  Viewport full{0, 0, 640, 480, 0.0f, 1.0f};
  dev->set_viewport(full);
  Cover c = cover();
  EXPECT_EQ(c.y0, 88);
  EXPECT_EQ(c.y1, 391);
  EXPECT_EQ(c.count, 640 * 304);
}

// The default camera: eye (0.5, -0.5, -600) looking along +z, and the scene projection.
struct Camera {
  Mat4 view, proj;
  double m11, m22;
  Camera() {
    const double pi = 3.14159265358979323846;
    double v = 43.531 * pi / 180, h = 1.291 * 43.531 * pi / 180;
    m11 = 1 / std::tan(h / 2);
    m22 = 1 / std::tan(v / 2);
    view = MatrixIdentity();
    view.m[3][0] = -0.5f;
    view.m[3][1] = 0.5f;
    view.m[3][2] = 600.0f;
    const float n = 200, f = 1800;
    proj.m[0][0] = float(m11);
    proj.m[1][1] = float(m22);
    proj.m[2][2] = f / (f - n);
    proj.m[2][3] = 1;
    proj.m[3][2] = -n * f / (f - n);
  }
};

// A channel the three vertices share is that value at every pixel of a perspective
// triangle, on every path: the colour exactly, and the alpha exactly enough for an
// EQUAL alpha test to keep every pixel, while the colour channels still vary.
TEST_F(Raster, SharedVertexChannelsStayExactUnderPerspective) {
  combine(2);
  const std::vector<V2> flat = {{-30, 10, 0, 0.05f, 0xFF8040C0u, 0, 0},
                                {660, 40, 0, 2.9f, 0xFF8040C0u, 1, 0},
                                {200, 470, 0, 0.4f, 0xFF8040C0u, 0, 1}};
  std::vector<V2> alpha = flat;
  alpha[0].color = 0x80FF0000u;
  alpha[1].color = 0x8000FF00u;
  alpha[2].color = 0x800000FFu;
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast paths" : "general path");
    dev->set_fast_paths(fast);
    blend(1);
    dev->set_render_state(RenderState::AlphaFunc, kCmpAlways);
    clear(kBlack);
    draw(flat, {0, 1, 2}, kFvfScreenColorTex);
    const Cover all = cover();
    ASSERT_GT(all.count, 100000);
    int other = 0;
    for (uint32_t c : frame()) other += c != kBlack && c != 0xFF8040C0u;
    EXPECT_EQ(other, 0);

    dev->set_render_state(RenderState::AlphaFunc, kCmpEqual);
    dev->set_render_state(RenderState::AlphaRef, 0x80);
    clear(kBlack);
    draw(alpha, {0, 1, 2}, kFvfScreenColorTex);
    EXPECT_EQ(cover().count, all.count);
  }
  dev->set_fast_paths(true);
}

TEST_F(Raster, ThreeDimensionalQuadThroughTheDefaultCamera) {
  Camera cam;
  dev->set_transform(TransformType::View, cam.view);
  dev->set_transform(TransformType::Projection, cam.proj);
  combine(2);
  const float hw = 32.5f;  // a 64 x 64 texture: 64 / 2 + 0.5
  std::vector<V3> v = {{-hw, hw, 0, 0xFFFFFFFFu, 0, 0},
                       {-hw, -hw, 0, 0xFFFFFFFFu, 0, 1},
                       {hw, hw, 0, 0xFFFFFFFFu, 1, 0},
                       {hw, -hw, 0, 0xFFFFFFFFu, 1, 1}};
  draw(v, {0, 1, 2, 2, 1, 3}, kFvfWorldColorTex);
  Cover c = cover();
  EXPECT_EQ(c.x0, 288);
  EXPECT_EQ(c.x1, 351);
  // Rows from the same projection: y maps to 240 - (y + 0.5) * m22 * 240 / 600.
  int top = int(std::ceil(240 - (hw + 0.5) * cam.m22 * 0.4));
  int bottom = int(std::floor(240 - (-hw + 0.5) * cam.m22 * 0.4));
  EXPECT_EQ(c.y0, top);
  EXPECT_EQ(c.y1, bottom);
  EXPECT_EQ(c.count, 64 * (bottom - top + 1));
}

TEST_F(Raster, NearAndFarPlanesCutGeometry) {
  // Camera at the origin, 90-degree fields of view: a floor at y = -101 from z = 0 to
  // 3000 shows only between the far plane (row 254) and the near plane (row 361).
  Mat4 proj;
  const float n = 200, f = 1800;
  proj.m[0][0] = 1;
  proj.m[1][1] = 1;
  proj.m[2][2] = f / (f - n);
  proj.m[2][3] = 1;
  proj.m[3][2] = -n * f / (f - n);
  dev->set_transform(TransformType::Projection, proj);
  combine(2);
  std::vector<V3> v = {{-50, -101, 0, 0xFFFFFFFFu, 0, 0},
                       {50, -101, 0, 0xFFFFFFFFu, 0, 0},
                       {-50, -101, 3000, 0xFFFFFFFFu, 0, 0},
                       {50, -101, 3000, 0xFFFFFFFFu, 0, 0}};
  draw(v, {0, 1, 2, 2, 1, 3}, kFvfWorldColorTex);
  Cover c = cover();
  EXPECT_EQ(c.y0, 254);  // 240 + 101 * 240 / 1800 = 253.47
  EXPECT_EQ(c.y1, 361);  // 240 + 101 * 240 / 200 = 361.2
  // Wholly beyond the far plane: nothing.
  clear(kBlack);
  for (auto& p : v) p.z += 5000;
  draw(v, {0, 1, 2, 2, 1, 3}, kFvfWorldColorTex);
  EXPECT_EQ(cover().count, 0);
}

TEST_F(Raster, IndicesOutsideTheVertexRangeSkipTheDraw) {
  combine(2);
  std::vector<V2> v = {
      {0, 0, 0, 1, 0xFFFFFFFFu, 0, 0}, {50, 0, 0, 1, 0xFFFFFFFFu, 0, 0}, {0, 50, 0, 1, 0xFFFFFFFFu, 0, 0}};
  Ref<VertexBuffer> vb;
  Ref<IndexBuffer> ib;
  dev->create_vertex_buffer(sizeof(V2) * 3, 0, kFvfScreenColorTex, Pool::SystemMem, vb.out());
  dev->create_index_buffer(6, 0, Format::Index16, Pool::SystemMem, ib.out());
  void* p;
  vb->lock(0, 0, &p);
  std::memcpy(p, v.data(), sizeof(V2) * 3);
  vb->unlock();
  const uint16_t idx[3] = {0, 1, 3};
  ib->lock(0, 0, &p);
  std::memcpy(p, idx, 6);
  ib->unlock();
  dev->set_fvf(kFvfScreenColorTex);
  dev->set_stream_source(0, vb.get(), sizeof(V2));
  dev->set_indices(ib.get(), 0);
  EXPECT_EQ(dev->draw_indexed_primitive(Primitive::TriangleList, 0, 3, 0, 1), Result::InvalidCall);
  EXPECT_EQ(dev->draw_indexed_primitive(Primitive::TriangleList, 0, 3, 0, 2), Result::InvalidCall);
  EXPECT_EQ(cover().count, 0);
  dev->set_fvf(kFvfWorldNormalTex);  // accepted, never drawn
  EXPECT_EQ(dev->draw_primitive(Primitive::TriangleList, 0, 1), Result::InvalidCall);
}

// A texture coordinate that is NaN or infinite has no texel: its triangle is skipped and
// counted as refused, on every path, and the triangle beside it is drawn as ever.
// A draw with a bad coordinate, repeated frame after frame, is named on the first
// frame and then only each time the count of such draws doubles: 100 draws give 7
// lines (1, 2, 4, ..., 64), and every skipped triangle is still counted.
TEST_F(Raster, RepeatedSkipsAreReportedAtDoublingCounts) {
  const float inf = std::numeric_limits<float>::infinity();
  const uint32_t refused = dev->refused_draws();
  testing::internal::CaptureStderr();
  for (int k = 0; k < 100; ++k) {
    clear(kBlack);
    quad(10, 10, 90, 90, 0xFFFFFFFFu, inf, 0, 1, 1);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(dev->refused_draws(), refused + 200);
  size_t lines = 0;
  for (size_t at = err.find("triangles skipped"); at != std::string::npos;
       at = err.find("triangles skipped", at + 1))
    ++lines;
  EXPECT_EQ(lines, 7u) << err;
  EXPECT_NE(err.find("(2 in this draw; 64 draws have skipped triangles)"), std::string::npos) << err;
}

TEST_F(Raster, NonFiniteTextureCoordinatesSkipTheirTriangle) {
  combine(1);
  const std::vector<uint32_t> texels(16, 0xFFC08040u);
  auto tex = texture(4, 4, texels);
  dev->set_texture(0, tex.get());
  const float nan = std::nanf(""), inf = HUGE_VALF;
  struct Case {
    const char* name;
    float u, v;
  };
  const Case cases[] = {
      {"NaN u", nan, 0.5f}, {"NaN v", 0.5f, nan}, {"infinite u", inf, 0}, {"-infinite v", 0, -inf}};
  // The good triangle alone, for the pixels the pair must give.
  const std::vector<V2> good = {{300, 20, 0, 1, 0xFFFFFFFFu, 0, 0},
                                {400, 20, 0, 1, 0xFFFFFFFFu, 1, 0},
                                {300, 120, 0, 1, 0xFFFFFFFFu, 0, 1}};
  for (const uint32_t f : {kFilterPoint, kFilterLinear})
    for (const bool persp : {false, true})
      for (const bool fast : {false, true}) {
        filter(f);
        dev->set_fast_paths(fast);
        clear(kBlack);
        draw(good, {0, 1, 2}, kFvfScreenColorTex);
        const Cover alone = cover();
        ASSERT_GT(alone.count, 4000);
        for (const Case& c : cases) {
          SCOPED_TRACE(testing::Message() << c.name << (persp ? ", perspective" : ", affine")
                                          << (fast ? ", fast paths" : ", general path") << ", filter " << f);
          std::vector<V2> v = {{10, 20, 0, 1, 0xFFFFFFFFu, 0, 0},
                               {200, 30, 0, persp ? 0.25f : 1, 0xFFFFFFFFu, c.u, c.v},
                               {20, 220, 0, persp ? 3.0f : 1, 0xFFFFFFFFu, 0, 1}};
          v.insert(v.end(), good.begin(), good.end());
          clear(kBlack);
          const uint32_t refused = dev->refused_draws();
          draw(v, {0, 1, 2, 3, 4, 5}, kFvfScreenColorTex);
          const Cover got = cover();
          EXPECT_EQ(got.count, alone.count);
          EXPECT_EQ(got.x0, alone.x0);
          EXPECT_EQ(dev->refused_draws(), refused + 1);
        }
      }
  dev->set_fast_paths(true);

  // A screen rectangle whose left edge has the same infinite u at both corners: not
  // taken as one rectangle, and both of its triangles are skipped.
  for (const float u : {inf, -inf}) {
    clear(kBlack);
    const uint32_t refused = dev->refused_draws();
    quad(10, 10, 90, 90, 0xFFFFFFFFu, u, 0, 1, 1);
    EXPECT_EQ(cover().count, 0);
    EXPECT_EQ(dev->refused_draws(), refused + 2);
  }

  // Through the camera and the clipper: the same skip.
  Camera cam;
  dev->set_transform(TransformType::View, cam.view);
  dev->set_transform(TransformType::Projection, cam.proj);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<V3> v = {{-40, 40, 0, 0xFFFFFFFFu, 0, 0},
                               {40, 40, 0, 0xFFFFFFFFu, c.u, c.v},
                               {-40, -40, 0, 0xFFFFFFFFu, 0, 1}};
    clear(kBlack);
    const uint32_t refused = dev->refused_draws();
    draw(v, {0, 1, 2}, kFvfWorldColorTex);
    EXPECT_EQ(cover().count, 0);
    EXPECT_EQ(dev->refused_draws(), refused + 1);
  }
}

TEST_F(Raster, PresentQuadFromUserMemoryStrip) {
  // The render-target texture (format 22, so opaque) drawn as a 4-vertex strip.
  Ref<Texture> rtt;
  ASSERT_EQ(dev->create_texture(8, 8, 1, kUsageRenderTarget, Format::X8R8G8B8, Pool::Default, rtt.out()),
            Result::Ok);
  Ref<Surface> back, level;
  dev->get_render_target(back.out());
  rtt->surface_level(0, level.out());
  ASSERT_EQ(dev->set_render_target(level.get(), nullptr), Result::Ok);
  dev->clear(kClearTarget, 0x00336699u, 1.0f, 0);  // alpha bits are not kept
  dev->set_render_target(back.get(), nullptr);
  struct VT {
    float x, y, z, rhw, u, v;
  };
  const VT strip[4] = {{-0.5f, 15.5f, 0, 1, 0, 1},
                       {-0.5f, -0.5f, 0, 1, 0, 0},
                       {15.5f, 15.5f, 0, 1, 1, 1},
                       {15.5f, -0.5f, 0, 1, 1, 0}};
  dev->set_fvf(kFvfScreenTex);
  dev->set_texture(0, rtt.get());
  filter(kFilterLinear);
  ASSERT_EQ(dev->draw_primitive_up(Primitive::TriangleStrip, 2, strip, sizeof(VT)), Result::Ok);
  dev->set_texture(0, nullptr);
  Cover c = cover();
  EXPECT_EQ(c.count, 256);
  EXPECT_EQ(px(7, 7), 0xFF336699u);
}

// Point-sampled sprites whose texture coordinates are inset by a hair step a little
// less (or more) than a texel a pixel: the fast path draws the runs between the
// fraction's carries straight from the texel row. Every blend, modulated or not, with
// and without the alpha test, at insets that carry once a row and many times, under
// every kernel level, gives the general path's pixels.
TEST_F(Raster, NearlyUnitPointStepsMatchTheGeneralPath) {
  std::vector<uint32_t> pic(128 * 64);
  for (int i = 0; i < 128 * 64; ++i) {
    const uint32_t a = i % 7 == 0 ? 0u : i % 5 == 0 ? 0x80u : 0xFFu;
    pic[i] = (a << 24) | (uint32_t(i * 2654435761u) & 0xFFFFFFu);
  }
  auto tex = texture(128, 64, pic);
  auto draw_scene = [&] {
    clear(0xFF203040u);
    dev->set_texture(0, tex.get());
    filter(kFilterPoint);
    int k = 0;
    // u1 - u0 over 100 pixels: a step of 65,523 (an inset of two thousandths of the
    // row), of 65,000, of 65,549 and of 66,000 in 16.16.
    for (float span : {99.98f, 99.18f, 100.02f, 100.71f})
      for (int b : {1, 2, 3})
        for (int mode : {1, 3}) {
          combine(mode);
          blend(b);
          dev->set_render_state(RenderState::AlphaTestEnable, k % 2);
          dev->set_render_state(RenderState::AlphaFunc, kCmpGreater);
          const float x = 4.25f + static_cast<float>(k % 4) * 150.0f,
                      y = 2.5f + static_cast<float>(k / 4) * 40.0f;
          const float u0 = (0.3f + static_cast<float>(k % 5) * 0.1f) / 128.0f;
          quad(x, y, x + 100, y + 30, k % 3 ? 0xC0FFE0A0u : 0xFFFFFFFFu, u0, 0.1f, u0 + span / 128.0f, 0.55f);
          ++k;
        }
    dev->set_render_state(RenderState::AlphaTestEnable, 0);
  };
  dev->set_fast_paths(false);
  draw_scene();
  const auto general = frame();
  dev->set_fast_paths(true);
  for (int level : {0, 1, 2}) {
    raster::set_vector_limit(level);
    draw_scene();
    const auto fast = frame();
    int diff = 0, drawn = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
      diff += fast[i] != general[i];
      drawn += general[i] != 0xFF203040u;
    }
    EXPECT_EQ(diff, 0) << "vector level " << level;
    EXPECT_GT(drawn, 24 * 100 * 20);
  }
  raster::set_vector_limit(2);
}

// The span fast paths must give the general path's pixels, state by state.
TEST_F(Raster, FastPathsMatchTheGeneralPath) {
  std::vector<uint32_t> pic(64 * 48);
  for (int i = 0; i < 64 * 48; ++i) pic[i] = (uint32_t(i * 2654435761u) & 0x7FFFFFFFu) | ((i & 3) << 30);
  auto tex = texture(64, 48, pic);
  // Opaque texels (a texture without alpha, and one with a few holes in it) modulated by
  // one diffuse alpha, as the story's cross-fade and message panel are drawn: whole blocks
  // of them take that alpha as theirs; the holes leave some blocks to the per-pixel steps.
  std::vector<uint32_t> holed(pic);
  for (size_t i = 0; i < holed.size(); ++i)
    holed[i] = i % 37 == 5 ? holed[i] & 0x7FFFFFFFu : holed[i] | 0xFF000000u;
  auto no_alpha = texture(64, 48, pic, Format::X8R8G8B8), with_holes = texture(64, 48, holed);
  auto draw_scene = [&] {
    clear(0xFF203040u);
    int k = 0;
    for (Texture* t : {no_alpha.get(), with_holes.get()})
      for (uint32_t ref : {0u, 100u, 200u}) {
        dev->set_texture(0, t);
        combine(3);
        blend(2);
        filter(k % 2 ? kFilterLinear : kFilterPoint);
        dev->set_render_state(RenderState::AlphaFunc, kCmpGreater);
        dev->set_render_state(RenderState::AlphaRef, ref);
        const float x = 20.5f + (k % 3) * 200.0f, y = 300.5f + (k / 3) * 80.0f;
        quad(x, y, x + 64, y + 40, k % 3 == 2 ? 0x40FFFFFFu : 0x90FFFFFFu);
        ++k;
      }
    dev->set_render_state(RenderState::AlphaRef, 0);
    dev->set_texture(0, tex.get());
    k = 0;
    for (int mode : {1, 3, 4, 6}) {
      for (int b : {1, 2, 3}) {
        for (uint32_t flt : {kFilterPoint, kFilterLinear}) {
          combine(mode);
          blend(b);
          filter(flt);
          float x = 10.0f + (k % 6) * 100.3f, y = 7.0f + (k / 6) * 60.7f;
          // Unaligned, magnified, minified and wrapped texture mappings.
          quad(x - 0.37f, y + 0.21f, x + 90.1f, y + 50.6f, 0xA0FFE0C0u, -0.3f, 0.1f, 1.7f, 0.9f);
          quad4(x + 5, y + 5, x + 40, y + 30, {0xFF808080u, 0xFF808080u, 0x40FFFFFFu, 0x40FFFFFFu}, 0.2f,
                0.3f, 0.4f, 0.35f);
          // Texel-aligned (the vector kernels), a lone triangle and a rotated quad.
          quad(std::floor(x) + 40.5f, std::floor(y) + 0.5f, std::floor(x) + 104.5f, std::floor(y) + 48.5f,
               0xC0FFFFFFu);
          draw(std::vector<V2>{{x, y + 40, 0, 1, 0xFFFFFFFFu, 0, 0.5f},
                               {x + 30, y + 40, 0, 1, 0xFFFFFFFFu, 0.5f, 0.5f},
                               {x, y + 55, 0, 1, 0x80FFFFFFu, 0, 0.9f}},
               {0, 1, 2}, kFvfScreenColorTex);
          draw(std::vector<V2>{{x + 60, y + 30, 0, 1, 0xFFFFFFFFu, 0, 0},
                               {x + 80, y + 40, 0, 1, 0xFFFFFFFFu, 1, 0},
                               {x + 50, y + 50, 0, 1, 0xFFFFFFFFu, 0, 1},
                               {x + 70, y + 60, 0, 1, 0xFFFFFFFFu, 1, 1}},
               {0, 1, 3, 0, 3, 2}, kFvfScreenColorTex);
          ++k;
        }
      }
    }
  };
  dev->set_fast_paths(false);
  draw_scene();
  auto general = frame();
  dev->set_fast_paths(true);
  for (int level : {0, 1, 2}) {  // scalar spans, SSE2 and AVX2 kernels
    raster::set_vector_limit(level);
    draw_scene();
    auto fast = frame();
    int diff = 0;
    for (size_t i = 0; i < fast.size(); ++i) diff += fast[i] != general[i];
    EXPECT_EQ(diff, 0) << "vector level " << level;
  }
  raster::set_vector_limit(2);
}

// Spans whose texel row or colour change along the row (3D sprites and shadows through a
// perspective camera, rotated or flipped quads, shaded ones) against the general path.
TEST_F(Raster, VaryingSpansMatchTheGeneralPath) {
  enum Geometry {
    kPerspective,
    kRotated,
    kFlipped,
    kCamera,
    kLevel,
    kNearlyLevel,
    kClearLevel,
    kClearNearlyLevel
  };
  struct Case {
    const char* name;
    Geometry geo;
    int mode, blend;
    uint32_t mag, min, address, func, ref;
    bool textured;
  };
  const Case cases[] = {
      {"perspective texture, alpha blend, point", kPerspective, 1, 2, kFilterPoint, kFilterPoint,
       kAddressWrap, kCmpGreater, 0, true},
      {"perspective modulated, additive, linear", kPerspective, 3, 3, kFilterLinear, kFilterLinear,
       kAddressWrap, kCmpGreater, 0, true},
      {"perspective diffuse colour, texel x diffuse alpha, opaque", kPerspective, 4, 1, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
      {"perspective modulated colour, texel alpha, alpha test LESS", kPerspective, 6, 2, kFilterPoint,
       kFilterPoint, kAddressClamp, kCmpLess, 200, true},
      {"perspective diffuse only, no texture bound", kPerspective, 2, 2, kFilterLinear, kFilterLinear,
       kAddressWrap, kCmpGreaterEqual, 64, false},
      {"perspective, linear minified and point magnified", kPerspective, 3, 2, kFilterPoint, kFilterLinear,
       kAddressWrap, kCmpGreater, 0, true},
      {"perspective add operation stays on the general path", kPerspective, 8, 2, kFilterLinear,
       kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"rotated affine, modulated, alpha blend, linear", kRotated, 3, 2, kFilterLinear, kFilterLinear,
       kAddressWrap, kCmpGreater, 0, true},
      {"rotated affine, texture, additive, point, clamp", kRotated, 1, 3, kFilterPoint, kFilterPoint,
       kAddressClamp, kCmpNotEqual, 255, true},
      {"rotated affine shaded, diffuse, opaque", kRotated, 2, 1, kFilterPoint, kFilterPoint, kAddressWrap,
       kCmpAlways, 0, true},
      {"flipped perspective quads, modulated, alpha blend, linear", kFlipped, 3, 2, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
      {"flipped perspective quads, texture alpha, additive, point", kFlipped, 6, 3, kFilterPoint,
       kFilterPoint, kAddressWrap, kCmpGreater, 0, true},
      {"billboards through the camera, modulated, alpha blend, linear", kCamera, 3, 2, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
      {"billboards through the camera, modulated, additive, point", kCamera, 3, 3, kFilterPoint, kFilterPoint,
       kAddressWrap, kCmpGreater, 0, true},
      {"planes of one depth a row, texture, opaque, point, wrap", kLevel, 1, 1, kFilterPoint, kFilterPoint,
       kAddressWrap, kCmpGreater, 0, true},
      {"planes of one depth a row, modulated, alpha blend, linear, clamp", kLevel, 3, 2, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
      {"planes of one depth a row, modulated, additive, linear, wrap", kLevel, 3, 3, kFilterLinear,
       kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"planes a hair askew, texture, opaque, point, wrap", kNearlyLevel, 1, 1, kFilterPoint, kFilterPoint,
       kAddressWrap, kCmpGreater, 0, true},
      {"planes a hair askew, modulated, alpha blend, linear, clamp", kNearlyLevel, 3, 2, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
      {"planes a hair askew, modulated, additive, linear, wrap", kNearlyLevel, 3, 3, kFilterLinear,
       kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      // A sheet clear but for a few wisps, magnified as the map's clouds are: pieces of a
      // row that meet only clear texels are left alone where that is what drawing them
      // would do, and drawn where it is not (an opaque blend that ALWAYS passes, LESS, an
      // alpha taken from the diffuse colour).
      {"clear sheet of one depth a row, modulated, alpha blend, linear, wrap", kClearLevel, 3, 2,
       kFilterLinear, kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"clear sheet of one depth a row, texture, additive, linear, clamp, ALWAYS", kClearLevel, 1, 3,
       kFilterLinear, kFilterLinear, kAddressClamp, kCmpAlways, 0, true},
      {"clear sheet of one depth a row, texture, opaque, linear, GREATER 0", kClearLevel, 1, 1, kFilterLinear,
       kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"clear sheet of one depth a row, texture, opaque, linear, ALWAYS", kClearLevel, 1, 1, kFilterLinear,
       kFilterLinear, kAddressWrap, kCmpAlways, 0, true},
      {"clear sheet of one depth a row, modulated, alpha blend, linear, LESS 200", kClearLevel, 3, 2,
       kFilterLinear, kFilterLinear, kAddressWrap, kCmpLess, 200, true},
      {"clear sheet of one depth a row, diffuse colour, texel x diffuse alpha, alpha blend", kClearLevel, 4,
       2, kFilterLinear, kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"clear sheet of one depth a row, texel colour, diffuse alpha, alpha blend", kClearLevel, 10, 2,
       kFilterLinear, kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"clear sheet a hair askew, modulated, alpha blend, linear, wrap", kClearNearlyLevel, 3, 2,
       kFilterLinear, kFilterLinear, kAddressWrap, kCmpGreater, 0, true},
      {"clear sheet a hair askew, modulated, additive, linear, clamp", kClearNearlyLevel, 3, 3, kFilterLinear,
       kFilterLinear, kAddressClamp, kCmpGreater, 0, true},
  };
  std::vector<uint32_t> pic(32 * 24);
  for (int i = 0; i < 32 * 24; ++i) pic[i] = uint32_t(i * 2654435761u) ^ (uint32_t(i) << 27);
  auto tex = texture(32, 24, pic);
  // A width that is not a power of two: wrapped indices are taken by adding or taking a
  // period, not by masking.
  std::vector<uint32_t> pic30(30 * 24);
  for (int i = 0; i < 30 * 24; ++i) pic30[i] = pic[i];
  auto tex30 = texture(30, 24, pic30);
  // Clear texels whose colour is not zero, and a few wisps of faint or solid ones.
  std::vector<uint32_t> sheet(32 * 24), sheet30(30 * 24);
  for (int i = 0; i < 32 * 24; ++i) {
    const int x = i % 32, y = i / 32;
    const bool wisp = (x - 7) * (x - 7) + (y - 6) * (y - 6) < 10 ||
                      (x >= 20 && x < 23 && y >= 14 && y < 16) || (x == 31 && y == 20);
    sheet[i] = (pic[i] & 0x00FFFFFFu) | (wisp ? (x & 1 ? 0xFF000000u : 0x22000000u) : 0u);
  }
  for (int i = 0; i < 30 * 24; ++i) sheet30[i] = sheet[i / 30 * 32 + i % 30];
  auto clear_tex = texture(32, 24, sheet), clear_tex30 = texture(30, 24, sheet30);
  Camera cam;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw_scene = [&] {
      std::mt19937 rng(1234);
      auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
      auto color = [&] { return uint32_t(rng()); };
      clear(0xFF203040u);
      dev->set_texture(0, c.textured ? tex.get() : nullptr);
      combine(c.mode);
      blend(c.blend);
      dev->set_texture_stage_state(0, StageState::MagFilter, c.mag);
      dev->set_texture_stage_state(0, StageState::MinFilter, c.min);
      dev->set_texture_stage_state(0, StageState::AddressU, c.address);
      dev->set_texture_stage_state(0, StageState::AddressV, c.address);
      dev->set_render_state(RenderState::AlphaFunc, c.func);
      dev->set_render_state(RenderState::AlphaRef, c.ref);
      for (int n = 0; n < 24; ++n) {
        switch (c.geo) {
          case kPerspective: {
            std::vector<V2> v;
            for (int k = 0; k < 3; ++k)
              v.push_back({uni(-40, 680), uni(-40, 520), 0, uni(0.05f, 3), color(), uni(-1.5f, 2.5f),
                           uni(-1.5f, 2.5f)});
            draw(v, {0, 1, 2}, kFvfScreenColorTex);
            break;
          }
          case kRotated: {
            float cx = uni(0, 640), cy = uni(0, 480), r = uni(10, 150), a = uni(0, 6.3f);
            std::vector<V2> v;
            for (int k = 0; k < 4; ++k) {
              float ang = a + k * 1.5707963f;
              v.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang), 0, 1, color(),
                           float(k == 1 || k == 2), float(k >= 2)});
            }
            draw(v, {0, 1, 2, 0, 2, 3}, kFvfScreenColorTex);
            break;
          }
          case kFlipped: {
            // A quad narrowing with depth on one side, its texture mirrored in u or v.
            float x0 = uni(0, 500), y0 = uni(0, 380), w = uni(20, 140), h = uni(20, 100);
            float q0 = uni(0.3f, 1), q1 = uni(1, 2.5f);
            bool fu = n & 1, fv = n & 2;
            float u0 = fu ? 1 : 0, u1 = 1 - u0, v0 = fv ? 1 : 0, v1 = 1 - v0;
            uint32_t k0 = color(), k1 = color();
            std::vector<V2> v = {{x0, y0, 0, q0, k0, u0, v0},
                                 {x0 + w, y0, 0, q1, k1, u1, v0},
                                 {x0, y0 + h, 0, q0, k0, u0, v1},
                                 {x0 + w, y0 + h, 0, q1, k1, u1, v1}};
            draw(v, {0, 1, 3, 0, 3, 2}, kFvfScreenColorTex);
            break;
          }
          case kLevel:
          case kNearlyLevel:
          case kClearLevel:
          case kClearNearlyLevel: {
            // A plane tilted about the screen's horizontal axis (the map's board and sky):
            // one depth and one texel row along each row, one diffuse colour; u reaches past
            // the texture's edges on some, so that rows which would wrap are met too. Askew,
            // the right edge's depth is a rounding away from the left's (as a transformed
            // board's corners come out): q changes along every row by a hair, and on every
            // other plane v by a little more, so that some pieces of a row stay on one
            // texel row and others cross into the next.
            const bool askew = c.geo == kNearlyLevel || c.geo == kClearNearlyLevel;
            const bool clear_sheet = c.geo == kClearLevel || c.geo == kClearNearlyLevel;
            float y0 = uni(-40, 300), y1 = y0 + uni(20, 260), xa = uni(-40, 400), xb = xa + uni(20, 300);
            float spread = uni(0, 120), q0 = uni(0.2f, 1), q1 = q0 * uni(1, 4);
            float qa = askew ? std::nextafter(q0, 2.0f) : q0, qb = askew ? std::nextafter(q1, 0.0f) : q1;
            float u0 = n % 2 ? uni(-0.6f, 0.1f) : 0.02f, u1 = n % 2 ? uni(0.9f, 1.7f) : 0.98f;
            float dv = askew && n % 4 >= 2 ? 0.004f : 0.0f;
            uint32_t k = color() | 0x40000000u;
            if (clear_sheet)
              dev->set_texture(0, n % 3 == 2 ? clear_tex30.get() : clear_tex.get());
            else
              dev->set_texture(0, n % 3 == 2 ? tex30.get() : tex.get());
            std::vector<V2> v = {{xa, y0, 0, q0, k, u0, 0.05f},
                                 {xb, y0, 0, qa, k, u1, 0.05f + dv},
                                 {xa - spread, y1, 0, q1, k, u0, 0.95f},
                                 {xb + spread, y1, 0, qb, k, u1, 0.95f + dv}};
            draw(v, {0, 1, 3, 0, 3, 2}, kFvfScreenColorTex);
            break;
          }
          case kCamera: {
            // Sprites and floor shadows standing at depth, turned about the vertical axis.
            dev->set_transform(TransformType::View, cam.view);
            dev->set_transform(TransformType::Projection, cam.proj);
            float x = uni(-300, 300), y = uni(-200, 100), z = uni(-300, 600), hw = uni(10, 80);
            float turn = uni(-1.2f, 1.2f), dx = hw * std::cos(turn), dz = hw * std::sin(turn);
            bool shadow = n % 3 == 0;
            uint32_t k = shadow ? 0x80000000u : color() | 0x80000000u;
            std::vector<V3> v;
            if (shadow)
              v = {{x - hw, y, z - hw, k, 0, 0},
                   {x + hw, y, z - hw, k, 1, 0},
                   {x - hw, y, z + hw, k, 0, 1},
                   {x + hw, y, z + hw, k, 1, 1}};
            else
              v = {{x - dx, y + 2 * hw, z - dz, k, 0, 0},
                   {x + dx, y + 2 * hw, z + dz, k, 1, 0},
                   {x - dx, y, z - dz, k, 0, 1},
                   {x + dx, y, z + dz, k, 1, 1}};
            draw(v, {0, 1, 2, 2, 1, 3}, kFvfWorldColorTex);
            break;
          }
        }
      }
    };
    raster::set_band_threads(1);
    dev->set_fast_paths(false);
    draw_scene();
    auto general = frame();
    dev->set_fast_paths(true);
    for (int level : {0, 1, 2}) {   // scalar steps, SSE2 and AVX2
      for (int threads : {1, 3}) {  // large draws in strips of rows shared among threads
        raster::set_vector_limit(level);
        raster::set_band_threads(threads);
        draw_scene();
        auto fast = frame();
        int diff = 0, drawn = 0;
        for (size_t i = 0; i < fast.size(); ++i) {
          diff += fast[i] != general[i];
          drawn += general[i] != 0xFF203040u;
        }
        EXPECT_EQ(diff, 0) << "vector level " << level << ", " << threads << " threads";
        EXPECT_GT(drawn, 1000);  // the scene is not empty
      }
    }
    raster::set_vector_limit(2);
  }
}

}  // namespace
}  // namespace host::gfx

namespace host::gfx {
namespace {

TEST(RasterSixteenBitTarget, BlendsThroughExpansionAndTruncation) {
  Ref<Gfx> gfx(Gfx::create());
  PresentParams p;
  p.back_buffer_width = 8;
  p.back_buffer_height = 8;
  p.back_buffer_format = Format::R5G6B5;
  Ref<Device> dev;
  ASSERT_EQ(gfx->create_device(p, nullptr, dev.out()), Result::Ok);
  dev->clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
  dev->set_render_state(RenderState::AlphaBlendEnable, 1);
  dev->set_render_state(RenderState::SrcBlend, kBlendSrcAlpha);
  dev->set_render_state(RenderState::DestBlend, kBlendInvSrcAlpha);
  dev->set_texture_stage_state(0, StageState::ColorOp, kOpSelectArg2);
  dev->set_texture_stage_state(0, StageState::ColorArg2, kArgDiffuse);
  dev->set_texture_stage_state(0, StageState::AlphaOp, kOpSelectArg2);
  dev->set_texture_stage_state(0, StageState::AlphaArg2, kArgDiffuse);
  struct V {
    float x, y, z, rhw;
    uint32_t c;
    float u, v;
  };
  const V strip[4] = {{-0.5f, 7.5f, 0, 1, 0x80000000u, 0, 1},
                      {-0.5f, -0.5f, 0, 1, 0x80000000u, 0, 0},
                      {7.5f, 7.5f, 0, 1, 0x80000000u, 1, 1},
                      {7.5f, -0.5f, 0, 1, 0x80000000u, 1, 0}};
  dev->set_fvf(kFvfScreenColorTex);
  ASSERT_EQ(dev->draw_primitive_up(Primitive::TriangleStrip, 2, strip, sizeof(V)), Result::Ok);
  Ref<Surface> rt;
  dev->get_render_target(rt.out());
  uint16_t px;
  std::memcpy(&px, rt->bits() + 3 * rt->pitch() + 3 * 2, 2);
  // White (255) under half-transparent black: (255 * 127 + 127) / 255 = 127, truncated.
  EXPECT_EQ(px, reduce_pixel(Format::R5G6B5, 0xFF7F7F7Fu));
}

}  // namespace
}  // namespace host::gfx
