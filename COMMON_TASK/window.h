// Framed menu windows built of 2D objects: the window manager with its 32 windows per
// scene, their items (koumoku), anchored parts and linked digit strings, the shared
// item-texture slots and the digit strings drawn from picture fonts.
#pragma once
#include <cstdint>

#include "COMMON_TASK/window_art.h"
#include "OBJECT/polygon.h"

constexpr int WINDOW_MAX = 32;
// Creators and lookups in this header return -1 on failure; as a texture_index, -1 stands for the
// frame picture's texture (frame_texture) rather than for a slot.
constexpr int16_t WINDOW_NONE = -1;  // 0xFFFF
constexpr int WINDOW_FRAME_SPRITES = 18;
constexpr int WINDOW_PART_MAX = 16;
// Items are only appended: Window_CreateItem and Window_CreateHitArea raise item_count and return
// -1 once it reaches this size.
constexpr int WINDOW_ITEM_MAX = 512;
constexpr int WINDOW_LINK_MAX = 256;
// Window_AddItemTexture returns this count itself, not -1, when every slot is in use, so callers
// must compare against it.
constexpr int WINDOW_KOUMOKU_TEXTURE_MAX = 32;
constexpr int WINDOW_KOUMOKU_VRAM_TEXTURE_MAX = 32;

constexpr int DIGIT_STRING_MAX = 512;
constexpr int DIGIT_GLYPH_SLOTS = 5120;
constexpr int DIGIT_GLYPHS_PER_STRING = 20;
constexpr int DIGIT_FONT_COUNT = 4;
constexpr int DIGIT_CODE_COUNT = 18;

struct WindowItem {
  // Slot in item_textures, or -1 for the frame texture; hit areas also carry -1 but have no
  // sprite.
  int16_t texture_index;
  // Remembered flag: the sprite is switched only while the window itself is visible, and
  // Window_IsItemVisible needs both flags set.
  int16_t visible;
  // Sprite of the item, or below 0 for none; every sprite call on the item is skipped then.
  int16_t object_no;
  // 0 adds margin_left and margin_top to x and y, other values do not; on resize, 1 clips against
  // the window size less 10 and any other value against the inner size.
  int16_t origin_mode;
  float x, y;
  // Unclipped size: each resize clips a fresh copy of it for the sprite, so shrinking a window and
  // growing it back restores the full item.
  float item_width, item_height;
};

struct WindowPart {
  int16_t object_no;
  // On a window of size w, h: 0 keeps the offset, 1 moves to y = h - height, 2 to x = w - width, 3
  // to both, 4 and 6 centre on y at left and right, 5 and 7 centre on x at bottom and top; other
  // values leave the part unmoved.
  int16_t anchor;
  // Added to the anchored place; Window_SetPartOffset only stores them, so a change shows at the
  // next resize.
  int16_t offset_x, offset_y;
  // Whole pixels; an odd size centres one pixel off, since its half is taken by integer division.
  int16_t part_width, part_height;
  int16_t texture_index;
};

struct WindowTextLink {
  int16_t string_id;
  // 1 while the link holds a string; only such strings are clipped and re-placed on resize.
  int16_t in_use;
  int16_t saved_visible;
};

struct Window {
  int16_t in_use;
  int16_t visible;
  int16_t frame_obj[WINDOW_FRAME_SPRITES];
  int16_t width, height;
  int16_t origin_x, origin_y;
  // Screen position given to each item sprite, whose pivot then carries the item's offset within
  // the window.
  float pos_x, pos_y;
  int16_t part_count, item_count, link_count;
  int16_t shade;
  // Added to the positions of items whose origin_mode is 0, both for drawing and for hit tests.
  int32_t margin_left, margin_top, margin_right, margin_bottom;
  WindowPart parts[WINDOW_PART_MAX];
  WindowItem items[WINDOW_ITEM_MAX];
  WindowTextLink links[WINDOW_LINK_MAX];
};

struct WindowItemTexture {
  // Source picture, -1 when it could not be read; Window_SetItemTexture leaves it alone for kind
  // 2.
  int16_t texture_no;
  int16_t kind;  // 1 ordinary, 2 fixed
  int16_t in_use;
  // Index into vram_textures of the copy that items and parts draw, or -1 when none was found.
  int16_t link_texture_index;
};

