/*
 * Reads the headless run's settings from environment variables and parses the input script and
 * dump requests they name. read_options gathers the TALVIN_ variables into one Options, adding a
 * message to its errors for each bad variable instead of stopping at the first, and options()
 * reads them once and keeps the result. An input script is read through file::read_native_file
 * under a size limit and split into lines. parse_input_line turns each line into one or two
 * InputEvents, and the events are stably sorted by pass. parse_integer underlies every number:
 * decimal or 0x-hex, with overflow refused.
 */
#include "host/os/headless.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/os/file.h"

namespace host::headless {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so an item from a CRLF line or a padded
// list compares as written.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits on runs of space, tab and CR and never yields an empty word, so "  5  move" gives two
// words and a blank line gives none.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Built by appends: GCC 12 at -O3 takes "\"" + std::string(s) for an overlapping copy
// (a false -Wrestrict).
std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// An empty optional (no number at all) lies outside every range.
bool in_range(std::optional<int64_t> v, int64_t lo, int64_t hi) { return v && *v >= lo && *v <= hi; }

// A pass number as the scripts and dump specs give it: 1 or more.
std::optional<uint32_t> parse_pass(std::string_view s) {
  const auto v = parse_integer(s);
  if (!in_range(v, 1, std::numeric_limits<uint32_t>::max())) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

// An empty variable counts as unset, so NAME= behaves as if NAME were absent.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// The start-up makes the install folder the current folder; a file named by a switch
// is meant from the folder the program was started in, so it is fixed before that.
std::string from_start_folder(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string here;
  // The buffer doubles from 256 bytes up to 1 MiB while getcwd reports ERANGE. For start folder
  // /home/u, "out.png" becomes "/home/u/out.png", and at the root it becomes "/out.png", not
  // "//out.png".
  for (size_t cap = 256; cap <= (1u << 20); cap *= 2) {
    here.resize(cap);
    if (::getcwd(here.data(), here.size())) {
      // getcwd wrote a terminated string into the larger buffer; cut the string at that
      // terminator.
      here.resize(std::char_traits<char>::length(here.c_str()));
      return here == "/" ? "/" + path : here + "/" + path;
    }
    if (errno != ERANGE) break;
  }
  return path;  // no current folder to tell: left as given
}

}  // namespace

std::optional<int64_t> parse_integer(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint64_t base = 10;
  // The prefix needs a digit after it: "0x" alone stays decimal and then fails on the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  // The magnitude is gathered unsigned and checked before each step, so no digit
  // string can overflow it; the negative side holds one more than the positive.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
  uint64_t value = 0;
  for (char c : s) {
    uint64_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint64_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<uint64_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<uint64_t>(c - 'A' + 10);
    else
      return std::nullopt;
    // value * base + d stays within limit exactly when value <= (limit - d) / base. For example,
    // 922337203685477580 followed by the digit 7 gives INT64_MAX, while the digit 8 is refused.
    if (value > (limit - d) / base) return std::nullopt;
    value = value * base + d;
  }
  if (!negative) return static_cast<int64_t>(value);
  // -(2^63) has no positive counterpart: negate in unsigned arithmetic.
  return value == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
}

bool parse_dump_spec(std::string_view spec, std::vector<DumpRequest>* out, std::string* error) {
  std::vector<DumpRequest> result;
  size_t start = 0;
  // The test is <=, so the empty item after a trailing comma is parsed too and fails: "3:a.png,"
  // is an error.
  while (start <= spec.size()) {
    size_t end = spec.find(',', start);
    if (end == std::string_view::npos) end = spec.size();
    const std::string_view item = trim(spec.substr(start, end - start));
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      *error = "dump request " + quoted(item) + " is not PASS:FILE.png";
      return false;
    }
    const auto pass = parse_pass(trim(item.substr(0, colon)));
    if (!pass) {
      *error = "dump request " + quoted(item) + " has no pass number of 1 or more";
      return false;
    }
    const std::string_view file = trim(item.substr(colon + 1));
    // At least one character must come before ".png", and the test is case-sensitive, so "x.PNG"
    // is refused.
    if (file.size() < 5 || file.substr(file.size() - 4) != ".png") {
      *error = "dump request " + quoted(item) + " names no .png file";
      return false;
    }
    // *out is assigned only after every item passes, so a failing spec leaves it as it was.
    result.push_back(DumpRequest{*pass, std::string(file)});
    start = end + 1;
  }
  *out = std::move(result);
  return true;
}

