// The movie stream over small movies the test encodes: frames by the clock (the mixer's
// pull, or the host clock without sound), late frames skipped, the end noticed at once,
// seeking, the pixel formats, and files that are missing, damaged or too large.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/av/movie.h"
#include "host/gfx/formats.h"
#include "host/os/sync.h"
#include "host/os/time.h"
#include "host/snd/mixer.h"
#include "tests/support/MovieFixture.h"
#include "tests/support/TempDir.h"

namespace {

using host::av::FrameLock;
using host::av::MovieStream;
using host::av::OpenOptions;
using host::av::OpenResult;
using host::av::Request;
using host::gfx::Format;
using host::sync::Event;

constexpr int64_t kSecond = host::av::kUnitsPerSecond;
constexpr int64_t kFrame = kSecond / 25;

const std::vector<uint8_t>& Movie() {
  static const std::vector<uint8_t> bytes = test::make_movie({});
  return bytes;
}
const std::vector<uint8_t>& SilentMovie() {
  static const std::vector<uint8_t> bytes = [] {
    test::MovieSpec m;
    m.audio = false;
    return test::make_movie(m);
  }();
  return bytes;
}

// The frame number of a locked frame in any delivered format.
int NumberOf(const FrameLock& f, Format format) {
  std::vector<uint32_t> argb(static_cast<size_t>(f.width) * f.height);
  for (uint32_t y = 0; y < f.height; ++y)
    host::gfx::to_argb8(format, f.bits + static_cast<size_t>(y) * static_cast<size_t>(f.pitch),
                        argb.data() + static_cast<size_t>(y) * f.width, f.width);
  return movie_encode::read_numbered(argb.data(), static_cast<int>(f.width), 0, 0, test::kMovieBits,
                                     static_cast<int>(f.width), static_cast<int>(f.height));
}

class MovieStreamTest : public testing::Test {
 protected:
  ~MovieStreamTest() override { host::time::set_clock(nullptr); }

  std::unique_ptr<MovieStream> Open(const std::vector<uint8_t>& bytes, Format format = Format::X8R8G8B8) {
    OpenOptions o;
    o.format = format;
    o.mixer = &mixer_;
    OpenResult r = OpenResult::Unreadable;
    auto s = MovieStream::open_memory(bytes, o, &r);
    EXPECT_EQ(r, OpenResult::Ok);
    return s;
  }
  // Moves the sound clock to `at` (units from where it started).
  void MixTo(int64_t at) {
    const int64_t due = at * 44100 / kSecond;
    std::vector<int16_t> out;
    while (mixed_ < due) {
      const int64_t n = std::min<int64_t>(4096, due - mixed_);
      out.resize(static_cast<size_t>(n) * 2);
      mixer_.mix(out.data(), static_cast<size_t>(n));
      peak_ = std::max<int>(peak_, *std::max_element(out.begin(), out.end()));
      mixed_ += n;
    }
  }
  // Asks for a frame and waits for it; the number shown, or -1 at the end.
  int Next(MovieStream& s, Format format = Format::X8R8G8B8) {
    Event done(Event::Reset::Manual);
    const Request r = s.request_frame(&done);
    if (r == Request::EndOfStream) return -1;
    EXPECT_EQ(r, Request::Pending);
    if (!done.wait(5000)) {
      s.cancel_request();
      ADD_FAILURE() << "no frame within 5 s";
      return -2;
    }
    FrameLock f;
    if (!s.lock_frame(&f)) return -3;
    EXPECT_GE(f.pitch, static_cast<int32_t>(f.width * host::av::delivered_bytes_per_pixel(format)));
    const int n = NumberOf(f, format);
    s.unlock_frame();
    return n;
  }

  host::snd::Mixer mixer_;
  int64_t mixed_ = 0;
  int peak_ = 0;
};

TEST_F(MovieStreamTest, OpensWithItsSizeLengthAndSound) {
  auto s = Open(Movie());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 160u);
  EXPECT_EQ(s->height(), 120u);
  EXPECT_TRUE(s->has_audio());
  // 50 frames of 40 ms; the sound may run a little past the last picture.
  EXPECT_GE(s->duration(), 50 * kFrame - kFrame);
  EXPECT_LE(s->duration(), 50 * kFrame + kSecond / 10);
  EXPECT_EQ(s->latest(), s->duration());
  EXPECT_FALSE(s->running());
  EXPECT_EQ(s->position(), 0);
}

