/*
 * Parses the fixed 18-byte TGA header, applies strict limits and fills TgaInfo with the sizes,
 * byte widths, descriptor flags and file offsets the decoder needs. The twelve fields are read in
 * header order and the reader is checked once at the end. The checks run in a fixed order: format
 * limits first, then the unsupported interleave, then an empty colour map, then truncation. A file
 * that fails an earlier check never reaches a later one.
 */
#include "image/tga_header.h"

#include "image/byte_reader.h"

namespace kit::image {

namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint32_t kMaxSide = 4095;

bool IsColourDepth(std::uint32_t bits) { return bits == 16 || bits == 24 || bits == 32; }

}  // namespace

DecodeError ParseTgaHeader(FileBytes file, TgaInfo& info) {
  // Reset first, so a failed parse leaves defaults in `info` rather than values from an earlier
  // call.
  info = TgaInfo{};
  ByteReader reader(file);
  const std::uint32_t id_length = reader.U8();
  const std::uint32_t map_type = reader.U8();
  const std::uint32_t image_type = reader.U8();
  const std::uint32_t map_first = reader.U16();
  const std::uint32_t map_length = reader.U16();
  const std::uint32_t map_entry_bits = reader.U8();
  const std::uint32_t x_origin = reader.U16();
  const std::uint32_t y_origin = reader.U16();
  const std::uint32_t width = reader.U16();
  const std::uint32_t height = reader.U16();
  const std::uint32_t pixel_bits = reader.U8();
  const std::uint32_t descriptor = reader.U8();
  // Too few bytes for the fixed header counts as another format, not as truncation.
  if (!reader.ok()) return DecodeError::kNotThisFormat;

  // Types 9 and 10 are the run-length forms of 1 and 2. Every other type, such as 0 or 3, ends at
  // the final else.
  const bool colour_mapped = image_type == 1 || image_type == 9;
  const bool true_colour = image_type == 2 || image_type == 10;
  if (colour_mapped) {
    // The map's entry size matters only where the map is used; a true-colour
    // file's map is skipped whatever its entries are.
    if (map_type != 1 || !IsColourDepth(map_entry_bits)) return DecodeError::kNotThisFormat;
    // A colour-mapped pixel is an index into the map, stored in one or two bytes.
    if (pixel_bits != 8 && pixel_bits != 16) return DecodeError::kNotThisFormat;
  } else if (true_colour) {
    if (map_type > 1 || !IsColourDepth(pixel_bits)) return DecodeError::kNotThisFormat;
  } else {
    return DecodeError::kNotThisFormat;
  }
  // Each side must be in 1..4095. For example, a width of 4096 is treated as not a TGA file.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return DecodeError::kNotThisFormat;
  }
  if (x_origin != 0 || y_origin != 0) return DecodeError::kNotThisFormat;

  // Bits 6 and 7 ask for interleaved rows, a variant no current writer makes.
  if ((descriptor & 0xC0) != 0) return DecodeError::kUnsupported;
  // An empty map passes every earlier limit but leaves nothing for an index to point at.
  if (colour_mapped && map_length == 0) return DecodeError::kBadHeader;

  // The entry size is rounded up to whole bytes. For example, a true-colour file with a 256-entry
  // map of 15-bit entries skips 256 × 2 = 512 bytes. Using 64 bits keeps the sum with the offsets
  // from wrapping.
  const std::uint64_t map_bytes =
      map_type == 1 ? std::uint64_t{map_length} * ((map_entry_bits + 7) / 8) : 0;
  // The image ID follows the header, then the map. For example, an id_length of 5 and a 768-byte
  // map give map_offset 23 and data_offset 791.
  const std::uint64_t map_offset = kHeaderBytes + id_length;
  const std::uint64_t data_offset = map_offset + map_bytes;
  // Only the start of the pixel data is checked against the file here, not its length.
  if (data_offset > file.size()) return DecodeError::kTruncated;

  info.width = static_cast<std::int32_t>(width);
  info.height = static_cast<std::int32_t>(height);
  // This holds because only types 1, 2, 9 and 10 get this far.
  info.run_length = image_type >= 9;
  info.colour_mapped = colour_mapped;
  info.pixel_bytes = static_cast<int>(pixel_bits / 8);
  // For example, an 8-bit index with 24-bit map entries gives pixel_bytes 1 and colour_bytes 3.
  info.colour_bytes = static_cast<int>((colour_mapped ? map_entry_bits : pixel_bits) / 8);
  info.map_first = map_first;
  // A true-colour file's map is skipped, so its length is reported as zero.
  info.map_length = colour_mapped ? map_length : 0;
  info.map_offset = static_cast<std::size_t>(map_offset);
  info.data_offset = static_cast<std::size_t>(data_offset);
  info.right_to_left = (descriptor & 0x10) != 0;
  info.top_down = (descriptor & 0x20) != 0;
  // Alpha follows only the colour size. The descriptor's low bits are not consulted.
  info.has_alpha = info.colour_bytes == 4;
  return DecodeError::kNone;
}

}  // namespace kit::image
