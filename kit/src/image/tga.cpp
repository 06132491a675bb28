#include "image/decoders.h"

namespace kit::image {

DecodeError DecodeTga(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
