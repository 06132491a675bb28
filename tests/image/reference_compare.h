// Compares a decoder's picture with a reference picture stored as PNG.
#pragma once

#include <string>

#include "image/decoders.h"

namespace kit::image::testing {

using Decoder = DecodeError (*)(FileBytes, Picture&);

// Decodes `path` (relative to the conformance folder) with `decode` and its
// reference with the PNG decoder, and expects every channel within
// `tolerance`: colour always, alpha where both pictures carry it.
void ExpectMatchesReference(Decoder decode, const std::string& path,
                            const std::string& reference, int tolerance);

}  // namespace kit::image::testing
