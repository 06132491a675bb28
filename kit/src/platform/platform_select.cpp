/*
 * Keeps one installed platform pointer, which it does not own. While the pointer is null, every
 * lookup falls back to the SDL platform.
 */
#include "platform/platform.h"

namespace kit::platform {

namespace {
Platform* installed = nullptr;
}

Platform& CurrentPlatform() { return installed ? *installed : SdlPlatform(); }

void InstallPlatform(Platform* platform) { installed = platform; }

}  // namespace kit::platform
