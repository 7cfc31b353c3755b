/*
 * Builds and animates the message window's choice menu: per row a shadow object and a text object
 * whose quads sample glyph cells in texture slot 1, plus a highlight bar of three sprite pieces
 * and a second set of three kept at half its alpha. MsgWin_TaskBuildChoices runs once at window
 * creation, and MsgWin_TaskPrepareChoices renders a new set of choices and sets choice_state to 1.
 * MsgWin_TaskStepChoices then advances each frame through 1 (waiting for release), 2 (mouse and
 * keyboard input), 3 (the confirm animation) and 4 (result readable) back to 0. row_top, computed
 * by MsgWin_TaskPlaceChoiceRows from choice_x and choice_y, is shared by drawing, hit testing and
 * bar movement.
 */
#include <algorithm>
#include <cstring>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "platform/ScanCodes.h"

namespace {

// Mouse hit box of a row: 400 by 40 pixels from choice_x and the row's row_top, with inclusive
// bounds.
constexpr int kRowWidth = 400, kRowHeight = 40;

struct BarPiece {
  float sx, sy, sw, sh;  // source rectangle in picture 315
  float w, h;            // drawn size
  float offset;          // from the bar's origin
};
// Left cap, stretched middle and right cap at offsets 0, 16 and 392 make a bar 16 + 376 + 16 = 408
// pixels wide, each drawn 24 high from a 48-pixel-high source.
constexpr BarPiece kBar[3] = {
    {0, 0, 16, 48, 16, 24, 0},
    {16, 0, 32, 48, 376, 24, 16},
    {48, 0, 16, 48, 16, 24, 392},
};

// All pieces share one position because each piece's pivot carries its horizontal offset.
void MoveBar(MessageWindowTask* w, float x, float y) {
  for (uint16_t b : w->bar) Object_SetPosition(static_cast<int16_t>(b), x, y, 0.0f);
}
void ShowBar(MessageWindowTask* w, bool on) {
  for (uint16_t b : w->bar) on ? Object_Show(static_cast<int16_t>(b)) : Object_Hide(static_cast<int16_t>(b));
}
void ShowRow(MessageWindowTask* w, int r, bool on) {
  for (uint16_t o : w->choice_objects[r])
    on ? Object_Show(static_cast<int16_t>(o)) : Object_Hide(static_cast<int16_t>(o));
}
int16_t MakeBarSprite(int16_t texture, const BarPiece& p, int16_t blend) {
  // The picture is 64 x 48; a picture that failed to load keeps that size.
  const FloatPair size = texture >= 0 ? FloatPair{static_cast<float>(Texture_GetWidth(texture)),
                                                  static_cast<float>(Texture_GetHeight(texture))}
                                      : FloatPair{64.0f, 48.0f};
  const int16_t poly = Polygon_CreateSprite({p.sx, p.sy}, {p.sw, p.sh}, size, 0, -1);
  const int16_t obj = Object_Create2D(INDEXBUF_QUAD, poly, texture);
  Object_SetGeometryMode(obj, 1);
  Object_SetSize(obj, p.w, p.h);
  Object_SetPivot(obj, -p.offset, 0.0f);
  Object_SetPosition(obj, 120.0f, 70.0f, 0.0f);
  Object_SetBlendMode(obj, blend);
  Object_SetCombineMode(obj, 3);
  Object_Hide(obj);
  return obj;
}

}  // namespace

