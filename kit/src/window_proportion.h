// The client area keeps the proportion of the screen when the user resizes
// the window, in whole pixels.
#pragma once

#include <cstdint>

namespace kit {

struct ClientSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The client size the window takes after a drag that proposed `proposed`
// while the client was `current`; `screen` is the size at window scale 1.
// Only the width changed: an edge drag left or right, the height follows.
// Only the height changed: the width follows. Both changed: a corner drag;
// the side that is the larger multiple of its screen length leads (the height
// when the two are equal). The window scale is then the leading width over
// the screen width, and both sides are the screen's times that scale,
// truncated; every side is at least 1.
ClientSize FitClientToProportion(ClientSize screen, ClientSize current, ClientSize proposed);

}  // namespace kit
