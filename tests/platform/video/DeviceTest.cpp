/*
 * Checks the CVFS letterbox geometry and the LibD3D device wrapper over the host's fake window and
 * graphics layer. D3DTest saves the global setup and movie hooks, then sets a 1280x720 32-bit
 * desktop with a memory presenter, and TearDown restores all of it. Make creates the global
 * device, and RecordResets installs hooks that log each recovery step into g_calls so that the
 * tests can check the order of a reset.
 */
#include <string>
#include <vector>

#include "host/gfx/presenter_sdl.h"
#include "platform/CVFS.h"
#include "tests/platform/video/VideoFixture.h"

namespace gfx = host::gfx;

// Expected rects are the 640x480 letterbox inside the client, mapped into back-buffer pixels. An
// 800x480 client gives x=80, w=640; scaling x by 1920/800 = 2.4 gives x=192, w=1536, and y scales
// by 1080/480 to h=1080. A 640x960 client gives h=480 at y=240, and a zero client gives all zeros.
TEST(CVFSGeometry, FitRectTable) {
  struct Case {
    int32_t cw, ch, bw, bh;
    CVFSRect r;
  };
  for (const Case& c :
       {Case{800, 480, 1920, 1080, {192, 0, 1536, 1080}}, Case{1280, 720, 1280, 720, {160, 0, 960, 720}},
        Case{1024, 768, 1024, 768, {0, 0, 1024, 768}}, Case{1024, 768, 1920, 1080, {0, 0, 1920, 1080}},
        Case{640, 960, 640, 960, {0, 240, 640, 480}}, Case{0, 0, 1920, 1080, {0, 0, 0, 0}}}) {
    // Every field starts at -1, so the zero-size case proves that FitRect writes zeros rather than
    // leaving the rect alone.
    CVFSRect r{-1, -1, -1, -1};
    CVFS::FitRect(&r, 640, 480, c.cw, c.ch, c.bw, c.bh);
    EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{c.r.x, c.r.y, c.r.w, c.r.h}))
        << c.cw << "x" << c.ch << " into " << c.bw << "x" << c.bh;
  }
}

// The expected scale is the smaller of w/640 and h/480 and applies to both axes. 1280x720 gives
// 720/480 = 1.5, with a 960-wide box at x=160. 640x600 stays at 1.0 with 60 rows above.
TEST(CVFSGeometry, LetterboxRectTable) {
  struct Case {
    int32_t w, h;
    CVFSRect r;
    double scale;
  };
  for (const Case& c : {Case{1024, 768, {0, 0, 1024, 768}, 1.6}, Case{1280, 720, {160, 0, 960, 720}, 1.5},
                        Case{800, 480, {80, 0, 640, 480}, 1.0}, Case{640, 600, {0, 60, 640, 480}, 1.0},
                        Case{0, 0, {0, 0, 0, 0}, 0.0}}) {
    CVFSRect r{-1, -1, -1, -1};
    double sx = -1, sy = -1;
    CVFS::LetterboxRect(&r, &sx, &sy, c.w, c.h);
    EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{c.r.x, c.r.y, c.r.w, c.r.h}))
        << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(sx, c.scale);
    EXPECT_DOUBLE_EQ(sy, c.scale);
  }
}

namespace {

// File-scope so that the captureless lambdas installed as hooks can append to it; SetUp clears it
// for each test.
std::vector<std::string> g_calls;
int g_restore_result = 0;

// Counts presents and keeps the last surface, destination rectangle and back-buffer size handed to
// compose, so the test can compare them.
class FakeComposer : public gfx::ComposingPresenter {
 public:
  gfx::Result present(gfx::Surface&) override { return ++frames, gfx::Result::Ok; }
  void compose(gfx::Surface* s, float x, float y, float w, float h, uint32_t bw, uint32_t bh) override {
    source = s, rect = {x, y, w, h}, back = {bw, bh};
  }
  int frames = 0;
  gfx::Surface* source = nullptr;
  std::vector<float> rect;
  std::vector<uint32_t> back;
};

}  // namespace