// Runs from MsgWin_TaskInit after choice_x and choice_y are set; the bar picture is loaded once
// and shared by all six bar pieces.
void MsgWin_TaskBuildChoices(MessageWindowTask* w) {
  const int16_t tex = Texture_LoadFileVram(static_cast<int16_t>(PICTURE_CHOICE_BAR), -1);
  for (int i = 0; i < 3; ++i) w->bar[i] = static_cast<uint16_t>(MakeBarSprite(tex, kBar[i], 2));
  // One index list is shared by every row object, so each row holds exactly MSGWIN_CHOICE_ROW
  // character cells.
  const int16_t list = IndexBuf_CreateQuadList(MSGWIN_CHOICE_ROW);
  QuadRect rects[MSGWIN_CHOICE_ROW], uvs[MSGWIN_CHOICE_ROW];
  for (int r = 0; r < MESSAGE_CHOICE_MAX; ++r) {
    for (int k = 0; k < MSGWIN_CHOICE_ROW; ++k) {
      const int cell = r * MSGWIN_CHOICE_ROW + k;
      // Row r uses cells from r * MSGWIN_CHOICE_ROW, the same index MsgWin_TaskRenderText gives
      // choice r; a cell in column 3, texture row 1 maps to u = 60 / MSGWIN_TEXTURE_SIZE, v = 20 /
      // MSGWIN_TEXTURE_SIZE.
      const float u = 20.0f * (cell % MSGWIN_CELLS_PER_ROW) / MSGWIN_TEXTURE_SIZE;
      const float v = 20.0f * (cell / MSGWIN_CELLS_PER_ROW) / MSGWIN_TEXTURE_SIZE;
      uvs[k] = {u, v, u + 20.0f / MSGWIN_TEXTURE_SIZE, v + 20.0f / MSGWIN_TEXTURE_SIZE};
      // Placeholder positions; MsgWin_TaskPlaceChoiceRows overwrites every quad at the end of this
      // function.
      rects[k] = {0, 0, 19, 19};
    }
    // Pass 0 is the dark shadow and pass 1 the white text, stored as choice_objects[r][0] and [1].
    for (int pass = 0; pass < 2; ++pass) {
      const int16_t poly =
          Polygon_FillQuads(rects, uvs, pass == 0 ? 0xFF0A0A0A : 0xFFFFFFFF, MSGWIN_CHOICE_ROW, -1);
      const int16_t obj = Object_Create2D(list, poly, static_cast<int16_t>(w->vram_textures[1]));
      Object_SetBlendMode(obj, 2);
      Object_SetCombineMode(obj, 5);
      if (pass == 0)
        Object_SetColor(obj, 0, 0, 0);
      else
        Object_SetColor(obj, 255, 255, 255);
      Object_Hide(obj);
      w->choice_objects[r][pass] = static_cast<uint16_t>(obj);
    }
  }
  // bar[3..5] use blend mode 3 instead of 2; MsgWin_SetChoiceAlpha keeps them at half the alpha of
  // bar[0..2].
  for (int i = 0; i < 3; ++i) {
    const int16_t obj = MakeBarSprite(tex, kBar[i], 3);
    Object_SetAlpha(obj, 128);
    w->bar[3 + i] = static_cast<uint16_t>(obj);
  }
  MsgWin_TaskPlaceChoiceRows(w);
}

void MsgWin_TaskPrepareChoices(MessageWindowTask* w, const MessageChoice* choices, int16_t count) {
  // Copies sizeof w->choices bytes whatever count is, so the source must be at least as large as
  // w->choices.
  std::memcpy(w->choices, choices, sizeof w->choices);
  w->choice_count = static_cast<int16_t>(std::clamp<int>(count, 0, MESSAGE_CHOICE_MAX));
  MsgWin_TaskRenderText(w, 1, w->choices, MSGWIN_CHOICE_ROW);
  w->choices_shown = w->choice_count;
  for (int r = 0; r < w->choices_shown; ++r) ShowRow(w, r, true);
  // Rows become visible but sit at -512, -512 until the caller places them.
  MsgWin_TaskSetChoicePosition(w, -512, -512);
  w->pulse_frame = 0;
  w->highlighted = -1;
  // Bar pieces stay invisible until MsgWin_SetChoiceAlpha; the pulse changes only their colour.
  for (uint16_t b : w->bar) Object_SetAlpha(static_cast<int16_t>(b), 0);
  w->choice_state = 1;
  // Input stays locked in state 1 until MsgWin_BeginChoiceInput sets release.
  w->release = 0;
}

void MsgWin_TaskSetChoicePosition(MessageWindowTask* w, int32_t x, int32_t y) {
  w->choice_x = x;
  w->choice_y = y;
  MsgWin_TaskPlaceChoiceRows(w);
}

