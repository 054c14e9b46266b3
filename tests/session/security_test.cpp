// Logins, the Administrator account, stored passwords, password changes, approval
// statuses and who may book which resource.
#include "session/security.h"

#include <gtest/gtest.h>

#include "session/password_hash.h"
#include "session/user_session.h"
#include "support/session_home.h"
#include "support/test_database.h"

namespace session {
namespace {

using session_testing::SessionHome;

// Tests the account rules against a real database, run through a user session as the site would
// use it. Rows are put into and read from the tables directly, while logins and password changes
// go through the session, so each test can compare what was answered with what was stored. Three
// kinds of state last through a test: the tables, the session's current login, and the count of
// failed attempts. The home's clock is moved by hand to let the waits for failed attempts run out.
class SecurityTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base class ends only the base's SetUp(), so without this check the code below
    // would go on to use a database that is not there.
    if (IsSkipped()) return;
    home_ = std::make_unique<SessionHome>(database().location());
    // The session is built on the home's environment, so the home has to exist first and, in
    // TearDown(), go last.
    session_ = std::make_unique<TIWUserSession>(home_->environment());
  }
  void TearDown() override {
    session_.reset();
    home_.reset();
    DatabaseTest::TearDown();
  }

  void addLogin(const std::string& login, const std::string& password, const std::string& level) {
    // Stores the password exactly as given, without hashing. Tests of plain stored passwords rely
    // on that, and a test that needs a hash passes one in.
    connection().execute("INSERT INTO Security (LoginID, Password, Level) VALUES (?, ?, ?)", {login, password, level});
  }
  std::string storedPassword(const std::string& login) {
    return connection().queryValue("SELECT Password FROM Security WHERE LoginID = ?", {login}).asText();
  }
  std::string storedLevel(const std::string& login) {
    return connection().queryValue("SELECT Level FROM Security WHERE LoginID = ?", {login}).asText();
  }
  TIWUserSession& session() { return *session_; }

  std::unique_ptr<SessionHome> home_;
  std::unique_ptr<TIWUserSession> session_;
};

TEST_P(SecurityTest, EmptySecurityTableGetsTheAdministratorWithTheDefaultPassword) {
  EXPECT_TRUE(administratorUsesDefaultPassword(session()));  // it will have it once made
  // Until this call the table is empty, yet the check above already answers true. The call creates
  // the account with level A and a hashed password.
  ensureAdministrator(session());
  EXPECT_EQ(loginIDs(session()), std::vector<std::string>{"Administrator"});
  EXPECT_TRUE(isHashedPassword(storedPassword("Administrator")));
  EXPECT_EQ(storedLevel("Administrator"), "A");
  EXPECT_TRUE(administratorUsesDefaultPassword(session()));
  EXPECT_EQ(Login(session(), "Administrator", "tulip"), LoginResult::kLoggedIn);
  EXPECT_EQ(session().Config.LoginID, "Administrator");
  EXPECT_EQ(session().Config.AccessLevel, "A");
}

TEST_P(SecurityTest, AdministratorLevelIsRestoredByAnyLoginAttempt) {
  ensureAdministrator(session());
  connection().execute("UPDATE Security SET Level = 'U' WHERE LoginID = 'Administrator'");
  // The level is put right even though the password is wrong and nobody gets logged in, so the
  // repair does not depend on a successful login.
  EXPECT_EQ(Login(session(), "Administrator", "wrong"), LoginResult::kInvalidPassword);
  EXPECT_EQ(storedLevel("Administrator"), "A");
  EXPECT_TRUE(session().Config.LoginID.empty());
}

TEST_P(SecurityTest, LoginsInKeyOrderAndTheirLevels) {
  addLogin("zoe", "pw", "S");
  addLogin("amy", "pw", "");
  addLogin("max", "pw", "M");
  ensureAdministrator(session());
  // The Administrator was added last and is still listed first, so the order comes from the key
  // and not from the time of insertion.
  EXPECT_EQ(loginIDs(session()), (std::vector<std::string>{"Administrator", "amy", "max", "zoe"}));
  // An empty stored level becomes "U" in the session. Each login in the loop replaces the one
  // before it, without a logout between them.
  const std::vector<std::pair<std::string, std::string>> levels{{"amy", "U"}, {"max", "M"}, {"zoe", "S"}};
  for (const auto& [login, level] : levels) {
    ASSERT_EQ(Login(session(), login, "pw"), LoginResult::kLoggedIn) << login;
    EXPECT_EQ(session().Config.LoginID, login);
    EXPECT_EQ(session().Config.AccessLevel, level) << login;
  }
}

