// The one place where decoders allocate a picture's pixels, so that the cap
// on the decoded size is applied to every format alike.
#pragma once

#include <cstdint>

#include "image/decode_error.h"
#include "picture.h"

namespace kit::image {

// The largest picture any decoder makes: 2^28 pixels (1 GiB of pixels).
// A header may claim up to 2^32 x 2^32; without the cap a few bytes of file
// could ask for exabytes. Builds for fuzzing lower it to stay quick.
#ifndef QUORVEL_MAX_PICTURE_PIXELS
#define QUORVEL_MAX_PICTURE_PIXELS (std::int64_t{1} << 28)
#endif
inline constexpr std::int64_t kMaxPicturePixels = QUORVEL_MAX_PICTURE_PIXELS;

// True when width x height is a size the kit will decode: both sides
// positive, both within int32, and the product within kMaxPicturePixels.
bool IsAcceptablePictureSize(std::int64_t width, std::int64_t height);

enum class PixelFill { kUninitialised, kOpaqueBlack };

// Sizes `out` to width x height (kTooLarge when not acceptable,
// kOutOfMemory when the allocation fails). A decoder that writes every
// pixel asks for kUninitialised; one that may skip pixels (RLE deltas, data
// that ends early) asks for kOpaqueBlack.
DecodeError AllocatePicture(Picture& out, std::int64_t width,
                            std::int64_t height, bool has_alpha, PixelFill fill);

}  // namespace kit::image
