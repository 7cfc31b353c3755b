#include "host/av/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "host/os/file.h"
#include "host/os/sync.h"
#include "host/os/time.h"
#include "host/snd/mixer.h"

namespace host::av {
namespace {

// Frames decoded ahead: enough to ride out a slow packet (four are 67 ms even of a
// 60-frame movie, and a 640 x 480 picture decodes in well under 1 ms), few enough that the
// decoder's buffers stay in the caches: each queued frame holds one more of them, and
// with eight the decoder took a sixth longer a frame; fewer of large frames, at least two.
constexpr size_t kVideoQueue = 4;
constexpr size_t kVideoQueueBytes = 32u << 20;
// Sound decoded ahead. Far longer than the video queue in time, so that the usual
// interleaving of the two in a file never stalls the decoder on the sound side.
constexpr size_t kAudioRingFrames = 2 * snd::kMixRate;
constexpr int kIoBufferBytes = 32 * 1024;
constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();
constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
// A sound packet whose time differs from where the last one ended by less than this
// follows on without a gap (timestamps carry rounding).
constexpr int64_t kAudioSlackFrames = snd::kMixRate * 40 / 1000;
// A seek starts this far before its target, so that it lands on a key frame before
// it and decodes forward to it.
constexpr int64_t kSeekLead = kUnitsPerSecond / 2;
// How long a request waits for the decoder to reach the frame due; past it, the frame
// is delivered through the event when it comes.
constexpr int kCatchUpMs = 5000;
const AVRational kUnits = {1, static_cast<int>(kUnitsPerSecond)};

// ---- Where the bytes come from --------------------------------------------------

class Source {
 public:
  virtual ~Source() = default;
  virtual int read(uint8_t* buffer, int size) = 0;
  virtual int64_t seek(int64_t offset, int whence) = 0;  // whence as AVIO's, AVSEEK_SIZE included
};

class FileSource final : public Source {
 public:
  explicit FileSource(file::File f) : file_(std::move(f)) {}
  int read(uint8_t* buffer, int size) override {
    const int64_t n = file_.read(buffer, static_cast<size_t>(size));
    if (n < 0) return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
  }
  int64_t seek(int64_t offset, int whence) override {
    if (whence == AVSEEK_SIZE) return file_.size();
    const file::Origin origin = whence == SEEK_CUR   ? file::Origin::Current
                                : whence == SEEK_END ? file::Origin::End
                                                     : file::Origin::Begin;
    const int64_t at = file_.seek(offset, origin);
    return at < 0 ? AVERROR(EIO) : at;
  }

