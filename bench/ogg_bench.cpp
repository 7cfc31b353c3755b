// One minute of music decoded and streamed through COggStream into the mixer,
// segment by segment as the play thread would, against a bare ov_read loop over
// the same data, in one process. Runs are interleaved and the best of each kept.
// Last line: "stream/ov_read ratio: R".
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/os/dialog.h"
#include "host/snd/device.h"
#include "host/snd/mixer.h"
#include "platform/DSound.h"
#include "platform/TalvinSoundStream.h"
#include "tests/platform/sound/OggEncode.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Decodes the whole file with ov_read; the bytes decoded.
long BareDecode(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return -1;
  char buffer[4096];
  int bitstream = 0;
  long total = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream);
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    total += got;
  }
  ov_clear(&vf);
  return total;
}

// Streams entry 0 of archive 02 into the mixer; the frames mixed.
long Stream() {
  CTalvinOggStream stream;
  stream.Reset();
  if (stream.PrepareFromArchive("DATA\\data02.gd", "DATA\\data02.dll", 0) != 0) return -1;
  if (stream.AllocPcm(stream.SegmentBytes() + 4096) != 0) return -1;
  CWaveStream::Progress progress;
  progress.segment = static_cast<int32_t>(stream.SegmentBytes());
  for (uint32_t k = 0; k < stream.Segments(); ++k) stream.FillSegment(&progress, 1);
  stream.SoundBuffer()->play(true);
  const size_t frames = stream.SegmentBytes() / 4;
  std::vector<int16_t> out(frames * 2);
  long mixed = 0;
  for (;;) {
    host::snd::mixer().mix(out.data(), frames);
    mixed += static_cast<long>(frames);
    if (stream.FillSegment(&progress, 0) == -1) break;
  }
  stream.Close();
  return mixed;
}

}  // namespace

int main() {
  host::dialog::RecordBackend boxes;
  host::dialog::set_backend(&boxes);
  host::snd::set_default_output(host::snd::OutputKind::Manual);
  BaseDSound device;
  if (device.Init(nullptr) != 0) return 1;

  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  const oggtest::Bytes ogg = oggtest::EncodeFrames(44100 * 60);
  test::write_archive(dir, 2, test::build_archive({ogg}));
  const std::string plain = dir.write("music.ogg", ogg);

  double best_bare = 1e9, best_stream = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto t0 = Clock::now();
    const long bytes = BareDecode(plain);
    auto t1 = Clock::now();
    const long frames = Stream();
    auto t2 = Clock::now();
    if (bytes <= 0 || frames <= 0) {
      std::fprintf(stderr, "decode failed\n");
      return 1;
    }
    best_bare = std::min(best_bare, Seconds(t0, t1));
    best_stream = std::min(best_stream, Seconds(t1, t2));
  }
  BaseDSound::ReleaseDevice();
  std::printf("ov_read loop: %.1f ms for 60 s of music\n", best_bare * 1000);
  std::printf("COggStream into the mixer: %.1f ms\n", best_stream * 1000);
  std::printf("stream/ov_read ratio: %.3f\n", best_stream / best_bare);
  return 0;
}
