// WAVE files made in the test: RIFF header, a format chunk, any chunks, the data.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundtest {

// Writes the value little-endian, low byte first: 0x00000010 becomes 10 00 00 00, as RIFF headers
// store their sizes.
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Copies exactly four bytes of the id and ignores any terminator, so `id` must hold at least four
// characters.
inline void PutId(std::vector<uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
}

struct WaveSpec {
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // Written as the format chunk's size, and the format body is zero-padded or cut to it: 18 adds a
  // zero two-byte extra-size field.
  uint32_t format_size = 16;
  std::vector<uint8_t> before_data;  // raw bytes between the format chunk and "data"
  std::vector<uint8_t> data;
  // Negative means the real length of `data` is written. A value of zero or more lets a test write
  // a size that disagrees with the bytes.
  int64_t data_size_override = -1;  // the size written in the data chunk header
};

inline std::vector<uint8_t> Chunk(const char* id, uint32_t size) {
  std::vector<uint8_t> c;
  PutId(c, id);
  Put32(c, size);
  // The body is filled with 0x55 plus one pad byte when the size is odd. The size field keeps the
  // unpadded value, so Chunk("note", 5) is 8 + 6 = 14 bytes.
  c.resize(c.size() + size + (size & 1), 0x55);
  return c;
}

inline std::vector<uint8_t> BuildWave(const WaveSpec& s) {
  std::vector<uint8_t> v;
  PutId(v, "RIFF");
  // Placeholder for the RIFF size, patched at the end once the file length is known.
  Put32(v, 0);
  PutId(v, "WAVE");
  PutId(v, "fmt ");
  Put32(v, s.format_size);
  std::vector<uint8_t> fmt;
  Put16(fmt, 1);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  // Byte rate is rate × channels × bits / 8, so the defaults give 44100 × 2 × 16 / 8 = 176400.
  Put32(fmt, s.rate * s.channels * s.bits / 8);
  Put16(fmt, static_cast<uint16_t>(s.channels * s.bits / 8));
  Put16(fmt, s.bits);
  fmt.resize(s.format_size, 0);
  v.insert(v.end(), fmt.begin(), fmt.end());
  v.insert(v.end(), s.before_data.begin(), s.before_data.end());
  PutId(v, "data");
  Put32(v, s.data_size_override >= 0 ? static_cast<uint32_t>(s.data_size_override)
                                     : static_cast<uint32_t>(s.data.size()));
  v.insert(v.end(), s.data.begin(), s.data.end());
  // The RIFF size counts everything after the "RIFF" id and the size field itself, hence minus 8.
  const uint32_t riff = static_cast<uint32_t>(v.size() - 8);
  std::memcpy(&v[4], &riff, 4);
  return v;
}

// 16-bit stereo frames no two alike within 30,000 x 30,000, none silent.
inline int16_t PatternLeft(uint32_t frame) { return static_cast<int16_t>(frame % 30000 + 1); }
// Frames 0 to 29999 get -1, the next 30000 get -2, and so on. Paired with the left value of 1 to
// 30000, each frame differs and no channel is ever zero.
inline int16_t PatternRight(uint32_t frame) {
  return static_cast<int16_t>(-1 - static_cast<int32_t>(frame / 30000));
}

// Four bytes per frame, left sample then right sample, each little-endian.
inline std::vector<uint8_t> PatternPcm(uint32_t frames) {
  std::vector<uint8_t> v;
  v.reserve(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    Put16(v, static_cast<uint16_t>(PatternLeft(i)));
    Put16(v, static_cast<uint16_t>(PatternRight(i)));
  }
  return v;
}

}  // namespace soundtest
