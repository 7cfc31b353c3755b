// Lockstep: how a headless run keeps the threads it starts in step with its virtual
// clock, so that a run does the same thing every time and never waits for time that
// cannot pass.
//
// While lockstep is on, every thread that host::sync::Thread starts takes part: at
// most one of them or the main thread runs at any moment. The main thread hands the
// turn over only when it settles (once a pass, after it moved the clock and mixed
// the sound) and while it waits for such a thread (a join, an event): the threads
// that can run then run one after the other, in the order they became ready, each
// until it waits again. A taking-part thread waits for virtual time: its sleeps
// and the time limits of its waits end when the main thread has moved the clock
// past them. And while the main thread waits, it moves the clock itself, a
// millisecond at a time, and calls the tick (which mixes the silent output), so the
// sound a join waits for plays on.
//
// A taking-part thread must not wait on a lock while it holds another that some
// other thread needs; the sound streams never do (they hold their lock only between
// their waits).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace host::time {
class PassClock;
}

namespace host::lockstep {

// Turns lockstep on for the threads started from now on. The calling thread is the
// main thread; clock is the run's pass clock, tick is called each time the main
// thread moved it while waiting.
void enable(host::time::PassClock* clock, std::function<void()> tick);
// Lets every thread that still takes part run to its end first (the main thread
// waits for them as it would join them), then turns lockstep off.
void disable();
bool enabled();

// On for as long as it lives.
class Session {
 public:
  Session(host::time::PassClock* clock, std::function<void()> tick) { enable(clock, std::move(tick)); }
  ~Session() { disable(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// Main thread: lets every thread that can run now run until it waits again (also
// those whose sleep or time limit the clock has reached). Does nothing when off.
void settle();

// ---- For host::sync and the pass clock --------------------------------------------

struct Participant;

// A record for a thread about to be started, or null when lockstep is off.
std::shared_ptr<Participant> enroll();
// First and last step of the new thread: waits for its first turn; gives the turn
// back for good.
void begin(Participant* p);
void end(Participant* p);
// The record of the calling thread, or null when it does not take part.
Participant* self();
bool is_main();
// The virtual time, not moved by reading it, and whether it reached a deadline.
uint32_t now();
bool reached(uint32_t deadline);

// The calling participant gives up its turn until wake(p), or until the clock
// reaches the deadline, and gets it back at a settle of the main thread. A wake
// that came while it ran makes the next block return at once.
void block(Participant* p, std::optional<uint32_t> deadline);
// Marks p ready to run (from any thread).
void wake(Participant* p);
// The calling participant sleeps until the clock moved ms (at least 1) further.
void sleep(uint32_t ms);

// Waits until ready() is true or timeout_ms of virtual time passed (kInfinite: no
// limit): on the main thread by settling and moving the clock, on a participant by
// giving up its turn for a millisecond at a time. True when ready; nullopt when the
// calling thread is neither (the caller then waits as it would without lockstep).
std::optional<bool> wait(const std::function<bool()>& ready, uint32_t timeout_ms);

}  // namespace host::lockstep
