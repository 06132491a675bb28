/*
 * Owns the one KitState, made on first use, and resets it, closing any opened window first.
 */
#include "kit_state.h"

namespace kit {

KitState& State() {
  static KitState state;
  return state;
}

void ResetKit() {
  KitState& state = State();
  if (state.initialised) platform::CurrentPlatform().CloseWindow();
  state = KitState{};
}

}  // namespace kit
