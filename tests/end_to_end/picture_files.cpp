/*
 * Writes small test pictures straight from a per-pixel colour callback and gives a test a fresh
 * temporary directory as its current directory. Both writers build the whole file in a byte vector
 * with PutLittleEndian and then write it with one fwrite. If the file cannot be opened they return
 * without a sign, so a test then sees the picture as missing. WorkingDirectory enters its
 * directory in the constructor, and leaves and deletes it in the destructor, so bare file names
 * used in between resolve inside it.
 */
#include "picture_files.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace e2e {

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteBmp24(const std::string& path, int width, int height,
                const std::function<std::uint32_t(int, int)>& colour) {
  // Each stored row is padded up to a multiple of 4 bytes: width 5 needs 15 bytes, rounded to 16.
  const int row_bytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = static_cast<std::uint32_t>(row_bytes * height);
  std::vector<std::uint8_t> out = {'B', 'M'};
  PutLittleEndian(out, 54 + pixel_bytes, 4);  // file size
  PutLittleEndian(out, 0, 4);                 // reserved
  PutLittleEndian(out, 54, 4);                // pixel offset
  PutLittleEndian(out, 40, 4);                // BITMAPINFOHEADER
  PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
  PutLittleEndian(out, 1, 2);                                   // planes
  PutLittleEndian(out, 24, 2);                                  // bits per pixel
  PutLittleEndian(out, 0, 4);                                   // no compression
  PutLittleEndian(out, pixel_bytes, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  // A positive height means the bottom row comes first in the file, so y runs from height - 1 down
  // to 0, while colour still receives top-down coordinates.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = colour(x, y);
      out.push_back(static_cast<std::uint8_t>(rgb));
      out.push_back(static_cast<std::uint8_t>(rgb >> 8));
      out.push_back(static_cast<std::uint8_t>(rgb >> 16));
    }
    // Appends zero padding up to row_bytes: one byte for width 5, none for width 4.
    out.resize(out.size() + static_cast<std::size_t>(row_bytes - width * 3), 0);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
}

void WriteRawBgra(const std::string& path, int width, int height,
                  const std::function<std::uint32_t(int, int)>& argb) {
  std::vector<std::uint8_t> out = {'B', 'G', 'R', 'A'};
  PutLittleEndian(out, 0x08080808u, 4);  // 8 bits per channel
  PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
  for (int y = 0; y < height; ++y) {
    // Writing 0xAARRGGBB least significant byte first gives the bytes B, G, R, A with no
    // reordering. Rows run top-down here, unlike the BMP.
    for (int x = 0; x < width; ++x) PutLittleEndian(out, argb(x, y), 4);  // B, G, R, A
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
}

WorkingDirectory::WorkingDirectory() : previous_(std::filesystem::current_path()) {
  // Shared by every instance so two directories in one process get different numbers; atomic so
  // concurrent constructions cannot take the same one.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("quorvel_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
  // A destructor must not throw, so failures are swallowed; the directory is left before it is
  // removed.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> WorkingDirectory::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
