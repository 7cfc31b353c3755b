/*
 * Tests the CAppLog logger through the bytes it leaves in its log file. Each fixture points the
 * per-user folder hooks at a fresh temporary folder, records message boxes instead of showing
 * them, and clears the log, so a test reads back only what its own calls wrote. The cases pin down
 * the line format, the 511-byte message cap, and that only level 0 reaches the file. They also
 * cover the observer and debug sinks, whole lines under several threads, refusal to write through
 * a symlink, and the assertion macro's log line, box and answers. The path tests skip the fixture
 * so they can set their own folders.
 */
#include "platform/AppLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/os/dialog.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace {

// Reads raw bytes into a string, so comparisons see every CR LF and every multi-byte character
// exactly as written.
std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes = test::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

class AppLogTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so hooks_ gets an existing dir_. ClearFile runs in the
  // body, after all members exist, so the log starts empty inside the temporary folder.
  AppLogTest() : hooks_(dir_.path(), dir_.path()) { CAppLog::ClearFile(); }
  // Re-reads the file on every call, so a test can check the log between writes.
  std::string Log() const { return ReadText(dir_ / "TalvinOpus.log"); }

  test::TempDir dir_;
  // Points both folder paths the logger consults at the temporary folder for the fixture's
  // lifetime.
  test::ScopedFolderHooks hooks_;
  // Records boxes instead of showing them. boxes_-> gives the recorded list and takes queued
  // answers.
  test::ScopedBoxes boxes_;
};

TEST_F(AppLogTest, LineIsFileNameLineLevelAndMessageWithCrLf) {
  // Only the last path component is kept, and the message's trailing \n becomes CR LF.
  CAppLog("C:\\work\\platform\\Loader.cpp", 42, 0).Write("entry %d missing\n", 7);
  // A negative line number is printed as is. A message with no line end gets none added, so the
  // file ends right after "no break".
  CAppLog("Plain.cpp", -3, 0).Write("no break");
  EXPECT_EQ(Log(), "Loader.cpp(42): 0: entry 7 missing\r\nPlain.cpp(-3): 0: no break");
}

TEST_F(AppLogTest, SourceNameIsTakenAfterTheLastRealBackslash) {
  // 0x95 0x5C is one CP932 character whose trail byte looks like a backslash.
  struct Case {
    const char* file;
    const char* written;
  } cases[] = {
      {"a\\b\\c.cpp", "c.cpp"},         {"nofolder.cpp", "nofolder.cpp"},      {"dir\\", ""},
      {"\x95\x5C.cpp", "\x95\x5C.cpp"}, {"src\\\x95\x5C.cpp", "\x95\x5C.cpp"},
  };
  // Each case clears the log first, so the expectation sees only its own line. For "dir\\" the
  // name after the last backslash is empty, giving "(1): 0: x".
  for (const Case& c : cases) {
    CAppLog::ClearFile();
    CAppLog(c.file, 1, 0).Write("x");
    EXPECT_EQ(Log(), std::string(c.written) + "(1): 0: x") << c.file;
  }
}

TEST_F(AppLogTest, OnlyLevelZeroReachesTheFile) {
  // Low and high non-zero levels alike stay out of the file, so the file filter admits zero alone
  // and not a range.
  for (uint8_t level : {1, 2, 200, 255}) CAppLog("f.cpp", 1, level).Write("trace\n");
  EXPECT_EQ(Log(), "");
  // The macro supplies its own file and line, so the level-0 check below matches only from the
  // closing parenthesis on.
  APP_LOG(1, "start-up step\n");
  EXPECT_EQ(Log(), "");
  APP_LOG(0, "error\n");
  EXPECT_NE(Log().find("): 0: error\r\n"), std::string::npos);
}

TEST_F(AppLogTest, LongMessageKeepsItsFirst511Bytes) {
  std::string message(600, 'm');
  CAppLog("f.cpp", 9, 0).Write("%s", message.c_str());
  // The prefix stays whole and the message is cut to 511 bytes. The cap applies to the formatted
  // message, not to the whole line, and no CR LF is added.
  EXPECT_EQ(Log(), "f.cpp(9): 0: " + std::string(511, 'm'));
}