TEST_P(SecurityTest, WrongLoginOrPasswordChangesNothing) {
  addLogin("amy", "Secret", "U");
  ASSERT_EQ(Login(session(), "amy", "Secret"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "nobody", "Secret"), LoginResult::kInvalidLogin);
  // No Administrator was added in this test, yet the answer is a wrong password and not an unknown
  // login: the attempt itself creates the account.
  EXPECT_EQ(Login(session(), "Administrator", "secret"), LoginResult::kInvalidPassword);
  // Failed attempts under other names leave the earlier login and its level in place.
  EXPECT_EQ(session().Config.LoginID, "amy");
  EXPECT_EQ(session().Config.AccessLevel, "U");
}

TEST_P(SecurityTest, BlanksAroundTheTypedPasswordAreIgnored) {
  addLogin("amy", "Secret", "U");
  // Blanks and tabs are dropped at the ends only. A blank inside the password counts, as the next
  // check shows.
  EXPECT_EQ(Login(session(), "amy", "  Secret\t"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "amy", "Sec ret"), LoginResult::kInvalidPassword);
}

TEST_P(SecurityTest, PlainStoredPasswordIsUpgradedAfterAVerifiedLogin) {
  addLogin("amy", "Secret", "U");
  EXPECT_EQ(Login(session(), "amy", "secret"), LoginResult::kInvalidPassword);  // case counts
  EXPECT_EQ(storedPassword("amy"), "Secret");                                   // not upgraded on failure
  EXPECT_EQ(Login(session(), "amy", "Secret"), LoginResult::kLoggedIn);
  const std::string upgraded = storedPassword("amy");
  EXPECT_TRUE(upgraded.starts_with("$argon2id$")) << upgraded;
  // From here on the login is checked against the hash, which must accept and refuse the same
  // texts as the plain value did.
  EXPECT_EQ(Login(session(), "amy", "Secret"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "amy", "secret"), LoginResult::kInvalidPassword);
}

TEST_P(SecurityTest, ChangePasswordChecksInOrderAndStoresOnlyOnSuccess) {
  addLogin("amy", "old", "U");  // stored before the minimum length: it still logs in
  ASSERT_EQ(Login(session(), "amy", "old"), LoginResult::kLoggedIn);
  struct Case {
    const char* oldPassword;
    const char* newPassword;
    const char* newPassword2;
    PasswordChangeResult result;
  };
  // The table keeps pointers into this string, so it has to live as long as the table.
  const std::string tooLong(kPasswordMaxLength + 1, 'x');
  // Rows with more than one thing wrong fix the order of the checks: mismatch, then blank, then
  // length, and the old password last. A wrong old password with an acceptable new one is the case
  // that gets as far as kInvalidPassword.
  const Case refused[] = {
      {"old", "", "x", PasswordChangeResult::kMismatch},      // the mismatch is told first
      {"wrong", "a", "b", PasswordChangeResult::kMismatch},
      {"old", "", "", PasswordChangeResult::kBlank},
      {"wrong", "", "", PasswordChangeResult::kBlank},
      {"old", "   ", "   ", PasswordChangeResult::kBlank},
      {"old", "seven 7", "seven 7", PasswordChangeResult::kTooShort},          // 8 by default
      {"old", "  1234567  ", "  1234567  ", PasswordChangeResult::kTooShort},  // blanks at the ends do not count
      {"wrong", "new", "new", PasswordChangeResult::kTooShort},                // before the old password
      {"wrong", "new password", "new password", PasswordChangeResult::kInvalidPassword},
      {"", "new password", "new password", PasswordChangeResult::kInvalidPassword},
      {"wrong", tooLong.c_str(), tooLong.c_str(), PasswordChangeResult::kTooLong},  // never shortened and stored
  };
  // Read after the login, which has already replaced the plain "old" with a hash. Each refusal
  // must leave exactly that hash in place.
  const std::string before = storedPassword("amy");
  // Just two rows reach the check of the old password. That stays below the three failures after
  // which a wait is owed, so the change after the loop is not held back.
  for (const Case& c : refused) {
    EXPECT_EQ(changePassword(session(), c.oldPassword, c.newPassword, c.newPassword2).result, c.result)
        << c.oldPassword << "/" << c.newPassword << "/" << c.newPassword2;
    EXPECT_EQ(storedPassword("amy"), before);
  }
  // Blanks at the ends of the old password are dropped as well, so " old " matches.
  EXPECT_EQ(changePassword(session(), " old ", " new pass", " new pass"), PasswordChangeResult::kChanged);
  EXPECT_TRUE(isHashedPassword(storedPassword("amy")));
  EXPECT_EQ(Login(session(), "amy", "old"), LoginResult::kInvalidPassword);
  // Blanks at the ends are dropped when stored, as at every login.
  EXPECT_EQ(Login(session(), "amy", " new pass"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "amy", "new pass"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "amy", "newpass"), LoginResult::kInvalidPassword);

  // The longest password is stored whole.
  const std::string longest(kPasswordMaxLength, 'y');
  EXPECT_EQ(changePassword(session(), "new pass", longest, longest), PasswordChangeResult::kChanged);
  // One character less must fail; if it passed, part of the password would not have been stored or
  // compared.
  EXPECT_EQ(Login(session(), "amy", longest.substr(1)), LoginResult::kInvalidPassword);
  EXPECT_EQ(Login(session(), "amy", longest), LoginResult::kLoggedIn);
}

