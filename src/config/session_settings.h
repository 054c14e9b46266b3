// The server-wide session limits, read once at start from section [Sessions] of the main
// settings file.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <variant>

#include "config/setting.h"

namespace config {

class TConfig;

// Each member's key, default and range are declared in sessionSettingTable().
struct SessionSettings {
  // LifetimeHours: a session ends this long after it started.
  std::chrono::hours lifetime{};
  // MaxSessions: sessions open at once.
  std::size_t maxSessions = 0;
  // MaxAnonymous: of those, the ones nobody has signed in to (never more than MaxSessions).
  std::size_t maxAnonymous = 0;
};

using SessionSetting =
    BasicSetting<SessionSettings, std::variant<std::chrono::hours SessionSettings::*, std::size_t SessionSettings::*>>;

// The keys of [Sessions], in the order they are read.
std::span<const SessionSetting> sessionSettingTable();

// The keys of [Sessions] in `settings`' main settings file; a missing key gives its default,
// and so does a value that is not a number or out of range, and every key of an unreadable
// file (each written to the error log).
SessionSettings readSessionSettings(const TConfig& settings);

}  // namespace config