void MsgWin_TaskPlaceChoiceRows(MessageWindowTask* w) {
  const float x = static_cast<float>(w->choice_x);
  for (int r = 0; r < MESSAGE_CHOICE_MAX; ++r) {
    // Rows are 66 pixels apart starting 22 below choice_y: with choice_y 128, rows 0, 1 and 2
    // start at 150, 216 and 282.
    w->row_top[r] = static_cast<int16_t>(w->choice_y + 22 + 66 * r);
    for (int pass = 0; pass < 2; ++pass) {
      const int s = pass == 0 ? 1 : 0;
      VERTEX_2D* v = Object_LockQuad(w->choice_objects[r][pass]);
      if (!v) continue;
      for (int k = 0; k < MSGWIN_CHOICE_ROW; ++k) {
        const float left = x + s + 20.0f * (k % 20) - 0.5f;
        const float top = w->row_top[r] + s + 22.0f * (k / 20) - 0.5f;
        Polygon_SetQuadPos(&v[k * 4], {left, top, left + 20.0f, top + 20.0f});
      }
      Object_UnlockQuad(w->choice_objects[r][pass]);
    }
  }
  // With no highlight the bar waits on row 0.
  const int h = w->highlighted >= 0 && w->highlighted < MESSAGE_CHOICE_MAX ? w->highlighted : 0;
  MoveBar(w, x, w->row_top[h]);
}

void MsgWin_TaskGetChoicePosition(const MessageWindowTask* w, int32_t out[2]) {
  out[0] = w->choice_x;
  out[1] = w->choice_y;
}

int MsgWin_TaskStepChoiceAppear(MessageWindowTask* w) { return w->release ? 1 : 0; }

int MsgWin_TaskStepChoiceInput(MessageWindowTask* w) {
  // While the menu is open nothing advances, not even the pulse.
  if (System_IsAdvMenuOpen()) return 0;
  int decided = 0;
  if (!w->moving) {
    const int32_t* mouse = Key_GetMousePos();
    int target = -1;
    for (int r = 0; r < w->choices_shown; ++r) {
      if (mouse[0] >= w->choice_x && mouse[0] <= w->choice_x + kRowWidth && mouse[1] >= w->row_top[r] &&
          mouse[1] <= w->row_top[r] + kRowHeight) {
        target = r;
        break;
      }
    }
    bool go = true;
    // A repeat key overrides the mouse target, and the pointer is warped to the target row's
    // top-left corner, inside its inclusive hit box, so the next frame's hit test keeps that row
    // and Return can confirm it. Down past the last shown row does nothing.
    if (Key_CheckRepeat(SCAN_DOWN)) {
      target = w->highlighted + 1;
      if (target >= w->choices_shown)
        go = false;
      else
        Key_WarpCursor(static_cast<int16_t>(w->choice_x), w->row_top[target]);
    } else if (Key_CheckRepeat(SCAN_UP)) {
      // Up with no highlight picks row 0; up from row 0 gives -1 and does nothing.
      target = w->highlighted < 0 ? 0 : w->highlighted - 1;
      if (target < 0)
        go = false;
      else
        Key_WarpCursor(static_cast<int16_t>(w->choice_x), w->row_top[target]);
    }
    if (go && target >= 0) {
      if (w->highlighted < 0) {
        Sound_PlaySe(SE_CURSOR_MOVE);
        MoveBar(w, static_cast<float>(w->choice_x), w->row_top[target]);
        ShowBar(w, true);
        w->highlighted = static_cast<int16_t>(target);
      } else if (target == w->highlighted) {
        // Hovering a row highlights it; a click or Return release while the target already is the
        // highlighted row confirms it.
        if (Key_CheckClick(CLICK_DECIDE) || Key_CheckRelease(SCAN_RETURN)) {
          Sound_PlaySe(SE_DECIDE);
          w->chosen_row = w->highlighted;
          w->decided_counter = 0;
          decided = 1;
        }
      } else {
        Sound_PlaySe(SE_CURSOR_MOVE);
        w->move_target = static_cast<int16_t>(target);
        w->moving = 1;
        w->move_frames = 0;
        // The slide lasts 10 frames: rows 66 pixels apart give 6.6 pixels per frame, negative
        // upward.
        w->move_step = static_cast<float>(w->row_top[target] - w->row_top[w->highlighted]) / 10.0f;
      }
    }
  } else {
    for (uint16_t b : w->bar) Object_AddPosition(static_cast<int16_t>(b), 0.0f, w->move_step, 0.0f);
    // On the tenth step the bar snaps to the exact row top, dropping float drift, and only then
    // does highlighted change.
    if (++w->move_frames > 9) {
      w->moving = 0;
      w->highlighted = w->move_target;
      MoveBar(w, static_cast<float>(w->choice_x), w->row_top[w->highlighted]);
    }
  }
  // A 180-frame brightness pulse: frame 0 gives p = 90, q = 0 and 255; it falls to 130 by frame
  // 89, then rises from 127 to 253 by frame 179.
  const uint32_t p = (w->pulse_frame + 90) % 180, q = p % 90;
  const uint32_t v = p < 90 ? 127 + q * 128 / 90 : 255 - q * 127 / 90;
  for (uint16_t b : w->bar) {
    const auto c = static_cast<uint8_t>(std::min<uint32_t>(v, 255));
    Object_SetColor(static_cast<int16_t>(b), c, c, c);
  }
  ++w->pulse_frame;
  return decided;
}

