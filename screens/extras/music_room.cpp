/*
 * Runs the music room. An opening animation plays first; after it, each update handles the play
 * and stop buttons, the scrolling track list and the exit, and a closing animation leads back to
 * the title scene. The list is a fixed set of rows that MusicRoom_FillRows points at tracks from a
 * top index, and a selection holds both its on-screen row and its track. A small animator drives
 * the device and side pictures with frame counters, copying a picture into its shown part only
 * when it changes, and sends notes rising while music plays.
 */
#include "screens/extras/music_room.h"

#include <algorithm>
#include <cmath>

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "platform/KeyControl.h"

namespace {

constexpr float kAtlasSize = 1024.0f;
// Updates each device picture is held during opening and closing, and the step time of the play
// loop.
constexpr int kDeviceHold = 9;
// Updates each side picture is held during opening and closing.
constexpr int kSideHold = 6;
// Play shows frames 0..2 once and then loops from this frame, where notes start rising.
constexpr int kPlayLoopFirst = 3;
constexpr int kSideOpenFrames = (MUSIC_ROOM_SIDE_FRAMES - 1) * kSideHold;  // until the last side picture
// Closing runs the device pictures for this many updates before the sides run backwards.
constexpr int kClosingDeviceFrames = (MUSIC_ROOM_DEVICE_FRAMES - 1) * kDeviceHold;
// Since 0.0628 x 100 is about 2π, a note sways once every 100 updates, by up to kNoteSway px.
constexpr float kNotePhaseStep = 0.0628f;
constexpr float kNoteSway = 20.0f;
// Rise limit of a note, which climbs 1 px per update. It loses kNoteFade alpha per update, so from
// 255 it vanishes after 85 updates, having reached this limit at 80.
constexpr float kNoteRise = -80.0f;
constexpr int16_t kNoteFade = 3;
constexpr int16_t kBarAlpha = 200;

struct Rect {
  float x, y, w, h;
};
// These rectangles serve as both the screen places of the parts and their hit areas.
constexpr Rect kPlayRect{88, 265, 36, 22};
constexpr Rect kStopRect{136, 265, 36, 22};
constexpr Rect kUpRect{403, 51, 32, 16};
constexpr Rect kDownRect{403, 431, 32, 16};
constexpr Rect kExitRect{54, 388, 142, 34};
// Rows start at kRowX; the hover and playing bars, 350 wide, start further left at kBarX.
constexpr float kRowX = 285, kRowWidth = 256, kBarX = 242;

bool Hits(const MusicRoom* m, const Rect& r) { return Part_HitTestRect(r.x, r.y, r.w, r.h, m->mouse) != 0; }

// A part cut from the atlas at its screen place.
void AtlasPart(MusicRoom* m, Part* p, float sx, float sy, float w, float h, float x, float y) {
  Part_CreateFromTexture(p, m->atlas, sx, sy, w, h, 1);
  Part_SetPosition(p, x, y);
}

// A highlight: hidden, additive, over the part it lights.
void LitPart(MusicRoom* m, Part* p, float sx, float sy, float w, float h, float x, float y, int16_t alpha) {
  AtlasPart(m, p, sx, sy, w, h, x, y);
  Object_SetBlendMode(p->object_no, 3);
  Part_SetAlpha(p, alpha, 0);
  Part_Show(p, 0);
}

// Screen y of an on-screen row, counted from 0 at the top of the list.
float RowY(int row) { return static_cast<float>(MUSIC_ROW_TOP + MUSIC_ROW_HEIGHT * row); }

void LoadFrames(Part* frames, const int16_t* pictures, int count) {
  for (int i = 0; i < count; ++i) Part_LoadImageSource(&frames[i], pictures[i]);
}

// Copies a frame picture into a shown part once it changes; a picture that did not
// load leaves the part on its last one.
void ShowFrame(Part* shown, const Part* frame, int32_t* current, int32_t index) {
  if (*current == index) return;
  *current = index;
  // The index is recorded before this test, so a picture that failed to load is not retried on
  // later updates.
  if (frame->source_texture < 0) return;
  Part_CopyTexture(shown, frame, 0);
}

void ShowDevice(MusicRoomAnimator* a, const Part* set, int frame) {
  // Both sets share pictures: the shown number records the set as well.
  const int32_t key = (set == a->play_frames ? 100 : 0) + frame;
  ShowFrame(&a->device, &set[frame], &a->device_shown, key);
}

void ShowSides(MusicRoomAnimator* a, int frame) {
  for (int s = 0; s < 2; ++s) ShowFrame(&a->side[s], &a->side_frames[s][frame], &a->side_shown[s], frame);
}

// Hides the current note and puts it back at its start with full alpha, ready to rise again.
void ResetNote(MusicRoomAnimator* a) {
  Part* n = &a->notes[a->note];
  Part_Show(n, 0);
  Part_SetPosition(n, 0, 0);
  Part_SetAlpha(n, 255, 0);
}

// Opening: for kSideOpenFrames updates the sides step every kSideHold. After that the sides hold
// their last picture while the device steps through the open pictures every kDeviceHold and holds
// its last. Returns the count, or -1 at MUSIC_ROOM_OPENING_FRAMES, which ends the opening in
// MusicRoom_Update.
int AnimOpening(MusicRoom* m) {
  MusicRoomAnimator* a = &m->anim;
  const int c = a->open_count++;
  if (c < kSideOpenFrames) {
    ShowSides(a, c / kSideHold);
    return c;
  }
  ShowSides(a, MUSIC_ROOM_SIDE_FRAMES - 1);
  ShowDevice(a, a->open_frames, std::min((c - kSideOpenFrames) / kDeviceHold, MUSIC_ROOM_DEVICE_FRAMES - 1));
  if (a->open_count < MUSIC_ROOM_OPENING_FRAMES) return c;
  Part_Show(&a->overlay, 1);
  // The counter is reset because AnimClosing shares it.
  a->open_count = 0;
  return -1;
}

// Closing: the device steps through the open pictures for kClosingDeviceFrames updates, then holds
// its last while the sides step back from their last picture to the first. Returns -1 at
// MUSIC_ROOM_CLOSING_FRAMES.
int AnimClosing(MusicRoom* m) {
  MusicRoomAnimator* a = &m->anim;
  const int c = a->open_count++;
  if (c < kClosingDeviceFrames) {
    ShowDevice(a, a->open_frames, c / kDeviceHold);
    return c;
  }
  ShowDevice(a, a->open_frames, MUSIC_ROOM_DEVICE_FRAMES - 1);
  // kSideHold updates after the device finishes, the sides show the picture before their last; the
  // clamp holds picture 0 once they run out.
  ShowSides(a, std::max(MUSIC_ROOM_SIDE_FRAMES - 1 - (c - kClosingDeviceFrames) / kSideHold, 0));
  return a->open_count < MUSIC_ROOM_CLOSING_FRAMES ? c : -1;
}

// One update of the current note: it sways on the sine of phase, rises 1 px up to kNoteRise and
// loses kNoteFade alpha. Once transparent, it is reset and the next note takes over with phase 0.
void RiseNote(MusicRoomAnimator* a) {
  Part* n = &a->notes[a->note];
  Part_Show(n, 1);
  a->phase += kNotePhaseStep;
  Part_SetPosition(n, kNoteSway * std::sin(a->phase), std::max(n->pos_y - 1.0f, kNoteRise));
  const int16_t alpha = static_cast<int16_t>(std::max(n->alpha - kNoteFade, 0));
  Part_SetAlpha(n, alpha, 0);
  if (alpha > 0) return;
  ResetNote(a);
  a->note = (a->note + 1) % MUSIC_ROOM_NOTES;
  a->phase = 0;
}

// Returns 0 on every call, so the play animation runs until Stop switches it to stopping.
int AnimPlay(MusicRoom* m) {
  MusicRoomAnimator* a = &m->anim;
  ShowDevice(a, a->play_frames, a->play_frame);
  if (a->play_frame >= kPlayLoopFirst) RiseNote(a);
  if (++a->play_hold >= kDeviceHold) {
    a->play_hold = 0;
    // After the last frame comes kPlayLoopFirst; once a stop has rewound play_frame to 0, frames
    // 0..2 play once more before the loop.
    a->play_frame = a->play_frame + 1 < MUSIC_ROOM_DEVICE_FRAMES ? a->play_frame + 1 : kPlayLoopFirst;
  }
  return 0;
}

// Stop: hides the note and steps the device back one picture per update, with no hold, down to
// frame 0, then returns -1 so that UpdateButtons goes idle.
int AnimStop(MusicRoom* m) {
  MusicRoomAnimator* a = &m->anim;
  ResetNote(a);
  ShowDevice(a, a->play_frames, a->play_frame);
  if (a->play_frame == 0) {
    a->play_hold = 0;
    return -1;
  }
  --a->play_frame;
  return 0;
}

// Restarts the BGM with the track. play_frame is left as it was, so the animation resumes from
// wherever a stop reached.
void Play(MusicRoom* m, int32_t track) {
  Sound_StopBgm();
  Sound_PlayBgm(static_cast<int16_t>(track), 0, 0);
  m->anim_state = MUSIC_ANIM_PLAYING;
  m->playing = 1;
}

void Stop(MusicRoom* m) {
  Sound_StopBgm();
  m->anim_state = MUSIC_ANIM_STOPPING;
  m->playing = 0;
}

// Clears the selection, stops the music and hides the playing bar.
void Deselect(MusicRoom* m) {
  m->current_row = -1;
  m->current_track = -1;
  Stop(m);
  Part_Show(&m->playing_bar, 0);
}

void Select(MusicRoom* m, int row) {
  m->current_row = row;
  m->current_track = m->rows[row].track;
  Part_SetPosition(&m->playing_bar, kBarX, RowY(row));
  Part_Show(&m->playing_bar, 1);
}

// The animation advances on every update; the buttons react only while a row is selected, and play
// restarts the selected track.
void UpdateButtons(MusicRoom* m) {
  int r = 0;
  if (m->anim_state == MUSIC_ANIM_PLAYING)
    r = AnimPlay(m);
  else if (m->anim_state == MUSIC_ANIM_STOPPING)
    r = AnimStop(m);
  if (r == -1) m->anim_state = MUSIC_ANIM_IDLE;

  Part_Show(&m->play_lit, 0);
  Part_Show(&m->stop_lit, 0);
  if (m->current_row < 0) return;
  if (Hits(m, kPlayRect)) {
    Part_Show(&m->play_lit, 1);
    if (Key_CheckClick(CLICK_DECIDE)) Play(m, m->current_track);
  } else if (Hits(m, kStopRect)) {
    Part_Show(&m->stop_lit, 1);
    if (Key_CheckClick(CLICK_DECIDE)) Stop(m);
  }
}

void UpdateScroll(MusicRoom* m) {
  Part_Show(&m->up_lit, 0);
  Part_Show(&m->down_lit, 0);
  int step = 0;
  // A flick comes first (1 moves toward the start of the list, 2 toward its end), then the wheel,
  // then the arrow buttons; only one source is read per update.
  const int32_t flick = lpWinApiKey ? lpWinApiKey->m_nFlick : 0;
  if (flick == 1) {
    step = -1;
  } else if (flick == 2) {
    step = 1;
  } else if (lpWinApiKey && lpWinApiKey->HasWheel()) {
    const int16_t w = lpWinApiKey->TakeWheel();
    // Any wheel amount counts as one row.
    step = w < 0 ? -1 : (w > 0 ? 1 : 0);
  } else {
    const bool up = Hits(m, kUpRect), down = Hits(m, kDownRect);
    if (up) Part_Show(&m->up_lit, 1);
    if (down) Part_Show(&m->down_lit, 1);
    if (Key_CheckClick(CLICK_DECIDE)) step = up ? -1 : (down ? 1 : 0);
  }
  if (step == 0) return;
  // The arrow in the step's direction lights for this update, whichever source gave the step.
  Part_Show(step < 0 ? &m->up_lit : &m->down_lit, 1);

  // Fewer entries than rows leave nothing to scroll.
  const int32_t last = std::max(m->track_count - MUSIC_LIST_ROWS, 0);
  // Example: 25 tracks in 10 rows give a top of 0..15.
  const int32_t top = std::clamp(m->top + step, 0, last);
  // At either end nothing is refilled.
  if (top == m->top) return;
  m->top = top;
  MusicRoom_FillRows(m, top);
  if (m->current_row < 0) return;
  Part* bar = &m->playing_bar;
  // The playing bar moves one row against the step so it stays on its track, and hides once it is
  // outside the list. current_row is not changed here.
  const float y = bar->pos_y - static_cast<float>(step * MUSIC_ROW_HEIGHT);
  Part_SetPosition(bar, kBarX, y);
  Part_Show(bar, y >= MUSIC_ROW_TOP && y <= MUSIC_ROW_BOTTOM ? 1 : 0);
}

void UpdateRows(MusicRoom* m) {
  Part_Show(&m->hover_bar, 0);
  int hit = -1;
  // The first row under the mouse that holds a track is taken; empty rows do not react.
  for (int i = 0; i < MUSIC_LIST_ROWS && hit < 0; ++i)
    if (m->rows[i].index >= 0 && Part_HitTestRect(kRowX, RowY(i), kRowWidth, MUSIC_ROW_HEIGHT, m->mouse))
      hit = i;
  if (hit < 0) return;
  Part_SetPosition(&m->hover_bar, kBarX, RowY(hit));
  Part_Show(&m->hover_bar, 1);
  if (!Key_CheckClick(CLICK_DECIDE)) return;
  // With nothing selected, the row is selected and played; Stop first puts the animation into
  // stopping, then Play sets it to playing.
  if (m->current_row < 0) {
    Stop(m);
    Select(m, hit);
    Play(m, m->current_track);
  } else if (m->current_row == hit) {
    if (m->playing) {
      Deselect(m);
    } else {
      // The selection is the on-screen row: after a scroll it holds another track.
      m->current_track = m->rows[hit].track;
      Play(m, m->current_track);
    }
  } else {
    // For another row, the old selection is cleared and the new row is selected and played.
    Deselect(m);
    Select(m, hit);
    Play(m, m->current_track);
  }
}

void UpdateExit(MusicRoom* m) {
  Part_Show(&m->exit_lit, 0);
  if (!Hits(m, kExitRect)) return;
  Part_Show(&m->exit_lit, 1);
  // MusicRoom_Update runs the closing animation from the next update on.
  if (Key_CheckClick(CLICK_DECIDE)) m->closing = 1;
}

void InitAnimator(MusicRoom* m) {
  MusicRoomAnimator* a = &m->anim;
  // Counters at 0 start the opening on its first pictures; shown indices at -1 make the first
  // ShowFrame copy.
  a->open_count = a->play_frame = a->play_hold = a->note = 0;
  a->phase = 0;
  a->device_shown = a->side_shown[0] = a->side_shown[1] = -1;
  Part_LoadImage(&a->device, MUSIC_ROOM_DEVICE_PICTURE);
  Part_CreateSprite(&a->device, 0, 0, 128, 128);
  Part_SetPosition(&a->device, 85, 115);
  const int16_t side_first[2] = {MUSIC_ROOM_LEFT_PICTURE, MUSIC_ROOM_RIGHT_PICTURE};
  const float side_x[2] = {30, 103};
  for (int s = 0; s < 2; ++s) {
    Part_LoadImage(&a->side[s], side_first[s]);
    Part_CreateSprite(&a->side[s], 0, 0, 128, 128);
    Part_SetPosition(&a->side[s], side_x[s], 130);
  }
  // The overlay stays hidden until the opening ends.
  AtlasPart(m, &a->overlay, 586, 879, 112, 140, 75, 110);
  Part_Show(&a->overlay, 0);
  LoadFrames(a->open_frames, MUSIC_ROOM_OPEN_PICTURES, MUSIC_ROOM_DEVICE_FRAMES);
  LoadFrames(a->play_frames, MUSIC_ROOM_PLAY_PICTURES, MUSIC_ROOM_DEVICE_FRAMES);
  for (int s = 0; s < 2; ++s)
    LoadFrames(a->side_frames[s], MUSIC_ROOM_SIDE_PICTURES[s], MUSIC_ROOM_SIDE_FRAMES);
  for (int i = 0; i < MUSIC_ROOM_NOTES; ++i) {
    Part* n = &a->notes[i];
    // Note pictures are numbered on from MUSIC_ROOM_NOTE_PICTURE, one for each note.
    Part_LoadImage(n, static_cast<int16_t>(MUSIC_ROOM_NOTE_PICTURE + i));
    Part_CreateSprite(n, 0, 0, 64, 64);
    Part_SetOrigin(n, -123, -115);
    Part_SetPosition(n, 0, 0);
    Part_SetAlpha(n, 255, 0);
    Part_Show(n, 0);
  }
}

}  // namespace

