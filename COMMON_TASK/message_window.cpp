/*
 * Runs the message window task: it creates glyph textures and line objects, reveals each message
 * line by line with a per-character alpha fade, and steps the choice menu each frame. Glyphs are
 * drawn into a system-memory texture and copied to its VRAM twin; each window line has a shadow
 * object offset one pixel and a text object, each with one quad per character cell.
 * MsgWin_TaskShow stores and renders a record and MsgWin_TaskStartLine begins the reveal;
 * MsgWin_TaskStepDisplay then moves through 1 and 3 (revealing), 4 (paused), 2 (next line) and 5
 * (done, one frame) to idle 0. A separate task bobs the wait cursor.
 */
#include "COMMON_TASK/message_window.h"

#include <algorithm>
#include <cstring>

#include "COMMON_TASK/glyph_draw.h"
#include "OBJECT/gfx_device.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"

namespace {

constexpr uint32_t kShadowColor = 0xFF0A0A0A;
constexpr uint32_t kTextColor = 0xFFFFFFFF;
constexpr int kFadeSpan = 6;  // characters behind the newest one that are still fading

// Work area of the cursor task: the window it follows, the cursor's offset from the text origin,
// the object it moves and a frame counter for the bob.
struct CursorWork {
  MessageWindowTask* window;
  int16_t base_x, base_y;
  uint16_t object;
  uint32_t frame;
};

// Column is cell % MSGWIN_CELLS_PER_ROW and row cell / MSGWIN_CELLS_PER_ROW, each MSGWIN_CELL
// texels square.
QuadRect CellUv(int cell) {
  const float u = static_cast<float>(MSGWIN_CELL * (cell % MSGWIN_CELLS_PER_ROW)) / MSGWIN_TEXTURE_SIZE;
  const float v = static_cast<float>(MSGWIN_CELL * (cell / MSGWIN_CELLS_PER_ROW)) / MSGWIN_TEXTURE_SIZE;
  const float d = static_cast<float>(MSGWIN_CELL) / MSGWIN_TEXTURE_SIZE;
  return {u, v, u + d, v + d};
}

QuadRect LineQuad(float ox, float oy, int shift, int line, int k) {
  const float left = ox + shift + 20.0f * k - 0.5f;
  const float top = oy + shift + 22.0f * line - 0.5f;
  return {left, top, left + 20.0f, top + 20.0f};
}

// pair[0] is the shadow and pair[1] the text; showing honours the shadow flag, hiding always hides
// both.
void ShowPair(const MessageWindowTask* w, const uint16_t pair[2], bool visible) {
  if (visible) {
    Object_Show(static_cast<int16_t>(pair[1]));
    if (w->shadow) Object_Show(static_cast<int16_t>(pair[0]));
  } else {
    Object_Hide(static_cast<int16_t>(pair[0]));
    Object_Hide(static_cast<int16_t>(pair[1]));
  }
}

void SetLineAlpha(MessageWindowTask* w, int line, uint8_t alpha) {
  for (uint16_t obj : w->line_objects[line]) {
    VERTEX_2D* v = Object_LockQuad(obj);
    if (!v) continue;
    for (int i = 0; i < w->vertices_per_line; ++i) Polygon_SetVertexAlpha(&v[i], alpha);
    Object_UnlockQuad(obj);
  }
}

// The alpha of vertex weight wt of the character j steps behind the newest one.
uint8_t FadeAlpha(int j, int wt, float f) {
  // Weights 0, 1 and 2 run from left-bottom to right-top, so the right-top corner trails: for j =
  // 0 they give 64 + f, f and 0; each step behind adds 64 until e passes 3 and the vertex is
  // opaque, as for j = 3, weight 0.
  if (j == 0 && wt == 2) return 0;
  const int e = j + 1 - wt;
  if (e > 3) return 255;
  const int a = static_cast<int>(static_cast<float>(e * 64) + f);
  return static_cast<uint8_t>(std::clamp(a, 0, 255));
}

// Writes the fade of character c (j steps behind) into both polygons of a line.
void FadeChar(VERTEX_2D* shadow, VERTEX_2D* text, int c, int j, float f) {
  static constexpr int kWeight[4] = {0, 1, 1, 2};  // LB, LT, RB, RT
  for (int i = 0; i < 4; ++i) {
    const uint8_t a = FadeAlpha(j, kWeight[i], f);
    if (shadow) Polygon_SetVertexAlpha(&shadow[c * 4 + i], a);
    if (text) Polygon_SetVertexAlpha(&text[c * 4 + i], a);
  }
}

// f climbs within one progress step from 0.1 toward 64 so alphas rise smoothly between steps:
// speed 4 at frame 2 gives 32.1.
float FadeOffset(const MessageWindowTask* w) { return static_cast<float>(w->frame * 64 / w->speed) + 0.1f; }

}  // namespace

