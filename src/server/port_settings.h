// The listening port: the optional "port.ini" of the program folder, and the text an
// operator types to move the server to another port.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace server {

inline constexpr std::string_view kPortFileName = "port.ini";

// A port text that is not a decimal integer; the message quotes the text.
class PortTextError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The port of `home`/port.ini: the integer key "Port" of section "PORTS". nullopt when the
// file does not exist; 0 (a free port) when the key is missing or empty. Throws
// PortTextError naming the file when the key holds something other than an integer, and
// util::FileError when the file exists but cannot be read.
std::optional<int> readPortFile(const std::filesystem::path& home);

// The text as a decimal integer: an optional sign and digits, nothing else, within 32 bits
// ("08080" is 8080). Whether the number is a usable port is for the listener to say.
// Throws PortTextError ("'abc' is not a valid integer value") otherwise.
int portFromText(std::string_view text);

}  // namespace server
