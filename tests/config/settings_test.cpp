// The tables of settings: defaults on a fresh file come from each declaration, values
// outside a declared range are refused with their log line (or, for [Server], thrown), and
// typed numbers are checked against the same range.
#include "config/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "config/ini_file.h"
#include "config/server_section.h"
#include "config/session_settings.h"
#include "config_fixture.h"

namespace {

using config::Setting;
using config_testing::ConfigHome;
using config_testing::kNow;

// The tables hold pointers to members of different classes, and std::visit hands each one to
// valueOf. Overload resolution then picks the way to the value from the class in the pointer's
// type. A settings class of its own needs a further overload here before expectDeclaredDefaults
// can take it.
template <class T>
const T& valueOf(const config::TConfig& c, T config::TConfig::*field) {
  return c.*field;
}
// Mail settings sit one level down, in TConfig's Mail member, so a row that points into TMail is
// still read from the same TConfig.
template <class T>
const T& valueOf(const config::TConfig& c, T config::TMail::*field) {
  return c.Mail.*field;
}

template <class T>
const T& valueOf(const config::SessionSettings& s, T config::SessionSettings::*field) {
  return s.*field;
}
template <class T>
const T& valueOf(const config::ServerSection& s, T config::ServerSection::*field) {
  return s.*field;
}

// Whether `value` is what `setting` declares a fresh configuration holds.
template <class T, class Setting>
bool equalsDeclared(const T& value, const Setting& setting) {
  const config::SettingDefault& declared = setting.fallback;
  // Defaults taken from the clock are compared with the fixture's fixed time: a date is the day
  // before kNow, a date with time is kNow itself. A field of another type has no clock default, so
  // such a row fails.
  if (std::holds_alternative<config::ClockDefault>(declared)) {
    if constexpr (std::is_same_v<T, util::Date>) return value == kNow.date().addDays(-1);
    if constexpr (std::is_same_v<T, util::DateTime>) return value == kNow;
    return false;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    return value == std::get<std::string_view>(declared);
  } else if constexpr (std::is_enum_v<T>) {
    // An enum's default is declared as a word, and the word's position in the list must equal the
    // enumerator's number. With the words None, STARTTLS, SSL, the default STARTTLS is found at
    // index 1, so its enumerator must be 1. Reordering the words or the enumerators alone breaks
    // this.
    const auto word = std::find(setting.words.begin(), setting.words.end(), std::get<std::string_view>(declared));
    return word != setting.words.end() && static_cast<std::ptrdiff_t>(value) == word - setting.words.begin();
  } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::size_t>) {
    // The table declares these defaults as int, so the number is converted to the field's unsigned
    // type before the two are compared.
    return value == static_cast<T>(std::get<int>(declared));
  } else if constexpr (std::is_same_v<T, std::chrono::hours>) {
    return value.count() == std::get<int>(declared);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>> || std::is_same_v<T, std::optional<int>>) {
    // Lists and optional numbers declare no default at all (monostate), which stands for an empty
    // list or an empty optional.
    return std::holds_alternative<std::monostate>(declared) && value == T{};
  } else if constexpr (std::is_same_v<T, util::DateTime>) {
    // A date with time can only take its default from the clock, which was dealt with above. Any
    // other declaration is a mismatch.
    return false;
  } else {
    // The remaining types must be declared with exactly the field's own type, since std::get
    // throws std::bad_variant_access for another alternative and the test fails.
    return value == std::get<T>(declared);
  }
}

// Whether `target` holds every default `table` declares.
template <class Target, class Table>
void expectDeclaredDefaults(const Target& target, const Table& table, const char* when) {
  for (const auto& setting : table) {
    std::visit([&](auto field) { EXPECT_TRUE(equalsDeclared(valueOf(target, field), setting)) << setting.key << when; },
               setting.field);
  }
}

TEST(Settings, EachKeyIsDeclaredOnce) {
  // Section and key are checked as a pair, so the same key name may stand in two sections.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Setting& setting : config::Settings()) {
    EXPECT_TRUE(seen.emplace(setting.section, setting.key).second) << setting.section << " " << setting.key;
    // Comparing addresses shows that looking a field up leads back to this very row. Two rows that
    // named the same field could not both pass.
    EXPECT_EQ(&config::SettingOf(setting.field), &setting) << setting.key;
  }
}

