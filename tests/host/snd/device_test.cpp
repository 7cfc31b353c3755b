// The sound device as the sound classes see it, driven by explicit mix calls.
#include "host/snd/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace host::snd;
using host::sync::Event;

// Builds a PCM format with block_align and avg_bytes_per_sec derived from the other fields: Pcm(2,
// 44100, 16) gives 4 bytes per frame and 176,400 bytes per second.
WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f;
  f.format_tag = kFormatPcm;
  f.channels = channels;
  f.samples_per_sec = rate;
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.avg_bytes_per_sec = rate * f.block_align;
  f.bits_per_sample = bits;
  return f;
}

// Every control flag, so volume, pan, frequency and notification calls are allowed; buffers made
// without these flags get kErrInvalidCall from those calls.
constexpr uint32_t kAllCtrl = kBufferCtrlVolume | kBufferCtrlPan | kBufferCtrlFrequency |
                              kBufferCtrlPositionNotify | kBufferGlobalFocus | kBufferLocSoftware;

// Nothing mixes unless a test calls mixer.mix, so positions and notifications move only by the
// frame counts each test chooses. device is declared after mixer because members are built in
// declaration order.
class DeviceTest : public ::testing::Test {
 protected:
  Mixer mixer;
  Device device{mixer};

  std::unique_ptr<Buffer> Make(const WaveFormat& f, uint32_t bytes, uint32_t flags = kAllCtrl) {
    std::unique_ptr<Buffer> b;
    BufferDesc desc{flags, bytes, &f};
    EXPECT_EQ(device.create_buffer(desc, &b), kOk);
    return b;
  }
  // Writes 16-bit stereo frames through a lock of the whole buffer.
  static void Fill16(Buffer& b, const std::vector<int16_t>& samples) {
    void* p1;
    uint32_t n1;
    void* p2;
    uint32_t n2;
    ASSERT_EQ(b.lock(0, 0, &p1, &n1, &p2, &n2, kLockEntireBuffer), kOk);
    // Copies n1 bytes, so samples must cover the whole buffer; with kLockEntireBuffer, all of the
    // buffer comes back as the first region.
    std::memcpy(p1, samples.data(), n1);
    ASSERT_EQ(b.unlock(p1, n1, p2, n2), kOk);
  }
  std::vector<int16_t> Mix(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.mix(out.data(), frames);
    return out;
  }
};

// Which of the events are set, consuming them.
std::vector<int> Fired(std::vector<std::unique_ptr<Event>>& events) {
  std::vector<int> fired;
  // A zero-timeout wait that succeeds also resets an auto-reset event, so each firing is reported
  // once.
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i]->wait(0)) fired.push_back(static_cast<int>(i));
  return fired;
}

// Event i waits at segment i, and event 10 at kNotifyStop, which fires on stopping rather than at
// a position.
TEST_F(DeviceTest, LoopingTwoSecondBufferNotifiesEverySegmentAtTheExactFrame) {
  const WaveFormat f = Pcm(2, 44100, 16);
  const uint32_t bytes = 2 * f.avg_bytes_per_sec;  // 352,800
  const uint32_t segment = bytes / 10;             // 35,280 = 8,820 frames
  auto b = Make(f, bytes);
  std::vector<std::unique_ptr<Event>> events;
  std::vector<Notification> positions;
  for (int i = 0; i <= 10; ++i) {
    events.push_back(std::make_unique<Event>(Event::Reset::Auto));
    positions.push_back({i < 10 ? i * segment : kNotifyStop, events.back().get()});
  }
  ASSERT_EQ(b->set_notifications(positions), kOk);

  ASSERT_EQ(b->play(true), kOk);
  EXPECT_EQ(Fired(events), std::vector<int>{0}) << "offset 0 fires when play starts at 0";

  // Two laps: 1, 2, ..., 9, 0, 1, ..., 9, 0, each exactly 8,820 frames after the last.
  for (int lap = 0; lap < 2; ++lap) {
    for (int i = 1; i <= 10; ++i) {
      // 8,819 frames leave the position one frame short of the next segment, and the 8,820th
      // reaches it; the tenth step wraps back to 0.
      Mix(8819);
      EXPECT_TRUE(Fired(events).empty()) << "lap " << lap << " before " << i % 10;
      Mix(1);
      EXPECT_EQ(Fired(events), std::vector<int>{i % 10}) << "lap " << lap;
    }
  }
  // Starts nonzero so that a call which wrote nothing would fail.
  uint32_t play = 1;
  ASSERT_EQ(b->get_position(&play, nullptr), kOk);
  EXPECT_EQ(play, 0u);

  ASSERT_EQ(b->stop(), kOk);
  EXPECT_EQ(Fired(events), std::vector<int>{10});
  ASSERT_EQ(b->stop(), kOk);
  EXPECT_TRUE(Fired(events).empty()) << "stopping a stopped buffer fires nothing";
}

