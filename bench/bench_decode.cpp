// Decode time of each picture format on one 640 x 480 picture, side by side
// with the floor (copying the decoded bytes into a fresh allocation), with
// stb_image on the same bytes, and for JPEG and PNG with the library alone
// decoding into a plain buffer. The per_MP column is the time per megapixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "image/decoders.h"

// The bench target builds from this one file, so the tests' small encoders
// are compiled in here rather than duplicated.
#include "byte_builder.h"
#include "encode_fixtures.h"

namespace {

using kit::Picture;
using kit::image::DecodeError;
using kit::image::FileBytes;
using kit::image::testing::ByteBuilder;

// The decoded picture's size, the same for every format, so each row of the table compares equal
// work.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 * 480 / 1e6 = 0.3072, the megapixels one decode produces, which SetPerMegapixel turns into
// the per_MP figure.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Smooth gradients with some noise: compresses like a photograph rather
// than like flat colour, so JPEG and PNG do their usual amount of work.
std::vector<std::uint8_t> SourceRgb() {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(kWidth) * kHeight * 3);
  // A fixed seed for the linear congruential step below, so every run encodes byte-identical files
  // and timings stay comparable.
  std::uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      // The top four bits of the state minus 8, a jitter from -8 to 7 added to every channel.
      const int jitter = int(noise >> 28) - 8;
      // Red ramps across x (x = 639 gives 255), green down y, and blue alternates between 64 and
      // 192 in 40-pixel squares; the clamp keeps jitter from leaving 0 to 255.
      const int values[3] = {x * 255 / (kWidth - 1), y * 255 / (kHeight - 1),
                             ((x / 40 + y / 40) % 2) * 128 + 64};
      for (int v : values) rgb.push_back(std::uint8_t(std::clamp(v + jitter, 0, 255)));
    }
  }
  return rgb;
}

std::uint8_t Sample(const std::vector<std::uint8_t>& rgb, int x, int y, int channel) {
  // The source is row-major with three bytes per pixel in red, green, blue order; for example x =
  // 1, y = 0, channel 2 reads index 5.
  return rgb[(std::size_t(y) * kWidth + x) * 3 + channel];
}

std::vector<std::uint8_t> MakeBmp24(const std::vector<std::uint8_t>& rgb) {
  // BMP rows are padded to a multiple of four bytes; 640 * 3 = 1920 already is one, so no padding
  // is added here.
  const std::uint32_t row_bytes = (kWidth * 3 + 3) & ~3u;
  const std::uint32_t pixel_bytes = row_bytes * kHeight;
  ByteBuilder b;
  // A 14-byte file header and a 40-byte info header, so the pixel data starts at offset 54.
  b.Text("BM").U32(14 + 40 + pixel_bytes).U32(0).U32(14 + 40);
  // A positive height means rows are stored bottom-up, which is why the loop below starts at the
  // last row.
  b.U32(40).I32(kWidth).I32(kHeight).U16(1).U16(24).U32(0).U32(pixel_bytes);
  b.U32(2835).U32(2835).U32(0).U32(0);
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      // Each pixel is written blue, green, red.
      b.U8(Sample(rgb, x, y, 2)).U8(Sample(rgb, x, y, 1)).U8(Sample(rgb, x, y, 0));
    }
    b.Repeat(0, row_bytes - kWidth * 3);
  }
  return b.bytes();
}

std::vector<std::uint8_t> MakeTga24(const std::vector<std::uint8_t>& rgb) {
  ByteBuilder b;
  b.U8(0).U8(0).U8(2).U16(0).U16(0).U8(0);  // no ID, no colour map, type 2
  b.U16(0).U16(0).U16(kWidth).U16(kHeight).U8(24).U8(0);  // rows bottom-up
  // The bottom row goes first, matching the bottom-up flag set in the header.
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      b.U8(Sample(rgb, x, y, 2)).U8(Sample(rgb, x, y, 1)).U8(Sample(rgb, x, y, 0));
    }
  }
  return b.bytes();
}

