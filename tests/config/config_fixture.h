// A temporary home with a Data folder, a fixed clock and en-US settings, for TConfig tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "config/config.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace config_testing {

inline const util::DateTime kNow(util::Date::fromYmd(2024, 3, 15), util::Time::fromHms(10, 30));

struct ConfigHome {
  ConfigHome() { std::filesystem::create_directories(dir / "Data/Reports"); }

  std::filesystem::path writeData(const std::string& name, const std::string& bytes) const {
    return dir.write("Data/" + name, bytes);
  }
  std::string readData(const std::string& name) const { return dir.read("Data/" + name); }
  std::string errorLog() const { return readData("PlenaraErrors.log"); }

  // A configuration as a session start leaves it.
  std::unique_ptr<config::TConfig> load(const util::LocaleSettings& locale = util::LocaleSettings::englishUnitedStates()) {
    auto loaded = std::make_unique<config::TConfig>(dir.path(), clock, locale);
    loaded->LoadSettings();
    return loaded;
  }

  testing_support::TempDir dir;
  util::FixedClock clock{kNow};
};

}  // namespace config_testing