int16_t MsgWin_VisibleChars(const MessageWindowTask* w, const MessageLine& line) {
  // Lines may hold up to 50 characters; the line objects have quads for the window's
  // width only, so the rest is cut off.
  return static_cast<int16_t>(std::clamp<int>(line.count, 0, w->chars_per_line));
}

void MsgWin_TaskInit(MessageWindowTask* w, float x, float y, int16_t width, int16_t lines) {
  // Clears the whole buffer, so every field not set below starts at zero.
  std::memset(w, 0, sizeof *w);
  w->x = x;
  w->y = y;
  w->width = width;
  w->lines = static_cast<int16_t>(std::clamp<int>(lines, 0, MSGWIN_LINES));
  w->texture_format = System_IsColor16() == 1 ? 26 : System_GetTextureFormat();
  w->backlog = System_GetBacklog();
  w->shadow = System_GetTextShadow();
  w->instant = System_GetInstantText();
  // A speed of at least 1 keeps the division in FadeOffset valid.
  w->speed = std::max<int16_t>(1, System_GetTextSpeed());
  w->texture_width = w->texture_height = MSGWIN_TEXTURE_SIZE;
  w->choice_x = w->choice_y = 128;
  w->cell = MSGWIN_CELL;
  w->chars_per_line = static_cast<int16_t>(std::clamp(width / MSGWIN_CELL, 0, MSGWIN_CELLS));
  w->cursor_task = -1;
  w->row_length = MSGWIN_CHOICE_ROW;
  w->highlighted = -1;
  w->shown.voice = -1;

  // Four texture pairs; slot 0 serves message lines and slot 1 choices, and each system texture is
  // copied to its VRAM twin.
  for (int t = 0; t < 4; ++t) {
    w->vram_textures[t] = static_cast<uint16_t>(Texture_CreateFormat(
        w->texture_format, MSGWIN_TEXTURE_SIZE, MSGWIN_TEXTURE_SIZE, TEXTURE_POOL_DEFAULT));
    w->sys_textures[t] = static_cast<uint16_t>(Texture_CreateFormat(
        w->texture_format, MSGWIN_TEXTURE_SIZE, MSGWIN_TEXTURE_SIZE, TEXTURE_POOL_SYSTEMMEM));
    ZizarezTexture_Copy(static_cast<int16_t>(w->vram_textures[t]), static_cast<int16_t>(w->sys_textures[t]));
  }

  const int n = w->chars_per_line;
  w->line_index_list = IndexBuf_CreateQuadList(n);
  QuadRect rects[MSGWIN_CELLS], uvs[MSGWIN_CELLS];
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;
    for (int line = 0; line < w->lines; ++line) {
      for (int k = 0; k < n; ++k) {
        // Fill takes inclusive pixel corners and widens them by half a pixel.
        const QuadRect q = LineQuad(x, y, shift, line, k);
        rects[k] = {q.left + 0.5f, q.top + 0.5f, q.right - 0.5f, q.bottom - 0.5f};
        // Line L uses cells from L * n, matching what MsgWin_TaskRenderText fills when per_row is
        // chars_per_line.
        uvs[k] = CellUv(line * n + k);
      }
      const int16_t poly = Polygon_FillQuads(rects, uvs, pass == 0 ? kShadowColor : kTextColor, n, -1);
      const int16_t obj =
          Object_Create2D(w->line_index_list, poly, static_cast<int16_t>(w->vram_textures[0]));
      Object_SetBlendMode(obj, 2);
      Object_SetCombineMode(obj, 5);
      Object_Hide(obj);
      w->line_objects[line][pass] = static_cast<uint16_t>(obj);
    }
  }
  for (int line = w->lines; line < MSGWIN_LINES; ++line)
    w->line_objects[line][0] = w->line_objects[line][1] = static_cast<uint16_t>(OBJECT_NONE);
  w->vertices_per_line = static_cast<int16_t>(n * 4);
  w->state = 0;
  // Backlog, choices and cursor come after the line objects; MsgWin_TaskBuildChoices uses choice_x
  // and choice_y set above.
  MsgWin_TaskBuildBacklog(w);
  MsgWin_TaskBuildChoices(w);
  MsgWin_TaskCreateCursor(w);
}

void MsgWin_TaskRun(MessageWindowTask* w) {
  MsgWin_TaskStepDisplay(w);
  MsgWin_TaskStepChoices(w);
}