class D3DTest : public VideoTest {
 protected:
  // The global setup and hooks are copied before anything changes them, so that TearDown can put
  // them back.
  void SetUp() override {
    VideoTest::SetUp();
    g_calls.clear();
    g_restore_result = 0;
    setup_ = LibD3D_Setup();
    movie_ = LibD3D_MovieHooks();
    window_.set_desktop(1280, 720, 32);
    LibD3D_Setup().presenter = &memory_;
    g_bUseDesktopDepth = 1;
    g_nColorDepth = 32;
    CreateWindow();
  }
  void TearDown() override {
    if (g_lpLibD3D) {
      g_lpLibD3D->Release();
      delete g_lpLibD3D;
      g_lpLibD3D = nullptr;
    }
    LibD3D_Setup() = setup_;
    LibD3D_MovieHooks() = movie_;
    VideoTest::TearDown();
  }
  // A failed ASSERT_NE returns from Make only; the calling test goes on with g_lpLibD3D null.
  void Make() {
    g_lpLibD3D = LibD3D::Create(g_LibWindow.m_hWnd);
    ASSERT_NE(g_lpLibD3D, nullptr);
  }
  // Each texture hook records whether the CVFS target still exists at that moment. Movie suspend
  // and restore return 0 and 7, so the result of ResetDevice shows whose value it passed on.
  void RecordResets() {
    LibD3D_MovieHooks().exists = [] { return true; };
    LibD3D_MovieHooks().suspend = [] { return g_calls.push_back("movie suspend"), 0; };
    LibD3D_MovieHooks().restore = [] { return g_calls.push_back("movie restore"), 7; };
    Platform_Hooks().release_textures = [] {
      g_calls.push_back(CVFS::GetTexture() ? "release textures (target alive)" : "release textures");
      return 0;
    };
    Platform_Hooks().restore_textures = [] {
      g_calls.push_back(CVFS::GetTexture() ? "restore textures (target alive)" : "restore textures");
      return g_restore_result;
    };
  }

  LibD3DSetup setup_;
  LibD3DMovieHooks movie_;
  gfx::MemoryPresenter memory_;
};

TEST_F(D3DTest, CreatesADesktopSizedWindowedDeviceAndTheTarget) {
  Make();
  EXPECT_EQ(boxes_.count(), 0u);  // a 4-byte desktop reads 32 bits
  EXPECT_EQ(g_nDesktopBits, 32);
  EXPECT_EQ(g_PresentParams.back_buffer_width, 1280u);
  EXPECT_EQ(g_PresentParams.back_buffer_height, 720u);
  EXPECT_TRUE(g_PresentParams.windowed);
  EXPECT_FALSE(g_PresentParams.auto_depth_stencil);
  EXPECT_EQ(g_lpLibD3D->GetBackBufferFormat(), gfx::Format::X8R8G8B8);
  int32_t bw, bh, tw, th;
  CVFS::GetSizes(&bw, &bh, &tw, &th);
  // The back buffer follows the desktop, while the render target stays 640x480.
  EXPECT_EQ((std::vector<int32_t>{bw, bh, tw, th}), (std::vector<int32_t>{1280, 720, 640, 480}));
  EXPECT_EQ(g_lpLibD3D->ProbeTextureDepth(32), 32);
  EXPECT_EQ(g_lpLibD3D->ProbeTextureDepth(16), 16);
}

TEST_F(D3DTest, NoThirtyTwoBitTexturesProbeAsSixteen) {
  LibD3D_Setup().caps.textures_32bit = false;
  Make();
  EXPECT_EQ(g_lpLibD3D->ProbeTextureDepth(32), 16);
}

