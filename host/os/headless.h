// The headless host mode: how a run without a display is set up, read once from the
// environment at start-up. Every TALVIN_* switch of the host layer is read here and
// nowhere else, so the rest of the program asks this module instead of getenv.
//
//   TALVIN_HEADLESS=1       memory presenter, dummy audio, boxes on stderr, virtual clock
//                           (0 or unset: a window; any other value is refused)
//   TALVIN_FRAMES=N         the main loop ends after N passes as if the window had quit
//   TALVIN_INPUT=FILE       scripted input by pass number (format below), in a window too
//   TALVIN_DUMP=N:F.png,..  the 640 x 480 render target written after pass N
//   TALVIN_START_SCENE=S    start in scene S instead of the logo,
//   TALVIN_START_SCRIPT=N   with scenario script N (the ending: the script it hands over to)
// A relative FILE is taken from the folder the program was started in (read_options
// makes it absolute, before the start-up changes the current folder).
//
// Input script: one event per line; '#' starts a comment, blank lines are skipped.
//   <pass> move <x> <y>                  pointer to (x, y) of the 640 x 480 picture
//   <pass> down <x> <y> [left|right|middle]
//   <pass> up <x> <y> [left|right|middle]
//   <pass> click <x> <y> [left|right|middle]   down on this pass, up on the next
//   <pass> key <scan> down|up             a key by its scan code (decimal or 0x..)
//   <pass> wheel <notches>                positive away from the user
//   <pass> close                          the window's close button
// An event of pass N happens between pass N and pass N + 1, so the frame step of
// pass N + 1 is the first to see it. Passes count from 1.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::headless {

struct DumpRequest {
  uint32_t pass = 0;
  std::string file;  // native path
};

enum class EventKind { Move, Down, Up, Key, Wheel, Close };
enum class Button { Left, Right, Middle };

// How far a script's point reaches: a desktop coordinate (16 bits on X11), outside
// the 640 x 480 picture as a real pointer may be.
constexpr int32_t kPointMin = -32768, kPointMax = 32767;

struct InputEvent {
  uint32_t pass = 0;
  EventKind kind = EventKind::Move;
  int32_t x = 0, y = 0;  // Move, Down, Up: game coordinates, maybe outside the picture
  Button button = Button::Left;
  int32_t scan = 0;     // Key
  bool down = false;    // Key
  int32_t notches = 0;  // Wheel
  int line = 0;         // where it was read, for messages
};

struct Options {
  bool headless = false;
  std::optional<uint32_t> frames;
  std::string input_file;
  std::vector<DumpRequest> dumps;
  std::optional<int32_t> start_scene;
  std::optional<int32_t> start_script;
  // Messages for values that cannot be used (each names its variable); a run with
  // any of them must not start.
  std::vector<std::string> errors;
};

// Reads the variables now (tests call this under their own environment).
Options read_options();
// The options of this run, read on the first call.
const Options& options();
inline bool enabled() { return options().headless; }

// "N:FILE[,N:FILE...]"; false with a message naming the bad item.
bool parse_dump_spec(std::string_view spec, std::vector<DumpRequest>* out, std::string* error);
// One line of an input script, its events appended to *out (none for blank and
// comment lines; two for a click). On false, *error says what is wrong (without the
// place: the caller adds file:line).
bool parse_input_line(std::string_view line, std::vector<InputEvent>* out, std::string* error);
// A whole script; events sorted by pass (stable, so a pass keeps the file's order).
// On false, *error is "<name>:<line>: <what>". A line may hold kInputLineMaxBytes.
bool parse_input_script(std::string_view text, std::string_view name, std::vector<InputEvent>* out,
                        std::string* error);
// The script file by its native path: a regular file of at most kInputScriptMaxBytes
// (a FIFO or a device is refused, not waited on or read without end), parsed as
// above. On false, *error names the file and what is wrong.
bool read_input_script(const std::string& native_file, std::vector<InputEvent>* out, std::string* error);

// Far beyond any real script (an event a frame for days, with comments).
constexpr size_t kInputScriptMaxBytes = 16u << 20;
constexpr size_t kInputLineMaxBytes = 4096;
// Decimal or 0x-hexadecimal integer, the whole text; nothing on anything else or on a
// value outside int64_t.
std::optional<int64_t> parse_integer(std::string_view text);

}  // namespace host::headless