TEST_F(DeviceTest, NonLoopingPlayEndsWithTheStopEvent) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 1000 * 4);
  Fill16(*b, std::vector<int16_t>(2000, 1000));
  Event middle(Event::Reset::Auto), stop(Event::Reset::Auto);
  std::array<Notification, 2> positions{{{500 * 4, &middle}, {kNotifyStop, &stop}}};
  ASSERT_EQ(b->set_notifications(positions), kOk);
  ASSERT_EQ(b->play(false), kOk);

  // After 999 frames the last frame is still unplayed, so the buffer is still playing.
  auto out = Mix(999);
  EXPECT_TRUE(middle.wait(0));
  EXPECT_FALSE(stop.wait(0));
  uint32_t status = 0;
  b->status(&status);
  EXPECT_EQ(status, kStatusPlaying);

  // Frame 999 plays and the end is reached: silence follows, the stop event fires and the status
  // drops to 0.
  out = Mix(2);
  EXPECT_EQ(out[0], 1000) << "the last frame plays";
  EXPECT_EQ(out[2], 0) << "then silence";
  EXPECT_TRUE(stop.wait(0));
  b->status(&status);
  EXPECT_EQ(status, 0u);
}

// The values follow 2000 units of attenuation per factor of ten: -2000 gives 20000 / 10 = 2000,
// and -600 gives about 0.501 × 20000 = 10024. Pan lowers only the far side, so -600 with pan 2000
// gives the left -2600, which is 1002.
TEST_F(DeviceTest, VolumeAndPanFollowTheDecibelTable) {
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 20000, 20000},    {-10000, 0, 0, 0},         {-600, 0, 10024, 10024},
      {-2000, 0, 2000, 2000},  {0, kPanLeft, 20000, 0},   {0, kPanRight, 0, 20000},
      {0, -2000, 20000, 2000}, {-600, 2000, 1002, 10024}, {-1526, 0, 3452, 3452},
  };
  const WaveFormat f = Pcm(2, 44100, 16);
  for (const Case& c : cases) {
    auto b = Make(f, 64);
    Fill16(*b, std::vector<int16_t>(32, 20000));
    ASSERT_EQ(b->set_volume(c.volume), kOk);
    ASSERT_EQ(b->set_pan(c.pan), kOk);
    b->play(true);
    auto out = Mix(4);
    EXPECT_NEAR(out[0], c.left, 1) << c.volume << "/" << c.pan;
    EXPECT_NEAR(out[1], c.right, 1) << c.volume << "/" << c.pan;
  }
  auto b = Make(f, 64);
  // Volume above 0 or below -10000 is refused, and so is a pan of 10001.
  EXPECT_EQ(b->set_volume(1), kErrInvalidParam);
  EXPECT_EQ(b->set_volume(-10001), kErrInvalidParam);
  EXPECT_EQ(b->set_pan(10001), kErrInvalidParam);
  auto plain = Make(f, 64, kBufferGlobalFocus);
  EXPECT_EQ(plain->set_volume(0), kErrInvalidCall) << "no volume control asked for";
}

