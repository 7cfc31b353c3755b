// Message boxes. Texts and captions are CP932; the backend decides how they reach
// the user: the window toolkit's boxes, stderr when there is no display, or a
// record that tests read back.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host::dialog {

enum class Buttons { Ok, YesNo, AbortRetryIgnore };
enum class Icon { None, Error, Warning, Question, Information };
enum class Modality { Application, Task };
// The answers, numbered as the Windows box results the callers compare with.
enum Answer : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct Box {
  const void* owner = nullptr;  // the game window or null
  std::string text;             // CP932
  std::string caption;          // CP932
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  Modality modality = Modality::Application;
};

// The answer a box gets when nobody is asked: OK, Yes, and for the assertion box
// Abort (so a failed assertion in an unattended run ends it).
int default_answer(Buttons buttons);

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int show(const Box& box) = 0;
};

// Writes "MessageBox: <caption> | <text>" in UTF-8 to stderr and answers the default.
class StderrBackend : public Backend {
 public:
  int show(const Box& box) override;
};

// Keeps every box; answers from a queue, then the default.
class RecordBackend : public Backend {
 public:
  int show(const Box& box) override;
  void push_answer(int answer);
  std::vector<Box> boxes() const;
  void clear();
  // Caption and text of box i in UTF-8 (for readable test failures).
  std::string caption_utf8(size_t i) const;
  std::string text_utf8(size_t i) const;
  size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Box> boxes_;
  std::deque<int> answers_;
};

// The backend in use (stderr until start-up or a test installs another).
void set_backend(Backend* backend);  // nullptr restores stderr
Backend& backend();

// Once per scene: while on, a box whose caption and text equal those of a box shown
// since the last end_scene() is not shown again. It gets the answer the first one got
// (the default while that one is still open) and is counted instead. Off until the
// program turns it on, so a test sees every box it causes.
void set_once_per_scene(bool on);
struct Repeat {
  std::string caption, text;  // CP932
  uint32_t count = 0;         // how often it was held back
};
// Forgets the boxes shown so far; returns those held back at least once, in the
// order they were first shown.
std::vector<Repeat> end_scene();

// Shows a box through the current backend (see set_once_per_scene) and returns the
// answer.
int show(const void* owner, std::string_view text, std::string_view caption, Buttons buttons, Icon icon,
         Modality modality = Modality::Application);

}  // namespace host::dialog
