#include "host/os/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "host/os/path.h"

namespace host::file {
namespace {

// A replacement's temporary file beside its target: "." + name + ".tmp-" and six
// letters or digits (mkostemp's).
constexpr std::string_view kTempPrefix = ".";
constexpr std::string_view kTempSuffix = ".tmp-";

std::string parent_of(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

bool is_directory(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t error_from_errno(int e, const std::string& native) {
  switch (e) {
    case ENOENT:
      // Windows tells a missing file from a missing folder on the way.
      return is_directory(parent_of(native)) ? kNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:  // no regular file (open_regular)
    case EROFS:
    case ETXTBSY: return kAccessDenied;
    case EEXIST: return kExists;
    default: return kOtherBase + static_cast<uint32_t>(e);
  }
}

void set_error(uint32_t* error, uint32_t value) {
  if (error) *error = value;
}

// Writes all bytes, resuming after interruptions and partial writes.
bool write_all(int fd, const void* bytes, size_t count) {
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t n = ::write(fd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// The process's file-creation mask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t current_umask() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

// Opens `native` and keeps the descriptor only when it is a regular file. The open
// itself never waits: a FIFO would block it until a writer or reader came, and a
// device would hand out bytes without end. On refusal returns -1 with errno set
// (EISDIR for a folder, ENXIO for anything else that is no regular file).
int open_regular(const std::string& native, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  const int e = ::fstat(fd, &st) != 0 ? errno
                : S_ISDIR(st.st_mode) ? EISDIR
                : S_ISREG(st.st_mode) ? 0
                                      : ENXIO;
  if (e != 0) {
    ::close(fd);
    errno = e;
    return -1;
  }
  // Regular files ignore the flag, but the descriptor may be handed to stdio.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The same file on both sides: a name still leads to what the descriptor holds.
bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates a replacement's temporary file from the template in *temp (mkostemp's
// "XXXXXX" at its end) and locks it (flock) for the whole write: the lock tells a
// sweep (remove_stale_temporaries) that a running writer still holds the file. A
// sweep may take the file in the moment between its creation and the lock; then the
// name leads elsewhere or nowhere once the lock is ours, and a fresh name is tried.
int create_held_temporary(std::string* temp) {
  constexpr int kAttempts = 8;
  const std::string pattern = *temp;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *temp = pattern;
    const int fd = ::mkostemp(temp->data(), O_CLOEXEC);
    if (fd < 0) return -1;
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // A file system that keeps no locks refuses the sweep's too, so that a sweep
    // there removes nothing: the write goes on without it.
    if (locked != 0) return fd;
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(temp->c_str(), &named) == 0 && same_file(held, named)) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::open(std::string_view cp932_path, uint32_t access, uint32_t /*share*/, Disposition disposition,
                uint32_t* error) {
  const std::string native = path::to_native(cp932_path);
  const bool reading = access & (kReadData | kGenericRead);
  const bool writing = access & (kWriteData | kAppendData | kGenericWrite);
  int flags = reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
  // Append-only access: every write goes to the end.
  if ((access & kAppendData) && !(access & (kWriteData | kGenericWrite))) flags |= O_APPEND;
  switch (disposition) {
    case Disposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case Disposition::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case Disposition::OpenExisting: break;
    case Disposition::OpenAlways: flags |= O_CREAT; break;
    case Disposition::TruncateExisting:
      // Emptying needs the right to write, as on Windows.
      if (!writing) {
        set_error(error, kAccessDenied);
        return File();
      }
      flags |= O_TRUNC;
      break;
    default: set_error(error, kOtherBase + EINVAL); return File();
  }
  // A folder is no file to read or write (Windows refuses it too), and neither is a
  // FIFO, a device or a socket.
  const int fd = open_regular(native, flags, 0666);
  if (fd < 0) {
    set_error(error, error_from_errno(errno, native));
    return File();
  }
  set_error(error, kOk);
  return File(fd);
}

int64_t File::read(void* buffer, size_t count) {
  if (fd_ < 0) return -1;
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  // Reads until the count or the end of the file, as the Windows read does.
  while (done < count) {
    ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t File::write(const void* buffer, size_t count) {
  if (fd_ < 0) return -1;
  return write_all(fd_, buffer, count) ? static_cast<int64_t>(count) : -1;
}

int64_t File::seek(int64_t distance, Origin origin) {
  if (fd_ < 0) return -1;
  if (origin != Origin::Begin && origin != Origin::Current && origin != Origin::End) return -1;
  int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, static_cast<off_t>(distance), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t File::size() const {
  if (fd_ < 0) return -1;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Attr attributes(std::string_view cp932_path) {
  struct stat st;
  if (::stat(path::to_native(cp932_path).c_str(), &st) != 0) return Attr::Missing;
  if (S_ISDIR(st.st_mode)) return Attr::Directory;
  if (S_ISREG(st.st_mode)) return Attr::File;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Attr::Device;
  return Attr::Other;
}

bool create_directory(std::string_view cp932_path, uint32_t* error) {
  const std::string native = path::to_native(cp932_path);
  if (::mkdir(native.c_str(), 0777) == 0) {
    set_error(error, kOk);
    return true;
  }
  int e = errno;
  // Creating a level below a missing one is a missing path, not a missing file.
  set_error(error, e == ENOENT ? kPathNotFound : error_from_errno(e, native));
  return false;
}

bool remove_file(std::string_view cp932_path) { return ::unlink(path::to_native(cp932_path).c_str()) == 0; }

bool write_file_atomic(std::string_view cp932_path, const void* bytes, size_t count) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  return write_file_atomic(cp932_path, count, [from](uint64_t offset, void* buffer, size_t n) {
    std::memcpy(buffer, from + offset, n);
    return true;
  });
}

bool write_file_atomic(std::string_view cp932_path, uint64_t size, const FillPiece& fill, size_t piece) {
  const std::string native = path::to_native(cp932_path);
  const std::string folder = parent_of(native);
  size_t slash = native.rfind('/');
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty()) return false;

  std::string temp = (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) +
                     std::string(kTempPrefix) + name + std::string(kTempSuffix) + "XXXXXX";
  // A FIFO, device or folder in the file's place is left alone, not replaced.
  struct stat st;
  const bool exists = ::stat(native.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    return false;
  }
  const int fd = create_held_temporary(&temp);
  if (fd < 0) return false;
  // The new file gets the old one's permissions, or the usual ones for a new file
  // (mkostemp makes it private).
  mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~current_umask());
  bool ok = ::fchmod(fd, mode) == 0;
  if (ok && size > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(std::max<size_t>(piece, 1), size));
    std::vector<uint8_t> buffer;
    try {
      buffer.resize(step);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    for (uint64_t at = 0; ok && at < size; at += step) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(step, size - at));
      ok = fill(at, buffer.data(), n) && write_all(fd, buffer.data(), n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  // The descriptor, and with it the lock, stays until the rename is done: a sweep
  // between close and rename would take the file for a killed write's.
  ok = ok && ::rename(temp.c_str(), native.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::close(fd);  // the data's own errors came with fsync
  if (!ok) return false;
  // The rename itself is made durable by syncing the folder that holds the entry.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::vector<std::string> remove_stale_temporaries(std::string_view cp932_path) {
  std::vector<std::string> removed;
  const std::string native = path::to_native(cp932_path);
  const size_t slash = native.rfind('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty()) return removed;
  const std::string folder = parent_of(native);
  const std::string head = std::string(kTempPrefix) + name + std::string(kTempSuffix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  const uid_t me = ::geteuid();
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry = e->d_name;
    // Exactly the names mkostemp makes from the template: six letters or digits.
    if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) continue;
    const std::string_view tail = entry.substr(head.size());
    if (!std::all_of(tail.begin(), tail.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    stale.emplace_back(entry);
  }
  ::closedir(dir);
  for (const std::string& entry : stale) {
    const std::string file = folder + "/" + entry;
    struct stat st;
    // Only a plain file of this user, never what a link points at.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A writer that runs holds its file locked from creation to rename (another copy
    // of the program on the same folder, or a thread of this one): only a file whose
    // lock is free at once was left by a write that ended without its rename. With
    // the lock taken, the name must still lead to the file locked: a write that ended
    // meanwhile has renamed it into place.
    struct stat held, named;
    const bool stale_file = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                            same_file(held, st) && ::lstat(file.c_str(), &named) == 0 &&
                            same_file(held, named);
    if (stale_file && ::unlink(file.c_str()) == 0) removed.push_back(entry);
    ::close(fd);
  }
  return removed;
}

std::FILE* open_stdio(std::string_view cp932_path, const char* mode) {
  const std::string m = mode ? mode : "rb";
  int flags;
  switch (m.empty() ? 'r' : m[0]) {
    case 'r': flags = 0; break;
    case 'w': flags = O_CREAT | O_TRUNC; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  const bool update = m.find('+') != std::string::npos;
  flags |= update ? O_RDWR : m[0] == 'r' ? O_RDONLY : O_WRONLY;
  // Close-on-exec (open_regular), so spawned openers do not inherit game files.
  const int fd = open_regular(path::to_native(cp932_path), flags, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, m.c_str());
  if (!f) ::close(fd);
  return f;
}

bool append_text_mode(std::string_view cp932_path, std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  // A link in the file's place is not followed: the text would land in whatever
  // file it leads to.
  const int fd = open_regular(path::to_native(cp932_path), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  // One write for the whole text, so appends from several callers never mix inside it.
  bool ok = write_all(fd, converted.data(), converted.size());
  ok = (::close(fd) == 0) && ok;
  return ok;
}

ReadStatus read_native_file(const std::string& native_path, size_t limit, std::string* out) {
  out->clear();
  const int fd = open_regular(native_path, O_RDONLY, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    return errno == EISDIR || errno == ENXIO ? ReadStatus::NotAFile : ReadStatus::Failed;
  }
  struct stat st;
  ReadStatus status = ReadStatus::Ok;
  if (::fstat(fd, &st) != 0) {
    status = ReadStatus::Failed;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    status = ReadStatus::TooLarge;
  } else {
    // One byte past the limit tells a file that grew since fstat from one that fits.
    out->resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
      if (done == out->size()) {
        if (out->size() > limit) break;
        out->resize(std::min(limit + 1, out->size() * 2));
      }
      const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) status = ReadStatus::Failed;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (status == ReadStatus::Ok && done > limit) status = ReadStatus::TooLarge;
    out->resize(status == ReadStatus::Ok ? done : 0);
  }
  ::close(fd);
  return status;
}

std::string describe(ReadStatus status, size_t limit) {
  switch (status) {
    case ReadStatus::Ok: return "was read";
    case ReadStatus::Missing: return "cannot be read: there is no such file";
    case ReadStatus::NotAFile: return "is no regular file (a folder, FIFO or device is not read)";
    case ReadStatus::TooLarge: return "is larger than " + std::to_string(limit) + " bytes";
    case ReadStatus::Failed: break;
  }
  return "cannot be read";
}

}  // namespace host::file
