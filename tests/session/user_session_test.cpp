// The session start and end, its private scratch table, and OpenTable.
#include "session/user_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <csignal>
#include <thread>

#include "db/error.h"
#include "session/open_table.h"
#include "support/session_home.h"
#include "support/test_database.h"
#include "util/ascii.h"
#include "util/files.h"

namespace session {
namespace {

using session_testing::SessionHome;

// Starts sessions on test databases and checks what a start sets up, what one session keeps from
// another, and how opening tables behaves. The parameterised cases take a backend from the base
// fixture, and SessionHome is built on that same database, so rows written through connection()
// are what the sessions read. The plain tests at the end build their own home, because they need
// PostgreSQL itself or a chosen database file.
class UserSessionTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base SetUp returns only from that function, so control comes back here with no
    // database made for the home to use.
    if (IsSkipped()) return;
    home_ = std::make_unique<SessionHome>(database().location());
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the home holds logins made for this database, so it
    // goes before the base class drops it. After a skip home_ is null and the reset does nothing.
    home_.reset();
    DatabaseTest::TearDown();
  }

  std::unique_ptr<SessionHome> home_;
};

TEST_P(UserSessionTest, StartSetsTheSharedValuesAndTheEngine) {
  // A day other than the home's usual 2024-03-04, and a minute before midnight, so the date
  // expected below shows that the session takes its day from this clock.
  home_->clock().set(util::DateTime(util::Date::fromYmd(2025, 7, 14), util::Time::fromHms(23, 59)));
  TIWUserSession first(home_->environment());
  // Changed on a session that stays alive, so the checks on `second` fail if the two share these
  // values.
  first.SessionCategory = "Rooms";
  first.SessionDate = util::Date::fromYmd(2030, 1, 1);
  TIWUserSession second(home_->environment());
  EXPECT_EQ(second.SessionDate, util::Date::fromYmd(2025, 7, 14));
  EXPECT_EQ(second.SessionCategory, "All");
  EXPECT_FALSE(second.SearchForward);
  EXPECT_TRUE(second.Config.LoginID.empty());
  EXPECT_EQ(second.Config.DatabaseFolder, home_->path() / "Data");
  ASSERT_NE(second.Schedule, nullptr);
  // Compared with the session's own Config instead of fixed hours, so the check holds whatever
  // hours the defaults give.
  EXPECT_EQ(second.Schedule->DayStart, second.Config.StartTime);
  EXPECT_EQ(second.Schedule->DayEnd, second.Config.EndTime);
}

TEST_P(UserSessionTest, ReportFunctionsAreRegisteredInOrder) {
  TIWUserSession session(home_->environment());
  const std::vector<std::pair<std::string, std::string>> expected{
      {"function FormatTime(atime: TDateTime): string", "returns string version of passed time"},
      {"function FormatDate(adate: TDateTime): string", "returns string version of passed date"},
      {"function FormatCurr(dbl: double): string", "returns string version of passed currency amount"},
      {"function FormatDec(dbl: double): string", "returns string version of passed decimal number"},
      {"function ExpandFreq(s: string): string", "returns expanded booking frequency"},
      {"function FirstWord(s: string): string", "returns first word of passed string"}};
  const auto& functions = session.ReportFunctions.functions();
  // Must stop the test on a mismatch, since the loop indexes both lists by the same i and would
  // read past the end of a shorter one.
  ASSERT_EQ(functions.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(functions[i].declaration, expected[i].first);
    EXPECT_EQ(functions[i].description, expected[i].second);
    EXPECT_EQ(functions[i].category, "Userfunctions");
  }
  // The lookup ignores case, while the entry found keeps its declared spelling.
  ASSERT_NE(session.ReportFunctions.find("expandfreq"), nullptr);
  EXPECT_EQ(session.ReportFunctions.find("expandfreq")->name, "ExpandFreq");
}

