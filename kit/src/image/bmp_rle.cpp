#include "image/bmp_rle.h"

#include <algorithm>

#include "image/byte_reader.h"

namespace kit::image {

namespace {

// Escape codes: a zero count followed by one of these.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

class RleWriter {
 public:
  RleWriter(const BmpInfo& info, Picture& out) : info_(info), out_(out) {}

  bool InPicture() const { return y_ < info_.height; }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Move(std::uint8_t dx, std::uint8_t dy) {
    x_ += dx;
    y_ += dy;
  }

  // `count` pixels; pixel i takes nibble or byte `index(i)`. Only the part
  // inside the row is written, but the position moves by the whole count.
  template <class Index>
  void Run(std::int64_t count, Index index) {
    if (InPicture() && x_ < info_.width) {
      Pixel* row = out_.Row(info_.height - 1 - static_cast<std::int32_t>(y_));
      const std::int64_t end = std::min<std::int64_t>(x_ + count, info_.width);
      for (std::int64_t x = x_; x < end; ++x) row[x] = info_.palette[index(x - x_)];
    }
    x_ += count;
  }

 private:
  const BmpInfo& info_;
  Picture& out_;
  // 64 bits: a file of at most 2^31 bytes moves them by at most 2^39.
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;  // stored row, counted from the bottom
};

}  // namespace

void DecodeBmpRle(const BmpInfo& info, FileBytes data, Picture& out) {
  const bool rle4 = info.encoding == BmpEncoding::kRle4;
  ByteReader reader(data);
  RleWriter writer(info, out);
  while (writer.InPicture()) {
    const std::uint8_t count = reader.U8();
    const std::uint8_t code = reader.U8();
    if (!reader.ok()) return;
    if (count > 0) {
      if (rle4) {
        writer.Run(count, [code](std::int64_t i) { return (i & 1) ? code & 0x0F : code >> 4; });
      } else {
        writer.Run(count, [code](std::int64_t) { return code; });
      }
      continue;
    }
    if (code == kEndOfLine) {
      writer.EndOfLine();
    } else if (code == kEndOfBitmap) {
      return;
    } else if (code == kDelta) {
      const std::uint8_t dx = reader.U8();
      const std::uint8_t dy = reader.U8();
      if (!reader.ok()) return;
      writer.Move(dx, dy);
    } else {
      // An absolute run of `code` pixels, padded to a 16-bit boundary.
      const std::size_t bytes = rle4 ? (code + 1u) / 2 : code;
      const std::size_t present = std::min(bytes, reader.remaining());
      const std::uint8_t* literal = reader.Bytes(present).data();
      const std::int64_t pixels = rle4 ? std::min<std::int64_t>(code, 2 * present) : present;
      if (rle4) {
        writer.Run(pixels, [literal](std::int64_t i) {
          const std::uint8_t byte = literal[i >> 1];
          return (i & 1) ? byte & 0x0F : byte >> 4;
        });
      } else {
        writer.Run(pixels, [literal](std::int64_t i) { return literal[i]; });
      }
      if (present < bytes) return;
      if (bytes & 1) reader.Skip(1);
    }
  }
}

}  // namespace kit::image
