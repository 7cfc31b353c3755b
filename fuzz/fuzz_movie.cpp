// Arbitrary bytes as the opening movie, opened from memory as the game opens its file:
// played by a clock that moves a game frame at a time with the mixer taking the sound,
// each frame copied into a 640 x 480 texture-sized picture the way the movie object
// copies it, one seek in the middle, and the stream closed wherever it got to.
#include <cstdint>
#include <vector>

#include "host/av/movie.h"
#include "host/os/sync.h"
#include "host/os/time.h"
#include "host/snd/mixer.h"
#include "platform/LibDDrawMulutiStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static host::time::FakeClock clock(0);
  host::time::set_clock(&clock);
  static std::vector<uint8_t> texture(640 * 480 * 4);

  host::snd::Mixer mixer;
  host::av::OpenOptions options;
  options.mixer = &mixer;
  host::av::OpenResult result;
  auto movie = host::av::MovieStream::open_memory(std::vector<uint8_t>(data, data + size), options, &result);
  if (!movie) return 0;
  movie->set_positions(0, movie->latest());
  movie->set_running(true);
  int16_t sound[2 * 735];
  for (int frame = 0; frame < 90; ++frame) {
    if (frame == 30) movie->set_positions(movie->latest() / 3, movie->latest());
    mixer.mix(sound, 735);
    clock.advance(16);
    host::sync::Event done(host::sync::Event::Reset::Manual);
    const host::av::Request r = movie->request_frame(&done);
    if (r != host::av::Request::Pending) break;
    // No end to the wait, unlike the game's (kMovieFrameWaitMs): under the fake clock
    // nothing the decoder does waits on wall time, so a frame that does not come is a
    // hung decoder, and libFuzzer's -timeout is what must end and report it. With the
    // game's 10 s, such an input ran just that long, never past a 10 s time-out at one
    // of libFuzzer's checks (every timeout / 2 + 1 s), and ran again whole for its
    // leak check: tens of seconds, reported as nothing.
    done.wait(host::sync::kInfinite);
    host::av::FrameLock f;
    if (!movie->lock_frame(&f)) continue;
    const MovieSurface to{texture.data(), 640 * 4, 640, 480};
    const MovieSurface from{const_cast<uint8_t*>(f.bits), f.pitch, f.width, f.height};
    CopyDataToSurface(&to, &from, host::gfx::Format::X8R8G8B8);
    movie->unlock_frame();
  }
  movie->position();
  return 0;
}
