// Why a decoder refused a file. The public LoadImageFile only says -1; the
// reason is kept so that tests can tell one refusal from another.
#pragma once

namespace kit::image {

enum class DecodeError {
  kNone = 0,
  kNotThisFormat,  // the signature or header gate does not match
  kTruncated,      // the file ends before the data its header promises
  kBadHeader,      // a header field is out of range or contradicts another
  kUnsupported,    // a valid file of a variant this kit does not read
  kCorrupt,        // the compressed or encoded data is damaged
  kTooLarge,       // the picture exceeds kMaxPicturePixels
  kOutOfMemory,    // the allocation of a size within the cap failed
};

const char* DecodeErrorName(DecodeError error);

}  // namespace kit::image
