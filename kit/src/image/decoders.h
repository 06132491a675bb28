// The six picture decoders. Each reads a whole file held in memory, checks
// it against its own format, and on success fills `out` completely (size,
// alpha flag, pixels in the kit's layout). On failure `out` is left empty.
#pragma once

#include <cstdint>
#include <span>

#include "image/decode_error.h"
#include "picture.h"

namespace kit::image {

using FileBytes = std::span<const std::uint8_t>;

DecodeError DecodeBmp(FileBytes file, Picture& out);
DecodeError DecodeJpeg(FileBytes file, Picture& out);
DecodeError DecodePng(FileBytes file, Picture& out);
DecodeError DecodeBgra(FileBytes file, Picture& out);
DecodeError DecodeTga(FileBytes file, Picture& out);
DecodeError DecodeDds(FileBytes file, Picture& out);

}  // namespace kit::image
