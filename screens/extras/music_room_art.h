// The music room's pictures and list as its screen shows them: the track of each row,
// the device's atlas and frames, the list's rows. The screen and the demo's picture
// generator read the same numbers.
#pragma once
#include <cstdint>

constexpr int MUSIC_TRACK_MAX = 23;
constexpr int MUSIC_LIST_ROWS = 18;
// Music number of each list index.
inline constexpr int16_t MUSIC_TRACK_TABLE[MUSIC_TRACK_MAX] = {17, 20, 8,  3,  2, 19, 14, 9,  18, 12, 10, 6,
                                                               11, 5,  13, 15, 4, 7,  0,  16, 1,  21, 29};

constexpr int16_t MUSIC_ROOM_ATLAS = 10353;
constexpr int16_t MUSIC_ROOM_DEVICE_PICTURE = 10413;
constexpr int16_t MUSIC_ROOM_LEFT_PICTURE = 10414;
constexpr int16_t MUSIC_ROOM_RIGHT_PICTURE = 10418;
constexpr int16_t MUSIC_ROOM_NOTE_PICTURE = 10354;  // four in a row
constexpr int MUSIC_ROOM_NOTES = 4;
constexpr int MUSIC_ROOM_DEVICE_FRAMES = 7;
constexpr int MUSIC_ROOM_SIDE_FRAMES = 4;
inline constexpr int16_t MUSIC_ROOM_OPEN_PICTURES[MUSIC_ROOM_DEVICE_FRAMES] = {10386, 10387, 10388, 10389,
                                                                               10390, 10391, 10413};
inline constexpr int16_t MUSIC_ROOM_PLAY_PICTURES[MUSIC_ROOM_DEVICE_FRAMES] = {10391, 10392, 10393, 10394,
                                                                               10395, 10396, 10397};
inline constexpr int16_t MUSIC_ROOM_SIDE_PICTURES[2][MUSIC_ROOM_SIDE_FRAMES] = {{10414, 10415, 10416, 10417},
                                                                                {10418, 10419, 10420, 10421}};

// Frames of the opening (no input) and of the closing up to the scene request.
constexpr int MUSIC_ROOM_OPENING_FRAMES = 81;
constexpr int MUSIC_ROOM_CLOSING_FRAMES = 73;

// The first and the last row's y; the playing bar shows only between them.
constexpr int MUSIC_ROW_TOP = 71;
constexpr int MUSIC_ROW_HEIGHT = 20;
constexpr int MUSIC_ROW_BOTTOM = MUSIC_ROW_TOP + (MUSIC_LIST_ROWS - 1) * MUSIC_ROW_HEIGHT;
