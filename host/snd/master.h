// The master volume control: one volume control of the speaker line with a value
// per channel. The default backend is a virtual 2-channel control (0..65535) that
// sets the master gain of our own mixer; the desktop's volume is never changed.
#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "host/snd/mixer.h"

namespace host::snd {

struct VolumeLine {
  uint32_t channels = 0;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
  uint32_t control_id = 0;
};

class MasterBackend {
 public:
  virtual ~MasterBackend() = default;
  virtual bool open(uint32_t mixer_id) = 0;
  virtual bool read_caps() = 0;
  // The speakers destination line and its volume control.
  virtual bool speaker_volume(VolumeLine* out) = 0;
  // The control as one value for all channels.
  virtual bool read_uniform(uint32_t* value) = 0;
  // One value per channel (values.size() channels).
  virtual bool read_channels(std::span<uint32_t> values) = 0;
  virtual bool write_channels(std::span<const uint32_t> values) = 0;
  virtual void close() = 0;
};

// Two channels 0..65535, starting at full; a write sets the mixer's master gain
// (value / 65535 of full level per channel). The uniform value is channel 0.
class SoftwareMaster : public MasterBackend {
 public:
  explicit SoftwareMaster(Mixer& mixer);
  bool open(uint32_t mixer_id) override;
  bool read_caps() override { return true; }
  bool speaker_volume(VolumeLine* out) override;
  bool read_uniform(uint32_t* value) override;
  bool read_channels(std::span<uint32_t> values) override;
  bool write_channels(std::span<const uint32_t> values) override;
  void close() override {}

 private:
  Mixer& mixer_;
  std::mutex mutex_;
  uint32_t values_[2] = {65535, 65535};
};

// For tests: settable line, values and failures; keeps every write.
class FakeMaster : public MasterBackend {
 public:
  FakeMaster(uint32_t channels, uint32_t minimum, uint32_t maximum);
  bool open(uint32_t) override { return !fail_open; }
  bool read_caps() override { return !fail_caps; }
  bool speaker_volume(VolumeLine* out) override;
  bool read_uniform(uint32_t* value) override;
  bool read_channels(std::span<uint32_t> values) override;
  bool write_channels(std::span<const uint32_t> values) override;
  void close() override { ++closes; }

  bool fail_open = false, fail_caps = false, fail_line = false, fail_read = false, fail_write = false;
  VolumeLine line;
  std::vector<uint32_t> values;
  int closes = 0;
};

// The backend the master volume uses: SoftwareMaster over mixer() unless replaced.
MasterBackend& master_backend();
void set_master_backend(MasterBackend* backend);  // nullptr restores the default

}  // namespace host::snd
