// The pieces of the ending scene: its tables, the time lookups, the heroine and the
// portraits, the rolls and the slot loading. The scene's tests use them directly.
#pragma once
#include <cstdint>

#include "adv/ending/ending.h"

// ---- Tables -----------------------------------------------------------------------
// Rows of int32 columns, column 0 the time in ms, sorted by time.
// {start, section state}
constexpr int ENDING_TIMELINE_ROWS = 10;
extern const int32_t ENDING_TIMELINE[ENDING_TIMELINE_ROWS][2];

// {time, picture, alpha}
constexpr int ENDING_TELOP_ROWS = 16;
extern const int32_t ENDING_TELOP_KEYS[ENDING_TELOP_ROWS][3];
constexpr int ENDING_CAST_TELOP_ROWS = 3;
extern const int32_t ENDING_CAST_TELOP_KEYS[ENDING_CAST_TELOP_ROWS][3];
constexpr int ENDING_CAST_TITLE_ROWS = 3;
extern const int32_t ENDING_CAST_TITLE[ENDING_CAST_TITLE_ROWS][3];
// {time, portrait index, alpha 1, alpha 2, alpha 3, alpha 4, background level}
constexpr int ENDING_CHARA1_ROWS = 49;
extern const int32_t ENDING_CHARA1[ENDING_CHARA1_ROWS][7];
constexpr int ENDING_CHARA2_ROWS = 25;
extern const int32_t ENDING_CHARA2[ENDING_CHARA2_ROWS][7];
// {time, name A, alpha A, name B, alpha B}
constexpr int ENDING_CAST_NAME_ROWS = 37;
extern const int32_t ENDING_CAST_NAMES[ENDING_CAST_NAME_ROWS][5];
// {time, alpha 1, alpha 2, alpha 3}
constexpr int ENDING_PHOTO_ROWS = 9;
extern const int32_t ENDING_PHOTO_KEYS[ENDING_PHOTO_ROWS][4];

constexpr int ENDING_CHRONOLOGY_ITEMS = 4;
extern const EndingRollItem ENDING_CHRONOLOGY_ROLL[ENDING_CHRONOLOGY_ITEMS];

// The sprite table: {x, y, u, v, width, height, texture size}.
extern const float ENDING_SPRITES[ENDING_TABLE_SLOTS][7];

// ---- Time lookups -------------------------------------------------------------------
// The row i of n rows (stride int32 columns, the time first) with time[i] <= t <
// time[i + 1]; -1 when there is none (fewer than two rows, t before the first row or
// at or after the last).
int Ending_FindRow(const int32_t* rows, int n, int stride, int32_t t);
// The keyframe row at t: columns 1 to cols - 1 into out; a column in `held` (bit c for
// column c) is taken from the earlier row, the others interpolated linearly by time
// and truncated. No row: held columns ENDING_NO_PICTURE, the others 0; false.
bool Ending_Keyframe(const int32_t* rows, int n, int cols, uint32_t held, int32_t t, int32_t* out);
// The same on a table of the above: its row count and columns, and the room for the
// columns after the time, come from the types.
template <int N, int C>
bool Ending_Keyframe(const int32_t (&rows)[N][C], uint32_t held, int32_t t, int32_t (&out)[C - 1]) {
  return Ending_Keyframe(&rows[0][0], N, C, held, t, out);
}

// ---- Heroine and portraits ----------------------------------------------------------
// The heroine of the finished game from the game flags (3 when none is set).
int32_t Ending_HeroineIndex();
// 1 when the game flag that marks the loss is clear.
uint8_t Ending_Survivor();
// The portrait of index 1 to 9 (1 to 6: the heroines other than the chosen one);
// ENDING_NO_PICTURE for any other index.
EndingPortrait Ending_PortraitFor(int32_t index, int32_t heroine, uint8_t survivor);

// ---- Rolls --------------------------------------------------------------------------
void Ending_SetupRoll(EndingRecord* r, const EndingRollItem* items, int32_t count, int32_t duration);
// The y of the first item before its advance at roll time t.
int32_t Ending_RollTop(const EndingRecord* r, int32_t t);

// ---- Sprites and slots --------------------------------------------------------------
// Makes slot s's sprite (or remakes its quad) showing (u, v, w, h) of a texture of
// `size` at (x, y); a new sprite is hidden at alpha 0.
void Ending_MakeSprite(EndingRecord* r, int s, float x, float y, float u, float v, float w, float h,
                       int32_t size);
// Gives the slot a picture to load (copy: into a work texture too).
void Ending_RequestPicture(EndingRecord* r, int s, uint16_t picture, bool copy);
// Loads what the slots request; false when a load or a free work texture was missing
// (the requests left stay set for the next frame).
bool Ending_LoadSlots(EndingRecord* r);
// Gives up what the slots' release flags ask for.
void Ending_ReleaseSlots(EndingRecord* r);
// Hands each sprite its slot's texture and shows the sprites that want to be seen
// and have a texture to show.
void Ending_PresentSlots(EndingRecord* r);
