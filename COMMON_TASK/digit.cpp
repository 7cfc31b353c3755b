// Digit strings: short number texts whose characters are sprites cut from picture
// fonts, standalone or following a window, and the hopping number pop-ups.
#include <cstdio>
#include <cstring>

#include "COMMON_TASK/window.h"
#include "COMMON_TASK/window_internal.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/task_manager.h"

namespace {

// The shared window manager holds the font textures, glyph slots and digit strings used below.
WindowManager& WM() { return g_WindowManager; }

// kCell is each font's sprite side and kAdvance the step between glyphs; font 3's advance of 0
// stacks its glyphs.
constexpr float kCell[DIGIT_FONT_COUNT] = {16, 18, 32, 16};
constexpr float kAdvance[DIGIT_FONT_COUNT] = {10, 10, 16, 0};
// Font f, code c loads picture kFirstPicture[f] + c; only fonts 0 to 2 are loaded from pictures.
constexpr int16_t kFirstPicture[3] = {8958, 8941, 8924};

// Out-of-range fonts read font 0's tables.
int16_t FontIndex(int16_t font) { return font >= 0 && font < DIGIT_FONT_COUNT ? font : 0; }

int16_t GlyphTexture(int16_t font, int32_t code) {
  if (code < 0 || code >= DIGIT_CODE_COUNT) return -1;
  return WM().font_textures[FontIndex(font)][code];
}

// Maps a string's g-th glyph to its object, or -1 for an empty slot.
int16_t GlyphObject(const DigitString& d, int g) {
  const int16_t slot = d.glyphs[g];
  if (slot < 0 || slot >= DIGIT_GLYPH_SLOTS) return -1;
  return WM().glyph_slots[slot].object_no;
}

template <typename F>
void ForEachGlyph(DigitString& d, F f) {
  for (int g = 0; g < d.count; ++g) f(GlyphObject(d, g));
}

// Glyph codes of a text, at most the 20 a string holds.
int MapText(const char* text, int32_t* codes) {
  int n = 0;
  // Null text counts as empty. Characters without a code are skipped; for example, "1,234" gives
  // the four codes 1, 2, 3 and 4.
  for (const char* p = text ? text : ""; *p && n < DIGIT_GLYPHS_PER_STRING; ++p) {
    const int c = Digit_CodeOf(*p);
    if (c >= 0) codes[n++] = c;
  }
  return n;
}

// The polygon number is read before the object is freed. The slot is marked free even if its
// object is gone, so the scan in Digit_AllocGlyph can reuse it.
void FreeGlyph(int16_t slot) {
  if (slot < 0 || slot >= DIGIT_GLYPH_SLOTS) return;
  DigitGlyph& g = WM().glyph_slots[slot];
  if (ObjectRecord* r = Object_GetPointer(g.object_no)) {
    const int16_t polygon = r->polygon_no;
    ui::SetObjectVisible(g.object_no, 0);
    Object_Unlink(g.object_no);
    Object_Free(g.object_no);
    Polygon_Free(polygon);
  }
  g.in_use = 0;
  g.object_no = -1;
}

// Every glyph gets the same position; their spread across the line comes from the pivots set by
// Digit_SetOffset.
void PlaceGlyphs(DigitString& d, float x, float y) {
  ForEachGlyph(d, [&](int16_t o) {
    Object_SetPosition(o, x, y, 0);
    Object_SetColor(o, d.red, d.green, d.blue);
  });
}

// 16 characters hold any int32 in decimal, since "-2147483648" needs 12 with the terminator.
void Decimal(int32_t value, char* out, size_t n) { std::snprintf(out, n, "%d", static_cast<int>(value)); }

}  // namespace

// Codes index the font texture tables: digits are 0 to 9, the listed signs 10 to 17, and anything
// else -1, which is skipped.
int Digit_CodeOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case '.': return 10;
    case ':': return 11;
    case '/': return 12;
    case '%': return 13;
    case '+': return 14;
    case '-': return 15;
    case '>': return 16;
    case ' ': return 17;
    default: return -1;
  }
}

float Digit_CellSize(int16_t font) { return kCell[FontIndex(font)]; }
float Digit_Advance(int16_t font) { return kAdvance[FontIndex(font)]; }

