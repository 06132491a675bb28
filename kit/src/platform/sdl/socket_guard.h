// The single-copy guard where there is no X server to own a selection on:
// a socket bound to a name in Linux's abstract namespace. Nothing appears in
// the file system, and the kernel frees the name when the process ends,
// however it ends.
#pragma once

#include <string>

namespace kit::sdl {

class SocketGuard {
 public:
  ~SocketGuard() { Release(); }
  // False when another process holds the guard for the same `scope`.
  bool Claim(const std::string& scope);
  void Release();

 private:
  int socket_ = -1;
};

}  // namespace kit::sdl