void MusicRoom_SceneEntry() { Task_StartScene<MusicRoom>(MusicRoom_TaskMain, MusicRoom_Init, "music room"); }

void MusicRoom_Init(MusicRoom* m) {
  // An opening of 0 makes MusicRoom_Update run the opening animation before any input.
  m->playing = m->closing = m->leaving = m->opening = 0;
  m->mouse[0] = m->mouse[1] = -1;
  m->top = 0;
  m->current_track = m->current_row = -1;
  m->anim_state = MUSIC_ANIM_IDLE;
  // Every track is listed from the start, the last one included.
  m->track_count = MUSIC_TRACK_MAX;

  m->atlas = Texture_LoadFileVram(MUSIC_ROOM_ATLAS, -1);
  Part_SetTextureSize(m->atlas, -1, kAtlasSize, kAtlasSize);
  AtlasPart(m, &m->background, 0, 0, 640, 480, 0, 0);
  AtlasPart(m, &m->left_panel[0], 590, 523, 262, 187, 0, 108);
  AtlasPart(m, &m->left_panel[1], 590, 710, 262, 187, 0, 108);
  AtlasPart(m, &m->play, 142, 502, 36, 22, kPlayRect.x, kPlayRect.y);
  LitPart(m, &m->play_lit, 142, 480, 36, 22, kPlayRect.x, kPlayRect.y, 255);
  AtlasPart(m, &m->stop, 178, 502, 36, 22, kStopRect.x, kStopRect.y);
  LitPart(m, &m->stop_lit, 178, 480, 36, 22, kStopRect.x, kStopRect.y, 255);
  AtlasPart(m, &m->list_panel, 214, 480, 376, 472, 228, 0);
  for (int i = 0; i < MUSIC_LIST_ROWS; ++i) {
    // Each row starts on the atlas column at x 640; MusicRoom_FillRows then moves its source to
    // its track's strip.
    AtlasPart(m, &m->rows[i].part, 640, 0, kRowWidth, MUSIC_ROW_HEIGHT, kRowX, RowY(i));
    m->rows[i].track = -1;
    m->rows[i].index = -1;
  }
  MusicRoom_FillRows(m, 0);
  AtlasPart(m, &m->up, 142, 524, 32, 16, kUpRect.x, kUpRect.y);
  AtlasPart(m, &m->up_lit, 142, 540, 32, 16, kUpRect.x, kUpRect.y);
  Part_Show(&m->up_lit, 0);
  AtlasPart(m, &m->down, 174, 524, 32, 16, kDownRect.x, kDownRect.y);
  AtlasPart(m, &m->down_lit, 174, 540, 32, 16, kDownRect.x, kDownRect.y);
  Part_Show(&m->down_lit, 0);
  // The bars are highlight parts at kBarAlpha, hidden until a row is hovered or selected.
  LitPart(m, &m->hover_bar, 590, 503, 350, 20, kBarX, RowY(0), kBarAlpha);
  LitPart(m, &m->playing_bar, 590, 483, 350, 20, kBarX, RowY(0), kBarAlpha);
  LitPart(m, &m->exit_lit, 0, 582, 142, 34, kExitRect.x, kExitRect.y, kBarAlpha);
  InitAnimator(m);
}