struct WindowVramTexture {
  int16_t texture_no;
  int16_t in_use;
  int16_t owner;
};

struct DigitString {
  int16_t glyphs[DIGIT_GLYPHS_PER_STRING];
  int16_t in_use, count;
  float advance;
  float pos_x, pos_y;
  float offset_x, offset_y;
  float text_width;
  float scale_x, scale_y, rotation;
  int16_t font;
  // Window the string is attached to; attaching also sets origin_mode to 1, so resizes clip its
  // glyphs to the window size less 10.
  int16_t window;
  int16_t origin_mode;
  int16_t blend_mode, combine_mode, filter_mode;
  // 0 lays the glyphs rightwards from pos_x; any other value makes the string end at pos_x.
  int16_t align;
  int16_t visible;
  uint8_t alpha, red, green, blue;
};

struct DigitGlyph {
  int16_t object_no;
  int16_t in_use;
  int32_t code;
};

struct WindowManager {
  int16_t frame_texture;
  int16_t tile_texture;
  int16_t default_font;
  int16_t glyph_alloc_mode;
  int16_t glyph_next;
  int16_t font_textures[DIGIT_FONT_COUNT][DIGIT_CODE_COUNT];
  WindowItemTexture item_textures[WINDOW_KOUMOKU_TEXTURE_MAX];
  WindowVramTexture vram_textures[WINDOW_KOUMOKU_VRAM_TEXTURE_MAX];
  Window windows[WINDOW_MAX];
  DigitString strings[DIGIT_STRING_MAX];
  DigitGlyph glyph_slots[DIGIT_GLYPH_SLOTS];
};
extern WindowManager g_WindowManager;

// The window record of a number handed out in this scene, null for any other number.
Window* Window_Get(int16_t window);

// ---- Window manager -----------------------------------------------------------
void Window_InitAll();
int16_t Window_Create();
void Window_SetSize(int16_t window, float width, float height);
void Window_SetInnerSize(int16_t window, float width, float height);
void Window_SetMargins(int16_t window, int16_t top, int16_t bottom, int16_t left, int16_t right);
void Window_SetOrigin(int16_t window, float origin_x, float origin_y);
void Window_SetPosition(int16_t window, float x, float y);
void Window_Move(int16_t window, float dx, float dy);
void Window_GetSize(float* out, int16_t window);
void Window_GetPosition(int32_t* out, int16_t window);
void Window_Show(int16_t window, int16_t visible);
void Window_SetShadeVisible(int16_t window, int16_t on);
void Window_SetScale(int16_t window, float sx, float sy);
void Window_SetRotation(int16_t window, float degrees);
void Window_SetFilter(int16_t window, int16_t filter);
void Window_BringFrameToFront(int16_t window);
void Window_BringAllToFront();
void Window_ResetAllItems();

// ---- Items, parts, text links --------------------------------------------------
// Creators return -1 (0xFFFF) for a window not in use or a full item or part table.
int16_t Window_CreateItem(int16_t window, int16_t texture_index, float src_x, float src_y, float width,
                          float height, int32_t flip);
// No sprite is made; the size and position serve Window_HitTestItem only, and texture_index is -1.
int16_t Window_CreateHitArea(int16_t window, float width, float height);
// The copy takes the source's texture, vertices, size and fields but gets its own sprite, created
// hidden by Window_CreateItem.
int16_t Window_DuplicateItem(int16_t window, int16_t item);
int16_t Window_AddPart(int16_t window, int16_t anchor, FloatPair offset, FloatPair size, FloatPair source,
                       int16_t texture_index);

// The flag is stored even while the window is hidden; the sprite changes only when the window is
// visible.
void Window_SetItemVisible(int16_t window, int16_t item, int16_t visible);
void Window_SetItemPosition(int16_t window, int16_t item, float x, float y);
void Window_MoveItem(int16_t window, int16_t item, float dx, float dy);
void Window_SetItemOrigin(int16_t window, int16_t item, int16_t mode);
void Window_SetItemSize(int16_t window, int16_t item, float width, float height);
void Window_SetItemRect(int16_t window, int16_t item, int16_t texture_index, float src_x, float src_y,
                        float width, float height);
