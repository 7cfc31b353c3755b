// Opening a document with the desktop's associated program.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::shell {

// Result codes with the shell's meanings; values above 32 mean started.
enum : int { kFileNotFound = 2, kPathNotFound = 3, kAccessDenied = 5, kNoAssociation = 31, kStarted = 42 };

// Starts argv without a shell; returns false when the program could not be started.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
// Replaces the launcher (tests record the argv). An empty function restores the
// default: xdg-open, or in a headless run (host/os/headless.h) a line
// "Shell: open <native path>" (UTF-8) on stderr that counts as started.
void set_launcher(Launcher launcher);

// Opens `file` (CP932, relative to `folder` when relative). Only an existing
// regular file is opened, and it is handed to the opener as one argument:
// nothing in the path can become a command or an option. `params` is not passed
// on (documents take none). Returns a code as above; on a failure `why`, when
// given, says in a line of English what went wrong (an opener that could not be
// started names the system's reason).
int open(std::string_view file, std::string_view params, std::string_view folder, bool show,
         std::string* why = nullptr);

}  // namespace host::shell
