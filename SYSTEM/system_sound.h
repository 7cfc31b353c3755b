// Sound control for game code: one current music piece that a repeated request
// leaves playing, a cache from the game's sound-effect numbers to loaded effects,
// one current voice with its source, and the three volumes of the system save.
// Everything goes to the sound library object; without one, sounds are skipped
// (a voice request shows the assertion box first).
#pragma once
#include <cstdint>

constexpr int BGM_LOOP_TABLE_MAX = 32;
constexpr int SE_TABLE_MAX = 328;
constexpr int SYSTEM_VOICE_TABLE_MAX = 56;
constexpr int SE_CACHE_MAX = 1024;
// System_Init clears this many cache entries; the rest are reached only by count.
constexpr int SE_CACHE_INIT = 256;

// The system sounds that every screen shares: a choice taken (also a window hidden,
// a yes, a next page), a choice withdrawn (a no, a page closed), a choice refused
// (a locked item, a squad that cannot act) and the cursor moved onto another choice
// (a button, a row, a menu item).
constexpr int16_t SE_DECIDE = 238;
constexpr int16_t SE_CANCEL = 254;
constexpr int16_t SE_REFUSED = 237;
constexpr int16_t SE_CURSOR_MOVE = 255;

// Loop-start sample by music number (0: from the start).
extern const uint32_t BGM_LOOP_TABLE[BGM_LOOP_TABLE_MAX];
// Sound-effect number -> entry of archive 03.
extern const uint16_t SE_TABLE[SE_TABLE_MAX];
// System voice index -> entry of archive 10.
extern const uint16_t SYSTEM_VOICE_TABLE[SYSTEM_VOICE_TABLE_MAX];

struct SeCacheEntry {
  int16_t se;    // sound-effect number, -1 freed
  int32_t slot;  // static slot of the sound library, -1 none (or a load that failed)
};

// The sound handles and the SE cache of the system object.
struct SoundControl {
  int16_t prev_bgm;
  int16_t cur_bgm;
  int32_t bgm_slot;
  int16_t prev_voice;
  int16_t cur_voice;
  int32_t voice_slot;
  int32_t voice_source;  // 0 the installed voice archive, otherwise archive 10
  SeCacheEntry se_cache[SE_CACHE_MAX];
  uint16_t se_count;
};
extern SoundControl g_SoundControl;

// Start-up: the first SE_CACHE_INIT cache entries freed; the music and voice
// words -1 and the voice source 0.
void Sound_InitSeCache();
void Sound_InitWords();

void Sound_PlayBgm(int16_t bgm, int16_t unused, int16_t loop);
int Sound_StopBgm();
void Sound_CacheSe(int16_t se);
void Sound_PlaySe(int16_t se);
void Sound_PlaySeLoop(int16_t se);
void Sound_StopSe(int16_t se);
void Sound_ReleaseAllSe();
void Sound_RequestSeRelease();
void Sound_PlayVoice(int16_t voice, int16_t source);
void Sound_PlaySystemVoice(int16_t index);
int Sound_StopVoice();
int Sound_IsVoicePlaying();
int16_t Sound_GetBgmVolume();
int16_t Sound_GetSeVolume();
int16_t Sound_GetVoiceVolume();
void Sound_SetBgmVolume(int16_t volume);
void Sound_SetSeVolume(int16_t volume);
void Sound_SetVoiceVolume(int16_t volume);
