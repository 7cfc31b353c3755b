/*
 * Creates and holds the process-wide graphics adapter, device and back-buffer globals for windowed
 * presentation at desktop size, as LibD3DSetup configures it before Create. CreateDevice settles
 * the window mode and colour depth from the adapter's capabilities and the desktop depth, builds
 * the present parameters, then makes the device and the CVFS over it. ResetDevice takes the device
 * back through the movie and texture hooks in a fixed order around Reset, which rebuilds the
 * parameters and takes the render target again. The probes and the free functions read only the
 * globals, so they need a device but not an object.
 */
#include "platform/LibD3D.h"

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/CVFS.h"
#include "platform/Hooks.h"
#include "platform/LibWindow.h"

using host::gfx::Format;
using host::gfx::Result;

LibD3D* g_lpLibD3D = nullptr;
host::gfx::Gfx* g_lpD3D = nullptr;
host::gfx::Device* g_lpD3DDevice = nullptr;
host::gfx::Surface* g_lpBackBuffer = nullptr;
host::gfx::DisplayMode g_DisplayMode;
host::gfx::PresentParams g_PresentParams;
// 1 windowed, 0 full screen; CreateDevice may drop it to 0.
int32_t g_nWindowMode = 1;
int32_t g_nDesktopBits = 32;
int32_t g_nColorDepth = 32;
int32_t g_bUseDesktopDepth = 1;
int32_t g_bDepthBuffer = 0;
// Set while ResetDevice runs, so a nested call returns before resetting again.
uint8_t g_bResetInProgress = 0;

namespace {

// Cleared at each CreateDevice, then read back from the adapter once it exists.
host::gfx::Caps g_Caps;
void (*g_reset_observer)(int) = nullptr;

void ErrorBox(const char* text, const char* caption) {
  host::dialog::show(nullptr, text, caption, host::dialog::Buttons::Ok, host::dialog::Icon::Error);
}

void ReleaseBackBuffer() {
  if (g_lpBackBuffer) g_lpBackBuffer->release();
  g_lpBackBuffer = nullptr;
}

void ReleaseD3D() {
  if (g_lpD3D) g_lpD3D->release();
  g_lpD3D = nullptr;
}

host::gfx::DisplayMode CurrentDisplayMode() {
  // The device follows desktop changes; the adapter object keeps its first answer.
  if (g_lpD3DDevice) return g_lpD3DDevice->caps().desktop;
  return g_lpD3D ? g_lpD3D->display_mode() : host::gfx::DisplayMode{};
}

// Keeps base's other fields, takes the size only when both sides are positive, and picks the
// format from the desktop depth: 16 bits gives R5G6B5, anything else gives X8R8G8B8.
host::gfx::DisplayMode WindowDesktop(const host::gfx::DisplayMode& base) {
  host::gfx::DisplayMode m = base;
  const host::window::Backend& b = host::window::backend();
  const host::window::Size s = b.desktop_size();
  if (s.w > 0 && s.h > 0) m.width = static_cast<uint32_t>(s.w), m.height = static_cast<uint32_t>(s.h);
  m.format = b.desktop_bits_per_pixel() == 16 ? Format::R5G6B5 : Format::X8R8G8B8;
  return m;
}

}  // namespace

// One instance per process, built on first use, so settings made before LibD3D::Create reach
// CreateDevice.
LibD3DSetup& LibD3D_Setup() {
  static LibD3DSetup setup;
  return setup;
}

LibD3DMovieHooks& LibD3D_MovieHooks() {
  static LibD3DMovieHooks hooks;
  return hooks;
}

// Ok maps to 0, and any other result to the negation of its enumerator value.
int LibD3D_ResultCode(Result r) { return r == Result::Ok ? 0 : -static_cast<int>(r); }

LibD3D* LibD3D::Create(void* window) {
  auto* d3d = new LibD3D();
  if (d3d->Init(window) != 0) {
    delete d3d;
    return nullptr;
  }
  return d3d;
}

int LibD3D::Init(void* window) {
  m_hWnd = window;
  return CreateDevice(window);
}

