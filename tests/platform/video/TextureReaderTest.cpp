// Pictures of archive 01 read into textures: a good entry decodes, and each broken
// archive gives no texture, with the open-failure box only when the data file is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/gfx/device.h"
#include "host/os/dialog.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystemTexture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace gfx = host::gfx;
using test::Bytes;

// A 2 x 1 uncompressed 32-bit TGA.
Bytes TinyTga() {
  // An 18-byte TGA header and then the pixels. Byte 2 = 2 selects uncompressed true colour. Bytes
  // 12 and 14 give width 2 and height 1 as little-endian 16-bit values. Byte 16 gives 32 bits per
  // pixel. Byte 17 = 0x28 gives 8 alpha bits plus the top-left origin bit. The eight bytes pushed
  // after the header are the two 4-byte pixels.
  Bytes b(18, 0);
  b[2] = 2;
  b[12] = 2;
  b[14] = 1;
  b[16] = 32;
  b[17] = 0x28;
  for (uint8_t v : {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF}) b.push_back(v);
  return b;
}

class TextureReaderTest : public ::testing::Test {
 protected:
  // cwd_ is built from dir_, which is declared before it, so the temporary directory exists before
  // the working directory moves into it. The loader then runs with g_lpD3DDevice set to this 64 x
  // 64 device.
  TextureReaderTest() : cwd_(dir_.path()) {
    host::dialog::set_backend(&boxes_);
    gfx_ = gfx::Gfx::create();
    gfx::PresentParams pp;
    pp.back_buffer_width = 64;
    pp.back_buffer_height = 64;
    EXPECT_EQ(gfx_->create_device(pp, nullptr, &device_), gfx::Result::Ok);
    g_lpD3DDevice = device_;
  }
  // Undoes the constructor's steps in reverse. The global is cleared before the device is
  // released, so no later test sees a released device through it.
  ~TextureReaderTest() override {
    g_lpD3DDevice = nullptr;
    if (device_) device_->release();
    if (gfx_) gfx_->release();
    host::dialog::set_backend(nullptr);
  }

  gfx::Texture* Load(int file_no, gfx::ImageInfo* info) {
    return LibFileSystem::LoadTexture(file_no, info, gfx::Pool::SystemMem, gfx::Format::Unknown);
  }

  test::TempDir dir_;
  test::ScopedCwd cwd_;
  host::dialog::RecordBackend boxes_;
  gfx::Gfx* gfx_ = nullptr;
  gfx::Device* device_ = nullptr;
};

TEST_F(TextureReaderTest, GoodEntryDecodesToItsSize) {
  // Entry 0 is a one-byte filler, so the load of entry 1 has to follow the index past the first
  // entry.
  test::write_archive(dir_, 1, test::build_archive({test::bytes_of("x"), TinyTga()}));
  gfx::ImageInfo info;
  gfx::Texture* texture = Load(1, &info);
  ASSERT_NE(texture, nullptr);
  texture->release();
  EXPECT_EQ(info.width, 2u);
  EXPECT_EQ(info.height, 1u);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(TextureReaderTest, BrokenArchivesGiveNoTexture) {
  const Bytes tga = TinyTga();
  const uint32_t size = static_cast<uint32_t>(tga.size());
  struct Case {
    const char* name;
    test::ArchiveBytes archive;
    bool write_data;
    std::vector<std::string> box_texts;
  } cases[] = {
      {"missing data file", test::build_archive({tga}), false, {"DATA/data01.gdのオープンに失敗！！"}},
      {"empty entry", {test::raw_index({{0, 0}}), tga}, true, {}},
      // A corrupt index must not make the reader allocate 3 GiB.
      {"entry larger than the data file", {test::raw_index({{0, 0xC0000000u}}), tga}, true, {}},
      // Nothing can be read there, so nothing is decoded.
      {"entry beyond the data file's end", {test::raw_index({{0xFFFFFFF0u, size}}), tga}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's files, so an index or data file left from it cannot satisfy this
    // one.
    std::filesystem::remove_all(dir_ / "DATA");
    boxes_.clear();
    test::write_archive(dir_, 1, c.archive);
    // write_archive writes both files, so the data file is deleted afterwards to leave the index
    // alone.
    if (!c.write_data) std::filesystem::remove(dir_ / "DATA/data01.gd");
    gfx::ImageInfo info;
    EXPECT_EQ(Load(0, &info), nullptr);
    std::vector<std::string> texts;
    // Every box raised must carry the read-error caption and the error icon, whatever its text.
    for (size_t i = 0; i < boxes_.count(); ++i) {
      texts.push_back(boxes_.text_utf8(i));
      EXPECT_EQ(boxes_.caption_utf8(i), "読み込みエラー");
      EXPECT_EQ(boxes_.boxes()[i].icon, host::dialog::Icon::Error);
    }
    EXPECT_EQ(texts, c.box_texts);
  }
}

}  // namespace
