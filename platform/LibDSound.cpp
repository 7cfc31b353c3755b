/*
 * Runs the game's sound through a table of static effect slots and three rings of 30 stream slots,
 * each ring with its own next-slot counter. Effects take the first free slot; streams take their
 * ring's slots in turn. Voices of the installed archive take their paths from the platform hooks
 * and are switched off for the rest of the run at the first missing file. Release stops and joins
 * the voice and music threads before any stream is torn down.
 */
#include "platform/LibDSound.h"

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/text.h"
#include "platform/Config.h"
#include "platform/Hooks.h"

LibDSound* lpLibDSound = nullptr;

namespace {

constexpr const char* kSeData = "DATA\\data03.gd";
constexpr const char* kSeIndex = "DATA\\data03.dll";
constexpr const char* kBgmData = "DATA\\data02.gd";
constexpr const char* kBgmIndex = "DATA\\data02.dll";
constexpr const char* kData10Data = "DATA\\data10.gd";
constexpr const char* kData10Index = "DATA\\data10.dll";

// A hook that is not set gives a null path, which Exists treats as a missing file.
const char* HookPath(const char* (*hook)()) { return hook ? hook() : nullptr; }

bool Exists(const char* path) { return path && host::file::attributes(path) != host::file::Attr::Missing; }

}  // namespace

LibDSound::LibDSound() = default;

LibDSound::~LibDSound() = default;

// Every ring counter restarts at 0, and the voice flag is cleared, so voice files are looked for
// again after a new Init.
int LibDSound::Init() {
  m_bVoicesDisabled = 0;
  m_nSpare = 0;
  m_nNextBgm = 0;
  m_nNextVoice = 0;
  m_nNextData10 = 0;
  for (int i = 0; i < kStreamSlots; ++i) {
    m_voice[i].Reset();
    m_bgm[i].Reset();
    m_data10[i].Reset();
  }
  for (CTalvinOggStatic& se : m_se) se.Init();
  return 0;
}

// Streams are faded and their threads joined before Teardown, so no play thread is still running
// while its stream is torn down.
int LibDSound::Release() {
  StopAllVoices();
  for (CTalvinOggStream& bgm : m_bgm) {
    bgm.FadeOutAsync();
    bgm.WaitThread(host::sync::kInfinite);
  }
  for (int i = 0; i < kStreamSlots; ++i) {
    m_voice[i].Teardown();
    m_bgm[i].Teardown();
    m_data10[i].Teardown();
  }
  for (CTalvinOggStatic& se : m_se) {
    se.Stop();
    se.Release();
  }
  return 0;
}

// ---- Sound effects ----

int LibDSound::LoadSe(int entry) {
  // The scan starts at slot 0 on every call, so a released low slot is reused before any higher
  // free one.
  for (int slot = 0; slot < kSeSlots; ++slot) {
    if (m_se[slot].SoundBuffer()) continue;
    m_se[slot].LoadFromArchive(kSeData, kSeIndex, entry);
    return slot;
  }
  return -1;
}

int LibDSound::PlaySe(int slot, int loop) {
  if (!IsSeSlot(slot)) return -1;
  // Play gets 1 for any loop of 0 or more and 0 for a negative loop, so loop 0 and loop 5 behave
  // alike.
  return m_se[slot].Play(loop >= 0 ? 1 : 0);
}

int LibDSound::StopSe(int slot, int wait) {
  if (!IsSeSlot(slot)) return -1;
  if (wait == 0) return m_se[slot].Stop();
  return m_se[slot].StopWithHook();
}

int LibDSound::ReleaseSe(int slot) {
  if (!IsSeSlot(slot)) return -1;
  return m_se[slot].Release();
}

int LibDSound::SetSeVolume(int slot, double volume) {
  if (!IsSeSlot(slot)) return -1;
  return m_se[slot].SetVolume(volume);
}

int LibDSound::IsSeLoaded(int slot) { return IsSeSlot(slot) && m_se[slot].SoundBuffer() ? 1 : 0; }

// ---- Streams ----

