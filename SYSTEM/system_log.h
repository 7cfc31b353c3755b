// The core's log lines go to the program's log (only level 0 reaches the file) and,
// when one is installed, to an observer. The observer lets tests see the level-1
// lines (the slow-draw line, the start-up steps) that the file never holds.
#pragma once

#include "platform/AppLog.h"

using SystemLogSink = void (*)(int level, const char* text);

// Null removes the observer.
void System_SetLogSink(SystemLogSink sink);
void System_Log(const char* file, int line, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

#define SYSTEM_LOG(level, ...) System_Log(TALVIN_SOURCE_FILE, __LINE__, (level), __VA_ARGS__)
