#include "platform/OggSound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/path.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"

using host::sync::RecursiveGuard;

namespace {

// The most the stream decodes in one step; the PCM buffer holds a segment plus this.
constexpr uint32_t kDecodeBytes = 4096;

// Decodes the rest of the reader's stream into `block` (at most `cap` bytes): the
// bytes decoded, or -1 on a hole or a decoder error.
int64_t DecodeAll(COggReader& reader, uint8_t* block, uint32_t cap) {
  uint32_t filled = 0;
  while (filled < cap) {
    const uint32_t room = std::min<uint32_t>(cap - filled, 1u << 16);
    const long got = reader.Read(block + filled, static_cast<int>(room));
    if (got == 0) break;
    if (got < 0) return -1;
    filled += static_cast<uint32_t>(got);
  }
  return filled;
}

// Room for the whole decode: one and a half times the announced size, as the
// decoder may hand out a little more than its total says.
uint32_t WholeCapacity(uint32_t decoded) { return decoded + decoded / 2; }

bool WholeSizeAcceptable(uint32_t decoded) { return decoded > 0 && decoded <= COggReader::kMaxWholeBytes; }

// A data file that is there but cannot be read (no permission, a folder in its
// place) would leave every sound of it silent without a word: it is logged, once a
// run for each file, as every sound of it fails the same way. A missing file is
// not: the callers tell about that themselves where they should.
void ReportUnreadableArchive(const char* data_path) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const int error = errno;
  if (!data_path || host::file::attributes(data_path) == host::file::Attr::Missing) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(data_path).second) return;
  }
  APP_LOG(0, "sound archive %s cannot be read (%s): its sounds stay silent.\n",
          host::path::shown_cp932(data_path).c_str(),
          host::text::utf8_to_cp932(std::strerror(error)).c_str());
}

}  // namespace

// ---- COggReader --------------------------------------------------------------

COggReader::COggReader() = default;

COggReader::~COggReader() { Close(); }

void COggReader::Init() {
  Close();
  m_nRangeOffset = 0;
  m_nRangeLength = 0;
  m_nDecodedSize = 0;
}

int COggReader::OpenRange(const char* data_path, uint32_t offset, uint32_t length,
                          host::snd::WaveFormat* format) {
  Close();
  std::FILE* file = host::file::open_stdio(data_path, "rb");
  if (!file) {
    ReportUnreadableArchive(data_path);
    return -1;
  }
  return OpenStream(file, offset, length, format);
}

int COggReader::OpenFile(const char* path, host::snd::WaveFormat* format) {
  Close();
  std::FILE* file = host::file::open_stdio(path, "rb");
  if (!file) return -1;
  off_t length = -1;
  if (fseeko(file, 0, SEEK_END) == 0) length = ftello(file);
  if (length < 0 || length > static_cast<off_t>(UINT32_MAX)) {
    std::fclose(file);
    return -1;
  }
  return OpenStream(file, 0, static_cast<uint32_t>(length), format);
}

int COggReader::OpenStream(std::FILE* file, uint32_t offset, uint32_t length, host::snd::WaveFormat* format) {
  m_pFile = file;
  m_nRangeOffset = offset;
  m_nRangeLength = length;
  m_nDecodedSize = 0;
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
    Close();
    return -1;
  }
  if (!m_pVorbis) m_pVorbis = std::make_unique<OggVorbis_File>();
  const ov_callbacks callbacks = {&COggReader::ReadCallback, &COggReader::SeekCallback,
                                  &COggReader::CloseCallback, &COggReader::TellCallback};
  if (ov_open_callbacks(this, m_pVorbis.get(), nullptr, 0, callbacks) != 0) {
    // A failed open leaves the file to us.
    Close();
    return -1;
  }
  m_bDecoderOpen = true;
  m_pInfo = ov_info(m_pVorbis.get(), -1);
  const uint64_t channels = m_pInfo && m_pInfo->channels > 0 ? static_cast<uint64_t>(m_pInfo->channels) : 0;
  const uint64_t rate = m_pInfo && m_pInfo->rate > 0 ? static_cast<uint64_t>(m_pInfo->rate) : 0;
  const uint64_t bytes_per_sec = rate * channels * 2;
  // The record has 16 bits for the channels and 32 for the byte rate.
  if (channels == 0 || channels > 0xFFFF || rate == 0 || bytes_per_sec > UINT32_MAX) {
    Close();
    return -1;
  }
  if (format) {
    *format = host::snd::WaveFormat{};
    format->format_tag = host::snd::kFormatPcm;
    format->channels = static_cast<uint16_t>(channels);
    format->samples_per_sec = static_cast<uint32_t>(rate);
    format->avg_bytes_per_sec = static_cast<uint32_t>(bytes_per_sec);
    format->block_align = static_cast<uint16_t>(channels * 2);
    format->bits_per_sample = 16;
    format->extra_size = 0;
  }
  const ogg_int64_t total = ov_pcm_total(m_pVorbis.get(), -1);
  if (total > 0 && static_cast<uint64_t>(total) <= UINT32_MAX / (channels * 2))
    m_nDecodedSize = static_cast<uint32_t>(static_cast<uint64_t>(total) * channels * 2);
  return 0;
}