 private:
  file::File file_;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int read(uint8_t* buffer, int size) override {
    if (pos_ >= bytes_.size() || size <= 0) return AVERROR_EOF;
    const size_t n = std::min(static_cast<size_t>(size), bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<int>(n);
  }
  int64_t seek(int64_t offset, int whence) override {
    const int64_t size = static_cast<int64_t>(bytes_.size());
    if (whence == AVSEEK_SIZE) return size;
    const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(pos_) : whence == SEEK_END ? size : 0;
    if ((offset > 0 && base > kForever - offset) || base + offset < 0) return AVERROR(EINVAL);
    pos_ = static_cast<size_t>(std::min(base + offset, size));
    return base + offset;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  return static_cast<Source*>(opaque)->read(buffer, size);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  return static_cast<Source*>(opaque)->seek(offset, whence & ~AVSEEK_FORCE);
}

// ---- Pixel formats -----------------------------------------------------------------

struct Target {
  AVPixelFormat pix = AV_PIX_FMT_NONE;
  uint32_t bytes_per_pixel = 0;
  // Bits every pixel of a 16-bit format gets: opaque alpha, and X bits stored as ones
  // as the device stores them.
  uint16_t fixed_bits = 0;
};

Target TargetOf(gfx::Format f) {
  switch (f) {
    case gfx::Format::A8R8G8B8:
    case gfx::Format::X8R8G8B8: return {AV_PIX_FMT_BGRA, 4, 0};  // alpha 255 for a picture without alpha
    case gfx::Format::R5G6B5: return {AV_PIX_FMT_RGB565LE, 2, 0};
    case gfx::Format::X1R5G5B5:
    case gfx::Format::A1R5G5B5: return {AV_PIX_FMT_RGB555LE, 2, 0x8000};
    case gfx::Format::A4R4G4B4:
    case gfx::Format::X4R4G4B4: return {AV_PIX_FMT_RGB444LE, 2, 0xF000};
    default: return {};
  }
}

// Timestamps come from the file: arithmetic on them saturates instead of wrapping.
int64_t SatAdd(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kForever : kNoTime + 1;
  return r;
}
int64_t SatSub(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kForever : kNoTime + 1;
  return r;
}

// kNoTime for a missing timestamp and for one beyond the range of units.
int64_t ToUnits(int64_t ts, AVRational tb) {
  return ts == AV_NOPTS_VALUE || tb.num <= 0 || tb.den <= 0 ? kNoTime : av_rescale_q(ts, tb, kUnits);
}

// ---- The sound: a ring of samples by their place on the movie's timeline ---------

// Sample index i plays when the mixer has taken i frames since the clock started. The
// mixer's pull is the clock: it advances in silence too (before the first samples, or
// when the decoder falls behind), so the picture never waits for the sound.
class MovieVoice final : public snd::Voice {
 public:
  MovieVoice() : ring_(kAudioRingFrames * snd::kMixChannels) {}

  void mix_into(int64_t* acc, size_t frames) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    const int64_t first = pulled_.load(std::memory_order_relaxed);
    const int64_t end = first + static_cast<int64_t>(frames);
    const int64_t from = std::max(first, base_), to = std::min(end, base_ + count_);
    for (int64_t i = from; i < to; ++i) {
      const size_t slot = (head_ + static_cast<size_t>(i - base_)) % kAudioRingFrames;
      int64_t* out = acc + static_cast<size_t>(i - first) * snd::kMixChannels;
      out[0] += static_cast<int64_t>(ring_[slot * 2]) * snd::kUnitGain;
      out[1] += static_cast<int64_t>(ring_[slot * 2 + 1]) * snd::kUnitGain;
    }
    if (end > base_ && count_ > 0) {
      const int64_t drop = std::min(count_, end - base_);
      head_ = (head_ + static_cast<size_t>(drop)) % kAudioRingFrames;
      count_ -= drop;
      base_ += drop;
    }
    pulled_.store(end, std::memory_order_relaxed);
  }

  // Stores stereo frames meant for index `at` on; what lies before the play point or
  // inside what is stored already is dropped. Returns how many of n were dealt with
  // (fewer when the ring is full).
  size_t write(const int16_t* samples, size_t n, int64_t at) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t done = 0;
    const int64_t floor = std::max(pulled_.load(std::memory_order_relaxed), count_ > 0 ? base_ + count_ : 0);
    if (at < floor) {
      const int64_t skip = std::min(static_cast<int64_t>(n), SatSub(floor, at));
      done += static_cast<size_t>(skip);
      at += skip;
    }
    if (done == n) return n;
    if (count_ == 0) {
      base_ = at;
      head_ = 0;
    }
    // A gap in the sound is silence.
    while (base_ + count_ < at && count_ < static_cast<int64_t>(kAudioRingFrames)) {
      const size_t slot = (head_ + static_cast<size_t>(count_)) % kAudioRingFrames;
      ring_[slot * 2] = ring_[slot * 2 + 1] = 0;
      ++count_;
    }
    if (base_ + count_ < at) return done;
    const size_t room = kAudioRingFrames - static_cast<size_t>(count_);
    const size_t take = std::min(room, n - done);
    for (size_t i = 0; i < take; ++i) {
      const size_t slot = (head_ + static_cast<size_t>(count_) + i) % kAudioRingFrames;
      ring_[slot * 2] = samples[(done + i) * 2];
      ring_[slot * 2 + 1] = samples[(done + i) * 2 + 1];
    }
    count_ += static_cast<int64_t>(take);
    return done + take;
  }

  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = count_ = 0;
    head_ = 0;
    pulled_.store(0, std::memory_order_relaxed);
  }
  void set_running(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = on;
  }
  int64_t pulled() const { return pulled_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::vector<int16_t> ring_;
  size_t head_ = 0;    // ring slot of base_
  int64_t base_ = 0;   // index of the first stored frame
  int64_t count_ = 0;  // frames stored
  bool running_ = false;
  std::atomic<int64_t> pulled_{0};
};

// A decoded picture as the decoder gave it; converted only when it is shown.
struct Frame {
  Frame() : picture(av_frame_alloc()) {}
  ~Frame() { av_frame_free(&picture); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  AVFrame* picture;
  int64_t pts = 0, end = 0;
};

}  // namespace

// ---- The stream --------------------------------------------------------------------

struct MovieStream::Impl {
  ~Impl();
  OpenResult open(std::unique_ptr<Source> src, const OpenOptions& options);
  void run();
  void seek_to(int64_t target);
  void decode_video(uint64_t gen, int64_t target, int64_t stop, bool* ended);
  void decode_audio(uint64_t gen, int64_t target, int64_t* next_audio);
  void push(uint64_t gen, std::unique_ptr<Frame> f);
  std::unique_ptr<Frame> take_spare();
  void recycle(std::unique_ptr<Frame> f);
  void deliver_locked();
  int64_t clock_locked();
  void convert(const AVFrame* picture, uint8_t* to, int32_t to_pitch);
  bool lock_current(const Picture* into, FrameLock* out);

