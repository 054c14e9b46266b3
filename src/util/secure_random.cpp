// Secret bytes from getrandom(2).
#include "util/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace util {

// Fills the buffer in rounds, because getrandom may return fewer bytes than asked for or be
// interrupted by a signal (EINTR), which is simply tried again; a count of 0 makes no call.
std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("could not read the system's random source");
    }
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace util
