/*
 * Plays a WAVE file through a device buffer on a play thread. Prepare opens and parses the file,
 * chooses between holding it whole and streaming it, and creates a buffer with one notification
 * event per segment plus one for the stop. Each time an event fires, the play thread refills the
 * segment just played, then pads the end with silence, stops and closes. A stop request starts a
 * fade thread that lowers the volume step by step and then sets the state to stopped, which wakes
 * the play thread. State, loop flag and generation are read across threads, while buffer, cursor
 * and segment fields change under the recursive lock. A new playback must follow EndPlayback,
 * which fades and joins both threads.
 */
#include "platform/WaveStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "host/os/time.h"

using host::sync::RecursiveGuard;

// Full volume; Reset, through Clear, sets it to 0 instead.
CWaveStream::CWaveStream() { m_nVolume = 255; }

CWaveStream::~CWaveStream() {
  // Both threads use this object, so they are joined before its buffer, events and file are
  // released.
  WaitThread(host::sync::kInfinite);
  CWaveStream::Close();
}

void CWaveStream::Reset() {
  RecursiveGuard guard(m_lock);
  // Clear also zeroes the volume, so a volume set before Reset is lost.
  Clear();
  m_bWholeInMemory = 0;
  m_nWriteCursor = 0;
  m_nSegmentBytes = 0;
  m_nBufferBytes = 0;
  m_nBufferSeconds = 2;
  m_nSegments = 10;
  m_nLoopStart = 0;
  m_pPcm.clear();
  m_nDrainCounter = 0;
  m_pEvents.clear();
  m_bLockReady = 1;
}

void CWaveStream::Teardown() {
  WaitThread(host::sync::kInfinite);
  Close();
  m_bLockReady = 0;
}

int CWaveStream::Close() {
  RecursiveGuard guard(m_lock);
  m_pPcm.clear();
  m_pPcm.shrink_to_fit();
  // The buffer goes before its events: once it is released, the mixer can no
  // longer signal them.
  if (m_pBuffer) m_pBuffer->stop();
  m_pBuffer.reset();
  m_pEvents.clear();
  CWave::Close();
  m_nState = kIdle;
  // StreamLoop may have lowered the count to where the data ended; the next playback starts from
  // ten again.
  m_nSegments = 10;
  m_nWriteCursor = 0;
  m_nDrainCounter = 0;
  m_nLoopStart = 0;
  m_bWholeInMemory = 0;
  return 0;
}

int CWaveStream::AllocPcm(uint32_t bytes) {
  RecursiveGuard guard(m_lock);
  try {
    m_pPcm.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    m_pPcm.clear();
    host::dialog::show(nullptr, SJ("メモリーの確保に失敗"), SJ("エラー"), host::dialog::Buttons::Ok,
                       host::dialog::Icon::Error);
    return -1;
  }
  return 0;
}

void CWaveStream::PlanBuffer(uint32_t rate) {
  // This is integer division. At 176400 bytes a second, 300000 bytes gives 1 < 2 and is loaded
  // whole. 352800 bytes gives 2 and streams through a 352800-byte buffer of ten 35280-byte
  // segments.
  if (m_nDataSize / rate < m_nBufferSeconds) {
    LoadWhole();
    m_bWholeInMemory = 1;
  } else {
    m_nSegments = 10;
    m_bWholeInMemory = 0;
    m_nBufferBytes = m_nBufferSeconds * rate;
  }
}

int CWaveStream::LoadWhole() {
  RecursiveGuard guard(m_lock);
  // A failed allocation returns 0 and leaves m_nBufferBytes unchanged.
  if (AllocPcm(m_nDataSize) != 0) return 0;
  int64_t got = 0;
  if (m_hFile.seek(m_nDataOffset, host::file::Origin::Begin) == m_nDataOffset)
    got = m_hFile.read(m_pPcm.data(), m_nDataSize);
  if (got < 0) got = 0;
  m_nBufferBytes = static_cast<uint32_t>(got);
  return static_cast<int>(got);
}

