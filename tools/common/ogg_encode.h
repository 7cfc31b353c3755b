// Ogg Vorbis encoding of PCM made by the program itself (libvorbisenc). The output
// depends only on the samples and the settings: the stream serial is fixed and no
// comment carries a time or a version, so the same samples give the same bytes.
// Kept in the header so that programs which compile the sound tests' fixture code
// need nothing but libvorbisenc to link it.
#pragma once
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ogg_encode {

using Bytes = std::vector<uint8_t>;

struct Settings {
  int channels = 2;
  uint32_t rate = 44100;
  float quality = 0.3f;  // libvorbisenc VBR quality, -0.1 to 1.0
  int serial = 0x7A1;    // the logical stream's serial number
};

// Interleaved 16-bit frames; the stream decodes to exactly as many frames. Empty on
// an encoder set-up failure (an unsupported rate or channel count).
inline Bytes encode(const std::vector<int16_t>& pcm, const Settings& s) {
  Bytes out;
  if (s.channels <= 0) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, s.channels, static_cast<long>(s.rate), s.quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, s.serial);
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
  // The headers get pages of their own, so the audio starts on a fresh page.
  while (ogg_stream_flush(&os, &page)) append(page);

  const size_t frames = pcm.size() / static_cast<size_t>(s.channels);
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // end of the input
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < s.channels; ++c)
          buffer[c][i] =
              pcm[(done + i) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] / 32768.0f;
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

}  // namespace ogg_encode