bool parse_input_line(std::string_view line, std::vector<InputEvent>* out, std::string* error) {
  // Everything from '#' on is ignored; a blank or comment-only line succeeds and adds no event.
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string_view> w = words(line);
  if (w.empty()) return true;
  InputEvent e;
  const auto pass = parse_pass(w[0]);
  if (!pass) {
    *error = "the pass " + quoted(w[0]) + " is not a number of 1 or more";
    return false;
  }
  e.pass = *pass;
  if (w.size() < 2) {
    *error = "an event is missing after the pass";
    return false;
  }
  const std::string_view verb = w[1];
  // A real pointer also leaves the picture: onto the letterbox's border, off the
  // window, anywhere on the desktop. So a point may lie outside the 640 x 480 picture,
  // as far as a desktop coordinate reaches; it must be a number all the same.
  auto point = [&](size_t first) {
    // The caller has already checked the word count, so both indexes exist.
    const auto x = parse_integer(w[first]), y = parse_integer(w[first + 1]);
    if (!in_range(x, kPointMin, kPointMax) || !in_range(y, kPointMin, kPointMax)) {
      *error = "the point " + std::string(w[first]) + " " + std::string(w[first + 1]) +
               " is not two whole numbers from " + std::to_string(kPointMin) + " to " +
               std::to_string(kPointMax);
      return false;
    }
    e.x = static_cast<int32_t>(*x), e.y = static_cast<int32_t>(*y);
    return true;
  };
  auto count = [&](size_t lo, size_t hi, const char* form) {
    if (w.size() < lo || w.size() > hi) {
      *error = std::string("expected \"") + form + "\"";
      return false;
    }
    return true;
  };
  if (verb == "move") {
    // count runs before point through ||, so point never indexes past the words.
    if (!count(4, 4, "<pass> move <x> <y>") || !point(2)) return false;
    e.kind = EventKind::Move;
    out->push_back(e);
    return true;
  }
  if (verb == "down" || verb == "up" || verb == "click") {
    const std::string form = "<pass> " + std::string(verb) + " <x> <y> [left|right|middle]";
    if (!count(4, 5, form.c_str()) || !point(2)) return false;
    // Without a fifth word, the button keeps the value e was built with.
    if (w.size() == 5) {
      if (w[4] == "left")
        e.button = Button::Left;
      else if (w[4] == "right")
        e.button = Button::Right;
      else if (w[4] == "middle")
        e.button = Button::Middle;
      else {
        *error = "unknown button " + quoted(w[4]) + " (left, right or middle)";
        return false;
      }
    }
    if (verb == "click") {
      // The release goes to the next pass, which would wrap to 0 at the largest pass.
      if (e.pass == std::numeric_limits<uint32_t>::max()) {
        *error = "a click needs a following pass for its release";
        return false;
      }
      // One click becomes two events at the same point and button: "5 click 10 20" gives Down at
      // pass 5 and Up at pass 6.
      e.kind = EventKind::Down;
      out->push_back(e);
      e.kind = EventKind::Up;
      ++e.pass;
      out->push_back(e);
      return true;
    }
    e.kind = verb == "down" ? EventKind::Down : EventKind::Up;
    out->push_back(e);
    return true;
  }
  if (verb == "key") {
    if (!count(4, 4, "<pass> key <scan> down|up")) return false;
    const auto scan = parse_integer(w[2]);
    if (!in_range(scan, 1, 255)) {
      *error = "the scan code " + quoted(w[2]) + " is not 1 to 255";
      return false;
    }
    if (w[3] != "down" && w[3] != "up") {
      *error = "a key goes \"down\" or \"up\", not " + quoted(w[3]);
      return false;
    }
    e.kind = EventKind::Key;
    e.scan = static_cast<int32_t>(*scan);
    e.down = w[3] == "down";
    out->push_back(e);
    return true;
  }
  if (verb == "wheel") {
    if (!count(3, 3, "<pass> wheel <notches>")) return false;
    const auto n = parse_integer(w[2]);
    // One message carries at most 272 notches of 120 in its signed 16-bit delta.
    if (!in_range(n, -272, 272) || *n == 0) {
      *error = "the wheel turn " + quoted(w[2]) + " is not a non-zero count of -272 to 272 notches";
      return false;
    }
    e.kind = EventKind::Wheel;
    e.notches = static_cast<int32_t>(*n);
    out->push_back(e);
    return true;
  }
  if (verb == "close") {
    if (!count(2, 2, "<pass> close")) return false;
    e.kind = EventKind::Close;
    out->push_back(e);
    return true;
  }
  *error = "unknown event " + quoted(verb) + " (move, down, up, click, key, wheel or close)";
  return false;
}