void Window_SetItemColor(int16_t window, int16_t item, uint8_t r, uint8_t g, uint8_t b);
void Window_SetItemAlpha(int16_t window, int16_t item, uint8_t alpha);
void Window_SetItemBlend(int16_t window, int16_t item, int16_t mode);
void Window_SetItemStageMode(int16_t window, int16_t item, int16_t mode);
void Window_SetItemFilter(int16_t window, int16_t item, int16_t filter);
void Window_BringItemToFront(int16_t window, int16_t item);
void Window_RotateItemQuarter(int16_t window, int16_t item);

int Window_IsItemVisible(int16_t window, int16_t item);
void Window_GetItemPosition(float* out, int16_t window, int16_t item);
void Window_GetItemSize(float* out, int16_t window, int16_t item);
void Window_GetItemScreenPos(float* out, int16_t window, int16_t item);
// Inclusive on all four edges, so a 10-wide item at left 0 hits for x 0 through 10.
int Window_HitTestItem(int16_t window, int16_t item, int16_t x, int16_t y);

void Window_SetPartRect(int16_t window, int16_t part, FloatPair size, FloatPair source,
                        int16_t texture_index);
void Window_SetPartVisible(int16_t window, int16_t part, int16_t visible);
// Only stored; the part moves at the next layout of the window.
void Window_SetPartOffset(int16_t window, int16_t part, int16_t x, int16_t y);

// ---- Item textures -------------------------------------------------------------
void Window_ResetItemTextures();
int16_t Window_AddItemTexture(int16_t texture_no, int16_t kind);
int16_t Window_LoadItemTexture(int16_t file_no);
int16_t Window_AddFixedItemTexture(int16_t texture_no);
void Window_SetItemTexture(int16_t texture_index, int16_t texture_no);
// -1 for a slot number outside the table (after the assertion).
int16_t Window_GetItemTexture(int16_t texture_index);
int16_t Window_GetItemDrawTexture(int16_t texture_index);

// ---- Digit strings ---------------------------------------------------------------
// The glyph code of a character, -1 for characters without glyph.
int Digit_CodeOf(char c);
float Digit_CellSize(int16_t font);
float Digit_Advance(int16_t font);
// The string record of a number in use, null otherwise.
DigitString* Digit_Get(int16_t string);

void Digit_InitAll();
void Digit_LoadFonts();
void Digit_SetDefaultFont(int16_t font);
int16_t Digit_AllocGlyph(int32_t code, int16_t font);
int16_t Digit_Create(const char* text, int16_t font);
int16_t Digit_CreateNumber(int32_t value, int16_t font);
void Digit_SetText(int16_t string, const char* text);
void Digit_SetNumber(int16_t string, int32_t value);
void Digit_SetPosition(int16_t string, float x, float y);
void Digit_SetOffset(int16_t string, float dx, float dy, int16_t align);
void Digit_SetAlign(int16_t string, int16_t align);
void Digit_SetVisible(int16_t string, int16_t visible, int16_t remember);
void Digit_SetColor(int16_t string, uint8_t r, uint8_t g, uint8_t b);
void Digit_SetAlpha(int16_t string, uint8_t alpha);
void Digit_SetBlend(int16_t string, int16_t mode);
void Digit_SetStageMode(int16_t string, int16_t mode);
void Digit_SetFilter(int16_t string, int16_t filter);
void Digit_SetScale(int16_t string, float sx, float sy);
void Digit_SetRotation(int16_t string, float degrees);
void Digit_SetFont(int16_t string, int16_t font);
void Digit_SetOriginMode(int16_t string, int16_t mode);
void Digit_BringToFront(int16_t string);
void Digit_Free(int16_t string);
void Digit_AttachToWindow(int16_t window, int16_t string);

// Number pop-up: the glyphs hop one after another, from the last, then the string ends.
struct HopNumberTask {
  int16_t rise, hop_frames, interval, frame, end_frame, started, glyph_count, string_id;
};
struct HopGlyphTask {
  int16_t object_no;
  float step;
  int16_t frame, frames, phase, life;
};
uint16_t Digit_StartHopNumber(int32_t value, int16_t x, int16_t y, int16_t rise, int16_t hop_frames,
                              int16_t interval, int16_t hold, uint8_t r, uint8_t g, uint8_t b);
uint16_t Digit_StartHopGlyph(int16_t object_no, int16_t rise, int16_t frames, int16_t life);
void Digit_HopNumberTask();
void Digit_HopGlyphTask();
