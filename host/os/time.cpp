#include "host/os/time.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "host/os/lockstep.h"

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

PassClock::PassClock(uint32_t start) : now_(start), start_(start), main_(std::this_thread::get_id()) {}

bool PassClock::on_main_thread() const { return std::this_thread::get_id() == main_; }

uint32_t PassClock::now_ms() {
  if (!on_main_thread()) return now_.load();
  return now_.fetch_add(1);
}

void PassClock::sleep_ms(uint32_t ms) {
  if (on_main_thread()) {
    now_.fetch_add(ms);
    return;
  }
  if (lockstep::self()) return lockstep::sleep(ms);
  system_clock().sleep_ms(ms < 1 ? ms : 1);
}

void PassClock::begin_pass(uint32_t n, uint32_t frame_ms) {
  const uint32_t due = start_ + n * frame_ms;
  // Never backwards: an input state stamped in the last pass must not lie ahead.
  if (static_cast<int32_t>(due - now_.load()) > 0) now_.store(due);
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
