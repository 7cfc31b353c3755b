// Streams played to the mixer segment by segment: the play thread's refills,
// the end of a non-looping sound, the loop seam, sounds held whole, fade-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/os/time.h"
#include "platform/WaveStream.h"
#include "tests/platform/sound/SoundFixture.h"
#include "tests/platform/sound/WaveFile.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

constexpr uint32_t kSegmentFrames = 8820;  // a fifth of a second
constexpr uint32_t kRate = 44100;

// Gives the tests the stream's protected parts.
class TestStream : public CWaveStream {
 public:
  using CWaveStream::m_nState;
  host::snd::Buffer* Buffer() { return m_pBuffer.get(); }
};

using test::Eventually;

class StreamTest : public SoundFixture {
 protected:
  void SetUp() override {
    StartDevice();
    stream.Reset();
    stream.SetVolume(255);
  }
  void TearDown() override { stream.Teardown(); }

  std::string WriteWave(uint32_t frames) {
    WaveSpec spec;
    spec.data = PatternPcm(frames);
    spec.before_data = Chunk("LIST", 10);
    return dir.write("s.wav", BuildWave(spec));
  }
  // Starts a playback and waits until its buffer plays.
  void Start(uint32_t frames, int loop) {
    ASSERT_EQ(stream.PlayFile(WriteWave(frames).c_str(), loop), 0);
    ASSERT_TRUE(Eventually([&] { return (stream.BufferStatus() & host::snd::kStatusPlaying) != 0; }));
    segment_bytes = stream.SegmentBytes();
    buffer_bytes = stream.BufferBytes();
    whole_looping = stream.WholeInMemory() && loop >= 0;
  }
  // Mixes one segment of the stream and waits until the play thread has answered
  // the notification at its end: the segment before it written (the write cursor
  // caught up with the play cursor) or the playback over. A whole sound that loops
  // writes nothing.
  void Segment() {
    auto out = Mix(segment_bytes / 4);
    mixed.insert(mixed.end(), out.begin(), out.end());
    ++segments_mixed;
    const uint32_t play =
        static_cast<uint32_t>(static_cast<uint64_t>(segments_mixed) * segment_bytes % buffer_bytes);
    ASSERT_TRUE(Eventually([&] {
      return stream.State() == CWave::kIdle || whole_looping || stream.WriteCursor() == play;
    })) << "segment "
        << segments_mixed;
  }
  // Frames of the recording: the pattern while i < data frames, then silence.
  void ExpectPatternThenSilence(uint32_t data_frames, uint32_t loop_frames = 0) {
    const size_t frames = mixed.size() / 2;
    size_t bad = 0;
    for (size_t i = 0; i < frames && bad < 5; ++i) {
      int16_t l = 0, r = 0;
      if (loop_frames) {
        l = PatternLeft(static_cast<uint32_t>(i % loop_frames));
        r = PatternRight(static_cast<uint32_t>(i % loop_frames));
      } else if (i < data_frames) {
        l = PatternLeft(static_cast<uint32_t>(i));
        r = PatternRight(static_cast<uint32_t>(i));
      }
      if (mixed[2 * i] != l || mixed[2 * i + 1] != r) {
        ADD_FAILURE() << "frame " << i << ": " << mixed[2 * i] << "," << mixed[2 * i + 1] << " want " << l
                      << "," << r;
        ++bad;
      }
    }
  }

  test::TempDir dir;
  TestStream stream;
  std::vector<int16_t> mixed;
  int segments_mixed = 0;
  uint32_t segment_bytes = 35280;
  uint32_t buffer_bytes = 352800;
  bool whole_looping = false;
};

