#include "host/os/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace host::instance {

std::string Lock::path(std::string_view name) {
  // The name is only ever a file name: nothing in it can lead elsewhere.
  std::string file(name);
  for (char& c : file)
    if (c == '/' || c == '\0') c = '_';
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
    struct stat st;
    if (::stat(run, &st) == 0 && S_ISDIR(st.st_mode)) return std::string(run) + "/" + file + ".lock";
  }
  return "/tmp/" + file + "-" + std::to_string(::getuid()) + ".lock";
}

Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::unique_ptr<Lock> Lock::acquire(std::string_view name) {
  const std::string file = path(name);
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  // Without a lock file the check cannot be made; refusing to start would let any
  // stray file in /tmp keep the game from running, so it runs unguarded.
  if (fd < 0) return std::unique_ptr<Lock>(new Lock(-1));
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    int e = errno;
    if (e == EWOULDBLOCK) {
      ::close(fd);
      return nullptr;
    }
    ::close(fd);
    return std::unique_ptr<Lock>(new Lock(-1));
  }
  return std::unique_ptr<Lock>(new Lock(fd));
}

}  // namespace host::instance
