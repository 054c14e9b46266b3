// A compact account of what the server loaded, for the console at start.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace config {
class TConfig;
}

namespace app {

// Folders, database, main settings and locale of `config`; passwords are never shown.
void printConfigurationSummary(std::ostream& out, const config::TConfig& config,
                               const std::vector<std::filesystem::path>& seededFiles);

// `url` with the password of its user part and any "password=" parameter replaced by "***".
std::string redactedUrl(std::string_view url);

}  // namespace app
