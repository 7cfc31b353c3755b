// Ogg Vorbis sounds over archive entries: the callbacks that make one entry a
// whole file, whole decoding and its failures, and the stream's segment fill (end
// padding, the loop seam, holes in the data).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibFileSystem.h"
#include "platform/OggSound.h"
#include "platform/TalvinSoundStream.h"
#include "tests/platform/sound/OggFixture.h"

namespace {

using namespace oggtest;

constexpr uint32_t kSegmentBytes = 35280;  // a tenth of two seconds of CD audio
// The data and index that WriteArchive(3, …) writes, named with backslashes as the code under test
// takes them.
constexpr const char* kData = "DATA\\data03.gd";
constexpr const char* kIndex = "DATA\\data03.dll";

Bytes Filler(size_t n, uint8_t value) { return Bytes(n, value); }

// Reads bytes [offset, offset + bytes) of a sound buffer as samples.
std::vector<int16_t> BufferSamples(host::snd::Buffer* buffer, uint32_t offset, uint32_t bytes) {
  // The output is sized in samples of 2 bytes each.
  std::vector<int16_t> out(bytes / 2);
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Returns empty when there is no buffer or the lock fails.
  if (!buffer || buffer->lock(offset, bytes, &p1, &n1, &p2, &n2) != host::snd::kOk) return {};
  std::memcpy(out.data(), p1, n1);
  // A range that wraps past the buffer's end comes back in two parts, and the second is copied
  // after the first.
  if (p2) std::memcpy(reinterpret_cast<uint8_t*>(out.data()) + n1, p2, n2);
  buffer->unlock(p1, n1, p2, n2);
  return out;
}

class OggTest : public OggFixture {};

// ---- The reader's callbacks ----

TEST_F(OggTest, CallbacksConfineEveryAccessToTheEntry) {
  // The entry sits between two others whose bytes must never come through.
  const Bytes ogg = EncodeFrames(4410);
  // Entry 1 lies between an 'A' filler and a 'Z' filler.
  WriteArchive(3, {Filler(1000, 'A'), ogg, Filler(1000, 'Z')});
  LibFileSystem::ArchiveIndexEntry range;
  // The index gives entry 1's offset and size inside the data file, and OpenRange limits the
  // reader to them.
  ASSERT_EQ(LibFileSystem::GetFileOffset(&range, kIndex, 1), 0);
  COggReader reader;
  host::snd::WaveFormat format;
  ASSERT_EQ(reader.OpenRange(kData, range.offset, range.size, &format), 0);
  const int64_t length = static_cast<int64_t>(ogg.size());

  struct Case {
    const char* what;
    int origin;
    int64_t offset;
    int seek_result;
    long tell;                 // after the seek
    size_t size, count, read;  // then a read of count elements of size
  };
  // A tell of -2 means a refused seek must leave the position unchanged; the SEEK_CUR case is
  // handled on its own below.
  const Case cases[] = {
      {"end + 0 lands on the end; nothing more to read", SEEK_END, 0, 0, static_cast<long>(length), 1, 100,
       0},
      {"ten bytes before the end give ten bytes", SEEK_END, -10, 0, static_cast<long>(length - 10), 1, 100,
       10},
      {"whole elements only", SEEK_END, -10, 0, static_cast<long>(length - 10), 4, 100, 2},
      {"from the start", SEEK_SET, 0, 0, 0, 1, 4, 4},
      {"past the end is refused", SEEK_END, 1, -1, -2, 1, 0, 0},
      {"before the start is refused", SEEK_SET, -1, -1, -2, 1, 0, 0},
      {"relative move back from the end", SEEK_CUR, 0, 0, -2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.origin == SEEK_CUR) {
      // Seeking to the end, then 5 back from the current place, must tell length - 5, counted from
      // the entry's start.
      ASSERT_EQ(COggReader::SeekCallback(&reader, 0, SEEK_END), 0);
      EXPECT_EQ(COggReader::SeekCallback(&reader, -5, SEEK_CUR), 0);
      EXPECT_EQ(COggReader::TellCallback(&reader), length - 5);
      continue;
    }
    const long before = COggReader::TellCallback(&reader);
    EXPECT_EQ(COggReader::SeekCallback(&reader, c.offset, c.origin), c.seek_result);
    EXPECT_EQ(COggReader::TellCallback(&reader), c.tell == -2 ? before : c.tell);
    uint8_t buffer[512];
    std::memset(buffer, 0, sizeof buffer);
    const size_t got = COggReader::ReadCallback(buffer, c.size, c.count, &reader);
    EXPECT_EQ(got, c.read);
    // Where the told position is past 0, the bytes read are compared with the entry itself at that
    // position, so no filler byte can have come through.
    if (c.tell > 0) {
      EXPECT_EQ(std::memcmp(buffer, ogg.data() + c.tell, got * c.size), 0) << "bytes of the entry itself";
    }
  }
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
}

TEST_F(OggTest, WholeDecodeOfAnEntryEqualsTheDecoderOverTheBareData) {
  const Bytes ogg = EncodeFrames(11025);
  // Fillers of 333 and 77 bytes put the entry at an odd offset in the data file.
  WriteArchive(3, {Filler(333, 'A'), ogg, Filler(77, 'Z')});
  CTalvinOggStatic sound;
  PcmBlock pcm = sound.DecodeFromArchive(kData, kIndex, 1);
  ASSERT_TRUE(pcm);
  const std::vector<int16_t> want = Decode(ogg);
  // 11025 frames × 4 bytes.
  ASSERT_EQ(sound.DecodedSize(), 11025u * 4);
  ASSERT_EQ(want.size() * 2, sound.DecodedSize());
  // The whole decode must equal the bare decoder byte for byte.
  EXPECT_EQ(std::memcmp(pcm.get(), want.data(), sound.DecodedSize()), 0);
  const host::snd::WaveFormat* f = sound.Format();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->format_tag, 1);
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->samples_per_sec, 44100u);
  EXPECT_EQ(f->avg_bytes_per_sec, 176400u);
  EXPECT_EQ(f->block_align, 4);
  EXPECT_EQ(f->bits_per_sample, 16);
  EXPECT_EQ(f->extra_size, 0);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(OggTest, EntriesThatAreNotWholeSoundsGiveNothing) {
  // Ten seconds: enough pages that the last one is not also the first of the
  // audio, and a middle one lies between audio pages.
  const Bytes good = EncodeFrames(441000);
  // The last page gets a granule of 2^40, a length that no sound has.
  Bytes huge_total = good;
  SetGranule(huge_total, PageOffsets(huge_total).back(), int64_t{1} << 40);
  Bytes over_cap = good;  // 20 M frames of stereo: 80 MB of PCM
  SetGranule(over_cap, PageOffsets(over_cap).back(), 20'000'000);
  Bytes damaged = good;
  const std::vector<size_t> pages = PageOffsets(damaged);
  ASSERT_GE(pages.size(), 8u);
  // A middle page is damaged, between audio pages.
  DamagePage(damaged, pages[pages.size() / 2]);

  struct Case {
    const char* what;
    Bytes entry;
    int entry_no;
    bool info_box;
  };
  const Case cases[] = {
      {"not Ogg at all", Filler(5000, 0x42), 0, false},
      {"an empty entry", Bytes{}, 0, false},
      {"a total no sound has", huge_total, 0, false},
      {"a total above the cap for a whole decode", over_cap, 0, false},
      {"a hole in the data", damaged, 0, false},
      {"no such entry in the index", good, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    WriteArchive(3, {c.entry});
    CTalvinOggStatic sound;
    // Every case gives no PCM.
    EXPECT_FALSE(sound.DecodeFromArchive(kData, kIndex, c.entry_no));
    bool found = false;
    for (size_t i = 0; i < boxes.count(); ++i)
      found =
          found || (boxes.text_utf8(i) == "情報の取得に失敗" && boxes.caption_utf8(i) == "読み込みエラー");
    // Only the missing index entry shows the read-error box; every other case stays silent with no
    // box at all.
    EXPECT_EQ(found, c.info_box);
    if (!c.info_box) {
      EXPECT_EQ(boxes.count(), 0u);
    }
  }
}

// Collects the level-0 log lines that RecordLevel0 receives once it is handed to
// CAppLog::SetObserver.
std::vector<std::string> g_level0;
void RecordLevel0(int level, const char* text) {
  if (level == 0) g_level0.emplace_back(text);
}

// A data file that is there but cannot be read leaves its sounds silent, as ever,
// with no box; the log names it once a run, whichever sound of it was asked for. A
// missing one is not logged here.
TEST_F(OggTest, AnArchiveThatCannotBeReadIsLoggedOnceByName) {
  const Bytes good = EncodeFrames(44100);
  WriteArchive(2, {good, good});
  WriteArchive(3, {good});
  // A folder in the data file's place cannot be opened, whoever runs the test.
  std::filesystem::remove(dir / "DATA/data02.gd");
  std::filesystem::create_directory(dir / "DATA/data02.gd");
  // Root can read a file of mode 0, so what is expected of data03 depends on who runs the test.
  const bool root = ::geteuid() == 0;
  ::chmod((dir / "DATA/data03.gd").c_str(), 0);
  g_level0.clear();
  CAppLog::SetObserver(RecordLevel0);
  // Two rounds over both entries of data02 ask for the same unreadable archives several times, yet
  // each archive is logged only once.
  for (int round = 0; round < 2; ++round) {
    for (int entry : {0, 1}) {
      CTalvinOggStatic sound;
      EXPECT_FALSE(sound.DecodeFromArchive("DATA\\data02.gd", "DATA\\data02.dll", entry));
    }
    CTalvinOggStatic sound;
    // data03 decodes only for root.
    EXPECT_EQ(sound.DecodeFromArchive(kData, kIndex, 0) != nullptr, root);
    EXPECT_FALSE(sound.DecodeFromArchive("DATA\\data09.gd", kIndex, 0));  // missing
  }
  CAppLog::SetObserver(nullptr);
  // The exact lines expected, one for each unreadable archive.
  std::vector<std::string> want = {
      "sound archive DATA/data02.gd cannot be read (Is a directory): its sounds stay silent.\n"};
  if (!root)
    want.push_back(
        "sound archive DATA/data03.gd cannot be read (Permission denied): its sounds stay silent.\n");
  EXPECT_EQ(g_level0, want);
  EXPECT_EQ(boxes.count(), 0u);
  ::chmod((dir / "DATA/data03.gd").c_str(), 0644);
}

TEST_F(OggTest, StaticSoundLoadsIntoABufferOnlyWithADevice) {
  WriteArchive(3, {EncodeFrames(4410)});
  CTalvinOggStatic sound;
  EXPECT_EQ(sound.LoadFromArchive(kData, kIndex, 0), -1) << "no device yet";
  EXPECT_EQ(sound.SoundBuffer(), nullptr);
  StartDevice();
  ASSERT_EQ(sound.LoadFromArchive(kData, kIndex, 0), 0);
  ASSERT_NE(sound.SoundBuffer(), nullptr);
  // 4410 frames × 4 bytes.
  EXPECT_EQ(sound.SoundBuffer()->bytes(), 4410u * 4);
  EXPECT_EQ(sound.Play(0), 0);
  EXPECT_EQ(sound.IsPlaying(), 1);
  EXPECT_EQ(sound.StopWithHook(), 0);
  EXPECT_EQ(sound.StopWithHook(), -1) << "nothing left to stop";
  sound.Release();
  EXPECT_EQ(sound.SoundBuffer(), nullptr);
  // After Release, Play answers -1.
  EXPECT_EQ(sound.Play(0), -1);
}

// ---- The stream's fill, driven without its play thread ----

class FillStream : public CTalvinOggStream {
 public:
  using CWaveStream::m_pPcm;
};

class OggFillTest : public OggFixture {
 protected:
  void SetUp() override {
    StartDevice();
    stream.Reset();
  }
  void TearDown() override { stream.Teardown(); }
  // Prepares entry 0 holding `frames` of sweep; returns its decoded samples.
  std::vector<int16_t> Prepare(uint32_t frames, int loop, uint32_t loop_start = 0) {
    const Bytes ogg = EncodeFrames(frames);
    WriteArchive(2, {ogg});
    EXPECT_EQ(stream.PrepareFromArchive("DATA\\data02.gd", "DATA\\data02.dll", 0), 0);
    stream.SetLoop(loop);
    stream.SetLoopStart(loop_start);
    // The decode buffer is one segment plus 4096 bytes, and progress.segment tells FillSegment the
    // segment size.
    EXPECT_EQ(stream.AllocPcm(stream.SegmentBytes() + 4096), 0);
    progress.segment = static_cast<int32_t>(stream.SegmentBytes());
    return Decode(ogg);
  }
  std::vector<int16_t> SegmentAt(uint32_t index) {
    // Segment `index` starts at index × 35280 bytes into the buffer.
    return BufferSamples(stream.SoundBuffer(), index * kSegmentBytes, kSegmentBytes);
  }

  FillStream stream;
  CWaveStream::Progress progress;
};

TEST_F(OggFillTest, SoundsOfTwoSecondsAreStreamedShorterOnesHeldWhole) {
  struct Case {
    uint32_t frames;
    int32_t whole;
    uint32_t buffer_bytes;
  };
  // 83790 frames is under two seconds and is held whole, in a buffer of exactly its 335160 bytes.
  // 88200 frames, exactly two seconds, is streamed through 352800 bytes, which is ten segments.
  for (const Case& c : {Case{83790, 1, 83790 * 4}, Case{88200, 0, 352800}}) {
    SCOPED_TRACE(c.frames);
    WriteArchive(2, {EncodeFrames(c.frames)});
    ASSERT_EQ(stream.PrepareFromArchive("DATA\\data02.gd", "DATA\\data02.dll", 0), 0);
    EXPECT_EQ(stream.DataSize(), c.frames * 4);
    EXPECT_EQ(stream.WholeInMemory(), c.whole);
    EXPECT_EQ(stream.BufferBytes(), c.buffer_bytes);
    // Each case is closed so that the next one prepares from scratch.
    stream.Close();
  }
}

TEST_F(OggFillTest, StreamEndingOnASegmentBoundaryEndsWithOneSilentSegment) {
  // 88200 frames are 352800 bytes, exactly ten segments.
  const std::vector<int16_t> pcm = Prepare(88200, 0);
  // Ten fills with the second argument 1 cover the whole buffer, and each answers 0.
  for (int k = 0; k < 10; ++k) ASSERT_EQ(stream.FillSegment(&progress, 1), 0) << "segment " << k;
  const std::vector<int16_t> buffer = BufferSamples(stream.SoundBuffer(), 0, 352800);
  EXPECT_TRUE(SamplesEqual(buffer, 0, pcm, 0, pcm.size()));
  // The eleventh fill finds no data left. It writes zeros into segment 0, where the buffer has
  // wrapped round, and answers -1.
  EXPECT_EQ(stream.FillSegment(&progress, 0), -1);
  EXPECT_EQ(SegmentAt(0), std::vector<int16_t>(kSegmentBytes / 2, 0));
  EXPECT_EQ(progress.b, 0) << "nothing pending";
}

TEST_F(OggFillTest, LoopingStreamContinuesAtItsLoopStartInsideTheSameSegment) {
  // 1,000 frames past two seconds: the eleventh segment holds them, then the
  // data from the loop start at once.
  const uint32_t loop_start = 12345;
  // 89200 frames = 88200 + 1000.
  const std::vector<int16_t> pcm = Prepare(89200, 1, loop_start);
  for (int k = 0; k < 10; ++k) ASSERT_EQ(stream.FillSegment(&progress, 1), 0);
  ASSERT_EQ(stream.FillSegment(&progress, 0), 0);
  const std::vector<int16_t> seam = SegmentAt(0);
  // The seam segment starts with frames 88200..89199 and then, with no gap, continues with 7820
  // frames from the loop start.
  EXPECT_TRUE(SamplesEqual(seam, 0, pcm, 88200 * 2, 1000 * 2));
  EXPECT_TRUE(SamplesEqual(seam, 1000 * 2, pcm, loop_start * 2, (8820 - 1000) * 2));
}

TEST_F(OggFillTest, PrefillDoesNotLoopAndALoopStartPastTheEndEndsTheData) {
  // The loop start lies beyond the stream: the seek fails and the data ends, padded.
  const std::vector<int16_t> pcm = Prepare(89200, 1, 500000);
  for (int k = 0; k < 10; ++k) ASSERT_EQ(stream.FillSegment(&progress, 1), 0);
  EXPECT_EQ(stream.FillSegment(&progress, 0), -1);
  const std::vector<int16_t> last = SegmentAt(0);
  EXPECT_TRUE(SamplesEqual(last, 0, pcm, 88200 * 2, 1000 * 2));
  // After the 1000 remaining frames, 2000 samples, the rest of the segment is zeros.
  EXPECT_EQ(std::vector<int16_t>(last.begin() + 2000, last.end()),
            std::vector<int16_t>(last.size() - 2000, 0));
}

TEST_F(OggFillTest, HoleInTheDataIsSteppedOver) {
  Bytes ogg = EncodeFrames(441000);
  const std::vector<size_t> pages = PageOffsets(ogg);
  ASSERT_GE(pages.size(), 8u);
  // A middle page is damaged, between audio pages.
  DamagePage(ogg, pages[pages.size() / 2]);
  WriteArchive(2, {ogg});
  ASSERT_EQ(stream.PrepareFromArchive("DATA\\data02.gd", "DATA\\data02.dll", 0), 0);
  ASSERT_EQ(stream.AllocPcm(stream.SegmentBytes() + 4096), 0);
  progress.segment = static_cast<int32_t>(stream.SegmentBytes());
  const std::vector<int16_t> want = Decode(ogg);  // what the decoder gives, holes skipped
  ASSERT_LT(want.size(), 441000u * 2) << "the damage removed some audio";
  std::vector<int16_t> got;
  int result = 0;
  // 441000 frames are 50 segments, so 60 fills leave room for the end. The loop stops at the first
  // non-zero answer and reads each segment at k % 10, because the buffer holds ten.
  for (int k = 0; k < 60 && result == 0; ++k) {
    result = stream.FillSegment(&progress, 0);
    const std::vector<int16_t> seg =
        BufferSamples(stream.SoundBuffer(), (k % 10) * kSegmentBytes, kSegmentBytes);
    got.insert(got.end(), seg.begin(), seg.end());
  }
  EXPECT_EQ(result, -1);
  // Only want.size() samples are compared, so the padding after them is not checked.
  EXPECT_TRUE(SamplesEqual(got, 0, want, 0, want.size()));
}

// ---- The stream on its play thread ----

TEST_F(OggFillTest, EntryThatIsNotOggEndsThePlayThreadWithTheOpenFailedFlag) {
  WriteArchive(2, {Filler(10000, 7)});
  // Starting answers 0; the failure shows only once the thread has run.
  ASSERT_EQ(stream.PlayFromArchive("DATA\\data02.gd", "DATA\\data02.dll", 0, 0), 0);
  // The wait has no limit, and the thread's result is 0.
  EXPECT_EQ(stream.WaitThread(host::sync::kInfinite), 0u);
  EXPECT_EQ(stream.OpenFailed(), 1);
  EXPECT_EQ(stream.State(), CWave::kIdle);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(OggFillTest, FadeOutOfAStreamThatDoesNotPlayAnswersMinusOneAndStops) {
  // The stream was never started.
  EXPECT_EQ(stream.FadeOutAsync(), -1);
  EXPECT_EQ(stream.State(), CWave::kStopped);
}

}  // namespace
