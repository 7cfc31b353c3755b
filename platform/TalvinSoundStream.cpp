/*
 * Plays one entry of an archive pair as a stream on the play thread. PlayFromArchive ends any
 * running playback, stores the paths and entry in the object and starts the thread, whose routine
 * calls PlayThread. PlayThread prepares the entry (index lookup, opening its byte range, buffer
 * set-up) and then plays it. Replay starts the stored entry again.
 */
#include "platform/TalvinSoundStream.h"

#include <cstring>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"

using host::sync::RecursiveGuard;

namespace {

// Copies at most kPathBytes - 1 bytes and always terminates the copy, so a longer path keeps only
// its first 259 bytes; a null source gives an empty string.
void CopyPath(char (&to)[CTalvinOggStream::kPathBytes], const char* from) {
  const size_t n = from ? strnlen(from, sizeof to - 1) : 0;
  if (n) std::memmove(to, from, n);
  to[n] = '\0';
}

}  // namespace

CTalvinOggStream::CTalvinOggStream() = default;

CTalvinOggStream::~CTalvinOggStream() {
  // Join before this object's part goes: the thread runs its routines.
  WaitThread(host::sync::kInfinite);
  Close();
}

int CTalvinOggStream::OpenFromArchive(const char* data_path, const char* index_path, int entry) {
  RecursiveGuard guard(m_lock);
  m_pFormat.reset();
  LibFileSystem::ArchiveIndexEntry range;
  if (LibFileSystem::GetFileOffset(&range, index_path, entry) != 0) {
    host::dialog::show(nullptr, SJ("情報の取得に失敗"), SJ("読み込みエラー"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Error);
    return -1;
  }
  SetFormat(host::snd::WaveFormat{});
  if (m_reader.OpenRange(data_path, range.offset, range.size, m_pFormat.get()) != 0) {
    COggStream::Close();
    return -1;
  }
  m_nDataSize = m_reader.DecodedSize();
  return 0;
}

// Every failure closes the stream, so nothing stays open. The open-failed flag is cleared first
// and set only when the open fails, so it reports on the last attempt alone.
int CTalvinOggStream::PrepareFromArchive(const char* data_path, const char* index_path, int entry) {
  RecursiveGuard guard(m_lock);
  m_bOpenFailed = 0;
  if (OpenFromArchive(data_path, index_path, entry) != 0) {
    m_bOpenFailed = 1;
    COggStream::Close();
    return -1;
  }
  TALVIN_ASSERT(m_pFormat);
  // Opening checked the byte rate; a stream without one cannot be timed.
  if (!m_pFormat || m_pFormat->avg_bytes_per_sec == 0) {
    COggStream::Close();
    return -1;
  }
  PlanBuffer(m_pFormat->avg_bytes_per_sec);
  m_nSilence = 0;
  if (CreateBuffer(&m_pBuffer, m_nBufferBytes, m_pFormat.get()) != 0) {
    COggStream::Close();
    return -1;
  }
  // A sound kept whole in memory is written into the buffer once, from its start.
  if (m_bWholeInMemory) {
    m_nWriteCursor = 0;
    WriteSegment(m_pPcm.data(), m_nBufferBytes);
  }
  return 0;
}

void CTalvinOggStream::PlayThread() {
  TALVIN_ASSERT(GetDSound());
  if (!GetDSound()) return;
  if (PrepareFromArchive(m_sDataPath, m_sIndexPath, m_nEntry) != 0) return;
  // The game's streams keep playing through a stop notification; only the state ends them.
  PlayPrepared(/*leave_on_stop=*/false);
}

void CTalvinOggStream::PlayRoutine(CWaveStream* stream) {
  static_cast<CTalvinOggStream*>(stream)->PlayThread();
}

int CTalvinOggStream::PlayFromArchive(const char* data_path, const char* index_path, int entry, int loop) {
  // Without a device nothing starts, yet 0 is returned as for a start.
  if (!GetDSound()) return 0;
  EndPlayback();
  // No play thread runs from here on: the playback's words are ours to write.
  CopyPath(m_sDataPath, data_path);
  CopyPath(m_sIndexPath, index_path);
  m_nEntry = entry;
  StartPlayThread(loop, &CTalvinOggStream::PlayRoutine);
  return 0;
}

// The stored paths are copied out first, so PlayFromArchive copies from buffers other than the
// ones it writes into. The first argument is not used.
int CTalvinOggStream::Replay(int, int loop) {
  char data[kPathBytes];
  char index[kPathBytes];
  std::memcpy(data, m_sDataPath, sizeof data);
  std::memcpy(index, m_sIndexPath, sizeof index);
  return PlayFromArchive(data, index, m_nEntry, loop);
}

int CTalvinOggStream::FadeOutAsync() { return StartFade(); }
