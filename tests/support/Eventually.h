// The wait for another thread's reaction in tests that run real threads.
#pragma once
#include <chrono>
#include <thread>

namespace test {

// True when cond() became true within 10 s of real time.
template <class F>
bool Eventually(F cond) {
  for (int i = 0; i < 10000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

}  // namespace test
