#include "image/dds_header.h"

#include "image/byte_reader.h"
#include "image/picture_alloc.h"

namespace kit::image {

namespace {

constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;
constexpr std::size_t kDataOffset = 4 + kHeaderSize;

// Surface description flags.
constexpr std::uint32_t kDdsdPitch = 0x8;

// Pixel format flags.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kPaletteIndexed = 0x8 | 0x20 | 0x800 | 0x1000;  // 4, 8, 1, 2 bits
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kYuv = 0x200;
constexpr std::uint32_t kLuminance = 0x20000;

struct Masks {
  std::uint32_t red, green, blue, alpha;
};

// Each mask used must be one run of bits inside the pixel, and no two may
// share a bit: anything else is a header that contradicts itself.
DecodeError ReadChannels(const Masks& masks, std::uint32_t kind, bool use_alpha, int bits,
                         DdsInfo& info) {
  const std::uint64_t pixel_mask = (std::uint64_t{1} << bits) - 1;
  std::uint32_t seen = 0;
  auto take = [&](std::uint32_t mask, MaskChannel& channel) {
    if ((mask & ~pixel_mask) != 0 || (mask & seen) != 0) return false;
    seen |= mask;
    return MaskChannel::FromMask(mask, channel);
  };
  bool ok = true;
  if (kind == kRgb) {
    ok = take(masks.red, info.red) && take(masks.green, info.green) && take(masks.blue, info.blue);
  } else if (kind == kLuminance) {
    ok = take(masks.red, info.red);
    info.green = info.blue = info.red;
  } else {
    info.red = info.green = info.blue = MaskChannel::Constant(0);
  }
  if (ok && use_alpha) {
    ok = take(masks.alpha, info.alpha);
  } else {
    info.alpha = MaskChannel::Constant(0xFF);
  }
  return ok ? DecodeError::kNone : DecodeError::kBadHeader;
}

}  // namespace

DecodeError ParseDdsHeader(FileBytes file, DdsInfo& info) {
  info = DdsInfo{};
  ByteReader reader(file);
  if (reader.U32() != kMagic || !reader.ok()) return DecodeError::kNotThisFormat;
  const std::uint32_t header_size = reader.U32();
  const std::uint32_t flags = reader.U32();
  const std::uint32_t height = reader.U32();
  const std::uint32_t width = reader.U32();
  const std::uint32_t pitch = reader.U32();
  reader.Seek(76);
  const std::uint32_t format_size = reader.U32();
  const std::uint32_t format_flags = reader.U32();
  reader.Skip(4);  // FourCC: any FourCC format is refused below
  const std::uint32_t bit_count = reader.U32();
  Masks masks;
  masks.red = reader.U32();
  masks.green = reader.U32();
  masks.blue = reader.U32();
  masks.alpha = reader.U32();
  reader.Seek(kDataOffset);
  if (!reader.ok()) return DecodeError::kTruncated;
  if (header_size != kHeaderSize || format_size != kPixelFormatSize) {
    return DecodeError::kBadHeader;
  }

  // Block-compressed and extended (DX10) formats all come as a FourCC;
  // palette and YUV pixels are not read by masks either.
  if ((format_flags & (kFourCc | kPaletteIndexed | kYuv)) != 0) return DecodeError::kUnsupported;
  const std::uint32_t kind = format_flags & (kRgb | kLuminance | kAlphaOnly);
  if (kind != kRgb && kind != kLuminance && kind != kAlphaOnly) return DecodeError::kUnsupported;
  if (bit_count != 8 && bit_count != 16 && bit_count != 24 && bit_count != 32) {
    return DecodeError::kUnsupported;
  }

  if (width == 0 || height == 0) return DecodeError::kBadHeader;
  // Checked before any size arithmetic: within the cap every product below
  // stays far inside 64 bits.
  if (!IsAcceptablePictureSize(width, height)) return DecodeError::kTooLarge;

  const bool use_alpha =
      kind == kAlphaOnly || ((format_flags & kAlphaPixels) != 0 && masks.alpha != 0);
  const int bits = static_cast<int>(bit_count);
  DecodeError error = ReadChannels(masks, kind, use_alpha, bits, info);
  if (error != DecodeError::kNone) return error;

  const std::uint64_t pixel_bytes = bit_count / 8;
  const std::uint64_t row_bytes = std::uint64_t{width} * pixel_bytes;
  const std::uint64_t stride = (flags & kDdsdPitch) != 0 && pitch >= row_bytes ? pitch : row_bytes;
  // The last row needs only its pixels, not the padding after them.
  const std::uint64_t needed = (std::uint64_t{height} - 1) * stride + row_bytes;
  if (needed > file.size() - kDataOffset) return DecodeError::kTruncated;

  info.width = static_cast<std::int32_t>(width);
  info.height = static_cast<std::int32_t>(height);
  info.pixel_bytes = static_cast<int>(pixel_bytes);
  info.row_stride = stride;
  info.data_offset = kDataOffset;
  info.has_alpha = use_alpha;
  info.native_layout = kind == kRgb && bit_count == 32 && masks.red == 0xFF0000 &&
                       masks.green == 0xFF00 && masks.blue == 0xFF &&
                       (!use_alpha || masks.alpha == 0xFF000000);
  return DecodeError::kNone;
}

}  // namespace kit::image
