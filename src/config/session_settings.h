// The server-wide session limits, read once at start from section [Sessions] of the main
// settings file.
#pragma once

#include <chrono>
#include <cstddef>

namespace config {

class TConfig;

struct SessionSettings {
  // LifetimeHours: a session ends this long after it started (1..8760).
  std::chrono::hours lifetime{12};
  // MaxSessions: sessions open at once (1..100000).
  std::size_t maxSessions = 1000;
  // MaxAnonymous: of those, the ones nobody has signed in to (1..MaxSessions).
  std::size_t maxAnonymous = 200;
};

// The keys of [Sessions] in `settings`' main settings file; a missing key gives its default,
// and so does a value that is not a number or out of range, and every key of an unreadable
// file (each written to the error log).
SessionSettings readSessionSettings(const TConfig& settings);

}  // namespace config
