// The table of settings: defaults on a fresh file come from each declaration, values
// outside a declared range are refused with their log line, and typed numbers are checked
// against the same range.
#include "config/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "config_fixture.h"

namespace {

using config::Setting;
using config_testing::ConfigHome;
using config_testing::kNow;

template <class T>
const T& valueOf(const config::TConfig& c, T config::TConfig::*field) {
  return c.*field;
}
template <class T>
const T& valueOf(const config::TConfig& c, T config::TMail::*field) {
  return c.Mail.*field;
}

// What the declaration says a fresh configuration holds, as text for the failure message.
template <class T>
bool equalsDeclared(const T& value, const config::SettingDefault& declared) {
  if (const auto* clock = std::get_if<config::ClockDefault>(&declared)) {
    if constexpr (std::is_same_v<T, util::Date>) return value == kNow.date().addDays(-1);
    if constexpr (std::is_same_v<T, util::DateTime>) return value == kNow;
    (void)clock;
    return false;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return value == std::get<std::string_view>(declared);
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return value == std::get<int>(declared);
  } else if constexpr (std::is_same_v<T, util::DateTime>) {
    return false;
  } else {
    return value == std::get<T>(declared);
  }
}

TEST(Settings, EachKeyIsDeclaredOnce) {
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Setting& setting : config::Settings()) {
    EXPECT_TRUE(seen.emplace(setting.section, setting.key).second) << setting.section << " " << setting.key;
    EXPECT_EQ(&config::SettingOf(setting.field), &setting) << setting.key;
  }
}

TEST(Settings, AFreshFileGivesEveryDeclaredDefault) {
  ConfigHome home;
  // Made, and loaded from no file: both hold the declared defaults.
  const config::TConfig made(home.dir.path(), home.clock, util::LocaleSettings::englishUnitedStates());
  const auto loaded = home.load();
  for (const Setting& setting : config::Settings()) {
    std::visit(
        [&](auto field) {
          EXPECT_TRUE(equalsDeclared(valueOf(made, field), setting.fallback)) << setting.key << " when made";
          EXPECT_TRUE(equalsDeclared(valueOf(*loaded, field), setting.fallback)) << setting.key << " when loaded";
        },
        setting.field);
  }
  EXPECT_EQ(home.errorLog(), "");
}

TEST(Settings, ValuesOutsideTheDeclaredRangeAreLoggedAndGiveTheDefault) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {"Scheduler", "Interval", "0"},          {"MailOptions", "SMTPPort", "65536"},
      {"MailOptions", "SMTPPort", "-1"},       {"Options", "MinPasswordLength", "129"},
      {"MailOptions", "MaxRecipients", "0"},   {"Options", "EndDate", "2958466"},
  };
  for (const Case& c : cases) {
    ConfigHome home;
    std::string file = std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n";
    // EndDate is read only while DefaultEndDate is off.
    if (std::string_view(c.key) == "EndDate") file += "DefaultEndDate=0\r\n";
    const std::filesystem::path path = home.writeData("Plenara.Ini", file);
    const auto loaded = home.load();
    EXPECT_EQ(home.errorLog(), std::string("'") + c.stored + "' is out of range for key " + c.key + " in section [" +
                                   c.section + "] of " + path.string() + "\r\n")
        << c.key;
    for (const Setting& setting : config::Settings()) {
      if (setting.key != c.key || setting.section != c.section) continue;
      std::visit([&](auto field) { EXPECT_TRUE(equalsDeclared(valueOf(*loaded, field), setting.fallback)) << c.key; },
                 setting.field);
    }
  }
}

TEST(Settings, TypedNumbersAreDigitsWithinTheDeclaredRange) {
  struct Case {
    config::SettingField field;
    const char* typed;
    std::optional<int> taken;
  };
  const Case cases[] = {
      {&config::TConfig::Interval, "1", 1},          {&config::TConfig::Interval, "0", std::nullopt},
      {&config::TMail::SMTPPort, "65535", 65535},    {&config::TMail::SMTPPort, "65536", std::nullopt},
      {&config::TMail::SMTPPort, "0", 0},            {&config::TConfig::MinColWidth, "0", 0},
      {&config::TConfig::MinColWidth, "-1", std::nullopt},
      {&config::TConfig::MinColWidth, "2147483647", 2147483647},
      {&config::TConfig::MinColWidth, "2147483648", std::nullopt},
      {&config::TConfig::RefreshRate, " 5", std::nullopt},
      {&config::TConfig::RefreshRate, "", std::nullopt},
      {&config::TConfig::RefreshRate, "+5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(config::TypedWholeNumber(c.field, c.typed), c.taken) << c.typed;
}

}  // namespace
