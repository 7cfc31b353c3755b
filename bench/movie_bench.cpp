// The demo's opening movie (made by talvin-demo's own code) played the way the game
// plays it — the movie object's update once per game frame, the sound clock moved by
// one frame's sound, each frame into the movie texture and onto the render target — and
// in the same process decoded and converted by a bare FFmpeg loop (every picture to the
// texture's pixel format and size and copied onto a 640 x 480 target, as the playback
// must, every sound packet resampled for the mixer). Work is
// counted as process CPU time, since the game's way decodes on a thread of its own.
// A run plays the movie kPlays times over (the game's way through its own rewind at
// the end), so that one run is long against the clock's and the scheduler's grain.
// Runs come in pairs, the bare loop and the game's way one after the other, and each
// pair's ratio is taken, so that a change of the machine's load between pairs cancels
// out; the median of the pairs' ratios is the figure. The pairs fall in batches: each
// batch's median and their spread (the run-to-run variation of the figure) come before
// the last line, "movie/bare ratio: R".
// Both sides run on the one core the bench starts on: the decode thread's pictures are
// then written and read in the same caches, as the bare loop's are, and the figure
// counts the work. With --any-core the decode thread goes where the scheduler puts it;
// the difference is what carrying the pictures between cores costs on this machine.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/gfx/device.h"
#include "host/os/dialog.h"
#include "host/snd/mixer.h"
#include "platform/CVFS.h"
#include "platform/LibD3D.h"
#include "platform/LibDShow.h"
#include "tests/support/TempDir.h"
#include "tools/demo/movie.h"
#include "tools/demo/pictures.h"

namespace {

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Cost {
  std::vector<double> cpus, walls;
  void keep(double c, double w) { cpus.push_back(c), walls.push_back(w); }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double cpu() const { return median(cpus); }
  double wall() const { return median(walls); }
};

// The frames shown until the movie ended `plays` times, as the game's frame step gets
// them: at its end an update says so and rewinds it, and the next one starts it again.
int PlayAsTheGame(int plays) {
  if (g_lpLibDShow->Init() != 0 || g_lpLibDShow->Open("data\\talvin_op.mpg") != 0) return -1;
  std::vector<int16_t> sound(2 * 735);
  int frames = 0;
  for (int ended = 0; ended < plays;) {
    CVFS::BeginCapture();
    const int r = g_lpLibDShow->UpdateFrame();
    CVFS::EndCapture();
    if (r == -1) {
      ++ended;
      continue;
    }
    if (r != 0) return -1;
    ++frames;
    host::snd::mixer().mix(sound.data(), 735);  // a sixtieth of a second
  }
  g_lpLibDShow->Release();
  return frames;
}

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};
int ReadMemory(void* opaque, uint8_t* buf, int size) {
  auto* m = static_cast<Memory*>(opaque);
  const size_t n = std::min(static_cast<size_t>(size), m->bytes->size() - m->pos);
  if (n == 0) return AVERROR_EOF;
  std::memcpy(buf, m->bytes->data() + m->pos, n);
  m->pos += n;
  return static_cast<int>(n);
}
int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(opaque);
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(m->bytes->size());
  const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? static_cast<int64_t>(m->pos)
                       : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(m->bytes->size())
                                                              : 0;
  m->pos = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(m->bytes->size())));
  return static_cast<int64_t>(m->pos);
}

AVCodecContext* OpenDecoder(AVFormatContext* fmt, int index) {
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(c, fmt->streams[index]->codecpar);
  avcodec_open2(c, codec, nullptr);
  return c;
}

