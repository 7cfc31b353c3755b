// The headless switches: input-script lines, dump requests, the options read from the
// environment, the pass clock and the input player.
#include "host/os/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include "host/os/headless_input.h"
#include "host/os/time.h"
#include "host/os/window.h"
#include "tests/support/TempDir.h"

namespace hl = host::headless;

namespace {

// A script line and the events its parse must yield, in order; only the fields that ExpectSame
// compares are checked.
struct GoodLine {
  const char* line;
  std::vector<hl::InputEvent> events;  // line numbers not compared
};

// Sets only pass and kind; every other field keeps InputEvent's own default, so the parser must
// leave fields an event kind does not use at those same defaults for ExpectSame to pass.
hl::InputEvent Ev(uint32_t pass, hl::EventKind kind) {
  hl::InputEvent e;
  e.pass = pass;
  e.kind = kind;
  return e;
}
// The button defaults to Left, so a pointer line that names no button is expected to parse as a
// left-button event.
hl::InputEvent Point(uint32_t pass, hl::EventKind kind, int32_t x, int32_t y,
                     hl::Button b = hl::Button::Left) {
  hl::InputEvent e = Ev(pass, kind);
  e.x = x, e.y = y, e.button = b;
  return e;
}
hl::InputEvent KeyEv(uint32_t pass, int32_t scan, bool down) {
  hl::InputEvent e = Ev(pass, hl::EventKind::Key);
  e.scan = scan, e.down = down;
  return e;
}
hl::InputEvent Wheel(uint32_t pass, int32_t n) {
  hl::InputEvent e = Ev(pass, hl::EventKind::Wheel);
  e.notches = n;
  return e;
}

// Compares every field but line, so the tables need not say which script line an event came from.
void ExpectSame(const hl::InputEvent& a, const hl::InputEvent& b) {
  EXPECT_EQ(a.pass, b.pass);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.button, b.button);
  EXPECT_EQ(a.scan, b.scan);
  EXPECT_EQ(a.down, b.down);
  EXPECT_EQ(a.notches, b.notches);
}

}  // namespace

TEST(HeadlessInput, GoodLinesGiveTheirEvents) {
  using K = hl::EventKind;
  // A click expands to two events: the press in its own pass and the release in the next, as "9
  // click" gives Down at pass 9 and Up at pass 10. Coordinates from -32768 to 32767 are taken even
  // when they lie outside the picture. Tabs and a trailing carriage return count as blanks, "0x1C"
  // reads as scan code 28, and a '#' starts a comment.
  const GoodLine cases[] = {
      {"", {}},
      {"   # only a comment", {}},
      {"5 move 10 20", {Point(5, K::Move, 10, 20)}},
      {"5 down 0 0", {Point(5, K::Down, 0, 0)}},
      {"7 up 639 479 right", {Point(7, K::Up, 639, 479, hl::Button::Right)}},
      {"\t3\tdown 1 2 middle\r", {Point(3, K::Down, 1, 2, hl::Button::Middle)}},
      {"9 click 320 240", {Point(9, K::Down, 320, 240), Point(10, K::Up, 320, 240)}},
      // Off the picture, as a real pointer goes: its border, beyond the window, the
      // desktop's far corners.
      {"5 move -150 -100", {Point(5, K::Move, -150, -100)}},
      {"5 move 640 480", {Point(5, K::Move, 640, 480)}},
      {"5 click -1 300 right",
       {Point(5, K::Down, -1, 300, hl::Button::Right), Point(6, K::Up, -1, 300, hl::Button::Right)}},
      {"5 up -32768 32767", {Point(5, K::Up, -32768, 32767)}},
      {"2 key 28 down", {KeyEv(2, 28, true)}},
      {"2 key 0x1C up # Return", {KeyEv(2, 28, false)}},
      {"4 wheel -3", {Wheel(4, -3)}},
      {"4 wheel 1", {Wheel(4, 1)}},
      {"11 close", {Ev(11, K::Close)}},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<hl::InputEvent> out;
    std::string error;
    // ASSERT ends the whole test at the first line that fails, and SCOPED_TRACE names that line in
    // the report.
    ASSERT_TRUE(hl::parse_input_line(c.line, &out, &error)) << error;
    ASSERT_EQ(out.size(), c.events.size());
    for (size_t i = 0; i < out.size(); ++i) ExpectSame(out[i], c.events[i]);
  }
}

