// The [Server] section of the main settings file: what the web server lets its clients do.
// Read once at start.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "config/setting.h"

namespace config {

// Each member's key, default and range are declared in serverSettingTable().
struct ServerSection {
  // "AllowedHosts": host names (or addresses) requests may name besides the machine's own,
  // separated by commas or blanks; "*" allows any name.
  std::vector<std::string> allowedHosts;
  // "MaxConnectionsPerAddress": open connections from one client address, 0 for no limit;
  // unset when the key is missing or empty (the server's default applies).
  std::optional<int> maxConnectionsPerAddress;
};

using ServerSetting = BasicSetting<
    ServerSection, std::variant<std::vector<std::string> ServerSection::*, std::optional<int> ServerSection::*>>;

// The keys of [Server], in the order they are read.
std::span<const ServerSetting> serverSettingTable();

// Reads the section from `mainIniFile`; a missing file, section or key gives the defaults.
// Throws IniConversionError when MaxConnectionsPerAddress is not a whole number of 0 or more,
// and util::FileError when the file exists but cannot be read.
ServerSection readServerSection(const std::filesystem::path& mainIniFile);

}  // namespace config
