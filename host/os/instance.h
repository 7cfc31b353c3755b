// One running copy per user: an exclusive flock on a lock file named after the
// mutex, released by the kernel when the process ends (no stale lock after a crash).
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace host::instance {

class Lock {
 public:
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  // Null when another holder has the lock.
  static std::unique_ptr<Lock> acquire(std::string_view name);
  // The lock file of `name`: in $XDG_RUNTIME_DIR (a folder of the user's own) when
  // set, else in /tmp with the user id in its name; so the lock is per user.
  static std::string path(std::string_view name);

 private:
  explicit Lock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace host::instance
