#include <gtest/gtest.h>

#include <atomic>

#include "host/os/sync.h"
#include "host/os/time.h"

namespace {

using namespace host::sync;

TEST(HostTime, RandIsTheFifteenBitGenerator) {
  host::time::srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(host::time::rand(), e);
  // Each thread starts as if seeded with 1, whatever the others did.
  int first = -1;
  std::thread([&] { first = host::time::rand(); }).join();
  EXPECT_EQ(first, 41);
  host::time::srand(0x12345678u);
  for (int i = 0; i < 1000; ++i) {
    int r = host::time::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, host::time::kRandMax);
  }
}

TEST(HostTime, FakeClockWrapsAndSteps) {
  host::time::FakeClock fake(0xFFFFFFF0u);
  host::time::set_clock(&fake);
  EXPECT_EQ(host::time::now_ms(), 0xFFFFFFF0u);
  host::time::sleep_ms(0x20);
  EXPECT_EQ(host::time::now_ms(), 0x10u);  // 32-bit wrap, as the callers expect
  fake.set_auto_step(3);
  EXPECT_EQ(host::time::now_ms(), 0x10u);
  EXPECT_EQ(host::time::now_ms(), 0x13u);
  host::time::set_clock(nullptr);
  EXPECT_EQ(&host::time::clock(), &host::time::system_clock());
}

TEST(HostSync, WaitAnyGivesTheLowestSetIndexAndConsumesAutoReset) {
  Event a(Event::Reset::Auto), b(Event::Reset::Manual), c(Event::Reset::Auto);
  Event* events[] = {&a, &b, &c};
  EXPECT_EQ(wait_any(events, 0), kTimeout);
  EXPECT_EQ(wait_any(events, 10), kTimeout);
  c.set();
  b.set();
  EXPECT_EQ(wait_any(events, 0), 1);  // b before c
  EXPECT_EQ(wait_any(events, 0), 1);  // manual reset stays set
  b.reset();
  EXPECT_EQ(wait_any(events, 0), 2);
  EXPECT_EQ(wait_any(events, 0), kTimeout);  // c was consumed
  a.set();
  c.set();
  EXPECT_EQ(wait_any(events, kInfinite), 0);
  EXPECT_EQ(wait_any(events, kInfinite), 2);
  Event initially(Event::Reset::Auto, true);
  EXPECT_TRUE(initially.wait(0));
  EXPECT_FALSE(initially.wait(0));
}

TEST(HostSync, SetFromAnotherThreadWakesExactlyOneAutoResetWaiter) {
  Event go(Event::Reset::Auto);
  Event unused(Event::Reset::Manual);
  std::atomic<int> passed{0};
  auto waiter = [&] {
    Event* events[] = {&unused, &go};
    if (wait_any(events, kInfinite) == 1) ++passed;
  };
  Thread t1(waiter), t2(waiter);
  go.set();
  // One waiter gets through; the other stays until the second set.
  while (passed.load() < 1) std::this_thread::yield();
  EXPECT_FALSE(go.wait(0));  // the one set was consumed by the waiter it let through
  go.set();
  EXPECT_TRUE(t1.join());
  EXPECT_TRUE(t2.join());
  EXPECT_EQ(passed.load(), 2);
  EXPECT_FALSE(go.wait(0));
}

TEST(HostSync, ThreadJoinCanTimeOut) {
  Event release(Event::Reset::Manual);
  Thread t([&] { release.wait(); });
  EXPECT_FALSE(t.join(10));
  EXPECT_TRUE(t.joinable());
  EXPECT_FALSE(t.finished());
  release.set();
  EXPECT_TRUE(t.join(kInfinite));
  EXPECT_FALSE(t.joinable());
  EXPECT_FALSE(t.join(0));  // nothing left to join

  RecursiveLock lock;
  RecursiveGuard outer(lock);
  RecursiveGuard inner(lock);  // the same thread may enter again
}

}  // namespace
