// Lockstep: threads started under it run only in the turns the main thread hands
// out, one at a time in the order they became ready; their sleeps and time limits
// count the pass clock's time; a main thread that waits for one moves the clock and
// ticks until it is done. So the same threads do the same things every run.
#include "host/os/lockstep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/os/sync.h"
#include "host/os/time.h"

namespace {

using host::sync::Event;
using host::sync::kInfinite;
using host::sync::Thread;

// A real pause for a thread that escaped its turns to show itself. What the tests
// assert never depends on its length.
void GiveStrayThreadsAChance() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

class Lockstep : public testing::Test {
 protected:
  Lockstep() : clock_(1000) {
    host::time::set_clock(&clock_);
    session_ = std::make_unique<host::lockstep::Session>(&clock_, [this] { ++ticks_; });
  }
  ~Lockstep() override {
    session_.reset();
    host::time::set_clock(nullptr);
  }
  uint32_t Now() const { return clock_.peek_ms(); }

  host::time::PassClock clock_;
  std::unique_ptr<host::lockstep::Session> session_;
  int ticks_ = 0;
  std::vector<std::string> trace_;  // written only in turns, so never by two at once
};

TEST_F(Lockstep, ThreadsRunOnlyInTurnsOneAfterAnotherInTheOrderTheyBecameReady) {
  Event ea(Event::Reset::Auto), eb(Event::Reset::Auto), ec(Event::Reset::Auto);
  auto body = [this](const char* name, Event* e) {
    return [this, name, e] {
      trace_.push_back(name);
      e->wait();
      trace_.push_back(std::string(name) + " woke");
    };
  };
  Thread a(body("a", &ea)), b(body("b", &eb)), c(body("c", &ec));
  GiveStrayThreadsAChance();
  EXPECT_TRUE(trace_.empty()) << "nothing runs before the main thread settles";
  host::lockstep::settle();
  EXPECT_EQ(trace_, (std::vector<std::string>{"a", "b", "c"}));

  ec.set();
  ea.set();
  GiveStrayThreadsAChance();
  EXPECT_EQ(trace_.size(), 3u) << "a set event only makes its waiter ready";
  host::lockstep::settle();
  EXPECT_EQ(trace_, (std::vector<std::string>{"a", "b", "c", "c woke", "a woke"}));
  eb.set();
  EXPECT_TRUE(a.join());
  EXPECT_TRUE(b.join());
  EXPECT_TRUE(c.join());
  EXPECT_EQ(trace_.back(), "b woke");
  EXPECT_EQ(ticks_, 0) << "nothing had to wait for time";
}

TEST_F(Lockstep, SleepsAndTimeLimitsEndByTheClockNotTheWall) {
  Event never(Event::Reset::Manual);
  std::vector<uint32_t> seen;
  int waited = 0;
  Thread t([&] {
    seen.push_back(host::time::now_ms());
    host::time::sleep_ms(10);
    seen.push_back(host::time::now_ms());
    waited = never.wait(30) ? 1 : -1;
    seen.push_back(host::time::now_ms());
  });
  host::lockstep::settle();
  ASSERT_EQ(seen, (std::vector<uint32_t>{1000}));
  clock_.begin_pass(1, 8);  // 1008: not yet
  host::lockstep::settle();
  GiveStrayThreadsAChance();
  EXPECT_EQ(seen.size(), 1u);
  clock_.begin_pass(2, 8);  // 1016
  host::lockstep::settle();
  ASSERT_EQ(seen, (std::vector<uint32_t>{1000, 1016}));
  clock_.begin_pass(4, 8);  // 1032: the 30 ms limit runs to 1046
  host::lockstep::settle();
  GiveStrayThreadsAChance();
  EXPECT_EQ(waited, 0) << "a time limit is virtual time, however long the wall clock ran";
  clock_.begin_pass(6, 8);  // 1048
  host::lockstep::settle();
  EXPECT_EQ(waited, -1);
  EXPECT_EQ(seen.back(), 1048u);
  EXPECT_TRUE(t.join(0));
}

TEST_F(Lockstep, AMainThreadThatWaitsMovesTheClockAndTicksUntilTheWaitIsOver) {
  // A thread that counts 50 ms in small sleeps, as a sound fade does: without the
  // main thread moving the clock while it joins, the join would never end.
  auto counter = [](uint32_t ms) {
    return [ms] {
      const uint32_t start = host::time::now_ms();
      while (host::time::now_ms() - start < ms) host::time::sleep_ms(1);
    };
  };
  Thread t(counter(50));
  EXPECT_FALSE(t.join(20)) << "a join's time limit is virtual time too";
  EXPECT_EQ(Now(), 1020u);
  EXPECT_EQ(ticks_, 20);
  EXPECT_TRUE(t.join());
  EXPECT_EQ(Now(), 1050u) << "one millisecond at a time, and not one more than needed";
  EXPECT_EQ(ticks_, 50);

  // An event the main thread waits for, set by a thread after 30 ms.
  Event done(Event::Reset::Auto);
  Thread setter([&] {
    host::time::sleep_ms(30);
    done.set();
  });
  EXPECT_TRUE(done.wait());
  EXPECT_EQ(Now(), 1080u);
  EXPECT_TRUE(setter.join());
}

// Threads that sleep with different periods and wait for events the tick sets,
// recorded with the time each step saw.
std::vector<std::string> RunWorkload() {
  host::time::PassClock clock(0);
  host::time::set_clock(&clock);
  std::vector<std::string> trace;
  std::vector<std::unique_ptr<Event>> events;
  for (int i = 0; i < 3; ++i) events.push_back(std::make_unique<Event>(Event::Reset::Auto));
  uint32_t ticks = 0;
  {
    host::lockstep::Session session(&clock, [&] {
      ++ticks;
      if (ticks % 7 == 0) events[ticks % 3]->set();
    });
    std::vector<std::unique_ptr<Thread>> threads;
    for (int i = 0; i < 3; ++i) {
      threads.push_back(std::make_unique<Thread>([&, i] {
        for (int k = 0; k < 6; ++k) {
          host::time::sleep_ms(static_cast<uint32_t>(3 + 2 * i));
          trace.push_back("s" + std::to_string(i) + "@" + std::to_string(host::time::now_ms()));
          const bool set = events[static_cast<size_t>(i)]->wait(10);
          trace.push_back("w" + std::to_string(i) + (set ? "+" : "-") + "@" +
                          std::to_string(host::time::now_ms()));
        }
      }));
    }
    for (uint32_t pass = 1; pass <= 4; ++pass) {
      clock.begin_pass(pass, 16);
      host::lockstep::settle();
    }
    for (auto& t : threads) t->join();
  }
  host::time::set_clock(nullptr);
  return trace;
}

TEST(LockstepRuns, TheSameThreadsDoTheSameThingsInEveryRun) {
  const std::vector<std::string> first = RunWorkload();
  ASSERT_EQ(first.size(), 36u);
  for (int run = 0; run < 5; ++run) EXPECT_EQ(RunWorkload(), first) << "run " << run;
}

}  // namespace
