/*
 * Keeps a ring of past message records and shows MSGWIN_BACKLOG_ROWS of them in a backlog view,
 * each as three text lines of 28 characters. MsgWin_AppendBacklog writes into the ring.
 * MsgWin_TaskBuildBacklog creates a shadow object and a text object for each of four textures,
 * which hold five, five, five and three text rows; MsgWin_TaskPlaceBacklog moves their quads.
 * Drawing renders glyphs into the system textures, copies those to the VRAM textures the objects
 * use, and tints voiced entries. Opening and closing swap the backlog objects with the message
 * line objects, and only while CanToggle holds.
 */
#include <algorithm>
#include <cstring>

#include "COMMON_TASK/glyph_draw.h"
#include "COMMON_TASK/message_window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"

namespace {

constexpr int kRowsPerTexture = 5;
constexpr int kChars = 28;  // the view's line width (the 576-pixel window)

// Three full textures of five rows plus a last one of three give 18 text rows.
int RowsOf(int t) { return t == 3 ? 3 : kRowsPerTexture; }

// Each group of three text rows is one entry. Entries start 74 pixels apart, lines are 22 apart
// and characters 20 wide. A shift of 1 moves the shadow pass by one pixel. Example: text_row 4, k
// 2 at (0, 0) with no shift gives left 39.5, top 95.5.
QuadRect ViewQuad(float x, float y, int shift, int text_row, int k) {
  const int m = text_row / 3, l = text_row % 3;
  const float left = x + shift + 20.0f * k - 0.5f;
  const float top = y + shift + 74.0f * m + 22.0f * l - 0.5f;
  return {left, top, left + 20.0f, top + 20.0f};
}

// Before the ring first wraps, only slots below next hold messages; after it wraps, every slot
// does.
bool Logged(const MessageBacklog* log, int16_t e) { return log->wrapped || e < log->next; }

bool CanToggle(const MessageWindowTask* w) {
  return (w->state == 0 || w->state == 4) && w->choice_state == 0;
}

}  // namespace

// A next outside the ring is reset to 0 first. Once the ring has wrapped, oldest moves to the slot
// after the one being overwritten. When next reaches BACKLOG_MAX, the ring is marked wrapped and
// next returns to 0.
void MsgWin_AppendBacklog(MessageBacklog* log, const MessageRecord* record) {
  if (log->next < 0 || log->next >= BACKLOG_MAX) log->next = 0;
  if (log->wrapped) log->oldest = static_cast<int16_t>((log->next + 1) % BACKLOG_MAX);
  log->entries[log->next] = *record;
  if (++log->next >= BACKLOG_MAX) {
    log->wrapped = 1;
    log->next = 0;
  }
}

// The view starts MSGWIN_BACKLOG_ROWS plus offset entries before next, so offset 0 shows the
// newest entries. A negative start becomes 0 before the ring wraps, and wraps around the ring
// after it.
int16_t MsgWin_BacklogFirstEntry(const MessageBacklog* log, int16_t offset) {
  int s = log->next - offset - MSGWIN_BACKLOG_ROWS;
  if (s < 0) s = log->wrapped ? s + BACKLOG_MAX : 0;
  // An offset set from outside may lie beyond the ring; keep the entry inside it.
  s = ((s % BACKLOG_MAX) + BACKLOG_MAX) % BACKLOG_MAX;
  return static_cast<int16_t>(s);
}

// Adds the row to the view's first entry, wrapping once past the end of the ring.
static int16_t RowEntry(const MessageWindowTask* w, int16_t row) {
  int e = MsgWin_BacklogFirstEntry(w->backlog, w->backlog_scroll) + row;
  if (e >= BACKLOG_MAX) e -= BACKLOG_MAX;
  return static_cast<int16_t>(e);
}

// The first index list serves the five-row textures and the second the three-row one. Pass 0 is
// the dark shadow shifted by one pixel; pass 1 is the white text. Cell r*28+k maps to a 20-pixel
// cell of the texture grid. Quads are built at the origin, and every object starts hidden.
void MsgWin_TaskBuildBacklog(MessageWindowTask* w) {
  const int16_t lists[2] = {IndexBuf_CreateQuadList(kRowsPerTexture * kChars),
                            IndexBuf_CreateQuadList(3 * kChars)};
  QuadRect rects[kRowsPerTexture * kChars], uvs[kRowsPerTexture * kChars];
  for (int t = 0; t < 4; ++t) {
    const int rows = RowsOf(t);
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < kChars; ++k) {
          const QuadRect q = ViewQuad(0, 0, pass == 0 ? 1 : 0, t * kRowsPerTexture + r, k);
          // Drops the half-pixel offset that ViewQuad adds.
          rects[r * kChars + k] = {q.left + 0.5f, q.top + 0.5f, q.right - 0.5f, q.bottom - 0.5f};
          const int cell = r * kChars + k;
          const float u = 20.0f * (cell % MSGWIN_CELLS_PER_ROW) / MSGWIN_TEXTURE_SIZE;
          const float v = 20.0f * (cell / MSGWIN_CELLS_PER_ROW) / MSGWIN_TEXTURE_SIZE;
          uvs[cell] = {u, v, u + 20.0f / MSGWIN_TEXTURE_SIZE, v + 20.0f / MSGWIN_TEXTURE_SIZE};
        }
      }
      const int16_t poly =
          Polygon_FillQuads(rects, uvs, pass == 0 ? 0xFF0A0A0A : 0xFFFFFFFF, rows * kChars, -1);
      const int16_t obj =
          Object_Create2D(lists[t == 3 ? 1 : 0], poly, static_cast<int16_t>(w->vram_textures[t]));
      Object_SetBlendMode(obj, 2);
      Object_SetCombineMode(obj, 5);
      Object_Hide(obj);
      w->backlog_objects[t][pass] = static_cast<uint16_t>(obj);
    }
  }
}

