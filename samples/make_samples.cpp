// Makes the bundled sample pictures, all drawn procedurally:
//
//   bg.jpg     670 x 660 background: a gradient with a grid, so that resizing
//              the window visibly stretches everything
//   jpg1.jpg   640 x 480 JPEG, the first picture: unscaled at the start scale
//   jpg2.jpg   360 x 360 JPEG colour wheel, with jpg2_a.jpg (a grey JPEG soft
//              disc) as its alpha companion
//   png1.png   300 x 500 RGBA PNG: translucent discs on a transparent field
//   png2.png   500 x 200 palette PNG with tRNS: wider than twice its height,
//              so it widens by the aspect factor as the scale grows
//   bmp1.bmp   420 x 280 24-bit BMP: tiles on pure black, which the colour
//              key turns into holes
//   bmp2.bmp   256 x 384 8-bit run-length-encoded BMP, black stripes as holes
//
// Usage: make_samples [output folder], the current folder by default.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One 8-bit sample per channel in red, green, blue order; the BMP writers reorder them to blue
// first.
struct Rgb {
  std::uint8_t r, g, b;
};

// Row-major picture: pixel (x, y) sits at index y * width + x, as At computes, and the constructor
// value-initialises every pixel to black.
struct RgbImage {
  int width;
  int height;
  std::vector<Rgb> pixels;  // rows top to bottom
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::uint8_t Clamp8(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Smooth 0..1 step between edge0 and edge1.
double SmoothStep(double edge0, double edge1, double v) {
  // edge1 must differ from edge0. With edges 0.55 and 0.98, v = 0.765 gives t = 0.5 and a result
  // of 0.5; v at or below 0.55 gives 0, and v at or above 0.98 gives 1.
  double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Hue, saturation and value to RGB: fmod wraps the hue into one turn and scales it to a sector
// from 0 to 5, c is the chroma, x the middle channel, and m lifts all three by the grey floor. Hue
// 0.5 with saturation and value 1 gives h = 3 and x = c = 1, so (0, 255, 255).
Rgb FromHue(double hue, double saturation, double value) {
  double h = std::fmod(hue, 1.0) * 6.0;
  double c = value * saturation;
  double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  double m = value - c;
  return {Clamp8((r + m) * 255), Clamp8((g + m) * 255), Clamp8((b + m) * 255)};
}

// Succeeds only when every byte was written and the close succeeded; the file is closed even after
// a short write.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// ---------------------------------------------------------------------------
// JPEG through libjpeg: three components, or one for a grey picture.
// ---------------------------------------------------------------------------
bool WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality) {
  // samples holds rows top to bottom, each width * components bytes, interleaved in the channel
  // order of in_color_space.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // jpeg_set_defaults reads in_color_space to pick the JPEG colour space, so the input description
  // must be filled in before that call.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * components;
  // next_scanline counts the rows already handed over, so it both ends the loop and locates the
  // next row in samples.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

// Flattens the pixels into interleaved red, green, blue bytes, three per pixel, for WriteJpeg.
bool WriteRgbJpeg(const std::string& path, const RgbImage& image, int quality) {
  std::vector<std::uint8_t> samples;
  samples.reserve(image.pixels.size() * 3);
  for (const Rgb& p : image.pixels) samples.insert(samples.end(), {p.r, p.g, p.b});
  return WriteJpeg(path, image.width, image.height, 3, samples, quality);
}

// ---------------------------------------------------------------------------
// PNG through libpng: RGBA, or palette with a tRNS chunk.
// ---------------------------------------------------------------------------
struct PngPalette {
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;  // tRNS: one per leading palette entry
};

// rows holds height rows back to back, all of one length; palette is read only when it is
// non-null, for the palette colour type.
bool WritePng(const std::string& path, int width, int height, int colour_type,
              const std::vector<std::uint8_t>& rows, const PngPalette* palette) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports a fatal error by jumping back here through setjmp, so this branch also runs
  // after a failure later on; it frees the structures, closes the file and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_set_PLTE(png, info, palette->colours.data(), static_cast<int>(palette->colours.size()));
    png_set_tRNS(png, info, palette->alphas.data(), static_cast<int>(palette->alphas.size()),
                 nullptr);
  }
  png_write_info(png, info);
  // The row length comes from the buffer: 300 RGBA pixels give 1200 bytes, and 500 palette indices
  // give 500.
  const size_t stride = rows.size() / static_cast<size_t>(height);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rows.data() + static_cast<size_t>(y) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// ---------------------------------------------------------------------------
// BMP by hand: BITMAPFILEHEADER, BITMAPINFOHEADER, palette, rows bottom-up.
// ---------------------------------------------------------------------------
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Little-endian, low byte first, as BMP headers store their fields; Put32 writes the low 16
  // bits, then the high 16.
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Builds the 14-byte file header, the 40-byte info header and the palette at four bytes per entry.
// The pixel data starts right after them: at 54 bytes with no palette, at 1078 with 256 entries.
// pixel_bytes is the size of the data that follows, compressed or not.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bits, std::uint32_t compression,
                                     const std::vector<Rgb>& palette, size_t pixel_bytes) {
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
  std::vector<std::uint8_t> out{'B', 'M'};
  Put32(out, offset + static_cast<std::uint32_t>(pixel_bytes));
  Put32(out, 0);  // reserved
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);                                   // planes
  Put16(out, static_cast<std::uint32_t>(bits));
  Put32(out, compression);
  Put32(out, static_cast<std::uint32_t>(pixel_bytes));
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(palette.size()));
  Put32(out, 0);  // every colour important
  for (const Rgb& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
  return out;
}

