#include "host/os/dialog.h"

#include <atomic>
#include <cstdio>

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
  return backend().show(box);
}

}  // namespace host::dialog
