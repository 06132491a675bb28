#include "image/decoders.h"

namespace kit::image {

DecodeError DecodeBmp(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
