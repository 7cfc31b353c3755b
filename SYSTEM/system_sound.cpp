/*
 * Plays music, sound effects and voices through the library behind lpLibDSound and keeps what
 * plays in g_SoundControl, with the three volumes in the system save (g_System.sys). An effect
 * number indexes SE_TABLE for the number handed to the library; loaded effects are cached by
 * number, so Sound_CacheSe loads each at most once and later plays reuse its slot until
 * Sound_ReleaseAllSe. Every slot and current-number word uses -1 for none, and each call works on,
 * or returns early with, a null library, so sound can be absent.
 */
#include "SYSTEM/system_sound.h"

#include "SYSTEM/system.h"
#include "platform/AppLog.h"
#include "platform/LibDSound.h"

// clang-format off
const uint16_t SE_TABLE[328] = {
    70, 73, 64, 60, 62, 47, 50, 65, 59, 66, 49, 67,  // 0
    58, 57, 46, 45, 48, 68, 61, 71, 51, 52, 55, 56,  // 12
    63, 69, 72, 53, 54, 74, 81, 77, 99, 76, 82, 94,  // 24
    95, 96, 78, 83, 88, 104, 97, 98, 86, 92, 90, 91,  // 36
    93, 103, 105, 79, 85, 87, 101, 102, 75, 89, 80, 84,  // 48
    100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,  // 60
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,  // 72
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,  // 84
    35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 106, 107,  // 96
    108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,  // 108
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131,  // 120
    132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,  // 132
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155,  // 144
    156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167,  // 156
    168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179,  // 168
    180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,  // 180
    192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203,  // 192
    204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215,  // 204
    216, 217, 218, 219, 220, 221, 225, 227, 228, 226, 224, 222,  // 216
    223, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241,  // 228
    242, 243, 244, 245, 246, 247, 248, 249, 251, 328, 230, 266,  // 240
    326, 325, 252, 253, 256, 259, 261, 262, 263, 255, 260, 264,  // 252
    265, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277,  // 264
    278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289,  // 276
    290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301,  // 288
    302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313,  // 300
    314, 315, 316, 257, 258, 254, 317, 318, 319, 320, 321, 322,  // 312
    323, 324, 329, 0,  // 324
};
const uint16_t SYSTEM_VOICE_TABLE[56] = {
    2401, 2403, 2407, 2446, 2407, 2402, 2404, 2408, 2447, 2407, 2402, 2405,  // 0
    2409, 2448, 2407, 2402, 2406, 2410, 2449, 2407, 2411, 2412, 2413, 2414,  // 12
    2415, 2416, 2417, 2418, 2419, 2420, 2421, 2422, 2423, 2424, 2425, 2426,  // 24
    2427, 2428, 2429, 2430, 2431, 2432, 2433, 2434, 2435, 2436, 2437, 2438,  // 36
    2439, 2440, 2441, 2442, 2443, 2444, 2445, 0,  // 48
};
// The loop start handed to SetBgmLoopStart for each music number; a zero entry passes 0, the same
// as a number past the table.
const uint32_t BGM_LOOP_TABLE[32] = {
    75345, 365785, 394363, 394765, 1226, 842, 530900, 0, 212374, 222670,  // 0
    283916, 0, 339686, 652504, 314838, 395507, 294378, 420213, 147519, 303891,  // 10
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 20
    0, 0,  // 30
};
// clang-format on

SoundControl g_SoundControl = [] {
  // Runs during static initialisation, so the -1 "none" words already hold before any sound call;
  // value-initialisation leaves se_count at 0.
  SoundControl s{};
  s.prev_bgm = s.cur_bgm = -1;
  s.bgm_slot = -1;
  s.prev_voice = s.cur_voice = -1;
  s.voice_slot = -1;
  // Every entry of the whole cache is marked free here, not only the first SE_CACHE_INIT.
  for (SeCacheEntry& e : s.se_cache) e = {-1, -1};
  return s;
}();

