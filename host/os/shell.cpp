#include "host/os/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "host/os/file.h"
#include "host/os/headless.h"
#include "host/os/path.h"

extern char** environ;

namespace host::shell {
namespace {

// Starts the desktop's opener. The child is reaped by a detached thread, so no
// zombie stays behind whatever the opener does or how long it runs. When it cannot
// be started (none on the path, or one that cannot run), *why says so.
bool spawn_opener(const std::vector<std::string>& argv, std::string* why) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (const int error = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ); error != 0) {
    *why = argv[0] + " could not be started: " + std::strerror(error);
    return false;
  }
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// A run without a display starts no program: it says what it would have opened, one
// write per line so lines from several threads never interleave.
bool report_opener(const std::vector<std::string>& argv) {
  const std::string line = "Shell: open " + (argv.size() > 1 ? argv[1] : std::string()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return true;
}

std::mutex g_mutex;
Launcher g_launcher;

bool is_absolute(std::string_view p) {
  return (!p.empty() && (p[0] == '\\' || p[0] == '/')) || (p.size() >= 2 && p[1] == ':');
}

}  // namespace

void set_launcher(Launcher launcher) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_launcher = std::move(launcher);
}

int open(std::string_view file, std::string_view /*params*/, std::string_view folder, bool /*show*/,
         std::string* why) {
  auto fail = [why](int code, std::string reason) {
    if (why) *why = std::move(reason);
    return code;
  };
  if (!folder.empty() && file::attributes(folder) != file::Attr::Directory)
    return fail(kPathNotFound, "no such folder");
  const std::string base = folder.empty() ? path::current_folder() : std::string(folder);
  const std::string full = is_absolute(file) ? std::string(file) : path::append(base, file);

  std::string native = path::to_native(full);
  struct stat st;
  // A missing document is a missing file wherever on its way it is missing; only a
  // folder argument that names no folder is a missing path.
  if (::stat(native.c_str(), &st) != 0) return fail(kFileNotFound, "no such file");
  // Only a document: no folder, device or program path reaches the opener.
  if (!S_ISREG(st.st_mode) || ::access(native.c_str(), R_OK) != 0)
    return fail(kAccessDenied, "not a document that can be read");
  // An absolute path can never be taken for an option of the opener.
  if (native.front() != '/') native = path::to_native(path::current_folder()) + "/" + native;

  Launcher launcher;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    launcher = g_launcher;
  }
  const std::vector<std::string> argv{"xdg-open", native};
  std::string reason = argv[0] + " could not be started";
  const bool started = launcher              ? launcher(argv)
                       : headless::enabled() ? report_opener(argv)
                                             : spawn_opener(argv, &reason);
  return started ? kStarted : fail(kNoAssociation, reason);
}

}  // namespace host::shell
