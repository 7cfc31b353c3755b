// Texture contents move only through surface copies; a whole copy from system memory
// into video memory remembers its source, so the device layer can rebuild every VRAM
// texture after a lost device.
#include <cstdio>

#include "OBJECT/gfx_device.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibD3D.h"
#include "platform/TouchGesture.h"

namespace {

using host::gfx::Ref;
using host::gfx::Result;
using host::gfx::Surface;

void CopyFailedBox(int kind, const char* caption) {
  char text[64];
  std::snprintf(text, sizeof text, SJ("CopyRect失敗！type = %d"), kind);
  host::dialog::show(System_GetMainWindowHandle(), text, caption, host::dialog::Buttons::Ok,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

// Records that name a number only when it is a valid one, without the assertion of
// GetTexturePointer (the copies raise their own).
TextureRecord* Find(int16_t n) {
  if (n >= 0 && n < TEXTURE_KANRI_MAX) return &g_TextureManager.records[n];
  if (n <= TEXTURE_SYSTEM_FIRST && n > TEXTURE_SYSTEM_FIRST - TEXTURE_SYSTEM_COUNT)
    return &g_TextureManager.system[TEXTURE_SYSTEM_FIRST - n];
  return nullptr;
}

// A texture that should be there and is not because of the data or the device: a
// picture that could not be read and any other failed creation (-1), or a record
// whose Direct3D texture the device refused or lost. Copies from or into one are
// skipped with a log line, the destination keeping what it had. A number that names
// no record, or a released record, is the program's own error and keeps its
// assertion.
bool Unfilled(int16_t n, const TextureRecord* r) { return n == -1 || (r && r->in_use && !r->texture); }

void LogSkipped(const char* what, int16_t dst, int16_t src) {
  APP_LOG(0, "%s skipped: texture %d -> %d.\n", what, src, dst);
}

Result CopyLevel0(TextureRecord& src, TextureRecord& dst, const host::gfx::Rect* rect,
                  const host::gfx::Point* point) {
  host::gfx::Device* dev = Gfx_Device();
  if (!dev) return Result::InvalidCall;
  Ref<Surface> s, d;
  if (src.texture->surface_level(0, s.out()) != Result::Ok ||
      dst.texture->surface_level(0, d.out()) != Result::Ok)
    return Result::InvalidCall;
  return dev->copy_rects(s.get(), rect, rect ? 1 : 0, d.get(), point);
}

void BeginScene() {
  if (host::gfx::Device* dev = Gfx_Device()) dev->begin_scene();
}
void EndScene() {
  if (host::gfx::Device* dev = Gfx_Device()) dev->end_scene();
}

}  // namespace

void ZizarezTexture_Copy(int16_t dst_no, int16_t src_no) {
  if (dst_no == src_no) return;
  TextureRecord* src = Find(src_no);
  if (!src || !src->texture) {
    APP_LOG(0, "GetTexturePointer failed. %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(src)));
    if (Unfilled(src_no, src))
      LogSkipped("ZizarezTexture_Copy", dst_no, src_no);
    else
      CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "false");
    return;
  }
  TextureRecord* dst = Find(dst_no);
  if (!dst || !dst->texture) {
    if (Unfilled(dst_no, dst))
      LogSkipped("ZizarezTexture_Copy", dst_no, src_no);
    else
      CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "saki_texture_p && saki_texture_p->texture");
    return;
  }
  // Sizes differ when a picture in the archive is not the size its caller was made
  // for: bad data, so the copy is left out without stopping the game.
  if (src->width != dst->width || src->height != dst->height) {
    APP_LOG(0, "ZizarezTexture_Copy failed. size error.\n");
    LogSkipped("ZizarezTexture_Copy", dst_no, src_no);
    return;
  }
  BeginScene();
  if (CopyLevel0(*src, *dst, nullptr, nullptr) != Result::Ok) CopyFailedBox(3, SJ("ゲームの終了確認"));
  if (src->pool == TEXTURE_POOL_SYSTEMMEM) {
    if (dst->pool == TEXTURE_POOL_DEFAULT)
      Texture_SetRestore(dst_no, src_no);
    else
      dst->file_no = -1;
  }
  EndScene();
}

void Texture_CopyRect(int16_t dst_no, TexturePoint point, int16_t src_no, TextureRect rect) {
  BeginScene();
  TextureRecord* src = Find(src_no);
  TextureRecord* dst = Find(dst_no);
  if (!src || !src->texture) {
    if (Unfilled(src_no, src))
      LogSkipped("Texture_CopyRect", dst_no, src_no);
    else
      CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "moto_texture_p && moto_texture_p->texture");
  } else if (!dst || !dst->texture) {
    if (Unfilled(dst_no, dst))
      LogSkipped("Texture_CopyRect", dst_no, src_no);
    else
      CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "saki_texture_p && saki_texture_p->texture");
  } else {
    // The device refuses rectangles outside either surface; the box follows.
    const host::gfx::Rect r{rect.left, rect.top, rect.right, rect.bottom};
    const host::gfx::Point p{point.x, point.y};
    if (CopyLevel0(*src, *dst, &r, &p) != Result::Ok) CopyFailedBox(4, SJ("ゲームの終了確認"));
  }
  EndScene();
}