// 30000 + -20000 = 10000, while 30000 + 20000 and -30000 - 20000 clamp to 32767 and -32768.
// Refilling a buffer while it plays is heard on the next mix.
TEST_F(DeviceTest, MixSumsSaturatesAndAppliesTheMasterGain) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto a = Make(f, 64), b = Make(f, 64);
  Fill16(*a, std::vector<int16_t>(32, 30000));
  Fill16(*b, std::vector<int16_t>(32, -20000));
  a->play(true);
  EXPECT_EQ(Mix(1)[0], 30000);
  b->play(true);
  EXPECT_EQ(Mix(1)[0], 10000);
  b->stop();
  Fill16(*b, std::vector<int16_t>(32, 20000));
  b->play(true);
  EXPECT_EQ(Mix(1)[0], 32767);
  Fill16(*a, std::vector<int16_t>(32, -30000));
  Fill16(*b, std::vector<int16_t>(32, -20000));
  EXPECT_EQ(Mix(1)[0], -32768);
  b->stop();
  Fill16(*a, std::vector<int16_t>(32, 30000));
  // Half gain on the left and none on the right: 30000 becomes 15000 and 0.
  mixer.set_master_gain(kUnitGain / 2, 0);
  auto out = Mix(1);
  EXPECT_EQ(out[0], 15000);
  EXPECT_EQ(out[1], 0);
}

TEST_F(DeviceTest, FormatsAreConvertedAndResampledLinearly) {
  // 8-bit mono at 22,050 Hz: every source frame spans two output frames.
  const WaveFormat f = Pcm(1, 22050, 8);
  auto b = Make(f, 4);
  void* p1;
  uint32_t n1;
  ASSERT_EQ(b->lock(0, 4, &p1, &n1, nullptr, nullptr), kOk);
  const uint8_t bytes[4] = {0x80, 0xC0, 0xFF, 0x00};
  std::memcpy(p1, bytes, 4);
  ASSERT_EQ(b->unlock(p1, 4, nullptr, 0), kOk);
  b->play(true);
  auto out = Mix(8);
  // Bytes map to (b - 128) × 256, so 0x80, 0xC0, 0xFF and 0x00 give 0, 16384, 32512 and -32768.
  // Each odd output lies halfway to the next source frame, and the last, -16384, lies halfway back
  // to frame 0 across the loop.
  const int16_t want[8] = {0, 8192, 16384, 24448, 32512, -128, -32768, -16384};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], want[i]) << i;
    EXPECT_EQ(out[2 * i + 1], want[i]) << i;
  }
  // Doubling the frequency plays every source frame once.
  b->set_position(0);
  // With one source frame per output frame, the second output is byte 1, 16384; 50 Hz is refused
  // here as it is as a format rate.
  ASSERT_EQ(b->set_frequency(44100), kOk);
  out = Mix(4);
  EXPECT_EQ(out[2], 16384);
  EXPECT_EQ(b->set_frequency(50), kErrInvalidParam);
}

TEST_F(DeviceTest, LockGivesTwoRegionsAtTheWrap) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 40);
  void *p1, *p2;
  uint32_t n1, n2;
  // Locking 16 bytes at 32 in a 40-byte buffer gives 8 bytes up to the end and 8 from the start.
  ASSERT_EQ(b->lock(32, 16, &p1, &n1, &p2, &n2), kOk);
  EXPECT_EQ(n1, 8u);
  EXPECT_EQ(n2, 8u);
  ASSERT_NE(p2, nullptr);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  EXPECT_EQ(b->lock(0, 4, &p1, &n1, &p2, &n2), kErrInvalidCall) << "one lock at a time";
  ASSERT_EQ(b->unlock(p1, n1, p2, n2), kOk);

  // The whole-buffer lock shows the wrapped fill: 0x22 in bytes 0..7 and 0x11 in 32..39. An unlock
  // that wrote 0 bytes is accepted.
  ASSERT_EQ(b->lock(0, 0, &p1, &n1, &p2, &n2, kLockEntireBuffer), kOk);
  ASSERT_EQ(n1, 40u);
  EXPECT_EQ(n2, 0u);
  const uint8_t* d = static_cast<const uint8_t*>(p1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(d[i], i < 8 ? 0x22 : i >= 32 ? 0x11 : 0) << i;
  ASSERT_EQ(b->unlock(p1, 0, nullptr, 0), kOk);

  // Bad ranges and a foreign pointer are refused.
  EXPECT_EQ(b->lock(0, 0, &p1, &n1, &p2, &n2), kErrInvalidParam);
  EXPECT_EQ(b->lock(0, 41, &p1, &n1, &p2, &n2), kErrInvalidParam);
  EXPECT_EQ(b->lock(40, 4, &p1, &n1, &p2, &n2), kErrInvalidParam);
  // 36 + 8 passes the end, and with no pointers for a second region the wrap cannot be given, so
  // the lock is refused.
  EXPECT_EQ(b->lock(36, 8, &p1, &n1, nullptr, nullptr), kErrInvalidParam);
  ASSERT_EQ(b->lock(0, 8, &p1, &n1, &p2, &n2), kOk);
  uint8_t other[8];
  EXPECT_EQ(b->unlock(other, 8, nullptr, 0), kErrInvalidParam);
  EXPECT_EQ(b->unlock(p1, 9, nullptr, 0), kErrInvalidParam);
  // The refused unlocks left the lock in place, so the matching unlock still succeeds.
  EXPECT_EQ(b->unlock(p1, 8, nullptr, 0), kOk);
}