void MsgWin_Task() { MsgWin_TaskRun(static_cast<MessageWindowTask*>(Task_GetBuffer())); }

void MsgWin_TaskShow(MessageWindowTask* w, const MessageRecord* record, int log) {
  // Logging comes before the skip check, so a message passed while skipping is still recorded.
  if (log && w->backlog) MsgWin_AppendBacklog(w->backlog, record);
  w->shown = *record;
  w->shown.line_count = static_cast<int16_t>(std::clamp<int>(w->shown.line_count, 0, w->lines));
  // While skipping, old glyphs and line visibility are left as they are; only the record is
  // replaced.
  if (System_IsAdvSkip()) return;
  for (int line = 0; line < w->lines; ++line) {
    SetLineAlpha(w, line, 0);
    ShowPair(w, w->line_objects[line], false);
  }
  w->line = 0;
  MsgWin_TaskRenderText(w, 0, &w->shown, w->chars_per_line);
}

void MsgWin_TaskStartLine(MessageWindowTask* w, int16_t line) {
  const bool real = line >= 0 && line < w->lines;
  // A line outside the window reveals nothing but still runs through the states, so the message
  // completes.
  w->line_chars = real ? MsgWin_VisibleChars(w, w->shown.lines[line]) : 0;
  w->line = line;
  w->progress = 0;
  w->frame = 0;
  if (real) ShowPair(w, w->line_objects[line], true);
  w->state = 1;
}

void MsgWin_TaskStepDisplay(MessageWindowTask* w) {
  switch (w->state) {
    // State 1 becomes 3 and starts revealing in the same frame.
    case 1: w->state = 3; [[fallthrough]];
    case 3:
      // Instant mode or a skip request shows every line at once and goes to state 5.
      if (w->instant == 1 || w->skip_request) {
        MsgWin_TaskFinishLines(w);
        w->skip_request = 0;
      } else {
        MsgWin_TaskStepLine(w);
      }
      break;
    case 2:
      if (w->line + 1 < w->shown.line_count)
        MsgWin_TaskStartLine(w, static_cast<int16_t>(w->line + 1));
      else
        w->state = 5;
      break;
    case 4:
      // Waits until MsgWin_TaskResume clears pause_wait.
      if (w->pause_wait == 0) w->state = 2;
      break;
    // State 5 lasts one frame; MsgWin_IsLineWhole accepts it and 0.
    case 5: w->state = 0; break;
    default: break;
  }
}

// progress indexes the newest character; the loop fades it and up to five behind it, handing steps
// before character 0 to the previous line.
void MsgWin_TaskStepLine(MessageWindowTask* w) {
  const int line = w->line;
  const bool real = line >= 0 && line < w->lines;
  VERTEX_2D* shadow = real ? Object_LockQuad(w->line_objects[line][0]) : nullptr;
  VERTEX_2D* text = real ? Object_LockQuad(w->line_objects[line][1]) : nullptr;
  const float f = FadeOffset(w);
  const int p = w->progress;
  for (int j = 0; j < kFadeSpan; ++j) {
    const int c = p - j;
    // Indexes past the line occur in the tail after its last character.
    if (c >= w->line_chars) continue;
    if (c < 0) {
      // Position p + 1 continues the previous line's count: with p = 0 its last character is two
      // steps behind.
      MsgWin_TaskFadePreviousLine(w, static_cast<int16_t>(line - 1), static_cast<int16_t>(p + 1));
      break;
    }
    FadeChar(shadow, text, c, j, f);
  }
  if (shadow) Object_UnlockQuad(w->line_objects[line][0]);
  if (text) Object_UnlockQuad(w->line_objects[line][1]);

  // progress advances every speed frames, or every frame in skip mode.
  if (++w->frame >= w->speed || System_IsSkipMode() == 1) {
    ++w->progress;
    w->frame = 0;
  }
  const int16_t pause = real ? w->shown.lines[line].pause : 0;
  // A pausing or last line runs kFadeSpan extra steps so its last characters finish fading; other
  // lines leave that to the next line. With 10 characters the last line ends when progress reaches
  // 17, a middle line at 11.
  const int extra = (pause == 1 || line >= w->shown.line_count - 1) ? kFadeSpan : 0;
  if (w->progress > w->line_chars + extra) {
    w->progress = 0;
    if (pause == 1) {
      w->state = 4;
      w->pause_wait = 1;
    } else {
      w->state = 2;
    }
  }
}

