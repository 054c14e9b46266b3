// Bytes from the system's secure random source, for secrets: session ids, tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace util {

// `count` bytes from getrandom(2), waiting for the source when it must. Throws
// std::runtime_error when the random source fails.
std::vector<std::uint8_t> secureRandomBytes(std::size_t count);

}  // namespace util
