/*
 * Keeps the master volume for the mixer through interchangeable backends. SoftwareMaster holds two
 * channel values under a mutex, and each write turns them into Q16 gains for the mixer. FakeMaster
 * serves test-set values and fails on request. master_backend() returns the installed backend, or
 * else a SoftwareMaster built on first use.
 */
#include "host/snd/master.h"

#include <algorithm>

namespace host::snd {

SoftwareMaster::SoftwareMaster(Mixer& mixer) : mixer_(mixer) {}

bool SoftwareMaster::open(uint32_t mixer_id) { return mixer_id == 0; }

bool SoftwareMaster::speaker_volume(VolumeLine* out) {
  *out = VolumeLine{2, 0, 65535, 1};
  return true;
}

bool SoftwareMaster::read_uniform(uint32_t* value) {
  std::lock_guard<std::mutex> guard(mutex_);
  *value = values_[0];
  return true;
}

bool SoftwareMaster::read_channels(std::span<uint32_t> values) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Channels past the second read as 0.
  for (size_t i = 0; i < values.size(); ++i) values[i] = i < 2 ? values_[i] : 0;
  return true;
}

bool SoftwareMaster::write_channels(std::span<const uint32_t> values) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (size_t i = 0; i < values.size() && i < 2; ++i) values_[i] = std::min<uint32_t>(values[i], 65535);
  // A single value sets both channels alike.
  if (values.size() == 1) values_[1] = values_[0];
  auto gain = [](uint32_t v) {
    // Rounds value/65535 to Q16: 65535 gives 65536, and 32768 gives (2147483648+32767)/65535 =
    // 32769.
    return static_cast<int32_t>((static_cast<uint64_t>(v) * kUnitGain + 32767) / 65535);
  };
  mixer_.set_master_gain(gain(values_[0]), gain(values_[1]));
  return true;
}

FakeMaster::FakeMaster(uint32_t channels, uint32_t minimum, uint32_t maximum)
    : line{channels, minimum, maximum, 7}, values(channels, minimum) {}

bool FakeMaster::speaker_volume(VolumeLine* out) {
  if (fail_line) return false;
  *out = line;
  return true;
}

bool FakeMaster::read_uniform(uint32_t* value) {
  if (fail_read || values.empty()) return false;
  *value = values[0];
  return true;
}

bool FakeMaster::read_channels(std::span<uint32_t> out) {
  if (fail_read) return false;
  for (size_t i = 0; i < out.size(); ++i) out[i] = i < values.size() ? values[i] : 0;
  return true;
}

bool FakeMaster::write_channels(std::span<const uint32_t> in) {
  if (fail_write) return false;
  // Extra input values beyond the configured channel count are ignored.
  for (size_t i = 0; i < in.size() && i < values.size(); ++i) values[i] = in[i];
  return true;
}

namespace {
MasterBackend* g_backend = nullptr;
}

MasterBackend& master_backend() {
  static SoftwareMaster software(mixer());
  // A null backend pointer falls back to the software backend.
  return g_backend ? *g_backend : software;
}

void set_master_backend(MasterBackend* backend) { g_backend = backend; }

}  // namespace host::snd