TEST_P(UserSessionTest, ScratchRowsArePrivateToEachSession) {
  TIWUserSession first(home_->environment());
  TIWUserSession second(home_->environment());
  ASSERT_TRUE(OpenTable(*first.DB, first.tblBookingTmp));
  first.tblBookingTmp.append();
  const util::Date day = util::Date::fromYmd(2024, 3, 4);
  first.tblBookingTmp.setField("ID", 7);
  first.tblBookingTmp.setField("MeetingDate", day);
  first.tblBookingTmp.setField("StartTime", util::DateTime(day, util::Time::fromHms(9, 0)));
  first.tblBookingTmp.setField("EndTime", util::DateTime(day, util::Time::fromHms(10, 0)));
  first.tblBookingTmp.setField("Resource", "Board Room");
  first.tblBookingTmp.setField("UserID", "Administrator");
  first.tblBookingTmp.post();

  // Opened after the first session has posted its row, so a table common to both connections would
  // show one row here instead of none.
  OpenTable(*second.DB, second.tblBookingTmp);
  EXPECT_EQ(second.tblBookingTmp.recordCount(), 0u);
  // Covers the other direction: opening the table in the second session must not have emptied the
  // first one's.
  first.tblBookingTmp.refresh();
  EXPECT_EQ(first.tblBookingTmp.recordCount(), 1u);
  // Nothing of the scratch rows reaches the stored database.
  for (const std::string& stored : connection().tables()) EXPECT_FALSE(util::equalsNoCase(stored, "bookingtmp"));
}

TEST_P(UserSessionTest, OpenTableOnAnOpenTableKeepsItsCurrentRow) {
  // Two rows are needed to tell a kept position from a reset one: the session moves on to Rooms,
  // and an open that started over would stand on Halls again.
  connection().execute("INSERT INTO Categories (Category, Description) VALUES (?, ?)", {"Halls", "Big"});
  connection().execute("INSERT INTO Categories (Category, Description) VALUES (?, ?)", {"Rooms", "Small"});
  TIWUserSession session(home_->environment());
  EXPECT_TRUE(OpenTable(*session.DB, session.tblCategories));
  session.tblCategories.first();
  session.tblCategories.next();
  ASSERT_EQ(session.tblCategories.field("Category").asText(), "Rooms");
  EXPECT_FALSE(OpenTable(*session.DB, session.tblCategories));
  EXPECT_EQ(session.tblCategories.field("Category").asText(), "Rooms");
}

TEST_P(UserSessionTest, OpenTableFailureIsShownToTheOperatorAndLeavesTheTableClosed) {
  std::vector<std::pair<std::string, std::string>> shown;
  // The hook receives the text first, but the pairs are stored as title, then text. It refers to
  // the local `shown`, so it must not stay installed after this test.
  util::setOperatorMessageHook([&](const std::string& text, const std::string& title) { shown.emplace_back(title, text); });
  TIWUserSession session(home_->environment());
  db::Table missing(*session.DB, "NoSuchTable");
  // True although the open fails, while a table that was already open gives false. The result
  // therefore says that the table was not open before the call; active() says whether it is open
  // now.
  EXPECT_TRUE(OpenTable(*session.DB, missing));
  // Removed before the ASSERT below, which can leave the function early.
  util::setOperatorMessageHook({});
  EXPECT_FALSE(missing.active());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Error");
  EXPECT_NE(shown[0].second.find("NoSuchTable"), std::string::npos) << shown[0].second;
}

TEST_P(UserSessionTest, OpenAllTablesOpensEveryTable) {
  TIWUserSession session(home_->environment());
  OpenAllTables(session);
  for (const db::Table* table : {&session.tblArchive, &session.tblBookingTmp, &session.tblSecure,
                                 &session.tblWaitingList, &session.tblRecurArc, &session.tblRAAG}) {
    EXPECT_TRUE(table->active()) << table->name();
  }
}

