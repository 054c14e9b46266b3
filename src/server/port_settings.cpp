// Reading port.ini and converting typed port texts.
#include "server/port_settings.h"

#include <charconv>
#include <string>

#include "config/ini_file.h"

namespace server {

// Turns port text into a number, from port.ini here or from an operator's typing by way of
// portFromText. Both paths share that one parser, so they accept the same forms; this one adds the
// file, section and key to a parse error.
std::optional<int> readPortFile(const std::filesystem::path& home) {
  const std::filesystem::path file = home / kPortFileName;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  const config::IniFile ini(file);
  const std::string text = ini.readString("PORTS", "Port", "");
  if (text.empty()) return 0;
  try {
    return portFromText(text);
  } catch (const PortTextError& e) {
    throw PortTextError(file.string() + ", section PORTS, key Port: " + e.what());
  }
}

int portFromText(std::string_view text) {
  std::string_view digits = text;
  // from_chars accepts a minus but not a plus, so "+8080" is parsed as "8080".
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  // A number beyond int, such as 99999999999, sets error and is refused like a non-number.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars takes a leading '-' itself; a second sign ("+-1") or anything after the digits fails.
  const bool whole = error == std::errc() && end == digits.data() + digits.size() &&
                     !(digits.size() != text.size() && digits.starts_with('-'));
  if (!whole) throw PortTextError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

}  // namespace server
