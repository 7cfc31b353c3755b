#include "host/os/dialog.h"

#include <atomic>
#include <cstdio>
#include <optional>

#include "host/os/text.h"

namespace host::dialog {

int default_answer(Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo: return kYes;
    case Buttons::AbortRetryIgnore: return kAbort;
    case Buttons::Ok: break;
  }
  return kOk;
}

int StderrBackend::show(const Box& box) {
  // One write per box, so lines from several threads never interleave.
  std::string line =
      "MessageBox: " + text::cp932_to_utf8(box.caption) + " | " + text::cp932_to_utf8(box.text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return default_answer(box.buttons);
}

int RecordBackend::show(const Box& box) {
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.push_back(box);
  if (answers_.empty()) return default_answer(box.buttons);
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordBackend::push_answer(int answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(answer);
}

std::vector<Box> RecordBackend::boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

void RecordBackend::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.clear();
  answers_.clear();
}

std::string RecordBackend::caption_utf8(size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return i < boxes_.size() ? text::cp932_to_utf8(boxes_[i].caption) : std::string();
}

std::string RecordBackend::text_utf8(size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return i < boxes_.size() ? text::cp932_to_utf8(boxes_[i].text) : std::string();
}

size_t RecordBackend::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_.size();
}

namespace {

// The boxes of the scene so far. A damaged file read each frame would otherwise open
// a box each frame, thousands a scene, and each must be closed by hand.
struct Seen {
  std::string caption, text;
  int answer = 0;
  uint32_t repeats = 0;
};
std::atomic<bool> g_once_per_scene{false};
std::mutex g_seen_mutex;
std::vector<Seen> g_seen;

// The answer for a repeat of a box seen this scene; nothing for a box not seen yet,
// which is then entered with the default answer until it is closed.
std::optional<int> repeat_answer(const Box& box) {
  std::lock_guard<std::mutex> lock(g_seen_mutex);
  for (Seen& s : g_seen) {
    if (s.caption == box.caption && s.text == box.text) {
      ++s.repeats;
      return s.answer;
    }
  }
  g_seen.push_back(Seen{box.caption, box.text, default_answer(box.buttons), 0});
  return std::nullopt;
}

void remember_answer(const Box& box, int answer) {
  std::lock_guard<std::mutex> lock(g_seen_mutex);
  for (Seen& s : g_seen)
    if (s.caption == box.caption && s.text == box.text) s.answer = answer;
}

StderrBackend& stderr_backend() {
  static StderrBackend b;
  return b;
}
std::atomic<Backend*> g_backend{nullptr};
}  // namespace

void set_backend(Backend* backend) { g_backend.store(backend); }

Backend& backend() {
  Backend* b = g_backend.load();
  return b ? *b : stderr_backend();
}

int show(const void* owner, std::string_view text, std::string_view caption, Buttons buttons, Icon icon,
         Modality modality) {
  Box box;
  box.owner = owner;
  box.text = std::string(text);
  box.caption = std::string(caption);
  box.buttons = buttons;
  box.icon = icon;
  box.modality = modality;
  if (!g_once_per_scene.load()) return backend().show(box);
  if (const std::optional<int> answer = repeat_answer(box)) return *answer;
  const int answer = backend().show(box);
  remember_answer(box, answer);
  return answer;
}

void set_once_per_scene(bool on) { g_once_per_scene.store(on); }

std::vector<Repeat> end_scene() {
  std::lock_guard<std::mutex> lock(g_seen_mutex);
  std::vector<Repeat> out;
  for (const Seen& s : g_seen)
    if (s.repeats > 0) out.push_back(Repeat{s.caption, s.text, s.repeats});
  g_seen.clear();
  return out;
}

}  // namespace host::dialog
