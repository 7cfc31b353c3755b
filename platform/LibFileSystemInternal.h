// Pieces the archive readers share across their source files: the box a data file
// that cannot be opened shows, and the open, seek and read they all do the same way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/file.h"

namespace LibFileSystem::detail {

// "<path>のオープンに失敗！！" with the caption "読み込みエラー", the text cut to 255 bytes.
void open_failed_box(const char* path);

host::file::File open_for_reading(const char* path);

// Reads until count bytes are in or the file ends: the number read, or -1 when
// the very first read fails.
int64_t read_fully(host::file::File& file, void* buffer, size_t count);

// Whether the file now stands at position (from its start).
bool seek_to(host::file::File& file, int64_t position);

}  // namespace LibFileSystem::detail
