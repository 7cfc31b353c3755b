// A streamed sound: a two-second buffer in ten segments that the stream's play
// thread refills as the device reports each segment played; a stop is a fade-out
// on a second thread. Sounds shorter than two seconds lie whole in the buffer.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/os/sync.h"
#include "platform/WaveSound.h"

class CWaveStream : public CWave {
 public:
  // What the play thread hands the fill operation. WAVE data: bytes left, unused,
  // segment bytes. Decoders: last result, bytes pending, segment bytes.
  struct Progress {
    int32_t a = 0;
    int32_t b = 0;
    int32_t segment = 0;
  };

  // The wait result of WaitThread when the time ran out.
  static constexpr uint32_t kWaitTimeout = 0x102;
  // Play and fade threads never block longer than this before they look at the
  // state, the device and the buffer again.
  static constexpr uint32_t kWaitSliceMs = 500;

  CWaveStream();
  ~CWaveStream() override;

  virtual int Close();
  virtual int Prepare(const char* path);
  // Reads and writes the next segment; the bytes read, or -1 after the padded
  // last segment.
  virtual int FillSegment(Progress* progress, int last);
  // The whole data into the PCM buffer; the bytes read (0 on failure).
  virtual int LoadWhole();
  virtual void DrainToEnd();
  virtual void PlayThread();
  virtual void FadeOut();
  virtual int GetBitrateKbps();
  // Joins the play thread (and then a finished playback's fade thread); 0 when
  // there was none or it ended, kWaitTimeout when it still runs.
  virtual uint32_t WaitThread(uint32_t ms);

  void Reset();
  void Teardown();
  // Data shorter than the buffer's seconds is held whole; longer data streams
  // through ten segments of a buffer of that many seconds at the byte rate.
  void PlanBuffer(uint32_t bytes_per_sec);
  int CreateBuffer(std::unique_ptr<host::snd::Buffer>* out, uint32_t bytes,
                   const host::snd::WaveFormat* format);
  int WriteSegment(const void* source, uint32_t bytes, uint32_t flags = 0);
  int AllocPcm(uint32_t bytes);
  void SetVolume(int volume);
  int GetVolume() const;

  static void PlayThreadEntry(CWaveStream* stream);
  static void FadeThreadEntry(CWaveStream* stream);

  // Ends the current playback: a fade-out when it plays, then the join (steps
  // every starter of a stream takes before it starts the next playback).
  void EndPlayback();
  // Starts a new playback on the play thread: loop flag (loop >= 0 loops),
  // state 1, the play routine on a new thread. Call after EndPlayback.
  using Routine = void (*)(CWaveStream*);
  void StartPlayThread(int loop, Routine routine);
  // Plays a WAVE file through the stream (prepared on the play thread); 0.
  int PlayFile(const char* path, int loop);
  // The fade-out request: with a buffer and state 1 a fade thread starts (one per
  // playback) and 0 is returned; otherwise state 2 and -1.
  int StartFade();
  // State 2, and the play thread's wait ends.
  void SetStopped();

  // Read under the stream's lock, for owners and tests.
  uint32_t WriteCursor() const;
  uint32_t Segments() const;
  uint32_t SegmentBytes() const;
  uint32_t BufferBytes() const;
  int32_t WholeInMemory() const;
  // The buffer's status bits (0 without a buffer).
  uint32_t BufferStatus() const;
  bool HasPlayThread() const { return m_hThread.joinable(); }
  void SetLoopStartSample(uint32_t sample) { m_nLoopStart = sample; }

 protected:
  // Waits for one of events 0..count-1 in bounded slices; the index, or -1 when
  // the playback should end (state no longer 1, or buffer or device gone; a state
  // change ends the wait at once).
  int WaitEvents(uint32_t count);
  // Blocks for event `index` the same way; false when the playback should end.
  bool WaitEvent(uint32_t index);
  // The body of the streaming loop; -1 when the device or the buffer vanished
  // (the stream is then closed). leave_on_stop: the stop event also ends it.
  int StreamLoop(bool leave_on_stop);
  // Plays a prepared buffer to its end (whole or streamed), drains it, stops and closes.
  void PlayPrepared(bool leave_on_stop);
  // The write cursor for event i: the start of the segment just played.
  uint32_t SegmentBefore(int event) const;
  bool PlaybackGone();

  host::sync::Thread m_hThread;
  int32_t m_bLockReady = 0;
  int32_t m_bWholeInMemory = 0;
  uint32_t m_nWriteCursor = 0;
  uint32_t m_nSegmentBytes = 0;
  uint32_t m_nBufferBytes = 0;
  uint32_t m_nBufferSeconds = 2;
  uint32_t m_nSegments = 10;
  uint32_t m_nLoopStart = 0;
  std::vector<uint8_t> m_pPcm;
  uint32_t m_nDrainCounter = 0;
  std::vector<std::unique_ptr<host::sync::Event>> m_pEvents;
  // Set when the playback's state leaves "playing" (the fade's end, a stop before
  // the buffer existed), so that the play thread's wait ends then and not at the
  // next notification or slice: the owner's join waits for no more than that.
  host::sync::Event m_wake{host::sync::Event::Reset::Auto};
  // The routines the thread entries run (the stream's virtual bodies by default).
  Routine m_pfnPlay = [](CWaveStream* s) { s->PlayThread(); };
  Routine m_pfnFade = [](CWaveStream* s) { s->FadeOut(); };
  mutable host::sync::RecursiveLock m_lock;

  // Each playback has its own number; a fade thread works only on the playback it
  // was started for, and is joined before the next one starts.
  std::atomic<uint32_t> m_nGeneration{0};
  uint32_t m_nFadeGeneration = 0;
  host::sync::Thread m_hFadeThread;
  std::string m_sPath;  // the WAVE file PlayFile plays

 private:
  static void PlayFileRoutine(CWaveStream* stream);
};
