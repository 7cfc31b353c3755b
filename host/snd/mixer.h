// The software mixer every sound buffer plays into. It is pulled: whoever moves
// sound to the speakers (SDL's audio callback, the null output, a test) asks for
// the next frames with mix(), and every playing source advances by exactly that
// much, so buffer positions and notifications follow the frames handed out.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace host::snd {

constexpr uint32_t kMixRate = 44100;
constexpr uint32_t kMixChannels = 2;
constexpr int32_t kUnitGain = 65536;  // gains are Q16: 65536 is 1.0

// One source the mixer pulls from (a secondary sound buffer).
class Voice {
 public:
  virtual ~Voice() = default;
  // Adds the next `frames` stereo frames into acc (interleaved left, right) at
  // the voice's own gain, scaled by kUnitGain. Samples are 16-bit and gains at
  // most kUnitGain, so a voice adds at most 2^31 in magnitude to a sample.
  virtual void mix_into(int64_t* acc, size_t frames) = 0;
};

class Mixer {
 public:
  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // A voice must be removed before it is destroyed; remove() returns only when no
  // mix() is using it any more.
  void add(Voice* voice);
  void remove(Voice* voice);

  // Writes `frames` interleaved stereo S16 frames. Any count is accepted: 0 does
  // nothing, large counts are mixed in bounded pieces.
  void mix(int16_t* out, size_t frames);

  // The master gain per channel (Q16, kUnitGain = unchanged).
  void set_master_gain(int32_t left, int32_t right);
  int32_t master_gain_left() const { return master_left_.load(); }
  int32_t master_gain_right() const { return master_right_.load(); }

  uint64_t frames_mixed() const { return frames_mixed_.load(); }

 private:
  static constexpr size_t kChunk = 1024;
  std::mutex mutex_;  // guards voices_ and serialises mix()
  std::vector<Voice*> voices_;
  std::atomic<int32_t> master_left_{kUnitGain};
  std::atomic<int32_t> master_right_{kUnitGain};
  std::atomic<uint64_t> frames_mixed_{0};
  int64_t acc_[kChunk * kMixChannels] = {};  // zero between chunks
};

// The mixer of the running program, into which the default device plays.
Mixer& mixer();

// Q16 gain of an attenuation in hundredths of a decibel (-10,000 or less is silence).
int32_t attenuation_to_gain(int32_t hundredths_db);

// Something that takes the mixer's frames to a destination.
class Output {
 public:
  virtual ~Output() = default;
  virtual const char* name() const = 0;
};

// Keeps time without a sound card: a thread mixes as many frames as the host
// clock (host::time) says have passed, and throws them away. Under a virtual
// clock, sound therefore advances with the virtual time. pump() does one step
// from the calling thread.
class NullOutput : public Output {
 public:
  explicit NullOutput(Mixer& mixer, bool run_thread = true);
  ~NullOutput() override;
  const char* name() const override { return "null"; }
  // Mixes the frames due since the last pump; returns how many.
  size_t pump();

 private:
  void run();
  Mixer& mixer_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool started_ = false;
  uint32_t start_ms_ = 0;
  uint64_t due_done_ = 0;
  std::thread thread_;
};

// SDL2 audio: 44.1 kHz stereo S16 with a buffer of about 1,024 frames; SDL's
// callback calls mix(). SDL_AUDIODRIVER picks the driver (dummy, disk, ...).
class SdlOutput : public Output {
 public:
  // Null when SDL has no usable audio device.
  static std::unique_ptr<SdlOutput> open(Mixer& mixer);
  ~SdlOutput() override;
  const char* name() const override { return "sdl"; }

 private:
  SdlOutput(Mixer& mixer) : mixer_(mixer) {}
  static void callback(void* self, uint8_t* stream, int len);
  Mixer& mixer_;
  uint32_t device_ = 0;
};

enum class OutputKind {
  Auto,    // SDL, or the null output when TALVIN_HEADLESS=1 or SDL cannot open
  Sdl,     // SDL, else the null output
  Null,    // the null output
  Manual,  // none: the caller (a test) calls mix() itself
};

// Opens the output of a kind for a mixer (null for Manual).
std::unique_ptr<Output> open_output(Mixer& mixer, OutputKind kind);

}  // namespace host::snd