  // Set up by open(), then read by both threads; the FFmpeg objects belong to the
  // decode thread from then on.
  std::unique_ptr<Source> source;
  AVIOContext* io = nullptr;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int video_index = -1, audio_index = -1;
  AVRational video_tb{1, 1}, audio_tb{1, 1};
  SwrContext* swr = nullptr;
  AVChannelLayout swr_layout{};
  int swr_format = -1, swr_rate = 0;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<int16_t> scratch;
  int64_t last_video = kNoTime;  // the time of the last picture decoded
  Target target;
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;
  size_t queue_limit = kVideoQueue;
  int64_t zero = 0;      // the video's first timestamp, in units: position 0
  int64_t duration = 0;  // 0 when the file does not tell
  int64_t latest = kForever;
  int64_t frame_time = kUnitsPerSecond / 25;
  snd::Mixer* mixer = nullptr;
  MovieVoice voice;
  bool voice_added = false;

  // Shared with the decode thread.
  std::mutex mutex;
  std::condition_variable cv;
  bool quit = false;
  uint64_t generation = 0;
  bool seek_pending = false;
  int64_t seek_target = 0;  // where the frames being decoded start
  int64_t stop = kForever;
  bool eof = false;  // the decoder has nothing more for this generation
  std::deque<std::unique_ptr<Frame>> queue;
  std::vector<std::unique_ptr<Frame>> spare;
  std::unique_ptr<Frame> current;
  uint64_t delivered = 0;  // counts the frames made current
  bool locked = false;
  sync::Event* pending = nullptr;
  int64_t pending_time = 0;
  bool catching_up = false;  // a request waits for the decoder
  bool running = false;
  bool consumed = false;  // played or delivered since the last seek
  // The clock without sound (caller's thread only).
  int64_t start = 0;
  int64_t wall_elapsed = 0;
  uint32_t wall_since = 0;

  // The frame shown, in the delivered format (caller's thread only): in the stream's
  // own sample, or in the caller's memory that holds it.
  uint8_t* sample = nullptr;
  uint64_t converted = 0;  // the delivery the sample holds
  Picture outside;
  uint64_t converted_outside = 0;  // the delivery `outside` holds
  SwsContext* sws = nullptr;

