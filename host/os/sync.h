// Threads, events and locks for the sound streams.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace host::lockstep {
struct Participant;
}

namespace host::sync {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr int kTimeout = -1;

// An event as Windows has them: an auto-reset event lets one waiter through and
// resets itself, a manual-reset event stays set until reset.
class Event {
 public:
  enum class Reset { Auto, Manual };
  explicit Event(Reset kind, bool initially_set = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // True when the event was set within the time (consuming it when auto-reset).
  bool wait(uint32_t timeout_ms = kInfinite);

 private:
  friend int wait_any(std::span<Event* const> events, uint32_t timeout_ms);
  struct Waiter;
  bool try_consume_locked();
  std::mutex mutex_;
  Reset kind_;
  bool set_;
  Waiter* waiters_ = nullptr;  // intrusive list of wait_any callers
};

// Waits until one of the events is set; returns the lowest index among those set
// (consuming it when auto-reset), or kTimeout. Under lockstep the time limit is
// virtual time.
int wait_any(std::span<Event* const> events, uint32_t timeout_ms);

// A joinable thread whose join can time out. Started while lockstep is on
// (host/os/lockstep.h), it runs only in its turns, and its waits and joins count
// virtual time.
class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> body);
  ~Thread();  // joins when still joinable
  Thread(Thread&&) noexcept;
  Thread& operator=(Thread&&) noexcept;

  bool joinable() const { return thread_.joinable(); }
  // True when the thread ended within the time and was joined.
  bool join(uint32_t timeout_ms = kInfinite);
  bool finished() const;

 private:
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  std::shared_ptr<Done> done_;
  std::shared_ptr<host::lockstep::Participant> turns_;
  std::thread thread_;
};

using RecursiveLock = std::recursive_mutex;
using RecursiveGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace host::sync