bool parse_input_script(std::string_view text, std::string_view name, std::vector<InputEvent>* out,
                        std::string* error) {
  std::vector<InputEvent> events;
  int line_no = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line_no;
    // Marks where this line's events begin, so only they get its line number.
    const size_t before = events.size();
    std::string what;
    // Lines count from 1. A final line without '\n' still counts, and text ending in '\n' adds no
    // empty line, since the loop stops once start reaches the end.
    if (end - start > kInputLineMaxBytes) {
      *error = std::string(name) + ":" + std::to_string(line_no) + ": the line is longer than " +
               std::to_string(kInputLineMaxBytes) + " bytes";
      return false;
    }
    // The message is prefixed with the name and line, as in "run.txt:7: unknown event ...".
    if (!parse_input_line(text.substr(start, end - start), &events, &what)) {
      *error = std::string(name) + ":" + std::to_string(line_no) + ": " + what;
      return false;
    }
    for (size_t i = before; i < events.size(); ++i) events[i].line = line_no;
    start = end + 1;
  }
  // The sort is stable, so events of one pass keep script order. With "2 click 1 1" and then "3
  // key 30 down", the click's Up at pass 3 comes before the key.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.pass < b.pass; });
  *out = std::move(events);
  return true;
}

bool read_input_script(const std::string& native_file, std::vector<InputEvent>* out, std::string* error) {
  std::string text;
  const file::ReadStatus status = file::read_native_file(native_file, kInputScriptMaxBytes, &text);
  if (status != file::ReadStatus::Ok) {
    *error = native_file + " " + file::describe(status, kInputScriptMaxBytes);
    return false;
  }
  return parse_input_script(text, native_file, out, error);
}

Options read_options() {
  Options o;
  // Only "1" and "0" are accepted; any other value is reported and headless keeps its starting
  // value.
  if (const char* v = env("TALVIN_HEADLESS")) {
    const std::string_view h = v;
    if (h == "1")
      o.headless = true;
    else if (h != "0")
      o.errors.push_back(std::string("TALVIN_HEADLESS=") + v + ": not 1 (headless) or 0 (in a window)");
  }
  if (const char* v = env("TALVIN_FRAMES")) {
    const auto n = parse_pass(v);
    if (n)
      o.frames = *n;
    else
      o.errors.push_back(std::string("TALVIN_FRAMES=") + v + ": not a pass count of 1 or more");
  }
  if (const char* v = env("TALVIN_INPUT")) o.input_file = from_start_folder(v);
  if (const char* v = env("TALVIN_DUMP")) {
    std::string what;
    if (!parse_dump_spec(v, &o.dumps, &what)) o.errors.push_back(std::string("TALVIN_DUMP: ") + what);
    // Runs whether or not parsing failed, over whatever dumps holds, turning relative names into
    // start-folder paths.
    for (DumpRequest& d : o.dumps) d.file = from_start_folder(d.file);
  }
  // Accepts -32768 to 32767, decimal or hex: "0x7fff" gives 32767 and "40000" is reported. An
  // unset variable leaves the slot empty.
  auto number = [&](const char* name, std::optional<int32_t>* slot) {
    const char* v = env(name);
    if (!v) return;
    const auto n = parse_integer(v);
    if (in_range(n, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()))
      *slot = static_cast<int32_t>(*n);
    else
      o.errors.push_back(std::string(name) + "=" + v + ": not a number");
  };
  number("TALVIN_START_SCENE", &o.start_scene);
  number("TALVIN_START_SCRIPT", &o.start_script);
  // A scene on its own is fine; a script needs its scene.
  if (o.start_script && !o.start_scene) o.errors.push_back("TALVIN_START_SCRIPT needs TALVIN_START_SCENE");
  return o;
}

const Options& options() {
  // A function-local static is read once, on the first call, with initialization safe across
  // threads; later changes to the environment are never seen.
  static const Options o = read_options();
  return o;
}

}  // namespace host::headless
