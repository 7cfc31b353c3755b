/*
 * Keeps every texture in two fixed tables of records addressed by number: ordinary records 0 to
 * 2047, and six system records -10 to -15 that form three pairs of a video-memory texture and its
 * system-memory twin. Pictures loaded from files are shared by picture number with a reference
 * count. Created textures take the lowest free record. A video-memory texture remembers a
 * system-memory restore source, which the installed platform hooks use to rebuild it after a
 * device reset. Texture_InitScene empties the ordinary table at each scene and builds the system
 * pairs once a device exists.
 */
#include "OBJECT/texture.h"

#include <cstdio>
#include <cstring>

#include "OBJECT/gfx_device.h"
#include "SYSTEM/system.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/Hooks.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystemTexture.h"
#include "platform/TouchGesture.h"

TextureManager g_TextureManager;

namespace {

using host::gfx::Format;
using host::gfx::Pool;
using host::gfx::Result;

// One system pair: the picture loaded into it and its square side in pixels.
struct SystemPair {
  int16_t file_no;
  uint16_t size;
};
constexpr SystemPair kSystemPairs[3] = {{6188, 32}, {24599, 64}, {184, 256}};

// Maps a system number to its slot, counting down from -10: -10 gives 0, -13 gives 3, -15 gives 5.
TextureRecord& System(int16_t no) { return g_TextureManager.system[TEXTURE_SYSTEM_FIRST - no]; }

int32_t GameFormat(int32_t format) { return format == -1 ? System_GetTextureFormat() : format; }

// The file_no of -1 keeps the record out of Texture_LoadFile's cache search. The texture pointer
// is dropped without being released.
void ResetRecord(TextureRecord& r, int16_t no) {
  r.texture_no = no;
  r.file_no = -1;
  r.ref_count = 0;
  r.texture = nullptr;
  r.format = 0;
  r.pool = TEXTURE_POOL_SYSTEMMEM;
  r.restore_source = -1;
  r.width = r.height = 0;
  r.alloc_width = r.alloc_height = 0;
  r.in_use = 0;
}

// The lowest free ordinary record, or -1; it is not yet marked.
int16_t LowestFree() {
  for (int i = 0; i < TEXTURE_KANRI_MAX; ++i)
    if (g_TextureManager.records[i].in_use == 0) return static_cast<int16_t>(i);
  return -1;
}

// The texture has one mip level and usage 0. *out stays null on any failure, including having no
// device.
bool CreateDeviceTexture(uint16_t w, uint16_t h, int32_t format, uint32_t pool, host::gfx::Texture** out) {
  *out = nullptr;
  host::gfx::Device* dev = Gfx_Device();
  if (!dev) return false;
  return host::gfx::create_texture_util(dev, w, h, 1, 0, static_cast<Format>(format), static_cast<Pool>(pool),
                                        out) == Result::Ok;
}

// Both the visible size and the allocated size come from level 0 of the real texture, so any
// earlier override is replaced. Without a texture the record is left as it was.
void StoreLevelSize(TextureRecord& r) {
  host::gfx::SurfaceDesc d;
  if (r.texture && r.texture->level_desc(0, &d) == Result::Ok) {
    r.width = r.alloc_width = static_cast<uint16_t>(d.width);
    r.height = r.alloc_height = static_cast<uint16_t>(d.height);
    r.format = static_cast<int32_t>(d.format);
  }
}

// Returns -1 only when the table is full. Texture_CreateInRecord marks the record taken even if
// the device refuses the texture.
int16_t CreateOrdinary(int32_t format, uint16_t w, uint16_t h, uint32_t pool) {
  const int16_t no = LowestFree();
  if (no < 0) return -1;
  Texture_CreateInRecord(&g_TextureManager.records[no], format, w, h, pool, -1);
  return no;
}

int RestoreHookRelease() {
  Texture_ReleaseVram();
  return 0;
}
int RestoreHookRestore() {
  Texture_RestoreVram();
  return 0;
}

}  // namespace

