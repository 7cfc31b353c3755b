/*
 * Keeps one render-target texture in a function-local singleton and routes each frame through it.
 * CreateTarget builds the texture in the format of the device's current target. RedirectTarget
 * saves that target and points drawing at the texture's surface. RestoreTarget puts the saved
 * target back and records its size in m_Viewport, and DoDrawQuad then draws the texture as a
 * screen-space quad at the rectangle FitRect computes. Every static entry point forwards to
 * Instance(), so capture and draw share the same pointers and viewport; while the pointers are
 * null the capture and draw steps return 0 and do nothing.
 */
#include "platform/CVFS.h"

#include "host/gfx/presenter_sdl.h"
#include "platform/LibD3D.h"

using host::gfx::Result;
namespace gfx = host::gfx;

namespace {
// Every int result in this file passes through here, so success and failure codes come from
// LibD3D_ResultCode.
int Code(Result r) { return LibD3D_ResultCode(r); }
}  // namespace

CVFS::CVFS() {
  // Bottom-left, top-left, bottom-right, top-right; x and y are set at each draw.
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  // z 0 and rhw 1 place the vertices directly in screen space; in this order the triangle strip's
  // two triangles cover the whole rectangle.
  for (int i = 0; i < 4; ++i) m_Quad[i] = Vertex{0, 0, 0, 1, uv[i][0], uv[i][1]};
}

// The singleton is destroyed at program exit, so anything still held then, the saved target
// included, is released there.
CVFS::~CVFS() { ReleaseAll(); }

CVFS& CVFS::Instance() {
  // Constructed on the first call of any static entry point; the static functions reach the
  // members only through this instance.
  static CVFS instance;
  return instance;
}

void CVFS::ReleaseAll() {
  // Each pointer is released at most once and then nulled, so a second call does nothing.
  if (m_pSavedTarget) m_pSavedTarget->release();
  if (m_pSurface) m_pSurface->release();
  if (m_pTexture) m_pTexture->release();
  m_pSavedTarget = nullptr;
  m_pSurface = nullptr;
  m_pTexture = nullptr;
}

void CVFS::SetupTextureStage(gfx::Device* device) {
  device->set_texture_stage_state(0, gfx::StageState::ColorOp, gfx::kOpSelectArg1);
  device->set_texture_stage_state(0, gfx::StageState::ColorArg1, gfx::kArgTexture);
  device->set_texture_stage_state(0, gfx::StageState::AlphaOp, gfx::kOpSelectArg1);
  device->set_texture_stage_state(0, gfx::StageState::AlphaArg1, gfx::kArgTexture);
}

int CVFS::Create(gfx::Device* device, int32_t width, int32_t height) {
  return Instance().CreateTarget(device, width, height);
}

int CVFS::CreateTarget(gfx::Device* device, int32_t width, int32_t height) {
  // A null device or an empty size creates nothing, and the texture pointer keeps whatever it
  // held.
  if (!device || width <= 0 || height <= 0) return Code(Result::InvalidCall);
  gfx::Surface* current = nullptr;
  Result r = device->get_render_target(&current);
  if (r != Result::Ok) return Code(r);
  // Only the format is needed, so the reference to the current target is dropped at once.
  const gfx::Format format = current->desc().format;
  current->release();
  // One mip level in the default pool with render-target usage, at the size asked for, e.g. 640 x
  // 480.
  r = device->create_texture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                             gfx::kUsageRenderTarget, format, gfx::Pool::Default, &m_pTexture);
  if (r != Result::Ok) {
    // Nulled on failure so that the capture and draw steps, which test these pointers, skip their
    // work.
    m_pTexture = nullptr;
    return Code(r);
  }
  r = m_pTexture->surface_level(0, &m_pSurface);
  if (r != Result::Ok) {
    m_pSurface = nullptr;
    return Code(r);
  }
  return 0;
}

int CVFS::Release() {
  CVFS& c = Instance();
  if (c.m_pSurface) c.m_pSurface->release();
  if (c.m_pTexture) c.m_pTexture->release();
  c.m_pSurface = nullptr;
  c.m_pTexture = nullptr;
  return 0;
}

int CVFS::BeginCapture() { return Instance().RedirectTarget(); }

