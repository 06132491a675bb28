/*
 * Claims a per-scope name in the abstract Unix socket namespace by binding a stream socket to it.
 * The bound descriptor kept in socket_ is the guard itself, and Release or the destructor closes
 * it.
 */
#include "platform/sdl/socket_guard.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kit::sdl {

bool SocketGuard::Claim(const std::string& scope) {
  // Any guard already held is dropped first, so a second Claim replaces the first rather than
  // holding two.
  Release();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A leading NUL puts the name in the abstract namespace.
  const std::string name = "quorvel-kit/" + scope;
  // One byte of sun_path goes to the leading NUL, so a longer name is cut to fit, and scopes that
  // differ only past that point share one guard.
  const std::size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The length covers the NUL and the name bytes only, because abstract names are not
  // NUL-terminated.
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
    close(fd);
    return false;
  }
  socket_ = fd;
  return true;
}

void SocketGuard::Release() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

}  // namespace kit::sdl
