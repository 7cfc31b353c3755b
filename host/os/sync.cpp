#include "host/os/sync.h"

#include <chrono>
#include <optional>
#include <vector>

#include "host/os/lockstep.h"

namespace host::sync {

// The wake-up state of one wait_any caller, shared by its nodes in every event.
struct WaitAnyWake {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;
  // A caller that takes part in lockstep is woken through it instead of the cv.
  host::lockstep::Participant* turns = nullptr;
};

// The node a wait_any caller hangs into one event's list. Lock order: an event's
// mutex before a Wake's mutex, never the other way round.
struct Event::Waiter {
  WaitAnyWake* wake = nullptr;
  Waiter* next = nullptr;  // guarded by the mutex of the event whose list holds it
};

Event::Event(Reset kind, bool initially_set) : kind_(kind), set_(initially_set) {}

Event::~Event() = default;

void Event::set() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  for (Waiter* w = waiters_; w; w = w->next) {
    std::lock_guard<std::mutex> wl(w->wake->mutex);
    w->wake->woken = true;
    if (w->wake->turns)
      host::lockstep::wake(w->wake->turns);
    else
      w->wake->cv.notify_one();
  }
}

void Event::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::try_consume_locked() {
  if (!set_) return false;
  if (kind_ == Reset::Auto) set_ = false;
  return true;
}

bool Event::wait(uint32_t timeout_ms) {
  Event* self = this;
  return wait_any(std::span<Event* const>(&self, 1), timeout_ms) == 0;
}

int wait_any(std::span<Event* const> events, uint32_t timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);

  // The lowest index among the events set now, consumed when auto-reset.
  auto scan = [&]() -> int {
    for (size_t i = 0; i < events.size(); ++i) {
      std::lock_guard<std::mutex> lock(events[i]->mutex_);
      if (events[i]->try_consume_locked()) return static_cast<int>(i);
    }
    return kTimeout;
  };

  int result = scan();
  if (result != kTimeout || timeout_ms == 0 || events.empty()) return result;

  // The main thread under lockstep lets the others run and moves the clock until
  // one of the events is set.
  if (host::lockstep::is_main()) {
    host::lockstep::wait([&] { return (result = scan()) != kTimeout; }, timeout_ms);
    return result;
  }
  host::lockstep::Participant* const turns = host::lockstep::self();
  std::optional<uint32_t> virtual_deadline;
  if (turns && timeout_ms != kInfinite) virtual_deadline = host::lockstep::now() + timeout_ms;

  WaitAnyWake wake;
  wake.turns = turns;
  std::vector<Event::Waiter> nodes(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    std::lock_guard<std::mutex> lock(events[i]->mutex_);
    nodes[i].wake = &wake;
    nodes[i].next = events[i]->waiters_;
    events[i]->waiters_ = &nodes[i];
  }

  for (;;) {
    // Cleared before the scan: a set() after the scan looked at its event leaves
    // woken true, so the wait below returns at once and the scan runs again.
    {
      std::lock_guard<std::mutex> lock(wake.mutex);
      wake.woken = false;
    }
    result = scan();
    if (result != kTimeout) break;
    if (turns) {
      if (virtual_deadline && host::lockstep::reached(*virtual_deadline)) break;
      host::lockstep::block(turns, virtual_deadline);
      continue;
    }
    std::unique_lock<std::mutex> lock(wake.mutex);
    if (timeout_ms == kInfinite) {
      wake.cv.wait(lock, [&] { return wake.woken; });
    } else if (!wake.cv.wait_until(lock, deadline, [&] { return wake.woken; })) {
      break;
    }
  }

  for (size_t i = 0; i < events.size(); ++i) {
    std::lock_guard<std::mutex> lock(events[i]->mutex_);
    Event::Waiter** p = &events[i]->waiters_;
    while (*p && *p != &nodes[i]) p = &(*p)->next;
    if (*p) *p = nodes[i].next;
  }
  return result;
}

Thread::Thread(std::function<void()> body)
    : done_(std::make_shared<Done>()), turns_(host::lockstep::enroll()) {
  thread_ = std::thread([done = done_, turns = turns_, body = std::move(body)] {
    if (turns) host::lockstep::begin(turns.get());
    body();
    {
      std::lock_guard<std::mutex> lock(done->mutex);
      done->done = true;
      done->cv.notify_all();
    }
    if (turns) host::lockstep::end(turns.get());
  });
}

Thread::~Thread() {
  if (thread_.joinable()) join();
}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (thread_.joinable()) join();
    thread_ = std::move(other.thread_);
    done_ = std::move(other.done_);
    turns_ = std::move(other.turns_);
  }
  return *this;
}

bool Thread::join(uint32_t timeout_ms) {
  if (!thread_.joinable()) return false;
  // A thread in lockstep ends only in its turns, which this wait hands out.
  if (turns_) {
    const std::optional<bool> ended = host::lockstep::wait([this] { return finished(); }, timeout_ms);
    if (ended) {
      if (!*ended) return false;
      thread_.join();
      return true;
    }
  }
  if (timeout_ms != kInfinite) {
    std::unique_lock<std::mutex> lock(done_->mutex);
    if (!done_->cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return done_->done; }))
      return false;
  }
  thread_.join();
  return true;
}

bool Thread::finished() const {
  if (!done_) return false;
  std::lock_guard<std::mutex> lock(done_->mutex);
  return done_->done;
}

}  // namespace host::sync
