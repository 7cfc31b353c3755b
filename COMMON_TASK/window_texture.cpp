// Item-texture slots: a source picture paired with a VRAM copy that every item and
// part on the slot draws, so one refresh changes them all.
#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "platform/AppLog.h"

namespace {

WindowManager& WM() { return g_WindowManager; }

// Checks a slot number; a number outside the table is refused after the assertion.
bool SlotOk(int16_t texture_index) {
  TALVIN_ASSERT(texture_index >= 0 && texture_index < WINDOW_KOUMOKU_TEXTURE_MAX);
  return texture_index >= 0 && texture_index < WINDOW_KOUMOKU_TEXTURE_MAX;
}

}  // namespace

void Window_ResetItemTextures() {
  for (WindowItemTexture& s : WM().item_textures) s = WindowItemTexture{-1, 0, -1, -1};
  for (WindowVramTexture& v : WM().vram_textures) v = WindowVramTexture{-1, -1, -1};
}

int16_t Window_AddItemTexture(int16_t t, int16_t kind) {
  int16_t slot = 0;
  while (slot < WINDOW_KOUMOKU_TEXTURE_MAX && WM().item_textures[slot].in_use == 1) ++slot;
  if (slot == WINDOW_KOUMOKU_TEXTURE_MAX) return WINDOW_KOUMOKU_TEXTURE_MAX;
  WindowItemTexture& s = WM().item_textures[slot];
  s.texture_no = t;
  s.in_use = 1;
  s.kind = kind;
  // A picture that could not be read (-1) takes its slot without a VRAM copy, as when
  // no copy fits: its items draw without a texture and the screen goes on.
  if (t == -1) {
    APP_LOG(0, "window item texture %d has no picture.\n", slot);
    return slot;
  }
  const uint16_t size = Texture_GetWidth(t);
  for (int16_t k = 0; k < WINDOW_KOUMOKU_VRAM_TEXTURE_MAX; ++k) {
    WindowVramTexture& v = WM().vram_textures[k];
    if (v.in_use == 1) continue;
    if (v.texture_no == -1) v.texture_no = Texture_Create(size, size, TEXTURE_POOL_DEFAULT);
    if (v.texture_no < 0 || Texture_GetWidth(v.texture_no) != size) continue;
    v.owner = slot;
    s.link_texture_index = k;
    ZizarezTexture_Copy(v.texture_no, t);
    v.in_use = 1;
    break;
  }
  return slot;
}

int16_t Window_LoadItemTexture(int16_t file_no) {
  return Window_AddItemTexture(Texture_LoadFile(file_no, -1), 1);
}

int16_t Window_AddFixedItemTexture(int16_t texture_no) {
  const TextureRecord* r = GetTexturePointer(texture_no);
  return Window_AddItemTexture(r ? r->restore_source : int16_t{-1}, 2);
}

void Window_SetItemTexture(int16_t texture_index, int16_t t) {
  if (texture_index == -1) return;
  if (!SlotOk(texture_index)) return;
  WindowItemTexture* koumoku_texture_kanri_p = &WM().item_textures[texture_index];
  if (koumoku_texture_kanri_p->kind != 2) koumoku_texture_kanri_p->texture_no = t;
  if (koumoku_texture_kanri_p->link_texture_index == -1) return;
  TALVIN_ASSERT(koumoku_texture_kanri_p->link_texture_index >= 0 &&
                koumoku_texture_kanri_p->link_texture_index < WINDOW_KOUMOKU_VRAM_TEXTURE_MAX);
  if (koumoku_texture_kanri_p->link_texture_index < 0 ||
      koumoku_texture_kanri_p->link_texture_index >= WINDOW_KOUMOKU_VRAM_TEXTURE_MAX)
    return;
  ZizarezTexture_Copy(WM().vram_textures[koumoku_texture_kanri_p->link_texture_index].texture_no, t);
}

int16_t Window_GetItemTexture(int16_t texture_index) {
  if (texture_index == -1) return WM().frame_texture;
  if (!SlotOk(texture_index)) return -1;
  return WM().item_textures[texture_index].texture_no;
}

int16_t Window_GetItemDrawTexture(int16_t texture_index) {
  if (texture_index == -1) return WM().frame_texture;
  if (texture_index < 0 || texture_index >= WINDOW_KOUMOKU_TEXTURE_MAX) return -1;
  const int16_t link = WM().item_textures[texture_index].link_texture_index;
  if (link < 0 || link >= WINDOW_KOUMOKU_VRAM_TEXTURE_MAX) return -1;
  return WM().vram_textures[link].texture_no;
}
