/*
 * Implements the sound device and its buffers: the PCM format check, buffer storage with locking
 * and writing, playback state, gains, position notifications, and the per-frame mixing routine the
 * mixer reaches through mix_into. Device::create_buffer builds either a primary buffer, which only
 * holds a format and is never given to the mixer, or a secondary buffer that is registered with
 * the mixer on creation and removes itself on destruction. Each Buffer method that touches its
 * state takes mutex_, so application calls and mix_into are serialised per buffer. Playback moves
 * a 32.32 fixed-point frame position by step_ for each output frame and fires notification events
 * as it crosses their offsets.
 */
#include "host/snd/device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace host::snd {

namespace {
// Read by Device::create to choose the output it opens.
OutputKind g_default_output = OutputKind::Auto;
// Failure flags stay set until a caller changes them; nothing in this file clears them.
DeviceFailures g_failures;
}  // namespace

void set_default_output(OutputKind kind) { g_default_output = kind; }
OutputKind default_output() { return g_default_output; }
DeviceFailures& device_failures() { return g_failures; }

// avg_bytes_per_sec and extra_size are not checked; the other fields must agree exactly.
bool valid_pcm_format(const WaveFormat& f) {
  if (f.format_tag != kFormatPcm) return false;
  if (f.channels < 1 || f.channels > 2) return false;
  if (f.bits_per_sample != 8 && f.bits_per_sample != 16) return false;
  // The block size must match channels and bits: stereo 16-bit needs 2 * 16 / 8 = 4, mono 8-bit
  // needs 1.
  if (f.block_align != f.channels * f.bits_per_sample / 8) return false;
  if (f.samples_per_sec < 100 || f.samples_per_sec > 200000) return false;
  return true;
}

// --- Buffer

Buffer::Buffer(Mixer* mixer, const BufferDesc& desc)
    : mixer_(mixer), primary_((desc.flags & kBufferPrimary) != 0), flags_(desc.flags) {
  // The primary buffer gets a fixed 22050 Hz stereo 16-bit format and no data, so frames_ stays 0
  // and mix_into returns at once for it.
  if (primary_) {
    format_ = WaveFormat{kFormatPcm, 2, 22050, 88200, 4, 16, 0};
  } else {
    format_ = *desc.format;
    // Filled with silence (0x80 for unsigned 8-bit, 0 for signed 16-bit), which is why silent_
    // starts true. A trailing partial frame is dropped: 10 bytes at block 4 give 2 frames.
    data_.assign(desc.bytes, format_.bits_per_sample == 8 ? 0x80 : 0);
    frames_ = desc.bytes / format_.block_align;
  }
  frequency_ = format_.samples_per_sec;
  // step_ is the source rate over kMixRate in 32.32; if the mix rate were 44100, 22050 Hz would
  // give 0x80000000, half a frame per output frame.
  step_ = (static_cast<uint64_t>(frequency_) << 32) / kMixRate;
}

Buffer::~Buffer() {
  // The primary buffer has a null mixer and was never added, so only secondary buffers unregister.
  if (mixer_) mixer_->remove(this);
}

// Lock and write share this check, so both are refused while a lock is outstanding or the buffer
// is lost. With size 100, offset 80 and 30 bytes, first is 20 and second is 10, the part that
// wraps to the start.
Result Buffer::region_locked(uint32_t* offset, uint32_t bytes, uint32_t flags, uint32_t* first,
                             uint32_t* second) const {
  if (primary_) return kErrInvalidCall;
  if (locked_) return kErrInvalidCall;
  if (lost_) return kErrBufferLost;
  const uint32_t size = static_cast<uint32_t>(data_.size());
  // The write cursor is the play cursor here, converted from frames to bytes.
  if (flags & kLockFromWriteCursor) *offset = static_cast<uint32_t>(position_ >> 32) * format_.block_align;
  if (flags & kLockEntireBuffer) bytes = size;
  if (bytes == 0 || bytes > size || *offset >= size) return kErrInvalidParam;
  *first = std::min(bytes, size - *offset);
  *second = bytes - *first;
  return kOk;
}

// Once a non-silent byte has been written, silent_ stays false for the life of the buffer.
void Buffer::wrote_locked(const uint8_t* at, uint32_t bytes) {
  if (!silent_) return;
  const uint8_t silence = format_.bits_per_sample == 8 ? 0x80 : 0;
  silent_ = std::all_of(at, at + bytes, [silence](uint8_t b) { return b == silence; });
}

