// A scripted game window, a fake clock, recorded boxes and a fresh input object.
#pragma once
#include <gtest/gtest.h>

#include "host/os/dialog.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "platform/Hooks.h"
#include "platform/KeyControl.h"
#include "platform/LibD3D.h"
#include "platform/LibWindow.h"
#include "platform/TouchGesture.h"

class VideoTest : public ::testing::Test {
 protected:
  // Installs the fake clock and the recording backends before resetting the window, touch and
  // flick globals. This way no window, gesture or flick state from an earlier test carries over.
  // The current hooks are saved so TearDown can put them back.
  void SetUp() override {
    host::time::set_clock(&clock_);
    host::dialog::set_backend(&boxes_);
    host::window::set_backend(&window_);
    host::window::clear_queue();
    g_LibWindow = LibWindow{};
    g_TouchPointer = TouchPointerRecord{};
    g_TouchGesture = CTouchGesture{};
    g_FlickCounter = FlickCounter{};
    g_nWindowMode = 1;
    LibSystem::LoadGestureApi();
    key_.Init();
    lpWinApiKey = &key_;
    hooks_ = Platform_Hooks();
  }
  void TearDown() override {
    // Restores the hooks saved in SetUp, so hooks that a test replaces do not reach the next test.
    Platform_Hooks() = hooks_;
    lpWinApiKey = nullptr;
    host::window::clear_queue();
    host::window::set_backend(nullptr);
    host::dialog::set_backend(nullptr);
    host::time::set_clock(nullptr);
  }
  void CreateWindow() { ASSERT_NE(g_LibWindow.Create(nullptr), nullptr); }
  // Pushes one message and pumps at once, so its effect can be checked as soon as Send returns.
  void Send(uint32_t id, uintptr_t w = 0, intptr_t l = 0, uint32_t extra = 0) {
    window_.push(host::window::Message{id, w, l, extra});
    g_LibWindow.PumpMessages();
  }

  // The fake clock starts at 50000 ms.
  host::time::FakeClock clock_{50000};
  host::dialog::RecordBackend boxes_;
  host::window::ScriptedBackend window_;
  CWinApiKey key_;
  PlatformHooks hooks_;
};
