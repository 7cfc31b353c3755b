// Outputs: the null output keeps time with the host clock; SDL's disk driver
// writes exactly what the mixer produced.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/os/time.h"
#include "host/snd/device.h"
#include "host/snd/master.h"
#include "tests/support/TempDir.h"

namespace {

using namespace host::snd;

// Each frame is two 16-bit samples, 4 bytes, so 44100 frames a second make 176400 bytes a second.
WaveFormat Stereo16() { return WaveFormat{kFormatPcm, 2, 44100, 176400, 4, 16, 0}; }

// A buffer of `frames` frames, none of them silent, playing once.
std::unique_ptr<Buffer> Tone(Device& device, uint32_t frames, host::sync::Event* stop) {
  const WaveFormat f = Stereo16();
  std::unique_ptr<Buffer> b;
  // The buffer holds `frames` frames at 4 bytes each; for 5000 frames that is 20000 bytes.
  EXPECT_EQ(device.create_buffer({kBufferCtrlVolume | kBufferCtrlPositionNotify, frames * 4, &f}, &b), kOk);
  void* p;
  uint32_t n;
  EXPECT_EQ(b->lock(0, frames * 4, &p, &n, nullptr, nullptr), kOk);
  auto* s = static_cast<int16_t*>(p);
  for (uint32_t i = 0; i < frames; ++i) {
    // Left samples run from 1 to 20000 and right ones from -1 to -20000 (frame 0 gives 1 and -1),
    // so no frame is silent and the disk test can find where the sound starts.
    s[2 * i] = static_cast<int16_t>(1 + (i * 37) % 20000);
    s[2 * i + 1] = static_cast<int16_t>(-1 - (i * 11) % 20000);
  }
  EXPECT_EQ(b->unlock(p, n, nullptr, 0), kOk);
  // Both the mixed output and the hand-made reference use this attenuation, since each builds its
  // tone here.
  b->set_volume(-300);
  // The stop notification signals `stop` when playback ends; the disk test waits on it.
  Notification positions[1] = {{kNotifyStop, stop}};
  EXPECT_EQ(b->set_notifications(positions), kOk);
  return b;
}

TEST(NullOutput, MixesTheFramesTheClockSaysHavePassed) {
  host::time::FakeClock clock(5000);
  host::time::set_clock(&clock);
  Mixer mixer;
  {
    NullOutput out(mixer, /*run_thread=*/false);
    // No time has passed since the output was built, so nothing is mixed.
    EXPECT_EQ(out.pump(), 0u);
    clock.advance(1000);
    EXPECT_EQ(out.pump(), 44100u);
    clock.advance(10);
    // 10 ms at 44100 Hz is exactly 441 frames.
    EXPECT_EQ(out.pump(), 441u);
    clock.advance(3);
    // 3 ms and 7 ms give 132.3 and 308.7 frames; the fractions must carry over so that together
    // they make 441.
    out.pump();
    clock.advance(7);
    out.pump();
    EXPECT_EQ(mixer.frames_mixed(), 44100u + 441u + 441u) << "no frames lost to rounding";
  }
  // The real clock is restored only after the output is destroyed at the end of the block.
  host::time::set_clock(nullptr);
}

TEST(SdlOutput, DiskDriverWritesThePcmOfTheMix) {
  test::TempDir dir;
  const std::string file = dir / "out.raw";
  test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  test::ScopedEnv path("SDL_DISKAUDIOFILE", file.c_str());
  test::ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
  constexpr uint32_t kFrames = 5000;

  Mixer mixer;
  Device device(mixer);
  host::sync::Event stopped(host::sync::Event::Reset::Auto);
  auto tone = Tone(device, kFrames, &stopped);
  ASSERT_EQ(tone->play(false), kOk);
  {
    auto out = SdlOutput::open(mixer);
    ASSERT_NE(out, nullptr) << "SDL disk audio driver";
    // Leaving the block closes the SDL output before the file is read.
    ASSERT_TRUE(stopped.wait(20000));
  }
  const std::vector<uint8_t> written = test::read_file(file);

  // The reference: the same sound mixed by hand.
  Mixer ref_mixer;
  Device ref_device(ref_mixer);
  host::sync::Event ref_stopped(host::sync::Event::Reset::Auto);
  auto ref_tone = Tone(ref_device, kFrames, &ref_stopped);
  ref_tone->play(false);
  // The reference mixes 1000 frames past the end of the sound, which should come out as the
  // silence that follows it.
  std::vector<int16_t> ref((kFrames + 1000) * 2);
  ref_mixer.mix(ref.data(), kFrames + 1000);

  // SDL may write silent periods before the device was unpaused; the sound starts
  // at the first non-silent frame.
  std::vector<int16_t> pcm(written.size() / 2);
  std::memcpy(pcm.data(), written.data(), pcm.size() * 2);
  size_t start = 0;
  while (start + 1 < pcm.size() && pcm[start] == 0 && pcm[start + 1] == 0) start += 2;
  ASSERT_GE(pcm.size() - start, static_cast<size_t>(kFrames) * 2) << "the whole sound was written";
  // Compares only the part that both the file and the reference cover.
  const size_t compare = std::min(pcm.size() - start, ref.size());
  EXPECT_EQ(std::vector<int16_t>(pcm.begin() + start, pcm.begin() + start + compare),
            std::vector<int16_t>(ref.begin(), ref.begin() + compare));
}

TEST(SoftwareMaster, SetsTheMixerGainPerChannel) {
  Mixer mixer;
  SoftwareMaster master(mixer);
  VolumeLine line;
  ASSERT_TRUE(master.open(0));
  ASSERT_TRUE(master.speaker_volume(&line));
  EXPECT_EQ(line.channels, 2u);
  EXPECT_EQ(line.maximum, 65535u);
  uint32_t v = 0;
  ASSERT_TRUE(master.read_uniform(&v));
  EXPECT_EQ(v, 65535u) << "starts at full";
  const uint32_t values[2] = {65535, 16384};
  ASSERT_TRUE(master.write_channels(values));
  EXPECT_EQ(mixer.master_gain_left(), kUnitGain);
  EXPECT_EQ(mixer.master_gain_right(), 16384);
  uint32_t back[2];
  master.read_channels(back);
  EXPECT_EQ(back[1], 16384u);
}

}  // namespace
