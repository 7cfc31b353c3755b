/*
 * Formats each log line once into 512 bytes, so longer text is cut. The line goes to the installed
 * observer, if there is one, and is then written to the program log with its source file, line and
 * level.
 */
#include "SYSTEM/system_log.h"

#include <cstdarg>
#include <cstdio>

namespace {
SystemLogSink g_sink = nullptr;
}

void System_SetLogSink(SystemLogSink sink) { g_sink = sink; }

void System_Log(const char* file, int line, int level, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (g_sink) g_sink(level, text);
  CAppLog(file, line, static_cast<uint8_t>(level)).Write("%s", text);
}