// 16-bit stereo at the output rate: every output frame is the next source frame
// at the buffer's gain and the master gain, through the loop wrap, whatever the
// sizes of the mix calls.
TEST_F(DeviceTest, OutputRateStereoPlaysEveryFrameAtGainAcrossTheWrap) {
  struct Case {
    int32_t volume, pan;
    int32_t master_left, master_right;
  } cases[] = {
      {0, 0, kUnitGain, kUnitGain},
      {-600, 0, kUnitGain, kUnitGain},
      {-600, 2000, kUnitGain, kUnitGain},
      {-600, -700, kUnitGain / 2, kUnitGain * 3 / 4},
  };
  const WaveFormat f = Pcm(2, 44100, 16);
  constexpr int kFrames = 1000;
  std::vector<int16_t> samples(2 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // i × 1237 cast to int16_t wraps through the whole range; the right channel is the bitwise
    // complement, so the two channels differ.
    samples[2 * i] = static_cast<int16_t>(i * 1237);  // wraps through the whole range
    samples[2 * i + 1] = static_cast<int16_t>(~samples[2 * i]);
  }
  for (const Case& c : cases) {
    Mixer own;
    Device dev(own);
    std::unique_ptr<Buffer> b;
    BufferDesc desc{kAllCtrl, kFrames * 4, &f};
    ASSERT_EQ(dev.create_buffer(desc, &b), kOk);
    Fill16(*b, samples);
    ASSERT_EQ(b->set_volume(c.volume), kOk);
    ASSERT_EQ(b->set_pan(c.pan), kOk);
    own.set_master_gain(c.master_left, c.master_right);
    ASSERT_EQ(b->play(true), kOk);
    const int64_t volume = attenuation_to_gain(c.volume);
    // Positive pan lowers the left by pan, and negative pan lowers the right, as in the decibel
    // test.
    const int64_t gain[2] = {volume * (c.pan > 0 ? attenuation_to_gain(-c.pan) : kUnitGain) / kUnitGain,
                             volume * (c.pan < 0 ? attenuation_to_gain(c.pan) : kUnitGain) / kUnitGain};
    const int64_t master[2] = {c.master_left, c.master_right};
    int64_t played = 0;
    // The pieces add up to 4,525 frames, over four laps, with calls that end just before the wrap
    // (999), cross it (1001) and end mid-lap.
    for (size_t piece : {1, 998, 2, 1023, 1, 2500}) {
      std::vector<int16_t> out(piece * 2);
      own.mix(out.data(), piece);
      for (size_t k = 0; k < piece; ++k, ++played) {
        for (int ch = 0; ch < 2; ++ch) {
          const int64_t s = samples[2 * (played % kFrames) + ch];
          // Exact equality, unlike the ±1 of the decibel test, ties the mixer to this product and
          // 32-bit shift on every frame.
          ASSERT_EQ(out[2 * k + ch], ((s * gain[ch]) * master[ch]) >> 32)
              << "frame " << played << " channel " << ch << " volume " << c.volume << " pan " << c.pan;
        }
      }
    }
  }
}

