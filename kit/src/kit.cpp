// Placeholder operations until the runtime lands: the kit cannot start.
#include <kit/kit.h>

std::int32_t SetWindowCaption(const char*) { return 0; }
std::int32_t SetLogOutput(std::int32_t) { return 0; }
std::int32_t SetScreenMode(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t AllowWindowResize(std::int32_t) { return 0; }
std::int32_t ChangeWindowMode(std::int32_t) { return 0; }
std::int32_t InitKit() { return -1; }
std::int32_t ProcessMessage() { return -1; }
std::int32_t EndKit() { return 0; }
ImageHandle LoadImageFile(const char*) { return -1; }
std::int32_t QueryImageSize(ImageHandle, std::int32_t*, std::int32_t*) { return -1; }
std::int32_t ShowMouseCursor(std::int32_t) { return 0; }
std::int32_t SelectDrawTarget(std::int32_t) { return 0; }
std::int32_t ClearScreen() { return 0; }
std::int32_t DrawImage(std::int32_t, std::int32_t, ImageHandle, std::int32_t) { return -1; }
std::int32_t DrawImageStretched(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                ImageHandle, std::int32_t) {
  return -1;
}
std::int32_t PresentFrame() { return 0; }
std::int32_t IsKeyDown(std::int32_t) { return 0; }
