// The event-replay gallery: the story events as a grid of thumbnails, each one whose
// script was read replayable in the story scene, which comes back here at its end
// while replay mode is on; events with two versions offer both in a popup once both
// were read. A last cell plays the opening movie.
#pragma once
#include <cstdint>

#include "COMMON_TASK/choice_popup.h"
#include "COMMON_TASK/part.h"

constexpr int REPLAY_ENTRY_MAX = 34;
// The movie cell's number among the cells (and its label's row in the atlas).
constexpr int REPLAY_MOVIE_CELL = 34;

struct ReplayEntry {
  int16_t count;      // scripts of the event
  int16_t script[2];  // a and b; -1 for none
};
extern const ReplayEntry REPLAY_ENTRY_TABLE[REPLAY_ENTRY_MAX];
extern const int16_t REPLAY_THUMB_TABLE[REPLAY_ENTRY_MAX];

constexpr int16_t GALLERY_ATLAS_PICTURE = 9708;
constexpr int16_t GALLERY_LOCKED_PICTURE = 3710;
constexpr int16_t GALLERY_MOVIE_PICTURE = 3779;
constexpr int16_t GALLERY_POPUP_PICTURE = 25010;

enum GalleryState : int16_t {
  GALLERY_FADE_IN = 0,
  GALLERY_INPUT = 1,
  GALLERY_POPUP_IN = 2,
  GALLERY_POPUP_INPUT = 3,
  GALLERY_POPUP_OUT = 4,
  GALLERY_DECIDED = 5,
};

struct GalleryScreen {
  int16_t leaving;
  int16_t state;
  int16_t atlas;
  int16_t locked;
  Part background;
  Part panel;
  Part entries[REPLAY_ENTRY_MAX];
  Part label;
  Part exit;
  Part movie;
  ChoicePopup popup;
  int32_t pointer[2];
  int16_t popup_entry;
  int16_t chosen_row;
  int32_t frame;
  // Entry + 1 under the pointer in the previous frame, 35 for the movie cell, 0 none.
  int16_t hovered;
};

// Scripts of the entry that were read (0, 1 or 2).
int Gallery_CountReadScripts(int entry);

// Entry of the gallery scene in the scene table.
void Gallery_SceneEntry();
void Gallery_Init(GalleryScreen* g);
void Gallery_TaskMain();
void Gallery_Update(GalleryScreen* g);
// Replays a decided entry: the popup when both versions were read, else the read one.
void Gallery_OpenEntry(GalleryScreen* g, int entry);
