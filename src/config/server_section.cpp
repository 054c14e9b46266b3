// Reading the [Server] section.
#include "config/server_section.h"

#include "config/ini_file.h"
#include "util/ascii.h"

namespace config {
namespace {

constexpr std::string_view kSection = "Server";

std::vector<std::string> splitNames(std::string_view text) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : text) {
    if (c == ',' || util::isBlankChar(c)) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

}  // namespace

ServerSection readServerSection(const std::filesystem::path& mainIniFile) {
  const IniFile ini(mainIniFile);
  ServerSection section;
  section.allowedHosts = splitNames(ini.readString(kSection, "AllowedHosts", ""));
  if (!ini.readString(kSection, "MaxConnectionsPerAddress", "").empty()) {
    const int count = ini.readInteger(kSection, "MaxConnectionsPerAddress", 0);
    if (count < 0) {
      throw IniConversionError(
          "'" + std::to_string(count) +
          "' is not a valid connection count for key MaxConnectionsPerAddress in section [Server] of " +
          mainIniFile.string());
    }
    section.maxConnectionsPerAddress = count;
  }
  return section;
}

}  // namespace config