int CWaveStream::Prepare(const char* path) {
  RecursiveGuard guard(m_lock);
  if (Open(path) != 0) {
    Close();
    return -1;
  }
  // A format without a byte rate cannot be timed (and would divide by zero).
  if (!m_pFormat || m_pFormat->avg_bytes_per_sec == 0) {
    Close();
    return -1;
  }
  PlanBuffer(m_pFormat->avg_bytes_per_sec);
  // 8-bit PCM is unsigned with its midpoint at 0x80, and wider samples are signed with silence at
  // 0. This byte pads short reads and fills the drain.
  m_nSilence = m_pFormat->bits_per_sample == 8 ? 0x80 : 0;
  if (CreateBuffer(&m_pBuffer, m_nBufferBytes, m_pFormat.get()) != 0) {
    Close();
    return -1;
  }
  // A whole sound is written into the buffer once, here; the play thread only plays it.
  if (m_bWholeInMemory) {
    m_nWriteCursor = 0;
    WriteSegment(m_pPcm.data(), m_nBufferBytes);
  }
  return 0;
}

int CWaveStream::CreateBuffer(std::unique_ptr<host::snd::Buffer>* out, uint32_t bytes,
                              const host::snd::WaveFormat* format) {
  RecursiveGuard guard(m_lock);
  if (!GetDSound()) return -1;
  CreateSoundBuffer(out, bytes, format, kDSoundStreamFlags);
  if (!*out) return -1;
  BaseDSound::SetVolume(out->get(), m_nVolume);
  FillSilence(out->get(), bytes);
  m_pEvents.clear();
  std::vector<host::snd::Notification> positions;
  // One event per segment start plus one at index m_nSegments, which fires when the buffer stops.
  // For 352800 bytes the offsets are 0, 35280 and so on up to 317520.
  for (uint32_t i = 0; i <= m_nSegments; ++i) {
    m_pEvents.push_back(std::make_unique<host::sync::Event>(host::sync::Event::Reset::Auto));
    const uint32_t offset = i < m_nSegments ? i * (bytes / m_nSegments) : host::snd::kNotifyStop;
    positions.push_back({offset, m_pEvents.back().get()});
  }
  (*out)->set_notifications(positions);
  m_nSegmentBytes = bytes / m_nSegments;
  return 0;
}

int CWaveStream::WriteSegment(const void* source, uint32_t bytes, uint32_t flags) {
  if (!GetDSound()) return -1;
  RecursiveGuard guard(m_lock);
  // A buffer size of 0 would make the modulo below divide by zero.
  if (!m_pBuffer || m_nBufferBytes == 0) return -1;
  uint32_t written = 0;
  host::snd::Result r = m_pBuffer->write(m_nWriteCursor, source, bytes, flags, &written);
  if (r == host::snd::kErrBufferLost) {
    // Restored buffers are empty: write this segment into it right away.
    m_pBuffer->restore();
    r = m_pBuffer->write(m_nWriteCursor, source, bytes, flags, &written);
  }
  if (r != host::snd::kOk) return -1;
  // The cursor wraps around the ring: with 352800 bytes, a 35280-byte write at 317520 leaves it at
  // 0.
  m_nWriteCursor = (m_nWriteCursor + written) % m_nBufferBytes;
  return 0;
}

int CWaveStream::FillSegment(Progress* progress, int last) {
  if (!GetDSound() || !m_pBuffer) return -1;
  const uint32_t segment = static_cast<uint32_t>(progress->segment);
  // The scratch buffer must hold a whole segment; StreamLoop allocates one segment plus 4096
  // bytes.
  if (segment == 0 || m_pPcm.size() < segment) return -1;
  uint8_t* pcm = m_pPcm.data();
  auto read = [this](uint8_t* to, uint32_t bytes) -> uint32_t {
    const int64_t got = bytes ? m_hFile.read(to, bytes) : 0;
    return got > 0 ? static_cast<uint32_t>(got) : 0;
  };
  uint32_t got;
  const uint32_t left = static_cast<uint32_t>(progress->a);
  // progress->a is the data still unread; when exactly one segment is left, the end branch below
  // handles it.
  if (left > segment) {
    got = read(pcm, segment);
    // A file cut short since it was opened reads as silence.
    if (got < segment) std::memset(pcm + got, m_nSilence, segment - got);
    progress->a = static_cast<int32_t>(left - segment);
  } else {
    got = read(pcm, left);
    // last is 1 while StreamLoop primes the buffer, so during priming the end of the data stops
    // the fill even for a looping sound.
    if (!m_bLoop || last) {
      std::memset(pcm + got, m_nSilence, segment - got);
      WriteSegment(pcm, segment);
      progress->a = 0;
      return -1;
    }
    // Loop: the rest of the segment comes from the start of the data.
    m_hFile.seek(m_nDataOffset, host::file::Origin::Begin);
    // Example: with a 35280-byte segment and 10000 bytes left, those 10000 are read, then 25280
    // from the start, leaving a at the data size minus 25280.
    const uint32_t more = std::min(segment - got, m_nDataSize);
    const uint32_t again = read(pcm + got, more);
    if (got + again < segment) std::memset(pcm + got + again, m_nSilence, segment - got - again);
    progress->a = static_cast<int32_t>(m_nDataSize - again);
    m_nDrainCounter = 0;
    got += again;
  }
  WriteSegment(pcm, segment);
  return static_cast<int>(got);
}

