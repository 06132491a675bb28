// The kit's one lock: every operation holds it for its whole run, waits
// included. Recursive for the thread that holds it; threads that wait are
// let in strictly in the order they arrived (a ticket lock), so a thread
// calling in a loop cannot starve another.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kit {

class KitLock {
 public:
  void Lock();
  void Unlock();
  // Threads that hold a ticket and have not been let in yet.
  std::uint64_t WaitingCount();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0;  // handed to the next thread that arrives
  std::uint64_t serving_ = 0;      // the ticket that may hold the lock
  std::thread::id owner_;          // no thread while free
  int depth_ = 0;                  // nested holds by the owner
};

// The lock every kit operation takes.
KitLock& TheKitLock();

class KitLockGuard {
 public:
  explicit KitLockGuard(KitLock& lock) : lock_(lock) { lock_.Lock(); }
  ~KitLockGuard() { lock_.Unlock(); }
  KitLockGuard(const KitLockGuard&) = delete;
  KitLockGuard& operator=(const KitLockGuard&) = delete;

 private:
  KitLock& lock_;
};

}  // namespace kit
