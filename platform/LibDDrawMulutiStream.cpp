#include "platform/LibDDrawMulutiStream.h"

#include <algorithm>
#include <cstring>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/sync.h"
#include "host/os/text.h"
#include "host/snd/mixer.h"
#include "platform/AppLog.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"

using host::gfx::Format;
using host::gfx::Result;

namespace {

void ErrorBox(const void* owner, const char* text, const char* caption) {
  host::dialog::show(owner, text, caption, host::dialog::Buttons::Ok, host::dialog::Icon::Error);
}

Format BackBufferFormat() {
  LibD3D probe;  // the format comes from the device globals; a test rig may lack the object
  return (g_lpLibD3D ? g_lpLibD3D : &probe)->GetBackBufferFormat();
}

}  // namespace

int CopyDataToSurface(const MovieSurface* dst, const MovieSurface* src, Format format) {
  if (!dst || !src || !dst->bits || !src->bits || src->width == 0) return 0;
  // A source that lies in the destination already (the stream converted into it) is
  // where it is to go: nothing to move.
  const bool in_place = dst->bits == src->bits && dst->pitch == src->pitch;
  if (dst->pitch == src->pitch && dst->width == src->width && dst->height == src->height && dst->pitch > 0) {
    if (!in_place) std::memcpy(dst->bits, src->bits, static_cast<size_t>(src->pitch) * src->height);
    return 1;
  }
  int32_t bpp = 0;
  switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: bpp = 4; break;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4: bpp = 2; break;
    default: APP_LOG(0, "movie invalid format.[%d]\n", static_cast<int>(format)); return 0;
  }
  if (src->pitch / bpp < 0 || static_cast<uint32_t>(src->pitch / bpp) < src->width) {
    APP_LOG(0, "movie pitch invalid.[%d, %d, %d]\n", static_cast<int>(format), src->pitch,
            static_cast<int>(src->width));
    return 0;
  }
  // No more than the destination holds, whatever size the movie has.
  const uint32_t dst_columns = dst->pitch > 0 ? static_cast<uint32_t>(dst->pitch / bpp) : 0;
  const uint32_t columns = std::min({src->width, dst->width, dst_columns});
  const uint32_t rows = std::min(src->height, dst->height);
  if (in_place) return 1;
  const auto* from = static_cast<const uint8_t*>(src->bits);
  auto* to = static_cast<uint8_t*>(dst->bits);
  for (uint32_t y = 0; y < rows; ++y) {
    std::memcpy(to, from, static_cast<size_t>(columns) * static_cast<size_t>(bpp));
    from += src->pitch;
    to += dst->pitch;
  }
  return 1;
}

void LibDDrawMulutiStream::Clear() {
  m_pStream.reset();
  m_llEarliest = m_llLatest = m_llStart = m_llDuration = 0;
  m_nWidth = m_nHeight = 0;
  m_nPlayState = kStopped;
  std::memset(m_szPath, 0, sizeof m_szPath);
  m_pTexture = nullptr;
  m_pTextureSurface = nullptr;
}

int LibDDrawMulutiStream::Open(const char* path) {
  APP_LOG(1, "%s", SJ("ムービー読み込み開始\n"));
  if (host::file::attributes(path) == host::file::Attr::Missing) {
    APP_LOG(0, "%s[%s]", SJ("ムービーオープン失敗"), host::path::shown_cp932(path).c_str());
    LibD3D_ResetDevice(1);
    ErrorBox(g_LibWindow.m_hWnd, SJ("ムービーファイルが存在しません"), SJ("読み込みエラー"));
    return -1;
  }
  auto read_failed = [path] {
    APP_LOG(0, "%s[%s]", SJ("ムービー読み込み失敗"), host::path::shown_cp932(path).c_str());
    ErrorBox(nullptr, SJ("ムービーの読み込みに失敗しました"), SJ("読み込みエラー"));
    return -1;
  };
  // A path cut to the field's size would name another file at the next reopen.
  if (std::strlen(path) >= sizeof m_szPath) return read_failed();
  std::memmove(m_szPath, path, std::strlen(path) + 1);
  // A stream opened before is closed first, so that two never play at once.
  m_pStream.reset();

  host::av::OpenOptions options;
  options.format = BackBufferFormat();
  if (g_lpD3DDevice) options.max_width = options.max_height = g_lpD3DDevice->caps().max_texture_size;
  options.mixer = &host::snd::mixer();
  host::av::OpenResult result = host::av::OpenResult::Unreadable;
  m_pStream = host::av::MovieStream::open_file(m_szPath, options, &result);
  if (result == host::av::OpenResult::BadFormat) {
    APP_LOG(0, "%s[%s]", SJ("DirectShowの初期化に失敗"), host::path::shown_cp932(path).c_str());
    ErrorBox(nullptr, SJ("DirectShowの初期化に失敗しました"), SJ("初期化エラー"));
    return -1;
  }
  if (!m_pStream) return read_failed();

  m_llEarliest = 0;
  m_llLatest = m_pStream->latest();
  m_llDuration = m_pStream->duration();
  m_nWidth = static_cast<int32_t>(m_pStream->width());
  m_nHeight = static_cast<int32_t>(m_pStream->height());

  if (!m_pTexture && g_lpD3DDevice) {
    // All levels, like the original; only the top one is ever used.
    if (g_lpD3DDevice->create_texture(kTextureWidth, kTextureHeight, 0, 0, options.format,
                                      host::gfx::Pool::SystemMem, &m_pTexture) == Result::Ok) {
      m_pTexture->surface_level(0, &m_pTextureSurface);
    } else {
      m_pTexture = nullptr;
    }
  }
  return 0;
}

