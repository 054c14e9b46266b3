// Search and report expansions: the criteria, the resources expanded, the view letter
// put back whatever happens, and the answer whether any row came out.
#include "engine/expansion_drivers.h"

#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine_fixture.h"

namespace engine::testing {
namespace {

// Runs searches and reports through RunExpansion and counts the scratch rows they leave. search()
// builds a request for March 2012 with a topic, and found() runs it and checks that the reported
// answer agrees with the rows stored. Reports go through the same call with the search flag left
// at its default, and their rows are kept under a purpose of their own. The view letter set in
// SetUp must be unchanged after a run, even one that throws.
class RunExpansionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    addResource("RoomA");
    addResource("RoomB");
    config().GridState = "W";
    engine().Category = "All";
  }
  ExpansionRequest search(const char* topic, const char* resource = "Any Resource") {
    ExpansionRequest request;
    request.search = true;
    request.resource = resource;
    request.first = day("2012-03-01");
    request.last = day("2012-03-31");
    request.topic = topic;
    return request;
  }
  // Each call counts only its own matches, so a test can search repeatedly without clearing the
  // rows between.
  std::size_t found(const ExpansionRequest& request) {
    const bool any = RunExpansion(engine(), request).any;
    const std::size_t count = rows(ExpansionPurpose::kSearch).size();
    EXPECT_EQ(any, count > 0);
    return count;
  }
};

TEST_P(RunExpansionTest, SearchComparesAsciiLettersWithoutCase) {
  addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00", nullptr, "", "", "Board meeting"});
  addBooking({"RoomB", "s", "2012-03-06 09:00", "2012-03-06 10:00", nullptr, "", "", "BOARD"});
  addBooking({"RoomB", "s", "2012-03-07 09:00", "2012-03-07 10:00", nullptr, "", "", "Bord"});
  addBooking({"RoomB", "s", "2012-03-08 09:00", "2012-03-08 10:00", nullptr, "", "", "\xC3\x84pfel"});  // Äpfel
  addBooking({"RoomB", "s", "2012-03-09 09:00", "2012-03-09 10:00", nullptr, "", "", "\xC3\xA4pfel"});  // äpfel
  EXPECT_EQ(found(search("board")), 2u);
  EXPECT_EQ(found(search("oar")), 2u);
  EXPECT_EQ(found(search("board", "RoomB")), 1u);
  // Only ASCII letters fold, on every database: äpfel finds itself, not Äpfel.
  EXPECT_EQ(found(search("\xC3\xA4PFEL")), 1u);
  EXPECT_EQ(found(search("nothing")), 0u);
}

TEST_P(RunExpansionTest, SearchJoinsEveryTextGiven) {
  addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00", nullptr, "Ann, Bob", "Carl", "Review"});
  addBooking({"RoomA", "s", "2012-03-06 09:00", "2012-03-06 10:00", nullptr, "Ann", "Dora", "Review"});
  ExpansionRequest request = search("review");
  // Matches inside the list "Ann, Bob", so an attendee need not be the whole text or come first.
  request.attendee = "bob";
  EXPECT_EQ(found(request), 1u);
  // An empty text adds no condition; otherwise "bob" would still apply and Dora's booking would
  // not be found.
  request.attendee.clear();
  request.contact = "dora";
  EXPECT_EQ(found(request), 1u);
  // The quote must be doubled in the SQL text, or it would end the literal early. The search below
  // also runs the criteria against the database to show that they are valid there.
  request.contact = "o'neil";
  const std::string criteria = searchCriteria(db().dialect(), request);
  EXPECT_NE(criteria.find("(Description"), std::string::npos) << criteria;
  EXPECT_NE(criteria.find(" LIKE '%REVIEW%' ESCAPE '!' AND "), std::string::npos) << criteria;
  EXPECT_TRUE(criteria.ends_with(" LIKE '%O''NEIL%' ESCAPE '!'")) << criteria;
  EXPECT_EQ(found(request), 0u);
}