bool WriteBmp24(const std::string& path, const RgbImage& image) {
  // Each BMP row is padded to a multiple of 4 bytes: a width of 421 gives 1263 bytes, rounded up
  // to 1264, while the 420-wide tiles need no padding.
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
  std::vector<std::uint8_t> pixels(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    // The picture's top row goes last in the file because the height is written positive.
    std::uint8_t* row = pixels.data() + (image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      row[x * 3 + 0] = p.b;
      row[x * 3 + 1] = p.g;
      row[x * 3 + 2] = p.r;
    }
  }
  std::vector<std::uint8_t> out = BmpHeaders(image.width, image.height, 24, 0, {}, pixels.size());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return WriteFile(path, out);
}

// One row in RLE8: runs of three or more as encoded runs, the rest in
// absolute mode (which needs at least three bytes, padded to an even count).
void EncodeRle8Row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
  // Example: 5 5 5 5 7 8 gives the run pair 4 5, then 7 and 8 as two runs of length 1, then the
  // end-of-line pair 0 0.
  int x = 0;
  // Length of the run of equal bytes starting at i, capped at 255 so that it fits one count byte.
  auto run_at = [&](int i) {
    int n = 1;
    while (i + n < width && n < 255 && row[i + n] == row[i]) ++n;
    return n;
  };
  while (x < width) {
    int run = run_at(x);
    if (run >= 3) {
      out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
      x += run;
      continue;
    }
    // Extends the literal stretch until a run of three or more starts, the row ends or 255 bytes
    // are gathered.
    int end = x;
    while (end < width && end - x < 255 && run_at(end) < 3) ++end;
    int count = end - x;
    // Under RLE8, a count of 0 followed by 0, 1 or 2 is an escape (end of line, end of bitmap,
    // delta), so one or two stray bytes go out as runs of length 1 instead.
    if (count < 3) {
      for (int i = x; i < end; ++i) out.insert(out.end(), {1, row[i]});
    } else {
      out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
      out.insert(out.end(), row + x, row + end);
      // Absolute data must end on a 2-byte boundary, hence the pad byte after an odd count.
      if (count % 2) out.push_back(0);
    }
    x = end;
  }
  out.insert(out.end(), {0, 0});  // end of line
}

