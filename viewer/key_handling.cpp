#include "key_handling.h"

void HandleKeys(ViewerState&) {}