bool CWaveStream::PlaybackGone() {
  if (m_nState != kPlaying || !GetDSound()) return true;
  RecursiveGuard guard(m_lock);
  return !m_pBuffer;
}

int CWaveStream::WaitEvents(uint32_t count) {
  std::vector<host::sync::Event*> events;
  for (uint32_t i = 0; i < count && i < m_pEvents.size(); ++i) events.push_back(m_pEvents[i].get());
  if (events.empty()) return -1;
  const int wake = static_cast<int>(events.size());
  events.push_back(&m_wake);
  for (;;) {
    const int i = host::sync::wait_any(events, kWaitSliceMs);
    // A timeout or the wake event leads to the PlaybackGone check; while the playback still holds,
    // the wait resumes, so the wake index is never returned.
    if (i >= 0 && i != wake) return i;
    if (PlaybackGone()) return -1;
  }
}

bool CWaveStream::WaitEvent(uint32_t index) {
  if (index >= m_pEvents.size()) return false;
  host::sync::Event* const events[] = {m_pEvents[index].get(), &m_wake};
  for (;;) {
    if (host::sync::wait_any(events, kWaitSliceMs) == 0) return true;
    if (PlaybackGone()) return false;
  }
}

uint32_t CWaveStream::SegmentBefore(int event) const {
  // Event i fires when the play position reaches segment i, so segment i-1 has just played, and
  // event 0 maps to the last segment. With ten 35280-byte segments, event 3 gives 70560 and event
  // 0 gives 317520.
  const uint32_t index = event == 0 ? m_nSegments : static_cast<uint32_t>(event);
  return (index - 1) * m_nSegmentBytes;
}

int CWaveStream::StreamLoop(bool leave_on_stop) {
  if (AllocPcm(m_nSegmentBytes + 4096) != 0) {
    Close();
    return -1;
  }
  Progress progress;
  progress.a = static_cast<int32_t>(m_nDataSize);
  progress.segment = static_cast<int32_t>(m_nSegmentBytes);
  m_hFile.seek(m_nDataOffset, host::file::Origin::Begin);
  const uint32_t count = m_nSegments;
  // Primes the buffer with up to m_nSegments segments from the start of the data before playback
  // begins.
  for (uint32_t k = 0; k < count; ++k) {
    if (FillSegment(&progress, 1) == -1) {
      // Segment k holds the end of the data: it is the last one that plays.
      RecursiveGuard guard(m_lock);
      m_nSegments = k + 1;
      break;
    }
  }
  {
    RecursiveGuard guard(m_lock);
    if (!GetDSound() || !m_pBuffer) {
      Close();
      return -1;
    }
    // The buffer plays looping: the ring keeps cycling while the segments behind the play position
    // are refilled.
    m_pBuffer->play(true);
  }
  // A stop before the first notification returns 0; PlayPrepared's drain then returns at once, and
  // it stops and closes the buffer.
  if (!WaitEvent(0)) return 0;
  while (m_nState == kPlaying) {
    {
      RecursiveGuard guard(m_lock);
      if (!GetDSound() || !m_pBuffer) {
        Close();
        return -1;
      }
    }
    const int i = WaitEvents(m_nSegments + 1);
    if (i < 0) break;
    if (i == static_cast<int>(m_nSegments)) {
      if (leave_on_stop) break;
      continue;
    }
    {
      RecursiveGuard guard(m_lock);
      m_nWriteCursor = SegmentBefore(i);
    }
    // For data that does not loop, reaching the end means the padded last segment is written, and
    // DrainToEnd plays it out.
    if (FillSegment(&progress, 0) == -1 && !m_bLoop) break;
  }
  return 0;
}