int Texture_SetRestore(int16_t vram_no, int16_t src_no) {
  TextureRecord* src = src_no == -1 ? nullptr : Find(src_no);
  if (src_no == -1 || (src && src->pool == TEXTURE_POOL_SYSTEMMEM)) {
    TextureRecord* vram = Find(vram_no);
    if (!vram) {
      CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "GetTexturePointer( vram_texture_no )");
      return 0;
    }
    vram->restore_source = src_no;
    return 0;
  }
  LibD3D_ResetDevice(1);
  host::dialog::show(System_GetMainWindowHandle(), SJ("システムテクスチャにレスト設定は不可！"),
                     SJ("ゲームの終了確認"), host::dialog::Buttons::YesNo, host::dialog::Icon::Question,
                     host::dialog::Modality::Task);
  return -1;
}

void Texture_ReleaseVram() {
  TextureManager& m = g_TextureManager;
  // The device holds the texture drawn last; without unbinding it that VRAM texture
  // would outlive its release and the reset would be refused.
  if (host::gfx::Device* dev = Gfx_Device()) dev->set_texture(0, nullptr);
  for (int16_t no : {int16_t{-10}, int16_t{-12}, int16_t{-14}}) {
    TextureRecord& r = m.system[TEXTURE_SYSTEM_FIRST - no];
    if (r.texture) r.texture->release();
    r.texture = nullptr;
  }
  for (TextureRecord& r : m.records) {
    if (!r.in_use || r.pool != TEXTURE_POOL_DEFAULT) continue;
    if (r.texture) r.texture->release();
    r.texture = nullptr;
  }
}

void Texture_RestoreVram() {
  TextureManager& m = g_TextureManager;
  for (int16_t no : {int16_t{-10}, int16_t{-12}, int16_t{-14}}) {
    TextureRecord& r = m.system[TEXTURE_SYSTEM_FIRST - no];
    if (r.in_use) Texture_RestoreRecord(&r);
  }
  for (TextureRecord& r : m.records)
    if (r.in_use && r.pool == TEXTURE_POOL_DEFAULT) Texture_RestoreRecord(&r);
}

void Texture_RestoreRecord(TextureRecord* r) {
  host::gfx::Device* dev = Gfx_Device();
  if (!dev || r->texture) return;
  // The size the texture really had: a caller's override of width or height only
  // changes how sprites use it.
  if (host::gfx::create_texture_util(dev, r->alloc_width, r->alloc_height, 1, 0,
                                     static_cast<host::gfx::Format>(r->format),
                                     static_cast<host::gfx::Pool>(r->pool), &r->texture) != Result::Ok) {
    r->texture = nullptr;
    return;
  }
  if (r->restore_source == -1) return;
  TextureRecord* src = Find(r->restore_source);
  if (!src || !src->texture) {
    APP_LOG(0, "restore texture is null.\n");
    return;
  }
  if (CopyLevel0(*src, *r, nullptr, nullptr) != Result::Ok) CopyFailedBox(1, SJ("エラー確認"));
}
