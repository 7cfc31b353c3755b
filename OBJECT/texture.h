// The texture manager: 2,048 textures and 6 system textures by number, pictures of
// archive 01 cached by picture number with reference counts, video-memory copies that
// remember a system-memory restore source, and the restore after a lost device.
#pragma once
#include <cstdint>

#include "host/gfx/device.h"

constexpr int TEXTURE_KANRI_MAX = 2048;
constexpr int16_t TEXTURE_SYSTEM_FIRST = -10;  // -10 .. -15
constexpr int TEXTURE_SYSTEM_COUNT = 6;
constexpr uint32_t TEXTURE_POOL_DEFAULT = 0;
constexpr uint32_t TEXTURE_POOL_SYSTEMMEM = 2;

struct TextureRecord {
  int16_t texture_no;
  int16_t file_no;
  int16_t ref_count;
  host::gfx::Texture* texture;
  int32_t format;
  int16_t restore_source;
  uint32_t pool;
  uint16_t width, height;  // as created, or as a caller overrode them
  int16_t in_use;
  // The size the texture was really created with. A restore after a lost device
  // creates it again at this size, whatever width and height were overridden to.
  uint16_t alloc_width, alloc_height;
};

struct TextureManager {
  TextureRecord records[TEXTURE_KANRI_MAX];
  TextureRecord system[TEXTURE_SYSTEM_COUNT];  // -10 .. -15
  int32_t antialias;
};
extern TextureManager g_TextureManager;

TextureRecord* GetTexturePointer(int16_t texture_no);
uint16_t Texture_GetWidth(int16_t texture_no);
uint16_t Texture_GetHeight(int16_t texture_no);
void Texture_SetWidth(int16_t texture_no, uint16_t width);
void Texture_SetHeight(int16_t texture_no, uint16_t height);

int16_t Texture_LoadFile(int16_t file_no, int32_t format);
int16_t Texture_LoadFileVram(int16_t file_no, int32_t ignored);
int16_t Texture_Create(uint16_t width, uint16_t height, uint32_t pool);
int16_t Texture_CreateFormat(int32_t format, uint16_t width, uint16_t height, uint32_t pool);
int16_t Texture_CreateBlank(uint16_t width, uint16_t height, int32_t format);
int16_t Texture_CreateBlankVram(uint16_t width, uint16_t height, int32_t format);
int16_t Texture_CopyToVram(int16_t texture_no);
void Texture_Release(int16_t texture_no);
void Texture_FreeAll();

void Texture_ClearSystem();
// Hands the device layer the release and restore of the VRAM textures around a reset.
void Texture_InstallPlatformHooks();
void Texture_InitScene();
void Texture_ReleaseSystem();
int16_t Texture_AllocRecord();
void Texture_CreateInRecord(TextureRecord* record, int32_t format, uint16_t width, uint16_t height,
                            uint32_t pool, int16_t file_no);
void Texture_FreeRecord(TextureRecord* record);

// Copies and restore.
struct TextureRect {
  int32_t left, top, right, bottom;
};
struct TexturePoint {
  int32_t x, y;
};
void ZizarezTexture_Copy(int16_t dst, int16_t src);
void Texture_CopyRect(int16_t dst, TexturePoint point, int16_t src, TextureRect rect);
int Texture_SetRestore(int16_t vram_texture_no, int16_t src);
void Texture_ReleaseVram();
void Texture_RestoreVram();
void Texture_RestoreRecord(TextureRecord* record);
