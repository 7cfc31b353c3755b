// The program's log file and its assertion box.
//
// A log site builds a record {file, line, level} and calls Write:
//     APP_LOG(0, "texture %d missing\n", n);
// Only level-0 lines reach the file; level 1 traces start-up and loading steps and
// is dropped. The file lives in the per-user folder and is emptied once per run by
// CAppLog::ClearFile, so it holds the current run's lines only.
#pragma once
#include <cstddef>
#include <cstdint>

// The name of the source file of a log site. The written line keeps only the text
// after the last backslash; a Linux build's paths use '/', so the bare file name
// is handed in where the compiler offers it.
#if defined(__FILE_NAME__)
#define TALVIN_SOURCE_FILE __FILE_NAME__
#else
#define TALVIN_SOURCE_FILE __FILE__
#endif

class CAppLog {
 public:
  CAppLog(const char* file, int32_t line, uint8_t level) : m_sFile(file), m_nLine(line), m_nLevel(level) {}
  virtual ~CAppLog() = default;

  // Sends the line to the debugger output, whatever the level.
  virtual void OutputDebug(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends "<file>(<line>): <level>: <message>" to the log file when the level is 0.
  // The message is cut to 511 bytes; no line break is added.
  virtual void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // "<file>(<line>):(time),<level>:\t<text>\n" into out (at most cap bytes with the
  // terminating zero); returns out.
  virtual char* FormatLine(char* out, size_t cap, const char* file, int32_t line, const char* text);

  // Builds the log path from the per-user folder and empties the file. Returns 0.
  // Without a per-user folder (or with one too long for the path) file logging is
  // off: level-0 lines go to the debugger output instead.
  static int ClearFile();
  // Shows "ASSERT\r\n<file>:<line>\r\nexp=[<expression>]" with Abort/Retry/Ignore and
  // returns the button chosen (host::dialog::kAbort, kRetry, kIgnore).
  static int AssertBox(const char* file, int32_t line, const char* expression);
  // What a failed check does: logs "ASSERT:<expression>" at level 0, shows the box,
  // ends the program at once on Abort, breaks into an attached debugger on Retry
  // and returns on Ignore (and on Retry without a debugger).
  static void AssertFailed(const char* file, int32_t line, const char* expression);

  // Ends the message boxes' scene (host::dialog::set_once_per_scene): each box that
  // was held back is written once at level 0, as
  // "MessageBox repeated <n> more times: <caption> | <text>" (line breaks of the text
  // as " / "), and the next scene shows every box again. The scene switch calls it,
  // and the program once more at its end.
  static void EndBoxScene();

  // The log file's path (CP932) and whether lines go to it. A per-user path too long
  // for the 260-byte path turns file logging off instead of naming another file.
  static const char* LogPath();
  static bool FileLoggingEnabled();

  // Where debugger output goes: stderr in UTF-8 unless replaced (tests record it).
  // Null restores stderr. The function gets one CP932 piece per call.
  using DebugSink = void (*)(const char* cp932_text);
  static void SetDebugSink(DebugSink sink);
  // A sink that drops everything. With it, a line that reaches no file and no
  // observer is not even formatted (the fuzz targets log on most of their inputs).
  static void DiscardDebugOutput(const char* cp932_text);

  // Sees every line written through Write, whatever its level and whether or not it
  // reaches the file: the message as Write formats it (first 511 bytes), without the
  // source name. Lets tests follow the level-1 steps the file never holds. Called on
  // the writing thread outside the log's lock, so it may log itself; null removes it.
  using Observer = void (*)(int level, const char* text);
  static void SetObserver(Observer observer);

 private:
  const char* m_sFile;
  int32_t m_nLine;
  uint8_t m_nLevel;
};

// A log line from the current source position.
#define APP_LOG(level, ...) CAppLog(TALVIN_SOURCE_FILE, __LINE__, (level)).Write(__VA_ARGS__)

// Checks a condition the code relies on; see CAppLog::AssertFailed for a failure.
#define TALVIN_ASSERT(expr)                                                  \
  do {                                                                       \
    if (!(expr)) CAppLog::AssertFailed(TALVIN_SOURCE_FILE, __LINE__, #expr); \
  } while (0)