namespace {

SoundControl& S() { return g_SoundControl; }
SystemSave& Volumes() { return g_System.sys; }

// The cache entry of an effect number, or null.
SeCacheEntry* FindSe(int16_t se) {
  // Only the first se_count entries are searched. Sound_CacheSe adds a number only when this
  // misses it, so each number has at most one entry.
  for (uint16_t i = 0; i < S().se_count; ++i)
    if (S().se_cache[i].se == se) return &S().se_cache[i];
  return nullptr;
}

// Loads an effect and answers its slot; -1 when the library has none left or the
// load failed (a failed load's slot stays free and another effect may take it).
int32_t LoadSe(int16_t se) {
  // Callers have checked se with IsSeNumber, so SE_TABLE[se] stays in range.
  LibDSound* lib = lpLibDSound;
  if (!lib) return -1;
  const int slot = lib->LoadSe(SE_TABLE[se]);
  return slot >= 0 && lib->IsSeLoaded(slot) ? slot : -1;
}

// The slot of a cached, loaded effect, or -1.
int32_t LoadedSlot(int16_t se) {
  // Caching first makes a play load its effect on demand; a failed load leaves the entry's slot at
  // -1, and this answers -1.
  Sound_CacheSe(se);
  const SeCacheEntry* e = FindSe(se);
  return e ? e->slot : -1;
}

bool IsSeNumber(int16_t se) {
  if (se >= 0 && se < SE_TABLE_MAX) return true;
  APP_LOG(0, "sound effect %d is not in the table\n", se);
  return false;
}

void PlaySe(int16_t se, int loop) {
  LibDSound* lib = lpLibDSound;
  if (!lib || !IsSeNumber(se)) return;
  const int32_t slot = LoadedSlot(se);
  if (slot < 0) return;
  // The volume is set again on every play, so a volume stored while the effect was idle applies to
  // its next play.
  lib->SetSeVolume(slot, Volumes().se_volume);
  lib->PlaySe(slot, loop);
}

}  // namespace

void Sound_InitSeCache() {
  // Resets entries only, leaving se_count as it stands.
  for (int i = 0; i < SE_CACHE_INIT; ++i) S().se_cache[i] = {-1, -1};
}

void Sound_InitWords() {
  S().prev_bgm = S().cur_bgm = -1;
  S().bgm_slot = -1;
  S().prev_voice = S().cur_voice = -1;
  S().voice_slot = -1;
  S().voice_source = 0;
}

// ---- Music ----

void Sound_PlayBgm(int16_t bgm, int16_t, int16_t loop) {
  LibDSound* lib = lpLibDSound;
  // -1 stops the music and moves the current number to prev_bgm; with nothing playing it changes
  // nothing.
  if (bgm == -1) {
    if (S().bgm_slot != -1) {
      if (lib) lib->StopBgm(S().bgm_slot);
      S().prev_bgm = S().cur_bgm;
      S().cur_bgm = -1;
      S().bgm_slot = -1;
    }
    return;
  }
  // The piece asked for already plays: it goes on without a break.
  if (bgm == S().cur_bgm) return;
  // Switching pieces stops the old slot without touching prev_bgm; only a stop records it.
  if (S().bgm_slot != -1) {
    if (lib) lib->StopBgm(S().bgm_slot);
    S().bgm_slot = -1;
  }
  if (lib) {
    S().bgm_slot = lib->PlayBgm(bgm, loop);
    // Numbers past the table loop from the start.
    const uint32_t loop_start = bgm >= 0 && bgm < BGM_LOOP_TABLE_MAX ? BGM_LOOP_TABLE[bgm] : 0;
    lib->SetBgmLoopStart(S().bgm_slot, loop_start);
    lib->SetBgmVolume(S().bgm_slot, Volumes().bgm_volume);
  }
  // The number is recorded even without a library.
  S().cur_bgm = bgm;
}

int Sound_StopBgm() {
  if (S().bgm_slot != -1) {
    if (LibDSound* lib = lpLibDSound) lib->StopBgm(S().bgm_slot);
    S().prev_bgm = S().cur_bgm;
    S().cur_bgm = -1;
    S().bgm_slot = -1;
  }
  // Always answers -1, whether or not music was playing.
  return -1;
}

// ---- Sound effects ----

void Sound_CacheSe(int16_t se) {
  if (!IsSeNumber(se)) return;
  if (SeCacheEntry* e = FindSe(se)) {
    // A load that failed is tried again rather than left pointing at a free slot.
    if (e->slot == -1) e->slot = LoadSe(se);
    return;
  }
  // When the cache is full, the effect is neither loaded nor played; the numbers already cached
  // keep working.
  if (S().se_count >= SE_CACHE_MAX) {
    APP_LOG(0, "sound effect cache full: %d not loaded\n", se);
    return;
  }
  S().se_cache[S().se_count] = {se, LoadSe(se)};
  ++S().se_count;
}

void Sound_PlaySe(int16_t se) { PlaySe(se, -1); }

void Sound_PlaySeLoop(int16_t se) { PlaySe(se, 0); }

void Sound_StopSe(int16_t se) {
  const SeCacheEntry* e = FindSe(se);
  if (!e || e->slot == -1) return;
  // The slot stays loaded and cached, so the effect can play again without a load.
  if (LibDSound* lib = lpLibDSound) lib->StopSe(e->slot, 0);
}

