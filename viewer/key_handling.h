// The fourteen key tests of one frame.
#pragma once

#include "viewer_state.h"

// Reads the keyboard through IsKeyDown, one query per key and test, and
// changes the offsets, grow values, scale, stepCounter and imageIndex in
// place. imageIndex leaves in -1..6; the caller clamps it.
void HandleKeys(ViewerState& state);