int LibDSound::PlayInGroup(CTalvinOggStream* group, int32_t* next, const char* data_path,
                           const char* index_path, int entry, int loop) {
  // The slot is taken whether or not it is still playing: with 30 slots, the 31st call after Init
  // starts in slot 0 again.
  if (*next < 0 || *next >= kStreamSlots) *next = 0;
  const int slot = *next;
  group[slot].PlayFromArchive(data_path, index_path, entry, loop);
  *next = slot + 1;
  return slot;
}

int LibDSound::SetStreamVolume(CTalvinOggStream* group, int slot, double volume) {
  if (!IsStreamSlot(slot)) return -1;
  // The volume is truncated to an integer (75.9 becomes 75), and the answer is what the stream
  // reports afterwards, not the value asked for.
  group[slot].SetVolume(static_cast<int>(volume));
  return group[slot].GetVolume();
}

int LibDSound::PlayBgm(int entry, int loop) {
  return PlayInGroup(m_bgm, &m_nNextBgm, kBgmData, kBgmIndex, entry, loop);
}

int LibDSound::StopBgm(int slot) {
  if (!IsStreamSlot(slot)) return -1;
  // The fade is only started; the answer is 0 whatever FadeOutAsync returns, unlike StopVoice.
  m_bgm[slot].FadeOutAsync();
  return 0;
}

int LibDSound::SetBgmVolume(int slot, double volume) { return SetStreamVolume(m_bgm, slot, volume); }

int LibDSound::SetBgmLoopStart(int slot, uint32_t sample) {
  if (!IsStreamSlot(slot)) return -1;
  m_bgm[slot].SetLoopStart(sample);
  return 0;
}

int LibDSound::PlayVoice(int entry, int loop) {
  if (m_bVoicesDisabled) return -1;
  const PlatformHooks& hooks = Platform_Hooks();
  const char* data_path = HookPath(hooks.voice_data_path);
  const char* index_path = HookPath(hooks.voice_index_path);
  // Checked on every call until voices are disabled, so a file that appears later is still found.
  if (!Exists(data_path) || !Exists(index_path)) {
    // In full-screen mode voices are turned off without a box.
    if (g_Config.window_mode != 0)
      host::dialog::show(nullptr, SJ("音声ファイルが見つかりませんでした。以降音声を再生されません"),
                         SJ("タルヴィン 外伝集"), host::dialog::Buttons::Ok, host::dialog::Icon::Information);
    m_bVoicesDisabled = 1;
    return -1;
  }
  return PlayInGroup(m_voice, &m_nNextVoice, data_path, index_path, entry, loop);
}

int LibDSound::StopVoice(int slot) {
  if (m_bVoicesDisabled || !IsStreamSlot(slot)) return -1;
  return m_voice[slot].FadeOutAsync();
}

int LibDSound::SetVoiceVolume(int slot, double volume) {
  if (m_bVoicesDisabled) return -1;
  return SetStreamVolume(m_voice, slot, volume);
}

int LibDSound::IsVoicePlaying(int slot) {
  if (m_bVoicesDisabled || !IsStreamSlot(slot)) return 0;
  // Only the playing state counts; every other state of the stream answers 0.
  return m_voice[slot].State() == CWave::kPlaying ? 1 : 0;
}

int LibDSound::PlayData10Voice(int entry, int loop) {
  return PlayInGroup(m_data10, &m_nNextData10, kData10Data, kData10Index, entry, loop);
}

int LibDSound::StopData10Voice(int slot) {
  if (!IsStreamSlot(slot)) return -1;
  m_data10[slot].FadeOutAsync();
  return 0;
}

// Unlike the archive voices, this group has no disabled flag, so only the slot range is checked.
int LibDSound::SetData10VoiceVolume(int slot, double volume) {
  return SetStreamVolume(m_data10, slot, volume);
}

int LibDSound::IsData10VoicePlaying(int slot) {
  if (!IsStreamSlot(slot)) return 0;
  return m_data10[slot].State() == CWave::kPlaying ? 1 : 0;
}

int LibDSound::StopAllVoices() {
  for (int i = 0; i < kStreamSlots; ++i) {
    // Each wait blocks until that stream's thread ends, so the loop returns only after all 60
    // voice streams have finished.
    m_voice[i].FadeOutAsync();
    m_voice[i].WaitThread(host::sync::kInfinite);
    m_data10[i].FadeOutAsync();
    m_data10[i].WaitThread(host::sync::kInfinite);
  }
  return 1;
}
