// The kit's own raw format: "BGRA", a channel-size mark, width, height, then
// rows from the top, each pixel blue, green, red, alpha. Always alpha.
#include <bit>
#include <cstring>
#include <limits>

#include "image/byte_reader.h"
#include "image/decoders.h"
#include "image/picture_alloc.h"

namespace kit::image {

namespace {

constexpr std::uint32_t kMark8 = 0x08080808;   // one byte per channel
constexpr std::uint32_t kMark16 = 0x10101010;  // two bytes per channel, high byte kept
constexpr std::size_t kHeaderBytes = 16;

bool IsSignature(FileBytes file) {
  return file.size() >= 4 && file[0] == 'B' && file[1] == 'G' && file[2] == 'R' && file[3] == 'A';
}

void CopyRows8(const std::uint8_t* src, Picture& out) {
  if constexpr (std::endian::native == std::endian::little) {
    // Blue, green, red, alpha in memory is 0xAARRGGBB as a little-endian word.
    std::memcpy(out.pixels.data(), src, out.pixels.size() * sizeof(Pixel));
  } else {
    for (Pixel& p : out.pixels) {
      p = MakePixel(src[2], src[1], src[0], src[3]);
      src += 4;
    }
  }
}

void CopyRows16(const std::uint8_t* src, Picture& out) {
  // Each channel is a little-endian 16-bit value: its high byte is the second.
  for (Pixel& p : out.pixels) {
    p = MakePixel(src[5], src[3], src[1], src[7]);
    src += 8;
  }
}

}  // namespace

DecodeError DecodeBgra(FileBytes file, Picture& out) {
  out = Picture{};
  if (!IsSignature(file)) return DecodeError::kNotThisFormat;
  ByteReader reader(file, 4);
  const std::uint32_t mark = reader.U32();
  if (!reader.ok()) return DecodeError::kTruncated;
  if (mark != kMark8 && mark != kMark16) return DecodeError::kNotThisFormat;
  const std::uint32_t width = reader.U32();
  const std::uint32_t height = reader.U32();
  if (!reader.ok()) return DecodeError::kTruncated;

  // The fields are unsigned on disk; a value that would be negative as the
  // picture's int32 size is as meaningless as 0.
  constexpr std::uint32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kIntMax || height > kIntMax) {
    return DecodeError::kBadHeader;
  }
  if (!IsAcceptablePictureSize(width, height)) return DecodeError::kTooLarge;

  // Within the cap the product stays below 2^31, so this cannot overflow.
  const std::uint64_t bytes_per_pixel = mark == kMark8 ? 4 : 8;
  const std::uint64_t pixel_bytes = std::uint64_t{width} * height * bytes_per_pixel;
  if (pixel_bytes > file.size() - kHeaderBytes) return DecodeError::kTruncated;

  DecodeError error = AllocatePicture(out, width, height, true, PixelFill::kUninitialised);
  if (error != DecodeError::kNone) return error;
  const std::uint8_t* src = file.data() + kHeaderBytes;
  if (mark == kMark8) {
    CopyRows8(src, out);
  } else {
    CopyRows16(src, out);
  }
  return DecodeError::kNone;
}

}  // namespace kit::image
