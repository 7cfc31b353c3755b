#include "host/os/headless_input.h"

namespace host::headless {

InputPlayer::InputPlayer(std::vector<InputEvent> events, window::ScriptedBackend& window, MovePointer move,
                         KeyOf key_of)
    : events_(std::move(events)), window_(window), move_(std::move(move)), key_of_(std::move(key_of)) {}

size_t InputPlayer::deliver(uint32_t pass) {
  // Events of passes already gone (a script that starts before the run does) are
  // dropped, not delivered late.
  while (next_ < events_.size() && events_[next_].pass < pass) ++next_;
  size_t n = 0;
  for (; next_ < events_.size() && events_[next_].pass == pass; ++next_, ++n) apply(events_[next_]);
  return n;
}

void InputPlayer::apply(const InputEvent& e) {
  using namespace window;
  switch (e.kind) {
    case EventKind::Move: move_(e.x, e.y); return;
    case EventKind::Down:
    case EventKind::Up: {
      move_(e.x, e.y);
      const bool down = e.kind == EventKind::Down;
      if (e.button == Button::Middle) {
        // The middle button is read from the key snapshot, not from messages.
        window_.set_key(kVkMButton, down);
        return;
      }
      window_.push(Message{down ? kMsgButtonDown : kMsgButtonUp,
                           e.button == Button::Left ? kButtonLeft : kButtonRight, 0, 0});
      return;
    }
    case EventKind::Key:
      if (const uint8_t vk = key_of_(e.scan)) window_.set_key(vk, e.down);
      return;
    case EventKind::Wheel: window_.push(Message{kMsgMouseWheel, wheel_wparam(e.notches * 120), 0, 0}); return;
    case EventKind::Close: window_.push(Message{kMsgSysCommand, kSysClose, 0, 0}); return;
  }
}

}  // namespace host::headless
