// The sound library object: 300 sound-effect slots and three groups of 30
// streams (voices of the installed voice archive, music, voices of the data
// folder). Only the game's sound control calls it, with the slot numbers it hands
// out. A slot number outside its group does nothing and answers -1 (0 for the
// playing queries).
#pragma once
#include <cstdint>

#include "platform/OggSound.h"
#include "platform/TalvinSoundStream.h"

class LibDSound {
 public:
  static constexpr int kSeSlots = 300;
  static constexpr int kStreamSlots = 30;

  LibDSound();
  // The platform start-up's factory: a new object with Init done, or null (the object
  // freed) when Init failed.
  static LibDSound* Create();
  // Joins every play thread (data-folder voices, music, archive voices).
  virtual ~LibDSound();
  LibDSound(const LibDSound&) = delete;
  LibDSound& operator=(const LibDSound&) = delete;

  // Clears the head words, resets the 90 streams and the 300 statics; 0.
  virtual int Init();
  // Stops every voice and music stream (joining their threads), tears the streams
  // down and releases every effect; 0.
  virtual int Release();

  // Sound effects of archive 03. LoadSe answers the slot it loaded into, also when
  // the load failed (the slot then stays free), or -1 when all slots hold a sound.
  virtual int LoadSe(int entry);
  virtual int PlaySe(int slot, int loop);
  // wait 0: stops at once; otherwise 0 when a playing sound was stopped, else -1.
  virtual int StopSe(int slot, int wait);
  virtual int ReleaseSe(int slot);
  // The volume stored in the slot, or -1 for a slot outside the table.
  virtual int SetSeVolume(int slot, double volume);
  // 1 when the slot holds a loaded sound.
  virtual int IsSeLoaded(int slot);

  // Music of archive 02: the next slot of the group in turn; the slot used.
  virtual int PlayBgm(int entry, int loop);
  virtual int StopBgm(int slot);
  virtual int SetBgmVolume(int slot, double volume);
  // Holds until that playback closes, so it is set after PlayBgm.
  virtual int SetBgmLoopStart(int slot, uint32_t sample);

  // Voices of the installed voice archive (paths from the core). When either file
  // is missing, voices are off for the rest of the run (with a box in windowed
  // mode) and every voice call answers -1 (0 for IsVoicePlaying).
  virtual int PlayVoice(int entry, int loop);
  virtual int StopVoice(int slot);
  virtual int SetVoiceVolume(int slot, double volume);
  virtual int IsVoicePlaying(int slot);

  // Voices of archive 10.
  virtual int PlayData10Voice(int entry, int loop);
  virtual int StopData10Voice(int slot);
  virtual int SetData10VoiceVolume(int slot, double volume);
  virtual int IsData10VoicePlaying(int slot);

  // Fades out every voice of both groups and joins its play thread; 1.
  virtual int StopAllVoices();

  int32_t VoicesDisabled() const { return m_bVoicesDisabled; }
  // The slots, for the platform's own checks and tests.
  CTalvinOggStatic& Se(int slot) { return m_se[slot]; }
  CTalvinOggStream& VoiceStream(int slot) { return m_voice[slot]; }
  CTalvinOggStream& BgmStream(int slot) { return m_bgm[slot]; }
  CTalvinOggStream& Data10Stream(int slot) { return m_data10[slot]; }

 private:
  static bool IsSeSlot(int slot) { return slot >= 0 && slot < kSeSlots; }
  static bool IsStreamSlot(int slot) { return slot >= 0 && slot < kStreamSlots; }
  // Starts entry in the group's next slot; the slot used.
  static int PlayInGroup(CTalvinOggStream* group, int32_t* next, const char* data_path,
                         const char* index_path, int entry, int loop);
  static int SetStreamVolume(CTalvinOggStream* group, int slot, double volume);

  int32_t m_bVoicesDisabled = 0;
  int32_t m_nSpare = 0;
  int32_t m_nNextBgm = 0;
  int32_t m_nNextVoice = 0;
  int32_t m_nNextData10 = 0;
  CTalvinOggStatic m_se[kSeSlots];
  // Destroyed in reverse order: data-folder voices, music, archive voices.
  CTalvinOggStream m_voice[kStreamSlots];
  CTalvinOggStream m_bgm[kStreamSlots];
  CTalvinOggStream m_data10[kStreamSlots];
};

// The sound library of the running program; null until the platform start-up
// creates it.
extern LibDSound* lpLibDSound;
