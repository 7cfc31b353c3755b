/*
 * Starts the built program headless as a child process and waits for it, and builds the small
 * install trees such runs read. All three run entry points end in run_program_with_args, which
 * copies the test's environment without its TALVIN_ variables, points HOME, XDG_CONFIG_HOME and
 * XDG_RUNTIME_DIR into the test folder, applies the caller's settings last, and captures stderr
 * into dir/stderr.txt. The install writers fill numbered archive entries with one-colour PNG
 * pictures and generated sounds, and find_user_file searches what a run left under home.
 */
#include "tests/main/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "SYSTEM/system_sound.h"
#include "host/gfx/image.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TableWriter.h"
#include "tools/demo/sounds.h"

extern char** environ;

namespace test {

std::string program_path() { return TALVIN_PROGRAM; }

RunResult run_program(const TempDir& dir, const std::string& install_dir,
                      const std::map<std::string, const char*>& settings, int limit_s) {
  return run_program(program_path(), dir, install_dir, settings, limit_s);
}

RunResult run_program(const std::string& program_file, const TempDir& dir, const std::string& install_dir,
                      const std::map<std::string, const char*>& settings, int limit_s) {
  return run_program_with_args(program_file, {}, dir, install_dir, settings, limit_s);
}

RunResult run_program_with_args(const std::string& program_file, const std::vector<std::string>& args,
                                const TempDir& dir, const std::string& install_dir,
                                const std::map<std::string, const char*>& settings, int limit_s) {
  dir.mkdirs("home");
  dir.mkdirs("run");
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const size_t eq = kv.find('=');
    // rfind with position 0 is a prefix test, so only names starting with TALVIN_ are dropped;
    // entries without '=' are skipped.
    if (eq != std::string::npos && kv.rfind("TALVIN_", 0) != 0) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // These are set after the copy so they replace the parent's values.
  env["HOME"] = dir / "home";
  env["XDG_CONFIG_HOME"] = dir / "home/.config";
  env["XDG_RUNTIME_DIR"] = dir / "run";
  env["TALVIN_INSTALL_DIR"] = install_dir;
  env["TALVIN_HEADLESS"] = "1";
  // Settings come last, so they can override even HOME or TALVIN_HEADLESS; a null value removes
  // the variable altogether.
  for (const auto& [name, value] : settings) {
    if (value)
      env[name] = value;
    else
      env.erase(name);
  }
  // envp points into the strings in kvs, so kvs must stay alive and unchanged until posix_spawn
  // has returned.
  std::vector<std::string> kvs;
  for (const auto& [k, v] : env) kvs.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : kvs) envp.push_back(s.data());
  envp.push_back(nullptr);

  const std::string err_path = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC in the child means err holds only this run's output.
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The program makes the install folder its current folder; start it elsewhere.
  posix_spawn_file_actions_addchdir_np(&actions, (dir / "run").c_str());
  std::string program = program_file;
  std::vector<std::string> words = args;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
    int status = 0;
    pid_t done = 0;
    // With limit_s 0 waitpid blocks, so it never returns 0 and the loop body never runs; otherwise
    // the child is polled every 10 ms.
    while ((done = waitpid(pid, &status, limit_s > 0 ? WNOHANG : 0)) == 0) {
      if (std::chrono::steady_clock::now() >= limit) {
        kill(pid, SIGKILL);
        run.timed_out = true;
        // The killed child is reaped so no zombie remains; a signal death fails WIFEXITED, leaving
        // status at -1.
        done = waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A failed spawn also leaves status -1 and timed_out false.
    if (done == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  const Bytes err = read_file(err_path);
  run.err.assign(err.begin(), err.end());
  return run;
}

void write_start_tables(const TempDir& dir, const std::string& folder) { TableFixture{}.write(dir, folder); }

namespace {

// The PNG goes through a temporary file in dir, which is removed after reading; a failed write
// gives empty Bytes.
Bytes Picture(const TempDir& dir, uint32_t side, uint32_t argb) {
  const std::vector<uint32_t> pixels(static_cast<size_t>(side) * side, argb);
  const std::string path = dir / "picture.png";
  if (!host::gfx::write_png_rgb(path.c_str(), pixels.data(), side, side)) return {};
  Bytes bytes = read_file(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

void write_small_install(const TempDir& dir) {
  // kLogoPicture (25043) is the largest number below, so the vector fits every entry; unlisted
  // entries stay empty.
  std::vector<Bytes> entries(kLogoPicture + 1);
  for (const auto& [no, size] : std::map<int, uint32_t>{{6188, 32},
                                                        {24599, 64},
                                                        {184, 256},
                                                        {25006, 128},
                                                        {25012, 32},
                                                        {kLogoPicture, 1024},
                                                        {kTitlePicture, 1024},
                                                        {25011, 256},
                                                        {25014, 256}})
    entries[static_cast<size_t>(no)] = Picture(dir, size, 0xFF000000u | static_cast<uint32_t>(no));
  write_archive(dir, 1, build_archive(entries));
  dir.write("DATA/data04.gd", "");
  write_start_tables(dir);
  dir.mkdirs("home");
  dir.mkdirs("run");
}

void write_title_sounds(const TempDir& dir) {
  // Sized to hold whichever of the two table indices is larger; the other slots stay empty.
  std::vector<Bytes> voices(std::max(SYSTEM_VOICE_TABLE[1], SYSTEM_VOICE_TABLE[2]) + 1u);
  for (const int i : {1, 2}) voices[SYSTEM_VOICE_TABLE[i]] = demo::make_voice(i, 3);
  write_archive(dir, 10, build_archive(voices));
  write_archive(dir, 2, build_archive({demo::make_music(0).ogg}));
  // The title's pointer-moved and decided sounds.
  std::vector<Bytes> effects;
  for (const int se : {255, 238}) {
    demo::SoundEffect e = demo::make_sound_effect(se);
    // A negative entry means no sound for that effect, so it is skipped; the vector grows to fit
    // each entry, leaving gaps empty.
    if (e.entry < 0) continue;
    if (effects.size() <= static_cast<size_t>(e.entry)) effects.resize(static_cast<size_t>(e.entry) + 1);
    effects[static_cast<size_t>(e.entry)] = std::move(e.ogg);
  }
  write_archive(dir, 3, build_archive(effects));
}

std::string find_user_file(const TempDir& dir, const std::string& name) {
  namespace fs = std::filesystem;
  // The first match in directory iteration order is returned, which is not sorted; home must exist
  // or the iterator throws.
  for (const auto& e : fs::recursive_directory_iterator(dir / "home"))
    if (e.path().filename() == name) return e.path().string();
  return {};
}

}  // namespace test