TEST(Settings, AFreshFileGivesEveryDeclaredDefault) {
  ConfigHome home;
  // Made, and loaded from no file: both hold the declared defaults.
  const config::TConfig made(home.dir.path(), home.clock, util::LocaleSettings::englishUnitedStates());
  const auto loaded = home.load();
  expectDeclaredDefaults(made, config::Settings(), " when made");
  expectDeclaredDefaults(*loaded, config::Settings(), " when loaded");
  // The sections read once at server start.
  expectDeclaredDefaults(config::readSessionSettings(*loaded), config::sessionSettingTable(), " in [Sessions]");
  expectDeclaredDefaults(config::readServerSection(loaded->MainIniFile), config::serverSettingTable(),
                         " in [Server]");
  // A key that is merely absent takes its default silently; only refused values are logged.
  EXPECT_EQ(home.errorLog(), "");
}

TEST(Settings, ValuesOutsideTheDeclaredRangeAreLoggedAndGiveTheDefault) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
  };
  // Several of these lie one step outside the range. SMTPPort takes 65535 but not 65536, and
  // Interval takes 1 but not 0.
  const Case cases[] = {
      {"Scheduler", "Interval", "0"},          {"MailOptions", "SMTPPort", "65536"},
      {"MailOptions", "SMTPPort", "-1"},       {"Options", "MinPasswordLength", "129"},
      {"MailOptions", "MaxRecipients", "0"},   {"Options", "EndDate", "2958466"},
  };
  for (const Case& c : cases) {
    // Each case gets a home of its own, so the error log holds this case's line alone and can be
    // compared as a whole.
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
      // The loop looks for the one row that belongs to the case, to check that the refused value
      // left its declared default in place.
      if (setting.key != c.key || setting.section != c.section) continue;
      std::visit([&](auto field) { EXPECT_TRUE(equalsDeclared(valueOf(*loaded, field), setting)) << c.key; },
                 setting.field);
    }
  }
}

TEST(Settings, RefusalsOfTheStartSectionsAndOfAChoiceSayWhatWasRefused) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    const char* refusal;  // followed by " for key <key> in section [<section>] of <file>"
    const char* after;    // what follows the file's name
  };
  // With MaxSessions at its default of 1000, a MaxAnonymous of 1001 is one more than the total.
  const Case cases[] = {
      {"Sessions", "LifetimeHours", "0", "'0' is out of range", ""},
      {"Sessions", "MaxSessions", "100001", "'100001' is out of range", ""},
      {"Sessions", "MaxAnonymous", "1001", "'1001' is out of range", ""},
      {"Server", "MaxConnectionsPerAddress", "-1", "'-1' is not a valid connection count", ""},
      {"MailOptions", "SMTPSecurity", "STARTLS", "'STARTLS' is not None, STARTTLS or SSL", "; STARTTLS is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ConfigHome home;
    const std::filesystem::path path =
        home.writeData("Plenara.Ini", std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    // The same text is expected from both channels: as the exception's message for [Server], and
    // with a line end added as the log's only line for the others.
    const std::string message = std::string(c.refusal) + " for key " + c.key + " in section [" + c.section +
                                "] of " + path.string() + c.after;
    // This stands outside the try block because load() must return normally even when the file
    // holds a bad [Server] value. Only readServerSection throws for it.
    const auto loaded = home.load();
    if (std::string_view(c.section) == "Server") {
      // A bad value stops the server's start.
      try {
        config::readServerSection(path);
        ADD_FAILURE() << "taken";
      } catch (const config::IniConversionError& error) {
        EXPECT_EQ(error.what(), message);
      }
      // A [Server] refusal is thrown, so the check of the log below does not apply.
      continue;
    }
    if (std::string_view(c.section) == "Sessions") {
      // The [Sessions] reader must run before the log is compared, since its refusals are expected
      // there.
      expectDeclaredDefaults(config::readSessionSettings(*loaded), config::sessionSettingTable(), " refused");
    } else {
      EXPECT_EQ(loaded->Mail.SMTPSecurity, config::SmtpSecurity::kStartTls);
    }
    EXPECT_EQ(home.errorLog(), message + "\r\n");
  }
}

TEST(Settings, TypedNumbersAreDigitsWithinTheDeclaredRange) {
  struct Case {
    config::SettingField field;
    const char* typed;
    std::optional<int> taken;
  };
  // Only plain digits count: a sign, a leading blank or an empty text gives nothing. The limits
  // are those of each field, so 0 is taken for SMTPPort but not for Interval. 2147483647 is the
  // largest 32-bit int, and the next number must be refused rather than wrap round to a negative
  // one.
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
