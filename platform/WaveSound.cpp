/*
 * Reads a RIFF WAVE header into a format record, finds the data chunk and leaves the file
 * positioned at the sound data, and gives effect sounds a device buffer filled once from decoded
 * PCM. CWave holds the open file, the parsed format, the data's offset and size, and a device
 * buffer. Open fills the first three; CWaveStatic's CreateFromPcm builds and fills the buffer from
 * the stored format, so Open or SetFormat must come first. PlayBuffer, StopBuffer and
 * IsBufferPlaying then act on that buffer.
 */
#include "platform/WaveSound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/path.h"
#include "host/os/text.h"

namespace {

// RIFF stores its numbers little-endian: the bytes 10 00 00 00 give 16.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads 4 bytes at an absolute position.
bool Read4(host::file::File& file, int64_t position, uint8_t out[4]) {
  // Fails unless the seek lands exactly on position; on success the file is left 4 bytes further
  // on, which the format read below relies on.
  if (file.seek(position, host::file::Origin::Begin) != position) return false;
  return file.read(out, 4) == 4;
}

}  // namespace

CWave::CWave() { Clear(); }

CWave::~CWave() { Close(); }

// Unlike Close, this also zeroes the base offset, the data offset, the volume and the silence
// value.
void CWave::Clear() {
  m_nSilence = 0;
  m_bLoop = 0;
  m_nState = 0;
  m_pFormat.reset();
  m_pBuffer.reset();
  m_nDataSize = 0;
  m_nDataOffset = 0;
  m_nVolume = 0;
  m_hFile.close();
  m_nBaseOffset = 0;
}

int CWave::Close() {
  m_nDataSize = 0;
  m_bLoop = 0;
  m_nState = 0;
  m_hFile.close();
  m_pFormat.reset();
  m_pBuffer.reset();
  return 0;
}

void CWave::SetFormat(const host::snd::WaveFormat& format) {
  m_pFormat = std::make_unique<host::snd::WaveFormat>(format);
}

int CWave::IsChunkId(const uint8_t id[4]) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = id[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == 0x40;
    if (!ok) return 0;
  }
  return 1;
}

