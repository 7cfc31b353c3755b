/*
 * Sets up a test graphics rig: a picture archive in a temporary directory, a 640 by 480 device,
 * and the globals that the drawing code reads. The GfxRig constructor writes the archive and
 * switches into its directory before it creates the device, CVFS and graphics, and the destructor
 * undoes these steps in reverse. Draw marks reach an observer that counts start marks and calls an
 * optional hook on end marks. Other helpers read back the finished frame, put the device through a
 * loss and reset, and gather level-0 log text.
 */
#include "tests/OBJECT/gfx_fixture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "OBJECT/object.h"
#include "OBJECT/render.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "platform/AppLog.h"
#include "platform/CVFS.h"
#include "platform/LibD3D.h"

namespace test {

namespace {

// State shared between the observer and the rig. It lives at file scope because the observer is a
// plain function, and the rig resets it in its constructor.
int g_draws = 0;
void (*g_draw_end)() = nullptr;

// Counts each mark with is_end 0 and hands end marks to the hook, if one is set.
void Observe(int is_end) {
  if (!is_end)
    ++g_draws;
  else if (g_draw_end)
    g_draw_end();
}

}  // namespace

// Writes an uncompressed 32-bit TGA with an 18-byte header. Width and height go in little-endian
// 16-bit fields, so only their low 16 bits are kept. Each ARGB value from pixel(x, y) is stored
// low byte first, which gives blue, green, red, alpha.
Bytes tga(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& pixel) {
  // Sized once and filled in place: fixtures make pictures of a megapixel and more for
  // every test, and a byte at a time was most of a sanitizer run's set-up.
  Bytes b(18 + size_t{w} * h * 4, 0);
  b[2] = 2;  // true colour
  b[12] = static_cast<uint8_t>(w);
  b[13] = static_cast<uint8_t>(w >> 8);
  b[14] = static_cast<uint8_t>(h);
  b[15] = static_cast<uint8_t>(h >> 8);
  b[16] = 32;
  b[17] = 0x28;  // top-left origin, 8 alpha bits
  uint8_t* out = b.data() + 18;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x, out += 4) {
      const uint32_t c = pixel(x, y);
      out[0] = static_cast<uint8_t>(c);
      out[1] = static_cast<uint8_t>(c >> 8);
      out[2] = static_cast<uint8_t>(c >> 16);
      out[3] = static_cast<uint8_t>(c >> 24);
    }
  }
  return b;
}

// A square picture of one colour.
Bytes plain_tga(uint32_t side, uint32_t argb) {
  return tga(side, side, [argb](uint32_t, uint32_t) { return argb; });
}

// Gives the pixel patterns of the built-in system pictures. By default red follows x, green
// follows y and blue is fixed at 0x40.
uint32_t system_picture_pixel(int file_no, uint32_t x, uint32_t y) {
  switch (file_no) {
    case 6188:  // an arrow-like wedge, transparent elsewhere
      return x <= y && y < 24 ? 0xFFFFFFFFu : (x <= y + 2 && y < 26 ? 0xFF000000u : 0);
    case 24599: return 0xFF204080u | ((x * 4) << 8 & 0xFF00u);
    default: return 0xFF000000u | (x << 16) | (y << 8) | 0x40u;
  }
}

// Adds the three built-in system pictures at sizes 32, 64 and 256, except for numbers that the
// caller supplies, so the caller's picture wins.
void write_picture_archive(const TempDir& dir, const std::map<int, Bytes>& pictures) {
  std::map<int, Bytes> system;
  for (const auto& [no, size] : std::map<int, uint32_t>{{6188, 32}, {24599, 64}, {184, 256}})
    if (!pictures.count(no))
      system.emplace(
          no, tga(size, size, [no = no](uint32_t x, uint32_t y) { return system_picture_pixel(no, x, y); }));
  // The entries by number point into the maps: the pictures are not copied on the way
  // to the archive's own bytes.
  const int last = std::max(pictures.empty() ? 0 : pictures.rbegin()->first, system.rbegin()->first);
  // Indexed by picture number up to the largest one. Numbers without a picture stay nullptr.
  std::vector<const Bytes*> by_no(static_cast<size_t>(last) + 1, nullptr);
  for (const auto& [no, bytes] : pictures) by_no[static_cast<size_t>(no)] = &bytes;
  for (const auto& [no, bytes] : system) by_no[static_cast<size_t>(no)] = &bytes;
  write_archive(dir, 1, build_archive(by_no));
}

