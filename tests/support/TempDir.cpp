/*
 * Makes a unique temporary folder and writes files below it, with read helpers and guards that
 * restore the working folder and environment variables. A TempDir's path is fixed by mkdtemp when
 * it is built, and its whole tree is removed when it is destroyed; each write creates the parent
 * folders and throws on failure.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "talvin-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the string itself becomes the path.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view relative) const {
  // No normalisation: a relative path that starts with '/' gives a doubled separator.
  return path_ + "/" + std::string(relative);
}

void TempDir::mkdirs(std::string_view relative) const { fs::create_directories(*this / relative); }

std::string TempDir::write(std::string_view relative, const std::vector<uint8_t>& bytes) const {
  return write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempDir::write(std::string_view relative, std::string_view bytes) const {
  std::string p = *this / relative;
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p);
  return p;
}

std::vector<uint8_t> read_file(const std::string& native_path) {
  std::ifstream in(native_path, std::ios::binary);
  // A missing file leaves the stream failed, which yields an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool file_exists(const std::string& native_path) {
  std::error_code ec;
  // An error while checking counts as the file not existing.
  return fs::exists(native_path, ec);
}

// old_ is set first, so the previous folder is recorded before the change; a failed change throws.
ScopedCwd::ScopedCwd(const std::string& dir) : old_(fs::current_path().string()) { fs::current_path(dir); }
ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // A value that was set, even an empty one, is restored on destruction; a variable that was unset
  // is unset again.
  if (const char* v = std::getenv(name)) {
    had_ = true;
    old_ = v;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}
ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace test