// The caller writes into staging_, not the live data, and only unlock copies it back; the pointers
// handed out refer to staging_.
Result Buffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                    uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  uint32_t first = 0, second = 0;
  const Result r = region_locked(&offset, bytes, flags, &first, &second);
  if (r != kOk) return r;
  // Checked after the split is known, since part2 is needed only when the range wraps, and before
  // any state changes.
  if (second > 0 && (!part2 || !bytes2)) return kErrInvalidParam;
  bytes = first + second;
  staging_.resize(bytes);
  std::memcpy(staging_.data(), data_.data() + offset, first);
  if (second > 0) std::memcpy(staging_.data() + first, data_.data(), second);
  locked_ = true;
  lock_offset_ = offset;
  lock_bytes_ = bytes;
  *part1 = staging_.data();
  *bytes1 = first;
  if (part2) *part2 = second > 0 ? staging_.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return kOk;
}

Result Buffer::unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Only the pointer from the outstanding lock is accepted; the split is recomputed from the
  // stored offset and byte count exactly as lock did it.
  if (!locked_ || part1 != staging_.data()) return kErrInvalidParam;
  const uint32_t size = static_cast<uint32_t>(data_.size());
  const uint32_t first = std::min(lock_bytes_, size - lock_offset_);
  const uint32_t second = lock_bytes_ - first;
  // The caller may hand back fewer bytes than it locked; only those are copied into the live data.
  if (bytes1 > first || bytes2 > second) return kErrInvalidParam;
  if (bytes2 > 0 && part2 != staging_.data() + first) return kErrInvalidParam;
  std::memcpy(data_.data() + lock_offset_, staging_.data(), bytes1);
  if (bytes2 > 0) std::memcpy(data_.data(), staging_.data() + first, bytes2);
  // Silence tracking covers just the bytes copied back.
  wrote_locked(data_.data() + lock_offset_, bytes1);
  wrote_locked(data_.data(), bytes2);
  locked_ = false;
  return kOk;
}

// Same range rules as lock, but the source is copied straight into the live data under the mutex.
Result Buffer::write(uint32_t offset, const void* source, uint32_t bytes, uint32_t flags, uint32_t* written) {
  if (!source) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  uint32_t first = 0, second = 0;
  const Result r = region_locked(&offset, bytes, flags, &first, &second);
  if (r != kOk) return r;
  const auto* from = static_cast<const uint8_t*>(source);
  std::memcpy(data_.data() + offset, from, first);
  if (second > 0) std::memcpy(data_.data(), from + first, second);
  wrote_locked(data_.data() + offset, first);
  wrote_locked(data_.data(), second);
  if (written) *written = first + second;
  return kOk;
}

// Calling play while already playing only changes looping and fires nothing.
Result Buffer::play(bool looping) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (lost_) return kErrBufferLost;
  if (primary_) return kOk;  // the primary buffer is the mixer: it always plays
  looping_ = looping;
  if (!playing_) {
    playing_ = true;
    // Byte cursor from the whole frame: frame 10 at block 4 is byte 40, so a notification at 40
    // fires now.
    const uint64_t cursor = (position_ >> 32) * format_.block_align;
    for (const Notification& n : notifications_)
      if (n.offset != kNotifyStop && n.offset == cursor) n.event->set();
  }
  return kOk;
}

// The stop event fires only when the buffer was playing, so a repeated stop fires nothing.
Result Buffer::stop() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (playing_) {
    playing_ = false;
    for (const Notification& n : notifications_)
      if (n.offset == kNotifyStop) n.event->set();
  }
  return kOk;
}

Result Buffer::set_position(uint32_t byte) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (primary_) return kErrInvalidCall;
  if (byte >= data_.size()) return kErrInvalidParam;
  // Rounds down to a frame start and clears the fraction: byte 7 at block 4 becomes frame 1.
  position_ = static_cast<uint64_t>(byte / format_.block_align) << 32;
  return kOk;
}

Result Buffer::get_position(uint32_t* play_cursor, uint32_t* write_cursor) const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (primary_) return kErrInvalidCall;
  const uint32_t cursor = static_cast<uint32_t>(position_ >> 32) * format_.block_align;
  if (play_cursor) *play_cursor = cursor;
  if (write_cursor) *write_cursor = cursor;
  return kOk;
}

Result Buffer::status(uint32_t* out) const {
  if (!out) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  *out = (playing_ ? kStatusPlaying : 0u) | (playing_ && looping_ ? kStatusLooping : 0u);
  return kOk;
}