bool WriteBmpRle8(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& indices, const std::vector<Rgb>& palette) {
  std::vector<std::uint8_t> pixels;
  // Rows are encoded from the bottom one up, to match the bottom-up layout the header declares.
  for (int y = height - 1; y >= 0; --y) {
    EncodeRle8Row(indices.data() + static_cast<size_t>(y) * width, width, pixels);
  }
  pixels.insert(pixels.end(), {0, 1});  // end of bitmap
  // Compression 1 is BI_RLE8 at 8 bits per pixel; the size field carries the encoded byte count,
  // palette of 256 entries included in the offset.
  std::vector<std::uint8_t> out = BmpHeaders(width, height, 8, 1, palette, pixels.size());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return WriteFile(path, out);
}

// ---------------------------------------------------------------------------
// The pictures.
// ---------------------------------------------------------------------------
RgbImage MakeBackground() {
  // u and v run from 0 to 1 across the picture, dividing by the last index so that the far edge
  // reaches 1; the vignette is 1 at the centre and 0.7 in the corners.
  RgbImage image(670, 660);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double u = x / 669.0, v = y / 659.0;
      double dx = u - 0.5, dy = v - 0.5;
      double vignette = 1.0 - 0.6 * (dx * dx + dy * dy);
      double r = (20 + 40 * u) * vignette;
      double g = (50 + 90 * v) * vignette;
      double b = (110 + 80 * (1 - u * v)) * vignette;
      bool grid = x % 32 == 0 || y % 32 == 0;
      // Multiples of 128 are also multiples of 32, so major lines take the stronger lift of 70
      // rather than the grid's 30.
      bool major = x % 128 == 0 || y % 128 == 0;
      double lift = major ? 70 : grid ? 30 : 0;
      image.At(x, y) = {Clamp8(r + lift), Clamp8(g + lift), Clamp8(b + lift)};
    }
  }
  return image;
}

RgbImage MakePlasma() {
  RgbImage image(640, 480);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double cx = x - 320.0, cy = y - 240.0;
      double d = std::sqrt(cx * cx + cy * cy);
      // Four sines sum to between -4 and 4, so s / 16 swings the hue by at most a quarter turn,
      // and d / 1400 adds a slow drift outward.
      double s = std::sin(x / 37.0) + std::sin(y / 23.0) + std::sin((x + y) / 51.0) +
                 std::sin(d / 19.0);
      Rgb c = FromHue(0.02 + s / 16.0 + d / 1400.0, 0.75, 0.95);
      // A light frame shows where the picture's edges land on the screen.
      if (x < 4 || y < 4 || x >= image.width - 4 || y >= image.height - 4) c = {245, 245, 235};
      image.At(x, y) = c;
    }
  }
  return image;
}

RgbImage MakeColourWheel() {
  RgbImage image(360, 360);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The centre 179.5 lies between the two middle pixels, so the wheel is symmetric over the
      // 360 pixels; atan2 gives -pi to pi, mapped to a hue from 0 to 1.
      double cx = x - 179.5, cy = y - 179.5;
      double radius = std::sqrt(cx * cx + cy * cy) / 180.0;
      double hue = std::atan2(cy, cx) / (2 * kPi) + 0.5;
      // Saturation grows with the radius and reaches 1 at 1 / 1.2 of the half width; the value
      // ripples between 0.7 and 1.
      double rings = 0.85 + 0.15 * std::cos(radius * 40.0);
      image.At(x, y) = FromHue(hue, std::min(1.0, radius * 1.2), rings);
    }
  }
  return image;
}

std::vector<std::uint8_t> MakeSoftDisc(int size) {
  std::vector<std::uint8_t> grey(static_cast<size_t>(size) * size);
  // d is 1 where the disc meets the middle of an edge; grey is 255 up to d = 0.55, fades, and is 0
  // from 0.98 outward, so the corners are black.
  const double centre = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - centre, y - centre) / (size / 2.0);
      grey[static_cast<size_t>(y) * size + x] = Clamp8(255 * (1.0 - SmoothStep(0.55, 0.98, d)));
    }
  }
  return grey;
}

