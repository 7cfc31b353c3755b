// The animation engine's records, shared by the manager, the player, its commands
// and the effect tasks: one manager with 16 channels, each channel one player task
// for the whole battle with 20 sprite slots in the 3D scene.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "battle/anime.h"
#include "battle/anime_format.h"

constexpr int ANIME_VRAM_POOL_MAX = 64;
constexpr int ANIME_TEXTURE_MAX = 256;
constexpr int ANIME_SOUND_MAX = 256;

enum AnimeState : int16_t {
  ANIME_STATE_IDLE = 0,
  ANIME_STATE_START = 1,
  ANIME_STATE_RUN = 2,
  ANIME_STATE_FINISHED = 3,
  ANIME_STATE_HELD = 5,
  ANIME_STATE_START_HELD = 6,
};

struct AnimeVramEntry {
  int16_t vram_texture = -1;
  int16_t work_texture = -1;  // blank picture restored into the entry while it is free
  int16_t in_use = 0;
  int16_t size = 0;
};

struct AnimeManager {
  int16_t initialised = 0;
  int16_t ready = 0;
  int16_t stage_task = -1;
  int16_t battle_task = -1;
  AnimeVramEntry vram_pool[ANIME_VRAM_POOL_MAX];
  int16_t vram_count = 0;
  int16_t channel_task = -1;
  int32_t hold = 0;
};
extern AnimeManager g_AnimeManager;

struct AnimeChannelTask {
  int16_t pending[ANIME_CHANNEL_MAX];
  AnimeScript* script[ANIME_CHANNEL_MAX];  // owned until the player takes it
  int16_t chara_no[ANIME_CHANNEL_MAX];
  float origin[ANIME_CHANNEL_MAX][3];
  int16_t player_task[ANIME_CHANNEL_MAX];
};

struct AnimeSlot {
  int16_t sprite = -1;
  int16_t shadow = -1;
  int16_t carrier = -1;
  int16_t shadow_pivot = -1;
  int16_t shadow_mount = -1;
  int16_t shadow_on = 0;
};

struct AnimePlayer {
  int16_t channel;
  int16_t state;
  int16_t frame_counter;
  int16_t signal;
  float signal_value[3];
  int16_t chara_no;
  int16_t stop_request;
  float origin[3];
  int16_t textures[ANIME_TEXTURE_MAX];
  int16_t texture_count;
  int16_t sounds[ANIME_SOUND_MAX];
  int16_t sound_count;
  AnimeSlot slots[ANIME_SLOT_MAX];
  AnimeScript* script;  // owned; null when none
};

// Manager operations beyond what the playback calls.
void Anime_SetReady();
int16_t Anime_GetState(int16_t channel);
int16_t Anime_AllocVram(int16_t texture);
void Anime_FreeVram(int16_t vram_texture);
AnimePlayer* Anime_GetPlayer(int16_t channel);  // null for -1, 16 and up, or before ready
void Anime_ShowStage();
void Anime_HideStage();
void Anime_BrightenStage(int16_t step, int16_t frames);
void Anime_DarkenStage(int16_t step, int16_t frames);
// u and v in thousandths, as the stage takes them (Stage_SetScroll and the like).
void Anime_SetStageScroll(float u, float v);
void Anime_SetStageScrollAccel(float u, float v);
void Anime_SetStageScrollSpeed(float u, float v);
void Anime_StopStageScroll();

// The player.
void AnimePlayer_Task();
void AnimePlayer_Init(AnimePlayer* player);
void AnimePlayer_Start(AnimePlayer* player, AnimeScript* script, int16_t chara_no, const float origin[3]);
void AnimePlayer_SetOrigin(AnimePlayer* player, const float origin[3]);
void AnimePlayer_Run(AnimePlayer* player);
void AnimePlayer_Replay(AnimePlayer* player);
void AnimePlayer_RequestStop(AnimePlayer* player);
int16_t AnimePlayer_TakeSignal(AnimePlayer* player, float out[3]);
void AnimePlayer_GetSlotPosition(AnimePlayer* player, int16_t slot, float out[3]);
void AnimePlayer_Shift(AnimePlayer* player, const float vec[3]);
void AnimePlayer_Clear(AnimePlayer* player);
void AnimePlayer_Step(AnimePlayer* player);
void AnimePlayer_Preload(AnimePlayer* player);
// Shows table entry `index` on the slot's sprite as command 5 does; an index outside
// the table or an entry that failed to load leaves the picture as it is.
void AnimePlayer_ShowPicture(AnimePlayer* player, AnimeSlot* slot, int index);

// The effect tasks. Each Start creates a child of the running task.
void AnimeFx_StartMove(AnimeSlot* slot, int16_t dx, int16_t dy, int16_t dz, int16_t n);
void AnimeFx_StartRotate(AnimeSlot* slot, int16_t rx, int16_t ry, int16_t rz, int16_t n);
void AnimeFx_StartScale(AnimeSlot* slot, int16_t sx, int16_t sy, int16_t sz, int16_t n);
void AnimeFx_StartFade(AnimeSlot* slot, int16_t delta, int16_t n);
void AnimeFx_StartHop(AnimeSlot* slot, int16_t height, int16_t quarter_waves, int16_t distance,
                      int16_t frames);
void AnimeFx_StartFlip(AnimePlayer* player, AnimeSlot* slot, int16_t first, int16_t count,
                       int16_t per_picture);
void AnimeFx_StartFlipLoop(AnimePlayer* player, AnimeSlot* slot, int16_t first, int16_t count,
                           int16_t per_picture, int16_t cycles);
void AnimeFx_StartCameraShake(int16_t amplitude, int16_t n);
void AnimeFx_StartCameraTurn(int16_t pitch_step, int16_t yaw_step, int16_t distance_step, int16_t n);
void AnimeFx_StartCameraMove(int16_t dx, int16_t dy, int16_t dz, int16_t n);
void AnimeFx_StartShift(AnimeSlot* slot, int16_t dx, int16_t dy, int16_t dz, int16_t n);

// The commands by number; the slot is the record's, 0 when outside 0..19.
using AnimeCommandHandler = void (*)(AnimePlayer* player, AnimeSlot* slot, const AnimeCommand& command);
// Null for the numbers no script holds; one entry for each of the format's rows
// (battle/anime_format.h), held to them when the table is compiled.
extern const std::array<AnimeCommandHandler, ANIME_COMMAND_SLOTS> ANIME_COMMAND_TABLE;
