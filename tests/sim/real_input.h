// The real input object in place of the fixtures' scripted one, fed as the window
// procedure feeds it: for tests that click as a player's mouse does, a click held over
// a frame boundary or one that comes and goes between two frames.
#pragma once
#include "SYSTEM/system.h"
#include "host/os/window.h"
#include "platform/Hooks.h"
#include "platform/KeyControl.h"
#include "platform/LibWindow.h"

namespace test {

enum class Click { Held, Tap };

inline const char* click_name(Click how) { return how == Click::Held ? "a held click" : "a tap"; }

class RealInput {
 public:
  // Takes the input object's place; the list screens tell mouse from keyboard by the
  // game's pointer, as in the game.
  void Install() {
    key_.Init();
    replaced_ = lpWinApiKey;
    lpWinApiKey = &key_;
    hooks_ = Platform_Hooks();
    Platform_Hooks().game_pointer = [] { return static_cast<const int32_t*>(g_System.mouse); };
  }
  void Restore() {
    Platform_Hooks() = hooks_;
    lpWinApiKey = replaced_;
  }
  // The frame step's input update.
  void Update() { key_.Update(); }
  void Button(bool down) {
    namespace w = host::window;
    g_LibWindow.WindowProc(nullptr, down ? w::kMsgButtonDown : w::kMsgButtonUp, w::kButtonLeft, 0);
  }

 private:
  CWinApiKey key_;
  CKeyTriger* replaced_ = nullptr;
  PlatformHooks hooks_;
};

}  // namespace test
