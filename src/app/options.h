// The command line of the server program.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/date.h"

namespace app {

// How the server shows itself: a desktop window, a console, or whichever fits.
enum class FrontEnd { kAutomatic, kWindow, kConsole };

struct ProgramOptions {
  std::filesystem::path home = ".";  // the program folder: Data/ and Files/ live in it
  std::optional<int> port;           // unset: the configured or default port
  std::string databaseUrl;           // empty: as the settings file says
  FrontEnd frontEnd = FrontEnd::kAutomatic;
  std::optional<util::Date> today;   // for tests only: the calendar starts on this date
  bool help = false;
  bool version = false;
};

// A command line that cannot be understood; the message says which argument and why.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments of a command line, one at a time; an option's value follows it as the next
// argument or inline (`--option=value`). Every command of the program reads its own with it.
class ArgumentReader {
 public:
  ArgumentReader(int argc, const char* const* argv, int first) : argc_(argc), argv_(argv), at_(first - 1) {}
  // Moves to the next argument; false after the last.
  bool next();
  // The current argument, without an inline value.
  std::string_view argument() const { return argument_; }
  // The current option's value. Throws OptionError when it has none.
  std::string value();
  // Throws OptionError when the current option, which takes no value, came with one.
  void noValue() const;
  // The current option's value as a program folder (`--home`). Throws OptionError when empty.
  std::filesystem::path folder();

 private:
  int argc_;
  const char* const* argv_;
  int at_;
  std::string_view argument_;
  std::optional<std::string_view> inlineValue_;
};

// Reads `--home DIR`, `--port N` (0..65535), `--database URL`, `--window`, `--console`,
// `--today YYYY-MM-DD`, `--help` and `--version`; each option with a value also as
// `--option=value`. Throws OptionError.
ProgramOptions parseOptions(int argc, const char* const* argv);

// The option list shown by --help and after a bad command line.
std::string usageText();

}  // namespace app
