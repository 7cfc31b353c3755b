// Runs the built program headless as a child process: its own per-user folders in
// a test folder, the install folder given, every other TALVIN_ variable of the
// test's environment left out.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

struct RunResult {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  bool timed_out = false;  // killed at the time limit: it would not end by itself
  std::string err;         // what it wrote to stderr
};

// dir gets home/ (HOME, XDG_CONFIG_HOME) and run/ (the current folder and
// XDG_RUNTIME_DIR); settings add or (null) remove variables. A program still
// running after limit_s seconds (0: no limit) is killed.
RunResult run_program(const TempDir& dir, const std::string& install_dir,
                      const std::map<std::string, const char*>& settings, int limit_s = 0);
// The same with another copy of the program (its folder is the program folder the
// start-up falls back on).
RunResult run_program(const std::string& program, const TempDir& dir, const std::string& install_dir,
                      const std::map<std::string, const char*>& settings, int limit_s = 0);
// The same with command-line arguments after the program's name.
RunResult run_program_with_args(const std::string& program, const std::vector<std::string>& args,
                                const TempDir& dir, const std::string& install_dir,
                                const std::map<std::string, const char*>& settings, int limit_s = 0);
// The program as built.
std::string program_path();

// The ten table files and the growth tables a start reads (all zero, every growth
// table one row), written into dir/folder/DATA, so that the start-up shows no box.
void write_start_tables(const TempDir& dir, const std::string& folder = "");

// A small install tree in dir: archive 01 with the system pictures at the sizes the
// texture manager copies them into, the window frame, the logo (picture kLogoPicture)
// and the title's pictures (kTitlePicture and its items), each one colour (0xFF000000
// | its number); the voice archive's data file; the start tables.
void write_small_install(const TempDir& dir);
// The logo's and the farewell's system voices, the title's music and its sound
// effects, so that those scenes and the end from the title show no box.
void write_title_sounds(const TempDir& dir);
constexpr int kLogoPicture = 25043, kTitlePicture = 25007;

// The first file of that name below dir/home, "" when there is none.
std::string find_user_file(const TempDir& dir, const std::string& name);

}  // namespace test
