// The battle's spoken lines, shown by the playback and by the animation scripts'
// message command: the battle scene's, so the animation engine links the scene.
#pragma once
#include <cstdint>

// Line n (from 1) of the character's battle lines into the message window at `speed`
// frames a character: 0 when shown, 1 when nothing was (n < 0 clears the window).
int16_t Anime_ShowBattleMessage(int16_t chara_no, int16_t n, int16_t speed);
// 1 when line n cannot be read or says nothing.
int16_t Anime_IsBattleMessageEmpty(int16_t chara_no, int16_t n);
// The voice of line n, unless the player turned the battle voices off.
void Anime_PlayBattleVoice(int16_t chara_no, int16_t n);
// 1 once the message window shows all of its line (or there is no window); 0 while it
// still types the line in, by frames.
int16_t Anime_IsBattleMessageWhole();
// Shows the line being typed in whole at once, as a click does.
void Anime_FinishBattleMessage();
// Unit 0..5 into the battle's portrait box; -1 blanks it.
void Anime_ShowPortrait(int16_t unit);