DigitString* Digit_Get(int16_t string) {
  if (string < 0 || string >= DIGIT_STRING_MAX) return nullptr;
  DigitString& d = WM().strings[string];
  return d.in_use != 0 ? &d : nullptr;
}

void Digit_LoadFonts() {
  // Only codes 0 to 16 are loaded, so the space code 17 comes from the blank texture for every
  // font, as does every code of font 3.
  for (int code = 0; code < 17; ++code)
    for (int f = 0; f < 3; ++f)
      WM().font_textures[f][code] = Texture_LoadFileVram(static_cast<int16_t>(kFirstPicture[f] + code), -1);
  const int16_t blank = Texture_CreateBlankVram(32, 32, -1);
  // Font 0 has no space picture and font 3 no pictures at all: they show the blank
  // texture instead of whatever texture an unset entry would name.
  for (int f = 0; f < DIGIT_FONT_COUNT; ++f)
    for (int code = 0; code < DIGIT_CODE_COUNT; ++code)
      if (f == 3 || code == 17) WM().font_textures[f][code] = blank;
}

void Digit_InitAll() {
  Digit_LoadFonts();
  WM().default_font = 0;
  // An empty slot has no object, is not in use and has code 0.
  for (DigitGlyph& g : WM().glyph_slots) g = DigitGlyph{-1, 0, 0};
  for (DigitString& d : WM().strings) {
    d = DigitString{};
    for (int16_t& g : d.glyphs) g = -1;
    d.scale_x = 1;
    d.window = -1;
    d.blend_mode = d.combine_mode = d.filter_mode = 1;
    d.align = 1;
    d.alpha = 255;
  }
}

void Digit_SetDefaultFont(int16_t font) { WM().default_font = font; }

// At first slots are handed out in order without a scan. Once glyph_next reaches
// DIGIT_GLYPH_SLOTS, allocation switches for good to taking the first slot not in use, and returns
// -1 when all are taken. The sprite is cell by cell, sampling a square the size of the texture's
// height, and stays hidden until the string is shown. The slot number is returned, not the object.
int16_t Digit_AllocGlyph(int32_t code, int16_t font) {
  int16_t slot = -1;
  if (WM().glyph_alloc_mode == 0) {
    slot = WM().glyph_next++;
    if (WM().glyph_next >= DIGIT_GLYPH_SLOTS) WM().glyph_alloc_mode = 1;
  } else {
    for (int16_t k = 0; k < DIGIT_GLYPH_SLOTS; ++k)
      if (WM().glyph_slots[k].in_use == 0) {
        slot = k;
        break;
      }
    if (slot < 0) return -1;
  }
  const float cell = Digit_CellSize(font);
  const int16_t t = GlyphTexture(font, code);
  const float s = static_cast<float>(Texture_GetHeight(t));
  const int16_t polygon =
      Polygon_CreateSprite(FloatPair{0, 0}, FloatPair{cell, cell}, FloatPair{s, s}, 0, -1);
  const int16_t o = Object_Create2D(-2, polygon, t);
  Object_SetGeometryMode(o, 1);
  Object_SetBlendMode(o, 2);
  Object_SetCombineMode(o, 1);
  Object_SetPosition(o, 0, 0, 0);
  Object_SetSize(o, cell, cell);
  ui::SetObjectVisible(o, 0);
  WM().glyph_slots[slot] = DigitGlyph{o, 1, code};
  return slot;
}

// A font of -1 means the default font. The first unused string is taken, and -1 is returned when
// all are in use.
int16_t Digit_Create(const char* text, int16_t font) {
  if (font == -1) font = WM().default_font;
  int16_t n = 0;
  while (n < DIGIT_STRING_MAX && WM().strings[n].in_use != 0) ++n;
  if (n == DIGIT_STRING_MAX) return -1;
  DigitString& d = WM().strings[n];
  d.in_use = 1;
  int32_t codes[DIGIT_GLYPHS_PER_STRING];
  const int mapped = MapText(text, codes);
  d.count = 0;
  for (int k = 0; k < mapped; ++k) {
    const int16_t slot = Digit_AllocGlyph(codes[k], font);
    if (slot < 0) break;  // no glyph slot left: the string stays shorter
    d.glyphs[d.count++] = slot;
  }
  d.font = font;
  d.advance = Digit_Advance(font);
  d.blend_mode = 2;
  d.combine_mode = 1;
  d.alpha = d.red = d.green = d.blue = 255;
  // Align 0 here makes new strings left-aligned, overriding Digit_InitAll's 1.
  Digit_SetOffset(n, 0, 0, 0);
  ForEachGlyph(d, [](int16_t o) { Object_SetScale(o, 1, 1, 0); });
  d.scale_x = d.scale_y = 1;
  Digit_SetRotation(n, 0);
  return n;
}

