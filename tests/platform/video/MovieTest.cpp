// The movie object over a device with a memory presenter and movies the test encodes:
// frames into the render target by the sound clock, the end without a wait and the
// rewind, a device reset in the middle, the open failures with their boxes, the bounded
// frame copy, and playback by the headless host's pass clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/os/text.h"
#include "host/snd/mixer.h"
#include "platform/AppLog.h"
#include "platform/CVFS.h"
#include "platform/LibDShow.h"
#include "tests/platform/video/VideoFixture.h"
#include "tests/support/MovieFixture.h"
#include "tests/support/TempDir.h"

namespace gfx = host::gfx;

namespace {

constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kFrame = kSecond / 25;
constexpr const char* kPath = "data\\talvin_op.mpg";

std::vector<std::string> g_log;
void Observe(int level, const char* text) {
  g_log.push_back(std::to_string(level) + ": " + host::text::cp932_to_utf8(text));
}
bool Logged(const std::string& line) { return std::find(g_log.begin(), g_log.end(), line) != g_log.end(); }

const std::vector<uint8_t>& Movie() {
  static const std::vector<uint8_t> bytes = test::make_movie({});
  return bytes;
}

class MovieTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    setup_ = LibD3D_Setup();
    hooks_ = LibD3D_MovieHooks();
    window_.set_desktop(1280, 720, 32);
    LibD3D_Setup().presenter = &presenter_;
    CreateWindow();
    g_lpLibD3D = LibD3D::Create(g_LibWindow.m_hWnd);
    ASSERT_NE(g_lpLibD3D, nullptr);
    g_lpLibDShow = LibDShow::Create();
    ASSERT_NE(g_lpLibDShow, nullptr);
    g_log.clear();
    CAppLog::SetObserver(&Observe);
    // The game looks for "data\"; the install tree spells it as the archives' folder.
    dir_.write("DATA/talvin_op.mpg", Movie());
  }
  void TearDown() override {
    CAppLog::SetObserver(nullptr);
    delete g_lpLibDShow;
    g_lpLibDShow = nullptr;
    g_lpLibD3D->Release();
    delete g_lpLibD3D;
    g_lpLibD3D = nullptr;
    LibD3D_MovieHooks() = hooks_;
    LibD3D_Setup() = setup_;
    VideoTest::TearDown();
  }

  // The sound clock moves by `units`: the mixer takes that much from the movie.
  void Play(int64_t units) {
    played_ += units;
    const int64_t due = played_ * 44100 / kSecond;
    std::vector<int16_t> out;
    while (mixed_ < due) {
      const int64_t n = std::min<int64_t>(4096, due - mixed_);
      out.resize(static_cast<size_t>(n) * 2);
      host::snd::mixer().mix(out.data(), static_cast<size_t>(n));
      mixed_ += n;
    }
  }
  void RestartClock() { played_ = mixed_ = 0; }
  // One frame as the renderer has it: drawing goes to the render target, the movie
  // is updated first. The update's result; *shown the frame number in the target.
  int Frame(int* shown = nullptr, int bits = test::kMovieBits, int width = 160, int height = 120) {
    CVFS::BeginCapture();
    g_lpD3DDevice->clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
    const int r = g_lpLibDShow->UpdateFrame();
    CVFS::EndCapture();
    if (shown)
      *shown = movie_encode::read_numbered(CVFS::GetSurface()->argb(), 640, 0, 0, bits, width, height);
    return r;
  }

  test::TempDir dir_;
  test::ScopedCwd cwd_{dir_.path()};
  LibD3DSetup setup_;
  LibD3DMovieHooks hooks_;
  gfx::MemoryPresenter presenter_;
  int64_t played_ = 0, mixed_ = 0;
};

