/*
 * Implements the scripted window backend, the overlay that merges a script with a real backend,
 * and the application message queue. Posted messages wait in a mutex-guarded deque, which
 * next_message empties before it asks the current backend. When no backend is installed, the
 * built-in scripted one is used.
 */
#include "host/os/window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host::window {

// ---- Scripted backend ----------------------------------------------------------

bool ScriptedBackend::create(const std::string& title_utf8, int32_t, int32_t, int32_t w, int32_t h) {
  title_ = title_utf8;
  client_ = {w, h};
  style_ = Style::Windowed;
  exists_ = true;
  return true;
}

bool ScriptedBackend::poll(Message* out) {
  if (events_.empty()) return false;
  *out = events_.front();
  events_.pop_front();
  return true;
}

int ScriptedBackend::set_style(Style style, int32_t, int32_t, int32_t w, int32_t h) {
  style_calls.push_back(style);
  // A nonzero test error is returned and leaves style and client size as they were, though the
  // call is still recorded.
  if (style_error_) return style_error_;
  style_ = style;
  // Full screen takes the desktop size and ignores w and h, so a 1920x1080 desktop gives a
  // 1920x1080 client.
  client_ = style == Style::FullScreen ? desktop_ : Size{w, h};
  return 0;
}

bool ScriptedBackend::cursor_client_pos(int32_t* x, int32_t* y) const {
  if (!cursor_known_) return false;
  *x = cx_;
  *y = cy_;
  return true;
}

void ScriptedBackend::warp_cursor(int32_t x, int32_t y) {
  warps.emplace_back(x, y);
  cursor_known_ = true;
  cx_ = x;
  cy_ = y;
}

void ScriptedBackend::read_keys(uint8_t out[256]) const { std::memcpy(out, keys_, 256); }

void ScriptedBackend::set_key(uint8_t vk, bool down) {
  const uint8_t state = down ? 0x80 : 0;
  // Only real transitions are logged: pressing a key that is already down adds no change.
  if (keys_[vk] == state) return;
  keys_[vk] = state;
  key_changes_.push_back(KeyChange{vk, down});
}

void ScriptedBackend::take_key_changes(std::vector<KeyChange>* out) {
  // Clearing before the swap leaves the backend's list empty, so each change is handed out once.
  out->clear();
  out->swap(key_changes_);
}

void ScriptedOverlay::take_key_changes(std::vector<KeyChange>* out) {
  real_.take_key_changes(out);
  std::vector<KeyChange> scripted;
  ScriptedBackend::take_key_changes(&scripted);
  // Real changes come before scripted ones; the two sources are not interleaved by time.
  out->insert(out->end(), scripted.begin(), scripted.end());
}

void ScriptedOverlay::read_keys(uint8_t out[256]) const {
  real_.read_keys(out);
  uint8_t scripted[256];
  ScriptedBackend::read_keys(scripted);
  // A key counts as down when either source holds bit 7.
  for (int vk = 0; vk < 256; ++vk) out[vk] |= scripted[vk];
}

namespace {

std::mutex g_queue_mutex;
std::deque<Message> g_queue;
Backend* g_backend = nullptr;

}  // namespace

ScriptedBackend& headless_backend() {
  static ScriptedBackend b;
  return b;
}

void set_backend(Backend* backend) { g_backend = backend; }

Backend& backend() { return g_backend ? *g_backend : headless_backend(); }

void post(uint32_t id, uintptr_t wparam, intptr_t lparam) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_queue.push_back(Message{id, wparam, lparam, 0});
}

void post_quit() { post(kMsgQuit); }

bool next_message(Message* out) {
  {
    std::lock_guard<std::mutex> lock(g_queue_mutex);
    if (!g_queue.empty()) {
      *out = g_queue.front();
      g_queue.pop_front();
      return true;
    }
  }
  // The lock is already released here, so posting threads never wait on the backend's poll.
  return backend().poll(out);
}

void clear_queue() {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_queue.clear();
}

}  // namespace host::window
