// A sound device over the program's mixer with no output: the tests pull the
// frames themselves. Message boxes are recorded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "host/os/dialog.h"
#include "host/os/lockstep.h"
#include "host/os/time.h"
#include "host/snd/device.h"
#include "platform/DSound.h"

namespace soundtest {

// The time of a headless run while it lives: a pass clock that only this thread
// moves, the sound threads in lockstep with it, and each millisecond the clock
// moves while this thread waits for one of them mixed from the program's mixer.
// `end` stops what still plays before the lockstep ends (which waits for every
// thread in it), so that a test that stops early fails instead of hanging.
class LockstepRun {
 public:
  explicit LockstepRun(std::function<void()> end) : clock(1000), end_(std::move(end)) {
    host::time::set_clock(&clock);
    lockstep_.emplace(&clock, [this] {
      const size_t due = ++ticks_ * size_t{host::snd::kMixRate} / 1000;
      std::vector<int16_t> out((due - frames_) * 2);
      host::snd::mixer().mix(out.data(), due - frames_);
      frames_ = due;
    });
  }
  ~LockstepRun() {
    end_();
    lockstep_.reset();
    host::time::set_clock(nullptr);
  }

  host::time::PassClock clock;

 private:
  std::function<void()> end_;
  std::optional<host::lockstep::Session> lockstep_;
  uint32_t ticks_ = 0;
  size_t frames_ = 0;
};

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