TEST(HeadlessInput, BadLinesAreRefusedWithAReason) {
  struct Bad {
    const char* line;
    const char* says;  // part of the message
  };
  // Each says is only a fragment the message must contain. Coordinates one past either 16-bit
  // bound are refused, as are fractions, words, exponents and numbers too long for any integer.
  // Scan codes 0 and 300 are refused, and so are wheel counts 0 and 273. "4294967295 click" fails
  // because the release would need a pass after the largest 32-bit one.
  const Bad cases[] = {
      {"0 close", "pass"},  // passes count from 1
      {"-1 close", "pass"},
      {"x close", "pass"},
      {"5", "missing"},
      {"5 jump", "unknown event"},
      {"5 down 10", "expected"},
      {"5 down 10 20 left extra", "expected"},
      {"5 move 0 32768", "whole numbers"},
      {"5 click -32769 3", "whole numbers"},
      {"5 down 10.5 3", "whole numbers"},
      {"5 move left top", "whole numbers"},
      {"5 move 1e3 2", "whole numbers"},
      {"5 up 99999999999999999999 0", "whole numbers"},
      {"5 down 1 2 thumb", "unknown button"},
      {"5 key 300 down", "scan code"},
      {"5 key 0 down", "scan code"},
      {"5 key 28 pressed", "\"down\" or \"up\""},
      {"5 key 28", "expected"},
      {"5 wheel 0", "wheel"},
      {"5 wheel 273", "wheel"},
      {"5 wheel two", "wheel"},
      {"5 close now", "expected"},
      {"4294967295 click 1 1", "following pass"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<hl::InputEvent> out;
    std::string error;
    EXPECT_FALSE(hl::parse_input_line(c.line, &out, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // A refused line adds nothing to out, not even the first half of a click.
    EXPECT_TRUE(out.empty());
  }
}

TEST(HeadlessInput, AScriptIsSortedByPassAndABadLineIsNamedByFileAndLine) {
  std::vector<hl::InputEvent> out;
  std::string error;
  ASSERT_TRUE(hl::parse_input_script("# demo\n8 close\n3 click 1 2\n3 key 28 down\n", "in.txt", &out, &error))
      << error;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, hl::EventKind::Down);  // pass 3, in the file's order
  EXPECT_EQ(out[0].line, 3);
  EXPECT_EQ(out[1].kind, hl::EventKind::Key);
  EXPECT_EQ(out[2].kind, hl::EventKind::Up);  // pass 4, the click's release
  EXPECT_EQ(out[3].kind, hl::EventKind::Close);
  EXPECT_EQ(out[3].line, 2);

  out.clear();
  EXPECT_FALSE(hl::parse_input_script("1 close\n\n3 fly\n", "dir/in.txt", &out, &error));
  EXPECT_EQ(error.rfind("dir/in.txt:3: ", 0), 0u) << error;
  EXPECT_TRUE(out.empty());
}

// Text is read whole: an optional sign, then decimal or 0x hex. The smallest int64 is reachable
// only through a leading minus, since its magnitude has no positive int64 form. Anything left
// over, or a sign or "0x" with no digits, gives nullopt.
TEST(HeadlessNumbers, IntegersUpToTheInt64BoundsParseAndLargerOnesAreRefused) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const Case cases[] = {
      {"0", 0},
      {"-0x1c", -28},
      {"+12", 12},
      {"0x7FFFFFFFFFFFFFFF", kMax},
      {"9223372036854775807", kMax},
      {"-0x8000000000000000", kMin},
      {"-9223372036854775808", kMin},
      {"0x8000000000000000", std::nullopt},
      {"0xFFFFFFFFFFFFFFFF", std::nullopt},
      {"-0x8000000000000001", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"0x10000000000000000", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hl::parse_integer(c.text), c.value);
  }
  // Where the numbers are used, a value past the bound is refused like any bad one.
  std::vector<hl::InputEvent> out;
  std::string error;
  // A pass past the int64 bound is refused as a bad line, not truncated to 32 bits.
  EXPECT_FALSE(hl::parse_input_line("0x8000000000000000 close", &out, &error));
  EXPECT_FALSE(hl::parse_input_line("1 wheel 0xFFFFFFFFFFFFFFFF", &out, &error));
  EXPECT_TRUE(out.empty());
  // Three variables each hold a value past the bound, so read_options reports three separate
  // errors.
  test::ScopedEnv f("TALVIN_FRAMES", "0x8000000000000000"), s("TALVIN_START_SCENE", "0xFFFFFFFFFFFFFFFF"),
      d("TALVIN_DUMP", "0x8000000000000000:a.png");
  EXPECT_EQ(hl::read_options().errors.size(), 3u);
}

// A FIFO would block a read and /dev/zero never ends, so both are refused before reading. A
// directory is refused the same way. The size limit is checked on the file's size before any of it
// is read.
TEST(HeadlessInput, AScriptFileIsReadOnlyWhenItIsARegularFileOfBoundedSize) {
  test::TempDir dir;
  const std::string good = dir.write("good.txt", "2 close\n");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string sparse = dir / "huge.txt";
  // Truncating the freshly written empty file makes it one byte over the limit without writing any
  // data.
  ASSERT_EQ(::truncate(dir.write("huge.txt", "").c_str(), hl::kInputScriptMaxBytes + 1), 0);
  const std::string long_line =
      dir.write("long.txt", "1 close\n# " + std::string(hl::kInputLineMaxBytes, '-') + "\n");
  const std::string longest =
      dir.write("longest.txt", "1 close\n#" + std::string(hl::kInputLineMaxBytes - 1, '-') + "\n");
  struct Case {
    std::string file;
    const char* says;  // nullptr: read
  } cases[] = {
      {good, nullptr},
      {longest, nullptr},
      {dir / "fifo", "fifo is no regular file"},
      {"/dev/zero", "/dev/zero is no regular file"},
      {dir.path(), "is no regular file"},
      {sparse, "huge.txt is larger than 16777216 bytes"},
      {long_line, "long.txt:2: the line is longer than 4096 bytes"},
      {dir / "missing.txt", "missing.txt cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<hl::InputEvent> out;
    std::string error;
    // read_input_script returns true exactly in the cases where no error fragment is expected.
    EXPECT_EQ(hl::read_input_script(c.file, &out, &error), c.says == nullptr) << error;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(out.size(), 1u);
    }
  }
}

TEST(HeadlessDump, SpecsParseOrNameTheBadItem) {
  struct Case {
    const char* spec;
    bool ok;
    std::vector<std::pair<uint32_t, std::string>> dumps;
  };
  // Items are pass:file, separated by commas. A space after a comma is dropped, but spaces inside
  // a file name are kept. A hex pass is accepted and pass 0 is not. The file must end in .png and
  // have a name before it. An empty spec, a trailing comma or an empty item between commas fails
  // the whole spec.
  const Case cases[] = {
      {"5:a.png", true, {{5, "a.png"}}},
      {"5:/tmp/x y.png, 120:b.png", true, {{5, "/tmp/x y.png"}, {120, "b.png"}}},
      {"0x10:c.png", true, {{16, "c.png"}}},
      {"", false, {}},
      {"5", false, {}},
      {"a.png", false, {}},
      {"0:a.png", false, {}},
      {"x:a.png", false, {}},
      {"5:a.bmp", false, {}},
      {"5:.png", false, {}},
      {"5:a.png,", false, {}},
      {"5:a.png,,6:b.png", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::vector<hl::DumpRequest> out;
    std::string error;
    ASSERT_EQ(hl::parse_dump_spec(c.spec, &out, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_EQ(out.size(), c.dumps.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].pass, c.dumps[i].first);
      EXPECT_EQ(out[i].file, c.dumps[i].second);
    }
  }
}

TEST(HeadlessOptions, TheEnvironmentIsReadAndBadValuesAreReported) {
  struct Case {
    const char* headless;
    const char* frames;
    const char* dump;
    const char* scene;
    const char* script;
    size_t errors;
  };
  // TALVIN_HEADLESS accepts "1" and "0" only. Frames of 0, a start scene of 99999, and a start
  // script without a start scene each add one error. Every bad variable counts separately, so
  // "ten" and "x" give two.
  const Case cases[] = {
      {"1", "30", "30:a.png", "12", nullptr, 0},
      {"1", "30", nullptr, "3", "1", 0},
      {"0", nullptr, nullptr, nullptr, nullptr, 0},
      {"1", "0", nullptr, nullptr, nullptr, 1},
      {"1", "ten", "x", nullptr, nullptr, 2},
      {"1", nullptr, nullptr, nullptr, "4", 1},  // a script without a scene
      {"1", nullptr, nullptr, "99999", nullptr, 1},
      // Only the two documented values: "yes" is no way to ask for a window.
      {"yes", nullptr, nullptr, nullptr, nullptr, 1},
      {"true", nullptr, nullptr, nullptr, nullptr, 1},
      {"01", nullptr, nullptr, nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.frames ? c.frames : "-") << " " << (c.scene ? c.scene : "-"));
    test::ScopedEnv h("TALVIN_HEADLESS", c.headless), f("TALVIN_FRAMES", c.frames), d("TALVIN_DUMP", c.dump),
        s("TALVIN_START_SCENE", c.scene), n("TALVIN_START_SCRIPT", c.script), i("TALVIN_INPUT", "in.txt");
    const hl::Options o = hl::read_options();
    // Only the exact value "1" turns headless on.
    EXPECT_EQ(o.headless, std::string(c.headless) == "1");
    EXPECT_EQ(o.errors.size(), c.errors);
    // Relative files are meant from the folder the run starts in.
    EXPECT_EQ(o.input_file, std::filesystem::current_path() / "in.txt");
    // The options' values are checked only when reading raised no error.
    if (c.errors == 0) {
      EXPECT_EQ(o.frames.has_value(), c.frames != nullptr);
      EXPECT_EQ(o.start_scene.has_value(), c.scene != nullptr);
      EXPECT_EQ(o.start_script.has_value(), c.script != nullptr);
      ASSERT_EQ(o.dumps.size(), c.dump ? 1u : 0u);
      if (c.dump) {
        // A dump file is resolved against the starting folder just as the input file is.
        EXPECT_EQ(o.dumps[0].file, std::filesystem::current_path() / "a.png");
      }
    }
  }
}

// Files given with a full path stay as they are; relative ones hang off the folder the
// run started in, and stay there when the current folder changes later.
TEST(HeadlessOptions, FilesAreTakenFromTheStartingFolder) {
  // Absolute paths pass through unchanged, while "sub/b.png" is joined to the current folder.
  test::ScopedEnv h("TALVIN_HEADLESS", "1"), i("TALVIN_INPUT", "/abs/in.txt"),
      d("TALVIN_DUMP", "2:/abs/a.png,3:sub/b.png");
  const hl::Options o = hl::read_options();
  EXPECT_EQ(o.input_file, "/abs/in.txt");
  ASSERT_EQ(o.dumps.size(), 2u);
  EXPECT_EQ(o.dumps[0].file, "/abs/a.png");
  EXPECT_EQ(o.dumps[1].file, std::filesystem::current_path() / "sub/b.png");
}

TEST(PassClock, PassesAreOneFrameApartAndOnlyTheMainThreadMovesTime) {
  // The clock starts at 1000. begin_pass(n, 16) moves it up to 1000 + 16n, so pass 1 starts at
  // 1016.
  host::time::PassClock clock(1000);
  clock.begin_pass(1, 16);
  // Each read on this thread returns the time and then adds 1 ms: 1016, then 1017, leaving 1018.
  // sleep_ms(5) then gives 1023.
  EXPECT_EQ(clock.now_ms(), 1016u);
  EXPECT_EQ(clock.now_ms(), 1017u);  // a read moves it, so a waiting loop ends
  clock.sleep_ms(5);
  EXPECT_EQ(clock.now_ms(), 1023u);
  clock.begin_pass(2, 16);
  EXPECT_EQ(clock.now_ms(), 1032u);

  // A pass that ran past its successor's start is not taken back.
  clock.sleep_ms(40);
  clock.begin_pass(3, 16);
  // After the read at 1032 the clock stands at 1033, and the 40 ms sleep takes it to 1073. Pass 3
  // would start at 1048, which is earlier, so the clock stays at 1073.
  EXPECT_EQ(clock.now_ms(), 1073u);

  uint32_t seen[2] = {0, 0};
  // The last read on the main thread left the clock at 1074. Reads and sleeps from this other
  // thread do not move it, so both readings and the main thread's next read all give 1074.
  std::thread other([&] {
    seen[0] = clock.now_ms();
    clock.sleep_ms(3);  // really sleeps, moves nothing
    seen[1] = clock.now_ms();
  });
  other.join();
  EXPECT_EQ(seen[0], 1074u);
  EXPECT_EQ(seen[1], 1074u);
  EXPECT_EQ(clock.now_ms(), 1074u);
}

TEST(InputPlayer, EventsBecomeWindowInputAtTheEndOfTheirPass) {
  host::window::ScriptedBackend window;
  std::vector<std::pair<int32_t, int32_t>> moves;
  std::vector<hl::InputEvent> events;
  std::string error;
  ASSERT_TRUE(
      hl::parse_input_script("2 click 100 50\n2 key 28 down\n3 wheel -2\n3 down 5 6 middle\n"
                             "4 close\n1 move 7 8\n",
                             "in", &events, &error));
  // The first callback records each pointer move. The second maps scan 28 to key index 0x0D and
  // every other scan to 0.
  hl::InputPlayer player(
      events, window, [&](int32_t x, int32_t y) { moves.emplace_back(x, y); },
      [](int32_t scan) -> uint8_t { return scan == 28 ? 0x0D : 0; });
  // Empties the window's message queue and returns what it held, oldest first.
  auto drain = [&] {
    std::vector<host::window::Message> out;
    host::window::Message m;
    while (window.poll(&m)) out.push_back(m);
    return out;
  };
  uint8_t keys[256];

  // deliver returns how many events of that pass it handled. The pass-1 move reaches only the move
  // callback and queues no message.
  EXPECT_EQ(player.deliver(1), 1u);
  EXPECT_TRUE(drain().empty());
  ASSERT_EQ(moves.size(), 1u);

  // Pass 2 holds the click's press and the key. Only the press becomes a message; the key shows in
  // read_keys as 0x80 at the mapped index.
  EXPECT_EQ(player.deliver(2), 2u);
  auto m = drain();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].id, host::window::kMsgButtonDown);
  EXPECT_EQ(m[0].wparam, host::window::kButtonLeft);
  EXPECT_EQ(moves.back(), std::make_pair(100, 50));
  window.read_keys(keys);
  EXPECT_EQ(keys[0x0D], 0x80);

  // Pass 3 holds the click's release, the wheel and the middle press. The release and the wheel
  // are queued as messages, while the middle press shows up in the key state.
  EXPECT_EQ(player.deliver(3), 3u);
  m = drain();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].id, host::window::kMsgButtonUp);
  EXPECT_EQ(m[1].id, host::window::kMsgMouseWheel);
  // The wheel count sits in the signed high 16 bits of wparam, 120 per notch, so -2 notches give
  // -240.
  EXPECT_EQ(static_cast<int16_t>(m[1].wparam >> 16), -240);
  window.read_keys(keys);
  EXPECT_EQ(keys[host::window::kVkMButton], 0x80);

  // The close arrives as a system command. Once every event has been delivered, finished() is
  // true.
  EXPECT_EQ(player.deliver(4), 1u);
  m = drain();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].id, host::window::kMsgSysCommand);
  EXPECT_EQ(m[0].wparam, host::window::kSysClose);
  EXPECT_TRUE(player.finished());
}

