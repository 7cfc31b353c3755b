/*
 * Encodes a movie into memory: an MPEG-1 video stream, with an optional MP2 stereo stream at
 * 44,100 Hz, muxed into the container named in Settings. encode lowers FFmpeg's log level and
 * calls encode_quietly. encode_quietly sets up the muxer with a custom I/O context that appends
 * every written byte to a Bytes buffer, opens the encoders, and asks the draw and sound callbacks
 * for pictures and samples in time order. Encoder owns every FFmpeg object, so any early return
 * frees them. draw_numbered writes a frame number as black and white bars, and read_numbered reads
 * it back from pixels.
 */
#include "tools/common/movie_encode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace movie_encode {
namespace {

constexpr int kRate = 44100;
constexpr int kIoBytes = 64 * 1024;

// This is the custom I/O write callback: it appends the muxer's bytes to the Bytes passed as
// opaque and reports all of them written.
int WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* out = static_cast<Bytes*>(opaque);
  out->insert(out->end(), buffer, buffer + size);
  return size;
}

// Everything FFmpeg hands out, freed in one place whichever step failed.
struct Encoder {
  // Each of these free calls accepts null, so fields still null after an early failure need no
  // check.
  ~Encoder() {
    sws_freeContext(sws);
    av_frame_free(&picture);
    av_frame_free(&samples);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(out);
    // The I/O context is freed here, not with the format context, together with the buffer it
    // holds at that time.
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
  // Sends a frame (null: the end) and writes every packet that comes out.
  bool send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
      // One frame can yield zero or several packets. EAGAIN means the encoder wants more input,
      // and EOF means a flush has finished.
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Packets come out in the codec's time base, while the muxer may have changed the stream's
      // time base in avformat_write_header, so they are rescaled.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }

  AVFormatContext* out = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
};

// Returns an opened context or null, with set filling in the codec's parameters before opening. A
// failed open frees the context and avcodec_free_context nulls c, so null is returned.
AVCodecContext* OpenEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& set) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;  // the same bytes every run
  set(c);
  if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
  return c;
}

}  // namespace

static Bytes encode_quietly(const Settings& s, const DrawFrame& draw, const MakeSound& sound,
                            std::string* error);

Bytes encode(const Settings& s, const DrawFrame& draw, const MakeSound& sound, std::string* error) {
  // The encoders' advice (buffer sizes for disc standards, clipped coefficients) is no
  // failure of ours.
  const int log_level = av_log_get_level();
  // The log level is process-wide, so it is restored after encoding, whether the encoding failed
  // or not.
  av_log_set_level(AV_LOG_ERROR);
  Bytes bytes = encode_quietly(s, draw, sound, error);
  av_log_set_level(log_level);
  return bytes;
}

