/*
 * Makes test Ogg Vorbis data from a repeatable tone, reads it back with vorbisfile from memory,
 * and edits single pages in place. Sweep produces the PCM, Encode turns it into Ogg, and
 * EncodeFrames chains the two. Decode reads through MemRead, MemSeek and MemTell over a Memory
 * cursor, and its samples are the reference the tests compare against. PageOffsets walks the page
 * headers, and SetGranule and DamagePage use PageLength, and PageCrc for the checksum, to change
 * one page.
 */
#include "tests/platform/sound/OggEncode.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tools/common/ogg_encode.h"

namespace oggtest {

std::vector<int16_t> Sweep(uint32_t frames, int channels, uint32_t rate) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  // The phase is summed frame by frame, so the frequency rises smoothly from 220 Hz by 400 Hz a
  // second while the waveform stays continuous.
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 2 * M_PI * (220.0 + 400.0 * t) / rate;
    for (int c = 0; c < channels; ++c) {
      // Each channel is offset by c radians so that the channels differ. |v| stays at or below
      // 0.7, and 0.7 × 0.8 × 32767 is under 18350, so nothing clips.
      const double v = 0.5 * std::sin(phase + c) + 0.2 * std::sin(3.1 * phase);
      pcm[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(v * 32767 * 0.8));
    }
  }
  return pcm;
}

Bytes Encode(const std::vector<int16_t>& pcm, int channels, uint32_t rate, float quality) {
  return ogg_encode::encode(pcm, {channels, rate, quality, 0x7A1});
}

Bytes EncodeFrames(uint32_t frames, int channels, uint32_t rate) {
  return Encode(Sweep(frames, channels, rate), channels, rate);
}

namespace {

struct Memory {
  const Bytes* data;
  size_t pos;
};

size_t MemRead(void* to, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  // Only whole elements are read: size 4 and count 100 with 10 bytes left gives 2 elements, 8
  // bytes. A size of 0 is guarded against division by zero.
  const size_t n = std::min(size * count, m->data->size() - m->pos) / (size ? size : 1);
  std::memcpy(to, m->data->data() + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<Memory*>(source);
  // Any origin other than SEEK_SET or SEEK_CUR counts from the end.
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                            : static_cast<int64_t>(m->data->size());
  const int64_t target = base + offset;
  // Targets before 0 or past the end are refused with -1, and the position stays where it was.
  if (target < 0 || target > static_cast<int64_t>(m->data->size())) return -1;
  m->pos = static_cast<size_t>(target);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->pos); }

}  // namespace

std::vector<int16_t> Decode(const Bytes& ogg) {
  std::vector<int16_t> pcm;
  Memory memory{&ogg, 0};
  OggVorbis_File vf;
  // There is no close callback, because the memory belongs to the caller.
  const ov_callbacks callbacks = {MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return pcm;
  char buffer[4096];
  int bitstream = 0;
  for (;;) {
    // The arguments ask for little-endian (0), 2-byte, signed samples.
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream);
    // A hole is skipped and reading goes on. A result of 0 is the end and a negative one is an
    // error; both end the loop.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    const size_t at = pcm.size();
    // got bytes make got / 2 samples.
    pcm.resize(at + static_cast<size_t>(got) / 2);
    std::memcpy(pcm.data() + at, buffer, static_cast<size_t>(got));
  }
  ov_clear(&vf);
  return pcm;
}

std::vector<size_t> PageOffsets(const Bytes& ogg) {
  std::vector<size_t> pages;
  size_t at = 0;
  // A page header is 27 bytes. The walk stops at the first place that lacks "OggS" or has less
  // than a header left.
  while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
    pages.push_back(at);
    // Byte 26 counts the lacing values that follow the header, and their sum is the body length.
    const uint8_t segments = ogg[at + 26];
    size_t body = 0;
    for (uint8_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    at += 27 + segments + body;
  }
  return pages;
}

namespace {

size_t PageLength(const Bytes& ogg, size_t at) {
  const uint8_t segments = ogg[at + 26];
  size_t body = 0;
  for (uint8_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
  return 27 + segments + body;
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, over
// the page with its checksum field zero.
uint32_t PageCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint32_t>(p[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

void SetGranule(Bytes& ogg, size_t at, int64_t granule) {
  // The granule position is bytes 6..13, little-endian.
  for (int i = 0; i < 8; ++i)
    ogg[at + 6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i));
  // The checksum field is zeroed before the page is summed, then the result is stored
  // little-endian in bytes 22..25.
  std::memset(&ogg[at + 22], 0, 4);
  const uint32_t crc = PageCrc(&ogg[at], PageLength(ogg, at));
  for (int i = 0; i < 4; ++i) ogg[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void DamagePage(Bytes& ogg, size_t at) {
  const size_t length = PageLength(ogg, at);
  const size_t body = at + 27 + ogg[at + 26];
  // Bytes 10 to 59 of the body, within the page, are XORed with 0x5A. The header is untouched, so
  // PageOffsets still finds the page.
  for (size_t i = body + 10; i < at + length && i < body + 60; ++i) ogg[i] ^= 0x5A;
}

}  // namespace oggtest