int LibD3D::CreateDevice(void* window) {
  const LibD3DSetup& setup = LibD3D_Setup();
  g_Caps = host::gfx::Caps{};
  host::gfx::Caps caps = setup.caps;
  if (setup.desktop_from_window) caps.desktop = WindowDesktop(caps.desktop);
  if (!setup.fail_create_adapter) g_lpD3D = host::gfx::Gfx::create(caps);
  if (!g_lpD3D) {
    ErrorBox(SJ("Direct3D の作成に失敗しました。"), SJ("エラー"));
    return -1;
  }
  g_Caps = g_lpD3D->caps();
  // Without windowed rendering, a windowed request falls back to full screen, which no longer
  // follows the desktop depth.
  if (!g_Caps.can_render_windowed && g_nWindowMode == 1) {
    ErrorBox(SJ("ウインドモードの作成に失敗しました"), SJ("エラー"));
    g_nWindowMode = 0;
    g_bUseDesktopDepth = 0;
  }
  if (!window) {
    // No device context to read the depth from; nothing taken is kept.
    ReleaseD3D();
    return -1;
  }
  g_nDesktopBits = host::window::backend().desktop_bits_per_pixel();
  // Only these depths are refused; for example, a 24-bit desktop forces 16-bit full screen, while
  // 16 and 32 keep the settings.
  if (g_nDesktopBits == 24 || g_nDesktopBits == 8 || g_nDesktopBits > 32) {
    ErrorBox(SJ("表示画面をサポートしていませんのでフルスクリーン１６Ｂｉｔモードで立ち上げます"),
             SJ("エラー"));
    g_nColorDepth = 16;
    g_bUseDesktopDepth = 0;
    g_nWindowMode = 0;
  }
  g_DisplayMode = g_lpD3D->display_mode();
  BuildPresentParams(window);
  host::gfx::Device* device = nullptr;
  // The hardware device, then the reference one: both are our rasterizer.
  for (int attempt = 0; attempt < 2 && !device; ++attempt) {
    // The test hook leaves device null, so the error box below still shows.
    if (setup.fail_create_device) break;
    if (g_lpD3D->create_device(g_PresentParams, setup.presenter, &device) != Result::Ok) device = nullptr;
  }
  if (!device) {
    ErrorBox(SJ("Direct3D の初期化に失敗しました。"), SJ("初期化エラー"));
    ReleaseD3D();
    return -1;
  }
  g_lpD3DDevice = device;
  // The CVFS is sized by the client area, not the back buffer. If it fails, the device and adapter
  // are freed and -1 returns without a box.
  if (CVFS::Create(device, g_nClientWidth, g_nClientHeight) != 0) {
    g_lpD3DDevice->release();
    g_lpD3DDevice = nullptr;
    ReleaseD3D();
    return -1;
  }
  device->resource_manager_discard_bytes(0);
  // g_lpBackBuffer keeps a reference, which ReleaseBackBuffer gives back before each reset and at
  // Release.
  device->get_render_target(&g_lpBackBuffer);
  return 0;
}

int LibD3D::BuildPresentParams(void*) {
  g_bDepthBuffer = 0;
  // g_nColorDepth is only recorded here; the back-buffer format comes from the desktop mode below.
  if (g_nWindowMode == 1 && g_bUseDesktopDepth) g_nColorDepth = g_nDesktopBits;
  g_DisplayMode = CurrentDisplayMode();
  host::gfx::PresentParams p;
  // The back buffer matches the desktop, e.g. 1920 x 1080 at X8R8G8B8, whatever the window's
  // client size.
  p.back_buffer_width = g_DisplayMode.width;
  p.back_buffer_height = g_DisplayMode.height;
  p.back_buffer_format = g_DisplayMode.format;
  p.back_buffer_count = 1;
  p.windowed = true;  // in full screen as well: it is only a borderless window
  p.auto_depth_stencil = g_bDepthBuffer != 0;
  p.lockable_back_buffer = true;
  g_PresentParams = p;
  return 0;
}

int LibD3D::Reset(void* window, int enable) {
  if (!enable) return 0;
  // The render-target reference is given back before the reset and taken again after it. With no
  // device, the parameters are still rebuilt, but no surface is taken again.
  ReleaseBackBuffer();
  BuildPresentParams(window);
  if (!g_lpD3DDevice) return 0;
  g_lpD3DDevice->reset(g_PresentParams);  // a failure shows at the next cooperative-level test
  host::time::sleep_ms(100);
  g_lpD3DDevice->get_render_target(&g_lpBackBuffer);
  return 0;
}

