// Programs' tokens: the way from creation to refusal after each kind of revocation, what
// is stored of a token, the refusals a user reads, and databases of an older schema.
#include "data/api_tokens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "data/migrations.h"
#include "db/connection.h"
#include "support/test_database.h"
#include "util/clock.h"

namespace {

util::DateTime at(const char* text) { return util::DateTime::parseIso(text).value(); }

// Each test starts from a migrated database with two logins and a clock that stands still. The
// helpers pass that clock to every creation and sign-in they make, so stored times can be compared
// exactly.
class ApiTokensTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base class only leaves the base's SetUp. Without this return the lines below
    // would go on to use the connection for a skipped test.
    if (IsSkipped()) return;
    // The schema has to be in place before addLogin can insert into Security.
    data::migrate(connection());
    addLogin("alice");
    addLogin("bob");
  }
  void addLogin(const char* login) {
    connection().execute("INSERT INTO Security (LoginID, Password, Level) VALUES (?, 'x', 'U')", {db::Value(login)});
  }
  data::ApiTokenCreation create(const char* login, const char* name) {
    return data::createApiToken(connection(), login, name, clock_);
  }
  std::optional<data::ApiTokenIdentity> authenticate(const std::string& text) {
    return data::authenticateApiToken(connection(), text, clock_);
  }

  // Time moves only when a test calls set(), which lets a test step to an exact second.
  util::FixedClock clock_{at("2027-03-01 09:00:00")};
};

TEST_P(ApiTokensTest, ATokenAuthenticatesUntilItIsRevokedInAnyOfItsWays) {
  struct Way {
    const char* what;
    std::function<std::optional<data::ApiToken>(const data::ApiTokenCreation&)> revoke;
  };
  // The three ways differ in what they need to know: the row's id, the login with the token's
  // name, or the token's full text. Each hands back the token it revoked, or nothing if there was
  // none.
  const Way ways[] = {
      {"by id", [&](const data::ApiTokenCreation& c) { return data::revokeApiToken(connection(), c.token.id); }},
      {"by name",
       [&](const data::ApiTokenCreation& c) {
         return data::revokeApiTokenByName(connection(), "alice", c.token.name);
       }},
      {"by token", [&](const data::ApiTokenCreation& c) { return data::revokeApiTokenByText(connection(), c.text); }},
  };
  // This token outlives every round and shows that a revocation touches no token but its own.
  const data::ApiTokenCreation kept = create("alice", "kept");
  ASSERT_TRUE(kept.created()) << kept.refusal;
  for (const Way& way : ways) {
    // The way's label doubles as the token's name, so the names differ from round to round and
    // none is refused as taken.
    const data::ApiTokenCreation made = create("alice", way.what);
    ASSERT_TRUE(made.created()) << way.what << ": " << made.refusal;
    EXPECT_TRUE(data::looksLikeApiToken(made.text)) << made.text;
    EXPECT_NE(made.text, kept.text);
    const auto identity = authenticate(made.text);
    ASSERT_TRUE(identity) << way.what;
    EXPECT_EQ(identity->loginId, "alice");
    EXPECT_EQ(identity->tokenName, way.what);
    EXPECT_EQ(identity->tokenId, made.token.id);

    const auto revoked = way.revoke(made);
    ASSERT_TRUE(revoked) << way.what;
    EXPECT_EQ(revoked->id, made.token.id) << way.what;
    EXPECT_FALSE(authenticate(made.text)) << way.what << ": a revoked token still signs in";
    // The second attempt finds nothing to revoke and says so with an empty result, not with the
    // old token.
    EXPECT_FALSE(way.revoke(made)) << way.what << ": revoked twice";
    EXPECT_TRUE(authenticate(kept.text)) << way.what << ": revoked another token too";
  }
  // The same name belongs to each login on its own.
  const data::ApiTokenCreation bobs = create("bob", "kept");
  ASSERT_TRUE(bobs.created()) << bobs.refusal;
  EXPECT_TRUE(data::revokeApiTokenByName(connection(), "bob", "kept"));
  EXPECT_TRUE(authenticate(kept.text)) << "bob's revocation took alice's token of that name";
}