TEST_F(StreamTest, NonLoopingStreamPlaysToItsEndAndStopsASegmentLater) {
  // 2.5 s: the refills of segments 0 and 1 carry on the data, segment 2 gets the
  // last 0.1 s with silence after it; the drain then silences the ten segments
  // and stops at the next notification.
  // The segments are counted up to the stop: the answer to the last notification writes
  // its silence (the write cursor reaches the play position) before the playback
  // closes, so a loop until the stream is idle could mix one more segment meanwhile.
  // Each of the first thirteen leaves the stream playing, the fourteenth ends it.
  Start(kRate * 5 / 2, -1);
  EXPECT_EQ(stream.WholeInMemory(), 0);
  EXPECT_EQ(stream.BufferBytes(), 352800u);
  EXPECT_EQ(stream.SegmentBytes(), 35280u);
  while (segments_mixed < 13) {
    Segment();
    ASSERT_EQ(stream.State(), CWave::kPlaying) << "stopped after segment " << segments_mixed;
  }
  Segment();
  EXPECT_TRUE(Eventually([&] { return stream.State() == CWave::kIdle; }))
      << "still playing 0.3 s after the last data, 0.2 s after its padded segment";
  // A stream that plays on is mixed to its end, so that the test fails and ends.
  while (stream.State() != CWave::kIdle && segments_mixed < 40) Segment();
  ExpectPatternThenSilence(kRate * 5 / 2);
  EXPECT_EQ(stream.WaitThread(host::sync::kInfinite), 0u);
  EXPECT_FALSE(stream.HasPlayThread());
  EXPECT_EQ(stream.SoundBuffer(), nullptr) << "closed";
}

TEST_F(StreamTest, SoundsOfTwoSecondsAreStreamedShorterOnesHeldWhole) {
  struct Case {
    uint32_t frames;
    int32_t whole;
    uint32_t buffer_bytes;
  } cases[] = {
      {kRate * 2, 0, 352800},        // exactly two seconds: streamed, nothing cut off
      {kRate * 19 / 10, 1, 335160},  // 1.9 s: the whole sound is the buffer
  };
  for (const Case& c : cases) {
    mixed.clear();
    segments_mixed = 0;
    Start(c.frames, -1);
    EXPECT_EQ(stream.WholeInMemory(), c.whole) << c.frames;
    EXPECT_EQ(stream.BufferBytes(), c.buffer_bytes) << c.frames;
    while (stream.State() != CWave::kIdle && segments_mixed < 40) Segment();
    EXPECT_LT(segments_mixed, 40) << c.frames;
    EXPECT_GE(mixed.size() / 2, c.frames + 4410) << "played out with silence after it";
    ExpectPatternThenSilence(c.frames);
    ASSERT_EQ(stream.WaitThread(host::sync::kInfinite), 0u);
  }
}

TEST_F(StreamTest, LoopingStreamWrapsSeamlesslyUntilFadedOut) {
  struct Case {
    uint32_t frames;
    int segments;
  } cases[] = {
      {kRate * 21 / 10, 35},  // 2.1 s, streamed: the seam falls inside a segment
      {kRate * 2, 25},        // 2.0 s: the seam falls on a segment boundary
      {kRate * 3 / 2, 20},    // 1.5 s, whole in memory
  };
  for (const Case& c : cases) {
    mixed.clear();
    segments_mixed = 0;
    Start(c.frames, 0);
    for (int i = 0; i < c.segments; ++i) Segment();
    ExpectPatternThenSilence(0, c.frames);
    EXPECT_EQ(stream.State(), CWave::kPlaying);
    // The fade runs on its own clock; the play thread notices the stop without
    // any further notification.
    EXPECT_EQ(stream.StartFade(), 0);
    stream.EndPlayback();
    EXPECT_EQ(stream.State(), CWave::kIdle) << c.frames;
    EXPECT_FALSE(stream.HasPlayThread());
  }
}

TEST_F(StreamTest, RestartingABusyStreamEndsThePreviousPlaybackFirst) {
  Start(kRate * 3, 0);
  Segment();
  Start(kRate * 5 / 2, -1);  // fades out and joins the looping one
  EXPECT_EQ(stream.Loop(), 0);
  mixed.clear();
  segments_mixed = 0;
  while (stream.State() != CWave::kIdle && segments_mixed < 40) Segment();
  ExpectPatternThenSilence(kRate * 5 / 2);
}

