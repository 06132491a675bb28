// Turning a file name into a decoded picture: the file lookup, the format
// order, and the alpha companion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/decode_error.h"
#include "image/decoders.h"
#include "picture.h"

namespace kit::image {

// Tries the formats in the fixed order BMP, JPEG, PNG, raw BGRA, TGA, DDS,
// each from the first byte; the first that accepts the bytes makes the picture.
// On failure returns the reason of the last format whose gate the file passed
// (kNotThisFormat when none did).
DecodeError DecodeAnyFormat(FileBytes file, Picture& out);

// The alpha companion's name: "_a" inserted before the last '.' of the last
// path component ("bg.jpg" -> "bg_a.jpg"); a name without one gets "_a"
// appended.
std::string CompanionName(const std::string& file_name);

enum class LoadError {
  kNone = 0,
  kFileUnreadable,      // missing, not a regular file, or unreadable
  kNoFormat,            // the file exists but no format accepts it
  kCompanionSize,       // the alpha companion's size differs from the picture's
};

// Reads and decodes `file_name` (relative names against the current
// directory) and applies its alpha companion. `decode_error` receives the
// decoders' reason when the result is kNoFormat.
LoadError LoadPictureFile(const std::string& file_name, Picture& out,
                          DecodeError* decode_error = nullptr);

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace kit::image
