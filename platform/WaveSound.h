// One sound's format, buffer and WAVE source, and the static sound that lies
// whole in one buffer.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "host/os/file.h"
#include "host/snd/device.h"
#include "platform/DSound.h"

class CWave : public BaseDSound {
 public:
  CWave();
  virtual ~CWave();
  CWave(const CWave&) = delete;
  CWave& operator=(const CWave&) = delete;

  // Parses a WAVE file: 0 with the file left open at its data, 1 when it is not a
  // RIFF WAVE file with a format chunk, -1 when it is missing, unreadable, has no
  // data chunk or sizes that do not fit the file.
  virtual int Open(const char* path);

  // All fields 0 (no format, buffer or file).
  void Clear();
  // Data size, loop flag and state 0; closes the file, frees the format,
  // releases the buffer.
  int Close();

  // 1 when each byte is a letter, a space or 0x40.
  static int IsChunkId(const uint8_t id[4]);

  const host::snd::WaveFormat* Format() const { return m_pFormat.get(); }
  host::snd::Buffer* SoundBuffer() const { return m_pBuffer.get(); }
  uint32_t DataSize() const { return m_nDataSize; }
  uint32_t DataOffset() const { return m_nDataOffset; }
  int32_t State() const { return m_nState.load(); }
  int32_t Loop() const { return m_bLoop.load(); }
  void SetLoop(int32_t loop) { m_bLoop.store(loop); }
  // Where the RIFF data starts in the file (0 for a plain file).
  void SetBaseOffset(uint32_t offset) { m_nBaseOffset = offset; }
  // Replaces the format (decoders fill it from their stream).
  void SetFormat(const host::snd::WaveFormat& format);

  // State values.
  static constexpr int32_t kIdle = 0, kPlaying = 1, kStopped = 2;

 protected:
  uint16_t m_nSilence = 0;
  std::atomic<int32_t> m_bLoop{0};
  std::atomic<int32_t> m_nState{0};
  std::unique_ptr<host::snd::WaveFormat> m_pFormat;
  std::unique_ptr<host::snd::Buffer> m_pBuffer;
  uint32_t m_nDataSize = 0;
  uint32_t m_nDataOffset = 0;
  int32_t m_nVolume = 0;
  host::file::File m_hFile;
  uint32_t m_nBaseOffset = 0;
};

// A sound decoded whole into one buffer (sound effects). The decoders of the
// sound classes hand it their PCM; it owns the buffer from then on.
class CWaveStatic : public CWave {
 public:
  // Creates a buffer of `bytes` in the current format with the effect flags and
  // copies the PCM into it. A lost buffer is restored and the copy tried again.
  // 0, or -1 without a device, a format or a buffer.
  int CreateFromPcm(const void* pcm, uint32_t bytes);
  // Stops, rewinds to 0 and plays once, or looping when loop is non-zero; -1
  // without a buffer, else the device result.
  int PlayBuffer(int loop);
  // -1 without a buffer, else the device result.
  int StopBuffer();
  // 1 while the buffer plays.
  int IsBufferPlaying() const;
};
