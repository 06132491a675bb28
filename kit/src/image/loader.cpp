#include "image/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "image/picture_alloc.h"

namespace kit::image {

namespace {

// No picture within kMaxPicturePixels needs a file larger than this (16-bit
// raw BGRA at 8 bytes a pixel is the largest), so a bigger file is refused
// before it is read into memory.
constexpr std::int64_t kMaxFileBytes = kMaxPicturePixels * 8 + (1 << 20);

using Decoder = DecodeError (*)(FileBytes, Picture&);

// The order in which formats are tried; the first that accepts the file wins.
constexpr Decoder kFormatOrder[] = {DecodeBmp, DecodeJpeg, DecodePng,
                                    DecodeBgra, DecodeTga, DecodeDds};

struct FileCloser {
  void operator()(const int* fd) const { close(*fd); }
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // Non-blocking, so that a named pipe under a picture's name cannot stall
  // start-up in open(); only regular files are read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const std::unique_ptr<const int, FileCloser> closer(&fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size < 0 || info.st_size > kMaxFileBytes) return false;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}

DecodeError DecodeAnyFormat(FileBytes file, Picture& out) {
  DecodeError reason = DecodeError::kNotThisFormat;
  for (Decoder decode : kFormatOrder) {
    DecodeError error = decode(file, out);
    if (error == DecodeError::kNone) return error;
    if (error != DecodeError::kNotThisFormat) reason = error;
  }
  out = Picture{};
  return reason;
}

std::string CompanionName(const std::string& file_name) {
  // Only a '.' in the last path component starts an extension: "v1.2/pic"
  // has none, and its companion is "v1.2/pic_a", not "v1_a.2/pic".
  std::size_t dot = file_name.rfind('.');
  std::size_t slash = file_name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return file_name + "_a";
  }
  return file_name.substr(0, dot) + "_a" + file_name.substr(dot);
}

LoadError LoadPictureFile(const std::string& file_name, Picture& out,
                          DecodeError* decode_error) {
  out = Picture{};
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(file_name, bytes)) return LoadError::kFileUnreadable;
  Picture picture;
  DecodeError error = DecodeAnyFormat(bytes, picture);
  if (decode_error) *decode_error = error;
  if (error != DecodeError::kNone) return LoadError::kNoFormat;

  // The companion: missing or unreadable is ignored; another size fails the
  // whole load; the same size gives alpha from its red channel unless the
  // picture has alpha of its own.
  Picture companion;
  if (ReadWholeFile(CompanionName(file_name), bytes) &&
      DecodeAnyFormat(bytes, companion) == DecodeError::kNone) {
    if (companion.width != picture.width || companion.height != picture.height) {
      return LoadError::kCompanionSize;
    }
    if (!picture.has_alpha) {
      for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = (picture.pixels[i] & 0x00FFFFFFu) | (RedOf(companion.pixels[i]) << 24);
      }
      picture.has_alpha = true;
    }
  }
  out = std::move(picture);
  return LoadError::kNone;
}

}  // namespace kit::image