TEST_P(SecurityTest, MinimumLengthIsASetting) {
  addLogin("amy", "old", "U");
  ASSERT_EQ(Login(session(), "amy", "old"), LoginResult::kLoggedIn);
  // The setting is read at each change, so no new login is needed. "eleven 1234" has 11 characters
  // and is refused at 12, while "twelve 12345" has exactly 12 and passes. With the limit at 3,
  // "abc" is enough.
  session().Config.MinPasswordLength = 12;
  EXPECT_EQ(changePassword(session(), "old", "eleven 1234", "eleven 1234"), PasswordChangeResult::kTooShort);
  EXPECT_EQ(changePassword(session(), "old", "twelve 12345", "twelve 12345"), PasswordChangeResult::kChanged);
  session().Config.MinPasswordLength = 3;
  EXPECT_EQ(changePassword(session(), "twelve 12345", "abc", "abc"), PasswordChangeResult::kChanged);
}

TEST_P(SecurityTest, ChangePasswordWithoutALoginIsRefused) {
  // The new password meets all the rules, so the refusal comes from there being no login. The
  // default password does not stand in for one.
  EXPECT_EQ(changePassword(session(), "tulip", "new password", "new password"), PasswordChangeResult::kInvalidPassword);
}

TEST_P(SecurityTest, DefaultPasswordWarningEndsWithTheChange) {
  // The account is not made beforehand: the login creates it.
  ASSERT_EQ(Login(session(), "Administrator", "tulip"), LoginResult::kLoggedIn);
  EXPECT_TRUE(administratorUsesDefaultPassword(session()));
  EXPECT_TRUE(session().defaultPasswordInUse);
  ASSERT_EQ(changePassword(session(), "tulip", "daisy chain", "daisy chain"), PasswordChangeResult::kChanged);
  // The account and the session's flag must both show the change at once, without a new login.
  EXPECT_FALSE(administratorUsesDefaultPassword(session()));
  EXPECT_FALSE(session().defaultPasswordInUse);
  ASSERT_EQ(Login(session(), "Administrator", "daisy chain"), LoginResult::kLoggedIn);
  EXPECT_FALSE(session().defaultPasswordInUse);
}

TEST_P(SecurityTest, DefaultPasswordIsToldOnlyForTheAdministrator) {
  // Another account whose password happens to be the same text is not the built-in one.
  addLogin("amy", "tulip", "A");
  ASSERT_EQ(Login(session(), "amy", "tulip"), LoginResult::kLoggedIn);
  EXPECT_FALSE(session().defaultPasswordInUse);
  // The blanks are dropped before the comparison, so the default password is still recognised.
  ASSERT_EQ(Login(session(), "Administrator", " tulip "), LoginResult::kLoggedIn);
  EXPECT_TRUE(session().defaultPasswordInUse);
  // The flag belongs to the login, so it must not outlast it.
  Logout(session());
  EXPECT_FALSE(session().defaultPasswordInUse);
}