int16_t Digit_CreateNumber(int32_t value, int16_t font) {
  char text[16];
  Decimal(value, text, sizeof text);
  return Digit_Create(text, font);
}

// The first min(old, new) glyphs keep their objects and only change texture, extra glyphs are
// allocated and surplus ones freed. Example: "123" to "45" retextures two glyphs and frees the
// third. Every stored property is then reapplied so new glyphs match the old ones.
void Digit_SetText(int16_t string, const char* text) {
  DigitString* p = Digit_Get(string);
  if (!p) return;
  DigitString& d = *p;
  int32_t codes[DIGIT_GLYPHS_PER_STRING];
  const int mapped = MapText(text, codes);
  const int old = d.count;
  int count = 0;
  const int16_t first = old > 0 ? GlyphObject(d, 0) : int16_t{-1};
  for (int k = 0; k < mapped; ++k) {
    if (k < old) {
      DigitGlyph& g = WM().glyph_slots[d.glyphs[k]];
      g.code = codes[k];
      Object_SetTexture(g.object_no, GlyphTexture(d.font, codes[k]));
      count = k + 1;
      continue;
    }
    const int16_t slot = Digit_AllocGlyph(codes[k], d.font);
    if (slot < 0) break;
    d.glyphs[k] = slot;
    count = k + 1;
    // New glyphs keep the string together in drawing order.
    if (old > 0) Object_InsertAfter(first, WM().glyph_slots[slot].object_no);
  }
  for (int k = count; k < old; ++k) {
    FreeGlyph(d.glyphs[k]);
    d.glyphs[k] = -1;
  }
  d.count = static_cast<int16_t>(count);
  // Right alignment depends on the glyph count, so the offsets are recomputed.
  Digit_SetOffset(string, d.offset_x, d.offset_y, d.align);
  Digit_SetPosition(string, d.pos_x, d.pos_y);
  const int16_t combine = d.combine_mode, blend = d.blend_mode;
  Digit_SetStageMode(string, combine);
  Digit_SetBlend(string, blend);
  Digit_SetAlpha(string, d.alpha);
  Digit_SetColor(string, d.red, d.green, d.blue);
  Digit_SetScale(string, d.scale_x, d.scale_y);
  Digit_SetRotation(string, d.rotation);
  Digit_SetVisible(string, d.visible, 0);
}

void Digit_SetNumber(int16_t string, int32_t value) {
  char text[16];
  Decimal(value, text, sizeof text);
  Digit_SetText(string, text);
}

// A standalone string puts its glyphs at x, y. When attached to a window, the glyphs sit at the
// window position, plus margins in origin mode 0, and x, y relative to the window origin become
// the offset. Example: window at (100, 50), margins 8, origin (0, 0) and x, y of (10, 5) give
// objects at (108, 58) with offset (10, 5).
void Digit_SetPosition(int16_t string, float x, float y) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  Window* win = d->window >= 0 ? Window_Get(d->window) : nullptr;
  if (!win) {
    PlaceGlyphs(*d, x, y);
  } else {
    float px = win->pos_x, py = win->pos_y;
    if (d->origin_mode == 0) {
      px += static_cast<float>(win->margin_left);
      py += static_cast<float>(win->margin_top);
    }
    Digit_SetOffset(string, x - win->origin_x, y - win->origin_y, d->align);
    PlaceGlyphs(*d, px, py);
  }
  d->pos_x = x;
  d->pos_y = y;
}

