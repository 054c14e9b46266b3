// Parsing of the server program's command line.
#include "app/options.h"

#include <charconv>
#include <string_view>

namespace app {

namespace {

// Reads the server's command line into ProgramOptions. parseOptions walks through the arguments
// with an ArgumentReader, which splits off inline values and hands out each option's value on
// request; parsePort and parseToday then check the text. Whatever does not fit ends in an
// OptionError whose message names the option.
int parsePort(std::string_view text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The number must fill the whole text: "80x" stops the conversion before the end and is refused,
  // as is a value too large for an int.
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

bool ArgumentReader::next() {
  // The index starts one before the first argument, so it is moved before it is read.
  if (++at_ >= argc_) return false;
  argument_ = argv_[at_];
  // Without this, the inline value of the option before would pass for this one's.
  inlineValue_.reset();
  // Only the first equals sign splits, so a database URL may contain more of them:
  // "--database=a?b=c" gives the value "a?b=c". Arguments without two leading dashes stay whole.
  if (const std::size_t equals = argument_.find('='); argument_.starts_with("--") && equals != std::string_view::npos) {
    inlineValue_ = argument_.substr(equals + 1);
    argument_ = argument_.substr(0, equals);
  }
  return true;
}

std::string ArgumentReader::value() {
  // An inline value counts even when empty, as in "--home="; the next argument is then left alone.
  if (inlineValue_) return std::string(*inlineValue_);
  if (at_ + 1 >= argc_) throw OptionError(std::string(argument_) + " needs a value");
  // Moves past the value, so that next() does not take it for an option. For that reason it must
  // be called just once per option.
  return argv_[++at_];
}

void ArgumentReader::noValue() const {
  if (inlineValue_) throw OptionError(std::string(argument_) + " takes no value");
}

std::filesystem::path ArgumentReader::folder() {
  const std::string folder = value();
  if (folder.empty()) throw OptionError(std::string(argument_) + " needs a folder");
  return folder;
}

// Reads to the end even after --help or --version, so a bad argument behind them still throws. A
// repeated option with a value replaces the earlier one.
ProgramOptions parseOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  bool frontEndGiven = false;
  ArgumentReader arguments(argc, argv, 1);
  while (arguments.next()) {
    const std::string_view argument = arguments.argument();
    const auto value = [&] { return arguments.value(); };
    const auto flag = [&] { arguments.noValue(); };
    const auto frontEnd = [&](FrontEnd chosen) {
      flag();
      // Giving the same front-end twice is accepted; only a different second choice is an error.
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
      options.home = arguments.folder();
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
      throw OptionError("unknown argument '" + std::string(argument) + "'");
    }
  }
  return options;
}

// The token lines at the end belong to a command that main runs before parseOptions is reached.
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