TEST(InputPlayer, EventsOfSkippedPassesAreDropped) {
  host::window::ScriptedBackend window;
  std::vector<hl::InputEvent> events;
  std::string error;
  ASSERT_TRUE(hl::parse_input_script("1 close\n3 close\n", "in", &events, &error));
  hl::InputPlayer player(
      events, window, [](int32_t, int32_t) {}, [](int32_t) -> uint8_t { return 0; });
  // Delivering pass 3 directly drops pass 1's close. Only one event is handled and exactly one
  // message is queued.
  EXPECT_EQ(player.deliver(3), 1u);
  host::window::Message m;
  ASSERT_TRUE(window.poll(&m));
  EXPECT_FALSE(window.poll(&m));
}

// Over a real window, a script's clicks come before the desktop's events, its keys
// add to those held on the keyboard (neither hides the other), and the pointer and
// everything else stay the real window's.
TEST(InputPlayer, OverARealWindowTheScriptAddsToTheDesktopsInput) {
  // The real backend already has a wheel message queued, key 0x25 held, and a 1280x960 client
  // area. The overlay adds the script's input on top of these.
  host::window::ScriptedBackend real;
  host::window::ScriptedOverlay window(real);
  real.push({host::window::kMsgMouseWheel, host::window::wheel_wparam(120), 0, 0});
  real.set_key(0x25, true);
  real.set_client_size(1280, 960);
  std::vector<hl::InputEvent> events;
  std::string error;
  ASSERT_TRUE(hl::parse_input_script("1 down 10 20\n1 key 28 down\n", "in", &events, &error));
  hl::InputPlayer player(
      events, window, [&](int32_t x, int32_t y) { window.warp_cursor(2 * x, 2 * y); },
      [](int32_t scan) -> uint8_t { return scan == 28 ? 0x0D : 0; });
  // Both script events of pass 1 are handled, the press and the key.
  EXPECT_EQ(player.deliver(1), 2u);

  host::window::Message m;
  // The script's press is polled before the real window's queued wheel, and both are seen.
  ASSERT_TRUE(window.poll(&m));
  EXPECT_EQ(m.id, host::window::kMsgButtonDown);
  ASSERT_TRUE(window.poll(&m));
  EXPECT_EQ(m.id, host::window::kMsgMouseWheel);
  EXPECT_FALSE(window.poll(&m));
  uint8_t keys[256];
  window.read_keys(keys);
  // The script's key and the real held key both read as 0x80.
  EXPECT_EQ(keys[0x0D], 0x80);
  EXPECT_EQ(keys[0x25], 0x80);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(real.cursor_client_pos(&x, &y));
  // The move callback warps the real cursor to twice the script's point, so 10,20 lands at 20,40.
  // The client size still comes from the real window.
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(20, 40));
  EXPECT_EQ(window.client_size().w, 1280);
}