// decided_counter runs from 0; on frame 64 rows and bar are hidden, row alpha returns to 255 for
// the next menu and 1 is returned.
int MsgWin_TaskStepChoiceDecided(MessageWindowTask* w) {
  const uint32_t n = w->decided_counter;
  if (n <= 32) {
    for (int r = 0; r < w->choices_shown; ++r) {
      if (r == w->chosen_row) {
        // The chosen row blinks, visible while n % 8 is 0 to 3.
        ShowRow(w, r, n % 8 < 4);
      } else {
        for (uint16_t o : w->choice_objects[r]) {
          const ObjectRecord* rec = Object_GetPointer(static_cast<int16_t>(o));
          if (rec)
            Object_SetAlpha(static_cast<int16_t>(o), static_cast<uint8_t>(std::max(0, rec->alpha - 8)));
        }
      }
    }
  } else {
    ShowBar(w, true);
    // From frame 33 the block rises n - 32 pixels per frame, 1, 2, ... 32, 528 in all by frame 64;
    // choice_y keeps the moved value.
    MsgWin_TaskSetChoicePosition(w, w->choice_x, w->choice_y - static_cast<int32_t>(n - 32));
    if (w->highlighted >= 0) MoveBar(w, static_cast<float>(w->choice_x), w->row_top[w->highlighted]);
  }
  if (n == 64) {
    ShowBar(w, false);
    for (int r = 0; r < w->choices_shown; ++r) {
      ShowRow(w, r, false);
      for (uint16_t o : w->choice_objects[r]) Object_SetAlpha(static_cast<int16_t>(o), 255);
    }
    ++w->decided_counter;
    return 1;
  }
  ++w->decided_counter;
  return 0;
}

void MsgWin_TaskStepChoices(MessageWindowTask* w) {
  switch (w->choice_state) {
    case 1:
      if (MsgWin_TaskStepChoiceAppear(w)) {
        w->choice_state = 2;
        w->pulse_frame = 0;
        w->highlighted = -1;
        w->moving = 0;
      }
      break;
    case 2:
      if (MsgWin_TaskStepChoiceInput(w)) {
        w->decided_counter = 0;
        w->choice_state = 3;
      }
      break;
    case 3:
      if (MsgWin_TaskStepChoiceDecided(w)) w->choice_state = 4;
      break;
    // State 4 lasts one frame, and MsgWin_GetChoiceResult reports the result only then, so callers
    // must poll every frame.
    case 4: w->choice_state = 0; break;
    default: break;
  }
}

int16_t MsgWin_TaskChoiceResult(const MessageWindowTask* w) {
  // Rows are returned 1-based so 0 can mean no result.
  return static_cast<int16_t>(w->chosen_row + 1);
}
int16_t MsgWin_TaskGetChoiceState(const MessageWindowTask* w) { return w->choice_state; }