TextureRecord* GetTexturePointer(int16_t n) {
  if (n >= 0 && n < TEXTURE_KANRI_MAX) return &g_TextureManager.records[n];
  if (n <= TEXTURE_SYSTEM_FIRST && n > TEXTURE_SYSTEM_FIRST - TEXTURE_SYSTEM_COUNT) return &System(n);
  // -1 is what every failed creation hands on, a picture the archive could not give
  // above all; asking about it finds nothing without the box, so damaged data never
  // ends the game here. Every other number outside the tables is the program's own
  // fault and keeps its assertion.
  if (n == -1) return nullptr;
  // Any other negative number, including system numbers outside -10 to -15, fails on "false".
  // Numbers of 2048 and above fail on the table bound.
  if (n < 0)
    CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "false");
  else
    CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "texture_no < TEXTURE_KANRI_MAX");
  return nullptr;
}

uint16_t Texture_GetWidth(int16_t n) {
  const TextureRecord* r = GetTexturePointer(n);
  return r ? r->width : 0;
}
uint16_t Texture_GetHeight(int16_t n) {
  const TextureRecord* r = GetTexturePointer(n);
  return r ? r->height : 0;
}
// Only the visible width changes; alloc_width keeps the created size for a restore.
void Texture_SetWidth(int16_t n, uint16_t width) {
  if (TextureRecord* r = GetTexturePointer(n)) r->width = width;
}
void Texture_SetHeight(int16_t n, uint16_t height) {
  if (TextureRecord* r = GetTexturePointer(n)) r->height = height;
}

// Only in_use is set. The caller fills the rest of the record.
int16_t Texture_AllocRecord() {
  const int16_t no = LowestFree();
  if (no < 0) {
    CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "false");
    return -1;
  }
  g_TextureManager.records[no].in_use = 1;
  return no;
}

int16_t Texture_LoadFile(int16_t file_no, int32_t format) {
  // A negative picture number would match every record without a picture.
  if (file_no < 0) return -1;
  TextureManager& m = g_TextureManager;
  for (int i = 0; i < TEXTURE_KANRI_MAX; ++i) {
    // A cached record is returned whatever format is asked for, so the format of the first load
    // stands.
    if (m.records[i].file_no == file_no) {
      ++m.records[i].ref_count;
      return static_cast<int16_t>(i);
    }
  }
  const int16_t no = Texture_AllocRecord();
  if (no < 0) return -1;
  TextureRecord& r = m.records[no];
  host::gfx::ImageInfo info;
  const int32_t fmt = GameFormat(format);
  // Files are always loaded into system memory. Video-memory copies are made from them.
  r.texture = LibFileSystem::LoadTexture(file_no, &info, Pool::SystemMem, static_cast<Format>(fmt));
  if (!r.texture) {
    APP_LOG(0, "texture load failed.[%d]\n", file_no);
    // Clearing in_use gives the record back without touching its other fields.
    r.in_use = 0;
    return -1;
  }
  StoreLevelSize(r);
  r.ref_count = 1;
  r.pool = TEXTURE_POOL_SYSTEMMEM;
  r.file_no = file_no;
  return no;
}

// The system-memory file record keeps its reference. Because the copy runs from system memory into
// the default pool, that record becomes the restore source of the returned texture.
int16_t Texture_LoadFileVram(int16_t file_no, int32_t) {
  const int16_t file_tex = Texture_LoadFile(file_no, -1);
  if (file_tex < 0) return -1;
  const TextureRecord& f = g_TextureManager.records[file_tex];
  const int16_t vram = Texture_CreateFormat(f.format, f.alloc_width, f.alloc_height, TEXTURE_POOL_DEFAULT);
  if (vram < 0) return -1;
  ZizarezTexture_Copy(vram, file_tex);
  return vram;
}

