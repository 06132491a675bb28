#include "check_decode.h"

// Raw BGRA stores at least four bytes for each four-byte pixel.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kit::image::fuzz::FuzzDecoder(kit::image::DecodeBgra, data, size, 1);
}
