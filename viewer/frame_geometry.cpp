#include "frame_geometry.h"

bool UpdateFrameGeometry(ViewerState&) { return false; }

void DrawShownImage(const ViewerState&) {}
