// Windows and OS/2 bitmaps, in two phases: ParseBmpInfo reads and checks
// every header, then the pixels are decoded into one picture allocated
// once. A BMP never carries alpha.
#include "image/bmp_info.h"
#include "image/bmp_rle.h"
#include "image/bmp_rows.h"
#include "image/decoders.h"
#include "image/picture_alloc.h"

namespace kit::image {

namespace {

// Two bytes of run-length data can leave a whole picture black (an early
// end-of-bitmap), so a run-length file could claim up to the size cap for
// nothing. Past this many pixels, the data must be long enough to encode
// every pixel with the longest run (255 pixels per 2 bytes).
constexpr std::int64_t kRleFreePixels = std::int64_t{1} << 22;
constexpr std::int64_t kRlePixelsPerByte = 128;

DecodeError CheckPixelData(const BmpInfo& info, FileBytes data) {
  if (info.encoding == BmpEncoding::kRle8 || info.encoding == BmpEncoding::kRle4) {
    if (data.empty()) return DecodeError::kTruncated;
    const std::int64_t pixels = std::int64_t(info.width) * info.height;
    if (pixels > kRleFreePixels && pixels / kRlePixelsPerByte > std::int64_t(data.size())) {
      return DecodeError::kTruncated;
    }
    return DecodeError::kNone;
  }
  // Only width, height and depth decide how many bytes the pixels take;
  // biSizeImage and bfSize are often wrong and are not consulted.
  if (BmpRowStride(info) * std::uint64_t(info.height) > data.size()) {
    return DecodeError::kTruncated;
  }
  return DecodeError::kNone;
}

}  // namespace

DecodeError DecodeBmp(FileBytes file, Picture& out) {
  out = Picture{};
  BmpInfo info;
  if (DecodeError error = ParseBmpInfo(file, info); error != DecodeError::kNone) return error;
  if (!IsAcceptablePictureSize(info.width, info.height)) return DecodeError::kTooLarge;
  if (info.pixel_offset > file.size()) return DecodeError::kTruncated;
  const FileBytes data = file.subspan(static_cast<std::size_t>(info.pixel_offset));
  if (DecodeError error = CheckPixelData(info, data); error != DecodeError::kNone) return error;

  const bool rle = info.encoding == BmpEncoding::kRle8 || info.encoding == BmpEncoding::kRle4;
  const DecodeError error =
      AllocatePicture(out, info.width, info.height, /*has_alpha=*/false,
                      rle ? PixelFill::kOpaqueBlack : PixelFill::kUninitialised);
  if (error != DecodeError::kNone) return error;
  if (rle) {
    DecodeBmpRle(info, data, out);
  } else {
    DecodeBmpRows(info, data.data(), out);
  }
  return DecodeError::kNone;
}

}  // namespace kit::image
