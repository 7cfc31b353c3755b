// The sound device and its buffers, with the behaviour the sound classes rely on:
// a primary buffer that holds the output format, and secondary buffers that the
// mixer plays (circular, locked in up to two regions, looping or once, volume in
// hundredths of a decibel, pan, frequency, position notifications).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "host/os/sync.h"
#include "host/snd/mixer.h"

namespace host::snd {

// Results: 0 success, negative failures.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kErrGeneric = -1;
constexpr Result kErrBufferLost = -2;
constexpr Result kErrInvalidParam = -3;
constexpr Result kErrInvalidCall = -4;
constexpr Result kErrOutOfMemory = -5;
constexpr Result kErrNoDevice = -6;
constexpr Result kErrBadFormat = -7;

// The sound format of a buffer (PCM only). Same fields as the 18-byte format
// record the sound classes read from WAVE files.
struct WaveFormat {
  uint16_t format_tag = 0;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};
constexpr uint16_t kFormatPcm = 1;

// Capability flags of a buffer, with the values the sound classes pass.
enum : uint32_t {
  kBufferPrimary = 0x1,
  kBufferLocSoftware = 0x8,
  kBufferCtrlFrequency = 0x20,
  kBufferCtrlPan = 0x40,
  kBufferCtrlVolume = 0x80,
  kBufferCtrlPositionNotify = 0x100,
  kBufferGlobalFocus = 0x8000,
  kBufferGetCurrentPosition2 = 0x10000,
};

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;                  // 0 for the primary buffer
  const WaveFormat* format = nullptr;  // null for the primary buffer
};

// Lock flags.
enum : uint32_t { kLockFromWriteCursor = 0x1, kLockEntireBuffer = 0x2 };
// Status bits.
enum : uint32_t { kStatusPlaying = 0x1, kStatusLooping = 0x4 };

constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyOriginal = 0;

// A notification position: an offset, or kNotifyStop for the stop event.
constexpr uint32_t kNotifyStop = 0xFFFFFFFFu;
struct Notification {
  uint32_t offset = 0;
  host::sync::Event* event = nullptr;
};

// Limits of what a secondary buffer may hold.
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 256u << 20;

class Buffer : public Voice {
 public:
  ~Buffer() override;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Gives up to two regions covering `bytes` from `offset` (the second one when the
  // range wraps past the end). The regions are a copy; unlock() puts back what was
  // written, so the mixer never sees a half-written region. One lock at a time.
  Result lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
              uint32_t flags = 0);
  Result unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  // Copies `bytes` from source into the buffer at `offset` (wrapping past the end)
  // in one step, as a lock, copy and unlock of the same range would, without the
  // staging copies; refused while a lock is outstanding. *written (optional) gets
  // the bytes written.
  Result write(uint32_t offset, const void* source, uint32_t bytes, uint32_t flags = 0,
               uint32_t* written = nullptr);

  // Plays from the current position, once or looping. A notification whose offset
  // is the current position fires at once (offset 0 when play starts at 0).
  Result play(bool looping);
  // Stops and keeps the position; the stop notification fires when it played.
  Result stop();
  Result set_position(uint32_t byte);
  Result get_position(uint32_t* play_cursor, uint32_t* write_cursor) const;
  Result status(uint32_t* out) const;
  Result set_volume(int32_t hundredths_db);
  Result get_volume(int32_t* out) const;
  Result set_pan(int32_t pan);
  Result get_pan(int32_t* out) const;
  Result set_frequency(uint32_t hz);  // kFrequencyOriginal = the format's rate
  Result get_frequency(uint32_t* out) const;
  // Only while stopped; offsets must lie inside the buffer (or be kNotifyStop).
  Result set_notifications(std::span<const Notification> positions);
  // The primary buffer's output format (the mixer runs at 44.1 kHz stereo anyway).
  Result set_format(const WaveFormat& format);
  Result get_format(WaveFormat* out) const;
  Result restore();

  bool is_primary() const { return primary_; }
  uint32_t bytes() const { return static_cast<uint32_t>(data_.size()); }
  uint32_t flags() const { return flags_; }

  // Test hooks: the next lock and play report a lost buffer until restore();
  // every volume set is reported to the observer.
  void simulate_lost();
  void set_volume_observer(std::function<void(int32_t)> observer);

  void mix_into(int64_t* acc, size_t frames) override;

 private:
  friend class Device;
  Buffer(Mixer* mixer, const BufferDesc& desc);
  // The range a lock or write of (offset, bytes, flags) covers, split at the end:
  // kOk with first and second set, or why it is refused.
  Result region_locked(uint32_t* offset, uint32_t bytes, uint32_t flags, uint32_t* first,
                       uint32_t* second) const;
  // Notes bytes written at `at`: the buffer stops counting as silent unless they are silence.
  void wrote_locked(const uint8_t* at, uint32_t bytes);
  void fire_crossed_locked(uint64_t old_byte, uint64_t new_byte, bool wrapped);
  void update_gains_locked();
  int32_t sample_locked(uint32_t frame, uint32_t channel) const;

  Mixer* mixer_;  // null for the primary buffer
  bool primary_;
  uint32_t flags_;
  WaveFormat format_{};
  mutable std::mutex mutex_;
  std::vector<uint8_t> data_;
  // Nothing but silence has been written yet (the silent buffer that keeps the
  // device running): mixing then only moves the position.
  bool silent_ = true;
  uint32_t frames_ = 0;
  // Play position in source frames, 32.32 fixed point.
  uint64_t position_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  bool lost_ = false;
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  uint32_t frequency_ = 0;
  uint64_t step_ = 0;  // source frames per output frame, 32.32
  int32_t gain_left_ = kUnitGain;
  int32_t gain_right_ = kUnitGain;
  std::vector<Notification> notifications_;
  // The outstanding lock.
  bool locked_ = false;
  uint32_t lock_offset_ = 0;
  uint32_t lock_bytes_ = 0;
  std::vector<uint8_t> staging_;
  std::function<void(int32_t)> volume_observer_;
};

enum class CooperativeLevel { Normal = 1, Priority = 2, Exclusive = 3, WritePrimary = 4 };

class Device {
 public:
  // The default device of the program: plays into mixer() and opens the output
  // chosen with set_default_output() while it exists.
  static Result create(std::unique_ptr<Device>* out);
  // A device over a given mixer without an output (tests drive the mixer).
  explicit Device(Mixer& mixer);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Result set_cooperative_level(const void* window, CooperativeLevel level);
  // Validates the description: the primary buffer (flags exactly with
  // kBufferPrimary, no size or format), or a PCM buffer of 1-2 channels, 8 or 16
  // bits, 100 Hz to 200 kHz, kMinBufferBytes..kMaxBufferBytes.
  Result create_buffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out);

  Mixer& mixer() { return mixer_; }
  const Output* output() const { return output_.get(); }

 private:
  Mixer& mixer_;
  std::unique_ptr<Output> output_;
  bool has_primary_ = false;
};

// The output the next default device opens (OutputKind::Auto unless changed).
void set_default_output(OutputKind kind);
OutputKind default_output();

// Test hooks: make the next device operations of a kind fail.
struct DeviceFailures {
  bool create = false;
  bool cooperative_level = false;
  bool primary_buffer = false;
  bool primary_format = false;
  bool secondary_buffer = false;
  bool new_buffers_lost = false;  // secondary buffers start lost
};
DeviceFailures& device_failures();

// Checks a format for a secondary buffer.
bool valid_pcm_format(const WaveFormat& format);

}  // namespace host::snd