GfxRig::GfxRig(const std::map<int, Bytes>& pictures, const host::gfx::Caps& caps) {
  write_picture_archive(dir_, pictures);
  cwd_ = std::make_unique<ScopedCwd>(dir_.path());

  gfx_ = host::gfx::Gfx::create(caps);
  host::gfx::PresentParams pp;
  pp.back_buffer_width = 640;
  pp.back_buffer_height = 480;
  EXPECT_EQ(gfx_->create_device(pp, &presenter_, &device_), host::gfx::Result::Ok);
  // Points the global device at the new device before CVFS and graphics are created.
  g_lpD3DDevice = device_;
  CVFS::Create(device_, 640, 480);
  g_System.texture_format = 21;
  g_System.color16 = 0;
  // Resets the shared counters and hook so that no earlier test carries over.
  g_draws = 0;
  g_draw_end = nullptr;
  Object_SetDrawMarkObserver(Observe);
  RestartGraphics();
}

// Removes the observer first so that releasing graphics reports no marks to a rig that is going
// away.
GfxRig::~GfxRig() {
  Object_SetDrawMarkObserver(nullptr);
  g_draw_end = nullptr;
  release_graphics();
  CVFS::Release();
  g_lpD3DDevice = nullptr;
  if (device_) device_->release();
  if (gfx_) gfx_->release();
}

// Reads the CVFS surface if there is one, otherwise the back buffer, which back holds a reference
// to while the 640 by 480 ARGB words are copied out.
std::vector<uint32_t> GfxRig::frame() const {
  host::gfx::Surface* s = CVFS::GetSurface();
  host::gfx::Ref<host::gfx::Surface> back;
  if (!s) {
    device_->get_back_buffer(back.out());
    s = back.get();
  }
  const uint32_t* p = s->argb();
  return std::vector<uint32_t>(p, p + 640 * 480);
}

int GfxRig::draws() const { return g_draws; }
void GfxRig::on_draw_end(void (*hook)()) { g_draw_end = hook; }

// Releases the VRAM textures and CVFS before the reset, then recreates CVFS and restores the
// textures. These restore steps run even if the reset fails, and the result reports only whether
// the reset succeeded.
bool LoseAndRestore(host::gfx::Device* device) {
  device->simulate_loss();
  Texture_ReleaseVram();
  CVFS::Release();
  host::gfx::PresentParams pp;
  pp.back_buffer_width = 640;
  pp.back_buffer_height = 480;
  const bool ok = device->reset(pp) == host::gfx::Result::Ok;
  CVFS::Create(device, 640, 480);
  Texture_RestoreVram();
  return ok;
}

namespace {
// The text of the LogLines currently alive, or null when there is none. The observer lambda
// captures nothing and reaches the text through this pointer.
std::string* g_log_lines = nullptr;
}  // namespace

// Appends only level-0 messages, joined with no separator.
LogLines::LogLines() {
  g_log_lines = &text_;
  CAppLog::SetObserver([](int level, const char* text) {
    if (level == 0 && g_log_lines) *g_log_lines += text;
  });
}

// Removes the observer before clearing the pointer that it writes through.
LogLines::~LogLines() {
  CAppLog::SetObserver(nullptr);
  g_log_lines = nullptr;
}

}  // namespace test
