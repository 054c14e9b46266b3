// Reading section [Sessions].
#include "config/session_settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/ini_file.h"
#include "config/key_reader.h"

namespace config {
namespace {

constexpr std::string_view kSection = "Sessions";

}  // namespace

SessionSettings readSessionSettings(const TConfig& settings) {
  SessionSettings result;
  std::optional<IniFile> read;
  try {
    read.emplace(settings.MainIniFile);
  } catch (const std::exception& failure) {
    settings.AppendErrorLog(failure.what());
    return result;
  }
  const KeyReader keys(*read, settings);
  result.lifetime =
      std::chrono::hours(keys.integer(kSection, "LifetimeHours", static_cast<int>(result.lifetime.count()), 1, 8760));
  result.maxSessions =
      static_cast<std::size_t>(keys.integer(kSection, "MaxSessions", static_cast<int>(result.maxSessions), 1, 100000));
  const int anonymousFallback = static_cast<int>(std::min(result.maxAnonymous, result.maxSessions));
  result.maxAnonymous = static_cast<std::size_t>(
      keys.integer(kSection, "MaxAnonymous", anonymousFallback, 1, static_cast<int>(result.maxSessions)));
  return result;
}

}  // namespace config
