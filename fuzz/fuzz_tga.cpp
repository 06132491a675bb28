/*
 * Fuzzes DecodeTga; passing no bound leaves its allocations unwatched.
 */
#include "check_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kit::image::fuzz::FuzzDecoder(kit::image::DecodeTga, data, size);
}