TEST_P(SecurityTest, AnAccountWithoutAPasswordCannotLogIn) {
  addLogin("amy", "", "U");                // made without a password
  // An empty password in hashed form is not an empty column, so looking for an empty stored value
  // would not find this account.
  addLogin("bob", hashPassword(""), "U");  // an empty password in the hashed form
  for (const char* login : {"amy", "bob"}) {
    for (const char* typed : {"", "  ", "anything"}) {
      SCOPED_TRACE(std::string(login) + " typed '" + typed + "'");
      // For amy the stored value is empty, so the answer is kNoPassword whatever is typed. For bob
      // there is a hash to check: "anything" fails against it as a wrong password, while an empty
      // or blank entry matches it and must still be turned away.
      const LoginResult expected = std::string(login) == "bob" && std::string(typed) == "anything"
                                       ? LoginResult::kInvalidPassword
                                       : LoginResult::kNoPassword;
      EXPECT_EQ(Login(session(), login, typed).result, expected);
      EXPECT_TRUE(session().Config.LoginID.empty());
    }
    home_->clock().advanceMillis(60 * 60 * 1000);  // past any wait owed
  }
  // Each pass of the loop used up the three free attempts of its login. This login succeeds
  // because the clock has moved on since, and because the account now has a password.
  connection().execute("UPDATE Security SET Password = ? WHERE LoginID = 'amy'", {hashPassword("amy's own")});
  EXPECT_EQ(Login(session(), "amy", "amy's own"), LoginResult::kLoggedIn);
}

TEST_P(SecurityTest, TheAdministratorWithoutAPasswordGetsTheDefaultOneBack) {
  ensureAdministrator(session());
  // Unlike other accounts, an Administrator with an empty password is not shut out: the next login
  // attempt stores the default password again, hashed.
  connection().execute("UPDATE Security SET Password = '' WHERE LoginID = 'Administrator'");
  EXPECT_EQ(Login(session(), "Administrator", "tulip"), LoginResult::kLoggedIn);
  EXPECT_TRUE(session().defaultPasswordInUse);
  EXPECT_TRUE(isHashedPassword(storedPassword("Administrator")));
}

TEST_P(SecurityTest, FailuresOweAWaitPerLoginAndPerAddressWithoutSleeping) {
  addLogin("amy", "amy's password", "U");
  addLogin("bob", "bob's password", "U");
  // Three wrong guesses at amy from three addresses: the fourth is refused before any check,
  // even with the right password.
  for (const char* address : {"192.0.2.1", "192.0.2.2", "192.0.2.3"}) {
    EXPECT_EQ(Login(session(), "amy", "guess", address), LoginResult::kInvalidPassword);
  }
  // The address is new and owes nothing, so it is the count kept for amy that refuses this
  // attempt. Three failures are free, and the fourth attempt has to wait one second.
  const LoginOutcome refused = Login(session(), "amy", "amy's password", "192.0.2.4");
  EXPECT_EQ(refused, LoginResult::kTooManyAttempts);
  EXPECT_EQ(refused.retryAfter, std::chrono::seconds(1));
  EXPECT_TRUE(session().Config.LoginID.empty());
  EXPECT_EQ(Login(session(), "bob", "bob's password", "192.0.2.4"), LoginResult::kLoggedIn);  // bob owes nothing
  // Exactly the wait that was told is enough, so the refused attempt did not make it longer. The
  // successful login then clears the count, and the wrong guess after it is simply a first
  // failure.
  home_->clock().advanceMillis(1000);
  EXPECT_EQ(Login(session(), "amy", "amy's password", "192.0.2.4"), LoginResult::kLoggedIn);
  EXPECT_EQ(Login(session(), "amy", "guess", "192.0.2.4"), LoginResult::kInvalidPassword);  // counted afresh

  // One address guessing at many logins (made-up ones too) is held back by its own count.
  for (int i = 0; i < 10; ++i) {
    const std::string login = i % 2 == 0 ? "bob" : "nobody" + std::to_string(i);
    home_->clock().advanceMillis(60 * 1000);  // bob's own count never gets in the way
    Login(session(), login, "guess", "198.51.100.9");
  }
  // Ten failures are free for an address and the next attempt waits, even with the right password.
  // The clock has not moved since the tenth, so the wait is still owed. An unknown login gets the
  // same answer, which therefore does not tell whether the account exists.
  EXPECT_EQ(Login(session(), "bob", "bob's password", "198.51.100.9"), LoginResult::kTooManyAttempts);
  EXPECT_EQ(Login(session(), "nobody", "x", "198.51.100.9"), LoginResult::kTooManyAttempts);
  // Bob's five failures owe him four seconds, and a minute has passed since the last of them, so
  // from another address he gets in.
  EXPECT_EQ(Login(session(), "bob", "bob's password", "198.51.100.10"), LoginResult::kLoggedIn);
}

