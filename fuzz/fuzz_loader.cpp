/*
 * Fuzzes DecodeAnyFormat with no allocation bound, checking only the decode invariants.
 */
#include "check_decode.h"
#include "image/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kit::image::fuzz::FuzzDecoder(kit::image::DecodeAnyFormat, data, size);
}
