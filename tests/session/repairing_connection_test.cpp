// The session's connection repairs a damaged database file once the request that met the
// damage is over: a damaged index comes back whole, damaged rows are reported.
#include "session/repairing_connection.h"

#include <gtest/gtest.h>

#include <fstream>

#include "db/error.h"
#include "db/open.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace session {
namespace {

constexpr int kRows = 2000;

class RepairingConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    util::setOperatorMessageHook([this](const std::string& text, const std::string& title) {
      shown_.emplace_back(title, text);
    });
    auto db = db::open(file_.string());
    db->exec("CREATE TABLE Rooms (ID INTEGER PRIMARY KEY, Name TEXT); CREATE INDEX Rooms_Name ON Rooms (Name)");
    db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) +
             ") INSERT INTO Rooms (Name) SELECT printf('Room %05d of the east wing', i) FROM n");
    pageSize_ = db->queryValue("PRAGMA page_size").asInteger();
  }
  void TearDown() override { util::setOperatorMessageHook({}); }

  // The pages of `object` (a table or an index), read while the file is whole.
  std::vector<std::int64_t> pagesOf(const std::string& object) {
    auto db = db::open(file_.string());
    auto query = db->prepare("SELECT pageno FROM dbstat WHERE name = ? ORDER BY pageno");
    query->bind(1, db::Value(object));
    std::vector<std::int64_t> pages;
    while (query->step()) pages.push_back(query->column(0).asInteger());
    return pages;
  }

  // Overwrites a whole page of the closed database file.
  void overwritePage(std::int64_t page) {
    std::fstream file(file_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize_);
    file << std::string(static_cast<std::size_t>(pageSize_), '\x5a');
  }

  // Changes `from` to `to` (same length) where it is stored on one of `pages` of the closed file.
  void rewriteOn(const std::vector<std::int64_t>& pages, const std::string& from, const std::string& to) {
    std::fstream file(file_, std::ios::in | std::ios::out | std::ios::binary);
    for (std::int64_t page : pages) {
      std::string bytes(static_cast<std::size_t>(pageSize_), '\0');
      file.seekg((page - 1) * pageSize_);
      file.read(bytes.data(), pageSize_);
      const auto at = bytes.find(from);
      if (at == std::string::npos) continue;
      file.seekp((page - 1) * pageSize_ + static_cast<std::int64_t>(at));
      file << to;
      return;
    }
    FAIL() << from << " is on none of the pages";
  }

  testing_support::TempDir folder_;
  std::filesystem::path file_ = folder_ / "PL.sqlite";
  std::int64_t pageSize_ = 0;
  std::vector<std::pair<std::string, std::string>> shown_;
};

// An index entry that no longer matches its row (its page still well-formed): the first write
// to that row meets the damage and fails; the rebuilt index is whole again.
TEST_F(RepairingConnectionTest, DamagedIndexFailsTheUseThatMeetsItAndIsWholeForTheNext) {
  rewriteOn(pagesOf("Rooms_Name"), "Room 01000 of the east wing", "Room 01000 of the easu wing");
  RepairingConnection db(db::open(file_.string()));
  const std::string rename = "UPDATE Rooms SET Name = 'Board room' WHERE ID = 1000";
  db.begin(true);
  try {
    db.execute(rename);
    ADD_FAILURE() << "the damaged index entry went unnoticed";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.isCorrupt()) << e.what();
  }
  // Not inside the transaction of the failed use: a repair there would be rolled back with it.
  EXPECT_EQ(db.transactionDepth(), 1);
  db.rollback();
  EXPECT_EQ(db.execute(rename), 1);
  EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM Rooms INDEXED BY Rooms_Name WHERE Name > ''").asInteger(), kRows);
  EXPECT_EQ(db.queryValue("SELECT group_concat(integrity_check) FROM pragma_integrity_check").asText(), "ok");
  EXPECT_TRUE(shown_.empty()) << shown_.front().second;
}

// Rows on an overwritten table page are gone: the repair cannot bring them back and says so
// to the operator; the connection serves everything else.
TEST_F(RepairingConnectionTest, DamagedRowsARepairCannotCureAreReportedToTheOperator) {
  const std::vector<std::int64_t> pages = pagesOf("Rooms");
  ASSERT_GT(pages.size(), 3u);
  overwritePage(pages[pages.size() / 2]);
  RepairingConnection db(db::open(file_.string()));
  EXPECT_THROW(db.queryValue("SELECT COUNT(*) FROM Rooms NOT INDEXED"), db::Error);
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.front().first, "Error");
  EXPECT_NE(shown_.front().second.find("Table Rooms is damaged"), std::string::npos) << shown_.front().second;
  EXPECT_NE(shown_.front().second.find("restore the database from a backup"), std::string::npos);
  EXPECT_EQ(db.queryValue("SELECT Name FROM Rooms WHERE ID = 1").asText(), "Room 00001 of the east wing");
}

}  // namespace
}  // namespace session