TEST_F(D3DTest, UnsupportedDesktopDepthFallsBackToSixteenBitFullScreen) {
  // A 24-bit desktop is refused: one box, then full screen at 16 bits with desktop depth turned
  // off.
  window_.set_desktop(1280, 720, 24);
  Make();
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.text_utf8(0),
            "表示画面をサポートしていませんのでフルスクリーン１６Ｂｉｔモードで立ち上げます");
  EXPECT_EQ(boxes_.caption_utf8(0), "エラー");
  EXPECT_EQ(g_nColorDepth, 16);
  EXPECT_EQ(g_nWindowMode, 0);
  EXPECT_EQ(g_bUseDesktopDepth, 0);
}

TEST_F(D3DTest, CreationFailuresShowTheirBoxesAndKeepNothing) {
  struct Case {
    bool adapter, device, windowed_caps;
    std::vector<std::string> texts;
  };
  // An adapter failure shows one box, and so does a device failure. A device failure without
  // windowed caps shows the window-mode box first. In every case both globals stay null.
  for (const Case& c : {Case{true, false, true, {"Direct3D の作成に失敗しました。"}},
                        Case{false, true, true, {"Direct3D の初期化に失敗しました。"}},
                        Case{false,
                             true,
                             false,
                             {"ウインドモードの作成に失敗しました", "Direct3D の初期化に失敗しました。"}}}) {
    boxes_.clear();
    // Set again each round, because the case without windowed caps drops it to 0; the check after
    // the loop sees that last case.
    g_nWindowMode = 1;
    LibD3D_Setup().fail_create_adapter = c.adapter;
    LibD3D_Setup().fail_create_device = c.device;
    LibD3D_Setup().caps.can_render_windowed = c.windowed_caps;
    EXPECT_EQ(LibD3D::Create(g_LibWindow.m_hWnd), nullptr);
    ASSERT_EQ(boxes_.count(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(boxes_.text_utf8(i), c.texts[i]);
    EXPECT_EQ(g_lpD3D, nullptr);
    EXPECT_EQ(g_lpD3DDevice, nullptr);
  }
  EXPECT_EQ(g_nWindowMode, 0);  // no windowed rendering: full screen
}

TEST_F(D3DTest, ResetDeviceRunsTheRecoveryInOrder) {
  Make();
  RecordResets();
  // The device pointer is kept, so recovery resets the existing device rather than making a new
  // one.
  gfx::Device* before = g_lpD3DDevice;
  g_restore_result = -5;
  EXPECT_EQ(g_lpLibD3D->ResetDevice(1), 7);  // the movie's restore comes last
  EXPECT_EQ(g_calls, (std::vector<std::string>{"movie suspend", "release textures (target alive)",
                                               "restore textures (target alive)", "movie restore"}));
  EXPECT_EQ(g_lpD3DDevice, before);
  EXPECT_NE(CVFS::GetTexture(), nullptr);
  EXPECT_NE(g_lpBackBuffer, nullptr);
  EXPECT_EQ(g_bResetInProgress, 0);
  // Without a movie the textures' result is the answer.
  LibD3D_MovieHooks().exists = [] { return false; };
  g_calls.clear();
  EXPECT_EQ(g_lpLibD3D->ResetDevice(1), -5);
  EXPECT_EQ(g_calls.size(), 2u);
  // ResetDevice(0) returns 0 without calling any hook.
  EXPECT_EQ(g_lpLibD3D->ResetDevice(0), 0);
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(D3DTest, ResetReallyHappensBecauseTheTargetIsReleasedFirst) {
  Make();
  // The device refuses a reset while a DEFAULT resource lives; the new back buffer
  // follows the desktop, so a changed desktop shows whether the reset went through.
  window_.set_desktop(1600, 900, 32);
  g_LibWindow.PumpMessages();  // the device notices the desktop change and is lost
  // While the device is lost, the first call reports a negative status. The next call resets it,
  // and the back buffer takes the 1600x900 size.
  EXPECT_LT(g_lpLibD3D->ResetDevice(1), 0);
  EXPECT_EQ(g_lpLibD3D->ResetDevice(1), 0);
  int32_t bw, bh, tw, th;
  CVFS::GetSizes(&bw, &bh, &tw, &th);
  EXPECT_EQ((std::vector<int32_t>{bw, bh, tw, th}), (std::vector<int32_t>{1600, 900, 640, 480}));
}

TEST_F(D3DTest, LostDeviceReturnsTheLostStatusAndChangesNothing) {
  Make();
  RecordResets();
  gfx::Texture* target = CVFS::GetTexture();
  // While lost, ResetDevice returns the DeviceLost code, runs no hook and keeps the same target.
  g_lpD3DDevice->simulate_loss();
  EXPECT_EQ(g_lpLibD3D->ResetDevice(1), LibD3D_ResultCode(gfx::Result::DeviceLost));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(CVFS::GetTexture(), target);
  // Once it can be reset, the recovery runs.
  EXPECT_EQ(g_lpLibD3D->ResetDevice(1), 7);
  EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(D3DTest, ActivationInFullScreenResetsTheDevice) {
  Make();
  RecordResets();
  // Windowed, activation does nothing; at window mode 0 the same message runs all four recovery
  // steps.
  Send(host::window::kMsgActivateApp, 1);
  EXPECT_TRUE(g_calls.empty());  // windowed: no reset
  g_nWindowMode = 0;
  Send(host::window::kMsgActivateApp, 1);
  EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(D3DTest, PresentScalesTheTargetIntoTheLetterboxWithBlackBars) {
  Make();
  gfx::Surface* target = CVFS::GetSurface();
  ASSERT_EQ(CVFS::BeginCapture(), 0);
  g_lpD3DDevice->clear(gfx::kClearTarget, 0xFF00FF00u, 1.0f, 0);
  ASSERT_EQ(CVFS::EndCapture(), 0);
  CVFSRect r;
  // 640x480 in a 1280x720 client and back buffer gives {160, 0, 960, 720}, so columns 159 and 1120
  // are black and 160 to 1119 are green.
  CVFS::FitRect(&r, 640, 480, 1280, 720, 1280, 720);
  ASSERT_EQ(CVFS::Present(r.x, r.y, r.w, r.h), 0);
  g_lpD3DDevice->present();
  ASSERT_EQ(memory_.width(), 1280u);
  const auto& px = memory_.pixels();
  for (int y : {0, 360, 719}) {
    EXPECT_EQ(px[y * 1280 + 159] & 0xFFFFFFu, 0u) << y;
    EXPECT_EQ(px[y * 1280 + 160] & 0xFFFFFFu, 0x00FF00u) << y;
    EXPECT_EQ(px[y * 1280 + 1119] & 0xFFFFFFu, 0x00FF00u) << y;
    EXPECT_EQ(px[y * 1280 + 1120] & 0xFFFFFFu, 0u) << y;
  }
  (void)target;
  // An empty client area and a missing target draw nothing and succeed.
  EXPECT_EQ(CVFS::Present(0, 0, 0, 0), 0);
  CVFS::Release();
  EXPECT_EQ(CVFS::Present(r.x, r.y, r.w, r.h), 0);
}

TEST_F(D3DTest, AComposingPresenterGetsTheTargetAndItsRectangle) {
  FakeComposer composer;
  LibD3D_Setup().presenter = &composer;
  Make();
  CVFSRect r;
  // The client letterbox x=80, w=640, mapped by 1280/800 = 1.6, gives x=128, w=1024 at full height
  // 720.
  CVFS::FitRect(&r, 640, 480, 800, 480, 1280, 720);
  ASSERT_EQ(CVFS::Present(r.x, r.y, r.w, r.h), 0);
  EXPECT_EQ(composer.source, CVFS::GetSurface());
  EXPECT_EQ(composer.rect,
            (std::vector<float>{static_cast<float>(r.x), 0.0f, static_cast<float>(r.w), 720.0f}));
  EXPECT_EQ(composer.back, (std::vector<uint32_t>{1280, 720}));
  // Releases the device while the local composer still exists; TearDown then finds g_lpLibD3D
  // null.
  g_lpLibD3D->Release();
  delete g_lpLibD3D;
  g_lpLibD3D = nullptr;
}
