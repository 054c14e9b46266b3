// Parsing of the server program's command line.
#include "app/options.h"

#include <charconv>
#include <string_view>

namespace app {

namespace {

int parsePort(std::string_view text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    throw OptionError("--port needs a number from 0 to 65535, not '" + std::string(text) + "'");
  }
  return port;
}

util::Date parseToday(std::string_view text) {
  if (const auto date = util::Date::parseIso(text); date) return *date;
  throw OptionError("--today needs a date as YYYY-MM-DD, not '" + std::string(text) + "'");
}

}  // namespace

ProgramOptions parseOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  bool frontEndGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return std::string(*inlineValue);
      if (i + 1 >= argc) throw OptionError(std::string(argument) + " needs a value");
      return argv[++i];
    };
    const auto flag = [&] {
      if (inlineValue) throw OptionError(std::string(argument) + " takes no value");
    };
    const auto frontEnd = [&](FrontEnd chosen) {
      flag();
      if (frontEndGiven && options.frontEnd != chosen) throw OptionError("--window and --console exclude each other");
      options.frontEnd = chosen;
      frontEndGiven = true;
    };

    if (argument == "--help" || argument == "-h") {
      flag();
      options.help = true;
    } else if (argument == "--version") {
      flag();
      options.version = true;
    } else if (argument == "--home") {
      const std::string home = value();
      if (home.empty()) throw OptionError("--home needs a folder");
      options.home = home;
    } else if (argument == "--port") {
      options.port = parsePort(value());
    } else if (argument == "--database") {
      options.databaseUrl = value();
    } else if (argument == "--today") {
      options.today = parseToday(value());
    } else if (argument == "--window") {
      frontEnd(FrontEnd::kWindow);
    } else if (argument == "--console") {
      frontEnd(FrontEnd::kConsole);
    } else {
      throw OptionError("unknown argument '" + std::string(argv[i]) + "'");
    }
  }
  return options;
}

std::string usageText() {
  return "usage: quorval [--home DIR] [--port N] [--database URL] [--window | --console] [--today DATE]\n"
         "               [--version]\n"
         "  --home DIR        the program folder holding Data/ and Files/ (default: the current folder)\n"
         "  --port N          the HTTP port (default: port.ini in the program folder, else 8888)\n"
         "  --database URL    a postgresql:// database instead of the one in Data/ or in the settings\n"
         "                    (default: the environment variable QUORVAL_DATABASE, when set)\n"
         "  --window          show the server window\n"
         "  --console         run in the console (log to standard output)\n"
         "  --today DATE      for tests only: run the calendar from DATE (YYYY-MM-DD) instead of the\n"
         "                    system date; the time of day stays the system's\n"
         "  --version         show the program's version and build number\n"
         "  --help            show this list\n"
         "       quorval token create --home DIR --login ID [--name TEXT] [--database URL]\n"
         "       quorval token revoke --home DIR TOKEN-OR-NAME [--login ID] [--database URL]\n"
         "                    make a token a program signs in with (printed once), or revoke one\n";
}

}  // namespace app
