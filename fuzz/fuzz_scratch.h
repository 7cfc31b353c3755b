// Where the fuzz targets write the files of each input: a memory-backed folder when
// there is one. Every input rewrites its files, and on a disk each rewrite (a
// truncation, a journal entry) waits on the disk: on a loaded machine that wait, not
// the work, set the pace.
#pragma once
#include <unistd.h>

#include <string>

namespace fuzz_scratch {

// "/dev/shm" when it is a folder this process can write in, else "/tmp".
inline const std::string& Root() {
  static const std::string root = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  return root;
}

}  // namespace fuzz_scratch
