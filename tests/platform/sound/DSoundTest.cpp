// The device object: creation and its failure boxes, the shared buffer
// operations and the volume conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/DSound.h"
#include "tests/platform/sound/SoundFixture.h"

namespace {

using host::snd::Buffer;
using host::snd::WaveFormat;
using soundtest::SoundFixture;

class DSoundTest : public SoundFixture {};

// StartDevice brings the device up through the fixture. The primary format must be 44.1 kHz with
// 4-byte blocks, so 44100 × 4 = 176400 bytes a second, and the silent buffer holds exactly that
// one second while it plays looping.
TEST_F(DSoundTest, InitCreatesThePrimaryFormatAndALoopingSilentBufferOnce) {
  StartDevice();
  host::snd::Device* first = GetDSound();
  ASSERT_NE(first, nullptr);
  WaveFormat format;
  BaseDSound::m_pPrimary->get_format(&format);
  EXPECT_EQ(format.samples_per_sec, 44100u);
  EXPECT_EQ(format.avg_bytes_per_sec, 176400u);
  EXPECT_EQ(format.block_align, 4);
  uint32_t status = 0;
  BaseDSound::m_pSilent->status(&status);
  EXPECT_EQ(status, host::snd::kStatusPlaying | host::snd::kStatusLooping);
  EXPECT_EQ(BaseDSound::m_pSilent->bytes(), 176400u);
  EXPECT_EQ(BaseDSound::m_pSilent->flags(), 0x80E8u);

  // A second Init answers 0 and a second CreateDevice answers 1, neither replaces the device, and
  // neither shows a box.
  EXPECT_EQ(device.Init(nullptr), 0);
  EXPECT_EQ(device.CreateDevice(nullptr), 1);
  EXPECT_EQ(GetDSound(), first) << "the second call creates nothing";
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DSoundTest, EachFailingStepLeavesNoDeviceAndShowsItsBox) {
  // Each case points by member pointer at one flag of the device failures, so one loop can make
  // the creation fail at each step in turn.
  struct Case {
    bool host::snd::DeviceFailures::*step;
    const char* text;  // nullptr: no box
  } cases[] = {
      {&host::snd::DeviceFailures::create, "インターフェイス作成に失敗"},
      {&host::snd::DeviceFailures::cooperative_level, nullptr},
      {&host::snd::DeviceFailures::primary_buffer, "プライマリーバッファーの作成に失敗"},
      {&host::snd::DeviceFailures::primary_format, "プライマリーバッファーのフォーマット設定に失敗"},
      {&host::snd::DeviceFailures::secondary_buffer, "無音バッファーの作成に失敗"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // Every flag is cleared first, so only the step of this case fails.
    host::snd::device_failures() = {};
    host::snd::device_failures().*c.step = true;
    // For every step both entry points answer -1 and leave no device behind.
    EXPECT_EQ(device.CreateDevice(nullptr), -1);
    EXPECT_EQ(device.Init(nullptr), -1);
    EXPECT_EQ(GetDSound(), nullptr);
    if (c.text) {
      // The step's own text is the first of two boxes; the cooperative level step is the one case
      // that shows none.
      ASSERT_EQ(boxes.count(), 2u) << c.text;
      EXPECT_EQ(boxes.text_utf8(0), c.text);
      EXPECT_EQ(boxes.caption_utf8(0), "DirectSound初期化エラー");
      EXPECT_EQ(boxes.boxes()[0].icon, host::dialog::Icon::Error);
    } else {
      EXPECT_EQ(boxes.count(), 0u);
    }
  }
}

TEST_F(DSoundTest, VolumeBecomesAttenuation) {
  StartDevice();
  const WaveFormat format = BaseDSound::PrimaryFormat();
  std::unique_ptr<Buffer> buffer;
  ASSERT_EQ(BaseDSound::CreateSoundBuffer(&buffer, 64, &format, kDSoundEffectFlags), 1);
  EXPECT_EQ(buffer->flags(), 0x80E8u);
  struct Case {
    double volume;
    int32_t attenuation;
    int result;
  } cases[] = {{255, 0, 255},  {128, -1526, 128}, {1, -10000, 1},
               {0, -10000, 0}, {300, 0, 300},     {191.7, -631, 191}};
  // The answer is the volume cut to an int (191.7 gives 191). The attenuation is 0 at 255 and
  // above, and both 1 and 0 reach the floor of -10000.
  for (const Case& c : cases) {
    EXPECT_EQ(BaseDSound::SetVolume(buffer.get(), c.volume), c.result);
    int32_t att = 1;
    buffer->get_volume(&att);
    EXPECT_EQ(att, c.attenuation) << c.volume;
  }
  // Without a buffer the volume still comes back as given.
  EXPECT_EQ(BaseDSound::SetVolume(nullptr, 10), 10);
}

TEST_F(DSoundTest, SilenceIs0x80For8BitAnd0Otherwise) {
  StartDevice();
  for (uint16_t bits : {8, 16}) {
    // A mono format for 8 and 16 bits: 22050 frames a second times bits / 8 bytes per frame.
    WaveFormat f{host::snd::kFormatPcm,           1,    22050, 22050u * bits / 8,
                 static_cast<uint16_t>(bits / 8), bits, 0};
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(BaseDSound::CreateSoundBuffer(&b, 32, &f, kDSoundStreamFlags), 1);
    EXPECT_EQ(b->flags(), 0x181E8u);
    void* p;
    uint32_t n;
    b->lock(0, 32, &p, &n, nullptr, nullptr);
    // Every byte is set to 0x33 first, so only FillSilence can produce the silent value checked
    // below.
    std::memset(p, 0x33, n);
    b->unlock(p, n, nullptr, 0);
    BaseDSound::FillSilence(b.get(), 32);
    b->lock(0, 32, &p, &n, nullptr, nullptr);
    const auto* d = static_cast<const uint8_t*>(p);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(d[i], bits == 8 ? 0x80 : 0) << bits;
    b->unlock(p, 0, nullptr, 0);
  }
}

TEST_F(DSoundTest, BufferWithoutDeviceStopsAtTheAssertion) {
  // The queued Ignore answers the assertion box, so CreateSoundBuffer returns instead of stopping
  // the run.
  boxes.push_answer(host::dialog::kIgnore);
  const WaveFormat format = BaseDSound::PrimaryFormat();
  std::unique_ptr<Buffer> buffer;
  EXPECT_EQ(BaseDSound::CreateSoundBuffer(&buffer, 64, &format, kDSoundEffectFlags), 0);
  EXPECT_EQ(buffer, nullptr);
  ASSERT_EQ(boxes.count(), 1u);
  // The box text names the failed expression.
  EXPECT_NE(boxes.text_utf8(0).find("exp=[m_pDSound]"), std::string::npos) << boxes.text_utf8(0);
  EXPECT_EQ(BaseDSound::CreateSilentBuffer(&buffer), -1);
}

TEST_F(DSoundTest, ReleaseTwiceReleasesTheDeviceOnce) {
  StartDevice();
  EXPECT_EQ(device.Release(), 0);
  EXPECT_EQ(GetDSound(), nullptr);
  EXPECT_EQ(BaseDSound::m_pSilent, nullptr);
  // A second object creates a fresh device once the first has been released.
  BaseDSound other;
  ASSERT_EQ(other.Init(nullptr), 0);
  // Releasing the first object again answers 0 and leaves the device of `other` in place.
  EXPECT_EQ(device.Release(), 0);
  EXPECT_NE(GetDSound(), nullptr) << "the second release did nothing";
}

}  // namespace
