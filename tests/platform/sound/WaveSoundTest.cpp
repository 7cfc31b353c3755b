// The WAVE parser and the static sound.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/WaveSound.h"
#include "tests/platform/sound/SoundFixture.h"
#include "tests/platform/sound/WaveFile.h"
#include "tests/support/TempDir.h"

namespace {

using namespace soundtest;

// Chunk sizes cycle 2, 3, 4, so every third chunk (size 3) also exercises the pad byte.
std::vector<uint8_t> Junk(int count) {
  std::vector<uint8_t> v;
  for (int i = 0; i < count; ++i) {
    auto c = Chunk("junk", 2 + (i % 3));
    v.insert(v.end(), c.begin(), c.end());
  }
  return v;
}

class WaveOpenTest : public SoundFixture {
 protected:
  test::TempDir dir;
  std::string Write(const std::vector<uint8_t>& bytes) { return dir.write("s.wav", bytes); }
};

TEST_F(WaveOpenTest, FindsTheDataChunk) {
  const std::vector<uint8_t> data = PatternPcm(10);
  struct Case {
    const char* name;
    std::vector<uint8_t> before;
    uint32_t format_size;
  } cases[] = {
      {"plain", {}, 16},
      {"LIST between", Chunk("LIST", 26), 16},
      {"odd chunk with pad byte", Chunk("note", 5), 16},
      {"bytes that are no chunk id", {1, 2, 3, 4, 0, 0, 0, 0}, 16},
      {"18-byte format", {}, 18},
      {"128 chunks before", Junk(128), 16},
  };
  for (const Case& c : cases) {
    WaveSpec spec;
    spec.data = data;
    spec.before_data = c.before;
    spec.format_size = c.format_size;
    const auto bytes = BuildWave(spec);
    CWave wave;
    ASSERT_EQ(wave.Open(Write(bytes).c_str()), 0) << c.name;
    EXPECT_EQ(wave.DataSize(), data.size()) << c.name;
    // The data chunk is the last thing BuildWave writes, so its payload starts at the file size
    // minus the data size.
    EXPECT_EQ(wave.DataOffset(), bytes.size() - data.size()) << c.name;
    ASSERT_NE(wave.Format(), nullptr);
    EXPECT_EQ(wave.Format()->channels, 2);
    // The parsed format must carry the byte rate BuildWave derived: 44100 × 2 × 2 = 176400.
    EXPECT_EQ(wave.Format()->avg_bytes_per_sec, 176400u);
    EXPECT_EQ(wave.Format()->extra_size, 0) << "a 16-byte format is read into 18 zeroed bytes";
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(WaveOpenTest, MoreThan128ChunksTakeTheChunkReachedAsData) {
  WaveSpec spec;
  spec.data = PatternPcm(10);
  // One more junk chunk than the 128 the first test still accepts, so the data chunk is never
  // reached.
  spec.before_data = Junk(129);
  CWave wave;
  ASSERT_EQ(wave.Open(Write(BuildWave(spec)).c_str()), 0);
  // Chunk 128 (counting from 0) of the junk is taken: its size field is 2 + 128 % 3.
  EXPECT_EQ(wave.DataSize(), 4u);
}

// The offsets assume the default 16-byte format. Bytes 12 and 16 are the format chunk's id and
// size, 36 is the "data" id, and 40 is the data size. Header faults expect 1, while faults found
// after the format expect -1.
TEST_F(WaveOpenTest, RefusesFilesThatAreNotWaveOrDoNotFit) {
  auto with = [](auto change) {
    WaveSpec spec;
    spec.data = PatternPcm(10);
    auto bytes = BuildWave(spec);
    change(bytes, spec);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int want;
  } cases[] = {
      {"not RIFF", with([](auto& b, auto&) { std::memcpy(&b[0], "RIFX", 4); }), 1},
      {"not WAVE", with([](auto& b, auto&) { std::memcpy(&b[8], "AVI ", 4); }), 1},
      {"no format chunk first", with([](auto& b, auto&) { std::memcpy(&b[12], "LIST", 4); }), 1},
      {"format larger than the file", with([](auto& b, auto&) {
         b[16] = 0xFF;
         // Sets the low two bytes of the format size, so it claims 65535 bytes where the file has
         // far fewer.
         b[17] = 0xFF;
       }),
       1},
      {"empty", {}, 1},
      {"no data chunk", with([](auto& b, auto&) { std::memcpy(&b[36], "dat?", 4); }), -1},
      {"data larger than the file", with([](auto& b, auto&) { b[40 + 2] = 0x10; }), -1},
      {"chunk size past the end",
       [] {
         WaveSpec s;
         // A chunk named "big " that claims 0x7FFFFFFF bytes, which the search cannot skip over
         // inside the file.
         s.before_data = {'b', 'i', 'g', ' ', 0xFF, 0xFF, 0xFF, 0x7F};
         return BuildWave(s);
       }(),
       -1},
  };
  for (const Case& c : cases) {
    CWave wave;
    EXPECT_EQ(wave.Open(Write(c.bytes).c_str()), c.want) << c.name;
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// Unlike the malformed files above, a file that cannot be opened raises exactly one error box,
// with no owner window.
TEST_F(WaveOpenTest, MissingFileShowsItsBox) {
  CWave wave;
  const std::string path = dir / "none.wav";
  EXPECT_EQ(wave.Open(path.c_str()), -1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.text_utf8(0), path + "のオープンに失敗！！");
  EXPECT_EQ(boxes.caption_utf8(0), "読み込みエラー");
  EXPECT_EQ(boxes.boxes()[0].icon, host::dialog::Icon::Error);
  EXPECT_EQ(boxes.boxes()[0].owner, nullptr);
}

TEST(WaveChunkId, LettersSpaceAndAtOnly) {
  struct Case {
    const char* id;
    int want;
  } cases[] = {{"data", 1}, {"fmt ", 1}, {"LIST", 1}, {"@@@@", 1}, {"id3\x01", 0}, {"ab1c", 0}, {"[abc", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CWave::IsChunkId(reinterpret_cast<const uint8_t*>(c.id)), c.want) << c.id;
}

class StaticSoundTest : public SoundFixture {
 protected:
  void SetUp() override { StartDevice(); }
  CWaveStatic sound;
  std::vector<uint8_t> pcm = PatternPcm(1000);
  // The data is given the device's primary format, so the mixer passes it through unchanged and
  // the tests can compare against the pattern.
  void Load() {
    sound.SetFormat(BaseDSound::PrimaryFormat());
    ASSERT_EQ(sound.CreateFromPcm(pcm.data(), static_cast<uint32_t>(pcm.size())), 0);
  }
};

TEST_F(StaticSoundTest, PlaysOnceAndRestartsFromTheBeginning) {
  Load();
  EXPECT_EQ(sound.IsBufferPlaying(), 0);
  ASSERT_EQ(sound.PlayBuffer(0), 0);
  // Mixed output is interleaved stereo: out[2 * i] is the left sample and out[2 * i + 1] the right
  // sample of frame i.
  auto out = Mix(400);
  EXPECT_EQ(out[0], PatternLeft(0));
  EXPECT_EQ(out[2 * 399], PatternLeft(399));
  ASSERT_EQ(sound.PlayBuffer(0), 0) << "playing again restarts";
  out = Mix(1000);
  EXPECT_EQ(out[0], PatternLeft(0));
  EXPECT_EQ(out[2 * 999 + 1], PatternRight(999));
  EXPECT_EQ(sound.IsBufferPlaying(), 0) << "the non-looping play has ended";
  ASSERT_EQ(sound.PlayBuffer(1), 0);
  // 2500 frames exceed the 1000-frame sound, so a loop (argument 1) must still be playing
  // afterwards.
  Mix(2500);
  EXPECT_EQ(sound.IsBufferPlaying(), 1);
  EXPECT_EQ(sound.StopBuffer(), 0);
  EXPECT_EQ(sound.IsBufferPlaying(), 0);
}

TEST_F(StaticSoundTest, LostBufferIsRestoredAndStillFilled) {
  // Every new buffer then reports itself lost, so the data has to be restored before it can play.
  host::snd::device_failures().new_buffers_lost = true;
  Load();
  ASSERT_EQ(sound.PlayBuffer(0), 0);
  auto out = Mix(2);
  EXPECT_EQ(out[0], PatternLeft(0));
  EXPECT_EQ(out[3], PatternRight(1));
}

// Before Load there is no buffer: play and stop return -1, and no box is raised.
TEST_F(StaticSoundTest, NoBufferOrDeviceFailsQuietly) {
  EXPECT_EQ(sound.PlayBuffer(0), -1);
  EXPECT_EQ(sound.StopBuffer(), -1);
  EXPECT_EQ(sound.IsBufferPlaying(), 0);
  EXPECT_EQ(sound.CreateFromPcm(pcm.data(), 4000), -1) << "no format";
  BaseDSound::ReleaseDevice();
  sound.SetFormat(BaseDSound::PrimaryFormat());
  EXPECT_EQ(sound.CreateFromPcm(pcm.data(), 4000), -1);
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