  std::thread thread;
};

MovieStream::Impl::~Impl() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quit = true;
  }
  cv.notify_all();
  if (thread.joinable()) thread.join();
  if (voice_added) mixer->remove(&voice);
  sws_freeContext(sws);
  av_free(sample);
  swr_free(&swr);
  av_channel_layout_uninit(&swr_layout);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  avformat_close_input(&fmt);
  if (io) {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
}

OpenResult MovieStream::Impl::open(std::unique_ptr<Source> src, const OpenOptions& options) {
  static std::once_flag quiet;
  // Damaged files make the demuxers talk on stderr; the caller reports the failure.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

  target = TargetOf(options.format);
  if (target.pix == AV_PIX_FMT_NONE) return OpenResult::BadFormat;
  source = std::move(src);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return OpenResult::Unreadable;
  io = avio_alloc_context(buffer, kIoBufferBytes, 0, source.get(), &ReadPacket, nullptr, &SeekSource);
  if (!io) {
    av_free(buffer);
    return OpenResult::Unreadable;
  }
  fmt = avformat_alloc_context();
  if (!fmt) return OpenResult::Unreadable;
  fmt->pb = io;
  fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The program stream's demuxer only, with no protocol but plain files: a playlist,
  // a list of files or another container is read as a program stream, holds no
  // pictures that way and is refused, and no name or URL inside it is ever opened.
  const AVInputFormat* program_stream = av_find_input_format("mpeg");
  if (!program_stream) return OpenResult::Unreadable;
  AVDictionary* limits = nullptr;
  av_dict_set(&limits, "format_whitelist", "mpeg", 0);
  av_dict_set(&limits, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&fmt, "", program_stream, &limits);  // fmt freed on failure
  av_dict_free(&limits);
  if (opened < 0) return OpenResult::Unreadable;
  avformat_find_stream_info(fmt, nullptr);  // what it could not learn shows below

  const AVCodec* vdec = nullptr;
  video_index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vdec, 0);
  if (video_index < 0 || !vdec) return OpenResult::Unreadable;
  AVStream* vs = fmt->streams[video_index];
  video = avcodec_alloc_context3(vdec);
  if (!video || avcodec_parameters_to_context(video, vs->codecpar) < 0 ||
      avcodec_open2(video, vdec, nullptr) < 0)
    return OpenResult::Unreadable;
  if (video->width <= 0 || video->height <= 0 ||
      av_image_check_size(static_cast<unsigned>(video->width), static_cast<unsigned>(video->height), 0,
                          nullptr) < 0)
    return OpenResult::Unreadable;
  if (static_cast<uint32_t>(video->width) > options.max_width ||
      static_cast<uint32_t>(video->height) > options.max_height)
    return OpenResult::TooLarge;
  width = static_cast<uint32_t>(video->width);
  height = static_cast<uint32_t>(video->height);
  pitch = static_cast<int32_t>(FFALIGN(width * target.bytes_per_pixel, 64u));
  queue_limit = std::clamp<size_t>(kVideoQueueBytes / (static_cast<size_t>(pitch) * height), 2, kVideoQueue);
  sample = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(pitch) * height));
  if (!sample) return OpenResult::Unreadable;
  video_tb = vs->time_base;

  if (options.mixer) {
    const AVCodec* adec = nullptr;
    const int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, video_index, &adec, 0);
    if (ai >= 0 && adec) {
      audio = avcodec_alloc_context3(adec);
      if (audio && avcodec_parameters_to_context(audio, fmt->streams[ai]->codecpar) >= 0 &&
          avcodec_open2(audio, adec, nullptr) >= 0) {
        audio_index = ai;
        audio_tb = fmt->streams[ai]->time_base;
      } else {
        avcodec_free_context(&audio);  // the picture plays without its sound
      }
    }
  }

  // The timeline starts with the first picture.
  zero = ToUnits(vs->start_time, video_tb);
  if (zero == kNoTime) zero = ToUnits(fmt->start_time, AV_TIME_BASE_Q);
  if (zero == kNoTime) zero = 0;
  const int64_t first = ToUnits(fmt->start_time, AV_TIME_BASE_Q);
  const int64_t whole = fmt->duration > 0 ? ToUnits(fmt->duration, AV_TIME_BASE_Q) : kNoTime;
  const int64_t own = vs->duration > 0 ? ToUnits(vs->duration, video_tb) : kNoTime;
  if (whole != kNoTime)
    duration = SatSub(SatAdd(first == kNoTime ? zero : first, whole), zero);
  else if (own != kNoTime)
    duration = own;
  if (duration > 0 && duration < kForever)
    latest = duration;
  else
    duration = 0;
  const AVRational rate =
      vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
  if (rate.num > 0 && rate.den > 0)
    frame_time = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), kUnits));

  packet = av_packet_alloc();
  frame = av_frame_alloc();
  if (!packet || !frame) return OpenResult::Unreadable;
  if (audio) {
    mixer = options.mixer;
    mixer->add(&voice);
    voice_added = true;
  }
  thread = std::thread([this] { run(); });
  return OpenResult::Ok;
}

