#include "host/os/lockstep.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/os/sync.h"
#include "host/os/time.h"

namespace host::lockstep {

struct Participant {
  std::condition_variable cv;
  // Everything below is guarded by the state's mutex.
  bool holds_turn = false;
  bool queued = false;    // in the ready queue
  bool pending = false;   // woken while it held the turn
  bool sleeping = false;  // in the sleepers, with a deadline
  uint32_t deadline = 0;
  uint64_t order = 0;  // when it went to sleep, among those with the same deadline
};

namespace {

struct State {
  std::mutex mutex;
  std::condition_variable main_cv;
  std::atomic<bool> on{false};
  std::thread::id main;
  host::time::PassClock* clock = nullptr;
  std::function<void()> tick;
  // Whose turn it is; null: the main thread's.
  Participant* turn = nullptr;
  std::deque<Participant*> ready;
  std::vector<Participant*> sleepers;
  uint64_t sleeps = 0;
  int live = 0;
};

State& S() {
  static State s;
  return s;
}

thread_local Participant* t_self = nullptr;

// The clock reached the deadline (32-bit differences survive the wrap).
bool Due(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

void DropSleeper(State& s, Participant* p) {
  if (!p->sleeping) return;
  p->sleeping = false;
  s.sleepers.erase(std::find(s.sleepers.begin(), s.sleepers.end(), p));
}

// Gives p the turn and waits until it is back.
void RunTurn(State& s, std::unique_lock<std::mutex>& lock, Participant* p) {
  p->queued = false;
  p->holds_turn = true;
  DropSleeper(s, p);
  s.turn = p;
  p->cv.notify_one();
  s.main_cv.wait(lock, [&] { return s.turn == nullptr; });
}

// Gives the turn back to the main thread; the caller holds the mutex.
void ReturnTurn(State& s, Participant* p) {
  p->holds_turn = false;
  s.turn = nullptr;
  s.main_cv.notify_one();
}

}  // namespace

void enable(host::time::PassClock* clock, std::function<void()> tick) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.main = std::this_thread::get_id();
  s.clock = clock;
  s.tick = std::move(tick);
  s.turn = nullptr;
  s.on.store(true);
}

void disable() {
  State& s = S();
  if (!s.on.load()) return;
  wait(
      [&] {
        std::lock_guard<std::mutex> guard(s.mutex);
        return s.live == 0;
      },
      host::sync::kInfinite);
  std::lock_guard<std::mutex> guard(s.mutex);
  s.on.store(false);
  s.clock = nullptr;
  s.tick = nullptr;
}

bool enabled() { return S().on.load(); }

bool is_main() {
  State& s = S();
  return s.on.load() && std::this_thread::get_id() == s.main;
}

Participant* self() { return t_self; }

uint32_t now() {
  State& s = S();
  return s.clock ? s.clock->peek_ms() : 0;
}

bool reached(uint32_t deadline) { return Due(now(), deadline); }

std::shared_ptr<Participant> enroll() {
  State& s = S();
  if (!s.on.load()) return nullptr;
  auto p = std::make_shared<Participant>();
  std::lock_guard<std::mutex> guard(s.mutex);
  ++s.live;
  p->queued = true;
  s.ready.push_back(p.get());
  return p;
}

void begin(Participant* p) {
  State& s = S();
  t_self = p;
  std::unique_lock<std::mutex> lock(s.mutex);
  p->cv.wait(lock, [&] { return s.turn == p; });
}

void end(Participant* p) {
  State& s = S();
  t_self = nullptr;
  std::lock_guard<std::mutex> guard(s.mutex);
  --s.live;
  ReturnTurn(s, p);
}

void block(Participant* p, std::optional<uint32_t> deadline) {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (p->pending) {
    p->pending = false;
    return;
  }
  if (deadline) {
    p->sleeping = true;
    p->deadline = *deadline;
    p->order = ++s.sleeps;
    s.sleepers.push_back(p);
  }
  ReturnTurn(s, p);
  p->cv.wait(lock, [&] { return s.turn == p; });
}

void wake(Participant* p) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.mutex);
  if (p->holds_turn) {
    p->pending = true;
    return;
  }
  if (p->queued) return;
  p->queued = true;
  s.ready.push_back(p);
}

void settle() {
  State& s = S();
  if (!is_main()) return;
  std::unique_lock<std::mutex> lock(s.mutex);
  // Sleepers whose time came, the earliest deadline first, then in the order they
  // went to sleep: after those that an event made ready since the last settle.
  const uint32_t t = s.clock ? s.clock->peek_ms() : 0;
  std::vector<Participant*> due;
  for (Participant* p : s.sleepers)
    if (Due(t, p->deadline)) due.push_back(p);
  std::sort(due.begin(), due.end(), [t](const Participant* a, const Participant* b) {
    const int32_t da = static_cast<int32_t>(a->deadline - t);
    const int32_t db = static_cast<int32_t>(b->deadline - t);
    return da != db ? da < db : a->order < b->order;
  });
  for (Participant* p : due) {
    DropSleeper(s, p);
    if (!p->queued) {
      p->queued = true;
      s.ready.push_back(p);
    }
  }
  while (!s.ready.empty()) {
    Participant* p = s.ready.front();
    s.ready.pop_front();
    RunTurn(s, lock, p);
  }
}

void sleep(uint32_t ms) {
  Participant* p = t_self;
  const uint32_t deadline = now() + std::max<uint32_t>(ms, 1);
  while (!reached(deadline)) block(p, deadline);
}

std::optional<bool> wait(const std::function<bool()>& ready, uint32_t timeout_ms) {
  State& s = S();
  if (!s.on.load()) return std::nullopt;
  const bool main = is_main();
  Participant* p = t_self;
  if (!main && !p) return std::nullopt;
  const uint32_t start = now();
  auto timed_out = [&] { return timeout_ms != host::sync::kInfinite && now() - start >= timeout_ms; };
  if (ready()) return true;
  for (;;) {
    if (main) {
      settle();
      if (ready()) return true;
      if (timed_out()) return false;
      // The main thread's sleep is what moves the pass clock.
      s.clock->sleep_ms(1);
      if (s.tick) s.tick();
    } else {
      if (timed_out()) return false;
      block(p, now() + 1);
      if (ready()) return true;
    }
  }
}

}  // namespace host::lockstep