// A positive pan (towards the right) attenuates the left channel by pan hundredths of a decibel
// and a negative pan the right; the channel gain is then scaled by the volume gain over kUnitGain.
void Buffer::update_gains_locked() {
  const int64_t volume = attenuation_to_gain(volume_);
  const int64_t left = pan_ > 0 ? attenuation_to_gain(-pan_) : kUnitGain;
  const int64_t right = pan_ < 0 ? attenuation_to_gain(pan_) : kUnitGain;
  gain_left_ = static_cast<int32_t>(volume * left / kUnitGain);
  gain_right_ = static_cast<int32_t>(volume * right / kUnitGain);
}

Result Buffer::set_volume(int32_t hundredths_db) {
  // The observer is copied under the lock and called after it is released, so it can call back
  // into this buffer without deadlocking on the non-recursive mutex.
  std::function<void(int32_t)> observer;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!(flags_ & kBufferCtrlVolume)) return kErrInvalidCall;
    if (hundredths_db < kVolumeMin || hundredths_db > kVolumeMax) return kErrInvalidParam;
    volume_ = hundredths_db;
    update_gains_locked();
    observer = volume_observer_;
  }
  if (observer) observer(hundredths_db);
  return kOk;
}

Result Buffer::get_volume(int32_t* out) const {
  if (!out) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  if (!(flags_ & kBufferCtrlVolume)) return kErrInvalidCall;
  *out = volume_;
  return kOk;
}

Result Buffer::set_pan(int32_t pan) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!(flags_ & kBufferCtrlPan)) return kErrInvalidCall;
  if (pan < kPanLeft || pan > kPanRight) return kErrInvalidParam;
  pan_ = pan;
  update_gains_locked();
  return kOk;
}

Result Buffer::get_pan(int32_t* out) const {
  if (!out) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  if (!(flags_ & kBufferCtrlPan)) return kErrInvalidCall;
  *out = pan_;
  return kOk;
}

Result Buffer::set_frequency(uint32_t hz) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!(flags_ & kBufferCtrlFrequency) || primary_) return kErrInvalidCall;
  // kFrequencyOriginal returns to the rate of the buffer's own format.
  if (hz == kFrequencyOriginal) hz = format_.samples_per_sec;
  if (hz < 100 || hz > 200000) return kErrInvalidParam;
  frequency_ = hz;
  // The position is kept; only the step per output frame changes.
  step_ = (static_cast<uint64_t>(hz) << 32) / kMixRate;
  return kOk;
}

Result Buffer::get_frequency(uint32_t* out) const {
  if (!out) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  if (!(flags_ & kBufferCtrlFrequency)) return kErrInvalidCall;
  *out = frequency_;
  return kOk;
}

Result Buffer::set_notifications(std::span<const Notification> positions) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The list may change only while stopped; all entries are checked before any is stored, so a
  // refused call keeps the old list.
  if (!(flags_ & kBufferCtrlPositionNotify) || primary_) return kErrInvalidCall;
  if (playing_) return kErrInvalidCall;
  for (const Notification& n : positions) {
    if (!n.event) return kErrInvalidParam;
    if (n.offset != kNotifyStop && n.offset >= data_.size()) return kErrInvalidParam;
  }
  notifications_.assign(positions.begin(), positions.end());
  return kOk;
}

// Only records the format; mixing never reads the primary buffer's format.
Result Buffer::set_format(const WaveFormat& format) {
  if (!primary_) return kErrInvalidCall;
  if (device_failures().primary_format) return kErrGeneric;
  if (!valid_pcm_format(format)) return kErrBadFormat;
  std::lock_guard<std::mutex> guard(mutex_);
  format_ = format;
  return kOk;
}

Result Buffer::get_format(WaveFormat* out) const {
  if (!out) return kErrInvalidParam;
  std::lock_guard<std::mutex> guard(mutex_);
  *out = format_;
  return kOk;
}

// Clears the lost mark only: playback does not restart.
Result Buffer::restore() {
  std::lock_guard<std::mutex> guard(mutex_);
  lost_ = false;
  return kOk;
}

void Buffer::simulate_lost() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Stopping here fires no stop notification, unlike stop().
  lost_ = true;
  playing_ = false;
}

void Buffer::set_volume_observer(std::function<void(int32_t)> observer) {
  std::lock_guard<std::mutex> guard(mutex_);
  volume_observer_ = std::move(observer);
}

