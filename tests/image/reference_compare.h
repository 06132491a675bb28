// Compares a decoder's picture with a reference picture stored as PNG.
#pragma once

#include <string>

#include "image/decoders.h"

namespace kit::image::testing {

using Decoder = DecodeError (*)(FileBytes, Picture&);

enum class ReferenceAlpha {
  kCompare,                 // alpha compared where both pictures carry it
  kTransparentIsUndefined,  // reference pixels of alpha 0 are not compared
};

// Decodes `path` (relative to the conformance folder) with `decode` and its
// reference with the PNG decoder, and expects every channel within
// `tolerance`: colour always, alpha as `reference_alpha` says.
void ExpectMatchesReference(Decoder decode, const std::string& path,
                            const std::string& reference, int tolerance,
                            ReferenceAlpha reference_alpha = ReferenceAlpha::kCompare);

}  // namespace kit::image::testing
