// Truevision TGA: colour-mapped and true-colour pictures, plain or
// run-length encoded, in any of the four pixel orders.
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "image/bgr24_row.h"
#include "image/byte_reader.h"
#include "image/decoders.h"
#include "image/little_endian.h"
#include "image/picture_alloc.h"
#include "image/tga_header.h"

namespace kit::image {

namespace {

// Bit replication, so that 0 stays 0 and 31 becomes 255.
constexpr std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }

// Colour readers: the bytes of one stored colour to a pixel.
struct Colour16 {
  static constexpr int kBytes = 2;
  Pixel operator()(const std::uint8_t* s) const {
    // 5-5-5 with the top (attribute) bit ignored: it is not alpha.
    const std::uint32_t v = LoadLittleEndian<2>(s);
    return MakePixel(Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
  }
};
struct Colour24 {
  static constexpr int kBytes = 3;
  Pixel operator()(const std::uint8_t* s) const { return MakePixel(s[2], s[1], s[0]); }
};
struct Colour32 {
  static constexpr int kBytes = 4;
  Pixel operator()(const std::uint8_t* s) const { return MakePixel(s[2], s[1], s[0], s[3]); }
};

// A colour-map index to its colour. An index outside the map marks the file
// as damaged; the lookup stays inside the map so the loop needs no branch.
template <int N>
struct MapIndex {
  static constexpr int kBytes = N;
  const Pixel* map;
  std::uint32_t first;
  std::uint32_t length;
  bool outside = false;
  Pixel operator()(const std::uint8_t* s) {
    std::uint32_t index = s[0];
    if constexpr (N == 2) index |= std::uint32_t(s[1]) << 8;
    // Unsigned: an index below the first entry wraps to a huge value.
    const std::uint32_t entry = index - first;
    const bool bad = entry >= length;
    outside |= bad;
    return map[bad ? 0 : entry];
  }
};

template <class Source>
void ConvertPixels(Source& source, const std::uint8_t* src, Pixel* dst, std::int32_t count,
                   std::ptrdiff_t step) {
  if constexpr (std::endian::native == std::endian::little) {
    if (step == 1) {
      if constexpr (std::is_same_v<Source, Colour32>) {
        // Blue, green, red, alpha in memory is 0xAARRGGBB as a little-endian word.
        std::memcpy(dst, src, std::size_t(count) * sizeof(Pixel));
        return;
      }
    }
  }
  if constexpr (std::is_same_v<Source, Colour24>) {
    if (step == 1) {
      ConvertBgr24Row(src, dst, count);
      return;
    }
  }
  // Indexed rather than stepped, so that a right-to-left row never points
  // before the picture's first pixel.
  for (std::int32_t i = 0; i < count; ++i) dst[i * step] = source(src + i * Source::kBytes);
}

// Where the current packet stands: packets may run on from one row into the
// next, so the state outlives a row.
struct RlePacket {
  std::uint32_t remaining = 0;
  bool repeat = false;
  Pixel value = 0;
};

template <class Source>
bool DecodeRleRow(ByteReader& reader, RlePacket& packet, Source& source, Pixel* dst,
                  std::int32_t width, std::ptrdiff_t step) {
  std::int32_t x = 0;
  while (x < width) {
    if (packet.remaining == 0) {
      const std::uint8_t head = reader.U8();
      packet.remaining = (head & 0x7Fu) + 1;
      packet.repeat = (head & 0x80u) != 0;
      if (packet.repeat) {
        auto colour = reader.Bytes(Source::kBytes);
        if (colour.empty()) return false;
        packet.value = source(colour.data());
      }
      if (!reader.ok()) return false;
    }
    const auto n = static_cast<std::int32_t>(
        std::min<std::uint32_t>(packet.remaining, std::uint32_t(width - x)));
    Pixel* first = dst + x * step;
    if (packet.repeat) {
      for (std::int32_t i = 0; i < n; ++i) first[i * step] = packet.value;
    } else {
      auto bytes = reader.Bytes(std::size_t(n) * Source::kBytes);
      if (bytes.empty()) return false;
      ConvertPixels(source, bytes.data(), first, n, step);
    }
    x += n;
    packet.remaining -= std::uint32_t(n);
  }
  return true;
}

template <class Source>
DecodeError DecodeRows(const TgaInfo& info, FileBytes file, Source& source, Picture& out) {
  ByteReader reader(file, info.data_offset);
  RlePacket packet;
  const std::ptrdiff_t step = info.right_to_left ? -1 : 1;
  for (std::int32_t r = 0; r < info.height; ++r) {
    Pixel* row = out.Row(info.top_down ? r : info.height - 1 - r);
    Pixel* start = info.right_to_left ? row + info.width - 1 : row;
    if (info.run_length) {
      if (!DecodeRleRow(reader, packet, source, start, info.width, step)) {
        return DecodeError::kTruncated;
      }
    } else {
      // The caller checked that every row is present.
      auto bytes = reader.Bytes(std::size_t(info.width) * Source::kBytes);
      ConvertPixels(source, bytes.data(), start, info.width, step);
    }
  }
  // A packet that runs past the last pixel means the counts are wrong.
  if (packet.remaining != 0) return DecodeError::kCorrupt;
  return DecodeError::kNone;
}

// The pixel data must be able to fill the picture before it is allocated:
// plain data holds every pixel, and run-length data expands at most to 128
// pixels per packet of a head byte and one colour.
bool DataCanFill(const TgaInfo& info, FileBytes file) {
  const std::uint64_t available = file.size() - info.data_offset;
  const std::uint64_t pixels = std::uint64_t(info.width) * std::uint64_t(info.height);
  const std::uint64_t bytes = std::uint64_t(info.pixel_bytes);
  if (!info.run_length) return pixels * bytes <= available;
  return pixels <= available / (1 + bytes) * 128;
}

template <class Source>
DecodeError DecodeWith(const TgaInfo& info, FileBytes file, Source& source, Picture& out) {
  DecodeError error = AllocatePicture(out, info.width, info.height, info.has_alpha,
                                      PixelFill::kUninitialised);
  if (error == DecodeError::kNone) error = DecodeRows(info, file, source, out);
  if constexpr (requires { source.outside; }) {
    if (error == DecodeError::kNone && source.outside) error = DecodeError::kCorrupt;
  }
  if (error != DecodeError::kNone) out = Picture{};
  return error;
}

// Calls visit with the reader of the given colour size (2, 3 or 4 bytes).
template <class Visit>
DecodeError WithColourReader(int colour_bytes, Visit visit) {
  switch (colour_bytes) {
    case 2: return visit(Colour16{});
    case 3: return visit(Colour24{});
    default: return visit(Colour32{});
  }
}

}  // namespace

DecodeError DecodeTga(FileBytes file, Picture& out) {
  out = Picture{};
  TgaInfo info;
  DecodeError error = ParseTgaHeader(file, info);
  if (error != DecodeError::kNone) return error;
  if (!DataCanFill(info, file)) return DecodeError::kTruncated;

  if (!info.colour_mapped) {
    return WithColourReader(info.colour_bytes, [&](auto source) {
      return DecodeWith(info, file, source, out);
    });
  }

  // The header check made sure the whole map is in the file.
  std::vector<Pixel> map(info.map_length);
  WithColourReader(info.colour_bytes, [&](auto colour) {
    ConvertPixels(colour, file.data() + info.map_offset, map.data(),
                  static_cast<std::int32_t>(info.map_length), 1);
    return DecodeError::kNone;
  });
  if (info.pixel_bytes == 1) {
    MapIndex<1> source{map.data(), info.map_first, info.map_length};
    return DecodeWith(info, file, source, out);
  }
  MapIndex<2> source{map.data(), info.map_first, info.map_length};
  return DecodeWith(info, file, source, out);
}

}  // namespace kit::image
