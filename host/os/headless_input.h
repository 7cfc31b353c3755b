// Plays a headless run's input script into the scripted window: at the end of each
// pass, the events of that pass become window messages, pointer moves and key states,
// so that the next frame step sees them as it would see a user's.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/os/headless.h"
#include "host/os/window.h"

namespace host::headless {

class InputPlayer {
 public:
  // Puts the pointer at game coordinates (through the window's letterbox).
  using MovePointer = std::function<void(int32_t x, int32_t y)>;
  // Gives the virtual key of a scan code (0: none).
  using KeyOf = std::function<uint8_t(int32_t scan)>;

  InputPlayer(std::vector<InputEvent> events, window::ScriptedBackend& window, MovePointer move,
              KeyOf key_of);
  // Delivers the events of `pass`; returns how many.
  size_t deliver(uint32_t pass);
  bool finished() const { return next_ == events_.size(); }

 private:
  void apply(const InputEvent& e);

  std::vector<InputEvent> events_;  // sorted by pass
  size_t next_ = 0;
  window::ScriptedBackend& window_;
  MovePointer move_;
  KeyOf key_of_;
};

}  // namespace host::headless