// Rows of RGBA: discs whose alpha grows from top to bottom, each with an
// opaque black rim (an alpha picture draws black as black).
std::vector<std::uint8_t> MakeTranslucentDiscs(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  struct Disc {
    double x, y, radius, hue, alpha;
  };
  const Disc discs[] = {{110, 90, 80, 0.00, 0.35}, {190, 170, 80, 0.15, 0.50},
                        {105, 255, 80, 0.33, 0.65}, {195, 335, 80, 0.55, 0.80},
                        {120, 415, 75, 0.75, 1.00}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A pixel inside no disc keeps all four channels at 0, fully transparent; discs are
      // composited in list order, each later one over the earlier.
      double r = 0, g = 0, b = 0, a = 0;
      for (const Disc& disc : discs) {
        double d = std::hypot(x - disc.x, y - disc.y);
        if (d > disc.radius) continue;
        Rgb c = FromHue(disc.hue, 0.8, 1.0);
        bool rim = d > disc.radius - 4;
        // Inside the rim, alpha falls from the disc's alpha at the centre to half of it near the
        // edge.
        double sa = rim ? 1.0 : disc.alpha * (1.0 - 0.5 * d / disc.radius);
        double sr = rim ? 0 : c.r, sg = rim ? 0 : c.g, sb = rim ? 0 : c.b;
        // Source-over in premultiplied form, then back to straight alpha.
        double na = sa + a * (1 - sa);
        // na is at least sa, which is at least half the disc's alpha, so it is above zero here.
        // Over nothing, na equals sa and r comes out as sr exactly.
        r = (sr * sa + r * a * (1 - sa)) / na;
        g = (sg * sa + g * a * (1 - sa)) / na;
        b = (sb * sa + b * a * (1 - sa)) / na;
        a = na;
      }
      std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = Clamp8(r);
      p[1] = Clamp8(g);
      p[2] = Clamp8(b);
      p[3] = Clamp8(a * 255);
    }
  }
  return rgba;
}

// A banner of palette indices: index 0 fully transparent around rounded
// corners, half-transparent diagonal bands, opaque chequers.
std::vector<std::uint8_t> MakeBanner(int width, int height, PngPalette& palette) {
  palette.colours = {{0, 0, 0},       {250, 210, 60}, {230, 90, 40},  {60, 170, 90},
                     {40, 110, 200},  {250, 250, 250}, {150, 60, 170}, {20, 20, 30}};
  palette.alphas = {0, 255, 255, 255, 255, 128, 160};  // the last entry stays opaque
  std::vector<std::uint8_t> indices(static_cast<size_t>(width) * height);
  const double corner = 60;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // qx and qy measure how far the pixel lies outside a rectangle inset by corner on every
      // side; farther than corner from it means outside the rounded outline. At (0, 0), qx = qy =
      // 60 and hypot is about 84.9, so index 0.
      double qx = std::max({corner - x, x - (width - 1 - corner), 0.0});
      double qy = std::max({corner - y, y - (height - 1 - corner), 0.0});
      std::uint8_t index;
      if (std::hypot(qx, qy) > corner) {
        index = 0;
      } else if (x < 10 || y < 10 || x >= width - 10 || y >= height - 10) {
        index = 7;
      } else if (((x + y) / 24) % 4 == 0) {
        // Bands 24 wide along x + y, one in four, alternate between indices 5 and 6 every 96.
        index = ((x + y) / 96) % 2 ? 5 : 6;
      } else {
        // Everywhere else, a chequer of 25-pixel cells cycles through indices 1 to 4.
        index = static_cast<std::uint8_t>(1 + ((x / 25 + y / 25) % 4));
      }
      indices[static_cast<size_t>(y) * width + x] = index;
    }
  }
  return indices;
}