int LibD3D::ResetDevice(int enable) {
  if (!g_lpD3D || !g_lpD3DDevice || !enable) return 0;
  const Result coop = g_lpD3DDevice->test_cooperative_level();
  // Only a working device, or one waiting for its reset, goes on. A device that is still lost
  // returns its code, and so does a nested call during a reset, even when that code is 0.
  if ((coop != Result::Ok && coop != Result::DeviceNotReset) || g_bResetInProgress)
    return LibD3D_ResultCode(coop);
  g_bResetInProgress = 1;
  const LibD3DMovieHooks& movie = LibD3D_MovieHooks();
  const PlatformHooks& hooks = Platform_Hooks();
  const bool has_movie = movie.exists && movie.exists();
  // Dependents are let go outermost first (movie, textures, CVFS) and rebuilt in the reverse order
  // after Reset.
  if (has_movie && movie.suspend) movie.suspend();
  if (hooks.release_textures) hooks.release_textures();
  CVFS::Release();
  Reset(m_hWnd, enable);
  CVFS::Create(g_lpD3DDevice, g_nClientWidth, g_nClientHeight);
  int result = 0;
  if (hooks.restore_textures) result = hooks.restore_textures();
  // A movie restore overwrites the texture result; with neither restore hook the result stays 0.
  if (has_movie && movie.restore) result = movie.restore();
  g_bResetInProgress = 0;
  return result;
}

int LibD3D::Release() {
  ReleaseBackBuffer();
  CVFS::Release();
  if (g_lpD3DDevice) g_lpD3DDevice->release();
  g_lpD3DDevice = nullptr;
  ReleaseD3D();
  return 0;
}

Format LibD3D::ProbeTextureFormat(Format format) {
  if (!g_lpD3DDevice) return Format::Unknown;
  host::gfx::Texture* t = nullptr;
  // A 16 x 16, one-level texture in system memory. The format it reports can differ from the one
  // asked for, and that difference is what the probe measures.
  if (host::gfx::create_texture_util(g_lpD3DDevice, 16, 16, 1, 0, format, host::gfx::Pool::SystemMem, &t) !=
          Result::Ok ||
      !t)
    return Format::Unknown;
  host::gfx::SurfaceDesc d;
  const Format got = t->level_desc(0, &d) == Result::Ok ? d.format : Format::Unknown;
  t->release();
  return got;
}

int LibD3D::ProbeTextureDepth(int bits) {
  // 16 asks for R5G6B5 and any other value for A8R8G8B8; a device that answers the 32-bit request
  // with X1R5G5B5 gives 16.
  const Format f = ProbeTextureFormat(bits == 16 ? Format::R5G6B5 : Format::A8R8G8B8);
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return 32;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4: return 16;
    default: return 0;
  }
}

Format LibD3D::GetBackBufferFormat() {
  // Before the device exists, and between ReleaseBackBuffer and the new render target in Reset,
  // the format asked for in the present parameters answers instead.
  if (g_lpBackBuffer) return g_lpBackBuffer->desc().format;
  return g_PresentParams.back_buffer_format;
}

int LibD3D_ResetDevice(int enable) {
  // The observer sees every call, even when there is no object to reset.
  if (g_reset_observer) g_reset_observer(enable);
  return g_lpLibD3D ? g_lpLibD3D->ResetDevice(enable) : 0;
}

void LibD3D_SetResetObserver(void (*observer)(int)) { g_reset_observer = observer; }

int LibD3D_ProbeTextureDepth(int bits) {
  // The probe needs only the device (a test rig may have one without the object).
  LibD3D probe;
  // The stack object is enough because ProbeTextureDepth reads only the device global.
  return (g_lpLibD3D ? g_lpLibD3D : &probe)->ProbeTextureDepth(bits);
}

void LibD3D_CheckDesktop() {
  if (!g_lpD3DDevice || !LibD3D_Setup().desktop_from_window) return;
  const host::gfx::DisplayMode now = WindowDesktop(g_lpD3DDevice->caps().desktop);
  const host::gfx::DisplayMode& was = g_lpD3DDevice->caps().desktop;
  // Only a size change counts; a change of depth alone leaves the device as it is.
  if (now.width != was.width || now.height != was.height) g_lpD3DDevice->desktop_changed(now);
}
