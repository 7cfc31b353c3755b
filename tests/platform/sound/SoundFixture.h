// A sound device over the program's mixer with no output: the tests pull the
// frames themselves. Message boxes are recorded.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "host/os/dialog.h"
#include "host/snd/device.h"
#include "platform/DSound.h"

namespace soundtest {

class SoundFixture : public ::testing::Test {
 protected:
  SoundFixture() {
    host::dialog::set_backend(&boxes);
    host::snd::set_default_output(host::snd::OutputKind::Manual);
    host::snd::device_failures() = {};
  }
  ~SoundFixture() override {
    BaseDSound::ReleaseDevice();
    host::snd::device_failures() = {};
    host::snd::set_default_output(host::snd::OutputKind::Auto);
    host::dialog::set_backend(nullptr);
  }
  void StartDevice() { ASSERT_EQ(device.Init(nullptr), 0); }
  // The next frames of the program's mixer.
  static std::vector<int16_t> Mix(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    host::snd::mixer().mix(out.data(), frames);
    return out;
  }

  host::dialog::RecordBackend boxes;
  BaseDSound device;
};

}  // namespace soundtest
