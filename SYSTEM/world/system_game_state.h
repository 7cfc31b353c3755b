// Game-state words through which the scenes hand information to each other (story
// chapter, difficulty, game-over cause, what the opening movie and the ending lead
// to, how the status and skill screens were opened and the characters they show one
// after the other, the map's resume word), and the new-game reset of the saved game
// state. The message window's text settings are set through the driver
// (SYSTEM/driver/text_settings.h), which reaches the window.
#pragma once
#include <cstdint>

// The story chapter; chapter 1 also restricts the map menu (code 2), any other lifts it.
void System_SetStoryChapter(int16_t chapter);
void System_SetDifficulty(int16_t difficulty);
int16_t System_GetGameOverCause();
void System_SetGameOverCause(int16_t cause);
int16_t System_GetScriptAfterMovie();
void System_SetScriptAfterMovie(int16_t script);
int16_t System_GetScriptAfterEnding();
void System_SetScriptAfterEnding(int16_t script);
int16_t System_GetMenuContext();
void System_SetMenuContext(int16_t context);
int16_t System_GetMenuChara();
void System_SetMenuChara(int16_t chara);
int16_t System_GetMapResume();
void System_SetMapResume(int16_t on);

// The character queue of the skill and status screens: 27 entries; a push into a full
// queue is dropped (logged), a pop of an empty one gives 0 and reads nothing.
void System_PushMenuCharaQueue(int16_t chara);
int16_t System_PopMenuCharaQueue();
int System_HasMenuCharaQueue();
void System_ClearMenuCharaQueue();

// The new-game values of the saved game state and of the words that go with it, on
// the campaign map whatever map the last game ended on.
void System_ResetGameState();
