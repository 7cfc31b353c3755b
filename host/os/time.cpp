#include "host/os/time.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace host::time {
namespace {

class SystemClock : public Clock {
 public:
  uint32_t now_ms() override {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);  // wraps like the Windows clock
  }
  void sleep_ms(uint32_t ms) override {
    if (ms == 0) {
      ::sched_yield();  // a zero sleep gives up the rest of the time slice
      return;
    }
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

std::atomic<Clock*> g_clock{nullptr};

// The C run-time keeps the generator per thread, each starting as if seeded with 1.
thread_local uint32_t t_rand_state = 1;

}  // namespace

uint32_t FakeClock::now_ms() {
  uint32_t t = now_;
  now_ += auto_step_;
  return t;
}

Clock& system_clock() {
  static SystemClock c;
  return c;
}

void set_clock(Clock* clock) { g_clock.store(clock); }

Clock& clock() {
  Clock* c = g_clock.load();
  return c ? *c : system_clock();
}

void srand(uint32_t seed) { t_rand_state = seed; }

int rand() {
  t_rand_state = t_rand_state * 214013u + 2531011u;
  return static_cast<int>((t_rand_state >> 16) & 0x7FFF);
}

}  // namespace host::time
