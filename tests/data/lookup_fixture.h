// A migrated booking database and a configuration in a temporary home, for the tests of
// the lookups, lists and availability rules on every database backend.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "data/migrations.h"
#include "db/connection.h"
#include "support/test_database.h"
#include "util/clock.h"

namespace data::testing {

// Prepares what the lookup tests share: a migrated database, a configuration rooted in its
// temporary folder, and a clock fixed at 9:00 on 1 March 2012. Tests add rows with addResource()
// and addUnavailable(), and write a blocks file with writeBlocks() before they load it. Dates and
// times are given as ISO texts, which must parse because the result is dereferenced at once.
inline util::Date day(const char* iso) { return *util::Date::parseIso(iso); }
inline util::Time hm(const char* hhmm) { return *util::Time::parseIso(hhmm); }

class LookupTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skipped test gets no configuration, so config() must not be called then; the reset in
    // TearDown does no harm to an empty pointer.
    if (IsSkipped()) return;
    data::migrate(connection());
    std::filesystem::create_directories(database().folder() / "Data");
    config_ = std::make_unique<config::TConfig>(database().folder().path(), clock_);
  }
  void TearDown() override {
    // Released before the base class clears up the database and its folder.
    config_.reset();
    DatabaseTest::TearDown();
  }

  db::Connection& db() { return connection(); }
  config::TConfig& config() { return *config_; }

  void addResource(const std::string& name, const std::string& category = "Rooms", bool active = true,
                   db::Value capacity = db::Value(0), int color = 0) {
    db().execute("INSERT INTO Resources (Resource,Category,Active,Capacity,Color,Cost) VALUES (?,?,?,?,?,?)",
                 {name, category, active, capacity, color, 12.5});
  }
  void addUnavailable(const std::string& resource, std::optional<int> weekday, const char* dateFrom,
                      const char* dateTo, const char* timeFrom, const char* timeTo) {
    // A null pointer is stored as SQL NULL; other text goes through day() or hm() first.
    auto orNull = [](const char* text, auto parse) { return text ? db::Value(parse(text)) : db::Value(); };
    db().execute(
        "INSERT INTO ResourcesUnavailable (Resource,Day,DateFrom,DateTo,TimeFrom,TimeTo) VALUES (?,?,?,?,?,?)",
        {resource, weekday ? db::Value(*weekday) : db::Value(), orNull(dateFrom, day), orNull(dateTo, day),
         orNull(timeFrom, hm), orNull(timeTo, hm)});
  }
  void writeBlocks(const std::string& text, bool enabled = true) {
    database().folder().write("Data/ResourceBlocks.Dt", text);
    // Sets the switch together with the file, so a test can also have a file that is not in use.
    config_->EnableBlocks = enabled;
  }

 private:
  // Declared before config_, so it is built first and destroyed last; the configuration is
  // constructed with it.
  util::FixedClock clock_{util::DateTime(util::Date::fromYmd(2012, 3, 1), util::Time::fromHms(9, 0))};
  std::unique_ptr<config::TConfig> config_;
};

}  // namespace data::testing