TEST_F(MovieStreamTest, FramesFollowTheSoundClockAndTheEndComesAtOnce) {
  auto s = Open(Movie());
  ASSERT_TRUE(s);
  s->set_positions(0, s->latest());
  s->set_running(true);
  for (int k = 0; k < 50; ++k) {
    MixTo(k * kFrame + kFrame / 2);
    ASSERT_EQ(Next(*s), k) << "at " << k * kFrame + kFrame / 2;
  }
  // The sound played at full level: the mixer's output peaks near the tone's level.
  EXPECT_GT(peak_, test::kToneLevel * 8 / 10);
  EXPECT_LT(peak_, test::kToneLevel * 12 / 10);
  // The last frame stays until its time is up, then the end is reported without a wait.
  EXPECT_EQ(Next(*s), 49);
  MixTo(50 * kFrame + kFrame / 2);
  EXPECT_EQ(Next(*s), -1);
  EXPECT_EQ(Next(*s), -1);
}

TEST_F(MovieStreamTest, LateFramesAreSkippedAndAFrameNotYetDueIsShownAgain) {
  auto s = Open(Movie());
  ASSERT_TRUE(s);
  s->set_running(true);
  EXPECT_EQ(Next(*s), 0);
  EXPECT_EQ(Next(*s), 0);  // the clock has not moved: nothing newer is due
  MixTo(7 * kFrame + 1);
  EXPECT_EQ(Next(*s), 7);  // 1 to 6 were late
  MixTo(30 * kFrame + 1);
  EXPECT_EQ(Next(*s), 30);  // beyond what was decoded ahead at the last request
  EXPECT_EQ(s->position(), (30 * kFrame + 1) * 44100 / kSecond * kSecond / 44100);
}

TEST_F(MovieStreamTest, WithoutSoundTheHostClockDrivesIt) {
  host::time::FakeClock clock(1000);
  host::time::set_clock(&clock);
  auto s = Open(SilentMovie());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->has_audio());
  s->set_running(true);
  EXPECT_EQ(Next(*s), 0);
  clock.advance(100);  // 2.5 frames
  EXPECT_EQ(Next(*s), 2);
  // Stopped, the clock stands still.
  s->set_running(false);
  Event done(Event::Reset::Manual);
  EXPECT_EQ(s->request_frame(&done), Request::NotRunning);
  clock.advance(1000);
  EXPECT_EQ(s->position(), 100 * 10000);
  s->set_running(true);
  clock.advance(60);  // 160 ms in all: frame 4
  EXPECT_EQ(Next(*s), 4);
  // Far past the end: the last frame has its one showing, then the end.
  clock.advance(3000);
  EXPECT_EQ(Next(*s), 49);
  EXPECT_EQ(Next(*s), -1);
}

TEST_F(MovieStreamTest, SeekingStartsAtTheFrameThatCoversTheTarget) {
  auto s = Open(Movie());
  ASSERT_TRUE(s);
  s->set_running(true);
  MixTo(10 * kFrame);
  EXPECT_EQ(Next(*s), 10);
  // Forward past several key frames, and back to the start.
  struct Case {
    int64_t target;
    int frame;
  };
  for (const Case& c :
       {Case{33 * kFrame + kFrame / 3, 33}, Case{kFrame * 3, 3}, Case{0, 0}, Case{kSecond, 25}}) {
    SCOPED_TRACE(c.frame);
    s->set_positions(c.target, s->latest());
    mixed_ = 0;  // the sound clock starts again at the target
    EXPECT_EQ(s->position(), c.target);
    EXPECT_EQ(Next(*s), c.frame);
    MixTo(2 * kFrame);
    EXPECT_EQ(Next(*s), c.frame + 2);
  }
}