int64_t MovieStream::Impl::clock_locked() {
  if (audio) return start + voice.pulled() * kUnitsPerSecond / static_cast<int64_t>(snd::kMixRate);
  int64_t t = start + wall_elapsed;
  if (running) t += static_cast<int64_t>(static_cast<uint32_t>(time::now_ms() - wall_since)) * 10000;
  return t;
}

std::unique_ptr<Frame> MovieStream::Impl::take_spare() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!spare.empty()) {
      std::unique_ptr<Frame> f = std::move(spare.back());
      spare.pop_back();
      return f;
    }
  }
  auto f = std::make_unique<Frame>();
  return f->picture ? std::move(f) : nullptr;
}

void MovieStream::Impl::recycle(std::unique_ptr<Frame> f) {
  if (!f) return;
  av_frame_unref(f->picture);  // the decoder gets its buffer back
  if (spare.size() < queue_limit + 2) spare.push_back(std::move(f));
}

// Under the lock: completes the pending request when a frame can be handed over. The
// caller wakes the decode thread after letting go of the lock (what was handed over or
// dropped made room), so that the thread does not wake into a lock still taken.
void MovieStream::Impl::deliver_locked() {
  if (!pending || locked) return;
  const int64_t t = pending_time;
  // Late frames go: a frame whose time is over is dropped when a later one is queued,
  // and while one is still to come the request waits for it, so the frame shown is
  // the one due now.
  while (queue.size() >= 2 && queue.front()->end <= t) {
    recycle(std::move(queue.front()));
    queue.pop_front();
  }
  if (!queue.empty() && queue.front()->end <= t && !eof) return;
  bool ready = false;
  if (!queue.empty() && (!current || queue.front()->pts <= t)) {
    recycle(std::move(current));
    current = std::move(queue.front());
    queue.pop_front();
    ++delivered;
    ready = true;
  } else if (!queue.empty() || eof) {
    // Nothing newer is due (or nothing more comes): the frame on screen stays, and
    // without any frame the lock fails.
    ready = true;
  }
  if (!ready) return;  // the decoder has not caught up yet
  pending->set();
  pending = nullptr;
}

void MovieStream::Impl::push(uint64_t gen, std::unique_ptr<Frame> f) {
  std::unique_lock<std::mutex> lock(mutex);
  if (gen != generation) {
    recycle(std::move(f));
    return;
  }
  queue.push_back(std::move(f));
  deliver_locked();
  // A request may wait for this frame. Woken with the lock still held, it would find
  // the lock taken and sleep once more.
  lock.unlock();
  cv.notify_all();
}

void MovieStream::Impl::seek_to(int64_t target_pos) {
  avcodec_flush_buffers(video);
  if (audio) avcodec_flush_buffers(audio);
  int r = -1;
  if (target_pos > kSeekLead) {
    const int64_t ts = av_rescale_q(SatAdd(target_pos - kSeekLead, zero), kUnits, video_tb);
    r = av_seek_frame(fmt, video_index, ts, AVSEEK_FLAG_BACKWARD);
  }
  // From the start of the file, decoding forward to the target.
  if (r < 0) r = av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE);
  if (r < 0) r = static_cast<int>(avio_seek(fmt->pb, 0, SEEK_SET));
  if (r < 0) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      eof = true;
      deliver_locked();
    }
    cv.notify_all();
  }
}

