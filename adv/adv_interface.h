// The story scene's screen interface: the message frame with its auto, skip and
// backlog buttons, the backlog view with its scrollbar and line cursor, the
// right-click menu, and the slides that hide and show the message frame.
//
// What the scene itself calls (building, the per-frame controls) is declared in
// adv_scene_parts.h; this header holds the rest of the interface's operations.
#pragma once
#include <cstdint>

#include "adv/adv_interpreter.h"

struct AdvSceneRecord;

constexpr int16_t ADV_PICTURE_FRAME_PIECES = 25042;  // 64 x 64
constexpr int16_t ADV_PICTURE_IFACE_PARTS = 25041;   // 256 x 256
constexpr int16_t ADV_SE_BACKLOG_OPEN = 236;

constexpr int ADV_FRAME_PIECES = 12;   // panel, tab, ten border pieces
constexpr int ADV_FRAME_BUTTONS = 3;   // auto, skip, backlog
constexpr int ADV_BACKLOG_FRAME = 10;  // backdrop, nine frame pieces
constexpr int ADV_BACKLOG_CONTROLS = 12;
constexpr int ADV_THUMB_PIECES = 3;
constexpr int ADV_CURSOR_PIECES = 9;  // eight border pieces, then the bar
constexpr int ADV_MENU_ITEMS = 8;
constexpr int ADV_SLIDE_FRAMES = 15;

// Where the pieces stand in the record's object lists: message_frame_objects holds the
// 12 frame pieces (panel, tab, ten border pieces), then the auto, skip and backlog
// buttons, then their highlights; backlog_frame_objects holds the backdrop and the
// nine frame pieces, then the 12 controls, then the thumb's top cap, middle and
// bottom cap. Every piece stands at the frame position, its place in the frame is
// its pivot.
constexpr int ADV_FRAME_BUTTON_AT = 12;
constexpr int ADV_FRAME_HIGHLIGHT_AT = 15;
constexpr int ADV_BACKLOG_CONTROL_AT = 10;
constexpr int ADV_THUMB_AT = 22;

// The backlog controls (offsets from ADV_BACKLOG_CONTROL_AT).
enum AdvBacklogControl : int16_t {
  ADV_BL_CLOSE = 0,
  ADV_BL_STOP_VOICE = 1,
  ADV_BL_PLAY_VOICE = 2,
  ADV_BL_CLOSE_HL = 3,
  ADV_BL_STOP_VOICE_HL = 4,
  ADV_BL_PLAY_VOICE_HL = 5,
  ADV_BL_UPPER_ARROWS = 6,
  ADV_BL_PAGE_OLDER_HL = 7,
  ADV_BL_LINE_OLDER_HL = 8,
  ADV_BL_LOWER_ARROWS = 9,
  ADV_BL_PAGE_NEWER_HL = 10,
  ADV_BL_LINE_NEWER_HL = 11,
};

// The scrollbar's track and the backlog rows, in backlog-frame pixels.
constexpr int16_t ADV_TRACK_TOP = 47;
constexpr int16_t ADV_TRACK_SPAN = 386;  // the room a thumb moves in, with its length
constexpr int16_t ADV_TRACK_LAST = 432;  // the lowest pointer row a drag follows
constexpr int16_t ADV_RING_SPAN = 394;   // scroll offsets of a wrapped ring
constexpr int16_t ADV_ROW_LEFT = 32, ADV_ROW_RIGHT = 591;
constexpr int16_t ADV_ROW_TOP = 16, ADV_ROW_PITCH = 74, ADV_ROW_HEIGHT = 65;
constexpr int16_t ADV_CURSOR_FRAMES = 16;

// A rectangle of a picture or the screen; a piece: its place, drawn size and source.
struct AdvRect {
  float x, y, w, h;
};
struct AdvPiece {
  float x, y, w, h;
  AdvRect src;
};

// A hidden piece of the picture (tex_size square) stretched to w x h, standing at
// (0, 0) with its place (x, y) as its pivot: placing it at a frame's position puts
// it at (x, y) in that frame.
int16_t Adv_CreatePiece(int16_t texture, float tex_size, const AdvRect& src, float x, float y, float w,
                        float h);
// The same for a quad of one colour and alpha.
int16_t Adv_CreateColourPiece(const AdvRect& at, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// ---- Message frame ---------------------------------------------------------------------
void Adv_CreateMessageFrame(AdvSceneRecord* record);
// Adv_PlaceFramePieces is declared with the scene's parts, Adv_StartWindowSlide with
// the interpreter's services.

// ---- Backlog view ------------------------------------------------------------------------
void Adv_CreateBacklogView(AdvSceneRecord* record);
void Adv_CreateBacklogCursor(AdvSceneRecord* record);
// The eight border pieces of a box of width x height: 19 x 19 corners, 4-pixel edges
// stretched between them. Sets the pieces' offsets in the record.
void Adv_LayoutNineSlice(AdvSceneRecord* record, float width, float height);
// The view's pieces and the line cursor go to (x, y), the backlog text to (x + 32, y + 10).
void Adv_PlaceBacklogFrame(AdvSceneRecord* record, float x, float y);
// The frame, the buttons, the arrows and the thumb; the highlights and cursor stay hidden.
void Adv_ShowBacklogFrame(AdvSceneRecord* record, int on);
void Adv_OpenBacklog(AdvSceneRecord* record);
void Adv_SlideBacklog(AdvSceneRecord* record, int mode);  // 1 in, 2 out
void Adv_UpdateScrollbar(AdvSceneRecord* record);
void Adv_SetThumbLength(AdvSceneRecord* record, int16_t length);
void Adv_SetThumbTop(AdvSceneRecord* record, int16_t top);
void Adv_ScrollFromThumb(AdvSceneRecord* record);
void Adv_UpdateBacklogCursor(AdvSceneRecord* record);
void Adv_SelectBacklogLine(AdvSceneRecord* record, int16_t row);
void Adv_ReselectBacklogLine(AdvSceneRecord* record);
void Adv_MoveBacklogCursor(AdvSceneRecord* record, float dx, float dy);
void Adv_ShowBacklogCursor(AdvSceneRecord* record, int on);
void Adv_PlaceBacklogCursor(AdvSceneRecord* record, float x, float y);  // box top-left, frame pixels
