// The map's phase numbers, and what its showing phases share: their sound numbers, the
// input that moves them on and their refusal of arguments they cannot show.
#pragma once
#include <cstdint>

struct MapScene;

// The map's phases in the order of MAP_PHASE_TABLE. The numbers are those of the
// phase-event records in the saved queue and in the map's event data, so they never
// move.
enum MapPhase : int16_t {
  MAP_PHASE_SCRIPT = 1,
  MAP_PHASE_PLAY = 2,
  MAP_PHASE_BANNER = 3,
  MAP_PHASE_TO_ADV = 4,
  MAP_PHASE_HAND_OVER = 5,
  MAP_PHASE_POINT_BEACON = 6,
  MAP_PHASE_EMPHASIS = 7,
  MAP_PHASE_NEW_SQUAD = 8,
  MAP_PHASE_REMOVE_SQUAD = 9,
  MAP_PHASE_BATTLE_SETUP = 10,
  MAP_PHASE_NOTICE = 11,
  MAP_PHASE_EVENTS = 12,
  MAP_PHASE_DIALOG = 13,
  MAP_PHASE_CAPTION = 14,
  MAP_PHASE_TO_SCENARIO = 15,
  MAP_PHASE_RESULT = 16,
  MAP_PHASE_TINT = 17,
  MAP_PHASE_BLINK = 18,
  MAP_PHASE_VIEW = 19,
  MAP_PHASE_LOAD_STAGE = 20,
  MAP_PHASE_SAVE_PROMPT = 21,
  MAP_PHASE_MARKER_EFFECT = 22,
  MAP_PHASE_SET_ACTED = 23,
  MAP_PHASE_BATTLE_AT_POINT = 24,
  MAP_PHASE_REWARD_CHOICE = 25,
};
constexpr int MAP_PHASE_MAX = MAP_PHASE_REWARD_CHOICE;

// Sound effects.
constexpr int16_t MAP_SE_RESULT_COUNT = 68;
constexpr int16_t MAP_SE_PLAYER_SIDE = 239;
constexpr int16_t MAP_SE_NOTICE = 243;
constexpr int16_t MAP_SE_CONSTRUCTION = 244;
constexpr int16_t MAP_SE_BATTLE_BANNER = 245;
// System voices.
constexpr int16_t MAP_VOICE_TURN = 21;  // + 0 or 1
constexpr int16_t MAP_VOICE_BATTLE_ATTACK = 23;
constexpr int16_t MAP_VOICE_BATTLE_DEFEND = 25;
constexpr int16_t MAP_VOICE_RESULT = 36;
constexpr int16_t MAP_VOICE_BASE_HELD = 47;
constexpr int16_t MAP_VOICE_BASE_LOST = 48;
// Pictures.
constexpr int16_t MAP_PICTURE_BANNERS = 9806;  // + pair, two banners a picture
constexpr int16_t MAP_PICTURE_SIDE_PLAYER = 9707;
constexpr int16_t MAP_PICTURE_SIDE_ENEMY = 9697;
constexpr int16_t MAP_PICTURE_CAPTION = 9708;       // + caption below 101
constexpr int16_t MAP_PICTURE_CAPTION_LATE = 9638;  // + caption from 101
constexpr int16_t MAP_PICTURE_GAME_OVER = 8975;
constexpr int16_t MAP_PICTURE_RESULT = 9805;
constexpr int16_t MAP_CAPTION_GAME_OVER = 1000;
constexpr int16_t MAP_BGM_GAME_OVER = 22;

// The board in grey `level` (held to 0..255).
void Map_SetBoardLevel(MapScene* scene, int level);
// A click or Return this frame.
bool Map_ClickOrReturn();
// Logs the argument a phase cannot show and pops the phase.
void Map_RefuseShow(MapScene* scene, const char* what, int16_t value);
// Keeps the phase at its frame until a click or Return; true on the frame it comes.
bool Map_WaitForClick(MapScene* scene);
// Copies the picture into the texture of the map script's first portrait slot, which
// the caption and the result screen show; that texture, -1 when the picture is missing.
int16_t Map_CopyToScriptSheet(MapScene* scene, int16_t picture);
