// The master volume of the settings screen: the speaker line's volume control as
// a percentage, keeping the balance between the channels. The control is the
// master gain of the program's own mixer (host::snd::master_backend).
#pragma once
#include <cstdint>

class LibMixerBase {
 public:
  virtual ~LibMixerBase() = default;
  // 1 when a mixer is open already; otherwise opens it and reads its capabilities:
  // 0, or -1 after a box.
  static int OpenMixer(uint32_t mixer_id);
  static void CloseMixer();
  static bool IsMixerOpen();
};

class LibMasterVolumeControl : public LibMixerBase {
 public:
  static constexpr int kMaxChannels = 10;

  LibMasterVolumeControl();

  // 1 when already initialised, else 0 (the control id stays -1 after a failed step).
  virtual int Init();
  // 1, or 0 when the control cannot be read.
  virtual int GetVolume(uint32_t* percent);
  // 1, or 0 when the control cannot be read or written.
  virtual int SetVolume(uint32_t percent);
  virtual int Close();
  virtual uint32_t GetCachedVolume();

  int32_t ControlId() const { return m_nControlId; }
  uint32_t Channels() const { return m_nChannels; }

 private:
  uint32_t m_nMinimum = 0;
  uint32_t m_nMaximum = 0;
  uint32_t m_nChannels = 0;
  int32_t m_nControlId = -1;
  int32_t m_nSecondId = -1;
  uint32_t m_aWeights[kMaxChannels] = {};
  uint32_t m_nLargestWeight = 0;
  uint32_t m_nCachedVolume = 0;
};

// The instance the platform start-up creates; null without master volume.
extern LibMasterVolumeControl* lpMasterVolume;
