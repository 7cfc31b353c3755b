// The sound device of the program: the device, the primary buffer in CD format
// and a silent buffer that loops for the whole run, plus the operations every
// sound class shares (buffer creation, silence, the 0..255 volume).
#pragma once
#include <cstdint>
#include <memory>

#include "host/snd/device.h"

// Sound effects ask for volume, pan and frequency control; streams also for
// position notification and the precise play cursor.
constexpr uint32_t kDSoundEffectFlags = 0xE0;
constexpr uint32_t kDSoundStreamFlags = 0x101E0;

class BaseDSound {
 public:
  BaseDSound() = default;

  // Creates the device object and initialises it (its failures report themselves);
  // null only when the object cannot be made.
  static BaseDSound* Create(const void* window);

  // 0 on success (also when the device exists), -1 on failure.
  int Init(const void* window);
  // 1 when the device exists, 0 on success, -1 on failure (after a box, except
  // for the cooperative level).
  int CreateDevice(const void* window);
  // 1 on success, 0 on failure. Secondary buffers get global focus and software
  // mixing added to the flags asked for.
  static int CreateSoundBuffer(std::unique_ptr<host::snd::Buffer>* out, uint32_t bytes,
                               const host::snd::WaveFormat* format, uint32_t flags);
  // Fills the first bytes with 0x80 for 8-bit data, else 0.
  static void FillSilence(host::snd::Buffer* buffer, uint32_t bytes);
  // A one-second silent buffer in the primary format; 0, or -1.
  static int CreateSilentBuffer(std::unique_ptr<host::snd::Buffer>* out);
  // 44,100 Hz, 16-bit stereo; 1 on success, 0 on failure.
  static int SetPrimaryFormat(host::snd::Buffer* primary);
  // volume 0..255 -> 5,100 x log10(v / 255) hundredths of a decibel, limited to
  // -10,000..0. Returns the volume truncated to an integer.
  static int SetVolume(host::snd::Buffer* buffer, double volume);
  // The attenuation SetVolume applies.
  static int32_t VolumeToAttenuation(double volume);

  int Release();
  static int ReleaseDevice();

  // The CD format of the primary and the silent buffer.
  static host::snd::WaveFormat PrimaryFormat();

  static std::unique_ptr<host::snd::Device> m_pDSound;
  static std::unique_ptr<host::snd::Buffer> m_pPrimary;
  static std::unique_ptr<host::snd::Buffer> m_pSilent;

 private:
  uint32_t m_bReleased = 0;
};

// The device interface; null without a device.
host::snd::Device* GetDSound();