// Notifications between frame starts fire on the step that reaches or passes
// them, at the output rate as when resampling.
TEST_F(DeviceTest, NotificationsInsideAFrameFireOnTheStepThatReachesThem) {
  const WaveFormat f = Pcm(2, 44100, 16);
  // 1000 frames of 4 bytes: offsets 6 and 401 lie inside frames 1 and 100, and 3996 starts frame
  // 999.
  auto b = Make(f, 1000 * 4);
  Fill16(*b, std::vector<int16_t>(2000, 500));
  std::vector<std::unique_ptr<Event>> events;
  std::vector<Notification> positions;
  for (uint32_t offset : {0u, 6u, 401u, 3996u, kNotifyStop}) {
    events.push_back(std::make_unique<Event>(Event::Reset::Auto));
    positions.push_back({offset, events.back().get()});
  }
  ASSERT_EQ(b->set_notifications(positions), kOk);
  ASSERT_EQ(b->play(true), kOk);
  EXPECT_EQ(Fired(events), std::vector<int>{0});
  // Frames mixed before each event, and the event: 6 lies in frame 1, so the step
  // onto frame 2 reaches it; the wrap onto frame 0 fires offset 0.
  struct Step {
    size_t frames;
    std::vector<int> fired;
  } steps[] = {{1, {}},  {1, {1}}, {98, {}}, {1, {2}}, {897, {}},
               {1, {3}}, {1, {0}}, {1, {}},  {1, {1}}, {1996, {2, 3, 0, 1}}};
  // At totals of 2, 101, 999 and 1000 frames the position first reaches bytes 8, 404, 3996 and
  // then wraps to 0. The last step, to 2998, passes 401 twice, but the event is reported once.
  size_t total = 0;
  for (const Step& step : steps) {
    Mix(step.frames);
    total += step.frames;
    std::vector<int> want = step.fired;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Fired(events), want) << "after " << total << " frames";
  }

  // Once: a notification inside the last frame fires with the stop at the end.
  b->stop();
  Fired(events);
  // 3997 lies inside frame 999, and a non-looping play never steps onto a frame after it, so this
  // notification fires with the stop.
  positions[3].offset = 3997;
  ASSERT_EQ(b->set_notifications(positions), kOk);
  ASSERT_EQ(b->set_position(0), kOk);
  ASSERT_EQ(b->play(false), kOk);
  Fired(events);
  Mix(999);
  // After 999 frames, offsets 6 and 401 have fired but 3997 has not.
  EXPECT_EQ(Fired(events), (std::vector<int>{1, 2}));
  auto out = Mix(2);
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(Fired(events), (std::vector<int>{3, 4}));
}

// A buffer that holds nothing but silence mixes nothing yet keeps time; the first
// sound written into it, by either way of writing, is heard.
TEST_F(DeviceTest, SilentBufferKeepsTimeAndPlaysWhatIsWrittenLater) {
  enum class Way { Lock, Write, WriteAcrossTheEnd };
  struct Case {
    uint16_t bits;
    Way way;
  } cases[] = {{16, Way::Lock}, {16, Way::Write}, {16, Way::WriteAcrossTheEnd},
               {8, Way::Lock},  {8, Way::Write},  {8, Way::WriteAcrossTheEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, way " << static_cast<int>(c.way));
    const WaveFormat f = Pcm(2, 44100, c.bits);
    const uint32_t block = f.block_align;
    auto b = Make(f, 64 * block);
    Event half(Event::Reset::Auto), stop(Event::Reset::Auto);
    // A frame is 4 bytes at 16 bits and 2 bytes at 8; the notification sits at frame 32 of 64.
    std::array<Notification, 2> positions{{{32 * block, &half}, {kNotifyStop, &stop}}};
    ASSERT_EQ(b->set_notifications(positions), kOk);
    // Silence written over silence leaves it silent.
    const std::vector<uint8_t> silence(8 * block, c.bits == 8 ? 0x80 : 0);
    ASSERT_EQ(b->write(0, silence.data(), static_cast<uint32_t>(silence.size())), kOk);
    ASSERT_EQ(b->play(true), kOk);
    auto out = Mix(40);
    // Time passes in silence: frame 32 is passed and its notification fires, while every output
    // sample is 0.
    EXPECT_TRUE(half.wait(0));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));

    // Four loud frames at frames 62..63 and 0..1 (or 10..13), written while it plays.
    std::vector<uint8_t> loud(4 * block, c.bits == 8 ? 0xC0 : 0);
    // At 8 bits, 0xC0 gives (0xC0 - 0x80) × 256 = 16384; at 16 bits, the high byte 0x10 makes 4096
    // on a little-endian host.
    if (c.bits == 16)
      for (size_t i = 0; i < loud.size(); i += 2) loud[i + 1] = 0x10;  // 4096
    // The position is 40 after the first mix. At frame 62 the four frames wrap onto 0..1, which
    // only write does here, since a lock without a second region is refused across the end.
    const uint32_t at = c.way == Way::WriteAcrossTheEnd ? 62 * block : 10 * block;
    if (c.way == Way::Lock) {
      void* p1;
      uint32_t n1;
      ASSERT_EQ(b->lock(at, static_cast<uint32_t>(loud.size()), &p1, &n1, nullptr, nullptr), kOk);
      std::memcpy(p1, loud.data(), n1);
      ASSERT_EQ(b->unlock(p1, n1, nullptr, 0), kOk);
    } else {
      uint32_t written = 0;
      ASSERT_EQ(b->write(at, loud.data(), static_cast<uint32_t>(loud.size()), 0, &written), kOk);
      EXPECT_EQ(written, loud.size());
    }
    out = Mix(64);  // frames 40..63, 0..39
    const int16_t want = c.bits == 8 ? 0x40 * 256 : 4096;
    for (uint32_t k = 0; k < 64; ++k) {
      const uint32_t frame = (40 + k) % 64;
      const bool is_loud =
          c.way == Way::WriteAcrossTheEnd ? (frame >= 62 || frame < 2) : (frame >= 10 && frame < 14);
      EXPECT_EQ(out[2 * k], is_loud ? want : 0) << "frame " << frame;
    }
    b->stop();
    // Stopping a looping buffer fires its stop notification as well.
    EXPECT_TRUE(stop.wait(0));
  }
}

