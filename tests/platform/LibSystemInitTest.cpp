// The platform start-up and release over a scripted window, recorded boxes and a
// manual sound output: what comes up, what a failure leaves for Shutdown, and the
// configuration written exactly once with the display mode in force at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/os/instance.h"
#include "host/os/window.h"
#include "host/snd/device.h"
#include "platform/Config.h"
#include "platform/DSound.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibDShow.h"
#include "platform/LibDSound.h"
#include "platform/LibSystem.h"
#include "platform/LibWindow.h"
#include "platform/MasterVolume.h"
#include "tests/support/Fixtures.h"

namespace {

class LibSystemTest : public testing::Test {
 protected:
  LibSystemTest() : run_("XDG_RUNTIME_DIR", dir_.path().c_str()), hooks_(dir_.path(), dir_.path()) {
    host::window::set_backend(&window_);
    host::window::clear_queue();
    host::snd::set_default_output(host::snd::OutputKind::Manual);
    LibFileSystem::ResetConfigState();
    LibD3D_Setup() = LibD3DSetup{};
    LibDShow_Setup() = LibDShowSetup{};
  }
  ~LibSystemTest() override {
    LibSystem::Shutdown();
    host::window::clear_queue();
    host::window::set_backend(nullptr);
    host::snd::set_default_output(host::snd::OutputKind::Auto);
    LibD3D_Setup() = LibD3DSetup{};
    LibDShow_Setup() = LibDShowSetup{};
    LibFileSystem::ResetConfigState();
  }

  std::string ConfigPath() const { return dir_ / "talvin_kv_cfg.dat"; }
  void ExpectAllReleased() const {
    EXPECT_EQ(lpWinApiKey, nullptr);
    EXPECT_EQ(g_lpLibD3D, nullptr);
    EXPECT_EQ(lpBaseDSound, nullptr);
    EXPECT_EQ(lpLibDSound, nullptr);
    EXPECT_EQ(g_lpLibDShow, nullptr);
    EXPECT_EQ(lpMasterVolume, nullptr);
    EXPECT_FALSE(LibSystem_IsFileSystemUp());
  }

  test::TempDir dir_;
  test::ScopedEnv run_;
  test::ScopedFolderHooks hooks_;
  test::ScopedBoxes boxes_;
  host::window::ScriptedBackend window_;
};

TEST_F(LibSystemTest, InitStartsEveryServiceAndASecondReleaseWritesNothing) {
  void* window = LibSystem::Init(nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, g_LibWindow.m_hWnd);
  EXPECT_TRUE(window_.exists());
  EXPECT_NE(lpWinApiKey, nullptr);
  EXPECT_NE(g_lpLibD3D, nullptr);
  EXPECT_NE(g_lpD3DDevice, nullptr);
  EXPECT_NE(lpBaseDSound, nullptr);
  EXPECT_NE(lpLibDSound, nullptr);
  // The movie object with an empty stream, ready for the opening movie, and its part
  // in a device reset.
  ASSERT_NE(g_lpLibDShow, nullptr);
  EXPECT_TRUE(g_lpLibDShow->HasStream());
  EXPECT_TRUE(LibD3D_MovieHooks().exists());
  EXPECT_NE(lpMasterVolume, nullptr);
  EXPECT_EQ(boxes_->count(), 0u) << boxes_->text_utf8(0);
  // No configuration yet: the defaults are a framed window.
  EXPECT_TRUE(window_.style_calls.empty());

  LibSystem::Release();
  ExpectAllReleased();
  ASSERT_EQ(test::read_file(ConfigPath()).size(), kConfigFileSize);

  std::filesystem::remove(ConfigPath());
  LibSystem::Release();
  EXPECT_FALSE(test::file_exists(ConfigPath()));
}

TEST_F(LibSystemTest, FullScreenFromTheConfigurationAndTheModeAtTheEndIsSaved) {
  test::ConfigFile config;
  config.window_mode = 0;
  test::write_config(dir_, config);
  ASSERT_NE(LibSystem::Init(nullptr), nullptr);
  // The window opens framed and is switched before the device is made for it.
  ASSERT_EQ(window_.style_calls.size(), 1u);
  EXPECT_EQ(window_.style_calls[0], host::window::Style::FullScreen);
  EXPECT_EQ(g_nWindowMode, 0);

  // The player switches to a window during play.
  EXPECT_EQ(LibSystem::PostDisplayToggle(), 0);
  host::window::Message m;
  ASSERT_TRUE(host::window::next_message(&m));
  EXPECT_EQ(m.id, host::window::kMsgDisplaySwitch);
  g_LibWindow.WindowProc(g_LibWindow.m_hWnd, m.id, m.wparam, m.lparam);
  EXPECT_EQ(g_nWindowMode, 1);

  EXPECT_EQ(LibSystem::Shutdown(), 1);
  ExpectAllReleased();
  const std::vector<uint8_t> saved = test::read_file(ConfigPath());
  ASSERT_EQ(saved.size(), kConfigFileSize);
  EXPECT_EQ(saved[0], 1);  // window mode, low byte
}

TEST_F(LibSystemTest, ARunningCopyEndsTheStartSilently) {
  auto running = host::instance::Lock::acquire("MutexGameLibrary");
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(LibSystem::Init(nullptr), nullptr);
  EXPECT_FALSE(window_.exists());
  EXPECT_EQ(boxes_->count(), 0u);
  // Nothing was loaded, so nothing is written.
  LibSystem::Shutdown();
  EXPECT_FALSE(test::file_exists(ConfigPath()));
}

TEST_F(LibSystemTest, ADeviceFailureShowsItsBoxAndShutdownFreesWhatCameUp) {
  LibD3D_Setup().fail_create_device = true;
  EXPECT_EQ(LibSystem::Init(nullptr), nullptr);
  ASSERT_GE(boxes_->count(), 1u);
  const size_t last = boxes_->count() - 1;
  EXPECT_EQ(boxes_->text_utf8(last), "Direct3Dの初期化に失敗しました");
  EXPECT_EQ(boxes_->caption_utf8(last), "初期化エラー");
  EXPECT_EQ(boxes_->boxes()[last].owner, g_LibWindow.m_hWnd);
  EXPECT_NE(lpWinApiKey, nullptr);  // the input object came up before the device
  EXPECT_EQ(lpLibDSound, nullptr);  // the sound never started

  LibSystem::Shutdown();
  ExpectAllReleased();
  // The configuration had been loaded, so it is written.
  EXPECT_TRUE(test::file_exists(ConfigPath()));
}

// The movie object comes after the sound and before the master volume; without it
// the start ends with its box, and what came up is freed by Shutdown.
TEST_F(LibSystemTest, AMovieObjectFailureShowsItsBoxAndEndsTheStart) {
  LibDShow_Setup().fail_create = true;
  EXPECT_EQ(LibSystem::Init(nullptr), nullptr);
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_EQ(boxes_->text_utf8(0), "DirectShowの初期化に失敗しました");
  EXPECT_EQ(boxes_->caption_utf8(0), "初期化エラー");
  EXPECT_EQ(boxes_->boxes()[0].owner, nullptr);
  EXPECT_EQ(boxes_->boxes()[0].icon, host::dialog::Icon::Warning);
  EXPECT_NE(lpLibDSound, nullptr);
  EXPECT_EQ(g_lpLibDShow, nullptr);
  EXPECT_EQ(lpMasterVolume, nullptr);
  LibSystem::Shutdown();
  ExpectAllReleased();
}

}  // namespace
