// ASan fills only the first 4 KiB of each allocation by default; filling whole
// pictures lets the alpha check in check_decode.h see pixels a decoder never
// wrote. The environment's ASAN_OPTIONS still win for every option they name.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "max_malloc_fill_size=67108864";
}
