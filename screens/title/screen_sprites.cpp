/*
 * Gives each background texture, and on request its restore source, a 1024 x 1024 stored size
 * before a back-layer sprite is made from it.
 */
#include "screens/title/screen_sprites.h"

#include "OBJECT/object.h"
#include "OBJECT/texture.h"

namespace {

constexpr uint16_t kBackgroundTextureSize = 1024;

void SetStoredSize(int16_t texture) {
  Texture_SetWidth(texture, kBackgroundTextureSize);
  Texture_SetHeight(texture, kBackgroundTextureSize);
}

}  // namespace

int16_t Screen_CreateBackground(int16_t picture, bool restore_source_too) {
  const int16_t texture = Texture_LoadFileVram(picture, -1);
  SetStoredSize(texture);
  if (restore_source_too)
    if (const TextureRecord* r = GetTexturePointer(texture)) SetStoredSize(r->restore_source);
  const int16_t o = Object_CreateFromTexture(texture);
  Object_SetBackLayer(o, 1);
  Object_SetPosition(o, 0.0f, 0.0f, 1.0f);
  return o;
}
