// Reading section [Sessions].
#include "config/session_settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/ini_file.h"

namespace config {
namespace {

constexpr std::string_view kSection = "Sessions";

// The key's value within [lowest, highest]; the fallback, with an error log line, otherwise.
int boundedKey(const IniFile& ini, const TConfig& settings, std::string_view key, int fallback, int lowest,
               int highest) {
  try {
    const int value = ini.readInteger(kSection, key, fallback);
    if (value >= lowest && value <= highest) return value;
    settings.AppendErrorLog("'" + std::to_string(value) + "' is out of range for key " + std::string(key) +
                            " in section [" + std::string(kSection) + "] of " + ini.path().string());
  } catch (const IniConversionError& error) {
    settings.AppendErrorLog(error.what());
  }
  return fallback;
}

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
  const IniFile& ini = *read;
  result.lifetime = std::chrono::hours(
      boundedKey(ini, settings, "LifetimeHours", static_cast<int>(result.lifetime.count()), 1, 8760));
  result.maxSessions = static_cast<std::size_t>(
      boundedKey(ini, settings, "MaxSessions", static_cast<int>(result.maxSessions), 1, 100000));
  const int anonymousFallback = static_cast<int>(std::min(result.maxAnonymous, result.maxSessions));
  result.maxAnonymous = static_cast<std::size_t>(
      boundedKey(ini, settings, "MaxAnonymous", anonymousFallback, 1, static_cast<int>(result.maxSessions)));
  return result;
}

}  // namespace config
