/*
 * Maps each DecodeError value to a short lower-case name for messages.
 */
#include "image/decode_error.h"

namespace kit::image {

const char* DecodeErrorName(DecodeError error) {
  switch (error) {
    case DecodeError::kNone: return "none";
    case DecodeError::kNotThisFormat: return "not this format";
    case DecodeError::kTruncated: return "truncated";
    case DecodeError::kBadHeader: return "bad header";
    case DecodeError::kUnsupported: return "unsupported variant";
    case DecodeError::kCorrupt: return "corrupt data";
    case DecodeError::kTooLarge: return "too large";
    case DecodeError::kOutOfMemory: return "out of memory";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

}  // namespace kit::image
