// A decoded picture as the kit keeps it: whole 32-bit pixels in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace kit {

// One pixel: 0xAARRGGBB in a native 32-bit word, the layout the back buffer
// and the window texture share, so presenting needs no conversion.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                          std::uint32_t a = 0xFF) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t RedOf(Pixel p) { return (p >> 16) & 0xFF; }
constexpr std::uint32_t GreenOf(Pixel p) { return (p >> 8) & 0xFF; }
constexpr std::uint32_t BlueOf(Pixel p) { return p & 0xFF; }
constexpr std::uint32_t AlphaOf(Pixel p) { return p >> 24; }

// A vector that leaves its elements uninitialised on resize: decoders write
// every pixel anyway, and a picture-sized memset would double their cost.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<Pixel, DefaultInitAllocator<Pixel>>;

struct Picture {
  std::int32_t width = 0;   // > 0 once decoded
  std::int32_t height = 0;  // > 0 once decoded
  // When false the alpha byte of every pixel is 0xFF and drawing uses the
  // colour key (pure black is transparent); when true drawing blends by it.
  bool has_alpha = false;
  PixelBuffer pixels;  // width * height, top row first

  Pixel* Row(std::int32_t y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
  const Pixel* Row(std::int32_t y) const {
    return pixels.data() + std::size_t(y) * std::size_t(width);
  }
};

}  // namespace kit
