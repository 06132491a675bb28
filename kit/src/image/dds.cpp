// DirectDraw Surface: the first image of an uncompressed surface, read by
// the masks of its pixel format. Further mip levels, cube faces and volume
// slices follow it in the file and are not read.
#include <bit>
#include <cstring>

#include "image/dds_header.h"
#include "image/decoders.h"
#include "image/little_endian.h"
#include "image/picture_alloc.h"

namespace kit::image {

namespace {

// Row y of the pixel data, which the header check found all there. Worked
// out per row: a pointer stepped on by the stride would end up past the end
// of a file whose last row lacks its padding.
const std::uint8_t* SourceRow(const DdsInfo& info, FileBytes file, std::int32_t y) {
  return file.data() + info.data_offset + std::uint64_t(y) * info.row_stride;
}

template <int kBytes>
void DecodeRows(const DdsInfo& info, FileBytes file, Picture& out) {
  for (std::int32_t y = 0; y < info.height; ++y) {
    const std::uint8_t* src = SourceRow(info, file, y);
    Pixel* dst = out.Row(y);
    for (std::int32_t x = 0; x < info.width; ++x, src += kBytes) {
      const std::uint32_t p = LoadLittleEndian<kBytes>(src);
      dst[x] = MakePixel(info.red(p), info.green(p), info.blue(p), info.alpha(p));
    }
  }
}

// A8R8G8B8 and X8R8G8B8, the most common layouts, are the kit's own.
void CopyNativeRows(const DdsInfo& info, FileBytes file, Picture& out) {
  const Pixel fill = info.has_alpha ? 0 : 0xFF000000u;
  for (std::int32_t y = 0; y < info.height; ++y) {
    Pixel* dst = out.Row(y);
    std::memcpy(dst, SourceRow(info, file, y), std::size_t(info.width) * sizeof(Pixel));
    if (fill != 0) {
      for (std::int32_t x = 0; x < info.width; ++x) dst[x] |= fill;
    }
  }
}

}  // namespace

DecodeError DecodeDds(FileBytes file, Picture& out) {
  out = Picture{};
  DdsInfo info;
  DecodeError error = ParseDdsHeader(file, info);
  if (error != DecodeError::kNone) return error;
  error = AllocatePicture(out, info.width, info.height, info.has_alpha, PixelFill::kUninitialised);
  if (error != DecodeError::kNone) return error;
  if (std::endian::native == std::endian::little && info.native_layout) {
    CopyNativeRows(info, file, out);
    return DecodeError::kNone;
  }
  switch (info.pixel_bytes) {
    case 1: DecodeRows<1>(info, file, out); break;
    case 2: DecodeRows<2>(info, file, out); break;
    case 3: DecodeRows<3>(info, file, out); break;
    default: DecodeRows<4>(info, file, out); break;
  }
  return DecodeError::kNone;
}

}  // namespace kit::image