// Every picture converted to 32-bit BGRA and copied onto a 640 x 480 target, as the
// playback copies its texture onto the render target, and every sound packet
// resampled to 44.1 kHz stereo S16: the pictures decoded.
int BareLoop(const std::vector<uint8_t>& bytes) {
  Memory memory{&bytes};
  auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
  AVIOContext* io = avio_alloc_context(buffer, 32768, 0, &memory, &ReadMemory, nullptr, &SeekMemory);
  AVFormatContext* fmt = avformat_alloc_context();
  fmt->pb = io;
  fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&fmt, "", nullptr, nullptr) < 0) return -1;
  avformat_find_stream_info(fmt, nullptr);
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vi, nullptr, 0);
  AVCodecContext* video = OpenDecoder(fmt, vi);
  AVCodecContext* audio = ai >= 0 ? OpenDecoder(fmt, ai) : nullptr;
  SwsContext* sws = sws_getContext(video->width, video->height, video->pix_fmt, video->width, video->height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  SwrContext* swr = nullptr;
  if (audio) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &audio->ch_layout, audio->sample_fmt,
                        audio->sample_rate, 0, nullptr);
    swr_init(swr);
  }
  const int pitch = video->width * 4;
  auto* rgb = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(pitch) * video->height));
  constexpr int kTargetW = 640, kTargetH = 480;
  std::vector<uint8_t> target(static_cast<size_t>(kTargetW) * 4 * kTargetH);
  const size_t row = static_cast<size_t>(std::min(video->width, kTargetW)) * 4;
  const int rows = std::min(video->height, kTargetH);
  std::vector<int16_t> pcm;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int pictures = 0;
  auto drain = [&](AVCodecContext* c) {
    while (avcodec_receive_frame(c, frame) == 0) {
      if (c == video) {
        uint8_t* dst[4] = {rgb};
        int dst_pitch[4] = {pitch};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dst_pitch);
        for (int y = 0; y < rows; ++y)
          std::memcpy(target.data() + static_cast<size_t>(y) * kTargetW * 4,
                      rgb + static_cast<size_t>(y) * pitch, row);
        ++pictures;
      } else {
        const int room = swr_get_out_samples(swr, frame->nb_samples);
        pcm.resize(static_cast<size_t>(room) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
        swr_convert(swr, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(fmt, packet) >= 0) {
    AVCodecContext* c = packet->stream_index == vi ? video : packet->stream_index == ai ? audio : nullptr;
    if (c && avcodec_send_packet(c, packet) >= 0) drain(c);
    av_packet_unref(packet);
  }
  avcodec_send_packet(video, nullptr);
  drain(video);
  av_frame_free(&frame);
  av_packet_free(&packet);
  av_free(rgb);
  swr_free(&swr);
  sws_freeContext(sws);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  avformat_close_input(&fmt);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return pictures;
}

// The calling thread, and the threads it starts from then on, on the core it runs on.
int PinToThisCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  int cpu = sched_getcpu();
  for (int c = 0; (cpu < 0 || !CPU_ISSET(cpu, &allowed)) && c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpu = c;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // "bare N" or "game N": only that side, N plays, for a profiler.
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto any = std::find(args.begin(), args.end(), "--any-core");
  const bool any_core = any != args.end();
  if (any_core) args.erase(any);
  const std::string only = args.size() >= 2 ? args[0] : "";
  const int only_plays = args.size() >= 2 ? std::atoi(args[1].c_str()) : 0;
  if (args.size() == 1 || args.size() > 2 ||
      (!args.empty() && ((only != "bare" && only != "game") || only_plays <= 0))) {
    std::fprintf(stderr, "usage: movie_bench [--any-core] [bare|game PLAYS]\n");
    return 2;
  }
  const int core = any_core ? -1 : PinToThisCore();
  if (!any_core && core < 0) {
    std::fprintf(stderr, "movie_bench: cannot keep to one core\n");
    return 1;
  }
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  std::string error;
  const std::vector<uint8_t> movie = demo::make_opening_movie(demo::Fonts(), &error);
  if (movie.empty()) {
    std::fprintf(stderr, "movie_bench: %s\n", error.c_str());
    return 1;
  }
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  dir.write("DATA/talvin_op.mpg", movie);

  // The game's device as the renderer has it: a 32-bit back buffer and the 640 x 480
  // render target drawing goes into.
  host::gfx::MemoryPresenter presenter;
  host::gfx::Gfx* gfx = host::gfx::Gfx::create();
  host::gfx::PresentParams params;
  params.back_buffer_width = 1280;
  params.back_buffer_height = 720;
  g_PresentParams = params;
  if (gfx->create_device(params, &presenter, &g_lpD3DDevice) != host::gfx::Result::Ok) return 1;
  CVFS::Create(g_lpD3DDevice, 640, 480);
  g_lpLibDShow = LibDShow::Create();

  if (!only.empty()) {
    const double c0 = CpuSeconds();
    int n = 0;
    if (only == "bare")
      for (int play = 0; play < only_plays; ++play) n += BareLoop(movie);
    else
      n = PlayAsTheGame(only_plays);
    std::printf("%s: %d pictures, %.3f ms CPU a picture\n", only.c_str(), n, (CpuSeconds() - c0) * 1000 / n);
    return n > 0 ? 0 : 1;
  }

  // Pairs of runs, each pair's ratio kept; batches of pairs for the spread.
  constexpr int kPlays = 4, kBatches = 3, kPairs = 15;
  Cost game, bare;
  std::vector<double> ratios, batch_ratios;
  int shown = 0, decoded = 0;
  for (int pair = 0; pair < kBatches * kPairs; ++pair) {
    double c0 = CpuSeconds(), w0 = WallSeconds();
    decoded = 0;
    for (int play = 0; play < kPlays; ++play) decoded += BareLoop(movie);
    double c1 = CpuSeconds(), w1 = WallSeconds();
    shown = PlayAsTheGame(kPlays);
    double c2 = CpuSeconds(), w2 = WallSeconds();
    if (decoded <= 0 || shown <= 0) {
      std::fprintf(stderr, "movie_bench: decoding failed (%d, %d)\n", decoded, shown);
      return 1;
    }
    bare.keep(c1 - c0, w1 - w0);
    game.keep(c2 - c1, w2 - w1);
    ratios.push_back((c2 - c1) / (c1 - c0));
    if ((pair + 1) % kPairs == 0) batch_ratios.push_back(Cost::median({ratios.end() - kPairs, ratios.end()}));
  }
  delete g_lpLibDShow;
  g_lpLibDShow = nullptr;
  CVFS::Release();
  g_lpD3DDevice->release();
  g_lpD3DDevice = nullptr;
  gfx->release();
  if (boxes.count() != 0) {
    std::fprintf(stderr, "movie_bench: a box: %s\n", boxes.text_utf8(0).c_str());
    return 1;
  }
  if (core >= 0)
    std::printf("both sides on core %d\n", core);
  else
    std::printf("the decode thread on any core\n");
  std::printf("bare decode and convert: %d pictures, %.1f ms CPU (%.1f ms wall)\n", decoded,
              bare.cpu() * 1000, bare.wall() * 1000);
  std::printf("movie object into the texture: %d frames, %.1f ms CPU (%.1f ms wall)\n", shown,
              game.cpu() * 1000, game.wall() * 1000);
  std::printf("per frame: %.3f ms against %.3f ms\n", game.cpu() * 1000 / shown, bare.cpu() * 1000 / decoded);
  const double ratio = Cost::median(ratios);
  const auto [lo, hi] = std::minmax_element(batch_ratios.begin(), batch_ratios.end());
  std::printf("batches of %d pairs: ratios", kPairs);
  for (double r : batch_ratios) std::printf(" %.3f", r);
  std::printf(", spread %.1f %% of the ratio\n", 100.0 * (*hi - *lo) / ratio);
  std::printf("movie/bare ratio: %.3f\n", ratio);
  return 0;
}