// The boxes held back in a scene reach the log once each, with their count, when the
// scene ends; a box shown only once leaves no line.
TEST_F(AppLogTest, EndBoxSceneLogsEachHeldBackBoxWithItsCount) {
  // With once-per-scene on, a repeated box is held back after its first showing. The 61 identical
  // boxes show once and count 60 more, and the distinct "once" box shows too, making two shown
  // boxes.
  host::dialog::set_once_per_scene(true);
  for (int i = 0; i < 61; ++i)
    host::dialog::show(nullptr, "DATA\\data06.dll 12\r\nmissing", "read", host::dialog::Buttons::Ok,
                       host::dialog::Icon::None);
  host::dialog::show(nullptr, "once", "read", host::dialog::Buttons::Ok, host::dialog::Icon::None);
  CAppLog::EndBoxScene();
  host::dialog::set_once_per_scene(false);
  EXPECT_EQ(boxes_->count(), 2u);
  const std::string log = Log();
  // The logged form joins caption and text with " | " and turns the text's CR LF into " / ".
  EXPECT_NE(log.find("): 0: MessageBox repeated 60 more times: read | DATA\\data06.dll 12 / missing\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("once"), std::string::npos) << log;
  // The scene's boxes are forgotten: nothing more to write.
  CAppLog::ClearFile();
  CAppLog::EndBoxScene();
  EXPECT_EQ(Log(), "");
}

TEST_F(AppLogTest, ClearFileLeavesOnlyTheNewRunsLines) {
  APP_LOG(0, "first run\n");
  ASSERT_NE(Log(), "");
  CAppLog::ClearFile();
  // ClearFile empties the log rather than deleting it, so the file exists with zero bytes.
  EXPECT_TRUE(test::file_exists(dir_ / "TalvinOpus.log"));
  EXPECT_EQ(Log(), "");
  CAppLog("f.cpp", 2, 0).Write("second run\n");
  EXPECT_EQ(Log(), "f.cpp(2): 0: second run\r\n");
}

// A link in the log's place is never followed: the start puts a regular file in its
// place, as the save and the configuration do, and a link put there during the run
// takes no line; the file it leads to stays as it was.
TEST_F(AppLogTest, TheLogIsNeverWrittenThroughALink) {
  namespace fs = std::filesystem;
  const std::string log = dir_ / "TalvinOpus.log";
  // When at_start is true, the link exists before ClearFile, which must replace it with a regular
  // file. When false, the link appears after ClearFile, and the write must be dropped.
  for (const bool at_start : {true, false}) {
    SCOPED_TRACE(at_start ? "a link before the start" : "a link put there during the run");
    const std::string outside = dir_.write("elsewhere/precious.txt", "keep me\n");
    // The old entry is removed first, because create_symlink fails when the name is already taken.
    fs::remove(log);
    if (at_start) fs::create_symlink(outside, log);
    CAppLog::ClearFile();
    if (!at_start) {
      fs::remove(log);
      fs::create_symlink(outside, log);
    }
    CAppLog("f.cpp", 5, 0).Write("a line\n");
    EXPECT_EQ(ReadText(outside), "keep me\n");
    // Only the link made during the run is still there; the one made before the start was
    // replaced.
    EXPECT_EQ(fs::is_symlink(log), !at_start);
    if (at_start) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
      EXPECT_EQ(Log(), "f.cpp(5): 0: a line\r\n");
    }
  }
}

// Whatever line end a message brings, the file's line ends in one CR LF: a message
// that ends in "\r\n" already gets no second CR.
TEST_F(AppLogTest, EveryLineEndsInOneCrLf) {
  CAppLog("KeyControl.cpp", 94, 0).Write("directinput context create failed.\r\n");
  // Every inner \n becomes CR LF, not just the last one.
  CAppLog("f.cpp", 1, 0).Write("two\nlines\n");
  CAppLog("f.cpp", 2, 0).Write("mixed\r\nends\n");
  EXPECT_EQ(Log(),
            "KeyControl.cpp(94): 0: directinput context create failed.\r\n"
            "f.cpp(1): 0: two\r\nlines\r\n"
            "f.cpp(2): 0: mixed\r\nends\r\n");
}

TEST_F(AppLogTest, LinesFromSeveralThreadsStayWhole) {
  // This gives 600 lines in all, each long enough that an interleaved write would be seen as a
  // broken line.
  constexpr int kThreads = 4, kLines = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        CAppLog("t.cpp", t, 0).Write("thread %d line %03d %s\n", t, i, "................................");
    });
  for (std::thread& th : threads) th.join();

  std::string log = Log();
  size_t count = 0, at = 0;
  while (at < log.size()) {
    size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string line = log.substr(at, end - at);
    int t = -1, t2 = -1, i = -1;
    // All three numbers must parse; a fragment of a line fails here.
    ASSERT_EQ(std::sscanf(line.c_str(), "t.cpp(%d): 0: thread %d line %d", &t, &t2, &i), 3) << line;
    EXPECT_EQ(t, t2) << line;
    // Each line has one fixed length: the prefix with a one-digit thread and a three-digit index,
    // plus the 32 dots.
    EXPECT_EQ(line.size(), std::string("t.cpp(0): 0: thread 0 line 000 ").size() + 32) << line;
    ++count;
    // Skips the two-byte CR LF to reach the next line's start.
    at = end + 2;
  }
  EXPECT_EQ(count, static_cast<size_t>(kThreads * kLines));
}

