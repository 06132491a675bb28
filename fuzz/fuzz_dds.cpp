#include "check_decode.h"

// The narrowest uncompressed DDS pixel the kit reads is one byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kit::image::fuzz::FuzzDecoder(kit::image::DecodeDds, data, size, 4);
}