long COggReader::Read(void* buffer, int bytes) {
  if (!m_bDecoderOpen || bytes <= 0) return 0;
  int bitstream = 0;
  return ov_read(m_pVorbis.get(), static_cast<char*>(buffer), bytes, 0, 2, 1, &bitstream);
}

int COggReader::SeekPcm(int64_t sample) {
  if (!m_bDecoderOpen) return OV_EINVAL;
  return ov_pcm_seek(m_pVorbis.get(), sample);
}

void COggReader::Close() {
  if (m_bDecoderOpen) {
    ov_clear(m_pVorbis.get());
    m_bDecoderOpen = false;
  }
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  m_pInfo = nullptr;
}

long COggReader::NominalBitrate() const { return m_bDecoderOpen && m_pInfo ? m_pInfo->bitrate_nominal : 0; }

size_t COggReader::ReadCallback(void* destination, size_t size, size_t count, void* source) {
  auto* reader = static_cast<COggReader*>(source);
  if (!reader->m_pFile || size == 0) return 0;
  const off_t here = ftello(reader->m_pFile);
  if (here < 0) return 0;
  const int64_t position = static_cast<int64_t>(here) - reader->m_nRangeOffset;
  // At or past the end of the entry nothing is read: the next entry's bytes are
  // not part of this file.
  if (position < 0 || position >= static_cast<int64_t>(reader->m_nRangeLength)) return 0;
  const uint64_t left = reader->m_nRangeLength - static_cast<uint64_t>(position);
  count = std::min<uint64_t>(count, left / size);
  return std::fread(destination, size, count, reader->m_pFile);
}

int COggReader::SeekCallback(void* source, int64_t offset, int origin) {
  auto* reader = static_cast<COggReader*>(source);
  if (!reader->m_pFile) return -1;
  int64_t base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = TellCallback(source); break;
    case SEEK_END: base = reader->m_nRangeLength; break;
    default: return -1;
  }
  if (base < 0 || offset > INT64_MAX / 2 || offset < INT64_MIN / 2) return -1;
  const int64_t target = base + offset;
  // Only positions inside the entry (its end included) exist in this file.
  if (target < 0 || target > static_cast<int64_t>(reader->m_nRangeLength)) return -1;
  return fseeko(reader->m_pFile, static_cast<off_t>(reader->m_nRangeOffset + target), SEEK_SET) == 0 ? 0 : -1;
}

int COggReader::CloseCallback(void* source) {
  auto* reader = static_cast<COggReader*>(source);
  if (reader->m_pFile) {
    std::fclose(reader->m_pFile);
    reader->m_pFile = nullptr;
  }
  return 0;
}

long COggReader::TellCallback(void* source) {
  auto* reader = static_cast<COggReader*>(source);
  if (!reader->m_pFile) return -1;
  const off_t here = ftello(reader->m_pFile);
  if (here < 0) return -1;
  return static_cast<long>(here - static_cast<off_t>(reader->m_nRangeOffset));
}

// ---- COggStatic --------------------------------------------------------------

int COggStatic::Init() { return 0; }

PcmBlock COggStatic::DecodeOpened() {
  PcmBlock block;
  const uint32_t decoded = m_reader.DecodedSize();
  if (WholeSizeAcceptable(decoded)) {
    const uint32_t cap = WholeCapacity(decoded);
    block.reset(new (std::nothrow) uint8_t[cap]);
    if (block) {
      const int64_t got = DecodeAll(m_reader, block.get(), cap);
      if (got < 0)
        block.reset();
      else
        m_nDecodedSize = static_cast<uint32_t>(got);
    }
  }
  m_reader.Close();
  return block;
}

PcmBlock COggStatic::DecodeWhole(const char* path) {
  m_pFormat.reset();
  SetFormat(host::snd::WaveFormat{});
  if (m_reader.OpenFile(path, m_pFormat.get()) != 0) {
    m_reader.Close();
    m_pFormat.reset();
    return nullptr;
  }
  return DecodeOpened();
}

int COggStatic::LoadPcm(PcmBlock pcm) {
  if (!pcm) return -1;
  return CreateFromPcm(pcm.get(), m_nDecodedSize);
}

int COggStatic::Load(const char* path) { return LoadPcm(DecodeWhole(path)); }

int COggStatic::Play(int loop) { return PlayBuffer(loop); }

int COggStatic::Stop() { return StopBuffer(); }

int COggStatic::Release() {
  StopBuffer();
  m_pBuffer.reset();
  m_reader.Close();
  CWave::Close();
  return 0;
}

int COggStatic::IsPlaying() { return IsBufferPlaying(); }