void MsgWin_TaskPlaceBacklog(MessageWindowTask* w, float x, float y) {
  for (int t = 0; t < 4; ++t) {
    for (int pass = 0; pass < 2; ++pass) {
      VERTEX_2D* v = Object_LockQuad(w->backlog_objects[t][pass]);
      if (!v) continue;
      for (int r = 0; r < RowsOf(t); ++r)
        for (int k = 0; k < kChars; ++k)
          Polygon_SetQuadPos(&v[(r * kChars + k) * 4],
                             ViewQuad(x, y, pass == 0 ? 1 : 0, t * kRowsPerTexture + r, k));
      Object_UnlockQuad(w->backlog_objects[t][pass]);
    }
  }
}

// Code 0 draws a full-width space, which clears the cell. A size of -1 means MSGWIN_CELL. Cells
// run in rows of MSGWIN_TEXTURE_SIZE / size.
void MsgWin_DrawBacklogGlyph(uint32_t code, int16_t cell, uint16_t texture, int16_t size) {
  if (cell < 0 || cell >= MSGWIN_CELLS) return;
  if (size == -1) size = MSGWIN_CELL;
  if (size < 1 || size > GLYPH_CELL_MAX) return;
  const int per_row = MSGWIN_TEXTURE_SIZE / size;
  Glyph_Draw(code == 0 ? GLYPH_FULL_WIDTH_SPACE : code, size, 0xFFFFFF, texture, size * (cell % per_row),
             size * (cell / per_row));
}

// Fills every cell of every shown row. Characters past a line's count and entries that are not
// logged get full-width spaces, so no old glyphs stay. The system textures are then copied to the
// VRAM ones, and rows are tinted by voice.
void MsgWin_TaskDrawBacklog(MessageWindowTask* w, int16_t offset) {
  int16_t flags[MSGWIN_BACKLOG_ROWS] = {};
  const MessageBacklog* log = w->backlog;
  const int s = MsgWin_BacklogFirstEntry(log, offset);
  auto fill_row = [&](int text_row, const MessageLine* line) {
    const uint16_t tex = w->sys_textures[text_row / kRowsPerTexture];
    const int base = (text_row % kRowsPerTexture) * kChars;
    const int n = line ? std::clamp<int>(line->count, 0, kChars) : 0;
    for (int k = 0; k < kChars; ++k) {
      uint32_t code = GLYPH_FULL_WIDTH_SPACE;
      // Bytes 2k and 2k+1 form the character code, with the first one as the high byte.
      if (k < n) code = static_cast<uint32_t>(line->text[2 * k]) << 8 | line->text[2 * k + 1];
      MsgWin_DrawBacklogGlyph(code, static_cast<int16_t>(base + k), tex, -1);
    }
  };
  for (int m = 0; m < MSGWIN_BACKLOG_ROWS; ++m) {
    int e = s + m;
    if (e >= BACKLOG_MAX) e -= BACKLOG_MAX;
    const bool logged = Logged(log, static_cast<int16_t>(e));
    // Rows past the newest message are blanked rather than left with old glyphs.
    const MessageRecord* rec = logged ? &log->entries[e] : nullptr;
    if (rec && rec->voice != -1) flags[m] = 1;
    const int count = rec ? std::clamp<int>(rec->line_count, 0, 3) : 0;
    for (int l = 0; l < 3; ++l) fill_row(3 * m + l, l < count ? &rec->lines[l] : nullptr);
  }
  for (int t = 0; t < 4; ++t)
    ZizarezTexture_Copy(static_cast<int16_t>(w->vram_textures[t]), static_cast<int16_t>(w->sys_textures[t]));
  MsgWin_TintBacklogRows(w, flags);
}

