// Entry point of the booking server: prepares the home and loads the configuration.
#include <exception>
#include <iostream>

#include "app/options.h"
#include "app/summary.h"
#include "config/config.h"
#include "config/home.h"
#include "util/clock.h"

int main(int argc, char** argv) {
  app::ProgramOptions options;
  try {
    options = app::parseOptions(argc, argv);
  } catch (const app::OptionError& error) {
    std::cerr << "quorval: " << error.what() << "\n" << app::usageText();
    return 2;
  }
  if (options.help) {
    std::cout << app::usageText();
    return 0;
  }
  try {
    const auto seeded = config::prepareHome(options.home, config::defaultsFolder());
    config::TConfig settings(options.home, util::SystemClock::instance());
    if (!options.databaseUrl.empty()) settings.overrideDatabaseUrl(options.databaseUrl);
    settings.LoadSettings();
    app::printConfigurationSummary(std::cout, settings, options, seeded);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "quorval: " << error.what() << "\n";
    return 1;
  }
}