int COggStatic::SetVolume(double volume) {
  if (m_pBuffer)
    m_nVolume = BaseDSound::SetVolume(m_pBuffer.get(), volume);
  else
    m_nVolume = static_cast<int>(volume);
  return m_nVolume;
}

// ---- CTalvinOggStatic ----------------------------------------------------------

PcmBlock CTalvinOggStatic::DecodeFromArchive(const char* data_path, const char* index_path, int entry) {
  m_pFormat.reset();
  LibFileSystem::ArchiveIndexEntry range;
  if (LibFileSystem::GetFileOffset(&range, index_path, entry) != 0) {
    host::dialog::show(nullptr, SJ("情報の取得に失敗"), SJ("読み込みエラー"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Error);
    return nullptr;
  }
  SetFormat(host::snd::WaveFormat{});
  if (m_reader.OpenRange(data_path, range.offset, range.size, m_pFormat.get()) != 0) {
    m_reader.Close();
    m_pFormat.reset();
    return nullptr;
  }
  return DecodeOpened();
}

int CTalvinOggStatic::LoadFromArchive(const char* data_path, const char* index_path, int entry) {
  if (!GetDSound()) return -1;
  return LoadPcm(DecodeFromArchive(data_path, index_path, entry));
}

int CTalvinOggStatic::StopWithHook() {
  if (!IsBufferPlaying()) return -1;
  StopBuffer();
  return 0;
}

// ---- COggStream ----------------------------------------------------------------

COggStream::~COggStream() {
  // The play thread uses the reader: it ends before the reader goes.
  WaitThread(host::sync::kInfinite);
  RecursiveGuard guard(m_lock);
  m_reader.Close();
}

int COggStream::Open(const char* path) {
  SetFormat(host::snd::WaveFormat{});
  const int result = m_reader.OpenFile(path, m_pFormat.get());
  if (result != 0) {
    Close();
    return result;
  }
  m_nDataSize = m_reader.DecodedSize();
  return result;
}

int COggStream::Close() {
  RecursiveGuard guard(m_lock);
  CWaveStream::Close();
  m_reader.Close();
  return 0;
}

int COggStream::LoadWhole() {
  RecursiveGuard guard(m_lock);
  m_nBufferBytes = 0;
  const uint32_t decoded = m_reader.DecodedSize();
  if (!WholeSizeAcceptable(decoded)) return 0;
  if (AllocPcm(WholeCapacity(decoded)) != 0) return 0;
  const int64_t got = DecodeAll(m_reader, m_pPcm.data(), static_cast<uint32_t>(m_pPcm.size()));
  if (got <= 0) return 0;
  m_nBufferBytes = static_cast<uint32_t>(got);
  return static_cast<int>(got);
}

void COggStream::SetLoopStart(uint32_t sample) {
  RecursiveGuard guard(m_lock);
  SetLoopStartSample(sample);
}

int COggStream::FillSegment(Progress* progress, int last) {
  if (!GetDSound() || !m_pBuffer) return -1;
  const uint32_t segment = static_cast<uint32_t>(progress->segment);
  const uint32_t capacity = static_cast<uint32_t>(m_pPcm.size());
  if (segment == 0 || capacity < segment + kDecodeBytes) return -1;
  uint8_t* pcm = m_pPcm.data();
  uint32_t pending = std::min(static_cast<uint32_t>(std::max(progress->b, 0)), capacity);
  bool padded = false;
  bool restarted = false;
  uint32_t since_restart = 0;
  while (pending < segment) {
    const uint32_t room = std::min(kDecodeBytes, capacity - pending);
    const long got = m_reader.Read(pcm + pending, static_cast<int>(room));
    progress->a = static_cast<int32_t>(got);
    // A hole in the data (a lost or damaged page) is stepped over.
    if (got == OV_HOLE) continue;
    if (got > 0) {
      pending += static_cast<uint32_t>(got);
      since_restart += static_cast<uint32_t>(got);
      continue;
    }
    // The end of the stream, or an error the decoder cannot get past: the data
    // ends here. A looping stream goes on at its loop start, unless the last
    // restart gave nothing (a loop start at or past the end would spin for ever).
    if (m_bLoop && last == 0 && !(restarted && since_restart == 0)) {
      uint32_t loop_start;
      {
        RecursiveGuard guard(m_lock);
        loop_start = m_nLoopStart;
      }
      if (m_reader.SeekPcm(loop_start) == 0) {
        m_nDrainCounter = 0;
        restarted = true;
        since_restart = 0;
        continue;
      }
    }
    std::memset(pcm + pending, 0, segment - pending);
    pending = segment;
    padded = true;
  }
  WriteSegment(pcm, segment);
  pending -= segment;
  std::memmove(pcm, pcm + segment, pending);
  progress->b = static_cast<int32_t>(pending);
  return padded ? -1 : 0;
}

int COggStream::GetBitrateKbps() {
  RecursiveGuard guard(m_lock);
  return static_cast<int>(m_reader.NominalBitrate() / 1000);
}