TEST_P(SecurityTest, WrongOldPasswordsOweAWaitToo) {
  ASSERT_EQ(Login(session(), "Administrator", "tulip"), LoginResult::kLoggedIn);
  // Guesses at the old password use up the free attempts just as failed logins do. The fourth try
  // is refused although its old password is right.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(changePassword(session(), "guess", "new password", "new password", "192.0.2.1"),
              PasswordChangeResult::kInvalidPassword);
  }
  const PasswordChangeOutcome refused = changePassword(session(), "tulip", "new password", "new password", "192.0.2.1");
  EXPECT_EQ(refused, PasswordChangeResult::kTooManyAttempts);
  EXPECT_EQ(refused.retryAfter, std::chrono::seconds(1));
  // The refused change must not have touched the stored password.
  EXPECT_TRUE(verifyPassword("tulip", storedPassword("Administrator")));
  home_->clock().advanceMillis(1000);
  EXPECT_EQ(changePassword(session(), "tulip", "new password", "new password", "192.0.2.1"),
            PasswordChangeResult::kChanged);
}

TEST(SecurityMessages, TooManyAttemptsSaysTheWholeSecondsLeft) {
  // One second takes the singular and other counts the plural.
  EXPECT_EQ(tooManyAttemptsMessage(std::chrono::seconds(1)), "Too many failed logins. Try again in 1 second.");
  EXPECT_EQ(tooManyAttemptsMessage(std::chrono::seconds(30)), "Too many failed logins. Try again in 30 seconds.");
  // Carriage return and line feed each become a question mark, so a typed login ID cannot start a
  // line of its own in the log.
  EXPECT_EQ(failedLoginLogLine("amy\r\nforged line", "192.0.2.1", "wrong password"),
            "failed login as 'amy??forged line' from 192.0.2.1: wrong password");
  EXPECT_EQ(failedLoginLogLine("amy", "", "wrong password"),
            "failed login as 'amy' from an unknown address: wrong password");
}

TEST_P(SecurityTest, ApprovalStatusesAreAddedOnlyWhenNeitherExists) {
  ensureApprovalStatuses(session());
  EXPECT_EQ(connection().queryValue("SELECT Description FROM Status WHERE Status = 'Q'").asText(), "Requested");
  EXPECT_EQ(connection().queryValue("SELECT Description FROM Status WHERE Status = 'P'").asText(), "Approved");
  // With "Q" deleted, "P" is the one row left. The second call finds it and adds nothing, so the
  // count stays at 1 and a status that was removed on purpose does not come back.
  connection().execute("DELETE FROM Status WHERE Status = 'Q'");
  ensureApprovalStatuses(session());
  EXPECT_EQ(connection().queryValue("SELECT COUNT(*) FROM Status").asInteger(), 1);
}

TEST_P(SecurityTest, CanBookResourceByLevelAndResourceSecurity) {
  // One resource for each known letter, one with an unknown letter and one with none.
  for (const auto& [resource, security] : std::vector<std::pair<std::string, std::string>>{
           {"RoomA", "A"}, {"RoomM", "M"}, {"RoomS", "S"}, {"RoomU", "U"}, {"RoomX", "X"}, {"RoomNone", ""}}) {
    connection().execute("INSERT INTO Resources (Resource, Security) VALUES (?, ?)", {resource, security});
  }
  struct Case {
    const char* level;
    std::vector<bool> mayBook;  // RoomA, RoomM, RoomS, RoomU, RoomX, RoomNone, not a resource
  };
  // Here the levels do form a ladder: A may book everything, M all but A, S all but A and M, and U
  // none of those three. An unknown or empty security letter asks for no more than U, and so does
  // a name that is not in the table. An empty user level counts as U.
  const std::vector<Case> cases{
      {"A", {true, true, true, true, true, true, true}},
      {"M", {false, true, true, true, true, true, true}},
      {"S", {false, false, true, true, true, true, true}},
      {"U", {false, false, false, true, true, true, true}},
      {"", {false, false, false, true, true, true, true}},
  };
  // The order must match the columns of mayBook, since both are read with the same index.
  const std::vector<std::string> resources{"RoomA", "RoomM", "RoomS", "RoomU", "RoomX", "RoomNone", "Elsewhere"};
  for (const Case& c : cases) {
    // The level is set directly, as the check needs no login, just the level in the session's
    // configuration.
    session().Config.AccessLevel = c.level;
    for (std::size_t i = 0; i < resources.size(); ++i) {
      EXPECT_EQ(CanBookResource(session(), resources[i]), c.mayBook[i]) << "level '" << c.level << "' " << resources[i];
    }
  }
}

// Tests written with TEST_P need an instantiation to run, and this line supplies it for the suite.
// The message test above is a plain TEST and does not depend on it.
QUORVAL_ON_ALL_BACKENDS(SecurityTest);

}  // namespace
}  // namespace session
