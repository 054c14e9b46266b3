// quorval_dataset: writes the realistic dataset into a SQLite file or a PostgreSQL database,
// bringing its schema up to date first, and tells a harness what it wrote.
//
//   quorval_dataset --database LOCATION [--seed N] [--resources N] [--months N]
//                   [--first YYYY-MM-DD] [--one-time SHARE] [--summary FILE.json]
#include <charconv>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/open.h"
#include "realistic_dataset.h"
#include "session/database_location.h"
#include "util/date.h"

namespace {

// Parses the command line into a database location, a summary path and a dataset shape, fills the
// database and reports the result. The schema is migrated first, since the generator needs its
// tables in place, and then one connection writes the rows and refreshes the statistics. The
// summary the generator returns becomes a single JSON value, from which both the optional file and
// the console line are taken, so the two agree. Failures anywhere travel as exceptions to `main`,
// which prints them and returns 1.
constexpr const char* kUsage =
    "usage: quorval_dataset --database FILE|postgresql://... [--seed N] [--resources N] [--months N]\n"
    "                       [--first YYYY-MM-DD] [--one-time SHARE] [--summary FILE.json]\n";

// Whatever the command line leaves out keeps the defaults of `DatasetShape`. No option sets
// `bookingsPerResource`, so it stays at 262.
struct Options {
  std::string database;
  // Empty means that no summary file is written.
  std::string summaryFile;
  bench::DatasetShape shape;
};

// `[[noreturn]]` tells the compiler that callers need no path after a failed check.
[[noreturn]] void usageError(const std::string& problem) { throw std::invalid_argument(problem + "\n" + kUsage); }

template <class Number>
Number number(std::string_view option, std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking `end` refuses trailing text: "12x" parses as 12 but stops at the x. Empty text, a
  // leading plus and a value too large for `Number` end here too, as does a minus sign for the
  // unsigned seed.
  if (error != std::errc() || end != text.data() + text.size()) {
    usageError(std::string(option) + " wants a number, not '" + std::string(text) + "'");
  }
  return value;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    // Every option except help takes a value, so this check comes before the name is looked at; an
    // unknown option in last place is reported as missing its value.
    if (i + 1 >= argc) usageError("missing value after " + std::string(option));
    // Advancing `i` here uses up the value, so the loop's own increment lands on the next option.
    // A repeated option overwrites the earlier one.
    const std::string_view value = argv[++i];
    if (option == "--database") {
      options.database = value;
    } else if (option == "--summary") {
      options.summaryFile = value;
    } else if (option == "--seed") {
      options.shape.seed = number<std::uint64_t>(option, value);
    } else if (option == "--resources") {
      options.shape.resources = number<int>(option, value);
    } else if (option == "--months") {
      options.shape.months = number<int>(option, value);
    } else if (option == "--one-time") {
      // Only the syntax is checked here. `from_chars` also reads "nan", which `checkShape` later
      // refuses along with shares outside 0 to 1.
      options.shape.oneTimeShare = number<double>(option, value);
    } else if (option == "--first") {
      const auto first = util::Date::parseIso(value);
      if (!first) usageError("--first wants a date YYYY-MM-DD, not '" + std::string(value) + "'");
      options.shape.first = *first;
    } else {
      usageError("unknown option " + std::string(option));
    }
  }
  if (options.database.empty()) usageError("--database is required");
  return options;
}

