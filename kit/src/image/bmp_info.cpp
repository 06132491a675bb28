#include "image/bmp_info.h"

#include <algorithm>
#include <limits>

#include "image/bmp_bitfields.h"
#include "image/byte_reader.h"

namespace kit::image {

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;

// Info header sizes: OS/2 1.x core (12), OS/2 2.x cut short (16) and full
// (64), Windows 3 (40), the V2 and V3 extensions that add masks (52, 56),
// V4 (108) and V5 (124). Any other size leaves the field layout unknown.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kOs2ShortHeader = 16;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV2Header = 52;
constexpr std::uint32_t kV3Header = 56;
constexpr std::uint32_t kOs2Header = 64;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

bool IsKnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case kCoreHeader:
    case kOs2ShortHeader:
    case kInfoHeader:
    case kV2Header:
    case kV3Header:
    case kOs2Header:
    case kV4Header:
    case kV5Header:
      return true;
    default:
      return false;
  }
}

// Compression values of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;  // Huffman 1D in an OS/2 2.x header
constexpr std::uint32_t kBiJpeg = 4;       // RLE24 in an OS/2 2.x header
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitFields = 6;
constexpr std::uint32_t kBiCmyk = 11;
constexpr std::uint32_t kBiCmykRle4 = 13;

constexpr std::array<std::uint32_t, 3> kDefault16Masks = {0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kDefault32Masks = {0xFF0000, 0x00FF00, 0x0000FF};

struct RawHeader {
  std::uint32_t header_size = 0;
  std::uint32_t off_bits = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits_per_pixel = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours_used = 0;
  std::array<std::uint32_t, 3> masks{};
  std::uint64_t palette_start = 0;
};

// Chooses the decoding path from compression and depth. A known variant
// that this decoder does not read is kUnsupported; a contradiction or a
// value no writer produces is kBadHeader.
DecodeError ChooseEncoding(const RawHeader& raw, BmpInfo& info) {
  const std::uint32_t bpp = raw.bits_per_pixel;
  if (raw.header_size == kOs2Header &&
      (raw.compression == kBiBitFields || raw.compression == kBiJpeg)) {
    return DecodeError::kUnsupported;  // OS/2 Huffman 1D or RLE24
  }
  switch (raw.compression) {
    case kBiRgb:
      if (bpp == 1 || bpp == 4 || bpp == 8) {
        info.encoding = BmpEncoding::kPalette;
      } else if (bpp == 24) {
        info.encoding = BmpEncoding::kRgb24;
      } else if (bpp == 16 || bpp == 32) {
        info.encoding = BmpEncoding::kBitFields;
        info.masks = bpp == 16 ? kDefault16Masks : kDefault32Masks;
      } else if (bpp == 2 || bpp == 64) {
        return DecodeError::kUnsupported;
      } else {
        return DecodeError::kBadHeader;
      }
      return DecodeError::kNone;
    case kBiRle8:
    case kBiRle4: {
      const bool rle8 = raw.compression == kBiRle8;
      if (bpp != (rle8 ? 8u : 4u)) return DecodeError::kBadHeader;
      // The format defines run-length data only for bottom-up rows.
      if (raw.height < 0) return DecodeError::kBadHeader;
      info.encoding = rle8 ? BmpEncoding::kRle8 : BmpEncoding::kRle4;
      return DecodeError::kNone;
    }
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (bpp != 16 && bpp != 32) return DecodeError::kBadHeader;
      for (std::uint32_t mask : raw.masks) {
        if (!IsContiguousMask(mask)) return DecodeError::kBadHeader;
        if (bpp == 16 && mask > 0xFFFF) return DecodeError::kBadHeader;
      }
      info.encoding = BmpEncoding::kBitFields;
      info.masks = raw.masks;
      return DecodeError::kNone;
    case kBiJpeg:
    case kBiPng:
      return DecodeError::kUnsupported;
    default:
      if (raw.compression >= kBiCmyk && raw.compression <= kBiCmykRle4) {
        return DecodeError::kUnsupported;
      }
      return DecodeError::kBadHeader;
  }
}

DecodeError ReadHeaders(FileBytes file, RawHeader& raw) {
  ByteReader reader(file, 2);
  reader.Skip(4);  // bfSize: often wrong (the headers' size, or absurd), never needed
  reader.Skip(4);  // reserved, or an OS/2 hotspot
  raw.off_bits = reader.U32();
  raw.header_size = reader.U32();
  if (!reader.ok()) return DecodeError::kTruncated;
  if (!IsKnownHeaderSize(raw.header_size)) return DecodeError::kBadHeader;
  if (kFileHeaderSize + raw.header_size > file.size()) return DecodeError::kTruncated;

  if (raw.header_size == kCoreHeader) {
    raw.width = reader.U16();
    raw.height = reader.U16();
    reader.Skip(2);  // planes: meant to be 1, but nothing depends on it
    raw.bits_per_pixel = reader.U16();
  } else {
    raw.width = reader.I32();
    raw.height = reader.I32();
    reader.Skip(2);  // planes
    raw.bits_per_pixel = reader.U16();
    if (raw.header_size >= kInfoHeader) {
      raw.compression = reader.U32();
      reader.Skip(4);  // biSizeImage: not trusted; the size follows from width and depth
      reader.Skip(8);  // density: the picture is shown as decoded
      raw.colours_used = reader.U32();
      reader.Skip(4);
    }
    // From V2 on the masks sit inside the header; the OS/2 2.x header has
    // other fields there.
    if (raw.header_size >= kV2Header && raw.header_size != kOs2Header) {
      for (auto& mask : raw.masks) mask = reader.U32();
    }
  }
  raw.palette_start = kFileHeaderSize + raw.header_size;

  // A Windows 3 header keeps the masks just after itself, before the palette.
  const bool bit_fields = raw.compression == kBiBitFields || raw.compression == kBiAlphaBitFields;
  if (raw.header_size == kInfoHeader && bit_fields) {
    reader.Seek(raw.palette_start);
    for (auto& mask : raw.masks) mask = reader.U32();
    if (raw.compression == kBiAlphaBitFields) reader.Skip(4);
    raw.palette_start = reader.pos();
  }
  return reader.ok() ? DecodeError::kNone : DecodeError::kTruncated;
}

DecodeError CheckSize(const RawHeader& raw, BmpInfo& info) {
  // INT32_MIN has no positive counterpart; refusing it keeps -height defined.
  if (raw.width <= 0 || raw.height == 0 || raw.height == std::numeric_limits<std::int32_t>::min()) {
    return DecodeError::kBadHeader;
  }
  info.width = static_cast<std::int32_t>(raw.width);
  info.top_down = raw.height < 0;
  info.height = static_cast<std::int32_t>(info.top_down ? -raw.height : raw.height);
  info.bits_per_pixel = static_cast<int>(raw.bits_per_pixel);
  return DecodeError::kNone;
}

// The palette sits between the headers and the pixels. bfOffBits bounds
// it, so a palette shorter than its depth implies (OS/2 files do this) is
// read only as far as it goes. When bfOffBits points into the headers (0
// in some writers' files) the pixels are taken to follow the palette as its
// header sizes it. Only the entries that exist and that an index of the
// depth can reach are read, so a count in the millions costs nothing.
void ReadPalette(FileBytes file, const RawHeader& raw, BmpInfo& info) {
  const std::uint64_t entry_size = raw.header_size == kCoreHeader ? 3 : 4;
  const std::uint64_t depth_entries =
      raw.bits_per_pixel <= 8 ? std::uint64_t{1} << raw.bits_per_pixel : 0;
  const std::uint64_t claimed =
      raw.header_size >= kInfoHeader && raw.colours_used != 0 ? raw.colours_used : depth_entries;

  std::uint64_t palette_bytes = 0;
  if (raw.off_bits >= raw.palette_start) {
    info.pixel_offset = raw.off_bits;
    palette_bytes = raw.off_bits - raw.palette_start;
  } else {
    palette_bytes = claimed * entry_size;
    info.pixel_offset = raw.palette_start + palette_bytes;
  }
  palette_bytes = std::min<std::uint64_t>(palette_bytes, file.size() - raw.palette_start);

  info.palette.fill(MakePixel(0, 0, 0));
  if (info.encoding != BmpEncoding::kPalette && info.encoding != BmpEncoding::kRle8 &&
      info.encoding != BmpEncoding::kRle4) {
    return;
  }
  const std::uint64_t entries = std::min({claimed, depth_entries, palette_bytes / entry_size});
  const std::uint8_t* entry = file.data() + raw.palette_start;
  for (std::uint64_t i = 0; i < entries; ++i, entry += entry_size) {
    info.palette[i] = MakePixel(entry[2], entry[1], entry[0]);
  }
}

}  // namespace

DecodeError ParseBmpInfo(FileBytes file, BmpInfo& info) {
  info = BmpInfo{};
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return DecodeError::kNotThisFormat;
  RawHeader raw;
  if (DecodeError error = ReadHeaders(file, raw); error != DecodeError::kNone) return error;
  if (DecodeError error = CheckSize(raw, info); error != DecodeError::kNone) return error;
  if (DecodeError error = ChooseEncoding(raw, info); error != DecodeError::kNone) return error;
  ReadPalette(file, raw, info);
  return DecodeError::kNone;
}

}  // namespace kit::image