TEST_P(ApiTokensTest, TextsThatAreNotAStoredTokenAreRefused) {
  const data::ApiTokenCreation made = create("alice", "feed");
  ASSERT_TRUE(made.created());
  std::string otherDigit = made.text;
  // The last character is changed to one that surely differs: '0' becomes '1' and anything else
  // becomes '0'. Length and prefix stay right, so only the comparison with the stored token can
  // refuse it.
  otherDigit.back() = otherDigit.back() == '0' ? '1' : '0';
  std::string upper = made.text;
  // Starting at 4 leaves the prefix "qvt_" as it is, so the text differs from the real one in
  // letter case alone.
  for (std::size_t i = 4; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  const std::string texts[] = {"",
                               "qvt_",
                               made.text.substr(4),
                               made.text.substr(0, made.text.size() - 1),
                               made.text + "0",
                               otherDigit,
                               " " + made.text,
                               "feed",
                               upper};
  for (const std::string& text : texts) EXPECT_FALSE(authenticate(text)) << "'" << text << "'";
  // The failed attempts must leave the real token working.
  EXPECT_TRUE(authenticate(made.text));
}

TEST_P(ApiTokensTest, ATokenOfADeletedLoginFails) {
  const data::ApiTokenCreation made = create("bob", "door panel");
  ASSERT_TRUE(authenticate(made.text));
  // Deleting the login this way leaves its row in ApiTokens. Sign-in therefore has to check that
  // the login still exists each time, and the token works again once a login of the same name is
  // added.
  connection().execute("DELETE FROM Security WHERE LoginID='bob'");
  EXPECT_FALSE(authenticate(made.text));
  addLogin("bob");
  EXPECT_TRUE(authenticate(made.text)) << "the token itself was not revoked";
}

TEST_P(ApiTokensTest, TheStoredRowsHoldNoTokenText) {
  const data::ApiTokenCreation made = create("alice", "room display");
  ASSERT_TRUE(made.created());
  // The prefix is the same for every token and no secret, so only what follows it is searched for.
  const std::string secret = made.text.substr(4);
  auto rows = connection().prepare("SELECT * FROM ApiTokens");
  int seen = 0;
  // Every column of every row is searched, so a column added to the table later is covered without
  // a change here.
  while (rows->step()) {
    for (int i = 0; i < rows->columnCount(); ++i) {
      const std::string value = rows->column(i).isNull() ? "" : rows->column(i).asText();
      EXPECT_EQ(value.find(secret), std::string::npos) << rows->columnName(i);
      // The first 16 characters are looked for on their own, to catch a column that keeps just the
      // beginning of the token.
      EXPECT_EQ(value.find(secret.substr(0, 16)), std::string::npos) << rows->columnName(i);
    }
    ++seen;
  }
  // Without this count the test would also pass on an empty table, where nothing is compared.
  EXPECT_EQ(seen, 1);
}

TEST_P(ApiTokensTest, RefusalsSayWhatIsWrong) {
  ASSERT_TRUE(create("alice", "chat bot").created());
  const std::string fifty(50, 'n');
  // The limit counts characters, not bytes: the last letter takes two bytes in UTF-8, yet the name
  // still fits.
  const std::string fiftyWide = std::string(49, 'n') + "\xC3\xA9";  // 50 characters, 51 bytes
  struct Case {
    const char* login;
    std::string name;
    const char* refusal;  // empty: created
  };
  // The cases share one database and run in order after the token made above. Blanks around a name
  // are dropped before it is compared, so "  chat bot " is a duplicate and "   " is no name at
  // all. Login names must match in letter case.
  const Case cases[] = {
      {"alice", "chat bot", "The login \"alice\" already has a token named \"chat bot\". Choose another name."},
      {"alice", "  chat bot ", "The login \"alice\" already has a token named \"chat bot\". Choose another name."},
      {"bob", "chat bot", ""},
      {"carol", "chat bot", "There is no login \"carol\"."},
      {"ALICE", "other", "There is no login \"ALICE\"."},
      {"alice", "", "A token needs a name."},
      {"alice", "   ", "A token needs a name."},
      {"alice", fifty + "n", "A token's name holds at most 50 characters."},
      {"alice", fifty, ""},
      {"alice", fiftyWide, ""},
  };
  for (const Case& c : cases) {
    const data::ApiTokenCreation made = data::createApiToken(connection(), c.login, c.name, clock_);
    EXPECT_EQ(made.refusal, c.refusal) << c.login << " / " << c.name;
    // The token's text is handed out exactly when the token was created, never along with a
    // refusal.
    EXPECT_EQ(made.text.empty(), !made.created()) << c.login << " / " << c.name;
  }
  const std::vector<data::ApiToken> alices = data::listApiTokens(connection(), "alice");
  // Alice holds "chat bot" and the two names of 50 characters; bob's "chat bot" makes four in all.
  ASSERT_EQ(alices.size(), 3u);
  EXPECT_EQ(alices[0].name, "chat bot");
  EXPECT_EQ(data::listAllApiTokens(connection()).size(), 4u);
}

TEST_P(ApiTokensTest, LastUseIsRecordedAtMostOnceAMinute) {
  const data::ApiTokenCreation made = create("alice", "poller");
  // The list is read anew at each call, so this shows what is stored at that moment. The token at
  // index 0 is the only one alice has here.
  const auto lastUsed = [&] { return data::listApiTokens(connection(), "alice").at(0).lastUsed; };
  EXPECT_EQ(lastUsed(), std::nullopt);
  EXPECT_EQ(data::listApiTokens(connection(), "alice").at(0).created, at("2027-03-01 09:00:00"));
  clock_.set(at("2027-03-01 09:10:00"));
  ASSERT_TRUE(authenticate(made.text));
  EXPECT_EQ(lastUsed(), at("2027-03-01 09:10:00"));
  // 59 seconds after the recorded use the token still signs in, but the stored time stays at
  // 09:10:00.
  clock_.set(at("2027-03-01 09:10:59"));
  ASSERT_TRUE(authenticate(made.text));
  EXPECT_EQ(lastUsed(), at("2027-03-01 09:10:00"));
  // A full 60 seconds after the recorded use, the new time is stored.
  clock_.set(at("2027-03-01 09:11:00"));
  ASSERT_TRUE(authenticate(made.text));
  EXPECT_EQ(lastUsed(), at("2027-03-01 09:11:00"));
}

TEST_P(ApiTokensTest, ADatabaseOfVersionFourGetsTheTable) {
  // SetUp has already brought the schema to the newest version, so the table is dropped and the
  // version number set back to imitate a version 4 database.
  connection().exec("DROP TABLE ApiTokens");
  connection().exec("UPDATE SchemaVersion SET Version=4");
  const data::MigrationReport report = data::migrate(connection());
  EXPECT_EQ(report.fromVersion, 4);
  EXPECT_EQ(report.toVersion, data::newestSchemaVersion());
  EXPECT_TRUE(report.recreatedTables.empty()) << "the step made it, not the repair";
  EXPECT_TRUE(report.recreatedIndexes.empty());
  const data::ApiTokenCreation made = create("alice", "after upgrade");
  ASSERT_TRUE(made.created()) << made.refusal;
  EXPECT_TRUE(authenticate(made.text));
}

// Tests written with TEST_P run only once their suite is instantiated, which this line does for
// the backends.
QUORVAL_ON_ALL_BACKENDS(ApiTokensTest);

}  // namespace
