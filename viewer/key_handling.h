// The fourteen key tests of one frame.
#pragma once

#include "viewer_state.h"

// Reads the keyboard through IsKeyDown and changes the offsets, grow values,
// scale, stepCounter and imageIndex in place.
void HandleKeys(ViewerState& state);