int CVFS::RedirectTarget() {
  // Without texture and surface there is no capture, and drawing stays on the current target.
  if (!m_pTexture || !m_pSurface) return 0;
  gfx::Device* device = nullptr;
  Result r = m_pTexture->device(&device);
  if (r != Result::Ok) return Code(r);
  if (m_pSavedTarget) m_pSavedTarget->release();  // a capture without its end
  m_pSavedTarget = nullptr;
  // The current target is saved before switching; if fetching it fails, the target is not switched
  // and that failure is returned. The texture is set with no depth surface.
  r = device->get_render_target(&m_pSavedTarget);
  if (r == Result::Ok) r = device->set_render_target(m_pSurface, nullptr);
  device->release();
  return Code(r);
}

int CVFS::EndCapture() { return Instance().RestoreTarget(); }

int CVFS::RestoreTarget() {
  // Without a saved target no capture is in progress, so there is nothing to restore.
  if (!m_pTexture || !m_pSavedTarget) return 0;
  gfx::Device* device = nullptr;
  Result r = m_pTexture->device(&device);
  if (r != Result::Ok) return Code(r);
  const gfx::SurfaceDesc d = m_pSavedTarget->desc();
  // The saved target's full size becomes the viewport that DoDrawQuad sets, e.g. a 1280 x 720 back
  // buffer gives {0, 0, 1280, 720}.
  m_Viewport = gfx::Viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
  r = device->set_render_target(m_pSavedTarget, nullptr);
  // The saved reference is dropped whether or not the switch succeeded, so the next capture starts
  // with none.
  m_pSavedTarget->release();
  m_pSavedTarget = nullptr;
  device->release();
  return Code(r);
}

int CVFS::GetSizes(int32_t* bw, int32_t* bh, int32_t* tw, int32_t* th) {
  CVFS& c = Instance();
  *bw = *bh = *tw = *th = 0;
  // The back-buffer surface's own size is preferred; without that surface the size from the
  // present parameters is used.
  if (g_lpBackBuffer) {
    const gfx::SurfaceDesc d = g_lpBackBuffer->desc();
    *bw = static_cast<int32_t>(d.width), *bh = static_cast<int32_t>(d.height);
  } else {
    *bw = static_cast<int32_t>(g_PresentParams.back_buffer_width);
    *bh = static_cast<int32_t>(g_PresentParams.back_buffer_height);
  }
  // Without a target surface the target size stays 0 x 0 from the reset above.
  if (c.m_pSurface) {
    const gfx::SurfaceDesc d = c.m_pSurface->desc();
    *tw = static_cast<int32_t>(d.width), *th = static_cast<int32_t>(d.height);
  }
  return 0;
}

void CVFS::FitRect(CVFSRect* out, int32_t sw, int32_t sh, int32_t cw, int32_t ch, int32_t bw, int32_t bh) {
  // A minimised window has no client area: 0/0 would become an undefined integer.
  if (sw <= 0 || sh <= 0 || cw <= 0 || ch <= 0 || bw <= 0 || bh <= 0) {
    *out = {0, 0, 0, 0};
    return;
  }
  // Compares height-to-width ratios: a source that is taller in proportion than the window fills
  // the full height and is centred horizontally, otherwise it fills the full width. Example: 640 x
  // 480 in a 1280 x 720 client with a 1280 x 720 back buffer gives 0.75 > 0.5625, so h = 720, w =
  // 960 and x = (1280 - 960) >> 1 = 160.
  if (static_cast<double>(sh) / sw > static_cast<double>(ch) / cw) {
    out->y = 0;
    out->h = bh;
    // sw * ch / sh is the picture's width in client pixels, computed from a 64-bit product so it
    // cannot overflow; dividing by cw and multiplying by bw turns it into back-buffer pixels.
    out->w = static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(sw) * ch) / sh / cw * bw);
    out->x = (bw - out->w) >> 1;
  } else {
    out->x = 0;
    out->w = bw;
    out->h = static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(sh) * cw) / sw / ch * bh);
    out->y = (bh - out->h) >> 1;
  }
}

void CVFS::LetterboxRect(CVFSRect* out, double* scale_x, double* scale_y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    *out = {0, 0, 0, 0};
    *scale_x = *scale_y = 0.0;
    return;
  }
  // 0.75 is the 480 / 640 proportion of the picture. Example: a 1280 x 720 area gives 0.5625 <
  // 0.75, so h = 720, w = 960, x = 160, and both scales come to 1.5.
  if (static_cast<double>(height) / width < 0.75) {
    out->h = height;
    out->y = 0;
    out->w = static_cast<int32_t>(height / 0.75);
    out->x = (width - out->w) >> 1;
  } else {
    out->w = width;
    out->x = 0;
    out->h = static_cast<int32_t>(width * 0.75);
    out->y = (height - out->h) >> 1;
  }
  *scale_x = out->w / 640.0;
  *scale_y = out->h / 480.0;
}