// Mono data yields its single channel for both outputs. 8-bit samples are unsigned and scaled to
// 16-bit range: 0x80 gives 0, 0xFF gives 127 * 256 = 32512.
int32_t Buffer::sample_locked(uint32_t frame, uint32_t channel) const {
  const uint32_t ch = format_.channels == 1 ? 0 : channel;
  const uint8_t* p = data_.data() + static_cast<size_t>(frame) * format_.block_align;
  if (format_.bits_per_sample == 8) return (static_cast<int32_t>(p[ch]) - 128) * 256;
  // 16-bit samples are read as little-endian bytes whatever the host order.
  return static_cast<int16_t>(static_cast<uint16_t>(p[2 * ch] | (p[2 * ch + 1] << 8)));
}

// Fires the notifications the cursor reached or passed while moving forward from
// old_byte (exclusive) to new_byte (inclusive), across the end when wrapped.
void Buffer::fire_crossed_locked(uint64_t old_byte, uint64_t new_byte, bool wrapped) {
  // Wrapped, with old 392 and new 8, offsets above 392 and those from 0 to 8 fire.
  for (const Notification& n : notifications_) {
    if (n.offset == kNotifyStop) continue;
    const uint64_t o = n.offset;
    const bool hit = wrapped ? (o > old_byte || o <= new_byte) : (o > old_byte && o <= new_byte);
    if (hit) n.event->set();
  }
}

// The lowest notification offset above `byte` (the stop event aside), or
// UINT64_MAX when none lies above it.
static uint64_t next_notification_above(const std::vector<Notification>& notifications, uint64_t byte) {
  uint64_t next = UINT64_MAX;
  for (const Notification& n : notifications)
    if (n.offset != kNotifyStop && n.offset > byte) next = std::min<uint64_t>(next, n.offset);
  return next;
}

// Adds `frames` 16-bit stereo frames from `src` at unit step. Gains are at most
// kUnitGain, so every product fits 32 bits (-32768 * 65536 is the 32-bit minimum).
// Centred sounds have one gain for both channels: a flat loop over the samples,
// which vectorises.
static void add_s16_stereo(int64_t* acc, const uint8_t* src, size_t frames, int32_t left, int32_t right) {
  // With a single gain, interleaved left and right samples are multiplied alike.
  if (left == right) {
    for (size_t i = 0; i < 2 * frames; ++i) {
      int16_t s;
      std::memcpy(&s, src + 2 * i, sizeof s);
      acc[i] += int32_t{s} * left;
    }
    return;
  }
  for (size_t i = 0; i < frames; ++i) {
    int16_t s[2];
    std::memcpy(s, src + 4 * i, sizeof s);
    acc[2 * i] += int32_t{s[0]} * left;
    acc[2 * i + 1] += int32_t{s[1]} * right;
  }
}