// Only the text pass is tinted. The three lines of an entry with a voice get colour (0, 255, 255)
// on all 4 vertices of their 28 quads; all other lines get white.
void MsgWin_TintBacklogRows(MessageWindowTask* w, const int16_t flags[MSGWIN_BACKLOG_ROWS]) {
  for (int m = 0; m < MSGWIN_BACKLOG_ROWS; ++m) {
    for (int l = 0; l < 3; ++l) {
      const int text_row = 3 * m + l;
      const int t = text_row / kRowsPerTexture;
      const uint16_t obj = w->backlog_objects[t][1];
      VERTEX_2D* v = Object_LockQuad(obj);
      if (!v) continue;
      const int base = (text_row % kRowsPerTexture) * kChars * 4;
      for (int i = 0; i < kChars * 4; ++i) {
        if (flags[m])
          Polygon_SetVertexColor(&v[base + i], 0, 255, 255);
        else
          Polygon_SetVertexColor(&v[base + i], 255, 255, 255);
      }
      Object_UnlockQuad(obj);
    }
  }
}

// Opens at the newest entries and draws them before showing the objects. The shadows appear only
// when shadow is set.
void MsgWin_TaskOpenBacklog(MessageWindowTask* w) {
  if (!CanToggle(w) || !w->backlog) return;
  w->backlog_scroll = 0;
  w->backlog_open = 1;
  MsgWin_TaskDrawBacklog(w, 0);
  for (auto& pair : w->line_objects)
    for (uint16_t obj : pair) Object_Hide(static_cast<int16_t>(obj));
  for (auto& pair : w->backlog_objects) {
    Object_Show(static_cast<int16_t>(pair[1]));
    if (w->shadow) Object_Show(static_cast<int16_t>(pair[0]));
  }
}

// Redraws the message window and shows only the first w->lines line objects again.
void MsgWin_TaskCloseBacklog(MessageWindowTask* w) {
  if (!CanToggle(w)) return;
  w->backlog_open = 0;
  MsgWin_TaskRedraw(w);
  for (int line = 0; line < w->lines; ++line) {
    Object_Show(static_cast<int16_t>(w->line_objects[line][1]));
    if (w->shadow) Object_Show(static_cast<int16_t>(w->line_objects[line][0]));
  }
  for (auto& pair : w->backlog_objects)
    for (uint16_t obj : pair) Object_Hide(static_cast<int16_t>(obj));
}

// Scrolls toward the newest entries and stops at offset 0.
void MsgWin_TaskScrollBacklogNewer(MessageWindowTask* w, int16_t n) {
  w->backlog_scroll = static_cast<int16_t>(std::max(0, w->backlog_scroll - n));
  MsgWin_TaskDrawBacklog(w, w->backlog_scroll);
}

// Before the ring wraps, an offset at or beyond next - 5 becomes next - 6, with a floor of 0; with
// next 20, for example, an offset of 15 becomes 14. After the ring wraps, the offset is bounded by
// BACKLOG_MAX minus the view's rows.
void MsgWin_TaskScrollBacklogOlder(MessageWindowTask* w, int16_t n) {
  int o = w->backlog_scroll + n;
  const MessageBacklog* log = w->backlog;
  if (!log->wrapped) {
    if (o >= log->next - 5) o = log->next - 6;
    if (o < 0) o = 0;
  } else {
    o = std::clamp(o, 0, BACKLOG_MAX - MSGWIN_BACKLOG_ROWS);
  }
  w->backlog_scroll = static_cast<int16_t>(o);
  MsgWin_TaskDrawBacklog(w, w->backlog_scroll);
}

void MsgWin_TaskSetBacklogScroll(MessageWindowTask* w, int16_t offset) {
  // Bounded: an offset beyond the ring would name entries outside it.
  w->backlog_scroll = static_cast<int16_t>(std::clamp<int>(offset, 0, BACKLOG_MAX - MSGWIN_BACKLOG_ROWS));
  MsgWin_TaskDrawBacklog(w, w->backlog_scroll);
}

// Returns -1 for a row outside the view. Otherwise it returns the ring slot, whether or not that
// slot holds a logged message.
int16_t MsgWin_TaskBacklogEntry(const MessageWindowTask* w, int16_t row) {
  if (row < 0 || row >= MSGWIN_BACKLOG_ROWS) return -1;
  return RowEntry(w, row);
}

// Returns 1 only for a logged entry that has a voice.
int16_t MsgWin_TaskBacklogHasVoice(const MessageWindowTask* w, int16_t row) {
  if (row < 0 || row >= MSGWIN_BACKLOG_ROWS) return 0;
  const int16_t e = RowEntry(w, row);
  return Logged(w->backlog, e) && w->backlog->entries[e].voice != -1 ? 1 : 0;
}

void MsgWin_TaskPlayBacklogVoice(const MessageWindowTask* w, int16_t row) {
  if (row < 0 || row >= MSGWIN_BACKLOG_ROWS) return;
  const int16_t e = RowEntry(w, row);
  if (w->backlog->entries[e].voice != -1) Sound_PlayVoice(w->backlog->entries[e].voice, 0);
}

// Writes out the scroll offset, the next slot and the wrapped flag, in that order.
void MsgWin_TaskGetBacklogState(const MessageWindowTask* w, int16_t out[3]) {
  out[0] = w->backlog_scroll;
  out[1] = w->backlog->next;
  out[2] = w->backlog->wrapped;
}
