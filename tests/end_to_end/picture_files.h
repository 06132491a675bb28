// Small picture files for the end-to-end tests, written in a few lines so
// that they do not depend on any encoder, and a working directory of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <vector>

namespace e2e {

// A 24-bit bottom-up BMP of `width` x `height`; `colour(x, y)` gives each
// pixel as 0xRRGGBB.
void WriteBmp24(const std::string& path, int width, int height,
                const std::function<std::uint32_t(int, int)>& colour);

// A raw BGRA file (8 bits per channel) of `width` x `height`; `argb(x, y)`
// gives each pixel as 0xAARRGGBB. Such a picture always carries alpha.
void WriteRawBgra(const std::string& path, int width, int height,
                  const std::function<std::uint32_t(int, int)>& argb);

// Makes a fresh temporary directory and makes it the current directory for
// the object's lifetime; the pictures the viewer reads by bare name go there.
class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  // The names of the files in it now.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace e2e