// A pausing line faded out its own tail, so it is skipped. With n = 10 and position 1, characters
// 9 down to 6 get steps 2 to 5.
void MsgWin_TaskFadePreviousLine(MessageWindowTask* w, int16_t line, int16_t position) {
  if (line < 0 || line >= w->lines || w->shown.lines[line].pause == 1) return;
  const int n = MsgWin_VisibleChars(w, w->shown.lines[line]);
  VERTEX_2D* shadow = Object_LockQuad(w->line_objects[line][0]);
  VERTEX_2D* text = Object_LockQuad(w->line_objects[line][1]);
  const float f = FadeOffset(w);
  for (int i = 0; i < kFadeSpan; ++i) {
    const int e = n + position - i;
    if (e >= n) continue;
    if (e < 0) break;
    FadeChar(shadow, text, e, i, f);
  }
  if (shadow) Object_UnlockQuad(w->line_objects[line][0]);
  if (text) Object_UnlockQuad(w->line_objects[line][1]);
}

void MsgWin_TaskFinishLines(MessageWindowTask* w) {
  for (int line = 0; line < w->shown.line_count && line < w->lines; ++line) {
    const int n = MsgWin_VisibleChars(w, w->shown.lines[line]);
    for (uint16_t obj : w->line_objects[line]) {
      VERTEX_2D* v = Object_LockQuad(obj);
      if (!v) continue;
      // Visible characters turn opaque; cells past them keep their alpha.
      for (int i = 0; i < n * 4; ++i) Polygon_SetVertexAlpha(&v[i], 255);
      Object_UnlockQuad(obj);
    }
    ShowPair(w, w->line_objects[line], true);
  }
  w->state = 5;
}

// Which 0 draws a MessageRecord's lines into texture pair 0, any other value a MessageChoice array
// into pair 1; entry i fills cells from i * per_row, then the system texture is copied to VRAM and
// every object of that kind is rebound to it.
void MsgWin_TaskRenderText(MessageWindowTask* w, int which, const void* source, int16_t per_row) {
  const int pair = which == 0 ? 0 : 1;
  const uint16_t target = w->sys_textures[pair];
  int slots = 0, count = 0;
  const MessageRecord* record = nullptr;
  const MessageChoice* choices = nullptr;
  if (which == 0) {
    record = static_cast<const MessageRecord*>(source);
    slots = MESSAGE_LINE_MAX;
    count = record->line_count;
  } else {
    choices = static_cast<const MessageChoice*>(source);
    slots = MESSAGE_CHOICE_MAX;
    // Choices take their count from the window, set by MsgWin_TaskPrepareChoices.
    count = w->choice_count;
  }
  count = std::clamp(count, 0, slots);
  const int row = std::clamp<int>(per_row, 0, MSGWIN_CELLS);
  host::gfx::Device* dev = Gfx_Device();
  if (dev) dev->begin_scene();
  for (int i = 0; i < count; ++i) {
    const uint8_t* text = record ? record->lines[i].text : choices[i].text;
    const int n = std::clamp<int>(record ? record->lines[i].count : choices[i].count, 0,
                                  std::min(row, MESSAGE_CHARS_MAX));
    for (int k = 0; k < row; ++k) {
      const int cell = i * row + k;
      // Stops at the texture's cell count, even mid-row.
      if (cell >= MSGWIN_CELLS) break;
      // Cells past a text's characters, and zero codes, get a full-width space so earlier glyphs
      // are overwritten.
      uint32_t code = GLYPH_FULL_WIDTH_SPACE;
      if (k < n) {
        // Two bytes per character, high byte first: bytes 0x12, 0x34 give 0x1234.
        code = static_cast<uint32_t>(text[2 * k]) << 8 | text[2 * k + 1];
        if (code == 0) code = GLYPH_FULL_WIDTH_SPACE;
      }
      Glyph_Draw(code, MSGWIN_CELL, 0xFFFFFF, target, MSGWIN_CELL * (cell % MSGWIN_CELLS_PER_ROW),
                 MSGWIN_CELL * (cell / MSGWIN_CELLS_PER_ROW));
    }
  }
  if (dev) dev->end_scene();
  ZizarezTexture_Copy(static_cast<int16_t>(w->vram_textures[pair]), static_cast<int16_t>(target));
  const int16_t vram = static_cast<int16_t>(w->vram_textures[pair]);
  if (which == 0) {
    for (int line = 0; line < w->lines; ++line)
      for (uint16_t obj : w->line_objects[line]) Object_SetTexture(static_cast<int16_t>(obj), vram);
  } else {
    for (auto& r : w->choice_objects)
      for (uint16_t obj : r) Object_SetTexture(static_cast<int16_t>(obj), vram);
  }
}