// Points row i at list entry top + i: its track comes from MUSIC_TRACK_TABLE and its picture from
// the strip MUSIC_ROW_HEIGHT * n down the x 640 column. Rows past the list are hidden and get
// index -1, which UpdateRows skips.
void MusicRoom_FillRows(MusicRoom* m, int32_t top) {
  for (int i = 0; i < MUSIC_LIST_ROWS; ++i) {
    MusicRoomRow* row = &m->rows[i];
    const int32_t n = top + i;
    if (n < 0 || n >= m->track_count || n >= MUSIC_TRACK_MAX) {
      row->index = -1;
      row->track = -1;
      Part_Show(&row->part, 0);
      continue;
    }
    row->index = n;
    row->track = MUSIC_TRACK_TABLE[n];
    const FloatPair src{640.0f, static_cast<float>(MUSIC_ROW_HEIGHT * n)};
    Part_SetSourcePos(&row->part, &src);
    Part_Show(&row->part, 1);
  }
}

void MusicRoom_TaskMain() { MusicRoom_Update(static_cast<MusicRoom*>(Task_GetBuffer())); }

void MusicRoom_Update(MusicRoom* m) {
  // Once leaving is set, nothing runs while the title scene is requested.
  if (m->leaving) return;
  // Closing and opening each take the whole update, and the mouse is not read during them; opening
  // counts up from 0 until AnimOpening returns -1.
  if (m->closing) {
    if (AnimClosing(m) == -1) {
      m->leaving = 1;
      System_RequestScene(SCENE_TITLE, 1);
    }
    return;
  }
  if (m->opening >= 0) {
    m->opening = AnimOpening(m);
    return;
  }
  const int32_t* mouse = Key_GetMousePos();
  m->mouse[0] = mouse[0];
  m->mouse[1] = mouse[1];
  // While music plays, cancel only stops it and keeps the selection; with nothing playing, it
  // hides the bars and starts closing.
  if (Key_CheckClick(CLICK_CANCEL)) {
    if (m->playing) {
      Stop(m);
    } else {
      Part_Show(&m->playing_bar, 0);
      Part_Show(&m->hover_bar, 0);
      m->closing = 1;
    }
    return;
  }
  UpdateButtons(m);
  UpdateScroll(m);
  UpdateRows(m);
  UpdateExit(m);
}