void Digit_SetOffset(int16_t string, float dx, float dy, int16_t align) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  if (align == -1) align = d->align;
  // Align 0 starts at dx; any other value right-aligns so the text ends at dx. Example: 3 glyphs,
  // advance 10 and dx 50 right-aligned start at 20, 30 and 40.
  const float start = align == 0 ? dx : dx - static_cast<float>(d->count) * d->advance;
  for (int g = 0; g < d->count; ++g)
    Object_SetPivot(GlyphObject(*d, g), -(start + static_cast<float>(g) * d->advance), -dy);
  d->offset_x = dx;
  d->offset_y = dy;
  d->align = align;
  d->text_width = static_cast<float>(d->count) * d->advance;
}

void Digit_SetAlign(int16_t string, int16_t align) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  d->align = align;
  Digit_SetOffset(string, d->offset_x, d->offset_y, align);
}

// An attached string shows its glyphs only while the window is visible and v is non-zero. A
// remember of -1 also records v in the window's links for this string. d->visible keeps v either
// way.
void Digit_SetVisible(int16_t string, int16_t v, int16_t remember) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  Window* win = d->window >= 0 ? Window_Get(d->window) : nullptr;
  if (!win) {
    ForEachGlyph(*d, [&](int16_t o) { ui::SetObjectVisible(o, v); });
  } else {
    if (remember == -1)
      for (WindowTextLink& link : win->links)
        if (link.in_use == 1 && link.string_id == string) link.saved_visible = v;
    const int shown = win->visible != 0 && v != 0;
    ForEachGlyph(*d, [&](int16_t o) { ui::SetObjectVisible(o, shown); });
  }
  d->visible = v;
}

void Digit_SetColor(int16_t string, uint8_t r, uint8_t g, uint8_t b) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetColor(o, r, g, b); });
  d->red = r;
  d->green = g;
  d->blue = b;
}

void Digit_SetAlpha(int16_t string, uint8_t alpha) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetAlpha(o, alpha); });
  d->alpha = alpha;
}

void Digit_SetBlend(int16_t string, int16_t mode) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetBlendMode(o, mode); });
  d->blend_mode = mode;
}

void Digit_SetStageMode(int16_t string, int16_t mode) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetCombineMode(o, mode); });
  d->combine_mode = mode;
}

void Digit_SetFilter(int16_t string, int16_t filter) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetFilter(o, filter); });
  d->filter_mode = filter;
}

void Digit_SetScale(int16_t string, float sx, float sy) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetScale(o, sx, sy, 0); });
  d->scale_x = sx;
  d->scale_y = sy;
}

void Digit_SetRotation(int16_t string, float degrees) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  ForEachGlyph(*d, [&](int16_t o) { Object_SetRotation(o, 0, 0, degrees); });
  d->rotation = degrees;
}

// Each glyph's texture, size and sprite polygon follow the new cell size. d->advance and the
// offsets are left unchanged, and an empty string keeps its old font.
void Digit_SetFont(int16_t string, int16_t font) {
  DigitString* d = Digit_Get(string);
  if (!d || d->count == 0) return;
  d->font = font;
  const float cell = Digit_CellSize(font);
  for (int g = 0; g < d->count; ++g) {
    const DigitGlyph& slot = WM().glyph_slots[d->glyphs[g]];
    const int16_t t = GlyphTexture(font, slot.code);
    Object_SetTexture(slot.object_no, t);
    Object_SetSize(slot.object_no, cell, cell);
    const float s = static_cast<float>(Texture_GetHeight(t));
    if (ObjectRecord* r = Object_GetPointer(slot.object_no))
      Polygon_SetSprite(r->polygon_no, FloatPair{0, 0}, FloatPair{cell, cell}, FloatPair{s, s}, 0);
  }
}

// The origin mode is stored only for strings attached to a window.
void Digit_SetOriginMode(int16_t string, int16_t mode) {
  DigitString* d = Digit_Get(string);
  if (d && d->window >= 0) d->origin_mode = mode;
}

void Digit_BringToFront(int16_t string) {
  if (DigitString* d = Digit_Get(string)) ForEachGlyph(*d, [](int16_t o) { Object_MoveTo2DRoot(o); });
}

