// Turning the viewer's state into the rectangle of the frame's stretched draw.
#pragma once

#include "viewer_state.h"

// Queries the shown picture's size and writes drawWidth, drawHeight,
// aspectX, aspectY and the four edges. Returns false, changing nothing
// else, when the size query fails (the picture did not load).
bool UpdateFrameGeometry(ViewerState& state);

// The stretched draw of the shown picture into the edges, each truncated
// toward zero.
void DrawShownImage(const ViewerState& state);