// Under the lockstep of a headless run the owner's join after a fade request moves
// the clock and mixes until the play thread ends: that is the fade's eleven 16 ms
// steps and no more, since the fade's end wakes the play thread (without that, it
// would wait for the next segment, the loop's wrap or its wait slice).
TEST_F(StreamTest, UnderLockstepEndingAPlaybackTakesTheFadeAndNoMore) {
  LockstepRun run([&] { stream.EndPlayback(); });
  struct Case {
    uint32_t frames;
    int loop;
    const char* what;
  } cases[] = {
      {kRate * 3, 0, "streamed, looping"},
      {kRate * 5 / 2, -1, "streamed, once"},
      {kRate * 3 / 2, 0, "whole, looping"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(stream.PlayFile(WriteWave(c.frames).c_str(), c.loop), 0);
    // 100 ms of playing: a join that times out is the main thread waiting, so the
    // clock moves and the stream is mixed meanwhile.
    ASSERT_EQ(stream.WaitThread(100), CWaveStream::kWaitTimeout);
    ASSERT_EQ(stream.BufferStatus() & host::snd::kStatusPlaying, host::snd::kStatusPlaying);
    const uint32_t start = run.clock.peek_ms();
    stream.EndPlayback();
    EXPECT_EQ(run.clock.peek_ms() - start, 176u);
    EXPECT_EQ(stream.State(), CWave::kIdle);
    EXPECT_FALSE(stream.HasPlayThread());
  }
}

TEST_F(StreamTest, FadeStepsFromTheStoredVolume) {
  host::time::FakeClock clock(1000);
  host::time::set_clock(&clock);
  struct Case {
    int volume;
    size_t steps;
  } cases[] = {{255, 11}, {10, 10}, {1, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(stream.Prepare(WriteWave(kRate).c_str()), 0);
    stream.SetVolume(c.volume);
    std::vector<int32_t> applied;
    stream.Buffer()->set_volume_observer([&](int32_t att) { applied.push_back(att); });
    stream.m_nState = CWave::kPlaying;
    stream.FadeOut();  // on this thread: the fake clock makes every 16 ms wait instant
    EXPECT_EQ(applied.size(), c.steps) << c.volume;
    EXPECT_EQ(applied.back(), -10000);
    EXPECT_EQ(stream.State(), CWave::kStopped);
    EXPECT_EQ(stream.GetVolume(), c.volume) << "the stored volume is kept for the next playback";
    stream.Close();
  }
  host::time::set_clock(nullptr);
}

TEST_F(StreamTest, FadingAStreamThatDoesNotPlaySetsStoppedAndStartsNothing) {
  EXPECT_EQ(stream.StartFade(), -1);
  EXPECT_EQ(stream.State(), CWave::kStopped);
  EXPECT_EQ(stream.WaitThread(0), 0u);
}

TEST_F(StreamTest, LostBufferIsRefilledWhenNextWritten) {
  ASSERT_EQ(stream.Prepare(WriteWave(kRate * 3).c_str()), 0);
  stream.Buffer()->simulate_lost();
  const std::vector<uint8_t> pcm = PatternPcm(kSegmentFrames);
  ASSERT_EQ(stream.WriteSegment(pcm.data(), static_cast<uint32_t>(pcm.size())), 0);
  EXPECT_EQ(stream.WriteCursor(), 35280u);
  ASSERT_EQ(stream.Buffer()->play(false), host::snd::kOk);
  auto out = Mix(2);
  EXPECT_EQ(out[0], PatternLeft(0));
  EXPECT_EQ(out[3], PatternRight(1));
}

TEST_F(StreamTest, BrokenFilesAndAMissingDeviceEndQuietly) {
  // No byte rate in the format: refused instead of dividing by it.
  WaveSpec spec;
  spec.data = PatternPcm(100);
  auto bytes = BuildWave(spec);
  std::memset(&bytes[28], 0, 4);
  EXPECT_EQ(stream.Prepare(dir.write("zero.wav", bytes).c_str()), -1);
  EXPECT_EQ(stream.State(), CWave::kIdle);
  EXPECT_EQ(stream.GetBitrateKbps(), -1);

  ASSERT_EQ(stream.PlayFile((dir / "missing.wav").c_str(), -1), 0);
  EXPECT_EQ(stream.WaitThread(host::sync::kInfinite), 0u);
  EXPECT_EQ(stream.State(), CWave::kIdle);
  EXPECT_EQ(boxes.count(), 1u) << "the open box";

  ASSERT_EQ(stream.Prepare(WriteWave(kRate).c_str()), 0);
  EXPECT_EQ(stream.GetBitrateKbps(), 1411);
  stream.Close();
  BaseDSound::ReleaseDevice();
  EXPECT_EQ(stream.PlayFile(WriteWave(kRate).c_str(), -1), 0);
  EXPECT_FALSE(stream.HasPlayThread());
}

}  // namespace