TEST_F(DeviceTest, WriteCopiesAcrossTheWrapAndIsRefusedLikeALock) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 40);
  uint8_t source[40];
  for (int i = 0; i < 40; ++i) source[i] = static_cast<uint8_t>(i + 1);
  uint32_t written = 0;
  // 16 bytes at offset 32 of 40: source bytes 1..8 go to 32..39, and 9..16 wrap to 0..7.
  ASSERT_EQ(b->write(32, source, 16, 0, &written), kOk);
  EXPECT_EQ(written, 16u);
  void *p1, *p2;
  uint32_t n1, n2;
  ASSERT_EQ(b->lock(0, 0, &p1, &n1, &p2, &n2, kLockEntireBuffer), kOk);
  const uint8_t* d = static_cast<const uint8_t*>(p1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(d[i], i < 8 ? i + 9 : i >= 32 ? i - 31 : 0) << i;
  EXPECT_EQ(b->write(0, source, 4), kErrInvalidCall) << "not while a lock is outstanding";
  ASSERT_EQ(b->unlock(p1, 0, nullptr, 0), kOk);

  struct Case {
    uint32_t offset, bytes;
    Result want;
  } cases[] = {{0, 0, kErrInvalidParam}, {0, 41, kErrInvalidParam}, {40, 4, kErrInvalidParam}, {0, 40, kOk}};
  // Zero bytes, more than the buffer, and an offset at the end are refused, as for lock; the whole
  // 40 bytes is accepted.
  for (const Case& c : cases)
    EXPECT_EQ(b->write(c.offset, source, c.bytes), c.want) << c.offset << "+" << c.bytes;
  EXPECT_EQ(b->write(0, nullptr, 4), kErrInvalidParam);
  b->simulate_lost();
  EXPECT_EQ(b->write(0, source, 4), kErrBufferLost);
  ASSERT_EQ(b->restore(), kOk);
  EXPECT_EQ(b->write(0, source, 4), kOk);
}

TEST_F(DeviceTest, LostBufferRefusesLockAndPlayUntilRestored) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 40);
  b->simulate_lost();
  void *p1, *p2;
  uint32_t n1, n2;
  EXPECT_EQ(b->lock(0, 4, &p1, &n1, &p2, &n2), kErrBufferLost);
  EXPECT_EQ(b->play(false), kErrBufferLost);
  ASSERT_EQ(b->restore(), kOk);
  EXPECT_EQ(b->lock(0, 4, &p1, &n1, &p2, &n2), kOk);
  EXPECT_EQ(b->unlock(p1, n1, p2, n2), kOk);
}