void Buffer::mix_into(int64_t* acc, size_t frames) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Empty buffers, including the primary one, and stopped ones add nothing.
  if (!playing_ || frames_ == 0) return;
  const uint64_t end = static_cast<uint64_t>(frames_) << 32;
  const uint32_t block = format_.block_align;
  const int64_t gains[kMixChannels] = {gain_left_, gain_right_};
  // Kept in a local: acc may alias it as far as the compiler knows.
  uint64_t position = position_;
  // Only a frame step that reaches this offset (or a wrap) can fire a
  // notification, so the notification list is walked only then.
  uint64_t next_notify = next_notification_above(notifications_, (position >> 32) * block);
  // At the output rate from a whole frame every step lands on the next frame, so
  // the frames up to the one whose step reaches a notification or the end are
  // plain copies at gain: 16-bit stereo is added straight from the data, silence
  // only moves the position. The step that reaches the event goes the general way.
  const bool unit_step = step_ == (uint64_t{1} << 32) && (position & 0xFFFFFFFFu) == 0;
  // The direct path reads samples as native int16, which matches the data only on little-endian
  // hosts.
  const bool direct_s16 =
      std::endian::native == std::endian::little && format_.bits_per_sample == 16 && format_.channels == 2;
  // Other formats, and any fractional step or position, take the general per-frame path.
  const bool direct = unit_step && (silent_ || direct_s16);
  size_t i = 0;
  while (i < frames) {
    if (direct) {
      const uint64_t idx = position >> 32;
      // Frames whose step stays short of the last frame and of the next notification.
      uint64_t run = std::min<uint64_t>(frames - i, frames_ - 1 - idx);
      if (next_notify != UINT64_MAX) {
        // Rounds the offset up to a frame: byte 10 at block 4 is frame 3, so from frame 0 the run
        // stops after frames 0 and 1 and the step from 2 to 3 fires it.
        const uint64_t notify_frame = (next_notify + block - 1) / block;
        run = std::min(run, notify_frame > idx + 1 ? notify_frame - 1 - idx : 0);
      }
      // Silence of either width adds zero, so only the position moves.
      if (!silent_) add_s16_stereo(acc + 2 * i, data_.data() + idx * block, run, gain_left_, gain_right_);
      i += run;
      position += run << 32;
      if (i == frames) break;
    }
    const uint32_t idx = static_cast<uint32_t>(position >> 32);
    // Only the top 16 fraction bits are used for interpolation: 0x8000 takes the midpoint of the
    // two samples.
    const int32_t frac = static_cast<int32_t>((position >> 16) & 0xFFFF);
    uint32_t next = idx + 1;
    // At the last frame the next sample is frame 0 when looping, otherwise the same frame again.
    if (next >= frames_) next = looping_ ? 0 : idx;
    for (uint32_t c = 0; c < kMixChannels; ++c) {
      const int32_t s0 = sample_locked(idx, c);
      const int32_t s1 = frac ? sample_locked(next, c) : s0;
      const int64_t s = s0 + ((static_cast<int64_t>(s1 - s0) * frac) >> 16);
      acc[2 * i + c] += s * gains[c];
    }
    ++i;
    position += step_;
    bool wrapped = false;
    // A one-shot buffer ends here: notifications up to its last byte fire, the position resets to
    // 0, the stop event fires, and the remaining output frames get nothing from it.
    if (position >= end) {
      if (!looping_) {
        fire_crossed_locked(static_cast<uint64_t>(idx) * block, static_cast<uint64_t>(frames_) * block - 1,
                            false);
        playing_ = false;
        position_ = 0;
        for (const Notification& n : notifications_)
          if (n.offset == kNotifyStop) n.event->set();
        return;
      }
      position %= end;
      wrapped = true;
    }
    const uint32_t new_idx = static_cast<uint32_t>(position >> 32);
    const uint64_t new_byte = static_cast<uint64_t>(new_idx) * block;
    // The list is walked only on a wrap or when a new frame reaches the next pending offset.
    if (wrapped || (new_idx != idx && new_byte >= next_notify)) {
      fire_crossed_locked(static_cast<uint64_t>(idx) * block, new_byte, wrapped);
      next_notify = next_notification_above(notifications_, new_byte);
    }
  }
  // Stored back only when the loop completes; the one-shot end path has already set position_
  // itself.
  position_ = position;
}

// --- Device

Device::Device(Mixer& mixer) : mixer_(mixer) {}

Device::~Device() { output_.reset(); }

// The failure hook returns before anything is allocated; the device uses the program-wide mixer
// and opens the default output.
Result Device::create(std::unique_ptr<Device>* out) {
  if (!out) return kErrInvalidParam;
  if (device_failures().create) return kErrNoDevice;
  auto device = std::make_unique<Device>(snd::mixer());
  device->output_ = open_output(snd::mixer(), default_output());
  *out = std::move(device);
  return kOk;
}

// Window and level are ignored; only the failure hook decides the result.
Result Device::set_cooperative_level(const void*, CooperativeLevel) {
  return device_failures().cooperative_level ? kErrGeneric : kOk;
}

Result Device::create_buffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out) {
  if (!out) return kErrInvalidParam;
  // Cleared first, so *out is null after any failure.
  out->reset();
  if (desc.flags & kBufferPrimary) {
    if (device_failures().primary_buffer) return kErrGeneric;
    if (desc.bytes != 0 || desc.format) return kErrInvalidParam;
    // The primary buffer gets no mixer and is not added to it.
    out->reset(new Buffer(nullptr, desc));
    has_primary_ = true;
    return kOk;
  }
  if (device_failures().secondary_buffer) return kErrGeneric;
  if (!desc.format || !valid_pcm_format(*desc.format)) return kErrBadFormat;
  if (desc.bytes < kMinBufferBytes || desc.bytes > kMaxBufferBytes) return kErrInvalidParam;
  // Allocating the buffer data can throw, which is reported as out of memory rather than
  // propagated.
  try {
    out->reset(new Buffer(&mixer_, desc));
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  // The lost hook is applied before the buffer is registered, so the mixer never sees it playing.
  if (device_failures().new_buffers_lost) (*out)->simulate_lost();
  // Registered here; the Buffer destructor removes it from the same mixer.
  mixer_.add(out->get());
  return kOk;
}

}  // namespace host::snd
