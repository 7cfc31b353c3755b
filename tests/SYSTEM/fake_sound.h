// A sound library that plays nothing and writes every call into the call
// trace ("LibDSound::PlaySe(0,-1)"), so core tests read sound requests in order
// with the other services. Effects get slots in turn; a test can make loads fail
// or the table full, and say whether the current voice still plays.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "SYSTEM/system_sound.h"
#include "platform/LibDSound.h"
#include "tests/support/CallTrace.h"

class FakeSound : public LibDSound {
 public:
  int voice_playing = 0;    // the answer of both voice queries
  bool loads_fail = false;  // LoadSe gives a slot that holds nothing
  bool table_full = false;  // LoadSe gives -1

  void ResetFake() {
    voice_playing = 0;
    loads_fail = table_full = false;
    next_se_ = next_bgm_ = next_voice_ = next_data10_ = 0;
    loaded_.clear();
  }

  int Init() override { return 0; }
  int Release() override { return 0; }
  int LoadSe(int entry) override {
    Trace("LoadSe", entry);
    if (table_full) return -1;
    const int slot = next_se_++;
    if (!loads_fail) loaded_.insert(slot);
    return slot;
  }
  int PlaySe(int slot, int loop) override { return Trace("PlaySe", slot, loop), 0; }
  int StopSe(int slot, int wait) override { return Trace("StopSe", slot, wait), 0; }
  int ReleaseSe(int slot) override {
    loaded_.erase(slot);
    return Trace("ReleaseSe", slot), 0;
  }
  int SetSeVolume(int slot, double v) override { return Trace("SetSeVolume", slot, static_cast<int>(v)), 0; }
  int IsSeLoaded(int slot) override { return loaded_.count(slot) ? 1 : 0; }
  int PlayBgm(int entry, int loop) override {
    Trace("PlayBgm", entry, loop);
    return Next(next_bgm_);
  }
  int StopBgm(int slot) override { return Trace("StopBgm", slot), 0; }
  int SetBgmVolume(int slot, double v) override {
    return Trace("SetBgmVolume", slot, static_cast<int>(v)), 0;
  }
  int SetBgmLoopStart(int slot, uint32_t sample) override {
    return Trace("SetBgmLoopStart", slot, static_cast<int>(sample)), 0;
  }
  int PlayVoice(int entry, int loop) override {
    Trace("PlayVoice", entry, loop);
    return Next(next_voice_);
  }
  int StopVoice(int slot) override { return Trace("StopVoice", slot), 0; }
  int SetVoiceVolume(int slot, double v) override {
    return Trace("SetVoiceVolume", slot, static_cast<int>(v)), 0;
  }
  int IsVoicePlaying(int) override { return voice_playing; }
  int PlayData10Voice(int entry, int loop) override {
    Trace("PlayData10Voice", entry, loop);
    return Next(next_data10_);
  }
  int StopData10Voice(int slot) override { return Trace("StopData10Voice", slot), 0; }
  int SetData10VoiceVolume(int slot, double v) override {
    return Trace("SetData10VoiceVolume", slot, static_cast<int>(v)), 0;
  }
  int IsData10VoicePlaying(int) override { return voice_playing; }
  int StopAllVoices() override { return Trace("StopAllVoices"), 1; }

  // The fake every core test starts with, its calls cleared and the sound words
  // back at their start-up values.
  static FakeSound& Install() {
    static FakeSound* fake = new FakeSound;  // one for the whole run: 390 sound objects
    fake->ResetFake();
    g_SoundControl.se_count = 0;
    Sound_InitSeCache();
    Sound_InitWords();
    lpLibDSound = fake;
    return *fake;
  }

 private:
  static int Next(int& next) {
    if (next >= kStreamSlots) next = 0;
    return next++;
  }
  static void Trace(const char* name, int a = INT32_MIN, int b = INT32_MIN, int c = INT32_MIN) {
    char text[96];
    if (a == INT32_MIN)
      std::snprintf(text, sizeof text, "LibDSound::%s", name);
    else if (b == INT32_MIN)
      std::snprintf(text, sizeof text, "LibDSound::%s(%d)", name, a);
    else if (c == INT32_MIN)
      std::snprintf(text, sizeof text, "LibDSound::%s(%d,%d)", name, a, b);
    else
      std::snprintf(text, sizeof text, "LibDSound::%s(%d,%d,%d)", name, a, b, c);
    CallTrace().emplace_back(text);
  }

  int next_se_ = 0, next_bgm_ = 0, next_voice_ = 0, next_data10_ = 0;
  std::set<int> loaded_;
};

// How often sound effect se was played: the fake gives effects their slots in turn,
// so the loads in the trace tell which effect each slot holds.
inline int SePlaysInTrace(int16_t se) {
  std::map<int, int> slot_entry;
  int next_slot = 0, plays = 0;
  for (const std::string& line : CallTrace()) {
    int a = 0, b = 0;
    if (std::sscanf(line.c_str(), "LibDSound::LoadSe(%d)", &a) == 1) slot_entry[next_slot++] = a;
    if (std::sscanf(line.c_str(), "LibDSound::PlaySe(%d,%d)", &a, &b) == 2 && slot_entry.count(a) &&
        slot_entry[a] == SE_TABLE[se])
      ++plays;
  }
  return plays;
}