void CWaveStream::DrainToEnd() {
  m_nDrainCounter = 0;
  uint32_t silent_bytes;
  {
    RecursiveGuard guard(m_lock);
    // The scratch buffer becomes one segment of silence; for a sound held whole, this is the data
    // buffer itself.
    silent_bytes = std::min<uint32_t>(m_nSegmentBytes, static_cast<uint32_t>(m_pPcm.size()));
    std::memset(m_pPcm.data(), m_nSilence, silent_bytes);
  }
  if (m_nState != kPlaying) return;
  for (;;) {
    const int i = WaitEvents(m_nSegments + 1);
    if (i < 0 || i == static_cast<int>(m_nSegments)) return;
    {
      RecursiveGuard guard(m_lock);
      m_nWriteCursor = SegmentBefore(i);
    }
    // Each segment just played is overwritten with silence, except in a whole sound that loops,
    // which keeps its data and repeats until stopped.
    if (!(m_bWholeInMemory && m_bLoop) && silent_bytes > 0) WriteSegment(m_pPcm.data(), silent_bytes);
    if (!m_bLoop) {
      // Counts notifications: with ten segments it returns on the eleventh, once every segment has
      // been silenced.
      const uint32_t before = m_nDrainCounter++;
      if (before >= m_nSegments) return;
    }
    if (m_nState != kPlaying) return;
  }
}

void CWaveStream::PlayThread() { PlayPrepared(/*leave_on_stop=*/true); }

void CWaveStream::PlayPrepared(bool leave_on_stop) {
  if (m_bWholeInMemory) {
    {
      RecursiveGuard guard(m_lock);
      if (!GetDSound() || !m_pBuffer) {
        Close();
        return;
      }
      // A whole sound plays as a looping buffer from 0; DrainToEnd silences it behind the play
      // position when it should play only once.
      m_pBuffer->set_position(0);
      m_pBuffer->play(true);
    }
    WaitEvent(0);
  } else if (StreamLoop(leave_on_stop) < 0) {
    return;
  }
  DrainToEnd();
  {
    RecursiveGuard guard(m_lock);
    if (m_pBuffer) m_pBuffer->stop();
  }
  Close();
}

void CWaveStream::FadeOut() {
  // StartFade set this before the thread began; a newer playback raises m_nGeneration and ends the
  // loop.
  const uint32_t generation = m_nFadeGeneration;
  int start;
  {
    RecursiveGuard guard(m_lock);
    if (!m_pBuffer || m_nState != kPlaying) return;
    start = m_nVolume;
  }
  // Ten-percent steps, one every 16 ms or more. From 255 the step is 25 and the volume runs 230,
  // 205, down to 5. The eleventh step reaches 0 and stops the playback.
  const int step = std::max(1, start / 10);
  int volume = start;
  uint32_t last = host::time::now_ms();
  while (m_nState == kPlaying && m_nGeneration == generation) {
    const uint32_t elapsed = host::time::now_ms() - last;
    if (elapsed < 16) {
      host::time::sleep_ms(16 - elapsed);
      continue;
    }
    RecursiveGuard guard(m_lock);
    if (!m_pBuffer || m_nState != kPlaying || m_nGeneration != generation) return;
    volume -= step;
    if (volume < 1) {
      // The buffer volume is set directly, so m_nVolume keeps its value for the next playback.
      BaseDSound::SetVolume(m_pBuffer.get(), 0);
      SetStopped();
      return;
    }
    BaseDSound::SetVolume(m_pBuffer.get(), volume);
    last = host::time::now_ms();
  }
}

int CWaveStream::GetBitrateKbps() {
  RecursiveGuard guard(m_lock);
  if (!m_pFormat) return -1;
  // Widened to 64 bits before multiplying; 176400 bytes a second gives 1411.
  return static_cast<int>(static_cast<uint64_t>(m_pFormat->avg_bytes_per_sec) * 8 / 1000);
}