std::vector<std::uint8_t> MakeBgra(const std::vector<std::uint8_t>& rgb) {
  ByteBuilder b;
  b.Text("BGRA").U32(0x08080808).U32(kWidth).U32(kHeight);
  // Rows go top to bottom, each pixel blue, green, red, then a constant alpha of 0xC0.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      b.U8(Sample(rgb, x, y, 2)).U8(Sample(rgb, x, y, 1)).U8(Sample(rgb, x, y, 0)).U8(0xC0);
    }
  }
  return b.bytes();
}

// Uncompressed A8R8G8B8 with the pitch given.
std::vector<std::uint8_t> MakeDds32(const std::vector<std::uint8_t>& rgb) {
  ByteBuilder b;
  b.Text("DDS ").U32(124).U32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000).U32(kHeight).U32(kWidth);
  // The pitch field, 640 * 4 = 2560, equals exactly the bytes each row below writes, so rows carry
  // no padding.
  b.U32(kWidth * 4).U32(0).U32(0).Repeat(0, 11 * 4);
  b.U32(32).U32(0x40 | 0x1).U32(0).U32(32);
  // Bytes written blue, green, red, alpha form the little-endian word 0xAARRGGBB, which is what
  // these four channel masks select.
  b.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000);
  b.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      b.U8(Sample(rgb, x, y, 2)).U8(Sample(rgb, x, y, 1)).U8(Sample(rgb, x, y, 0)).U8(0xC0);
    }
  }
  return b.bytes();
}

struct Files {
  // Each member holds one encoding of the same source picture, so the rows of the table differ
  // only by format and decoder.
  std::vector<std::uint8_t> bmp, jpeg, png, bgra, tga, dds;
};

const Files& TheFiles() {
  // Built once, on the first call, from a function-local static; main calls this before
  // registering, so no encoding time lands in a measurement.
  static const Files files = [] {
    const std::vector<std::uint8_t> rgb = SourceRgb();
    // A widened copy of the 8-bit samples for EncodePng, which is given bit depth 8 below.
    const std::vector<std::uint16_t> png_samples(rgb.begin(), rgb.end());
    return Files{MakeBmp24(rgb),
                 kit::image::testing::EncodeJpeg(kWidth, kHeight, 3, rgb, 90),
                 kit::image::testing::EncodePng(kWidth, kHeight, PNG_COLOR_TYPE_RGB, 8, png_samples),
                 MakeBgra(rgb),
                 MakeTga24(rgb),
                 MakeDds32(rgb)};
  }();
  return files;
}

void SetPerMegapixel(benchmark::State& state) {
  // The rate flag multiplies the count by iterations and divides by elapsed time, and the invert
  // flag flips that into time per megapixel; for example 3 ms per decode gives 0.3072 / 0.003 =
  // 102.4 MP/s, shown as about 9.77 ms per MP.
  state.counters["per_MP"] = benchmark::Counter(
      kMegapixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using KitDecoder = DecodeError (*)(FileBytes, Picture&);

// The file comes as a pointer so registration stores a pointer, not a copy of the vector.
void KitDecode(benchmark::State& state, KitDecoder decode, const std::vector<std::uint8_t>* file) {
  for (auto _ : state) {
    // A fresh Picture every iteration, so the decoder's allocation is part of the time, as it is
    // for the peers.
    Picture picture;
    if (decode(*file, picture) != DecodeError::kNone) {
      // The break matters: the benchmark library requires leaving the loop after SkipWithError.
      state.SkipWithError("the kit's decoder refused the file");
      break;
    }
    benchmark::DoNotOptimize(picture.pixels.data());
    benchmark::ClobberMemory();
  }
  SetPerMegapixel(state);
}

void StbDecode(benchmark::State& state, const std::vector<std::uint8_t>* file) {
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(file->data(), int(file->size()), &width, &height, &channels, 4);
    if (!pixels) {
      state.SkipWithError("stb_image refused the file");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
    // Freed inside the loop, so allocation and release are timed just as for the kit.
    stbi_image_free(pixels);
  }
  SetPerMegapixel(state);
}

// The floor: the decoded picture's bytes copied into a fresh allocation.
void Floor(benchmark::State& state) {
  const std::size_t bytes = std::size_t(kWidth) * kHeight * sizeof(kit::Pixel);
  // The fill value is arbitrary; only the copy's size and the allocation matter.
  const std::vector<std::uint8_t> decoded(bytes, 0x5A);
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes]);
    std::memcpy(copy.get(), decoded.data(), bytes);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  SetPerMegapixel(state);
}