TEST_F(MovieStreamTest, AStopPositionEndsTheMovieEarly) {
  auto s = Open(Movie());
  ASSERT_TRUE(s);
  s->set_positions(0, 10 * kFrame);
  s->set_running(true);
  MixTo(9 * kFrame + 1);
  EXPECT_EQ(Next(*s), 9);
  MixTo(10 * kFrame + 1);
  EXPECT_EQ(Next(*s), -1);
}

TEST_F(MovieStreamTest, EachDeliveredFormatCarriesThePictureAndItsFixedBits) {
  struct Case {
    Format format;
    uint32_t top_bits;  // set in every pixel
  };
  for (const Case& c :
       {Case{Format::X8R8G8B8, 0xFF000000u}, Case{Format::A8R8G8B8, 0xFF000000u}, Case{Format::R5G6B5, 0},
        Case{Format::X1R5G5B5, 0x8000}, Case{Format::A1R5G5B5, 0x8000}, Case{Format::A4R4G4B4, 0xF000},
        Case{Format::X4R4G4B4, 0xF000}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    auto s = Open(SilentMovie(), c.format);
    ASSERT_TRUE(s);
    host::time::FakeClock clock(0);
    host::time::set_clock(&clock);
    s->set_running(true);
    clock.advance(5 * 40 + 1);
    EXPECT_EQ(Next(*s, c.format), 5);
    FrameLock f;
    ASSERT_TRUE(s->lock_frame(&f));
    const uint32_t bpp = host::av::delivered_bytes_per_pixel(c.format);
    for (uint32_t y = 0; y < f.height; y += 7)
      for (uint32_t x = 0; x < f.width; x += 5) {
        const uint8_t* p = f.bits + static_cast<size_t>(y) * static_cast<size_t>(f.pitch) + x * bpp;
        const uint32_t raw = bpp == 4 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                                      : uint32_t(p[0]) | p[1] << 8;
        ASSERT_EQ(raw & c.top_bits, c.top_bits) << x << "," << y;
      }
    s->unlock_frame();
    s.reset();
    host::time::set_clock(nullptr);
  }
}

// Converted straight into the caller's memory (a texture), a frame is the same as in the
// stream's own memory, row by row at the caller's pitch, and nothing outside its
// rectangle is written; memory it does not fit is left alone and the stream's own
// memory serves instead.
TEST_F(MovieStreamTest, AFrameGoesIntoTheCallersMemoryWhenItFits) {
  constexpr uint8_t kUntouched = 0xAB;
  struct Case {
    const char* what;
    uint32_t width, height;
    int32_t extra_pitch;  // bytes past width x bytes per pixel
    bool fits;
  };
  for (Format format : {Format::X8R8G8B8, Format::X1R5G5B5}) {
    const int32_t bpp = static_cast<int32_t>(host::av::delivered_bytes_per_pixel(format));
    for (const Case& c :
         {Case{"larger, with a wide pitch", 200, 130, 72, true}, Case{"exactly the frame", 160, 120, 0, true},
          Case{"a column short", 159, 120, 64, false}, Case{"a row short", 160, 119, 64, false},
          Case{"pitch short", 160, 120, -bpp, false}}) {
      SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(static_cast<int>(format)));
      host::time::FakeClock clock(0);
      host::time::set_clock(&clock);
      auto s = Open(SilentMovie(), format);
      ASSERT_TRUE(s);
      const int32_t pitch = static_cast<int32_t>(c.width) * bpp + c.extra_pitch;
      std::vector<uint8_t> memory(static_cast<size_t>(pitch) * c.height, kUntouched);
      const host::av::Picture into{memory.data(), pitch, c.width, c.height};
      s->set_running(true);
      for (int frame : {5, 5, 9}) {  // a new frame, the same again, then a later one
        clock.set(static_cast<uint32_t>(frame * 40 + 1));
        Event done(Event::Reset::Manual);
        ASSERT_EQ(s->request_frame(&done), Request::Pending);
        ASSERT_TRUE(done.wait(5000));
        FrameLock f;
        ASSERT_TRUE(s->lock_frame(into, &f));
        EXPECT_EQ(f.bits == memory.data(), c.fits);
        EXPECT_EQ(f.width, 160u);
        EXPECT_EQ(f.height, 120u);
        EXPECT_EQ(NumberOf(f, format), frame);
        const std::vector<uint8_t> got(f.bits, f.bits + static_cast<size_t>(f.pitch) * (f.height - 1) +
                                                   static_cast<size_t>(f.width) * bpp);
        const int32_t got_pitch = f.pitch;
        s->unlock_frame();
        FrameLock own;
        ASSERT_TRUE(s->lock_frame(&own));
        EXPECT_NE(own.bits, memory.data());
        for (uint32_t y = 0; y < 120; ++y)
          ASSERT_EQ(0, std::memcmp(got.data() + static_cast<size_t>(y) * got_pitch,
                                   own.bits + static_cast<size_t>(y) * own.pitch, 160u * bpp))
              << "row " << y;
        s->unlock_frame();
        for (uint32_t y = 0; y < c.height; ++y)
          for (int32_t x = 0; x < pitch; ++x) {
            const bool frames = c.fits && y < 120 && x < 160 * bpp;
            if (!frames) {
              ASSERT_EQ(memory[static_cast<size_t>(y) * pitch + x], kUntouched) << x << "," << y;
            }
          }
      }
      s.reset();
      host::time::set_clock(nullptr);
    }
  }
}