// 3 bytes is less than one 4-byte frame. 3 channels, 24 bits, 50 Hz, format tag 2 and a
// block_align that disagrees with the other fields are bad formats, and a refused buffer stays
// null.
TEST_F(DeviceTest, BufferDescriptionsAreValidated) {
  struct Case {
    WaveFormat format;
    uint32_t bytes;
    Result want;
  } cases[] = {
      {Pcm(2, 44100, 16), 4, kOk},
      {Pcm(1, 8000, 8), 1u << 20, kOk},
      {Pcm(2, 44100, 16), 3, kErrInvalidParam},
      {Pcm(2, 44100, 16), kMaxBufferBytes + 1, kErrInvalidParam},
      {Pcm(3, 44100, 16), 64, kErrBadFormat},
      {Pcm(2, 44100, 24), 64, kErrBadFormat},
      {Pcm(2, 50, 16), 64, kErrBadFormat},
      {[] {
         auto f = Pcm(2, 44100, 16);
         f.format_tag = 2;
         return f;
       }(),
       64, kErrBadFormat},
      {[] {
         auto f = Pcm(2, 44100, 16);
         f.block_align = 2;
         return f;
       }(),
       64, kErrBadFormat},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Buffer> b;
    BufferDesc desc{kAllCtrl, c.bytes, &c.format};
    EXPECT_EQ(device.create_buffer(desc, &b), c.want) << c.bytes << " " << c.format.channels;
    EXPECT_EQ(b != nullptr, c.want == kOk);
  }
  // The primary buffer holds the output format.
  std::unique_ptr<Buffer> primary;
  // The primary buffer is made with no size and no format; asking it for a size is refused.
  ASSERT_EQ(device.create_buffer({kBufferPrimary, 0, nullptr}, &primary), kOk);
  EXPECT_TRUE(primary->is_primary());
  const WaveFormat cd = Pcm(2, 44100, 16);
  ASSERT_EQ(primary->set_format(cd), kOk);
  WaveFormat got;
  primary->get_format(&got);
  EXPECT_EQ(got.avg_bytes_per_sec, 176400u);
  EXPECT_EQ(device.create_buffer({kBufferPrimary, 4, nullptr}, &primary), kErrInvalidParam);
}

TEST_F(DeviceTest, NotificationsAreSetOnlyWhileStoppedAndInsideTheBuffer) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 40);
  Event e(Event::Reset::Auto);
  // Offset 40 equals the size and so lies outside; 36 is the start of the last frame.
  std::array<Notification, 1> outside{{{40, &e}}};
  EXPECT_EQ(b->set_notifications(outside), kErrInvalidParam);
  std::array<Notification, 1> inside{{{36, &e}}};
  b->play(true);
  // Refused while playing, accepted once stopped, and refused on a buffer without
  // kBufferCtrlPositionNotify.
  EXPECT_EQ(b->set_notifications(inside), kErrInvalidCall);
  b->stop();
  EXPECT_EQ(b->set_notifications(inside), kOk);
  auto plain = Make(f, 40, kBufferCtrlVolume);
  EXPECT_EQ(plain->set_notifications(inside), kErrInvalidCall);
}

TEST_F(DeviceTest, EmptyAndHugeMixRanges) {
  const WaveFormat f = Pcm(2, 44100, 16);
  auto b = Make(f, 4 * 1000);
  Event mid(Event::Reset::Auto);
  std::array<Notification, 1> positions{{{4 * 500, &mid}}};
  b->set_notifications(positions);
  b->play(true);
  // A zero-frame mix with no output moves nothing: no notification fires and no frames are
  // counted.
  mixer.mix(nullptr, 0);
  EXPECT_FALSE(mid.wait(0));
  EXPECT_EQ(mixer.frames_mixed(), 0u);
  // 300,500 frames is 300 laps plus 500 frames, ending at byte 2000, the notification offset. The
  // auto-reset event, set 301 times, holds a single set.
  auto out = Mix(1000 * 300 + 500);  // many laps in one call
  EXPECT_TRUE(mid.wait(0));
  uint32_t play;
  b->get_position(&play, nullptr);
  EXPECT_EQ(play, 4u * 500);
  EXPECT_EQ(mixer.frames_mixed(), 300500u);
}

}  // namespace