static Bytes encode_quietly(const Settings& s, const DrawFrame& draw, const MakeSound& sound,
                            std::string* error) {
  // bytes is declared before e, so it outlives the encoder whose I/O context writes into it.
  Bytes bytes;
  std::string scratch;
  // A null error is allowed, and messages then go to scratch. On any failure the result is empty.
  if (!error) error = &scratch;
  auto fail = [&](const char* what) {
    *error = what;
    return Bytes{};
  };
  if (s.width <= 0 || s.height <= 0 || s.fps <= 0 || s.frames <= 0) return fail("bad movie settings");
  Encoder e;
  if (avformat_alloc_output_context2(&e.out, nullptr, s.container, nullptr) < 0 || !e.out)
    return fail("no muxer of that name");
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBytes));
  e.io = buffer ? avio_alloc_context(buffer, kIoBytes, 1, &bytes, nullptr, &WritePacket, nullptr) : nullptr;
  if (!e.io) {
    av_free(buffer);
    return fail("out of memory");
  }
  e.out->pb = e.io;
  // This tells libavformat the I/O belongs to the caller, so it is not closed with the format
  // context.
  e.out->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Containers that want codec headers up front need the encoders to put them in extradata.
  const bool global_header = (e.out->oformat->flags & AVFMT_GLOBALHEADER) != 0;

  e.video = OpenEncoder(AV_CODEC_ID_MPEG1VIDEO, [&](AVCodecContext* c) {
    c->width = s.width;
    c->height = s.height;
    // With a time base of 1/fps, a picture's pts is just its frame number.
    c->time_base = AVRational{1, s.fps};
    c->framerate = AVRational{s.fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = static_cast<int64_t>(s.video_kbps) * 1000;
    c->gop_size = s.gop;
    c->max_b_frames = 2;
    if (global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  });
  if (!e.video) return fail("the MPEG-1 video encoder cannot be opened");
  e.video_stream = avformat_new_stream(e.out, nullptr);
  if (!e.video_stream || avcodec_parameters_from_context(e.video_stream->codecpar, e.video) < 0)
    return fail("cannot add the video stream");
  e.video_stream->time_base = e.video->time_base;

  if (s.audio) {
    e.audio = OpenEncoder(AV_CODEC_ID_MP2, [&](AVCodecContext* c) {
      c->sample_fmt = AV_SAMPLE_FMT_S16;
      c->sample_rate = kRate;
      const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      av_channel_layout_copy(&c->ch_layout, &stereo);
      c->bit_rate = static_cast<int64_t>(s.audio_kbps) * 1000;
      c->time_base = AVRational{1, kRate};
      if (global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    });
    if (!e.audio) return fail("the MPEG audio layer II encoder cannot be opened");
    e.audio_stream = avformat_new_stream(e.out, nullptr);
    if (!e.audio_stream || avcodec_parameters_from_context(e.audio_stream->codecpar, e.audio) < 0)
      return fail("cannot add the audio stream");
    e.audio_stream->time_base = e.audio->time_base;
  }
  if (avformat_write_header(e.out, nullptr) < 0) return fail("cannot write the stream header");

  e.packet = av_packet_alloc();
  e.picture = av_frame_alloc();
  if (!e.packet || !e.picture) return fail("out of memory");
  e.picture->format = AV_PIX_FMT_YUV420P;
  e.picture->width = s.width;
  e.picture->height = s.height;
  if (av_frame_get_buffer(e.picture, 0) < 0) return fail("out of memory");
  e.sws = sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.width, s.height, AV_PIX_FMT_YUV420P,
                         SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!e.sws) return fail("no picture converter");
  // The buffer holds one 32-bit pixel per position, in rows of width with no padding, and is
  // handed to draw.
  std::vector<uint32_t> argb(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));

  // The sound lasts as long as the pictures: 30 frames at 15 fps give 88,200 samples.
  const int64_t total_samples = static_cast<int64_t>(s.frames) * kRate / s.fps;
  int64_t samples_done = 0;
  int audio_frame = 0;
  if (e.audio) {
    // The number of samples per audio frame comes from the encoder, with 1152 used if it reports
    // none.
    audio_frame = e.audio->frame_size > 0 ? e.audio->frame_size : 1152;
    e.samples = av_frame_alloc();
    if (!e.samples) return fail("out of memory");
    e.samples->format = AV_SAMPLE_FMT_S16;
    e.samples->sample_rate = kRate;
    e.samples->nb_samples = audio_frame;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&e.samples->ch_layout, &stereo);
    if (av_frame_get_buffer(e.samples, 0) < 0) return fail("out of memory");
  }

  // Pictures and sound in the order of their times, so the muxer interleaves them
  // closely.
  int n = 0;
  while (n < s.frames || (e.audio && samples_done < total_samples)) {
    // Sound goes next while it has samples left and its time is earlier than picture n's, or once
    // all pictures are done.
    const bool sound_next =
        e.audio && samples_done < total_samples &&
        (n >= s.frames || av_compare_ts(samples_done, AVRational{1, kRate}, n, AVRational{1, s.fps}) < 0);
    if (sound_next) {
      // The encoder may still hold a reference to the last buffer, so the frame is made writable
      // before it is refilled.
      if (av_frame_make_writable(e.samples) < 0) return fail("out of memory");
      auto* pcm = reinterpret_cast<int16_t*>(e.samples->data[0]);
      // Continuing the example, 88,200 samples make 76 full frames of 1152 and a 77th frame for
      // which only 648 samples are asked of sound.
      const int count = static_cast<int>(std::min<int64_t>(audio_frame, total_samples - samples_done));
      // Zeroing the whole stereo frame (two int16 per sample) leaves silence wherever sound writes
      // nothing.
      std::fill(pcm, pcm + static_cast<size_t>(audio_frame) * 2, int16_t{0});
      if (sound) sound(samples_done, pcm, count);
      e.samples->pts = samples_done;
      samples_done += audio_frame;  // the last frame is padded with silence
      if (!e.send(e.audio, e.audio_stream, e.samples)) return fail("audio encoding failed");
    } else {
      // Each picture starts opaque black, so draw only paints what it needs.
      std::fill(argb.begin(), argb.end(), 0xFF000000u);
      draw(n, argb.data());
      if (av_frame_make_writable(e.picture) < 0) return fail("out of memory");
      // On a little-endian host the 0xAARRGGBB words lie in memory as B, G, R, A, which is the
      // order AV_PIX_FMT_BGRA reads.
      const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(argb.data()), nullptr, nullptr, nullptr};
      const int src_pitch[4] = {s.width * 4, 0, 0, 0};
      sws_scale(e.sws, src, src_pitch, 0, s.height, e.picture->data, e.picture->linesize);
      e.picture->pts = n;
      ++n;
      if (!e.send(e.video, e.video_stream, e.picture)) return fail("video encoding failed");
    }
  }
  // A null frame drains each encoder of delayed packets, such as those held back for B-frames.
  if (!e.send(e.video, e.video_stream, nullptr)) return fail("video encoding failed");
  if (e.audio && !e.send(e.audio, e.audio_stream, nullptr)) return fail("audio encoding failed");
  if (av_write_trailer(e.out) < 0) return fail("cannot finish the stream");
  // This pushes what is left in the I/O buffer through WritePacket before bytes is returned.
  avio_flush(e.io);
  return bytes;
}

void draw_numbered(int n, int bits, int width, int height, uint32_t* argb) {
  // The lower half is a grey that rises by 5 per frame and wraps at 256: frame 60 gives 300 & 255
  // = 44.
  const uint32_t grey = static_cast<uint32_t>(n * 5) & 0xFFu;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c;
      if (y < height / 2) {
        // The upper half holds bits vertical bars, and bar k is white when bit k of n is set, with
        // bit 0 leftmost.
        const int bar = x * bits / width;
        c = (n >> bar) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
      } else {
        c = 0xFF000000u | grey << 16 | grey << 8 | grey;
      }
      argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = c;
    }
  }
}

int read_numbered(const uint32_t* argb, int stride, int x0, int y0, int bits, int width, int height) {
  int n = 0;
  for (int bar = 0; bar < bits; ++bar) {
    // This samples the middle of each bar, a quarter of the way down. With bits 8 and width 64, x
    // is x0 + 4, 12, ..., 60, and y is y0 + height/4, inside the bar half.
    const int x = x0 + (2 * bar + 1) * width / (2 * bits);
    const int y = y0 + height / 4;
    const uint32_t c = argb[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
    // Red, green and blue are averaged, and a mean above 128 counts as white, which gives bit 1.
    const uint32_t luma = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
    if (luma > 128) n |= 1 << bar;
  }
  return n;
}

}  // namespace movie_encode
