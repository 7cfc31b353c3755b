// Ogg Vorbis data made by the tests themselves (libvorbisenc), the decoder's own
// answer for it (a bare ov_read loop over memory), and edits that damage it the
// way a bad archive would.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace oggtest {

using Bytes = std::vector<uint8_t>;

// Interleaved 16-bit frames of a tone that changes all the time (a sweep with a
// second partial), so that any misplaced sample shows.
std::vector<int16_t> Sweep(uint32_t frames, int channels, uint32_t rate = 44100);
// Encodes interleaved PCM; the stream decodes to exactly as many frames.
Bytes Encode(const std::vector<int16_t>& pcm, int channels, uint32_t rate = 44100, float quality = 0.3f);
// A sweep of frames at 44.1 kHz stereo, encoded.
Bytes EncodeFrames(uint32_t frames, int channels = 2, uint32_t rate = 44100);
// Everything the decoder gives for the data, as interleaved samples (holes
// skipped); empty when it does not open.
std::vector<int16_t> Decode(const Bytes& ogg);

// Byte offsets of the pages ("OggS" with a valid header) of the data.
std::vector<size_t> PageOffsets(const Bytes& ogg);
// Sets the granule position of the page at `offset` and recomputes its checksum.
void SetGranule(Bytes& ogg, size_t offset, int64_t granule);
// Flips bytes in the body of the page at `offset` (its checksum then fails).
void DamagePage(Bytes& ogg, size_t offset);

}  // namespace oggtest
