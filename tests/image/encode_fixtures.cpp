// libpng's and libjpeg's default error handlers end the program on misuse,
// which is what a test helper should do: such an error is the test's fault.
#include "encode_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace kit::image::testing {

namespace {

// Gives the samples per pixel for a PNG colour type; grey and palette (one index per pixel) reach
// the default of 1, as does any type not listed.
int ChannelsOf(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, so each block
// libpng emits is appended to the result in the order written.
void AppendToVector(png_structp png, png_bytep data, std::size_t count) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + count);
}

// Output goes to a vector, so there is nothing to flush.
void FlushNothing(png_structp) {}

// Packs one row of samples as PNG stores them: big-endian 16-bit samples,
// smaller ones packed from the top bit of each byte.
std::vector<std::uint8_t> PackRow(const std::uint16_t* samples, int count, int bit_depth) {
  // Rounds the row's bits up to whole bytes and starts them at zero, because sub-byte samples are
  // OR'd in; for example 5 samples of 2 bits make 10 bits, so 2 bytes.
  std::vector<std::uint8_t> row((std::size_t(count) * bit_depth + 7) / 8, 0);
  for (int i = 0; i < count; ++i) {
    if (bit_depth == 16) {
      row[2 * i] = std::uint8_t(samples[i] >> 8);
      row[2 * i + 1] = std::uint8_t(samples[i]);
    } else {
      const int bit = i * bit_depth;
      // Shifts each sample so that it sits below the ones before it in its byte: at depth 2,
      // sample 1 starts at bit 2, shifts by 8 - 2 - 2 = 4 and fills bits 5 and 4 of byte 0.
      // Samples must fit in bit_depth bits, or they spill into their neighbours.
      row[bit / 8] |= std::uint8_t(samples[i] << (8 - bit_depth - bit % 8));
    }
  }
  return row;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int colour_type, int bit_depth,
                                    const std::vector<std::uint16_t>& samples,
                                    const PngExtras& extras) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Must come before png_write_info, so the header bytes also land in the vector.
  png_set_write_fn(png, &bytes, AppendToVector, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bit_depth, colour_type,
               extras.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const auto& c : extras.palette) palette.push_back({c[0], c[1], c[2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  std::vector<png_byte> trns_alpha;
  png_color_16 trns_colour{};
  if (!extras.trns.empty()) {
    // Palette images take one alpha byte per entry, narrowed from 16 bits; grey uses only trns[0],
    // and every other type reads three values, so trns must hold at least three.
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
      for (std::uint16_t a : extras.trns) trns_alpha.push_back(png_byte(a));
    } else if (colour_type == PNG_COLOR_TYPE_GRAY) {
      trns_colour.gray = extras.trns[0];
    } else {
      trns_colour.red = extras.trns[0];
      trns_colour.green = extras.trns[1];
      trns_colour.blue = extras.trns[2];
    }
    // The alpha array goes to libpng only for palette images; other types pass null with a count
    // of 0 and give the colour instead.
    png_set_tRNS(png, info, trns_alpha.empty() ? nullptr : trns_alpha.data(),
                 int(trns_alpha.size()), &trns_colour);
  }
  png_write_info(png, info);

  // For example, a width of 3 in RGBA is 12 samples per row.
  const int row_samples = width * ChannelsOf(colour_type);
  // With Adam7 this returns 7 passes, otherwise 1. libpng picks each pass's pixels from full rows,
  // so every row is written once per pass.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      std::vector<std::uint8_t> row =
          PackRow(samples.data() + std::size_t(y) * row_samples, row_samples, bit_depth);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     const std::vector<std::uint8_t>& samples, int quality,
                                     bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // libjpeg needs the error manager in place before jpeg_create_compress.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and fills in buffer and size by jpeg_finish_compress; it is
  // copied out and released with free after the struct is destroyed.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  // Any component count other than 1 or 3 is taken as CMYK.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // jpeg_set_defaults reads in_color_space to choose the stored colour space, so it must follow
  // that assignment.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The row starts at next_scanline times width times components: at width 48 with 3 components,
    // scanline 2 starts at byte 288. JSAMPROW is non-const, hence the cast.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() +
                                        std::size_t(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

}  // namespace kit::image::testing