struct Observed {
  int level;
  std::string text;
  bool operator==(const Observed&) const = default;
};
// This global keeps its contents across tests, so each observer test clears it first.
std::vector<Observed> g_observed;
void RecordObserved(int level, const char* text) { g_observed.push_back({level, text}); }
// An observer that logs itself, as a test helper forwarding lines might.
void ObserveAndLog(int level, const char* text) {
  RecordObserved(level, text);
  // The level-2 guard keeps the nested write from recursing, since that level-0 write is itself
  // observed.
  if (level == 2) CAppLog("obs.cpp", 1, 0).Write("seen %s", text);
}

TEST_F(AppLogTest, ObserverSeesEveryLevelAndOnlyLevelZeroReachesTheFile) {
  g_observed.clear();
  CAppLog::SetObserver(RecordObserved);
  // The observer gets only the level and the formatted message: no file name, no line, and line
  // ends left as they were.
  CAppLog("a\\f.cpp", 3, 1).Write("step %d\n", 4);
  CAppLog("f.cpp", 4, 0).Write("error\n");
  // The observer sees the 511-byte cut as well, so the cap is applied before both outputs.
  CAppLog("f.cpp", 5, 255).Write("%s", std::string(600, 'm').c_str());
  CAppLog::SetObserver(nullptr);
  // After the observer is removed, writes still reach the file but no longer reach g_observed.
  CAppLog("f.cpp", 6, 0).Write("unseen\n");

  std::vector<Observed> want = {{1, "step 4\n"}, {0, "error\n"}, {255, std::string(511, 'm')}};
  EXPECT_EQ(g_observed, want);
  EXPECT_EQ(Log(), "f.cpp(4): 0: error\r\nf.cpp(6): 0: unseen\r\n");
}

TEST_F(AppLogTest, ObserverMayWriteALineItself) {
  g_observed.clear();
  CAppLog::SetObserver(ObserveAndLog);
  CAppLog("f.cpp", 1, 2).Write("trace");
  CAppLog::SetObserver(nullptr);
  // The nested write is observed after the outer one, in call order, and only that level-0 line is
  // in the file.
  EXPECT_EQ(g_observed, (std::vector<Observed>{{2, "trace"}, {0, "seen trace"}}));
  EXPECT_EQ(Log(), "obs.cpp(1): 0: seen trace");
}

std::vector<std::string> g_debug;
// Stores one entry per call the logger makes to the debug sink.
void RecordDebug(const char* text) { g_debug.emplace_back(text); }

TEST(AppLogPath, PerUserPathTooLongForTheLogPathTurnsFileLoggingOff) {
  test::TempDir dir;
  // 260 bytes with the file name do not fit; a cut path would name another file.
  std::string folder = dir.path() + "/" + std::string(250 - dir.path().size(), 'u');
  dir.mkdirs(folder.substr(dir.path().size() + 1));
  test::ScopedFolderHooks hooks(folder, folder);
  g_debug.clear();
  CAppLog::SetDebugSink(RecordDebug);
  CAppLog::ClearFile();
  EXPECT_FALSE(CAppLog::FileLoggingEnabled());
  // With file logging off, a level-0 line goes to the debug sink in one piece, keeping its \n
  // rather than CR LF.
  CAppLog("f.cpp", 5, 0).Write("kept for the debugger\n");
  CAppLog::SetDebugSink(nullptr);
  ASSERT_EQ(g_debug.size(), 1u);
  EXPECT_EQ(g_debug[0], "f.cpp(5): 0: kept for the debugger\n");
  EXPECT_TRUE(test::read_file(folder + "/TalvinOpus.log").empty());
}

// Without a per-user folder the log has no place: it is not written into the folder
// the program happens to run in (the one it was started from), but to the debugger.
TEST(AppLogPath, WithoutAPerUserFolderNoLogFileIsWritten) {
  test::TempDir dir;
  // The working folder is the temporary folder, so a fallback to it would leave a log file here.
  test::ScopedCwd cwd(dir.path());
  // Empty hooks stand for having no per-user folder.
  test::ScopedFolderHooks hooks("", "");
  g_debug.clear();
  CAppLog::SetDebugSink(RecordDebug);
  CAppLog::ClearFile();
  EXPECT_FALSE(CAppLog::FileLoggingEnabled());
  CAppLog("f.cpp", 1, 0).Write("here\n");
  CAppLog::SetDebugSink(nullptr);
  EXPECT_EQ(g_debug, std::vector<std::string>{"f.cpp(1): 0: here\n"});
  EXPECT_FALSE(test::file_exists(dir / "TalvinOpus.log"));
}

