#include "kit_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {
namespace {

// Polls `done` for up to a few seconds: threads are scheduled when the
// system pleases, and a generous bound keeps the test from flaking.
template <class Condition>
bool Eventually(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(KitLock, TheHolderReentersAndOthersWaitForTheLastRelease) {
  KitLock lock;
  lock.Lock();
  lock.Lock();  // would deadlock if the lock were not recursive
  std::atomic<bool> other_in{false};
  std::thread other([&] {
    lock.Lock();
    other_in = true;
    lock.Unlock();
  });
  EXPECT_TRUE(Eventually([&] { return lock.WaitingCount() == 1; }));
  lock.Unlock();
  EXPECT_FALSE(other_in);  // still held once
  lock.Unlock();
  other.join();
  EXPECT_TRUE(other_in);
}

TEST(KitLock, LetsWaitersInInTheOrderTheyArrived) {
  KitLock lock;
  lock.Lock();
  constexpr int kThreads = 6;
  std::vector<int> order;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      lock.Lock();
      order.push_back(i);  // under the kit lock
      lock.Unlock();
    });
    // The next thread starts only once this one holds its ticket.
    const bool queued = Eventually([&] { return lock.WaitingCount() == std::uint64_t(i + 1); });
    EXPECT_TRUE(queued);
    if (!queued) break;
  }
  lock.Unlock();
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace kit
