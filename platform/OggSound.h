// Ogg Vorbis sounds. Every sound of the game is an entry of an archive data file;
// the reader shows the decoder one entry as if it were a whole file, through its
// own read, seek, close and tell callbacks that keep every access inside the
// entry's bytes. On that reader the static sound decodes an effect whole and the
// stream decodes music and voices segment by segment on its play thread.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "host/snd/device.h"
#include "platform/WaveSound.h"
#include "platform/WaveStream.h"

// The decoder's own records stay out of the headers game code sees.
struct OggVorbis_File;
struct vorbis_info;

class COggReader {
 public:
  // Decoding a whole sound beyond this many PCM bytes (6 minutes of CD audio) is
  // refused: the total comes from the data and a wrong one must not allocate the
  // machine away.
  static constexpr uint32_t kMaxWholeBytes = 64u << 20;

  COggReader();
  ~COggReader();
  COggReader(const COggReader&) = delete;
  COggReader& operator=(const COggReader&) = delete;

  // Closes and clears the record.
  void Init();
  // Opens `length` bytes from `offset` of the data file (CP932 path) as one Ogg
  // Vorbis file; fills *format from the stream. 0, or -1 with nothing left open.
  int OpenRange(const char* data_path, uint32_t offset, uint32_t length, host::snd::WaveFormat* format);
  // The same over a whole file.
  int OpenFile(const char* path, host::snd::WaveFormat* format);
  // 16-bit signed little-endian PCM: bytes decoded, 0 at the end of the stream,
  // negative for a hole or a decoder error.
  long Read(void* buffer, int bytes);
  // 0, or a negative decoder result (a sample outside the stream).
  int SeekPcm(int64_t sample);
  // Frees the decoder, which closes the file through the close callback.
  void Close();

  bool IsOpen() const { return m_bDecoderOpen; }
  // Bytes of PCM the whole stream decodes to; 0 when the decoder cannot tell or
  // the count does not fit 32 bits.
  uint32_t DecodedSize() const { return m_nDecodedSize; }
  // The stream's nominal bit rate in bits per second; 0 when closed.
  long NominalBitrate() const;

  // The decoder's callbacks, with the reader as data source.
  static size_t ReadCallback(void* destination, size_t size, size_t count, void* reader);
  static int SeekCallback(void* reader, int64_t offset, int origin);
  static int CloseCallback(void* reader);
  static long TellCallback(void* reader);

 private:
  int OpenStream(std::FILE* file, uint32_t offset, uint32_t length, host::snd::WaveFormat* format);

  std::FILE* m_pFile = nullptr;
  std::unique_ptr<OggVorbis_File> m_pVorbis;
  vorbis_info* m_pInfo = nullptr;
  uint32_t m_nRangeOffset = 0;
  uint32_t m_nRangeLength = 0;
  uint32_t m_nDecodedSize = 0;
  bool m_bDecoderOpen = false;
};

// The PCM block of a whole decode; the caller owns it.
using PcmBlock = std::unique_ptr<uint8_t[]>;

// A sound decoded whole into one buffer.
class COggStatic : public CWaveStatic {
 public:
  COggStatic() = default;
  // Does nothing; 0.
  virtual int Init();
  // Decodes the file whole and puts it into a new buffer; 0 or -1.
  virtual int Load(const char* path);
  // The whole file as PCM (format and decoded size set), or null.
  virtual PcmBlock DecodeWhole(const char* path);
  // -1 without a buffer; else restarts it from the beginning, once or looping.
  virtual int Play(int loop);
  virtual int Stop();
  // Stops, releases the buffer, closes the reader and clears the sound.
  virtual int Release();
  virtual int IsPlaying();

  // Applies the volume to the buffer when there is one and keeps it; returns it.
  int SetVolume(double volume);
  int Volume() const { return m_nVolume; }
  uint32_t DecodedSize() const { return m_nDecodedSize; }

 protected:
  // Decodes the opened reader into a new block (the reader is closed after).
  PcmBlock DecodeOpened();
  // Creates the buffer from a decoded block; 0 or -1.
  int LoadPcm(PcmBlock pcm);

  uint32_t m_nDecodedSize = 0;
  COggReader m_reader;
};

// The game's sound effect: an entry of an archive pair.
class CTalvinOggStatic : public COggStatic {
 public:
  // -1 without a device; else as Load over the archive entry.
  int LoadFromArchive(const char* data_path, const char* index_path, int entry);
  // The entry decoded whole, or null (after a box when the index has no entry).
  PcmBlock DecodeFromArchive(const char* data_path, const char* index_path, int entry);
  // Stops a playing sound and returns 0; -1 when there was nothing to stop.
  int StopWithHook();
};

// A streamed Ogg Vorbis sound.
class COggStream : public CWaveStream {
 public:
  COggStream() = default;
  ~COggStream() override;

  int Open(const char* path) override;
  int Close() override;
  int LoadWhole() override;
  // Decodes the next segment and writes it at the write cursor; 0, or -1 after the
  // padded last segment. A looping stream continues at its loop-start sample.
  int FillSegment(Progress* progress, int last) override;
  int GetBitrateKbps() override;

  // The loop-start sample, set under the stream's lock (the play thread reads it).
  void SetLoopStart(uint32_t sample);

 protected:
  COggReader m_reader;
};