TEST_F(MovieStreamTest, FilesThatAreNoPlayableMovieAreRefused) {
  test::TempDir dir;
  std::vector<uint8_t> garbage(20000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7919 >> 3);
  const std::string movie = dir.write("op.mpg", Movie());
  dir.write("garbage.mpg", garbage);
  dir.write("empty.mpg", "");
  dir.mkdirs("folder.mpg");
  struct Case {
    std::string path;
    Format format;
    uint32_t max;
    OpenResult result;
  } cases[] = {
      {dir / "missing.mpg", Format::X8R8G8B8, 4096, OpenResult::Missing},
      {dir / "folder.mpg", Format::X8R8G8B8, 4096, OpenResult::Missing},
      {dir / "empty.mpg", Format::X8R8G8B8, 4096, OpenResult::Unreadable},
      {dir / "garbage.mpg", Format::X8R8G8B8, 4096, OpenResult::Unreadable},
      {movie, Format::X8R8G8B8, 159, OpenResult::TooLarge},
      {movie, Format::Index16, 4096, OpenResult::BadFormat},
      {movie, Format::X8R8G8B8, 160, OpenResult::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OpenOptions o;
    o.format = c.format;
    o.max_width = o.max_height = c.max;
    OpenResult r = OpenResult::Ok;
    auto s = MovieStream::open_file(c.path, o, &r);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(s != nullptr, c.result == OpenResult::Ok);
  }
}

// A file cut short plays what it has and then ends, whatever the place of the cut.
TEST_F(MovieStreamTest, ATruncatedMovieEndsWithoutHanging) {
  for (size_t keep : {Movie().size() / 2, Movie().size() / 5, size_t{6000}, size_t{2100}}) {
    SCOPED_TRACE(keep);
    std::vector<uint8_t> cut(Movie().begin(), Movie().begin() + static_cast<ptrdiff_t>(keep));
    OpenOptions o;
    o.mixer = &mixer_;
    OpenResult r;
    auto s = MovieStream::open_memory(cut, o, &r);
    if (!s) {
      EXPECT_EQ(r, OpenResult::Unreadable);
      continue;
    }
    s->set_running(true);
    mixed_ = 0;
    int last = -1, shown = 0;
    for (int k = 0; k < 80; ++k) {
      MixTo(k * kFrame + kFrame / 2);
      const int n = Next(*s);
      if (n == -1) break;
      if (n >= 0) ++shown, last = n;
    }
    EXPECT_EQ(Next(*s), -1) << "the end is reached once the data runs out";
    EXPECT_LT(last, 50);
  }
}

// Destroying the stream while its decoder works or a request waits is safe.
TEST_F(MovieStreamTest, ClosingInTheMiddleIsSafe) {
  for (int i = 0; i < 5; ++i) {
    auto s = Open(Movie());
    ASSERT_TRUE(s);
    s->set_running(true);
    Event done(Event::Reset::Manual);
    s->set_positions(kSecond, s->latest());
    EXPECT_EQ(s->request_frame(&done), Request::Pending);
    s.reset();
  }
}

}  // namespace