uint32_t CWaveStream::WaitThread(uint32_t ms) {
  // A play thread still running after ms returns kWaitTimeout without the fade thread being
  // touched.
  if (m_hThread.joinable() && !m_hThread.join(ms)) return kWaitTimeout;
  // With the playback over, its fade thread ends at its next step.
  if (m_hFadeThread.joinable()) m_hFadeThread.join();
  return 0;
}

void CWaveStream::SetVolume(int volume) {
  RecursiveGuard guard(m_lock);
  if (m_pBuffer)
    m_nVolume = BaseDSound::SetVolume(m_pBuffer.get(), volume);
  else
    m_nVolume = volume;
}

int CWaveStream::GetVolume() const {
  RecursiveGuard guard(m_lock);
  return m_nVolume;
}

void CWaveStream::PlayThreadEntry(CWaveStream* stream) { stream->m_pfnPlay(stream); }

void CWaveStream::FadeThreadEntry(CWaveStream* stream) { stream->m_pfnFade(stream); }

void CWaveStream::EndPlayback() {
  // The fade ends in SetStopped, which wakes the play thread; that thread drains, stops and
  // closes, and the join below returns.
  if (m_nState == kPlaying) StartFade();
  WaitThread(host::sync::kInfinite);
}

void CWaveStream::StartPlayThread(int loop, Routine routine) {
  // A loop of -1 plays once; 0 or more loops.
  m_bLoop = loop >= 0 ? 1 : 0;
  m_wake.reset();  // a stop of the last playback is no stop of this one
  m_nState = kPlaying;
  // A fade thread of the previous playback sees the new number and stops changing the volume.
  ++m_nGeneration;
  m_pfnPlay = routine;
  // State and routine are set before the thread starts, so it begins in the playing state.
  m_hThread = host::sync::Thread([this] { PlayThreadEntry(this); });
}

int CWaveStream::PlayFile(const char* path, int loop) {
  if (!GetDSound()) return 0;
  EndPlayback();
  m_sPath = path;
  StartPlayThread(loop, &CWaveStream::PlayFileRoutine);
  return 0;
}

void CWaveStream::PlayFileRoutine(CWaveStream* stream) {
  // Prepare closes the stream itself on failure, and the thread then simply ends.
  if (stream->Prepare(stream->m_sPath.c_str()) != 0) return;
  stream->PlayThread();
}

int CWaveStream::StartFade() {
  bool has_buffer;
  {
    RecursiveGuard guard(m_lock);
    has_buffer = m_pBuffer != nullptr;
  }
  if (!has_buffer || m_nState != kPlaying) {
    // This also covers a stop that comes before the play thread has created its buffer: the state
    // change and the wake end its waits.
    SetStopped();
    return -1;
  }
  if (m_hFadeThread.joinable()) {
    // One fade per playback: a running fade of the same generation is left alone, and a finished
    // or older one is joined so that its handle can be reused.
    if (!m_hFadeThread.finished() && m_nFadeGeneration == m_nGeneration) return 0;
    m_hFadeThread.join();
  }
  m_nFadeGeneration = m_nGeneration;
  m_hFadeThread = host::sync::Thread([this] { FadeThreadEntry(this); });
  return 0;
}

void CWaveStream::SetStopped() {
  // The state is set before the wake, so the woken thread's PlaybackGone check already sees it.
  m_nState = kStopped;
  m_wake.set();
}

uint32_t CWaveStream::WriteCursor() const {
  RecursiveGuard guard(m_lock);
  return m_nWriteCursor;
}
uint32_t CWaveStream::Segments() const {
  RecursiveGuard guard(m_lock);
  return m_nSegments;
}
uint32_t CWaveStream::SegmentBytes() const {
  RecursiveGuard guard(m_lock);
  return m_nSegmentBytes;
}
uint32_t CWaveStream::BufferBytes() const {
  RecursiveGuard guard(m_lock);
  return m_nBufferBytes;
}
int32_t CWaveStream::WholeInMemory() const {
  RecursiveGuard guard(m_lock);
  return m_bWholeInMemory;
}
uint32_t CWaveStream::BufferStatus() const {
  RecursiveGuard guard(m_lock);
  uint32_t status = 0;
  // status starts at 0, which is also the result without a buffer.
  if (m_pBuffer) m_pBuffer->status(&status);
  return status;
}
