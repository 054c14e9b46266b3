// Reading section [Sessions].
#include "config/session_settings.h"

#include <optional>
#include <string>

#include "config/config.h"
#include "config/ini_file.h"
#include "config/key_reader.h"
#include "config/setting_reader.h"

namespace config {
namespace {

// Fills the session limits from one table in two passes: defaults first, then the file's values
// over them. Both passes need MaxSessions before MaxAnonymous, whose cap comes from the value
// already in the result. If the file cannot be opened, the failure is logged and the defaults are
// returned.
constexpr std::string_view kSection = "Sessions";

// With MaxSessions read as 50, MaxAnonymous defaults to min(200, 50) = 50 and takes 1 to 50.
const SessionSetting kSessionSettings[] = {
    {kSection, "LifetimeHours", &SessionSettings::lifetime, 12, 1, 8760},
    {kSection, "MaxSessions", &SessionSettings::maxSessions, 1000, 1, 100000},
    {.section = kSection,
     .key = "MaxAnonymous",
     .field = &SessionSettings::maxAnonymous,
     .fallback = 200,
     .lowest = 1,
     .atMost = [](const SessionSettings& read) { return static_cast<int>(read.maxSessions); }},
};

}  // namespace

std::span<const SessionSetting> sessionSettingTable() { return kSessionSettings; }

SessionSettings readSessionSettings(const TConfig& settings) {
  SessionSettings result;
  applySettingDefaults(sessionSettingTable(), result);
  std::optional<IniFile> ini;
  try {
    ini.emplace(settings.MainIniFile);
  } catch (const std::exception& failure) {
    settings.AppendErrorLog(failure.what());
    return result;
  }
  const KeyReader read(*ini, settings);
  for (const SessionSetting& setting : kSessionSettings) readSetting(setting, read, result);
  return result;
}

}  // namespace config
