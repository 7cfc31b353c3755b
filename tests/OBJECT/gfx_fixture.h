// A graphics rig for tests: a device with a memory presenter as the game's device,
// the render target, a picture archive 01 (with the three system pictures) as the
// current folder's DATA, and every graphics manager started as the program does.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/gfx/device.h"
#include "tests/OBJECT/graphics_restart.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

namespace test {

// An uncompressed 32-bit TGA of w x h pixels, pixel(x, y) giving 0xAARRGGBB.
Bytes tga(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& pixel);
// A side x side TGA of one colour, so frames tell stand-in pictures apart.
Bytes plain_tga(uint32_t side, uint32_t argb);

// The system pictures (cursor 6188, bar 24599, panel 184) as the rig writes them.
uint32_t system_picture_pixel(int file_no, uint32_t x, uint32_t y);

// Writes dir/DATA/data01 with the system pictures and `pictures` (entries by number).
void write_picture_archive(const TempDir& dir, const std::map<int, Bytes>& pictures);

class GfxRig {
 public:
  // pictures: extra entries of archive 01 by picture number.
  explicit GfxRig(const std::map<int, Bytes>& pictures = {}, const host::gfx::Caps& caps = {});
  ~GfxRig();
  GfxRig(const GfxRig&) = delete;
  GfxRig& operator=(const GfxRig&) = delete;

  host::gfx::Device* device() const { return device_; }
  // The 640 x 480 frame the renderer drew last (render target, 0xAARRGGBB rows).
  std::vector<uint32_t> frame() const;
  // Frames that reached the presenter, and the last of them.
  uint32_t presented() const { return presenter_.frames(); }
  const std::vector<uint32_t>& presented_pixels() const { return presenter_.pixels(); }
  // Draw marks seen since the rig was made (frames really drawn).
  int draws() const;
  // Called at the end mark of every drawn frame (null: nothing).
  void on_draw_end(void (*hook)());
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::unique_ptr<ScopedCwd> cwd_;
  host::gfx::MemoryPresenter presenter_;
  host::gfx::Gfx* gfx_ = nullptr;
  host::gfx::Device* device_ = nullptr;
};

// A lost device and its reset, in the device layer's order: the VRAM textures are
// released and rebuilt from their restore sources. False when the reset failed.
bool LoseAndRestore(host::gfx::Device* device);

// The level-0 log lines written while it lives, one string for all of them.
class LogLines {
 public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace test