void Sound_ReleaseAllSe() {
  LibDSound* lib = lpLibDSound;
  for (uint16_t i = 0; i < S().se_count; ++i) {
    SeCacheEntry& e = S().se_cache[i];
    if (lib && e.slot != -1) lib->ReleaseSe(e.slot);
    // Entries are cleared and se_count reset, so each effect is loaded again on its next play.
    e = {-1, -1};
  }
  S().se_count = 0;
}

// Only raises the request word; this call stops and releases nothing itself.
void Sound_RequestSeRelease() { g_System.se_release_request = 1; }

// ---- Voices ----

void Sound_PlayVoice(int16_t voice, int16_t source) {
  // Stopping first means a new voice never plays over the last one. If a slot was still held,
  // StopVoice also sets cur_voice to -1, so prev_voice below becomes -1; after
  // Sound_IsVoicePlaying has freed a finished slot, prev_voice gets the finished voice.
  Sound_StopVoice();
  if (voice == -1) return;
  LibDSound* lib = lpLibDSound;
  TALVIN_ASSERT(lpLibDSound);
  if (!lib) return;
  // Source 0 plays through PlayVoice; every other source plays through PlayData10Voice. The source
  // is kept so stop, query and volume calls use the matching functions.
  if (source == 0) {
    S().voice_slot = lib->PlayVoice(voice, -1);
    lib->SetVoiceVolume(S().voice_slot, Volumes().voice_volume);
  } else {
    S().voice_slot = lib->PlayData10Voice(voice, -1);
    lib->SetData10VoiceVolume(S().voice_slot, Volumes().voice_volume);
  }
  S().prev_voice = S().cur_voice;
  S().cur_voice = voice;
  S().voice_source = source;
}

void Sound_PlaySystemVoice(int16_t index) {
  if (index < 0 || index >= SYSTEM_VOICE_TABLE_MAX) {
    APP_LOG(0, "system voice %d is not in the table\n", index);
    return;
  }
  // System voices always play with source 1.
  Sound_PlayVoice(static_cast<int16_t>(SYSTEM_VOICE_TABLE[index]), 1);
}

int Sound_StopVoice() {
  if (S().voice_slot != -1) {
    if (LibDSound* lib = lpLibDSound) {
      const int32_t slot = S().voice_slot;
      if (S().voice_source == 0) {
        // Only a voice still playing is stopped; the words are cleared either way.
        if (lib->IsVoicePlaying(slot)) lib->StopVoice(slot);
      } else if (lib->IsData10VoicePlaying(slot)) {
        lib->StopData10Voice(slot);
      }
    }
    S().cur_voice = -1;
    S().prev_voice = -1;
    S().voice_slot = -1;
  }
  return -1;
}

int Sound_IsVoicePlaying() {
  if (S().voice_slot == -1) return 0;
  LibDSound* lib = lpLibDSound;
  const int playing = !lib                    ? 0
                      : S().voice_source == 0 ? lib->IsVoicePlaying(S().voice_slot)
                                              : lib->IsData10VoicePlaying(S().voice_slot);
  // A finished voice frees its slot here, so a later Sound_StopVoice does nothing and keeps
  // cur_voice. Without a library the answer is 0 and the slot is freed too.
  if (playing == 0) S().voice_slot = -1;
  return playing;
}

// ---- Volumes ----

int16_t Sound_GetBgmVolume() { return Volumes().bgm_volume; }
int16_t Sound_GetSeVolume() { return Volumes().se_volume; }
int16_t Sound_GetVoiceVolume() { return Volumes().voice_volume; }

void Sound_SetBgmVolume(int16_t volume) {
  LibDSound* lib = lpLibDSound;
  // The new volume reaches the playing slot at once and is stored for later plays.
  if (lib && S().bgm_slot != -1) lib->SetBgmVolume(S().bgm_slot, volume);
  Volumes().bgm_volume = volume;
}

void Sound_SetSeVolume(int16_t volume) {
  if (LibDSound* lib = lpLibDSound) {
    // Applies to every cached effect that has a loaded slot, including ones not playing now.
    for (uint16_t i = 0; i < S().se_count; ++i)
      if (S().se_cache[i].slot != -1) lib->SetSeVolume(S().se_cache[i].slot, volume);
  }
  Volumes().se_volume = volume;
}

void Sound_SetVoiceVolume(int16_t volume) {
  LibDSound* lib = lpLibDSound;
  // The voice functions are picked by voice_source, the same way Sound_PlayVoice picked them.
  if (lib && S().voice_slot != -1) {
    if (S().voice_source == 0)
      lib->SetVoiceVolume(S().voice_slot, volume);
    else
      lib->SetData10VoiceVolume(S().voice_slot, volume);
  }
  Volumes().voice_volume = volume;
}