TEST_P(RunExpansionTest, SearchTextMatchesLiterallyWithItsWildcardsAndEscapes) {
  const char* topics[] = {"50% off", "500 off", "a_b", "axb", "back\\slash", "wow!", "100%!"};
  // Starting at 10 keeps the day at two digits, 10 to 16, so the joined text is a valid date.
  int dayOfMonth = 10;
  for (const char* text : topics) {
    const std::string date = "2012-03-" + std::to_string(dayOfMonth++);
    // BookingSpec holds plain pointers for the times; the temporary strings behind them live until
    // this statement ends, which is long enough for the insert.
    addBooking({"RoomA", "s", (date + " 09:00").c_str(), (date + " 10:00").c_str(), nullptr, "", "", text});
  }
  // The counts differ if a wildcard is left active: "50%" would also find "500 off", "a_b" would
  // find "axb", and "_" would match all seven topics. "%" finds "50% off" and "100%!", and "!",
  // the escape sign itself, finds "wow!" and "100%!".
  const std::pair<const char*, std::size_t> cases[] = {
      {"50%", 1}, {"%", 2}, {"a_b", 1}, {"_", 1}, {"back\\slash", 1}, {"!", 2}, {"%!", 1}, {"0 o", 1}};
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(found(search(text)), count) << text;
  }
}

TEST_P(RunExpansionTest, ReportOfOneResourceOrAll) {
  addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00"});
  addBooking({"RoomB", "s", "2012-03-05 09:00", "2012-03-05 10:00"});
  ExpansionRequest request;
  request.resource = "RoomB";
  request.category = "All";
  request.first = day("2012-03-01");
  request.last = day("2012-03-31");
  EXPECT_TRUE(RunExpansion(engine(), request).any);
  EXPECT_EQ(rows(ExpansionPurpose::kReport).size(), 1u);
  request.resource = "All Resources";
  EXPECT_TRUE(RunExpansion(engine(), request).any);
  // Two rows, not three: the second report replaces the single row of the first instead of adding
  // to it.
  EXPECT_EQ(rows(ExpansionPurpose::kReport).size(), 2u);
  request.first = day("2012-04-01");
  request.last = day("2012-04-30");
  EXPECT_FALSE(RunExpansion(engine(), request).any);
  EXPECT_EQ(config().GridState, "W");
}

// Dropping the scratch table makes the expansion throw after the engine has been set up for the
// search. The view letter returns to "W", while the contact filter ends empty, not as the "Ann"
// set beforehand.
TEST_P(RunExpansionTest, ViewLetterAndContactFilterAreRestoredAfterAFailure) {
  engine().ContactFilter = "Ann";
  db().exec("DROP TABLE bookingtmp");
  EXPECT_ANY_THROW(RunExpansion(engine(), search("x")));
  EXPECT_EQ(config().GridState, "W");
  EXPECT_EQ(engine().ContactFilter, "");
}

// Both expansions store the same booking for the same user, so only the purpose tells their rows
// apart when one set is cleared.
TEST_P(RunExpansionTest, ClearExpansionRemovesOnlyThatPurpose) {
  addBooking({"RoomA", "s", "2012-03-05 09:00", "2012-03-05 10:00"});
  expand("N", "RoomA", "2012-03-05", "2012-03-05", false, ExpansionPurpose::kReport);
  expand("N", "RoomA", "2012-03-05", "2012-03-05", false, ExpansionPurpose::kSchedule);
  ClearExpansion(engine(), ExpansionPurpose::kReport);
  EXPECT_TRUE(rows(ExpansionPurpose::kReport).empty());
  EXPECT_EQ(rows(ExpansionPurpose::kSchedule).size(), 1u);
}

// The tests above are parameterized and run only for the backends instantiated here.
QUORVAL_ON_ALL_BACKENDS(RunExpansionTest);

}  // namespace
}  // namespace engine::testing
