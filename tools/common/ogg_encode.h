// Ogg Vorbis encoding of PCM made by the program itself (libvorbisenc). The output
// depends only on the samples and the settings: the stream serial is fixed and no
// comment carries a time or a version, so the same samples give the same bytes.
#pragma once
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
Bytes encode(const std::vector<int16_t>& pcm, const Settings& settings);

}  // namespace ogg_encode