// file_no is used only in the failure message; it is not stored in the record.
void Texture_CreateInRecord(TextureRecord* r, int32_t format, uint16_t width, uint16_t height, uint32_t pool,
                            int16_t file_no) {
  if (!CreateDeviceTexture(width, height, format, pool, &r->texture)) {
    // On failure the width and height keep whatever the record held. Copies then find a record
    // that is in use without a texture and skip it.
    LibD3D_ResetDevice(1);
    char text[128];
    std::snprintf(text, sizeof text, SJ("テクスチャ確保失敗！ file_no = %d size = %d"), file_no,
                  static_cast<int>(width));
    host::dialog::show(System_GetMainWindowHandle(), text, SJ("ゲームの終了確認"),
                       host::dialog::Buttons::YesNo, host::dialog::Icon::Question,
                       host::dialog::Modality::Task);
    // Taken all the same, so the number is not handed out twice; the scene change
    // reclaims it.
    r->pool = pool;
    r->format = format;
    r->in_use = 1;
    return;
  }
  r->pool = pool;
  r->format = format;
  StoreLevelSize(*r);
  r->in_use = 1;
}

int16_t Texture_Create(uint16_t width, uint16_t height, uint32_t pool) {
  return CreateOrdinary(System_GetTextureFormat(), width, height, pool);
}

int16_t Texture_CreateFormat(int32_t format, uint16_t width, uint16_t height, uint32_t pool) {
  return CreateOrdinary(format, width, height, pool);
}

// A format of -1 takes the system's texture format, as Texture_LoadFile does.
int16_t Texture_CreateBlank(uint16_t width, uint16_t height, int32_t format) {
  const int16_t no = CreateOrdinary(GameFormat(format), width, height, TEXTURE_POOL_SYSTEMMEM);
  if (no < 0) return no;
  TextureRecord& r = g_TextureManager.records[no];
  host::gfx::LockedRect lr;
  if (r.texture && r.texture->lock(0, &lr) == Result::Ok) {
    // Row by row with the texture's own depth and pitch, so no format and no pitch
    // can make the fill run past the surface or leave rows uncleared.
    host::gfx::SurfaceDesc d;
    r.texture->level_desc(0, &d);
    // Only the pixels of each row are cleared. At 100 pixels of 4 bytes and a pitch of 512, 400
    // bytes per row are zeroed and the 112 padding bytes are untouched.
    const size_t row = static_cast<size_t>(d.width) * host::gfx::bytes_per_pixel(d.format);
    for (uint32_t y = 0; y < d.height; ++y)
      std::memset(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch, 0, row);
    r.texture->unlock(0);
  }
  return no;
}

// The blank system-memory record stays in use as the restore source of the returned video-memory
// texture; its own number is not returned.
int16_t Texture_CreateBlankVram(uint16_t width, uint16_t height, int32_t format) {
  const int16_t blank = Texture_CreateBlank(width, height, format);
  if (blank < 0) return blank;
  return Texture_CopyToVram(blank);
}

int16_t Texture_CopyToVram(int16_t n) {
  const TextureRecord* src = GetTexturePointer(n);
  if (!src) return -1;
  const int16_t vram =
      Texture_CreateFormat(src->format, src->alloc_width, src->alloc_height, TEXTURE_POOL_DEFAULT);
  if (vram < 0) return vram;
  ZizarezTexture_Copy(vram, n);
  return vram;
}

// The pool and sizes are kept; only ownership, the file link and the restore link are cleared.
void Texture_FreeRecord(TextureRecord* r) {
  if (r->texture) r->texture->release();
  r->texture = nullptr;
  r->restore_source = -1;
  r->in_use = 0;
  r->file_no = -1;
  // A freed system-memory texture no longer restores anything: a VRAM texture that
  // named it comes back empty after a loss instead of copying whatever takes the
  // record next.
  if (r->pool == TEXTURE_POOL_SYSTEMMEM) {
    // Only ordinary records are searched. Example: freeing record 5 turns every restore_source of
    // 5 into -1.
    for (TextureRecord& o : g_TextureManager.records)
      if (o.restore_source == r->texture_no) o.restore_source = -1;
  }
}