void MsgWin_TaskRedraw(MessageWindowTask* w) { MsgWin_TaskRenderText(w, 0, &w->shown, w->chars_per_line); }

// Lines stay shown with every vertex transparent, and the display goes idle.
void MsgWin_TaskClearText(MessageWindowTask* w) {
  for (int line = 0; line < w->lines; ++line) {
    SetLineAlpha(w, line, 0);
    ShowPair(w, w->line_objects[line], true);
  }
  w->state = 0;
}

void MsgWin_TaskResume(MessageWindowTask* w) {
  // Only a paused window reacts; a resume at other times is not remembered.
  if (w->state == 4) w->pause_wait = 0;
}
void MsgWin_TaskSkipLine(MessageWindowTask* w) { w->skip_request = 1; }
void MsgWin_TaskSetInstant(MessageWindowTask* w, int32_t flag) { w->instant = flag; }
int32_t MsgWin_TaskIsInstant(const MessageWindowTask* w) { return w->instant; }
void MsgWin_TaskSetSpeed(MessageWindowTask* w, int16_t frames) { w->speed = frames < 1 ? 1 : frames; }
void MsgWin_TaskSetShadow(MessageWindowTask* w, int32_t flag) { w->shadow = flag; }
// An open backlog reads as -1, which none of the front's idle, pause or whole-line checks accept.
int16_t MsgWin_TaskGetState(const MessageWindowTask* w) { return w->backlog_open ? -1 : w->state; }

// Quads move in place with the shadow still one pixel off; the origin is stored for the cursor
// task, and the cursor goes to x + 20 * chars_per_line, y + 20 * lines - 8.
void MsgWin_TaskSetTextPosition(MessageWindowTask* w, float x, float y) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int line = 0; line < w->lines; ++line) {
      VERTEX_2D* v = Object_LockQuad(w->line_objects[line][pass]);
      if (!v) continue;
      for (int k = 0; k < w->chars_per_line; ++k)
        Polygon_SetQuadPos(&v[k * 4], LineQuad(x, y, pass == 0 ? 1 : 0, line, k));
      Object_UnlockQuad(w->line_objects[line][pass]);
    }
  }
  w->text_x = x;
  w->text_y = y;
  Object_SetPosition(static_cast<int16_t>(w->cursor_object), x + 20.0f * w->chars_per_line,
                     y + 20.0f * w->lines - 8.0f, 0.0f);
}

void MsgWin_TaskCreateCursor(MessageWindowTask* w) {
  const int16_t obj = Object_CreateFromFile(static_cast<int16_t>(PICTURE_WAIT_CURSOR));
  Object_SetGeometryMode(obj, 1);
  Object_SetSize(obj, 32.0f, 32.0f);
  Object_SetBlendMode(obj, 2);
  Object_SetPosition(obj, 0.0f, 0.0f, 0.0f);
  Object_Hide(obj);
  w->cursor_object = static_cast<uint16_t>(obj);
}

void MsgWin_TaskShowCursor(MessageWindowTask* w) {
  // The object is shown even when no task buffer is available; base offsets match
  // MsgWin_TaskSetTextPosition's placement.
  Object_Show(static_cast<int16_t>(w->cursor_object));
  const uint16_t t = Task_Create(MsgWin_CursorTask, sizeof(CursorWork));
  auto* c = static_cast<CursorWork*>(Task_GetBufferByIndex(t));
  if (!c) return;
  c->window = w;
  c->base_x = static_cast<int16_t>(20 * w->chars_per_line);
  c->base_y = static_cast<int16_t>(20 * w->lines - 8);
  c->object = w->cursor_object;
  c->frame = 0;
  w->cursor_task = static_cast<int16_t>(t);
}

void MsgWin_CursorTask() {
  auto* c = static_cast<CursorWork*>(Task_GetBuffer());
  const MessageWindowTask* w = c->window;
  // The cursor drops half a pixel per frame to 7.5 below its base and jumps back every 16 frames;
  // it reads the window through the stored pointer, so the window must outlive this task.
  Object_SetPosition(static_cast<int16_t>(c->object), w->text_x + c->base_x,
                     w->text_y + c->base_y + static_cast<float>(c->frame % 16) * 0.5f, 0.0f);
  ++c->frame;
}

void MsgWin_TaskHideCursor(MessageWindowTask* w) {
  // No-op when no cursor task runs; otherwise hides the cursor and removes its task.
  if (w->cursor_task == -1) return;
  Object_Hide(static_cast<int16_t>(w->cursor_object));
  Task_Remove(static_cast<uint16_t>(w->cursor_task));
  w->cursor_task = -1;
}