void Digit_Free(int16_t string) {
  DigitString* d = Digit_Get(string);
  if (!d) return;
  for (int g = 0; g < d->count; ++g) {
    FreeGlyph(d->glyphs[g]);
    d->glyphs[g] = -1;
  }
  d->in_use = 0;
  d->count = 0;
}

// ---- Number pop-up ---------------------------------------------------------------

uint16_t Digit_StartHopNumber(int32_t value, int16_t x, int16_t y, int16_t rise, int16_t hop_frames,
                              int16_t interval, int16_t hold, uint8_t r, uint8_t g, uint8_t b) {
  // Font 2 is used. The whole pop-up lasts count times interval plus hop_frames plus hold frames;
  // for example, 3 glyphs, interval 4, hop 10 and hold 20 give 42.
  const int16_t s = Digit_CreateNumber(value, 2);
  DigitString* d = Digit_Get(s);
  if (!d) return 0xFFFF;
  const uint16_t task = Task_Create(Digit_HopNumberTask, sizeof(HopNumberTask));
  // If no task can be made, the string is freed and 0xFFFF returned.
  if (task == 0xFFFF) {
    Digit_Free(s);
    return task;
  }
  Digit_SetVisible(s, 0, -1);
  Digit_SetPosition(s, x, y);
  Digit_SetStageMode(s, 3);
  Digit_SetColor(s, r, g, b);
  auto* w = static_cast<HopNumberTask*>(Task_GetBufferByIndex(task));
  // Intervals below 1 start every glyph in the first frame instead of dividing by 0.
  const int16_t step = interval > 0 ? interval : int16_t{1};
  *w = HopNumberTask{rise, hop_frames, step, 0, static_cast<int16_t>(d->count * step + hop_frames + hold),
                     0,    d->count,   s};
  return task;
}

// Every interval frames, the next glyph from the right starts its hop. Its life shrinks by
// interval for each started glyph, so all glyphs end together. Example: end frame 42, interval 4
// gives lives of 41, 37 and 33 for glyphs started at frames 0, 4 and 8. The string is freed at the
// end frame.
void Digit_HopNumberTask() {
  auto* w = static_cast<HopNumberTask*>(Task_GetBuffer());
  if (w->frame % w->interval == 0) {
    const int k = w->glyph_count - w->started - 1;
    if (k >= 0) {
      if (DigitString* d = Digit_Get(w->string_id))
        Digit_StartHopGlyph(GlyphObject(*d, k), w->rise, w->hop_frames,
                            static_cast<int16_t>(w->end_frame - w->started * w->interval - 1));
      ++w->started;
    }
  }
  if (w->frame == w->end_frame) {
    Digit_Free(w->string_id);
    Task_EndSelf();
    return;
  }
  ++w->frame;
}

uint16_t Digit_StartHopGlyph(int16_t object_no, int16_t rise, int16_t frames, int16_t life) {
  const uint16_t task = Task_Create(Digit_HopGlyphTask, sizeof(HopGlyphTask));
  if (task == 0xFFFF) return task;
  // Frames below 1 count as 1; step is rise divided over them.
  const int16_t n = frames > 0 ? frames : int16_t{1};
  auto* w = static_cast<HopGlyphTask*>(Task_GetBufferByIndex(task));
  *w = HopGlyphTask{object_no, static_cast<float>(rise) / n, 0, n, 0, life};
  ui::SetObjectVisible(object_no, 1);
  return task;
}

// A hop has three phases. Phase 0 moves up by step, phase 1 down, and the frame that ends phase 1
// moves up once more, so the glyph returns to its start. Example: frames 3 gives up, up, down,
// down, down, up. Life counts from the same frame counter, hop frames included.
void Digit_HopGlyphTask() {
  auto* w = static_cast<HopGlyphTask*>(Task_GetBuffer());
  if (w->phase == 2) {
    // The hop is over; the glyph rests where it started until its life ends.
    if (w->frame >= w->life) {
      ui::SetObjectVisible(w->object_no, 0);
      Task_EndSelf();
      return;
    }
  } else {
    if (w->frame % w->frames == w->frames - 1) ++w->phase;
    Object_AddPosition(w->object_no, 0, w->phase % 2 == 0 ? -w->step : w->step, 0);
  }
  ++w->frame;
}
