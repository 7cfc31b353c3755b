#include "platform/AppLog.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "host/os/dialog.h"
#include "host/os/file.h"
#include "host/os/text.h"
#include "platform/Hooks.h"

namespace {

constexpr size_t kPathCap = 260;     // the log path with its terminating zero
constexpr size_t kMessageCap = 512;  // a message keeps its first 511 bytes
constexpr int kThreshold = 0;        // lines above this level are dropped

// One lock for the path and every append: play threads log too, and a line must
// reach the file whole, never interleaved with another.
std::mutex g_mutex;
char g_log_path[kPathCap] = "TalvinOpus.log";
bool g_file_logging = true;

void StderrSink(const char* cp932_text) {
  std::string utf8 = host::text::cp932_to_utf8(cp932_text);
  std::fputs(utf8.c_str(), stderr);
}
CAppLog::DebugSink g_debug_sink = StderrSink;
// Read without the lock: Write hands the observer its line after letting the lock go.
std::atomic<CAppLog::Observer> g_observer{nullptr};

// The text after the last backslash (a trail byte 0x5C is no separator).
std::string_view FileName(const char* file) {
  if (!file) return {};
  std::string_view s(file);
  size_t at = host::text::cp932_find_last(s, '\\');
  return at == std::string_view::npos ? s : s.substr(at + 1);
}

// The three pieces of a line: source name, "(line): level: " and the message as the
// 512-byte buffer holds it.
struct LinePieces {
  std::string name;
  std::string head;
  char message[kMessageCap];
};

void BuildPieces(LinePieces& out, const char* file, int32_t line, uint8_t level, const char* format,
                 va_list args) {
  out.name = FileName(file);
  char head[40];
  std::snprintf(head, sizeof head, "(%d): %d: ", static_cast<int>(line), static_cast<int>(level));
  out.head = head;
  out.message[0] = '\0';
  if (format && std::vsnprintf(out.message, sizeof out.message, format, args) < 0) out.message[0] = '\0';
}

bool TracerAttached() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char row[256];
  long tracer = 0;
  while (std::fgets(row, sizeof row, f)) {
    if (std::strncmp(row, "TracerPid:", 10) == 0) {
      tracer = std::strtol(row + 10, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return tracer != 0;
}

}  // namespace

int CAppLog::ClearFile() {
  // Without a per-user folder the log has no place of its own: it is not written
  // into whatever folder the program was started from.
  std::string path;
  char folder[kPathCap] = {};
  const PlatformHooks& hooks = Platform_Hooks();
  if (hooks.get_user_folder && hooks.get_user_folder(folder, sizeof folder)) {
    folder[kPathCap - 1] = '\0';
    path = std::string(folder) + "\\TalvinOpus.log";
  }

  std::lock_guard<std::mutex> lock(g_mutex);
  g_file_logging = !path.empty() && path.size() < kPathCap;
  if (!g_file_logging) return 0;  // a cut path would name some other file
  std::memcpy(g_log_path, path.c_str(), path.size() + 1);
  // Emptied as the save and the configuration are written: a new file put in place,
  // so that a link there is replaced, never followed (failure ignored).
  host::file::write_file_atomic(g_log_path, nullptr, 0);
  return 0;
}

void CAppLog::Write(const char* format, ...) {
  Observer observer = g_observer.load();
  bool to_file = static_cast<int>(m_nLevel) <= kThreshold;
  if (to_file && !observer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_file_logging && g_debug_sink == &CAppLog::DiscardDebugOutput) return;  // a line for nobody
  }
  if (!to_file && !observer) return;

  LinePieces pieces;
  va_list args;
  va_start(args, format);
  BuildPieces(pieces, m_sFile, m_nLine, m_nLevel, format, args);
  va_end(args);

  if (to_file) {
    std::string line = pieces.name + pieces.head + pieces.message;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file_logging)
      host::file::append_text_mode(g_log_path, line);  // a file that cannot be opened drops the line
    else
      g_debug_sink(line.c_str());
  }
  if (observer) observer(m_nLevel, pieces.message);
}

void CAppLog::OutputDebug(const char* format, ...) {
  LinePieces pieces;
  va_list args;
  va_start(args, format);
  BuildPieces(pieces, m_sFile, m_nLine, m_nLevel, format, args);
  va_end(args);

  std::lock_guard<std::mutex> lock(g_mutex);
  g_debug_sink(pieces.name.c_str());
  g_debug_sink(pieces.head.c_str());
  g_debug_sink(pieces.message);
}

char* CAppLog::FormatLine(char* out, size_t cap, const char* file, int32_t line, const char* text) {
  const char* sFile = file;
  if (!sFile) AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "sFile");
  if (m_nLevel > 2) AssertFailed(TALVIN_SOURCE_FILE, __LINE__, "m_nLevel >= 0 && m_nLevel <= 2");
  if (!out || cap == 0) return out;
  std::string name(FileName(sFile));
  std::snprintf(out, cap, "%s(%d):%s,%d:\t%s\n", name.c_str(), static_cast<int>(line), "(time)",
                static_cast<int>(m_nLevel), text ? text : "");
  return out;
}

int CAppLog::AssertBox(const char* file, int32_t line, const char* expression) {
  const char* f = file ? file : "";
  const char* e = expression ? expression : "";
  // Room for a long path and a long expression; anything longer is cut.
  char text[2048];
  std::snprintf(text, sizeof text, "ASSERT\r\n%s:%d\r\nexp=[%s]", f, static_cast<int>(line), e);
  return host::dialog::show(nullptr, text, "Talvin", host::dialog::Buttons::AbortRetryIgnore,
                            host::dialog::Icon::None);
}

void CAppLog::AssertFailed(const char* file, int32_t line, const char* expression) {
  CAppLog(file, line, 0).Write("ASSERT:%s", expression ? expression : "");
  int answer = AssertBox(file, line, expression);
  if (answer == host::dialog::kAbort) std::abort();  // no clean-up, nothing saved
  // A break without a debugger would end the program; then Retry goes on like Ignore.
  if (answer == host::dialog::kRetry && TracerAttached()) std::raise(SIGTRAP);
}

void CAppLog::EndBoxScene() {
  for (const host::dialog::Repeat& r : host::dialog::end_scene()) {
    std::string text;
    for (size_t i = 0; i < r.text.size(); ++i) {
      if (r.text[i] == '\r' && i + 1 < r.text.size() && r.text[i + 1] == '\n') continue;
      if (r.text[i] == '\r' || r.text[i] == '\n')
        text += " / ";
      else
        text += r.text[i];
    }
    CAppLog(TALVIN_SOURCE_FILE, __LINE__, 0)
        .Write("MessageBox repeated %u more times: %s | %s\n", r.count, r.caption.c_str(), text.c_str());
  }
}

const char* CAppLog::LogPath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_log_path;
}

bool CAppLog::FileLoggingEnabled() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_file_logging;
}

void CAppLog::SetDebugSink(DebugSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_debug_sink = sink ? sink : StderrSink;
}

void CAppLog::SetObserver(Observer observer) { g_observer.store(observer); }

void CAppLog::DiscardDebugOutput(const char*) {}
