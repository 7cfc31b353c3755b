/*
 * Reads and sets the system's master speaker volume in percent through the host mixer backend. One
 * mixer, recorded by g_mixer_open, is opened by Init through OpenMixer. Init then takes the
 * speaker line's channel count, range and control id, and caches the volume of that moment.
 * GetVolume and SetVolume act only after a successful Init and before Close, which closes the
 * mixer and resets the ids to -1.
 */
#include "platform/MasterVolume.h"

#include <algorithm>
#include <span>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/snd/master.h"

LibMasterVolumeControl* lpMasterVolume = nullptr;

namespace {
bool g_mixer_open = false;  // the module's mixer handle
}

int LibMixerBase::OpenMixer(uint32_t mixer_id) {
  if (g_mixer_open) return 1;
  host::snd::MasterBackend& mixer = host::snd::master_backend();
  if (!mixer.open(mixer_id)) {
    host::dialog::show(nullptr, SJ("ミキサーデバイスが開けません"), SJ("初期化エラー"),
                       host::dialog::Buttons::Ok, host::dialog::Icon::Error);
    return -1;
  }
  // The flag is set before the capability read, so a failure there still leaves the mixer open for
  // CloseMixer to close.
  g_mixer_open = true;
  if (!mixer.read_caps()) {
    host::dialog::show(nullptr, SJ("ミキサーデバイスの情報が取得できません"), SJ("初期化エラー"),
                       host::dialog::Buttons::Ok, host::dialog::Icon::Error);
    return -1;
  }
  return 0;
}

void LibMixerBase::CloseMixer() {
  if (g_mixer_open) host::snd::master_backend().close();
  g_mixer_open = false;
}

bool LibMixerBase::IsMixerOpen() { return g_mixer_open; }

LibMasterVolumeControl::LibMasterVolumeControl() = default;

int LibMasterVolumeControl::Init() {
  // A control id other than -1 means Init already succeeded, so a repeat returns 1 and changes
  // nothing. A first call returns 0 whether it succeeds or fails.
  if (m_nControlId != -1) return 1;
  if (OpenMixer(0) < 0) return 0;
  host::snd::VolumeLine line;
  if (!host::snd::master_backend().speaker_volume(&line)) return 0;
  m_nChannels = std::min<uint32_t>(line.channels, kMaxChannels);
  m_nMinimum = line.minimum;
  m_nMaximum = line.maximum;
  m_nControlId = static_cast<int32_t>(line.control_id);
  std::fill(std::begin(m_aWeights), std::end(m_aWeights), 1u);
  m_nLargestWeight = 1;
  GetVolume(&m_nCachedVolume);
  return 0;
}

int LibMasterVolumeControl::GetVolume(uint32_t* percent) {
  if (m_nControlId == -1 || !g_mixer_open) return 0;
  uint32_t value = 0;
  if (!host::snd::master_backend().read_uniform(&value)) return 0;
  // An empty range reads as 0 %; a value outside the bounds is taken at the bound.
  if (m_nMaximum <= m_nMinimum) {
    *percent = 0;
    return 1;
  }
  value = std::clamp(value, m_nMinimum, m_nMaximum);
  const uint64_t range = m_nMaximum - m_nMinimum;
  *percent = static_cast<uint32_t>(((value - m_nMinimum) * 100ull + range / 2) / range);
  return 1;
}

int LibMasterVolumeControl::SetVolume(uint32_t percent) {
  if (m_nControlId == -1 || !g_mixer_open || m_nChannels == 0) return 0;
  host::snd::MasterBackend& mixer = host::snd::master_backend();
  uint32_t values[kMaxChannels] = {};
  if (!mixer.read_channels(std::span<uint32_t>(values, m_nChannels))) return 0;
  const uint32_t largest = *std::max_element(values, values + m_nChannels);
  // The current channel levels become the weights that keep the balance between channels. When
  // every level is zero, the earlier weights stay, and these start at all 1.
  if (largest != 0) {
    std::copy(std::begin(values), std::end(values), m_aWeights);
    m_nLargestWeight = largest;
  }
  percent = std::min<uint32_t>(percent, 100);
  const uint64_t range = m_nMaximum > m_nMinimum ? m_nMaximum - m_nMinimum : 0;
  // Example: 50 % of the range 0 to 65535 gives target 32767. A channel weighted 40000 against the
  // largest weight of 60000 then gets 40000 * 32767 / 60000 = 21844.
  const uint64_t target = percent * range / 100 + m_nMinimum;
  for (uint32_t i = 0; i < m_nChannels; ++i)
    values[i] = static_cast<uint32_t>(m_aWeights[i] * target / m_nLargestWeight);
  return mixer.write_channels(std::span<const uint32_t>(values, m_nChannels)) ? 1 : 0;
}

int LibMasterVolumeControl::Close() {
  CloseMixer();
  m_nControlId = -1;
  m_nSecondId = -1;
  return 0;
}

uint32_t LibMasterVolumeControl::GetCachedVolume() { return m_nCachedVolume; }
