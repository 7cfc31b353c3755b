// The master volume over a fake control and over the mixer's own gain.
#include <gtest/gtest.h>

#include "host/os/dialog.h"
#include "host/snd/master.h"
#include "platform/MasterVolume.h"

namespace {

class MasterVolumeTest : public ::testing::Test {
 protected:
  MasterVolumeTest() {
    host::dialog::set_backend(&boxes);
    host::snd::set_master_backend(&fake);
  }
  ~MasterVolumeTest() override {
    control.Close();
    host::snd::set_master_backend(nullptr);
    host::dialog::set_backend(nullptr);
  }
  // Converts a percentage to the control's 0..65535 scale, rounding down: Percent(40) = 26214 and
  // Percent(20) = 13107.
  uint32_t Percent(uint32_t of) { return of * 65535 / 100; }

  host::dialog::RecordBackend boxes;
  // Two channels spanning 0..65535, in the same order as the { channels, minimum, maximum } of the
  // edge cases.
  host::snd::FakeMaster fake{2, 0, 65535};
  LibMasterVolumeControl control;
};

TEST_F(MasterVolumeTest, InitReadsTheControlAndCachesTheVolume) {
  fake.values = {32768, 32768};
  // The id stays -1 until Init opens the control; 7 is the id the fake hands out.
  EXPECT_EQ(control.ControlId(), -1);
  EXPECT_EQ(control.Init(), 0);
  EXPECT_EQ(control.ControlId(), 7);
  EXPECT_EQ(control.Channels(), 2u);
  EXPECT_EQ(control.GetCachedVolume(), 50u) << "32768 of 0..65535 reads as 50 %";
  // A second Init answers 1.
  EXPECT_EQ(control.Init(), 1);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MasterVolumeTest, SetKeepsTheBalanceAndRemembersItThroughSilence) {
  fake.values = {Percent(40), Percent(20)};
  ASSERT_EQ(control.Init(), 0);
  // 80 % goes to the louder channel, 80 × 65535 / 100 = 52428, and the quieter channel keeps half
  // of that, 26214.
  ASSERT_EQ(control.SetVolume(80), 1);
  EXPECT_EQ(fake.values, (std::vector<uint32_t>{52428, 26214})) << "80 % left, 40 % right";
  ASSERT_EQ(control.SetVolume(0), 1);
  EXPECT_EQ(fake.values, (std::vector<uint32_t>{0, 0}));
  ASSERT_EQ(control.SetVolume(50), 1);
  // After 0 % the 2:1 ratio is still known, so 50 % gives 32767 and its half, 16383.
  EXPECT_EQ(fake.values, (std::vector<uint32_t>{32767, 16383})) << "the proportions from before 0 %";
  uint32_t percent = 0;
  ASSERT_EQ(control.GetVolume(&percent), 1);
  EXPECT_EQ(percent, 50u);
}

TEST_F(MasterVolumeTest, EdgeRangesNeitherDivideByZeroNorOverflow) {
  struct Case {
    uint32_t minimum, maximum, value, percent_read;
    uint32_t set, written;
  } cases[] = {
      {0, 65535, 70000, 100, 100, 65535},                  // a value above the range reads as 100 %
      {100, 100, 100, 0, 50, 100},                         // empty range
      {0, 0xFFFFFFFFu, 0x80000000u, 50, 25, 0x3FFFFFFFu},  // 32-bit range
      {1000, 2000, 500, 0, 150, 2000},                     // below the range; percent limited to 100
  };
  // Each case has its own fake and control. The 32-bit case needs 0xFFFFFFFF × 25 / 100 =
  // 0x3FFFFFFF without the product overflowing 32 bits, and the empty range, where minimum equals
  // maximum, writes the minimum.
  for (const Case& c : cases) {
    host::snd::FakeMaster f{1, c.minimum, c.maximum};
    host::snd::set_master_backend(&f);
    LibMasterVolumeControl v;
    f.values = {c.value};
    ASSERT_EQ(v.Init(), 0);
    EXPECT_EQ(v.GetCachedVolume(), c.percent_read) << c.maximum;
    ASSERT_EQ(v.SetVolume(c.set), 1);
    EXPECT_EQ(f.values[0], c.written) << c.maximum;
    v.Close();
  }
}

TEST_F(MasterVolumeTest, FailuresLeaveTheControlUnusable) {
  // When opening fails, Init answers 0, the id stays -1 and one box is shown.
  fake.fail_open = true;
  EXPECT_EQ(control.Init(), 0);
  EXPECT_EQ(control.ControlId(), -1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.text_utf8(0), "ミキサーデバイスが開けません");
  EXPECT_EQ(boxes.caption_utf8(0), "初期化エラー");
  EXPECT_EQ(control.SetVolume(50), 0);

  fake.fail_open = false;
  fake.fail_caps = true;
  EXPECT_EQ(control.Init(), 0);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.text_utf8(1), "ミキサーデバイスの情報が取得できません");
  // OpenMixer(0) answers 1 after the caps failure, because the mixer is still open.
  EXPECT_EQ(LibMixerBase::OpenMixer(0), 1) << "the mixer stays open";
  control.Close();

  fake.fail_caps = false;
  // A failed line lookup leaves no id and shows no box.
  fake.fail_line = true;
  EXPECT_EQ(control.Init(), 0);
  EXPECT_EQ(control.ControlId(), -1);
  fake.fail_line = false;
  ASSERT_EQ(control.Init(), 0);
  fake.fail_write = true;
  // Write and read failures each answer 0 and show nothing.
  EXPECT_EQ(control.SetVolume(10), 0);
  fake.fail_read = true;
  uint32_t p;
  EXPECT_EQ(control.GetVolume(&p), 0);
  EXPECT_EQ(boxes.count(), 2u) << "only opening the mixer reports";
}

TEST(MasterVolumeSoftware, TheSliderSetsTheMixersGain) {
  host::snd::Mixer mixer;
  host::snd::SoftwareMaster software(mixer);
  host::snd::set_master_backend(&software);
  LibMasterVolumeControl control;
  ASSERT_EQ(control.Init(), 0);
  // The software master starts at 100 %, and 50 % sets both gains to 32767.
  EXPECT_EQ(control.GetCachedVolume(), 100u);
  ASSERT_EQ(control.SetVolume(50), 1);
  EXPECT_EQ(mixer.master_gain_left(), 32767);
  EXPECT_EQ(mixer.master_gain_right(), 32767);
  control.Close();
  host::snd::set_master_backend(nullptr);
}

}  // namespace