TEST_F(MovieTest, PlaysIntoTheRenderTargetToItsEndAndRewinds) {
  ASSERT_TRUE(g_lpLibDShow->HasStream());
  ASSERT_EQ(g_lpLibDShow->Open(kPath), 0);
  EXPECT_EQ(boxes_.count(), 0u);
  LibDDrawMulutiStream& s = *g_lpLibDShow->m_pStream;
  EXPECT_EQ(s.m_nWidth, 160);
  EXPECT_EQ(s.m_nHeight, 120);
  EXPECT_GE(s.m_llDuration, 49 * kFrame);
  EXPECT_STREQ(s.m_szPath, kPath);
  // The texture: 640 x 480 in the back buffer's format, all levels, in system memory.
  ASSERT_NE(s.m_pTexture, nullptr);
  EXPECT_EQ(s.m_pTexture->format(), gfx::Format::X8R8G8B8);
  EXPECT_EQ(s.m_pTexture->pool(), gfx::Pool::SystemMem);
  EXPECT_EQ(s.m_pTexture->level_count(), 10u);
  gfx::SurfaceDesc top;
  ASSERT_EQ(s.m_pTexture->level_desc(0, &top), gfx::Result::Ok);
  EXPECT_EQ(top.width, 640u);
  EXPECT_EQ(top.height, 480u);

  for (int k = 0; k < 50; ++k) {
    if (k > 0)
      Play(kFrame);
    else
      Play(kFrame / 2);
    int shown = -1;
    ASSERT_EQ(Frame(&shown), 0);
    ASSERT_EQ(shown, k);
  }
  EXPECT_EQ(s.m_nPlayState, LibDDrawMulutiStream::kRunning);
  // The end is seen at the first update after the last frame's time.
  Play(kFrame);
  EXPECT_EQ(Frame(), -1);
  EXPECT_EQ(s.m_nPlayState, LibDDrawMulutiStream::kEnded);
  EXPECT_EQ(s.m_llStart, 0);
  // Rewound: a further update starts it again.
  RestartClock();
  int shown = -1;
  EXPECT_EQ(Frame(&shown), 0);
  EXPECT_EQ(shown, 0);
  Play(3 * kFrame + 1);
  EXPECT_EQ(Frame(&shown), 0);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(MovieTest, ADeviceResetInTheMiddleResumesAtTheSamePlace) {
  ASSERT_EQ(g_lpLibDShow->Open(kPath), 0);
  int shown = -1;
  ASSERT_EQ(Frame(&shown), 0);  // the clock starts with the first update
  Play(20 * kFrame + kFrame / 2);
  ASSERT_EQ(Frame(&shown), 0);
  ASSERT_EQ(shown, 20);

  ASSERT_EQ(g_lpLibD3D->ResetDevice(1), 0);
  LibDDrawMulutiStream& s = *g_lpLibDShow->m_pStream;
  // Where the sound had got to, to the sample.
  EXPECT_NEAR(g_lpLibDShow->m_llSavedPosition, 20 * kFrame + kFrame / 2, kSecond / 44100);
  EXPECT_EQ(s.m_nPlayState, LibDDrawMulutiStream::kStopped);
  EXPECT_EQ(s.m_llStart, g_lpLibDShow->m_llSavedPosition);
  EXPECT_NE(s.m_pTextureSurface, nullptr);
  EXPECT_TRUE(Logged("1: ムービー破棄\n"));

  RestartClock();
  ASSERT_EQ(Frame(&shown), 0);
  EXPECT_EQ(shown, 20);
  Play(5 * kFrame);
  ASSERT_EQ(Frame(&shown), 0);
  EXPECT_EQ(shown, 25);
}

// A reset past 2^31 units (about 214.7 s) comes back at that place, not at the low 32
// bits of it.
TEST_F(MovieTest, AResetLateInALongMovieKeepsTheWholePosition) {
  test::MovieSpec m;
  m.width = 256;
  m.height = 32;
  m.fps = 24;
  m.frames = 24 * 217;
  m.audio = false;
  m.gop = 24;
  m.bits = 16;
  dir_.write("DATA/long.mpg", test::make_movie(m));
  ASSERT_EQ(g_lpLibDShow->Open("data\\long.mpg"), 0);
  constexpr int64_t kAt = 215 * kSecond;
  static_assert(kAt > INT32_MAX);
  ASSERT_EQ(g_lpLibDShow->m_pStream->SetPosition(kAt), 0);
  int shown = -1;
  ASSERT_EQ(Frame(&shown, 16, 256, 32), 0);
  EXPECT_EQ(shown, 215 * 24);
  ASSERT_EQ(g_lpLibD3D->ResetDevice(1), 0);
  EXPECT_EQ(g_lpLibDShow->m_llSavedPosition, kAt);
  clock_.advance(1000);
  ASSERT_EQ(Frame(&shown, 16, 256, 32), 0);
  EXPECT_EQ(shown, 215 * 24);
}

TEST_F(MovieTest, AFileThatCannotBePlayedShowsItsBoxAndTheMovieEnds) {
  std::vector<uint8_t> garbage(30000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  // A playlist and a list of files that name a playable movie beside them, and the
  // movie in another container: none is the program stream the game plays, and
  // nothing they name is opened.
  dir_.write("segment.mpg", Movie());
  dir_.write("DATA/segment.mpg", Movie());
  const auto text = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::vector<uint8_t> playlist = text(
      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
      "#EXTINF:2.0,\nsegment.mpg\n#EXT-X-ENDLIST\n");
  const std::vector<uint8_t> concat = text("ffconcat version 1.0\nfile segment.mpg\n");
  test::MovieSpec nut;
  nut.container = "nut";
  const std::vector<uint8_t> other = test::make_movie(nut);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool folder;  // a folder of that name instead of a file
    const char* text;
    const char* caption;
    bool owned;
    const char* log;
  } cases[] = {
      {"missing",
       {},
       false,
       "ムービーファイルが存在しません",
       "読み込みエラー",
       true,
       "0: ムービーオープン失敗[data/talvin_op.mpg]"},
      {"garbage", garbage, false, "ムービーの読み込みに失敗しました", "読み込みエラー", false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
      {"empty",
       {},
       false,
       "ムービーの読み込みに失敗しました",
       "読み込みエラー",
       false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
      {"folder",
       {},
       true,
       "ムービーの読み込みに失敗しました",
       "読み込みエラー",
       false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
      {"playlist", playlist, false, "ムービーの読み込みに失敗しました", "読み込みエラー", false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
      {"list of files", concat, false, "ムービーの読み込みに失敗しました", "読み込みエラー", false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
      {"another container", other, false, "ムービーの読み込みに失敗しました", "読み込みエラー", false,
       "0: ムービー読み込み失敗[data/talvin_op.mpg]"},
  };
  static int resets_before_box;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "DATA/talvin_op.mpg");
    if (c.folder)
      dir_.mkdirs("DATA/talvin_op.mpg");
    else if (std::string(c.what) != "missing")
      dir_.write("DATA/talvin_op.mpg", c.bytes);
    boxes_.clear();
    g_log.clear();
    resets_before_box = 0;
    LibD3D_SetResetObserver([](int enable) { resets_before_box += enable; });
    EXPECT_EQ(g_lpLibDShow->Init(), 0);
    EXPECT_EQ(g_lpLibDShow->Open(kPath), -1);
    LibD3D_SetResetObserver(nullptr);
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.text_utf8(0), c.text);
    EXPECT_EQ(boxes_.caption_utf8(0), c.caption);
    EXPECT_EQ(boxes_.boxes()[0].icon, host::dialog::Icon::Error);
    EXPECT_EQ(boxes_.boxes()[0].owner, c.owned ? g_LibWindow.m_hWnd : nullptr);
    // Only the missing file resets the device first, so that its box can be seen.
    EXPECT_EQ(resets_before_box, c.owned ? 1 : 0);
    EXPECT_TRUE(Logged(c.log)) << (g_log.empty() ? "" : g_log.back());
    // The next update ends the movie at once.
    EXPECT_EQ(Frame(), -1);
    EXPECT_TRUE(Logged("0: MemberNullChk failed.\n"));
  }
}

// A file cut short plays what it holds and ends, without a box and without a wait.
TEST_F(MovieTest, ATruncatedMovieEndsByItself) {
  const std::vector<uint8_t> cut(Movie().begin(),
                                 Movie().begin() + static_cast<ptrdiff_t>(Movie().size() / 2));
  dir_.write("DATA/talvin_op.mpg", cut);
  ASSERT_EQ(g_lpLibDShow->Open(kPath), 0);
  int r = 0, updates = 0;
  for (; updates < 60 && r == 0; ++updates) {
    Play(kFrame);
    r = Frame();
  }
  EXPECT_EQ(r, -1);
  EXPECT_LT(updates, 50);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(MovieTest, WithoutAStreamEveryRequestIsRefused) {
  g_lpLibDShow->Release();
  EXPECT_FALSE(g_lpLibDShow->HasStream());
  EXPECT_EQ(g_lpLibDShow->Open(kPath), -1);
  EXPECT_EQ(g_lpLibDShow->UpdateFrame(), -1);
  EXPECT_TRUE(Logged("0: stream is null\n"));
  EXPECT_EQ(g_lpLibDShow->Suspend(), -1);
  EXPECT_EQ(g_lpLibDShow->Restore(), -1);
  // A stream that never opened a movie has nothing to reopen.
  EXPECT_EQ(g_lpLibDShow->Init(), 0);
  EXPECT_EQ(g_lpLibDShow->Suspend(), 0);
  EXPECT_EQ(g_lpLibDShow->m_llSavedPosition, 0);
  EXPECT_EQ(g_lpLibDShow->Restore(), -1);
}

// Init again while a movie plays stops it: its sound leaves the mixer.
TEST_F(MovieTest, InitClosesThePlayingStreamFirst) {
  ASSERT_EQ(g_lpLibDShow->Open(kPath), 0);
  Play(kFrame);
  ASSERT_EQ(Frame(), 0);
  // A fifth of a second in small steps, giving the decoder the time the sound card would.
  auto peak = [] {
    std::vector<int16_t> out(441 * 2);
    int p = 0;
    for (int i = 0; i < 20; ++i) {
      host::snd::mixer().mix(out.data(), 441);
      for (int16_t v : out) p = std::max(p, std::abs(int{v}));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return p;
  };
  // The sound reaches the mixer once the decode thread has it, which on a loaded machine
  // under the sanitizers can take longer than one such span.
  int playing = 0;
  for (int span = 0; span < 100 && playing <= test::kToneLevel / 2; ++span) playing = peak();
  EXPECT_GT(playing, test::kToneLevel / 2);
  ASSERT_EQ(g_lpLibDShow->Init(), 0);
  EXPECT_EQ(peak(), 0);
  EXPECT_FALSE(g_lpLibDShow->m_pStream->MemberNullChk() == 0);
}

// The headless host: every pass starts at its virtual time and mixes what is due, so
// the frames follow the passes, the same in every run.
TEST_F(MovieTest, AHeadlessRunPlaysTheMovieByThePassClock) {
  host::time::PassClock clock(50000);
  host::time::set_clock(&clock);
  host::snd::NullOutput paced(host::snd::mixer(), /*run_thread=*/false);
  ASSERT_EQ(g_lpLibDShow->Open(kPath), 0);
  // Nothing is mixed at the first pass; the movie's clock runs from its first update.
  const uint64_t base = host::snd::mixer().frames_mixed();
  int last = -1;
  uint32_t pass = 1;
  for (; pass < 400; ++pass) {
    clock.begin_pass(pass, 16);
    paced.pump();
    int shown = -1;
    const int r = Frame(&shown);
    if (r == -1) break;
    ASSERT_EQ(r, 0);
    const uint64_t pulled = host::snd::mixer().frames_mixed() - base;
    ASSERT_EQ(shown, static_cast<int>(pulled * 25 / 44100)) << "pass " << pass;
    ASSERT_GE(shown, last);
    last = shown;
  }
  EXPECT_EQ(last, 49);
  // The end comes with the first pass at or past 2 s of sound: 125 passes of 16 ms
  // after the first.
  EXPECT_EQ(pass, 126u);
  host::time::set_clock(&clock_);
}

TEST(CopyDataToSurface, CopiesWithinBothPicturesAndRefusesWhatItCannotCopy) {
  std::vector<std::string> log;
  static std::vector<std::string>* sink;
  sink = &log;
  CAppLog::SetObserver([](int, const char* text) { sink->push_back(text); });
  struct Case {
    const char* what;
    gfx::Format format;
    uint32_t sw, sh;
    int32_t spitch;
    uint32_t dw, dh;
    int32_t dpitch;
    int result;
    const char* says;
  } cases[] = {
      {"same layout: one block", gfx::Format::X8R8G8B8, 8, 4, 32, 8, 4, 32, 1, nullptr},
      {"wider source pitch: row by row", gfx::Format::X8R8G8B8, 5, 4, 32, 8, 6, 32, 1, nullptr},
      {"16-bit rows", gfx::Format::R5G6B5, 5, 3, 16, 8, 4, 16, 1, nullptr},
      {"larger than the destination: cut", gfx::Format::A8R8G8B8, 12, 9, 48, 8, 4, 32, 1, nullptr},
      {"same layout in any format", gfx::Format::X4R4G4B4, 4, 4, 8, 4, 4, 8, 1, nullptr},
      {"format 30 otherwise", gfx::Format::X4R4G4B4, 4, 4, 8, 4, 4, 16, 0, "movie invalid format.[30]\n"},
      {"pitch below the width", gfx::Format::X8R8G8B8, 8, 4, 28, 8, 4, 32, 0,
       "movie pitch invalid.[22, 28, 8]\n"},
      {"no width", gfx::Format::X8R8G8B8, 0, 4, 32, 8, 4, 32, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    const uint32_t bpp = gfx::bytes_per_pixel(c.format);
    std::vector<uint8_t> src(static_cast<size_t>(c.spitch) * c.sh);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i % 251 + 1);
    // Guard bytes after the destination catch a copy past its end.
    std::vector<uint8_t> dst(static_cast<size_t>(c.dpitch) * c.dh + 64, 0);
    const MovieSurface to{dst.data(), c.dpitch, c.dw, c.dh};
    const MovieSurface from{src.data(), c.spitch, c.sw, c.sh};
    EXPECT_EQ(CopyDataToSurface(&to, &from, c.format), c.result);
    for (size_t i = static_cast<size_t>(c.dpitch) * c.dh; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0) << i;
    if (c.says) {
      EXPECT_EQ(log, std::vector<std::string>{c.says});
    }
    if (c.result != 1) {
      EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](uint8_t b) { return b == 0; }));
      continue;
    }
    // Every row lands at its own row (no skew); what lies beyond the copy stays clear.
    const bool block = c.spitch == c.dpitch && c.sw == c.dw && c.sh == c.dh;
    for (uint32_t y = 0; y < c.dh; ++y)
      for (uint32_t x = 0; x < c.dw * bpp; ++x) {
        const bool inside = y < c.sh && x < std::min(c.sw, c.dw) * bpp;
        const uint8_t want = inside || (block && y < c.sh) ? src[y * static_cast<size_t>(c.spitch) + x] : 0;
        ASSERT_EQ(dst[y * static_cast<size_t>(c.dpitch) + x], want) << x << "," << y;
      }
  }
  // A frame already in place (converted into the texture) is where it goes: nothing is
  // moved, whether the layouts match or the frame covers part of the texture.
  {
    std::vector<uint8_t> texture(32 * 6);
    for (size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<uint8_t>(i * 13 + 5);
    const std::vector<uint8_t> before = texture;
    const MovieSurface whole{texture.data(), 32, 8, 6}, part{texture.data(), 32, 5, 4};
    EXPECT_EQ(CopyDataToSurface(&whole, &whole, gfx::Format::X8R8G8B8), 1);
    EXPECT_EQ(CopyDataToSurface(&whole, &part, gfx::Format::X8R8G8B8), 1);
    EXPECT_EQ(texture, before);
  }
  // Missing pictures copy nothing.
  std::vector<uint8_t> bytes(64);
  const MovieSurface some{bytes.data(), 16, 4, 4}, none{nullptr, 16, 4, 4};
  EXPECT_EQ(CopyDataToSurface(&some, &none, gfx::Format::X8R8G8B8), 0);
  EXPECT_EQ(CopyDataToSurface(&none, &some, gfx::Format::X8R8G8B8), 0);
  EXPECT_EQ(CopyDataToSurface(nullptr, &some, gfx::Format::X8R8G8B8), 0);
  CAppLog::SetObserver(nullptr);
}

}  // namespace
