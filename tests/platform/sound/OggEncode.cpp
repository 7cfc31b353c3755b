#include "tests/platform/sound/OggEncode.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <random>

namespace oggtest {

std::vector<int16_t> Sweep(uint32_t frames, int channels, uint32_t rate) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 2 * M_PI * (220.0 + 400.0 * t) / rate;
    for (int c = 0; c < channels; ++c) {
      const double v = 0.5 * std::sin(phase + c) + 0.2 * std::sin(3.1 * phase);
      pcm[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(v * 32767 * 0.8));
    }
  }
  return pcm;
}

Bytes Encode(const std::vector<int16_t>& pcm, int channels, uint32_t rate, float quality) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x7A1);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page)) append(page);

  const size_t frames = pcm.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          append(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &page)) append(page);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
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
  const size_t n = std::min(size * count, m->data->size() - m->pos) / (size ? size : 1);
  std::memcpy(to, m->data->data() + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<Memory*>(source);
  const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                                   : static_cast<int64_t>(m->data->size());
  const int64_t target = base + offset;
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
  const ov_callbacks callbacks = {MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return pcm;
  char buffer[4096];
  int bitstream = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream);
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    const size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(got) / 2);
    std::memcpy(pcm.data() + at, buffer, static_cast<size_t>(got));
  }
  ov_clear(&vf);
  return pcm;
}

std::vector<size_t> PageOffsets(const Bytes& ogg) {
  std::vector<size_t> pages;
  size_t at = 0;
  while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
    pages.push_back(at);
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
  for (int i = 0; i < 8; ++i) ogg[at + 6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i));
  std::memset(&ogg[at + 22], 0, 4);
  const uint32_t crc = PageCrc(&ogg[at], PageLength(ogg, at));
  for (int i = 0; i < 4; ++i) ogg[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void DamagePage(Bytes& ogg, size_t at) {
  const size_t length = PageLength(ogg, at);
  const size_t body = at + 27 + ogg[at + 26];
  for (size_t i = body + 10; i < at + length && i < body + 60; ++i) ogg[i] ^= 0x5A;
}

}  // namespace oggtest
