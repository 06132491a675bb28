/*
 * Decides whether a desktop's depth and size allow the kit's window.
 */
#include "desktop_rules.h"

namespace kit {

bool DesktopCanRun(const DesktopInfo& desktop, std::int32_t screen_width,
                   std::int32_t screen_height) {
  if (desktop.bytes_per_pixel != 2 && desktop.bytes_per_pixel != 4) return false;
  // An exactly equal size passes; each side is checked on its own.
  return desktop.width >= screen_width && desktop.height >= screen_height;
}

}  // namespace kit
