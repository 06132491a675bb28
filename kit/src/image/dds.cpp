#include "image/decoders.h"

namespace kit::image {

DecodeError DecodeDds(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