TEST_P(UserSessionTest, SessionEndedAtOnceStillWritesTheDatabasePassword) {
  std::filesystem::path documentsIni;
  {
    TIWUserSession session(home_->environment());
    documentsIni = session.Config.DocumentsIniFile;
    // With the file removed while the session lives, the one found after the block must have been
    // written when the session ended. The path was copied out first because Config goes with the
    // session.
    std::filesystem::remove(documentsIni);
  }
  ASSERT_TRUE(std::filesystem::exists(documentsIni));
  EXPECT_NE(util::ReadTextFile(documentsIni).find("DBPassword="), std::string::npos);
}

QUORVAL_ON_ALL_BACKENDS(UserSessionTest);

// A server restart ends every connection; the session's private scratch table goes with its
// connection and must be there again for the next request.
TEST(UserSessionOnPostgreSQL, ScratchTableIsThereAgainAfterTheServerEndedTheConnection) {
  if (!testing_support::postgresUrl()) GTEST_SKIP() << "QUORVAL_TEST_PG is not set";
  testing_support::TestDatabase database(testing_support::Backend::kPostgres);
  SessionHome home(database.location());
  TIWUserSession session(home.environment());
  auto other = database.connect();
  // Taken before the connection is ended, to be compared with the process that serves the session
  // afterwards.
  const auto pid = session.DB->queryValue("SELECT pg_backend_pid()").asInteger();
  // Sent from a second connection, which survives and can then watch the process disappear.
  other->execute("SELECT pg_terminate_backend(?)", {db::Value(pid)});
  // pg_terminate_backend only signals the process, so its end has to be awaited: at most 500
  // rounds of 10 ms, about 5 seconds plus the queries.
  for (int i = 0; i < 500; ++i) {
    if (other->queryValue("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {db::Value(pid)}).asInteger() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Its socket is closed once the process is gone from the machine (the test clusters are local).
  for (int i = 0; i < 200 && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH); ++i) {
    // Signal 0 delivers nothing and only asks whether the process exists; an error other than
    // ESRCH counts as still there. The wait is at most 200 rounds of 10 ms, about 2 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The session's first use since its connection ended. A count of 0 needs the table to exist, as
  // a missing one would raise an error.
  EXPECT_EQ(session.DB->queryValue("SELECT COUNT(*) FROM bookingtmp").asInteger(), 0);
  EXPECT_NE(session.DB->queryValue("SELECT pg_backend_pid()").asInteger(), pid);
}

TEST(UserSessionStart, UsesTheDatabaseOfTheDataFolderByDefault) {
  SessionHome home;
  TIWUserSession session(home.environment());
  EXPECT_TRUE(std::filesystem::exists(home.path() / "Data" / "PL.sqlite"));
  // Security comes from the migration SessionHome ran on this file, so finding it shows that the
  // session did not open some new, empty database.
  EXPECT_TRUE(session.DB->tableExists("Security"));
}

TEST(UserSessionStart, DatabaseThatCannotBeOpenedFailsItsUsesUntilItCanBe) {
  SessionHome home;
  // A copy, so the override can be changed while the home's own migrated database stays as it is.
  session::SessionEnvironment environment = home.environment();
  const std::filesystem::path folder = home.path() / "later";
  environment.databaseOverride = (folder / "PL.sqlite").string();  // its folder is missing
  // The start needs no connection: a browser at the login page holds none.
  TIWUserSession session{environment};
  EXPECT_THROW(session.DB->tableExists("Security"), db::Error);
  // Repeated to show that a failed attempt does not leave the session looking connected.
  EXPECT_THROW(session.DB->tableExists("Security"), db::Error);
  // SQLite creates a missing file but not a missing folder, so this is enough for the same session
  // to connect at its next use.
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(session.DB->tableExists("Security"));   // a new, empty database
  EXPECT_TRUE(session.DB->tableExists("bookingtmp"));  // with its scratch table
}

}  // namespace
}  // namespace session