RgbImage MakeTiles() {
  // Six by four tiles of 70 pixels; the first 7 columns and rows of each tile form a black gap,
  // and tiles where tx + ty is even also get a black hole of radius 14 near their middle.
  RgbImage image(420, 280);
  constexpr int kTile = 70;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      int tx = x / kTile, ty = y / kTile;
      int lx = x % kTile, ly = y % kTile;
      bool gap = lx < 7 || ly < 7;
      bool hole = std::hypot(lx - 38.5, ly - 38.5) < 14 && (tx + ty) % 2 == 0;
      Rgb c{0, 0, 0};
      if (!gap && !hole) {
        // The value is at least 0.55 and the saturation 0.65, so m is at least about 0.19 and
        // every channel of a tile pixel is 49 or more; only gaps and holes are pure black.
        c = FromHue((tx * 0.13 + ty * 0.29), 0.65, 0.55 + 0.4 * (ly / double(kTile)));
      }
      image.At(x, y) = c;
    }
  }
  return image;
}

std::vector<std::uint8_t> MakeStripes(int width, int height, std::vector<Rgb>& palette) {
  // Entry 0 stays black for the stripes; entries 1 to 255 have a value above 0.45, so none of them
  // is black.
  palette.assign(256, Rgb{0, 0, 0});
  for (int i = 1; i < 256; ++i) palette[i] = FromHue(0.5 + i / 400.0, 0.7, 0.45 + i / 510.0);
  std::vector<std::uint8_t> indices(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Wide bands compress to long runs; the black diagonal stripes are
      // holes under the colour key.
      bool stripe = ((x + 2 * y) / 16) % 5 == 0;
      // Bands of 12 rows each; a height of 384 gives 32 bands, numbered from 1 up to 1 + 31 * 254
      // / 32 = 247.
      std::uint8_t band = static_cast<std::uint8_t>(1 + (y / 12) * 254 / (height / 12));
      // Diagonal stripes 16 wide along x + 2y, one in five, take index 0.
      indices[static_cast<size_t>(y) * width + x] = stripe ? 0 : band;
    }
  }
  return indices;
}

}  // namespace

int main(int argc, char** argv) {
  // The folder gets a trailing slash; with no argument, the names stay bare and resolve against
  // the current folder.
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : "";
  bool ok = true;

  // &= still runs every later writer after one fails, and the combined flag decides the exit code.
  ok &= WriteRgbJpeg(folder + "bg.jpg", MakeBackground(), 85);
  ok &= WriteRgbJpeg(folder + "jpg1.jpg", MakePlasma(), 85);
  ok &= WriteRgbJpeg(folder + "jpg2.jpg", MakeColourWheel(), 85);
  // A one-component grey JPEG at the colour wheel's 360 x 360, so it matches jpg2.jpg in size.
  ok &= WriteJpeg(folder + "jpg2_a.jpg", 360, 360, 1, MakeSoftDisc(360), 90);

  ok &= WritePng(folder + "png1.png", 300, 500, PNG_COLOR_TYPE_RGBA,
                 MakeTranslucentDiscs(300, 500), nullptr);
  PngPalette banner_palette;
  // MakeBanner fills the palette as it builds the indices, so it runs before WritePng reads the
  // palette.
  std::vector<std::uint8_t> banner = MakeBanner(500, 200, banner_palette);
  ok &= WritePng(folder + "png2.png", 500, 200, PNG_COLOR_TYPE_PALETTE, banner, &banner_palette);

  ok &= WriteBmp24(folder + "bmp1.bmp", MakeTiles());
  std::vector<Rgb> stripe_palette;
  // MakeStripes likewise fills stripe_palette, which WriteBmpRle8 then writes into the header.
  std::vector<std::uint8_t> stripes = MakeStripes(256, 384, stripe_palette);
  ok &= WriteBmpRle8(folder + "bmp2.bmp", 256, 384, stripes, stripe_palette);

  if (!ok) {
    std::fprintf(stderr, "make_samples: could not write every picture into '%s'\n",
                 folder.empty() ? "." : folder.c_str());
    return 1;
  }
  return 0;
}
