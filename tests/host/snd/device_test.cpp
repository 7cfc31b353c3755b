// The sound device as the sound classes see it, driven by explicit mix calls.
#include "host/snd/device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace host::snd;
using host::sync::Event;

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

constexpr uint32_t kAllCtrl = kBufferCtrlVolume | kBufferCtrlPan | kBufferCtrlFrequency |
                              kBufferCtrlPositionNotify | kBufferGlobalFocus | kBufferLocSoftware;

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
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i]->wait(0)) fired.push_back(static_cast<int>(i));
  return fired;
}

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
      Mix(8819);
      EXPECT_TRUE(Fired(events).empty()) << "lap " << lap << " before " << i % 10;
      Mix(1);
      EXPECT_EQ(Fired(events), std::vector<int>{i % 10}) << "lap " << lap;
    }
  }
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

  auto out = Mix(999);
  EXPECT_TRUE(middle.wait(0));
  EXPECT_FALSE(stop.wait(0));
  uint32_t status = 0;
  b->status(&status);
  EXPECT_EQ(status, kStatusPlaying);

  out = Mix(2);
  EXPECT_EQ(out[0], 1000) << "the last frame plays";
  EXPECT_EQ(out[2], 0) << "then silence";
  EXPECT_TRUE(stop.wait(0));
  b->status(&status);
  EXPECT_EQ(status, 0u);
}

TEST_F(DeviceTest, VolumeAndPanFollowTheDecibelTable) {
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0, 0, 20000, 20000},          {-10000, 0, 0, 0},         {-600, 0, 10024, 10024},
      {-2000, 0, 2000, 2000},        {0, kPanLeft, 20000, 0},   {0, kPanRight, 0, 20000},
      {0, -2000, 20000, 2000},       {-600, 2000, 1002, 10024}, {-1526, 0, 3452, 3452},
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
  EXPECT_EQ(b->set_volume(1), kErrInvalidParam);
  EXPECT_EQ(b->set_volume(-10001), kErrInvalidParam);
  EXPECT_EQ(b->set_pan(10001), kErrInvalidParam);
  auto plain = Make(f, 64, kBufferGlobalFocus);
  EXPECT_EQ(plain->set_volume(0), kErrInvalidCall) << "no volume control asked for";
}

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
  b->stop();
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
  const int16_t want[8] = {0, 8192, 16384, 24448, 32512, -128, -32768, -16384};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], want[i]) << i;
    EXPECT_EQ(out[2 * i + 1], want[i]) << i;
  }
  // Doubling the frequency plays every source frame once.
  b->set_position(0);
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
  ASSERT_EQ(b->lock(32, 16, &p1, &n1, &p2, &n2), kOk);
  EXPECT_EQ(n1, 8u);
  EXPECT_EQ(n2, 8u);
  ASSERT_NE(p2, nullptr);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  EXPECT_EQ(b->lock(0, 4, &p1, &n1, &p2, &n2), kErrInvalidCall) << "one lock at a time";
  ASSERT_EQ(b->unlock(p1, n1, p2, n2), kOk);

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
  EXPECT_EQ(b->lock(36, 8, &p1, &n1, nullptr, nullptr), kErrInvalidParam);
  ASSERT_EQ(b->lock(0, 8, &p1, &n1, &p2, &n2), kOk);
  uint8_t other[8];
  EXPECT_EQ(b->unlock(other, 8, nullptr, 0), kErrInvalidParam);
  EXPECT_EQ(b->unlock(p1, 9, nullptr, 0), kErrInvalidParam);
  EXPECT_EQ(b->unlock(p1, 8, nullptr, 0), kOk);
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
      {[] { auto f = Pcm(2, 44100, 16); f.format_tag = 2; return f; }(), 64, kErrBadFormat},
      {[] { auto f = Pcm(2, 44100, 16); f.block_align = 2; return f; }(), 64, kErrBadFormat},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Buffer> b;
    BufferDesc desc{kAllCtrl, c.bytes, &c.format};
    EXPECT_EQ(device.create_buffer(desc, &b), c.want) << c.bytes << " " << c.format.channels;
    EXPECT_EQ(b != nullptr, c.want == kOk);
  }
  // The primary buffer holds the output format.
  std::unique_ptr<Buffer> primary;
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
  std::array<Notification, 1> outside{{{40, &e}}};
  EXPECT_EQ(b->set_notifications(outside), kErrInvalidParam);
  std::array<Notification, 1> inside{{{36, &e}}};
  b->play(true);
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
  mixer.mix(nullptr, 0);
  EXPECT_FALSE(mid.wait(0));
  EXPECT_EQ(mixer.frames_mixed(), 0u);
  auto out = Mix(1000 * 300 + 500);  // many laps in one call
  EXPECT_TRUE(mid.wait(0));
  uint32_t play;
  b->get_position(&play, nullptr);
  EXPECT_EQ(play, 4u * 500);
  EXPECT_EQ(mixer.frames_mixed(), 300500u);
}

}  // namespace
