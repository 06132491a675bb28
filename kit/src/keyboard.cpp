/*
 * Keeps the last good keyboard reading and the clock time it was taken, and rereads it on demand
 * or when stale.
 */
#include "keyboard.h"

namespace kit {

void Keyboard::Refresh(platform::Platform& platform) {
  platform::KeyStates fresh{};
  if (platform.ReadKeys(fresh)) down_ = fresh;
  read_at_ms_ = platform.Milliseconds();
}

void Keyboard::RefreshIfStale(platform::Platform& platform) {
  if (platform.KeysChanged() || platform.Milliseconds() != read_at_ms_) Refresh(platform);
}

}  // namespace kit
