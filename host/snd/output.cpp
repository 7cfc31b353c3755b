#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/os/headless.h"
#include "host/os/time.h"
#include "host/snd/mixer.h"
#include "host/snd/paced_output.h"

namespace host::snd {
namespace {
// The silent output of a headless run, mixed by the main loop rather than a thread.
NullOutput* g_paced = nullptr;
}  // namespace

NullOutput::NullOutput(Mixer& mixer, bool run_thread) : mixer_(mixer) {
  if (run_thread) thread_ = std::thread([this] { run(); });
}

NullOutput::~NullOutput() {
  if (g_paced == this) g_paced = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

size_t NullOutput::pump() {
  std::lock_guard<std::mutex> guard(mutex_);
  const uint32_t now = host::time::now_ms();
  if (!started_) {
    started_ = true;
    start_ms_ = now;
    return 0;
  }
  // Elapsed time since the first pump (32-bit clock differences survive its wrap,
  // the frame count is kept in 64 bits).
  const uint64_t elapsed = static_cast<uint32_t>(now - start_ms_);
  const uint64_t due = elapsed * kMixRate / 1000;
  if (due < due_done_) {  // clock went back (a test reset it): start counting again
    start_ms_ = now;
    due_done_ = 0;
    return 0;
  }
  size_t frames = static_cast<size_t>(due - due_done_);
  due_done_ = due;
  // Keep the count of time, but mix at most one second in one go after a long stall.
  const size_t cap = kMixRate;
  size_t todo = frames < cap ? frames : cap;
  int16_t scratch[1024 * kMixChannels];
  while (todo > 0) {
    const size_t n = todo < 1024 ? todo : 1024;
    mixer_.mix(scratch, n);
    todo -= n;
  }
  if (elapsed > 0xF0000000u) {  // rebase well before the 32-bit difference wraps
    start_ms_ = now;
    due_done_ = 0;
  }
  return frames;
}

void NullOutput::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stop_; });
      if (stop_) return;
    }
    pump();
  }
}

std::unique_ptr<SdlOutput> SdlOutput::open(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlOutput> out(new SdlOutput(mixer));
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(kMixRate);
  want.format = AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(kMixChannels);
  want.samples = 1024;
  want.callback = &SdlOutput::callback;
  want.userdata = out.get();
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware wants.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SdlOutput::~SdlOutput() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlOutput::callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<SdlOutput*>(self);
  const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * kMixChannels);
  out->mixer_.mix(reinterpret_cast<int16_t*>(stream), frames);
}

std::unique_ptr<Output> open_output(Mixer& mixer, OutputKind kind) {
  if (kind == OutputKind::Manual) return nullptr;
  if (kind == OutputKind::Auto && host::headless::enabled()) {
    // Mixed by the main thread (once a pass, and while it waits for a sound thread),
    // so that sound moves with the virtual clock in the same steps every run.
    auto paced = std::make_unique<NullOutput>(mixer, false);
    g_paced = paced.get();
    return paced;
  }
  if (kind != OutputKind::Null) {
    if (auto sdl = SdlOutput::open(mixer)) return sdl;
  }
  return std::make_unique<NullOutput>(mixer);
}

size_t pump_paced_output() { return g_paced ? g_paced->pump() : 0; }

}  // namespace host::snd
