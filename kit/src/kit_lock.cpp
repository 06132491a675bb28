/*
 * Builds a recursive ticket lock from a mutex and a condition variable. A thread takes the next
 * ticket and waits until `serving_` reaches it with the lock free. The owner re-enters by raising
 * `depth_`, and its last Unlock moves on to the next ticket.
 */
#include "kit_lock.h"

namespace kit {

void KitLock::Lock() {
  std::unique_lock<std::mutex> hold(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  const std::uint64_t ticket = next_ticket_++;
  turn_.wait(hold, [&] { return serving_ == ticket && depth_ == 0; });
  owner_ = self;
  depth_ = 1;
}

void KitLock::Unlock() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (--depth_ > 0) return;
  owner_ = std::thread::id();
  ++serving_;
  // Every waiter checks whether its ticket is up; only one's is.
  turn_.notify_all();
}

std::uint64_t KitLock::WaitingCount() {
  std::lock_guard<std::mutex> hold(mutex_);
  // The holder's ticket is counted as admitted. For example, with tickets 0–4 issued and ticket 2
  // holding, 5 − 3 = 2 threads are waiting.
  const std::uint64_t admitted = serving_ + (depth_ > 0 ? 1 : 0);
  return next_ticket_ - admitted;
}

KitLock& TheKitLock() {
  static KitLock lock;
  return lock;
}

}  // namespace kit
