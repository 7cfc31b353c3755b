// A fresh folder per test, removed with everything in it when the test ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Native UTF-8 path of the folder, no trailing '/'.
  const std::string& path() const { return path_; }
  // path() + "/" + relative (relative in native form).
  std::string operator/(std::string_view relative) const;

  // Writes a file (creating the folders on the way) and returns its native path.
  std::string write(std::string_view relative, const std::vector<uint8_t>& bytes) const;
  std::string write(std::string_view relative, std::string_view bytes) const;
  void mkdirs(std::string_view relative) const;

 private:
  std::string path_;
};

// Whole file as bytes; empty when missing.
std::vector<uint8_t> read_file(const std::string& native_path);
bool file_exists(const std::string& native_path);

// Makes `dir` the current folder for the life of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string old_;
};

// Sets (or with nullptr unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace test
