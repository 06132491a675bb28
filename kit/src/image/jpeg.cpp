// JPEG through libjpeg with its default decompression settings. Warnings are
// not failures: data that ends early still makes a picture of the full size,
// because libjpeg's memory source ends it with an EOI marker of its own and
// the decoder completes the missing part.
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "image/decoders.h"
#include "image/picture_alloc.h"

namespace kit::image {

namespace {

// Every scan of a progressive file is a pass over the whole picture, so a few
// kilobytes of tiny scans could keep the decoder busy for minutes. Encoders
// write about ten; this limit only stops files made to stall.
constexpr int kMaxScans = 1000;

#ifdef JCS_EXTENSIONS
// libjpeg-turbo writes pixels straight into the kit's 0xAARRGGBB words
// (bytes B, G, R, A on a little-endian machine) with alpha 0xFF.
constexpr J_COLOR_SPACE kPixelColourSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
#endif

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it also points here
  std::jmp_buf jump;
  int fatal_code;
  bool saw_end_of_data;
  bool too_many_scans;
};

JpegErrors& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrors*>(cinfo->err); }

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  JpegErrors& errors = ErrorsOf(cinfo);
  errors.fatal_code = cinfo->err->msg_code;
  std::longjmp(errors.jump, 1);
}

// Counts warnings as libjpeg does, remembers whether the data ran out (so a
// later fatal error can be told apart as truncation), and prints nothing.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorsOf(cinfo).saw_end_of_data = true;
  ++cinfo->err->num_warnings;
}

void OnOutputMessage(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans) return;
  JpegErrors& errors = ErrorsOf(cinfo);
  errors.too_many_scans = true;
  std::longjmp(errors.jump, 1);
}

DecodeError FatalReason(const JpegErrors& errors) {
  if (errors.too_many_scans) return DecodeError::kCorrupt;
  switch (errors.fatal_code) {
    case JERR_OUT_OF_MEMORY:
      return DecodeError::kOutOfMemory;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return DecodeError::kTooLarge;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
      return DecodeError::kUnsupported;
    default:
      return errors.saw_end_of_data ? DecodeError::kTruncated : DecodeError::kCorrupt;
  }
}

std::uint32_t Scale255(std::uint32_t a, std::uint32_t b) { return (a * b + 127) / 255; }

// Converts one row of libjpeg's output (grey, RGB or CMYK samples) to pixels.
// CMYK is converted naively, with no colour profile. Files with an Adobe
// marker store CMYK inverted (0 is full ink), as Photoshop writes them.
void ConvertRow(const JSAMPLE* samples, int components, bool inverted_cmyk,
                JDIMENSION width, Pixel* pixels) {
  for (JDIMENSION x = 0; x < width; ++x, samples += components) {
    switch (components) {
      case 1:
        pixels[x] = MakePixel(samples[0], samples[0], samples[0]);
        break;
      case 3:
        pixels[x] = MakePixel(samples[0], samples[1], samples[2]);
        break;
      default: {
        std::uint32_t c = samples[0], m = samples[1], y = samples[2], k = samples[3];
        if (!inverted_cmyk) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        pixels[x] = MakePixel(Scale255(c, k), Scale255(m, k), Scale255(y, k));
        break;
      }
    }
  }
}

// Chooses libjpeg's output colour space; false for component layouts that
// are neither grey, colour nor CMYK (libjpeg's "unknown" colour space).
bool ChooseOutput(jpeg_decompress_struct& cinfo, bool& direct) {
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
#ifdef JCS_EXTENSIONS
      cinfo.out_color_space = kPixelColourSpace;
      direct = true;
#else
      direct = false;
#endif
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      direct = false;
      return true;
    default:
      return false;
  }
}

DecodeError ReadRowsDirect(jpeg_decompress_struct& cinfo, Picture& out) {
  constexpr JDIMENSION kRowsPerCall = 8;
  JSAMPROW rows[kRowsPerCall];
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION left = cinfo.output_height - first;
    const JDIMENSION count = left < kRowsPerCall ? left : kRowsPerCall;
    for (JDIMENSION i = 0; i < count; ++i) {
      rows[i] = reinterpret_cast<JSAMPROW>(out.Row(std::int32_t(first + i)));
    }
    // Only a suspending data source reads no rows; ours never suspends.
    if (jpeg_read_scanlines(&cinfo, rows, count) == 0) return DecodeError::kCorrupt;
  }
  return DecodeError::kNone;
}

DecodeError ReadRowsConverted(jpeg_decompress_struct& cinfo, Picture& out) {
  // Allocated in libjpeg's own pool, which jpeg_destroy_decompress frees on
  // every path, a fatal error included.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                              JPOOL_IMAGE,
                                              cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, row, 1) == 0) return DecodeError::kCorrupt;
    ConvertRow(row[0], cinfo.output_components, cinfo.saw_Adobe_marker, cinfo.output_width,
               out.Row(std::int32_t(y)));
  }
  return DecodeError::kNone;
}

// A fatal libjpeg error jumps back into this function. Nothing between the
// setjmp and the jump may need a destructor, since the jump skips them: all
// state lives in the caller, and libjpeg's own memory is freed by the caller's
// jpeg_destroy_decompress.
DecodeError DecodeWithLibjpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors,
                              jpeg_progress_mgr& progress, FileBytes file, Picture& out) {
  if (setjmp(errors.jump) != 0) return FatalReason(errors);
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);

  bool direct = false;
  if (!ChooseOutput(cinfo, direct)) return DecodeError::kUnsupported;
  jpeg_calc_output_dimensions(&cinfo);
  DecodeError error = AllocatePicture(out, cinfo.output_width, cinfo.output_height,
                                      /*has_alpha=*/false, PixelFill::kUninitialised);
  if (error != DecodeError::kNone) return error;

  jpeg_start_decompress(&cinfo);
  error = direct ? ReadRowsDirect(cinfo, out) : ReadRowsConverted(cinfo, out);
  if (error != DecodeError::kNone) return error;
  jpeg_finish_decompress(&cinfo);
  return DecodeError::kNone;
}

}  // namespace

DecodeError DecodeJpeg(FileBytes file, Picture& out) {
  out = Picture{};
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return DecodeError::kNotThisFormat;

  // Zeroed, so that destroying it is harmless even if creating it failed.
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnFatalError;
  errors.manager.emit_message = OnMessage;
  errors.manager.output_message = OnOutputMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;

  const DecodeError result = DecodeWithLibjpeg(cinfo, errors, progress, file, out);
  jpeg_destroy_decompress(&cinfo);
  if (result != DecodeError::kNone) out = Picture{};
  return result;
}

}  // namespace kit::image
