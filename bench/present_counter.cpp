// An LD_PRELOAD library that watches a program's SDL present path without
// changing the program: it stands in front of the SDL calls that show or
// upload a frame, notes when each call began and how long it took, and
// passes it on to SDL.
//
//   PRESENT_COUNTER_LOG=/tmp/presents.tsv LD_PRELOAD=libpresent_counter.so quorvel
//
// At exit it writes to the log a line "loaded <ns>" (when the library was
// loaded, about when the process started), a line "renderer <name>" for each
// renderer made, then one line per call: the call's name, its start and its
// duration, all in nanoseconds of CLOCK_MONOTONIC, and with
// PRESENT_COUNTER_CHECKSUM=1 a checksum of the pixels uploaded to a texture or
// shown from the window surface, so that the first present of a given frame
// can be found. Without
// PRESENT_COUNTER_LOG it records nothing.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum Call : std::uint8_t {
  kRenderPresent,
  kUpdateTexture,
  kLockTexture,
  kUnlockTexture,
  kRenderCopy,
  kUpdateWindowSurface,
  kUpdateWindowSurfaceRects,
  kGlSwapWindow,
  kCallCount
};
constexpr const char* kCallNames[kCallCount] = {
    "SDL_RenderPresent",       "SDL_UpdateTexture",
    "SDL_LockTexture",         "SDL_UnlockTexture",
    "SDL_RenderCopy",
    "SDL_UpdateWindowSurface", "SDL_UpdateWindowSurfaceRects",
    "SDL_GL_SwapWindow"};

struct Record {
  std::int64_t start_ns;
  std::int64_t duration_ns;
  std::uint64_t checksum;
  Call call;
};

// Room for well over an hour of 60 Hz frames with a few calls each.
constexpr std::size_t kCapacity = 1 << 20;
Record records[kCapacity];
std::atomic<std::size_t> record_count{0};
std::int64_t origin_ns = 0;
const char* log_path = nullptr;
bool checksums = false;
char renderer_names[256] = "";

// The texture being written between SDL_LockTexture and SDL_UnlockTexture.
SDL_Texture* locked_texture = nullptr;
bool locked_rect_given = false;
SDL_Rect locked_rect{};
void* locked_pixels = nullptr;
int locked_pitch = 0;

std::int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

__attribute__((constructor)) void Start() {
  origin_ns = NowNs();
  log_path = std::getenv("PRESENT_COUNTER_LOG");
  const char* sums = std::getenv("PRESENT_COUNTER_CHECKSUM");
  checksums = sums && sums[0] == '1';
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// FNV-1a over width x height pixels of 32 bits.
std::uint64_t Checksum(const void* pixels, int pitch, int width, int height) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int i = 0; i < width * 4; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

// The pixels written into a texture: the rectangle, or else all of it.
std::uint64_t TextureChecksum(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,
                              int pitch) {
  static auto query = Next<int (*)(SDL_Texture*, Uint32*, int*, int*, int*)>("SDL_QueryTexture");
  int width = 0, height = 0;
  if (!checksums || !pixels) return 0;
  if (rect) {
    width = rect->w;
    height = rect->h;
  } else if (query(texture, nullptr, nullptr, &width, &height) != 0) {
    return 0;
  }
  return Checksum(pixels, pitch, width, height);
}

// The window surface about to be shown (SDL_GetWindowSurface hands back the
// surface the program drew into while its size stands).
std::uint64_t SurfaceChecksum(SDL_Window* window) {
  static auto get = Next<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
  if (!checksums) return 0;
  const SDL_Surface* surface = get(window);
  if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return 0;
  return Checksum(surface->pixels, surface->pitch, surface->w, surface->h);
}

__attribute__((destructor)) void Finish() {
  if (!log_path) return;
  std::FILE* file = std::fopen(log_path, "w");
  if (!file) return;
  std::fprintf(file, "loaded\t%lld\n%s", static_cast<long long>(origin_ns), renderer_names);
  const std::size_t n = record_count.load() < kCapacity ? record_count.load() : kCapacity;
  for (std::size_t i = 0; i < n; ++i) {
    std::fprintf(file, "%s\t%lld\t%lld\t%llx\n", kCallNames[records[i].call],
                 static_cast<long long>(records[i].start_ns),
                 static_cast<long long>(records[i].duration_ns),
                 static_cast<unsigned long long>(records[i].checksum));
  }
  std::fclose(file);
}

void Note(Call call, std::int64_t start, std::uint64_t checksum = 0) {
  if (!log_path) return;
  const std::size_t i = record_count.fetch_add(1);
  if (i < kCapacity) records[i] = {start, NowNs() - start, checksum, call};
}

// Times one forwarded call and records it.
template <typename F, typename... Args>
auto Forward(Call call, F next, Args... args) {
  const std::int64_t start = NowNs();
  auto result = next(args...);
  Note(call, start);
  return result;
}

}  // namespace

extern "C" {

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static auto next = Next<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  static auto info = Next<int (*)(SDL_Renderer*, SDL_RendererInfo*)>("SDL_GetRendererInfo");
  SDL_Renderer* renderer = next(window, index, flags);
  SDL_RendererInfo details;
  if (renderer && info(renderer, &details) == 0) {
    const std::size_t used = std::strlen(renderer_names);
    std::snprintf(renderer_names + used, sizeof renderer_names - used, "renderer\t%s\n",
                  details.name);
  }
  return renderer;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  Forward(kRenderPresent, [](SDL_Renderer* r) { next(r); return 0; }, renderer);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  static auto next = Next<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>(
      "SDL_UpdateTexture");
  const std::int64_t start = NowNs();
  const int result = next(texture, rect, pixels, pitch);
  Note(kUpdateTexture, start, TextureChecksum(texture, rect, pixels, pitch));
  return result;
}

int SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  static auto next =
      Next<int (*)(SDL_Texture*, const SDL_Rect*, void**, int*)>("SDL_LockTexture");
  const int result = Forward(kLockTexture, next, texture, rect, pixels, pitch);
  locked_texture = result == 0 ? texture : nullptr;
  locked_rect_given = rect != nullptr;
  if (rect) locked_rect = *rect;
  locked_pixels = result == 0 ? *pixels : nullptr;
  locked_pitch = result == 0 ? *pitch : 0;
  return result;
}

void SDL_UnlockTexture(SDL_Texture* texture) {
  static auto next = Next<void (*)(SDL_Texture*)>("SDL_UnlockTexture");
  const std::int64_t start = NowNs();
  const std::uint64_t checksum =
      texture == locked_texture
          ? TextureChecksum(texture, locked_rect_given ? &locked_rect : nullptr, locked_pixels,
                            locked_pitch)
          : 0;
  next(texture);
  Note(kUnlockTexture, start, checksum);
  locked_texture = nullptr;
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* target) {
  static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>(
      "SDL_RenderCopy");
  return Forward(kRenderCopy, next, renderer, texture, source, target);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const std::uint64_t checksum = SurfaceChecksum(window);
  const std::int64_t start = NowNs();
  const int result = next(window);
  Note(kUpdateWindowSurface, start, checksum);
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto next =
      Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const std::uint64_t checksum = SurfaceChecksum(window);
  const std::int64_t start = NowNs();
  const int result = next(window, rects, count);
  Note(kUpdateWindowSurfaceRects, start, checksum);
  return result;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  static auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  Forward(kGlSwapWindow, [](SDL_Window* w) { next(w); return 0; }, window);
}

}  // extern "C"
