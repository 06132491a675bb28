// Turning the viewer's state into the rectangle of the frame's stretched draw.
#pragma once

#include "viewer_state.h"

// Queries the shown picture's size and writes drawWidth, drawHeight,
// aspectX, aspectY and the four edges. Returns false, changing nothing,
// when the size query fails (the picture did not load) or reports a side
// that is not positive.
bool UpdateFrameGeometry(ViewerState& state);

// The stretched draw of the shown picture, with transparency, into the four
// edges, each truncated toward zero. Edges beyond the 32-bit range are
// passed as the nearest end of that range.
void DrawShownImage(const ViewerState& state);
