// The battle's animation manager as the battle scene and its playback call it: 16
// channels, each playing one animation script (archive 06) for a character, held
// after loading until it is run. The battle's lines, voices and portrait that the
// playback and the scripts show are the scene's (anime_messages.h).
#pragma once
#include <cstdint>

constexpr int ANIME_CHANNEL_MAX = 16;

// Called by the battle's entry once the stage task exists; the battle task is where
// the portrait goes (Anime_ShowPortrait).
void Anime_Init(int16_t stage_task, int16_t battle_task);
// Clears every channel; the scene switch calls it before it destroys the tasks.
void Anime_StopAll();
void Anime_SetHold(int32_t flag);
int32_t Anime_GetHold();
// The battle task handed to Anime_Init, -1 before it.
int16_t Anime_GetBattleTask();

// The channel the script was queued on (channel -1: the lowest free one), or -1 when
// it was not started: a negative script number, no free channel.
int16_t Anime_Play(int16_t script_no, int16_t chara_no, int16_t channel, float x, float y, float z);
void Anime_Run(int16_t channel);
void Anime_Stop(int16_t channel);
// 1 once when the channel's script has ended (the channel is then free), and always
// for channel -1; else 0.
int16_t Anime_CheckFinished(int16_t channel);
// 1 when the script raised its signal since the last poll, with the signal's three
// values in out; every poll clears the signal.
int16_t Anime_PollSignal(int16_t channel, float out[3]);
void Anime_GetSlotPosition(int16_t channel, int16_t slot, float out[3]);
// A null vector places the carriers at the origin.
void Anime_SetOrigin(int16_t channel, const float vec[3]);
void Anime_Shift(int16_t channel, const float vec[3]);
void Anime_Replay(int16_t channel);