int CWave::Open(const char* path) {
  m_hFile = host::file::File::open(path, host::file::kGenericRead, host::file::kShareRead,
                                   host::file::Disposition::OpenExisting);
  // A file that cannot be opened is reported in a dialog and returns -1, while a file of the wrong
  // kind returns 1 without a dialog.
  if (!m_hFile.is_open()) {
    char text[1024];
    std::snprintf(text, sizeof(text), SJ("%sのオープンに失敗！！"), host::path::shown_cp932(path).c_str());
    host::dialog::show(nullptr, text, SJ("読み込みエラー"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Error);
    return -1;
  }
  const int64_t file_end = m_hFile.size();
  const int64_t base = m_nBaseOffset;
  uint8_t id[4];
  // Positions count from m_nBaseOffset, so a RIFF image inside a larger file parses the same way:
  // RIFF at +0, its size skipped, WAVE at +8, fmt at +12.
  if (file_end < 0 || !Read4(m_hFile, base, id) || std::memcmp(id, "RIFF", 4) != 0 ||
      !Read4(m_hFile, base + 8, id) || std::memcmp(id, "WAVE", 4) != 0 || !Read4(m_hFile, base + 12, id) ||
      std::memcmp(id, "fmt ", 4) != 0) {
    m_hFile.close();
    return 1;
  }
  uint8_t size_bytes[4];
  if (!Read4(m_hFile, base + 16, size_bytes)) {
    m_hFile.close();
    return 1;
  }
  // The format chunk's size comes from the file: it must fit in what follows.
  const uint32_t format_size = Le32(size_bytes);
  const int64_t format_start = base + 20;
  if (format_size > file_end - format_start) {
    m_hFile.close();
    return 1;
  }
  // At least 18 zero-filled bytes, so a 16-byte PCM format chunk reads extra_size as 0 and a
  // shorter chunk leaves its missing fields at 0.
  std::vector<uint8_t> raw(std::max<uint32_t>(format_size, 18), 0);
  // No seek is needed here: the Read4 at base+16 left the file at format_start.
  if (m_hFile.read(raw.data(), format_size) != static_cast<int64_t>(format_size)) {
    m_hFile.close();
    return 1;
  }
  host::snd::WaveFormat format;
  format.format_tag = Le16(&raw[0]);
  format.channels = Le16(&raw[2]);
  format.samples_per_sec = Le32(&raw[4]);
  format.avg_bytes_per_sec = Le32(&raw[8]);
  format.block_align = Le16(&raw[12]);
  format.bits_per_sample = Le16(&raw[14]);
  format.extra_size = Le16(&raw[16]);
  SetFormat(format);

  // Look for the data chunk: known chunks are skipped whole, anything else 4 bytes
  // at a time; after 128 positions the chunk reached is taken as the data.
  int64_t position = format_start + format_size;
  if (!Read4(m_hFile, position, id)) {
    m_hFile.close();
    return -1;
  }
  for (int step = 0; step < 128 && std::memcmp(id, "data", 4) != 0; ++step) {
    if (IsChunkId(id)) {
      if (!Read4(m_hFile, position + 4, size_bytes)) {
        m_hFile.close();
        return -1;
      }
      const uint32_t size = Le32(size_bytes);
      // Chunks are padded to an even length: a size of 27 skips 8+27+1 = 36 bytes, and a size of
      // 26 skips 34.
      position += 8 + static_cast<int64_t>(size) + (size & 1);
    } else {
      position += 4;
    }
    if (position >= file_end || !Read4(m_hFile, position, id)) {
      m_hFile.close();
      return -1;
    }
  }
  if (!Read4(m_hFile, position + 4, size_bytes)) {
    m_hFile.close();
    return -1;
  }
  // The data size comes from the file too: it must not reach past its end.
  const uint32_t data_size = Le32(size_bytes);
  const int64_t data_offset = position + 8;
  // The offset is kept in 32 bits, so data that starts beyond 4 GiB is refused.
  if (data_size > file_end - data_offset || data_offset > 0xFFFFFFFFll) {
    m_hFile.close();
    return -1;
  }
  m_nDataSize = data_size;
  m_nDataOffset = static_cast<uint32_t>(data_offset);
  m_hFile.seek(data_offset, host::file::Origin::Begin);
  return 0;
}

int CWaveStatic::CreateFromPcm(const void* pcm, uint32_t bytes) {
  if (!GetDSound() || !m_pFormat || !pcm) return -1;
  if (!CreateSoundBuffer(&m_pBuffer, bytes, m_pFormat.get(), kDSoundEffectFlags) || !m_pBuffer) return -1;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The lock can hand back two regions; below, n1 bytes go to p1 and the next n2 source bytes go
  // to p2.
  host::snd::Result r = m_pBuffer->lock(0, bytes, &p1, &n1, &p2, &n2);
  if (r == host::snd::kErrBufferLost) {
    // A restored buffer has lost its contents: lock again and copy.
    m_pBuffer->restore();
    r = m_pBuffer->lock(0, bytes, &p1, &n1, &p2, &n2);
  }
  if (r != host::snd::kOk) return -1;
  std::memcpy(p1, pcm, n1);
  if (p2) std::memcpy(p2, static_cast<const uint8_t*>(pcm) + n1, n2);
  m_pBuffer->unlock(p1, n1, p2, n2);
  return 0;
}

int CWaveStatic::PlayBuffer(int loop) {
  if (!m_pBuffer) return -1;
  // Stopping first makes a repeated call restart the sound from its start instead of letting it
  // carry on.
  m_pBuffer->stop();
  m_pBuffer->set_position(0);
  return m_pBuffer->play(loop != 0);
}

int CWaveStatic::StopBuffer() {
  if (!m_pBuffer) return -1;
  return m_pBuffer->stop();
}

int CWaveStatic::IsBufferPlaying() const {
  if (!m_pBuffer) return 0;
  uint32_t status = 0;
  // A failed status query counts as not playing.
  if (m_pBuffer->status(&status) != host::snd::kOk) return 0;
  return (status & host::snd::kStatusPlaying) ? 1 : 0;
}
