// What every decode must leave behind, whatever the input. A broken promise
// traps, so libFuzzer keeps the input as a crash like any other fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/decoders.h"
#include "picture.h"

// The sanitizer runtime's hook, weak so that builds without one still link.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace kit::image::fuzz {

[[noreturn]] inline void Violation(const char* what) {
  std::fprintf(stderr, "decode invariant broken: %s\n", what);
  __builtin_trap();
}

inline void CheckDecodeResult(DecodeError error, const Picture& picture) {
  if (error != DecodeError::kNone) {
    if (picture.width != 0 || picture.height != 0 || !picture.pixels.empty() ||
        picture.has_alpha) {
      Violation("a failed decode left a picture behind");
    }
    return;
  }
  if (picture.width <= 0 || picture.height <= 0) Violation("decoded size not positive");
  if (picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
    Violation("pixel count differs from width x height");
  }
  // Under ASan fresh allocations are filled with 0xBE, so a pixel the decoder
  // never wrote also shows up here as an alpha byte other than 0xFF.
  if (!picture.has_alpha) {
    for (Pixel p : picture.pixels) {
      if (AlphaOf(p) != 0xFF) Violation("picture without alpha has a pixel whose alpha is not 0xFF");
    }
  }
}

using Decoder = DecodeError (*)(FileBytes, Picture&);

// The largest single allocation since the last Reset, seen through the
// sanitizer runtime's malloc hook; without a sanitizer nothing is watched.
class AllocationWatch {
 public:
  static bool Available() { return Install(); }
  static void Reset() { largest_ = 0; }
  static std::size_t Largest() { return largest_; }

 private:
  static void OnMalloc(const volatile void*, std::size_t size) {
    if (size > largest_) largest_ = size;
  }
  static void OnFree(const volatile void*) {}
  static bool Install() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
  }
  static inline std::size_t largest_ = 0;
};

// `bytes_per_input_byte` bounds every allocation of a format that stores its
// pixels uncompressed: such a decoder must find the pixels in the file before
// it allocates room for them, so no allocation may exceed the file's size
// times the widest expansion of a stored byte into picture bytes (0: no bound).
inline int FuzzDecoder(Decoder decode, const std::uint8_t* data, std::size_t size,
                       std::size_t bytes_per_input_byte = 0) {
  // The loader hands one picture to each decoder in turn, so each must clear
  // what it is given when it fails; a stale picture here shows one that does not.
  Picture picture;
  picture.width = picture.height = 1;
  picture.has_alpha = true;
  picture.pixels.assign(1, 0);
  const bool watch = bytes_per_input_byte != 0 && AllocationWatch::Available();
  AllocationWatch::Reset();
  DecodeError error = decode(FileBytes(data, size), picture);
  if (watch && AllocationWatch::Largest() > size * bytes_per_input_byte + 4096) {
    std::fprintf(stderr, "allocated %zu bytes for a %zu-byte file\n", AllocationWatch::Largest(),
                 size);
    Violation("allocation larger than the file can justify");
  }
  CheckDecodeResult(error, picture);
  return 0;
}

}  // namespace kit::image::fuzz