void MovieStream::Impl::decode_video(uint64_t gen, int64_t target_pos, int64_t stop_pos, bool* ended) {
  while (avcodec_receive_frame(video, frame) == 0) {
    // A frame without a time (the last one out of the decoder often) follows the one before.
    int64_t pts = ToUnits(frame->best_effort_timestamp, video_tb);
    pts = pts == kNoTime ? (last_video == kNoTime ? 0 : SatAdd(last_video, frame_time)) : SatSub(pts, zero);
    last_video = pts;
    const int64_t given = frame->pkt_duration > 0 ? ToUnits(frame->pkt_duration, video_tb) : kNoTime;
    const int64_t span = given > 0 ? given : frame_time;
    const bool wanted =
        SatAdd(pts, span) > target_pos && frame->width > 0 && frame->height > 0 && frame->format >= 0;
    if (pts >= stop_pos) *ended = true;
    std::unique_ptr<Frame> f = wanted && !*ended ? take_spare() : nullptr;
    if (f) {
      av_frame_move_ref(f->picture, frame);
      f->pts = pts;
      f->end = SatAdd(pts, span);
      push(gen, std::move(f));
    }
    av_frame_unref(frame);
  }
}

void MovieStream::Impl::decode_audio(uint64_t gen, int64_t target_pos, int64_t* next_audio) {
  while (avcodec_receive_frame(audio, frame) == 0) {
    // Resampled to the mixer's rate and layout.
    AVChannelLayout in{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
      av_channel_layout_default(&in, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 1);
    else
      av_channel_layout_copy(&in, &frame->ch_layout);
    if (!swr || swr_format != frame->format || swr_rate != frame->sample_rate ||
        av_channel_layout_compare(&in, &swr_layout) != 0) {
      swr_free(&swr);
      av_channel_layout_uninit(&swr_layout);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      if (frame->sample_rate <= 0 || frame->format < 0 ||
          swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(snd::kMixRate), &in,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                              nullptr) < 0 ||
          swr_init(swr) < 0) {
        swr_free(&swr);
      } else {
        av_channel_layout_copy(&swr_layout, &in);
        swr_format = frame->format;
        swr_rate = frame->sample_rate;
      }
    }
    av_channel_layout_uninit(&in);
    const int room = swr ? swr_get_out_samples(swr, frame->nb_samples) : 0;
    int got = 0;
    if (room > 0) {
      scratch.resize(static_cast<size_t>(room) * snd::kMixChannels);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(scratch.data())};
      got = swr_convert(swr, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    }
    const int64_t pts = ToUnits(frame->best_effort_timestamp, audio_tb);
    av_frame_unref(frame);
    if (got <= 0) continue;
    // Sample index on the clock that starts at the target.
    if (pts != kNoTime) {
      const int64_t at = av_rescale(SatSub(SatSub(pts, zero), target_pos), snd::kMixRate, kUnitsPerSecond);
      if (*next_audio == kNoTime || SatSub(at, *next_audio) > kAudioSlackFrames ||
          SatSub(*next_audio, at) > kAudioSlackFrames)
        *next_audio = at;
    } else if (*next_audio == kNoTime) {
      *next_audio = 0;
    }
    const int64_t at = *next_audio;
    *next_audio += got;
    // Waits for room while pictures are queued; when a request waits for a picture
    // (or none is queued) the sound that does not fit is dropped instead.
    size_t done = 0;
    while (done < static_cast<size_t>(got)) {
      done += voice.write(scratch.data() + done * snd::kMixChannels, static_cast<size_t>(got) - done,
                          SatAdd(at, static_cast<int64_t>(done)));
      if (done >= static_cast<size_t>(got)) break;
      std::unique_lock<std::mutex> lock(mutex);
      if (quit || seek_pending || gen != generation || queue.empty() || pending || catching_up) break;
      cv.wait_for(lock, std::chrono::milliseconds(5));
    }
  }
}

