// PNG through libpng, with 16-bit samples cut to their high byte, small
// pixels unpacked, grey expanded to 8 bits and tRNS turned into alpha for
// RGB and palette pictures. Grey never carries alpha: a grey tRNS chunk and
// the alpha of grey-with-alpha pictures are ignored. No gamma or background
// processing. Each row is decoded into the picture's own memory and widened
// there to whole pixels.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstring>

#include <png.h>

#include "image/decoders.h"
#include "image/picture_alloc.h"
#include "image/png_widen.h"

namespace kit::image {

namespace {

constexpr std::size_t kSignatureBytes = 8;

// Neither side of an acceptable picture can exceed the pixel cap, so libpng
// refuses such a header before it sets up anything for it.
constexpr png_uint_32 kMaxSide =
    png_uint_32(std::min<std::int64_t>(kMaxPicturePixels, PNG_UINT_31_MAX));

// Deflate expands at most 1032:1, so no file holds more pixel data than this
// many times its size. Checked before allocating, so a few bytes of header
// cannot claim a picture of a gigabyte.
constexpr std::uint64_t kMaxInflateRatio = 1032;

struct PngInput {
  FileBytes file;
  std::size_t pos;
  bool ran_out;      // the file ended before libpng had what it asked for
  bool past_header;  // the header was read; later errors are in the data
};

void ReadFromMemory(png_structp png, png_bytep dest, std::size_t count) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > input->file.size() - input->pos) {
    input->ran_out = true;
    png_error(png, "file ends early");
  }
  std::memcpy(dest, input->file.data() + input->pos, count);
  input->pos += count;
}

// libpng would print to stderr; the kit writes nothing.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Sets the transformations for this colour type and returns whether the
// picture carries alpha. Afterwards libpng gives 8-bit grey, RGB or RGBA.
bool ChooseTransformations(png_structp png, int colour_type, int bit_depth, bool has_trns) {
  if (bit_depth == 16) png_set_strip_16(png);
  if (bit_depth < 8) png_set_packing(png);
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
      if (bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      return false;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_strip_alpha(png);
      return false;
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      if (has_trns) png_set_tRNS_to_alpha(png);
      return has_trns;
    case PNG_COLOR_TYPE_RGB:
      if (has_trns) png_set_tRNS_to_alpha(png);
      return has_trns;
    default:  // RGB with alpha; libpng has refused every other type already
      return true;
  }
}

// A libpng error jumps back into this function. Nothing between the setjmp
// and the jump may need a destructor, since the jump skips them: all state
// lives in the caller, and the caller's png_destroy_read_struct frees libpng's.
DecodeError DecodeWithLibpng(png_structp png, png_infop info, PngInput& input, Picture& out) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    if (input.ran_out) return DecodeError::kTruncated;
    return input.past_header ? DecodeError::kCorrupt : DecodeError::kBadHeader;
  }
  png_set_read_fn(png, &input, ReadFromMemory);
  png_set_sig_bytes(png, int(kSignatureBytes));
  input.pos = kSignatureBytes;
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  input.past_header = true;

  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
  if (!IsAcceptablePictureSize(width, height)) return DecodeError::kTooLarge;
  // Within the pixel cap and at most 64 bits a pixel, this cannot overflow.
  const std::uint64_t data_bytes = std::uint64_t(width) * height *
                                   png_get_channels(png, info) * std::uint64_t(bit_depth) / 8;
  if (data_bytes / kMaxInflateRatio > input.file.size()) return DecodeError::kTruncated;

  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool has_alpha = ChooseTransformations(png, colour_type, bit_depth, has_trns);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || (channels != 1 && channels != 3 && channels != 4) ||
      png_get_rowbytes(png, info) != std::size_t(width) * std::size_t(channels)) {
    return DecodeError::kUnsupported;
  }

  DecodeError error = AllocatePicture(out, width, height, has_alpha, PixelFill::kUninitialised);
  if (error != DecodeError::kNone) return error;
  // Each pass of an interlaced file adds its samples to those the earlier
  // passes left in the row, so its rows are widened only after the last pass;
  // a plain file's row is widened at once, while it is in the cache.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(out.Row(std::int32_t(y))), nullptr);
      if (passes == 1) WidenPngRow(out.Row(std::int32_t(y)), width, channels);
    }
  }
  if (passes > 1) {
    for (png_uint_32 y = 0; y < height; ++y) WidenPngRow(out.Row(std::int32_t(y)), width, channels);
  }
  // Reading on to IEND: a file cut anywhere after the image data fails too.
  png_read_end(png, nullptr);
  return DecodeError::kNone;
}

// libpng allocates (and clears) an ancillary chunk such as tEXt or sPLT at
// the length its header claims before it reads the data, so 70 bytes of file
// could cost 2 GiB and seconds. Every chunk up to IEND must lie wholly in the
// file anyway, or the file ends early: walking the chunk headers first
// refuses such a file before libpng sees it.
bool ChunksLieInFile(FileBytes file) {
  std::size_t pos = kSignatureBytes;
  while (file.size() - pos >= 12) {
    const std::uint8_t* chunk = file.data() + pos;
    const std::uint32_t length = (std::uint32_t(chunk[0]) << 24) | (std::uint32_t(chunk[1]) << 16) |
                                 (std::uint32_t(chunk[2]) << 8) | chunk[3];
    // Length, type, data and CRC; compared without subtracting, so no wrap.
    if (length > file.size() - pos - 12) return false;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
    pos += 12 + std::size_t(length);
  }
  return false;
}

}  // namespace

DecodeError DecodePng(FileBytes file, Picture& out) {
  out = Picture{};
  if (file.size() < kSignatureBytes || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0) {
    return DecodeError::kNotThisFormat;
  }
  if (!ChunksLieInFile(file)) return DecodeError::kTruncated;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return DecodeError::kOutOfMemory;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return DecodeError::kOutOfMemory;
  }
  PngInput input{file, 0, false, false};
  const DecodeError result = DecodeWithLibpng(png, info, input, out);
  png_destroy_read_struct(&png, &info, nullptr);
  if (result != DecodeError::kNone) out = Picture{};
  return result;
}

}  // namespace kit::image