int CVFS::Present(float x, float y, float w, float h) {
  return DrawQuad(x, y, w, h, gfx::kFilterLinear, gfx::kFilterLinear);
}

int CVFS::DrawQuad(float x, float y, float w, float h, uint32_t min_filter, uint32_t mag_filter) {
  return Instance().DoDrawQuad(x, y, w, h, min_filter, mag_filter);
}

int CVFS::DoDrawQuad(float x, float y, float w, float h, uint32_t min_filter, uint32_t mag_filter) {
  // Nothing is drawn before Create or after Release.
  if (!m_pTexture) return 0;
  if (w <= 0.0f || h <= 0.0f) return 0;  // no client area to fit the picture into
  gfx::Device* device = nullptr;
  Result r = m_pTexture->device(&device);
  if (r != Result::Ok) return Code(r);
  gfx::Ref<gfx::Device> hold(device);

  gfx::Surface* target = nullptr;
  device->get_render_target(&target);
  gfx::Ref<gfx::Surface> target_ref(target);
  // A target that could not be fetched counts as 0 x 0.
  const gfx::SurfaceDesc td = target ? target->desc() : gfx::SurfaceDesc{};
  if (auto* composer = dynamic_cast<gfx::ComposingPresenter*>(LibD3D_Setup().presenter)) {
    // The presenter scales the target straight into the window; the back buffer
    // would only be filled to be scaled again.
    composer->compose(m_pSurface, x, y, w, h, td.width, td.height);
    return 0;
  }

  // The whole target is cleared to opaque black first; whatever the quad leaves uncovered shows as
  // the black border.
  device->clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
  gfx::Mat4 saved[3];
  // The three transforms and the viewport are saved here and set back after the scene, so the
  // caller's drawing state is unchanged.
  for (int i = 0; i < 3; ++i) device->get_transform(static_cast<gfx::TransformType>(i), &saved[i]);
  gfx::Viewport saved_vp;
  device->get_viewport(&saved_vp);
  for (int i = 0; i < 3; ++i)
    device->set_transform(static_cast<gfx::TransformType>(i), gfx::MatrixIdentity());
  // Before the first EndCapture the viewport is still empty, so the current target's size is used
  // instead.
  if (m_Viewport.width == 0 || m_Viewport.height == 0) m_Viewport = {0, 0, td.width, td.height, 0.0f, 1.0f};
  device->set_viewport(m_Viewport);
  r = device->begin_scene();
  if (r != Result::Ok) return Code(r);
  // Lighting, culling and depth testing are off, so the pre-transformed quad is drawn whatever the
  // depth buffer holds.
  device->set_render_state(gfx::RenderState::Lighting, 0);
  device->set_render_state(gfx::RenderState::CullMode, gfx::kCullNone);
  device->set_render_state(gfx::RenderState::ZEnable, 0);
  device->set_render_state(gfx::RenderState::ZWriteEnable, 0);
  SetupTextureStage(device);
  device->set_texture_stage_state(0, gfx::StageState::MagFilter, mag_filter);
  device->set_texture_stage_state(0, gfx::StageState::MinFilter, min_filter);
  // Half a pixel maps texels onto pixels.
  const float left = x - 0.5f, top = y - 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
  // Example: x 160, y 0, w 960, h 720 gives left 159.5, right 1119.5, top -0.5 and bottom 719.5;
  // each corner keeps the texture coordinates set in the constructor.
  m_Quad[0].x = left, m_Quad[0].y = bottom;
  m_Quad[1].x = left, m_Quad[1].y = top;
  m_Quad[2].x = right, m_Quad[2].y = bottom;
  m_Quad[3].x = right, m_Quad[3].y = top;
  device->set_fvf(gfx::kFvfScreenTex);
  device->set_texture(0, m_pTexture);
  device->draw_primitive_up(gfx::Primitive::TriangleStrip, 2, m_Quad, sizeof(Vertex));
  // Stage 0 is unbound so the texture is no longer bound when its surface becomes the render
  // target again at the next capture.
  device->set_texture(0, nullptr);
  device->end_scene();
  for (int i = 0; i < 3; ++i) device->set_transform(static_cast<gfx::TransformType>(i), saved[i]);
  device->set_viewport(saved_vp);
  return 0;
}

gfx::Texture* CVFS::GetTexture() { return Instance().m_pTexture; }
gfx::Surface* CVFS::GetSurface() { return Instance().m_pSurface; }