int LibDDrawMulutiStream::MemberNullChk() const { return m_pStream && m_pTextureSurface ? 0 : -1; }

int LibDDrawMulutiStream::UpdateFrame() {
  if (MemberNullChk() != 0) {
    APP_LOG(0, "MemberNullChk failed.\n");
    return -1;
  }
  if (m_nPlayState == kStopped || m_nPlayState == kEnded) {
    m_pStream->set_positions(m_llStart, m_llLatest);
    m_pStream->set_running(true);
    m_nPlayState = kRunning;
  }
  host::sync::Event done(host::sync::Event::Reset::Manual);
  // The stream forgets the request on every way out, before the event goes.
  struct Forget {
    host::av::MovieStream* stream;
    ~Forget() { stream->cancel_request(); }
  } forget{m_pStream.get()};

  const host::av::Request request = m_pStream->request_frame(&done);
  if (request == host::av::Request::EndOfStream) {
    // Rewound, so that a further update plays it again.
    m_pStream->set_positions(m_llEarliest, m_llLatest);
    m_llStart = m_llEarliest;
    m_nPlayState = kEnded;
    m_pStream->set_running(false);
    return -1;
  }
  if (request == host::av::Request::NotRunning) {
    // Stopped after an earlier failure: no frame will come, so none is waited for.
    APP_LOG(0, "%s", SJ("ムービー再生中にエラー\n"));
    return -3;
  }
  if (!done.wait(kMovieFrameWaitMs)) {
    APP_LOG(0, "%s", SJ("ムービー再生中にタイムアウトエラー\n"));
    m_pStream->set_running(false);
    return -3;
  }
  host::gfx::Surface* target = nullptr;
  if (!g_lpD3DDevice || g_lpD3DDevice->get_render_target(&target) != Result::Ok || !target) return 0;
  const int copied = CopyFrame(target);
  target->release();
  if (copied != 0) {
    APP_LOG(0, "%s", SJ("ムービー再生中にエラー\n"));
    m_pStream->set_running(false);
    return -3;
  }
  return 0;
}

int LibDDrawMulutiStream::CopyFrame(host::gfx::Surface* target) {
  if (MemberNullChk() != 0) {
    APP_LOG(0, "MemberNullChk failed.\n");
    return -1;
  }
  const host::gfx::SurfaceDesc desc = m_pTextureSurface->desc();
  // The texture is the sample's surface whenever the frame fits it: the stream converts
  // the frame straight into it, and the copy below finds it in place. The texture is
  // locked first for that, and only the stream writes into it.
  host::gfx::LockedRect texture;
  const bool texture_locked = m_pTextureSurface->lock(&texture) == Result::Ok;
  host::av::FrameLock frame;
  const bool frame_locked =
      texture_locked ? m_pStream->lock_frame(host::av::Picture{static_cast<uint8_t*>(texture.bits),
                                                               texture.pitch, desc.width, desc.height},
                                             &frame)
                     : m_pStream->lock_frame(&frame);
  if (!frame_locked) {
    if (texture_locked) m_pTextureSurface->unlock();
    const int error = LibD3D_ResultCode(Result::InvalidCall);
    APP_LOG(0, "surface Lock failed.[%d]", error);
    return error;
  }
  int copied = 0;
  if (texture_locked) {
    const MovieSurface to{texture.bits, texture.pitch, desc.width, desc.height};
    const MovieSurface from{const_cast<uint8_t*>(frame.bits), frame.pitch,
                            std::min(static_cast<uint32_t>(m_nWidth), frame.width),
                            std::min(static_cast<uint32_t>(m_nHeight), frame.height)};
    copied = CopyDataToSurface(&to, &from, desc.format);
    m_pTextureSurface->unlock();
  }
  m_pStream->unlock_frame();
  if (g_lpD3DDevice) g_lpD3DDevice->copy_rects(m_pTextureSurface, nullptr, 0, target, nullptr);
  if (!copied) APP_LOG(0, "CopyDataToSurface failed.");
  return 0;
}

int64_t LibDDrawMulutiStream::GetPosition() {
  if (MemberNullChk() != 0) return -1;
  return m_pStream->position();
}

int LibDDrawMulutiStream::SetPosition(int64_t position) {
  m_llStart = position;
  if (!m_pStream) return -1;
  m_pStream->set_positions(m_llStart, m_llLatest);
  return 0;
}

int LibDDrawMulutiStream::Reopen() {
  if (m_szPath[0] == '\0') return -1;
  char path[sizeof m_szPath];
  std::memcpy(path, m_szPath, sizeof path);
  Open(path);  // a failure has shown its box; the next update finds nothing open
  m_nPlayState = kStopped;
  return 0;
}

int LibDDrawMulutiStream::ReleaseInterfaces() {
  if (m_pStream) m_pStream->set_running(false);
  if (m_pTextureSurface) m_pTextureSurface->release();
  m_pTextureSurface = nullptr;
  if (m_pTexture) m_pTexture->release();
  m_pTexture = nullptr;
  m_pStream.reset();
  APP_LOG(1, "%s", SJ("ムービー破棄\n"));
  return 0;
}

int LibDDrawMulutiStream::Close() {
  ReleaseInterfaces();
  Clear();
  return 0;
}
