// File handles with the open rules of the Windows file API, over POSIX.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::file {

// Access rights as the callers pass them. kWriteData on its own is what the
// file object's error box tests for.
enum : uint32_t {
  kReadData = 0x0001,
  kWriteData = 0x0002,
  kAppendData = 0x0004,
  kGenericWrite = 0x40000000u,
  kGenericRead = 0x80000000u,
};

// Sharing is accepted and ignored: Linux has no mandatory locking.
enum : uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareDelete = 4 };

enum class Disposition : uint32_t {
  CreateNew = 1,         // fails when the file exists
  CreateAlways = 2,      // creates or empties
  OpenExisting = 3,      // fails when the file is missing
  OpenAlways = 4,        // opens or creates
  TruncateExisting = 5,  // empties an existing file
};

enum class Origin : uint32_t { Begin = 0, Current = 1, End = 2 };

// Error codes with the meanings the callers distinguish.
enum : uint32_t {
  kOk = 0,
  kNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kExists = 80,
  kOtherBase = 0x10000,  // kOtherBase + errno for everything else
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens or creates a file; on failure the result is closed and *error (when given)
  // holds the reason.
  static File open(std::string_view cp932_path, uint32_t access, uint32_t share, Disposition disposition,
                   uint32_t* error = nullptr);

  bool is_open() const { return fd_ >= 0; }
  // Bytes read (0 at the end), or -1.
  int64_t read(void* buffer, size_t count);
  // Bytes written, or -1.
  int64_t write(const void* buffer, size_t count);
  // The new position, or -1.
  int64_t seek(int64_t distance, Origin origin);
  // The file's size, or -1.
  int64_t size() const;
  bool sync();
  void close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

enum class Attr { Missing, Directory, Device, File, Other };
Attr attributes(std::string_view cp932_path);

// Creates one folder level. False when it exists already or cannot be made.
bool create_directory(std::string_view cp932_path, uint32_t* error = nullptr);
bool remove_file(std::string_view cp932_path);

// Replaces `path` by `bytes` so that a crash at any moment leaves either the old
// or the new file: a temporary file in the same folder, fsync, rename, fsync of
// the folder.
bool write_file_atomic(std::string_view cp932_path, const void* bytes, size_t count);

// The same for contents made piece by piece, so that no size of file has to be held
// in memory: fill(offset, buffer, count) puts bytes offset .. offset + count - 1 of
// the new file into buffer, in order, at most `piece` bytes at a time. A false from
// it abandons the replacement and leaves the old file as it was.
using FillPiece = std::function<bool(uint64_t offset, void* buffer, size_t count)>;
bool write_file_atomic(std::string_view cp932_path, uint64_t size, const FillPiece& fill,
                       size_t piece = size_t{1} << 16);

// Removes the temporary files that replacements of `path` (write_file_atomic) left
// in its folder when they never ended: the program was killed, or the machine went
// down. Only names such a replacement makes, only plain files of this user (never
// through a link), and only those no running write holds: a replacement keeps its
// temporary file locked (flock) from its creation to its rename, so a write of
// another copy of the program, or of another thread, is left alone. Returns the
// names removed.
std::vector<std::string> remove_stale_temporaries(std::string_view cp932_path);

// C stdio stream over the same path resolution (binary modes only).
std::FILE* open_stdio(std::string_view cp932_path, const char* mode);

// Appends text as a C run-time text-mode stream would, every line end written
// "\r\n": a '\n' gets its '\r', and a "\r\n" in the text stays one line end. Never
// through a link in the file's place. False when the file cannot be opened.
bool append_text_mode(std::string_view cp932_path, std::string_view text);

// Every open above, write_file_atomic included, refuses what is no regular file (a
// folder, FIFO, device or socket) without waiting on it: File::open with
// kAccessDenied, the others with false or null.

// A whole file by its native path (the program's own inputs, named by environment
// variables or in the user's configuration): only a regular file of at most `limit`
// bytes is read.
enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };
ReadStatus read_native_file(const std::string& native_path, size_t limit, std::string* out);
// What a status says about the file, for messages: "<file> " + describe(...).
std::string describe(ReadStatus status, size_t limit);

}  // namespace host::file