void MovieStream::Impl::run() {
  uint64_t gen = 0;
  int64_t target_pos = 0, stop_pos = kForever;
  bool need_seek = false;
  int64_t next_audio = kNoTime;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      cv.wait(lock, [&] { return quit || seek_pending || (!eof && queue.size() < queue_limit); });
      if (quit) return;
      if (seek_pending) {
        seek_pending = false;
        gen = generation;
        target_pos = seek_target;
        need_seek = true;
      }
      stop_pos = stop;
    }
    if (need_seek) {
      seek_to(target_pos);
      need_seek = false;
      next_audio = kNoTime;
      last_video = kNoTime;
      continue;
    }

    bool ended = false;
    const int r = av_read_frame(fmt, packet);
    if (r < 0) {
      // The end of the data (or a read error, which ends it as well): what the
      // decoders still hold comes out, then this run is over.
      avcodec_send_packet(video, nullptr);
      decode_video(gen, target_pos, stop_pos, &ended);
      ended = true;
    } else if (packet->stream_index == video_index) {
      // A packet the decoder refuses is passed over; what it holds still comes out.
      avcodec_send_packet(video, packet);
      decode_video(gen, target_pos, stop_pos, &ended);
    } else if (packet->stream_index == audio_index) {
      if (avcodec_send_packet(audio, packet) >= 0) decode_audio(gen, target_pos, &next_audio);
    }
    if (r >= 0) av_packet_unref(packet);
    if (ended) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (gen == generation && !seek_pending) {
          eof = true;
          deliver_locked();
        }
      }
      cv.notify_all();
    }
  }
}

// Into the sample in the delivered format: the same size unless the stream changed its
// size midway (then it is scaled to the first size).
void MovieStream::Impl::convert(const AVFrame* picture, uint8_t* to, int32_t to_pitch) {
  sws = sws_getCachedContext(sws, picture->width, picture->height,
                             static_cast<AVPixelFormat>(picture->format), static_cast<int>(width),
                             static_cast<int>(height), target.pix, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) return;  // the memory keeps the frame before
  uint8_t* dst[4] = {to, nullptr, nullptr, nullptr};
  int dst_pitch[4] = {to_pitch, 0, 0, 0};
  sws_scale(sws, picture->data, picture->linesize, 0, picture->height, dst, dst_pitch);
  if (!target.fixed_bits) return;
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(to + static_cast<size_t>(y) * static_cast<size_t>(to_pitch));
    for (uint32_t x = 0; x < width; ++x) row[x] |= target.fixed_bits;
  }
}

bool MovieStream::Impl::lock_current(const Picture* into, FrameLock* out) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!current) return false;
  locked = true;  // the current frame stays until unlock
  consumed = true;
  const uint64_t now = delivered;
  const AVFrame* picture = current->picture;
  lock.unlock();
  const bool fits =
      into && into->bits && into->width >= width && into->height >= height && into->pitch > 0 &&
      static_cast<uint64_t>(into->pitch) >= static_cast<uint64_t>(width) * target.bytes_per_pixel;
  if (fits) {
    const bool same = into->bits == outside.bits && into->pitch == outside.pitch;
    if (!same || converted_outside != now) {
      convert(picture, into->bits, into->pitch);
      outside = *into;
      converted_outside = now;
    }
    *out = FrameLock{into->bits, into->pitch, width, height};
    return true;
  }
  if (converted != now) {
    convert(picture, sample, pitch);
    converted = now;
  }
  *out = FrameLock{sample, pitch, width, height};
  return true;
}

// ---- Public side -------------------------------------------------------------------

MovieStream::MovieStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MovieStream::~MovieStream() = default;

namespace {

std::unique_ptr<MovieStream::Impl> OpenImpl(std::unique_ptr<Source> source, const OpenOptions& options,
                                            OpenResult* result) {
  auto impl = std::make_unique<MovieStream::Impl>();
  *result = impl->open(std::move(source), options);
  if (*result != OpenResult::Ok) impl.reset();
  return impl;
}

}  // namespace

std::unique_ptr<MovieStream> MovieStream::open_file(std::string_view cp932_path, const OpenOptions& options,
                                                    OpenResult* result) {
  OpenResult scratch;
  if (!result) result = &scratch;
  file::File f =
      file::File::open(cp932_path, file::kGenericRead, file::kShareRead, file::Disposition::OpenExisting);
  if (!f.is_open()) {
    *result = OpenResult::Missing;
    return nullptr;
  }
  auto impl = OpenImpl(std::make_unique<FileSource>(std::move(f)), options, result);
  return impl ? std::unique_ptr<MovieStream>(new MovieStream(std::move(impl))) : nullptr;
}

