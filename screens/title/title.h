// The title menu: the background, six main items on the left, a sub-menu of three
// extras that unrolls beside the fourth, and four sparkles drifting in the 3D layer.
// A new game starts here, so entering it resets the saved game state.
#pragma once
#include <cstdint>
#include <string>

constexpr int TITLE_ITEM_MAX = 6;
constexpr int TITLE_SUB_ITEM_MAX = 3;
constexpr int TITLE_SPARKLE_MAX = 4;

constexpr int16_t TITLE_PICTURE_BACK = 25007;
constexpr int16_t TITLE_PICTURE_ITEMS = 25011;  // main items and the sparkle
constexpr int16_t TITLE_PICTURE_SUB = 25014;    // sub-items and the sub-menu frame

// Items by number: 0..5 the main items, 6..8 the sub-items.
enum TitleItem : int16_t {
  TITLE_START = 0,
  TITLE_LOAD = 1,
  TITLE_SETTINGS = 2,
  TITLE_EXTRAS = 3,
  TITLE_MANUAL = 4,
  TITLE_EXIT = 5,
  TITLE_MUSIC_ROOM = 6,
  TITLE_CG_GALLERY = 7,
  TITLE_REPLAY = 8,
};

// Frames before the menu reacts, and the length of the decision blink.
constexpr uint32_t TITLE_INPUT_FRAME = 32;
constexpr int16_t TITLE_DECIDE_FRAMES = 32;

struct TitleItemRect {
  int16_t x, y, w, h;
};
extern const TitleItemRect TITLE_ITEM_RECTS[TITLE_ITEM_MAX];
extern const TitleItemRect TITLE_SUB_ITEM_RECTS[TITLE_SUB_ITEM_MAX];

struct TitleMenu {
  uint32_t frame;        // frames since the screen started
  int16_t decide_frame;  // frames since the current item was decided
  int16_t deciding;      // 1 while a decided item blinks
  int16_t item;          // under the pointer or being decided, -1 none
  int16_t hover_item;    // main item hovered in the previous frame, -1 none
  int16_t hover_sub;     // sub-item hovered in the previous frame (6..8), -1 none
  int16_t sub_state;     // 0 closed, 1 unrolling, 2 open
  int16_t back_obj;
  int16_t button_obj[TITLE_ITEM_MAX];
  int16_t lit_obj[TITLE_ITEM_MAX];
  int16_t sub_obj[TITLE_SUB_ITEM_MAX];
  int16_t sub_lit_obj[TITLE_SUB_ITEM_MAX];
  int16_t unroll_obj;  // the frame that unrolls before the sub-menu
  int16_t sparkle_obj[TITLE_SPARKLE_MAX];
  int16_t sparkle_active[TITLE_SPARKLE_MAX];
  int16_t sparkle_phase[TITLE_SPARKLE_MAX];  // frame modulo 90 at which a resting one starts
  int16_t sparkle_age[TITLE_SPARKLE_MAX];
};

// Entry of the title scene in the scene table.
void Title_SceneEntry();
void Title_Init(TitleMenu* menu);
void Title_TaskMain();
// One frame of the menu.
void Title_Update(TitleMenu* menu);
// One frame of the sub-menu frame unrolling (decision frames 0..31 of the extras item).
void Title_UnrollSubMenu(TitleMenu* menu);

// Opens the HTML manual below the install folder with the desktop's program; nothing
// when the install folder cannot be read.
void Title_OpenManual();
// The manual's file and folder for an install folder (CP932) that may or may not end
// in a separator; false when either does not fit in the path buffer.
bool Title_ManualPaths(const char* install, std::string* file, std::string* folder);
