#include "image/decoders.h"

namespace kit::image {

DecodeError DecodePng(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
