#include "host/snd/mixer.h"

#include <algorithm>
#include <cmath>

namespace host::snd {

void Mixer::add(Voice* voice) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::remove(Voice* voice) {
  std::lock_guard<std::mutex> guard(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::set_master_gain(int32_t left, int32_t right) {
  master_left_.store(std::max(0, left));
  master_right_.store(std::max(0, right));
}

static int16_t saturate(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

void Mixer::mix(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> guard(mutex_);
  const int64_t left = master_left_.load();
  const int64_t right = master_right_.load();
  // At unit master gain the scaling is the shift alone (the product stays far
  // inside 64 bits, so both give the same value).
  const bool unit = left == kUnitGain && right == kUnitGain && voices_.size() < (size_t{1} << 16);
  while (frames > 0) {
    const size_t n = std::min(frames, kChunk);
    // acc_ is all zero here: each pass below clears what it reads.
    for (Voice* voice : voices_) voice->mix_into(acc_, n);
    if (unit) {
      // Voices add at kUnitGain scale; the shift brings the sum back. Every voice
      // adds at most 2^31 in magnitude, so below 2^16 voices the shifted sum fits
      // 32 bits and its low half is the same whatever fills the top bits: taken
      // that way the loop needs no 64-bit arithmetic shift and vectorises.
      for (size_t i = 0; i < n * kMixChannels; ++i) {
        const auto v = static_cast<int32_t>(static_cast<uint64_t>(acc_[i]) >> 16);
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
        acc_[i] = 0;
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        // Voices add at kUnitGain scale; one shift brings the master-scaled sum back.
        out[2 * i] = saturate((acc_[2 * i] * left) >> 32);
        out[2 * i + 1] = saturate((acc_[2 * i + 1] * right) >> 32);
        acc_[2 * i] = 0;
        acc_[2 * i + 1] = 0;
      }
    }
    out += n * kMixChannels;
    frames -= n;
    frames_mixed_.fetch_add(n);
  }
}

Mixer& mixer() {
  static Mixer instance;
  return instance;
}

int32_t attenuation_to_gain(int32_t hundredths_db) {
  if (hundredths_db <= -10000) return 0;
  if (hundredths_db >= 0) return kUnitGain;
  return static_cast<int32_t>(std::lround(std::pow(10.0, hundredths_db / 2000.0) * kUnitGain));
}

}  // namespace host::snd
