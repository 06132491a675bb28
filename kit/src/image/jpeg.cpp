#include "image/decoders.h"

namespace kit::image {

DecodeError DecodeJpeg(FileBytes, Picture& out) {
  out = Picture{};
  return DecodeError::kNotThisFormat;
}

}  // namespace kit::image
