// The battle's animation manager as the battle scene and its playback call it: 16
// channels, each playing one animation script (archive 06) for a character, held
// after loading until it is run; and the battle messages, voices and the portrait
// that the playback and the scripts show.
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

// Line n (from 1) of the character's battle lines into the message window at `speed`
// frames a character: 0 when shown, 1 when nothing was (n < 0 clears the window).
int16_t Anime_ShowBattleMessage(int16_t chara_no, int16_t n, int16_t speed);
// 1 when line n cannot be read or says nothing.
int16_t Anime_IsBattleMessageEmpty(int16_t chara_no, int16_t n);
// The voice of line n, unless the player turned the battle voices off.
void Anime_PlayBattleVoice(int16_t chara_no, int16_t n);
// Unit 0..5 into the battle's portrait box; -1 blanks it.
void Anime_ShowPortrait(int16_t unit);
