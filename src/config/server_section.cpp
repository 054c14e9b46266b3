// Reading the [Server] section.
#include "config/server_section.h"

#include "config/ini_file.h"
#include "config/key_reader.h"
#include "config/setting_reader.h"

namespace config {
namespace {

constexpr std::string_view kSection = "Server";

const ServerSetting kServerSettings[] = {
    {kSection, "AllowedHosts", &ServerSection::allowedHosts, kUnset},
    {.section = kSection,
     .key = "MaxConnectionsPerAddress",
     .field = &ServerSection::maxConnectionsPerAddress,
     .fallback = kUnset,
     .lowest = 0,
     .refusal = "is not a valid connection count"},
};

}  // namespace

std::span<const ServerSetting> serverSettingTable() { return kServerSettings; }

ServerSection readServerSection(const std::filesystem::path& mainIniFile) {
  const IniFile ini(mainIniFile);
  // A bad value stops the start: the server would otherwise run with limits nobody set.
  const KeyReader read(ini);
  ServerSection section;
  for (const ServerSetting& setting : kServerSettings) readSetting(setting, read, section);
  return section;
}

}  // namespace config
