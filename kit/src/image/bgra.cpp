#include "image/decoders.h"

namespace kit::image {

DecodeError DecodeBgra(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
