// The pictures the kit holds, behind small non-negative handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture.h"

namespace kit {

class PictureStore {
 public:
  // Takes the picture over; returns its handle (0, 1, 2, ... in load order).
  std::int32_t Add(Picture&& picture);
  // The picture behind `handle`, or nullptr for -1 and every handle not held.
  const Picture* Find(std::int32_t handle) const;

 private:
  std::vector<std::unique_ptr<Picture>> pictures_;
};

}  // namespace kit