std::unique_ptr<MovieStream> MovieStream::open_memory(std::vector<uint8_t> bytes, const OpenOptions& options,
                                                      OpenResult* result) {
  OpenResult scratch;
  if (!result) result = &scratch;
  auto impl = OpenImpl(std::make_unique<MemorySource>(std::move(bytes)), options, result);
  return impl ? std::unique_ptr<MovieStream>(new MovieStream(std::move(impl))) : nullptr;
}

uint32_t MovieStream::width() const { return impl_->width; }
uint32_t MovieStream::height() const { return impl_->height; }
bool MovieStream::has_audio() const { return impl_->audio != nullptr; }
int64_t MovieStream::duration() const { return impl_->duration; }
int64_t MovieStream::latest() const { return impl_->latest; }

int64_t MovieStream::position() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return std::clamp<int64_t>(impl_->clock_locked(), 0, impl_->latest);
}

void MovieStream::set_positions(int64_t start, int64_t stop) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.pending = nullptr;
  start = std::clamp<int64_t>(start, 0, s.latest);
  s.stop = stop >= s.latest ? kForever : stop;
  // Nothing has been played since the decoder began here: what it read ahead stays.
  if (!s.consumed && start == s.seek_target) return;
  ++s.generation;
  s.seek_pending = true;
  s.seek_target = start;
  s.eof = false;
  for (auto& f : s.queue) s.recycle(std::move(f));
  s.queue.clear();
  if (!s.locked) s.recycle(std::move(s.current));
  s.consumed = false;
  s.start = start;
  s.wall_elapsed = 0;
  s.wall_since = time::now_ms();
  s.voice.reset();
  s.cv.notify_all();
}

void MovieStream::set_running(bool on) {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (on == s.running) return;
  const uint32_t now = time::now_ms();
  if (on) {
    s.wall_since = now;
    s.consumed = true;
  } else {
    s.wall_elapsed += static_cast<int64_t>(static_cast<uint32_t>(now - s.wall_since)) * 10000;
    s.pending = nullptr;
  }
  s.running = on;
  s.voice.set_running(on);
}

bool MovieStream::running() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->running;
}

Request MovieStream::request_frame(sync::Event* done) {
  Impl& s = *impl_;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!s.running) return Request::NotRunning;
  const int64_t t = s.clock_locked();
  // Until the decoder has the frame due now (or has nothing more), the answer depends
  // on how far it got: wait for it here, so that the same clock gives the same answer
  // however fast the thread ran. Past frames make room for it meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCatchUpMs);
  s.catching_up = true;
  // A full queue stops the wait too: the decoder waits for room then (frames of a
  // damaged file need not come in the order of their times).
  while (!s.eof && s.queue.size() < s.queue_limit && (s.queue.empty() || s.queue.back()->end <= t)) {
    while (s.queue.size() >= 2 && s.queue.front()->end <= t) {
      s.recycle(std::move(s.queue.front()));
      s.queue.pop_front();
    }
    s.cv.notify_all();
    if (s.cv.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  s.catching_up = false;
  if (s.eof && s.queue.empty() && (!s.current || t >= s.current->end)) return Request::EndOfStream;
  s.pending = done;
  s.pending_time = t;
  s.deliver_locked();
  lock.unlock();
  s.cv.notify_all();
  return Request::Pending;
}

void MovieStream::cancel_request() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->pending = nullptr;
}

bool MovieStream::lock_frame(FrameLock* out) { return impl_->lock_current(nullptr, out); }

bool MovieStream::lock_frame(const Picture& into, FrameLock* out) { return impl_->lock_current(&into, out); }

void MovieStream::unlock_frame() {
  Impl& s = *impl_;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.locked = false;
  s.deliver_locked();
  lock.unlock();
  s.cv.notify_all();
}

uint32_t delivered_bytes_per_pixel(gfx::Format format) { return TargetOf(format).bytes_per_pixel; }

}  // namespace host::av
