// The music room: a scrolling list of the game's music beside an animated music
// device. Choosing a row plays its track in a loop and sets the device playing, with
// notes rising from it; the exit or a cancel with nothing playing closes the device
// and returns to the title. The music goes on playing on the way out.
#pragma once
#include <cstdint>

#include "COMMON_TASK/part.h"
#include "screens/extras/music_room_art.h"

enum MusicAnimState : int32_t {
  MUSIC_ANIM_IDLE = -1,
  MUSIC_ANIM_PLAYING = 1,
  MUSIC_ANIM_STOPPING = 3,
};

struct MusicRoomRow {
  int16_t track;  // music number, -1 when the row shows no list entry
  Part part;
  int32_t index;  // list index shown, -1 none
};

struct MusicRoomAnimator {
  int32_t open_count;                   // frames of the opening or closing so far
  int32_t play_frame;                   // picture of the play set shown, 0..6
  int32_t play_hold;                    // frames the play picture has been held
  int32_t note;                         // the rising note, 0..3
  float phase;                          // its sway
  int32_t device_shown, side_shown[2];  // pictures copied in, -1 none yet
  Part device;
  Part side[2];
  Part overlay;
  Part open_frames[MUSIC_ROOM_DEVICE_FRAMES];
  Part play_frames[MUSIC_ROOM_DEVICE_FRAMES];
  Part side_frames[2][MUSIC_ROOM_SIDE_FRAMES];
  Part notes[MUSIC_ROOM_NOTES];
};

struct MusicRoom {
  int32_t playing;
  int32_t leaving;
  int32_t closing;
  int32_t opening;  // -1 once the opening is over
  int32_t mouse[2];
  Part background;
  Part left_panel[2];
  Part play, play_lit, stop, stop_lit;
  Part list_panel;
  Part up, up_lit, down, down_lit;
  Part hover_bar, playing_bar;
  Part exit_lit;
  MusicRoomRow rows[MUSIC_LIST_ROWS];
  int16_t atlas;
  int32_t anim_state;
  int16_t track_count;
  int32_t top;            // first list index shown
  int32_t current_track;  // music of the selection, -1 none
  int32_t current_row;    // selected on-screen row, -1 none
  MusicRoomAnimator anim;
};

// Entry of scene 8 in the scene table.
void MusicRoom_SceneEntry();
void MusicRoom_Init(MusicRoom* room);
void MusicRoom_TaskMain();
void MusicRoom_Update(MusicRoom* room);
// The list from index `top` on; rows past the last entry show nothing.
void MusicRoom_FillRows(MusicRoom* room, int32_t top);