// Totals, the busiest day, week and month, and every (date, resource) count that is not 0.
nlohmann::json summaryJson(const bench::DatasetSummary& summary, const bench::DatasetShape& shape) {
  // Starts as an explicit object because a default `json` is null and would be written as such if
  // no day had a booking. A filled one looks like {"2027-01-04": {"Room 001": 2}}.
  nlohmann::json occurrences = nlohmann::json::object();
  for (std::size_t day = 0; day < summary.occurrences.size(); ++day) {
    nlohmann::json rooms = nlohmann::json::object();
    for (std::size_t room = 0; room < summary.resources.size(); ++room) {
      if (const int count = summary.occurrences[day][room]; count > 0) rooms[summary.resources[room]] = count;
    }
    if (!rooms.empty()) occurrences[summary.first.addDays(static_cast<std::int32_t>(day)).iso()] = std::move(rooms);
  }
  // The busiest week may begin before the period: with a first day of Friday 2027-01-01, its
  // Sunday can be 2026-12-27. `occurrencesBetween` clips the range, so the sums stay right.
  const util::Date day = summary.busiestDay(), week = summary.busiestWeek(), month = summary.busiestMonth();
  const util::Date monthEnd = util::Date::fromYmd(month.year(), month.month(), util::daysInMonth(month.year(), month.month()));
  // nlohmann turns a braced list into an object only when every element is a pair starting with a
  // string; one entry of another form would make the whole list an array.
  return {
      {"seed", shape.seed},
      {"first", summary.first.iso()},
      {"last", summary.last.iso()},
      {"resources", summary.resources},
      {"bookings", summary.bookings()},
      {"oneTime", summary.oneTime},
      {"series", summary.series},
      {"occurrenceTotal", summary.occurrencesBetween(summary.first, summary.last)},
      {"busiestDay", {{"date", day.iso()}, {"occurrences", summary.occurrencesBetween(day, day)}}},
      {"busiestWeek", {{"sunday", week.iso()}, {"occurrences", summary.occurrencesBetween(week, week.addDays(6))}}},
      {"busiestMonth", {{"first", month.iso()}, {"occurrences", summary.occurrencesBetween(month, monthEnd)}}},
      {"occurrences", std::move(occurrences)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    session::migrateDatabase(options.database);
    // The lambda limits the connection's scope to the writing and lets `summary` be const. The
    // generator has committed by the time it returns, so the refresh statements run outside its
    // transaction.
    const bench::DatasetSummary summary = [&] {
      auto connection = db::open(options.database);
      bench::DatasetSummary written = bench::writeRealisticDataset(*connection, options.shape);
      // A database in use has been vacuumed and analysed by PostgreSQL's own background
      // work long since; a freshly loaded one has not, and would be measured in a state
      // no organisation runs in (no statistics for the planner, no visibility map).
      for (const std::string& statement : connection->dialect().refreshStatistics()) connection->exec(statement);
      // If a refresh statement throws, the rows are already committed, and another run on this
      // database is refused because it is no longer empty.
      return written;
    }();
    const nlohmann::json json = summaryJson(summary, options.shape);
    if (!options.summaryFile.empty()) {
      std::ofstream file(options.summaryFile, std::ios::binary | std::ios::trunc);
      file << json.dump() << '\n';
      // Flushing here brings out a full disk while it can still be reported; the destructor would
      // swallow the error. A file that failed to open is caught here as well.
      if (!file.flush()) throw std::runtime_error("could not write " + options.summaryFile);
    }
    // The keys must match those in `summaryJson`, since `[]` on a const `json` does not allow a
    // missing key. Strings go through `get` because streaming a `json` string prints its quotes.
    std::cout << json["bookings"] << " bookings (" << json["oneTime"] << " one-time, " << json["series"]
              << " series), " << json["occurrenceTotal"] << " occurrences from " << json["first"].get<std::string>()
              << " to " << json["last"].get<std::string>() << "; busiest day " << json["busiestDay"]["date"].get<std::string>()
              << " " << json["busiestDay"]["occurrences"] << ", week from " << json["busiestWeek"]["sunday"].get<std::string>()
              << " " << json["busiestWeek"]["occurrences"] << ", month " << json["busiestMonth"]["first"].get<std::string>()
              << " " << json["busiestMonth"]["occurrences"] << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "quorval_dataset: " << error.what() << '\n';
    return 1;
  }
}
