// The millisecond clock, sleeping and the 15-bit random generator of the game.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

namespace host::time {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t now_ms() = 0;  // wraps after 2^32 ms like the Windows clock
  virtual void sleep_ms(uint32_t ms) = 0;
};

// The monotonic system clock truncated to 32 bits.
Clock& system_clock();

// A settable clock for tests and headless runs: sleeping advances it, and with
// auto_step > 0 every read advances it by that many ms (so busy waits end).
class FakeClock : public Clock {
 public:
  explicit FakeClock(uint32_t start = 0) : now_(start) {}
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override { now_ += ms; }
  void set(uint32_t ms) { now_ = ms; }
  void advance(uint32_t ms) { now_ += ms; }
  void set_auto_step(uint32_t ms) { auto_step_ = ms; }

 private:
  uint32_t now_;
  uint32_t auto_step_ = 0;
};

// The virtual clock of a headless run. Time moves only on the main thread: by the
// main loop at every pass (begin_pass), by one millisecond at each read there (so a
// loop that waits for time to pass ends) and by a sleep there (which returns at once).
// Other threads read it without moving it. A thread in lockstep (host/os/lockstep.h)
// sleeps until the main thread has moved it far enough; any other thread really
// sleeps (at most 1 ms per call, so a thread waiting for virtual time keeps up with
// it without spinning).
class PassClock : public Clock {
 public:
  // The thread that calls the constructor is the main thread.
  explicit PassClock(uint32_t start = 0);
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
  // Pass n starts at start + n x frame_ms, or later when the last pass ran past it.
  void begin_pass(uint32_t n, uint32_t frame_ms);
  // The time, on any thread, without moving it.
  uint32_t peek_ms() const { return now_.load(); }

 private:
  bool on_main_thread() const;
  std::atomic<uint32_t> now_;
  const uint32_t start_;
  const std::thread::id main_;
};

// The clock every caller reads; the system clock unless a test or the headless
// host installed another. Not thread-safe to switch while threads read it.
void set_clock(Clock* clock);  // nullptr restores the system clock
Clock& clock();
inline uint32_t now_ms() { return clock().now_ms(); }
inline void sleep_ms(uint32_t ms) { clock().sleep_ms(ms); }

// Timer resolution requests: the Linux clock is already fine-grained.
inline void begin_period(uint32_t) {}
inline void end_period(uint32_t) {}

// The C run-time generator the game was tuned against: RAND_MAX 32767,
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF. Each thread
// has its own state, starting as if seeded with 1, as in the multithreaded run-time.
constexpr int kRandMax = 32767;
void srand(uint32_t seed);
int rand();

}  // namespace host::time