TEST(AppLogDebug, OutputDebugSendsThreePiecesWhateverTheLevel) {
  g_debug.clear();
  CAppLog::SetDebugSink(RecordDebug);
  // OutputDebug skips the level filter and makes three sink calls: the name, the line-and-level
  // prefix, and the message.
  CAppLog("x\\y.cpp", 8, 2).OutputDebug("v=%d\n", 3);
  CAppLog::SetDebugSink(nullptr);
  EXPECT_EQ(g_debug, (std::vector<std::string>{"y.cpp", "(8): 2: ", "v=3\n"}));
}

TEST(AppLogFormatLine, LongFormHasTimePlaceholderAndTab) {
  char out[128];
  // FormatLine takes the site from its arguments, but the level in the output, 1, comes from the
  // object.
  CAppLog log("ignored.cpp", 0, 1);
  // The call returns the buffer it was given.
  EXPECT_EQ(log.FormatLine(out, sizeof out, "a\\b\\site.cpp", 77, "text"), out);
  EXPECT_STREQ(out, "site.cpp(77):(time),1:\ttext\n");
  char small[8];
  // An 8-byte buffer keeps 7 characters and the terminator, and no error is reported.
  log.FormatLine(small, sizeof small, "site.cpp", 77, "text");
  EXPECT_STREQ(small, "site.cp");
}

TEST_F(AppLogTest, FormatLineAssertsOnABadLevel) {
  boxes_->push_answer(host::dialog::kIgnore);
  char out[64];
  // Level 3 lies outside 0..2, so FormatLine raises the assertion, and the queued Ignore answer
  // lets it continue.
  CAppLog("f.cpp", 1, 3).FormatLine(out, sizeof out, "s.cpp", 2, "t");
  ASSERT_EQ(boxes_->count(), 1u);
  EXPECT_NE(boxes_->text_utf8(0).find("exp=[m_nLevel >= 0 && m_nLevel <= 2]"), std::string::npos);
  EXPECT_NE(Log().find("ASSERT:m_nLevel >= 0 && m_nLevel <= 2"), std::string::npos);
}

TEST_F(AppLogTest, FailedAssertionLogsShowsTheBoxAndIgnoreGoesOn) {
  int x = 2;
  for (int answer : {host::dialog::kIgnore, host::dialog::kRetry}) {
    CAppLog::ClearFile();
    boxes_->clear();
    boxes_->push_answer(answer);
    // This is the line of the assertion just below, which both the log prefix and the box report.
    const int line = __LINE__ + 1;
    TALVIN_ASSERT(x == 1);
    // Retry without a debugger attached goes on as Ignore does.
    std::string prefix = std::string(TALVIN_SOURCE_FILE) + "(" + std::to_string(line) + "): 0: ";
    EXPECT_EQ(Log(), prefix + "ASSERT:x == 1");
    ASSERT_EQ(boxes_->count(), 1u);
    host::dialog::Box box = boxes_->boxes()[0];
    // The box text has three parts joined by CR LF: a heading, file:line, and the expression in
    // exp=[...].
    EXPECT_EQ(box.text, std::string("ASSERT\r\n") + TALVIN_SOURCE_FILE + ":" + std::to_string(line) +
                            "\r\nexp=[x == 1]");
    EXPECT_EQ(box.caption, "Talvin");
    EXPECT_EQ(box.buttons, host::dialog::Buttons::AbortRetryIgnore);
    EXPECT_EQ(box.owner, nullptr);
  }
  // A true assertion shows no box, so the count stays at the one left from the last round.
  TALVIN_ASSERT(x == 2);
  EXPECT_EQ(boxes_->count(), 1u);
}

TEST(AppLogDeathTest, AbortEndsTheProgramAtOnce) {
  // The threadsafe style re-runs the test binary for the death statement instead of relying on a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Answering Abort must raise SIGABRT. Reaching exit(0) would count as a normal exit and fail the
  // expectation.
  EXPECT_EXIT(
      {
        test::ScopedBoxes boxes;
        boxes->push_answer(host::dialog::kAbort);
        TALVIN_ASSERT(1 + 1 == 3);
        std::exit(0);  // not reached
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