void Texture_Release(int16_t n) {
  // The unsigned cast turns every negative number into 32768 or more, so -1 and the system numbers
  // are ignored.
  if (static_cast<uint16_t>(n) >= TEXTURE_KANRI_MAX) return;
  TextureRecord& r = g_TextureManager.records[n];
  // Video-memory textures are freed at once, whatever their count.
  if (r.pool == TEXTURE_POOL_DEFAULT) {
    if (r.in_use) Texture_FreeRecord(&r);
    return;
  }
  if (r.ref_count > 0) --r.ref_count;
  // A record without a file is never shared, so one release frees it. A file record is freed when
  // its last reference goes.
  if ((r.in_use && r.ref_count == 0) || r.file_no == -1) Texture_FreeRecord(&r);
}

// Leaves file_no, ref_count and the system table as they are.
void Texture_FreeAll() {
  for (TextureRecord& r : g_TextureManager.records) {
    if (!r.in_use) continue;
    if (r.texture) r.texture->release();
    r.texture = nullptr;
    r.restore_source = -1;
    r.in_use = 0;
  }
}

// Nothing is released. The next Texture_InitScene with a device sees -10 as unused and builds the
// pairs again.
void Texture_ClearSystem() {
  for (TextureRecord& r : g_TextureManager.system)
    if (r.in_use == 1) r.in_use = 0;
}

void Texture_InstallPlatformHooks() {
  // The device layer releases and rebuilds the VRAM textures around every reset.
  Platform_Hooks().release_textures = RestoreHookRelease;
  Platform_Hooks().restore_textures = RestoreHookRestore;
}

void Texture_InitScene() {
  TextureManager& m = g_TextureManager;
  // ResetRecord does not release, so textures still held must be released before this, as
  // Texture_FreeAll does.
  for (int i = 0; i < TEXTURE_KANRI_MAX; ++i) ResetRecord(m.records[i], static_cast<int16_t>(i));
  // Without a device there is nothing to create them with; the first scene set-up
  // that has one creates them.
  if (System(-10).in_use == 0 && Gfx_Device()) {
    for (int p = 0; p < 3; ++p) {
      // p = 0 gives -10 and -11 at 32 pixels, p = 1 gives -12 and -13 at 64, and p = 2 gives -14
      // and -15 at 256.
      const int16_t vram_no = static_cast<int16_t>(-10 - 2 * p);
      const int16_t sys_no = static_cast<int16_t>(vram_no - 1);
      const uint16_t size = kSystemPairs[p].size;
      TextureRecord& vram = System(vram_no);
      TextureRecord& sys = System(sys_no);
      ResetRecord(vram, vram_no);
      ResetRecord(sys, sys_no);
      Texture_CreateInRecord(&vram, System_GetTextureFormat(), size, size, TEXTURE_POOL_DEFAULT,
                             kSystemPairs[p].file_no);
      Texture_CreateInRecord(&sys, System_GetTextureFormat(), size, size, TEXTURE_POOL_SYSTEMMEM,
                             kSystemPairs[p].file_no);
      Texture_SetRestore(vram_no, sys_no);
      vram.in_use = sys.in_use = 1;
      // The picture passes through an ordinary record into the system twin, then into video
      // memory. A failed load gives -1, which the copy skips and Texture_Release ignores.
      const int16_t file_tex = Texture_LoadFile(kSystemPairs[p].file_no, -1);
      ZizarezTexture_Copy(sys_no, file_tex);
      ZizarezTexture_Copy(vram_no, sys_no);
      // A reference count of 1 drops to 0 here and frees the file record, unless it was already
      // cached.
      Texture_Release(file_tex);
    }
  }
  // The font-smoothing setting of the system save.
  m.antialias = g_System.sys.font_smoothing;
}

// Unlike Texture_ClearSystem, this releases all six system textures, both halves of every pair.
void Texture_ReleaseSystem() {
  for (TextureRecord& r : g_TextureManager.system) {
    if (r.texture) r.texture->release();
    r.texture = nullptr;
    r.restore_source = -1;
    r.in_use = 0;
  }
}
