/*
 * Handles are vector indices: Add appends a picture and returns its index, and Find checks the
 * bounds. Nothing here removes a picture, so a handle stays valid until the whole store is
 * replaced.
 */
#include "picture_store.h"

namespace kit {

std::int32_t PictureStore::Add(Picture&& picture) {
  pictures_.push_back(std::make_unique<Picture>(std::move(picture)));
  return static_cast<std::int32_t>(pictures_.size() - 1);
}

const Picture* PictureStore::Find(std::int32_t handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= pictures_.size()) return nullptr;
  return pictures_[static_cast<std::size_t>(handle)].get();
}

}  // namespace kit