// libjpeg-turbo alone: default settings (RGB output) into a plain buffer.
void LibjpegAlone(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = TheFiles().jpeg;
  for (auto _ : state) {
    // The calls must run in this order: create, set the source, read the header, start, read every
    // scanline, finish, destroy; the standard error manager ends the process on a bad file rather
    // than returning.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // With default settings the output is RGB, so output_components is 3 and the stride is 640 * 3
    // = 1920 bytes.
    const std::size_t stride = std::size_t(cinfo.output_width) * cinfo.output_components;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      // One row per call, placed at its own scanline offset in the buffer.
      JSAMPROW row = buffer.get() + stride * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  }
  SetPerMegapixel(state);
}

struct MemoryInput {
  // A cursor over the in-memory file: data advances and left shrinks as libpng reads.
  const std::uint8_t* data;
  std::size_t left;
};

void ReadMemory(png_structp png, png_bytep dest, std::size_t count) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // png_error does not return; it jumps back to the setjmp in LibpngAlone, so a short file never
  // reads past the end.
  if (count > input->left) png_error(png, "file ends early");
  std::memcpy(dest, input->data, count);
  input->data += count;
  input->left -= count;
}

// libpng alone: the 8-bit RGB rows as stored, no transformations, into a
// plain buffer.
void LibpngAlone(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = TheFiles().png;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Set before any libpng call that can fail; a jump here frees both structs and skips the
    // benchmark.
    if (setjmp(png_jmpbuf(png)) != 0) {
      png_destroy_read_struct(&png, &info, nullptr);
      state.SkipWithError("libpng refused the file");
      break;
    }
    MemoryInput input{file.data(), file.size()};
    png_set_read_fn(png, &input, ReadMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    // With no transformations, rowbytes is the stored row, 640 * 3 = 1920 bytes.
    const std::size_t stride = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    auto* buffer = new std::uint8_t[stride * height];
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, buffer + stride * y, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
    delete[] buffer;
  }
  SetPerMegapixel(state);
}

// Extra arguments are forwarded to RegisterBenchmark, which passes them to the function after the
// State on every run.
void Register(const char* name, auto function, auto... arguments) {
  benchmark::RegisterBenchmark(name, function, arguments...)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The files live in static storage, so the pointers handed to Register stay valid for the whole
  // run.
  const Files& files = TheFiles();
  Register("floor/memcpy", Floor);
  Register("BMP24/kit", KitDecode, kit::image::DecodeBmp, &files.bmp);
  Register("BMP24/stb_image", StbDecode, &files.bmp);
  Register("JPEG/kit", KitDecode, kit::image::DecodeJpeg, &files.jpeg);
  Register("JPEG/libjpeg-turbo", LibjpegAlone);
  Register("JPEG/stb_image", StbDecode, &files.jpeg);
  Register("PNG/kit", KitDecode, kit::image::DecodePng, &files.png);
  Register("PNG/libpng", LibpngAlone);
  Register("PNG/stb_image", StbDecode, &files.png);
  Register("BGRA/kit", KitDecode, kit::image::DecodeBgra, &files.bgra);
  Register("TGA24/kit", KitDecode, kit::image::DecodeTga, &files.tga);
  Register("TGA24/stb_image", StbDecode, &files.tga);
  Register("DDS32/kit", KitDecode, kit::image::DecodeDds, &files.dds);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
