// The login and change-password pages, driven in process as a browser
// would drive them.
#include <gtest/gtest.h>

#include "../user_page_test.h"
#include "db/open.h"
#include "pages/schedule/change_password_page.h"
#include "pages/schedule/login_page.h"
#include "pages/schedule/main_page.h"
#include "session/password_hash.h"

namespace pages {
namespace {

// Drives the login and change-password pages through the in-process driver and checks both what
// the user sees (alerts, the page showing, the closing text) and what is left behind in the
// session and the Security table. A test usually adds its logins, shows the login page, posts
// field values and fires a button. The page that results decides which controls and menu entries
// the next step can use. Database checks and changes go through separate short-lived connections
// to the same file the pages use, so they see stored data and not page state.
class LoginPagesTest : public testing::UserPageTest {
 protected:
  // Each call opens a new connection, and callers use it within one statement. The temporary is
  // destroyed at the end of that statement, so it is closed before the page's next event.
  std::unique_ptr<db::Connection> database() {
    return db::open((home_.path() / "Data" / "PL.sqlite").string());
  }
  // The password goes in exactly as given, as plain text, not as a hash. Call this before the
  // login page is shown if the login is to be picked from its list, because the list is not read
  // again for each attempt.
  void addLogin(const std::string& login, const std::string& password, const std::string& level) {
    database()->execute("INSERT INTO Security (LoginID, Password, Level) VALUES (?, ?, ?)", {login, password, level});
  }
  web::Page& page() { return driver_.page(); }
  // Logs in from the login page; returns the alerts.
  std::vector<std::string> login(const std::string& loginID, const std::string& password) {
    // The combo box takes an index, so the name must be in the list the page was built with. The
    // control is looked up again at each call because a logout or a new login brings another login
    // page.
    const int index = driver_.control<web::ComboBox>("cboLogin").indexOf(loginID);
    driver_.set("cboLogin", index);
    driver_.set("edtPassword", password);
    // Only the alerts come back, and an empty list means that nothing was refused. Callers check
    // the page that follows separately with showing<>.
    return driver_.fire("btnOK").alerts;
  }
  // The menu belongs to the schedule page, so that page must be showing, which means after a
  // successful login or after leaving the change-password page.
  web::testing::EventResult clickMenu(const std::string& item) {
    return driver_.fire("MainMenu1", "click", {{"item", item}});
  }
};

TEST_F(LoginPagesTest, EmptySecurityListsExactlyTheAdministratorAndTheDefaultPasswordWorks) {
  driver_.show<TfrmLogin>();
  EXPECT_EQ(page().title(), "Login");
  auto& logins = driver_.control<web::ComboBox>("cboLogin");
  EXPECT_EQ(logins.items(), std::vector<std::string>{"Administrator"});
  EXPECT_EQ(logins.itemIndex(), 0);
  EXPECT_TRUE(driver_.control<web::Edit>("edtPassword").masked());

  // The blanks around the word are deliberate: the login still succeeds, so leading and trailing
  // blanks in the typed password do not count.
  driver_.set("edtPassword", " tulip ");
  const auto result = driver_.fire("btnOK");
  EXPECT_TRUE(driver_.session().takeIdentityRenewal());  // a login gets a new session id
  EXPECT_TRUE(result.alerts.empty());
  EXPECT_TRUE(result.pageSent);
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(user().Config.LoginID, "Administrator");
  EXPECT_EQ(user().Config.AccessLevel, "A");
}

TEST_F(LoginPagesTest, LoginIdsInKeyOrderAndTheRefusals) {
  // bob is inserted before amy, so a list in insertion order would fail the comparison below.
  addLogin("bob", "pw", "");
  addLogin("amy", "pw", "S");
  driver_.show<TfrmLogin>();
  EXPECT_EQ(driver_.control<web::ComboBox>("cboLogin").items(),
            (std::vector<std::string>{"Administrator", "amy", "bob"}));
  // The stored password is "pw", so this shows that upper and lower case are told apart.
  EXPECT_EQ(login("amy", "PW"), std::vector<std::string>{"Invalid password"});
  EXPECT_TRUE(showing<TfrmLogin>());
  EXPECT_FALSE(driver_.session().takeIdentityRenewal());  // only a login that succeeds
  // The row goes away while the open page still lists bob. The attempt therefore names a login
  // that no longer exists and gets a different message from a wrong password.
  database()->execute("DELETE FROM Security WHERE LoginID = 'bob'");
  EXPECT_EQ(login("bob", "pw"), std::vector<std::string>{"Invalid login"});
  EXPECT_TRUE(showing<TfrmLogin>());
  EXPECT_TRUE(user().Config.LoginID.empty());
  EXPECT_TRUE(login("amy", "pw").empty());
  EXPECT_EQ(user().Config.AccessLevel, "S");
}

TEST_F(LoginPagesTest, EmptyLevelLogsInAsUser) {
  // The empty string is stored as the level, and the login must still reach the main page instead
  // of being refused.
  addLogin("bob", "pw", "");
  driver_.show<TfrmLogin>();
  login("bob", "pw");
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_EQ(user().Config.LoginID, "bob");
}

TEST_F(LoginPagesTest, AdministratorLevelIsBackAfterAFailedAttempt) {
  driver_.show<TfrmLogin>();
  // The level is lowered after the page is shown, so building the page cannot be what restores it.
  // The login attempt has to do that, even though its password is wrong.
  database()->execute("UPDATE Security SET Level = 'U' WHERE LoginID = 'Administrator'");
  EXPECT_EQ(login("Administrator", "nope"), std::vector<std::string>{"Invalid password"});
  // Read back through a new connection, which shows that the level was restored in the table and
  // not just in the session.
  EXPECT_EQ(database()->queryValue("SELECT Level FROM Security WHERE LoginID = 'Administrator'").asText(), "A");
}

TEST_F(LoginPagesTest, PlainLegacyPasswordIsUpgradedAtLogin) {
  addLogin("amy", "Legacy1", "U");
  driver_.show<TfrmLogin>();
  ASSERT_TRUE(login("amy", "Legacy1").empty());
  // The encoded form of an Argon2id hash starts with this marker, so the plain text from addLogin
  // has been replaced in the row.
  EXPECT_TRUE(database()->queryValue("SELECT Password FROM Security WHERE LoginID = 'amy'").asText().starts_with(
      "$argon2id$"));
  // The second login has to be checked against the hash written by the first one, which proves
  // that the upgrade kept the same password usable.
  clickMenu("mnuLogin");
  EXPECT_TRUE(login("amy", "Legacy1").empty());
  EXPECT_TRUE(showing<TfrmMain>());
}

TEST_F(LoginPagesTest, LogoutAndLoginAgain) {
  addLogin("amy", "pw", "U");
  driver_.show<TfrmLogin>();
  login("amy", "pw");
  // Login again: the login stays in force until another succeeds; Cancel goes back.
  clickMenu("mnuLogin");
  ASSERT_TRUE(showing<TfrmLogin>());
  EXPECT_EQ(user().Config.LoginID, "amy");
  // A failed attempt as somebody else must not disturb amy's login, which is checked again on the
  // next line.
  EXPECT_EQ(login("Administrator", "wrong"), std::vector<std::string>{"Invalid password"});
  EXPECT_EQ(user().Config.LoginID, "amy");
  // Cancel depends on the login in force: with amy still logged in it returns to the main page,
  // while without a login it ends the session.
  driver_.fire("btnCancel");
  ASSERT_TRUE(showing<TfrmMain>());

  // A user's logout says nothing; the Administrator's is announced.
  EXPECT_TRUE(clickMenu("mnuLogout").alerts.empty());
  ASSERT_TRUE(showing<TfrmLogin>());
  EXPECT_TRUE(user().Config.LoginID.empty());
  // The level has to go together with the name, or the rights of the former user would outlast the
  // logout.
  EXPECT_TRUE(user().Config.AccessLevel.empty());
  login("Administrator", "tulip");
  EXPECT_EQ(clickMenu("mnuLogout").alerts, std::vector<std::string>{"Logged out as Administrator."});
  EXPECT_TRUE(showing<TfrmLogin>());
  EXPECT_TRUE(user().Config.AccessLevel.empty());
}

TEST_F(LoginPagesTest, CancelWithoutALoginEndsTheSession) {
  driver_.show<TfrmLogin>();
  const auto result = driver_.fire("btnCancel");
  EXPECT_EQ(result.closingText, "Goodbye!");
  EXPECT_TRUE(driver_.ended());
}

TEST_F(LoginPagesTest, ChangePasswordMessagesInOrder) {
  driver_.show<TfrmLogin>();
  login("Administrator", "tulip");
  clickMenu("mnuChangePassword");
  ASSERT_TRUE(showing<TfrmChangePassword>());
  for (const char* name : {"edtOldPassword", "edtNewPassword", "edtNewPassword2"}) {
    EXPECT_TRUE(driver_.control<web::Edit>(name).masked()) << name;
    // No limit in the browser, which would shorten a longer password without a word.
    EXPECT_EQ(driver_.control<web::Edit>(name).maxLength(), 0) << name;
  }
  // One attempt on the page and the single message it must bring. focusNew tells whether the
  // answer also sends the cursor to the new password box.
  struct Case {
    std::string oldPassword, newPassword, newPassword2, message;
    bool focusNew;
  };
  // Rows with several mistakes fix the order of the checks: match, blank, length, then the old
  // password. With "wrong", "a" and "b" the mismatch is reported first. With "rose" twice, 4
  // characters, the length comes before the wrong old password. Only "rose garden", 11 characters,
  // gets as far as the old password.
  const std::vector<Case> cases{
      {"tulip", "", "x", "Passwords do not match.", true},
      {"tulip", "", "", "Passwords cannot be blank.", true},
      {"wrong", "a", "b", "Passwords do not match.", true},
      {"wrong", "rose", "rose", "Passwords must be at least 8 characters long.", true},
      {"wrong", "rose garden", "rose garden", "Invalid password.", false},
  };
  for (const Case& c : cases) {
    driver_.set("edtOldPassword", c.oldPassword);
    driver_.set("edtNewPassword", c.newPassword);
    driver_.set("edtNewPassword2", c.newPassword2);
    const auto result = driver_.fire("OKBtn");
    EXPECT_EQ(result.alerts, std::vector<std::string>{c.message});
    // value() returns the empty string when the answer has no "focus" entry, so the wrong old
    // password is expected to move the cursor nowhere.
    EXPECT_EQ(result.answer.value("focus", ""), c.focusNew ? "edtNewPassword" : "") << c.message;
    EXPECT_TRUE(showing<TfrmChangePassword>());
  }
  driver_.set("edtOldPassword", "tulip");
  driver_.set("edtNewPassword", "rose garden");
  driver_.set("edtNewPassword2", "rose garden");
  EXPECT_EQ(driver_.fire("OKBtn").alerts, std::vector<std::string>{"Password changed."});
  EXPECT_TRUE(showing<TfrmMain>());

  clickMenu("mnuLogout");
  // After the change the default password must stop working, and the new one must be accepted
  // right after the refusal.
  EXPECT_EQ(login("Administrator", "tulip"), std::vector<std::string>{"Invalid password"});
  EXPECT_TRUE(login("Administrator", "rose garden").empty());
}

TEST_F(LoginPagesTest, ChangedPasswordsAreStoredWholeAndLongerOnesRefusedWithAMessage) {
  driver_.show<TfrmLogin>();
  login("Administrator", "tulip");
  std::string longest;
  // The letter takes two bytes in UTF-8, so this text tells a limit in characters from one in
  // bytes. At 128 characters it is accepted, and one more character is refused.
  for (int i = 0; i < 128; ++i) longest += "\xC3\xA9";  // 128 characters, 256 bytes
  const std::string tooLong(std::string(session::kPasswordTooLongMessage));
  struct Case {
    std::string newPassword;
    std::string message;
  };
  // Each case starts from the password the one before left.
  const std::vector<Case> cases{
      {"Office2026!", "Password changed."},
      {longest, "Password changed."},
      {longest + "x", tooLong},
      {std::string(1000, 'x'), tooLong},
  };
  // Follows the password really in force. It moves on only after an accepted change, so the cases
  // after a refusal still give the right old password.
  std::string current = "tulip";
  for (const Case& c : cases) {
    // The size is in bytes, so the traces read 11, 256, 257 and 1000.
    SCOPED_TRACE(c.newPassword.size());
    clickMenu("mnuChangePassword");
    ASSERT_TRUE(showing<TfrmChangePassword>());
    driver_.set("edtOldPassword", current);
    driver_.set("edtNewPassword", c.newPassword);
    driver_.set("edtNewPassword2", c.newPassword);
    const auto result = driver_.fire("OKBtn");
    EXPECT_EQ(result.alerts, std::vector<std::string>{c.message});
    if (c.message == tooLong) {
      EXPECT_TRUE(showing<TfrmChangePassword>());
      EXPECT_EQ(result.answer.value("focus", ""), "edtNewPassword");
      // A refusal leaves the change-password page open, and the logout below needs the menu of the
      // main page.
      driver_.fire("CancelBtn");
    } else {
      current = c.newPassword;
    }
    // The password in force logs in as typed, not shortened; a refused one does not.
    clickMenu("mnuLogout");
    // For an accepted password the last byte is cut off, "Office2026!" becoming "Office2026",
    // which would pass if only the beginning were stored or compared. For a refused one the whole
    // text is tried, to show that it was not stored anyway.
    const std::string wrong = c.message == tooLong ? c.newPassword : current.substr(0, current.size() - 1);
    EXPECT_EQ(login("Administrator", wrong), std::vector<std::string>{"Invalid password"});
    // The right password follows each single failure, so this test never makes three wrong
    // attempts in a row, the number that brings a wait.
    EXPECT_TRUE(login("Administrator", current).empty());
    ASSERT_TRUE(showing<TfrmMain>());
  }
}

TEST_F(LoginPagesTest, ChangePasswordCancelKeepsThePassword) {
  driver_.show<TfrmLogin>();
  login("Administrator", "tulip");
  clickMenu("mnuChangePassword");
  // All three boxes hold values that OK would accept, so it is Cancel alone that keeps the old
  // password.
  driver_.set("edtOldPassword", "tulip");
  driver_.set("edtNewPassword", "rose garden");
  driver_.set("edtNewPassword2", "rose garden");
  driver_.fire("CancelBtn");
  EXPECT_TRUE(showing<TfrmMain>());
  clickMenu("mnuLogout");
  EXPECT_TRUE(login("Administrator", "tulip").empty());
}

TEST_F(LoginPagesTest, ExitEndsTheSession) {
  driver_.show<TfrmLogin>();
  login("Administrator", "tulip");
  EXPECT_EQ(clickMenu("mnuExit").closingText, "Goodbye!");
}

TEST_F(LoginPagesTest, EndedSessionIsToldAndTheLastLoginStaysChosen) {
  addLogin("amy", "pw", "U");
  addLogin("bob", "pw", "U");
  // The arrival says whether the browser came from an ended session and which user that session
  // had. told and chosen are the notice and the preselected login that must follow from it.
  struct Case {
    const char* name;
    web::Session::Arrival arrival;
    bool told;
    std::string chosen;
  };
  const Case cases[] = {
      {"a new browser", {false, ""}, false, "Administrator"},
      {"an ended session of bob", {true, "bob"}, true, "bob"},
      {"an ended session, no user known", {true, ""}, true, "Administrator"},
      {"a user no longer listed", {true, "zed"}, true, "Administrator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arrival has to be in the session before the page is shown, since the notice and the
    // chosen login are settled by then.
    driver_.session().setArrival(c.arrival);
    driver_.show<TfrmLogin>();
    const auto& notice = driver_.control<web::Label>("lblSessionEnded");
    EXPECT_EQ(notice.visible(), c.told);
    // The caption is the same in every case, so visibility alone decides whether the user is told.
    EXPECT_EQ(notice.caption(), "Your session has ended; please log in again.");
    EXPECT_EQ(driver_.control<web::ComboBox>("cboLogin").text(), c.chosen);
  }
}

TEST_F(LoginPagesTest, LoginIsRememberedForTheBrowserAndTheNextLoginPage) {
  addLogin("amy", "pw", "U");
  addLogin("bob", "pw", "U");
  driver_.show<TfrmLogin>();
  // No value, as opposed to an empty name, means that there is nothing for the browser to
  // remember.
  EXPECT_EQ(driver_.session().takeRememberedUser(), std::nullopt);
  EXPECT_EQ(login("bob", "wrong"), std::vector<std::string>{"Invalid password"});
  EXPECT_EQ(driver_.session().takeRememberedUser(), std::nullopt);  // only a login that succeeds
  ASSERT_TRUE(login("bob", "pw").empty());
  EXPECT_EQ(driver_.session().takeRememberedUser(), "bob");
  clickMenu("mnuLogout");
  ASSERT_TRUE(showing<TfrmLogin>());
  EXPECT_EQ(driver_.control<web::ComboBox>("cboLogin").text(), "bob");
  // A logout the user asked for also leads to the login page, but must not be presented as a
  // session that ended.
  EXPECT_FALSE(driver_.control<web::Label>("lblSessionEnded").visible());
}

TEST_F(LoginPagesTest, RepeatedFailuresAreRefusedAtOnceWithTheWaitAndLogged) {
  addLogin("amy", "amy's password", "U");
  driver_.session().setPeerAddress("192.0.2.7");
  driver_.show<TfrmLogin>();
  // Three wrong passwords still get the ordinary answer; the wait applies from the fourth attempt.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login("amy", "guess"), std::vector<std::string>{"Invalid password"});
  // The right password too: nothing is checked while a wait is owed.
  EXPECT_EQ(login("amy", "amy's password"),
            std::vector<std::string>{"Too many failed logins. Try again in 1 second."});
  EXPECT_TRUE(showing<TfrmLogin>());
  EXPECT_TRUE(user().Config.LoginID.empty());
  // The test clock is moved by exactly the announced second, so nothing really sleeps and the
  // login works as soon as the wait is over.
  home_.clock().advanceMillis(1000);
  EXPECT_TRUE(login("amy", "amy's password").empty());
  ASSERT_TRUE(showing<TfrmMain>());

  const std::vector<std::string>& logged = driver_.logged();
  // Three wrong passwords and one refusal make four lines, so the successful login at the end adds
  // none.
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0], "failed login as 'amy' from 192.0.2.7: wrong password");
  EXPECT_EQ(logged[3], "failed login as 'amy' from 192.0.2.7: refused after too many failures");
  // The log may name the login and the address, but never the text typed as a password.
  for (const std::string& line : logged) EXPECT_EQ(line.find("guess"), std::string::npos) << line;
}

TEST_F(LoginPagesTest, ManyLoginsFromOneAddressAreRefused) {
  for (const char* loginID : {"amy", "bob", "cat", "dan", "eve"}) addLogin(loginID, "pw", "U");
  driver_.session().setPeerAddress("198.51.100.9");
  driver_.show<TfrmLogin>();
  // Two rounds over five logins make ten failures from one address but only two for each login.
  // That is below the three that hold back a single account, so the refusal that follows must come
  // from the address.
  for (int round = 0; round < 2; ++round) {
    for (const char* loginID : {"amy", "bob", "cat", "dan", "eve"}) {
      EXPECT_EQ(login(loginID, "guess"), std::vector<std::string>{"Invalid password"}) << loginID;
    }
  }
  EXPECT_EQ(login("amy", "pw"), std::vector<std::string>{"Too many failed logins. Try again in 1 second."});
  driver_.session().setPeerAddress("198.51.100.10");  // another computer is not held back
  EXPECT_TRUE(login("amy", "pw").empty());
}

TEST_F(LoginPagesTest, AnAccountWithoutAPasswordIsToldToAskTheAdministrator) {
  addLogin("sam", "", "U");  // as the users page leaves a new account saved with an empty box
  driver_.show<TfrmLogin>();
  // An empty or blank entry must not count as a match for the empty stored password, so all three
  // attempts get the same message and log nobody in.
  for (const char* typed : {"", "  ", "anything"}) {
    EXPECT_EQ(login("sam", typed),
              std::vector<std::string>{"This account has no password yet. Ask the administrator to set one."});
    EXPECT_TRUE(showing<TfrmLogin>());
    EXPECT_TRUE(user().Config.LoginID.empty());
  }
}

TEST_F(LoginPagesTest, TheScheduleTellsTheAdministratorToChangeTheDefaultPassword) {
  // amy has the administrator level too, but a password of her own. She serves at the end to show
  // that the notice depends on more than the level.
  addLogin("amy", "amy's password", "A");
  driver_.show<TfrmLogin>();
  login("Administrator", "tulip");
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_TRUE(driver_.control<web::Region>("rgnDefaultPassword").visible());
  // The visible flag is checked on the control and the wording in the page as loaded, so the
  // notice has to reach the browser as well.
  EXPECT_NE(driver_.load().find("still has the default password"), std::string::npos);

  // Its button opens the change-password page; the change ends the notice.
  driver_.fire("btnChangePassword");
  ASSERT_TRUE(showing<TfrmChangePassword>());
  driver_.set("edtOldPassword", "tulip");
  driver_.set("edtNewPassword", "rose garden");
  driver_.set("edtNewPassword2", "rose garden");
  EXPECT_EQ(driver_.fire("OKBtn").alerts, std::vector<std::string>{"Password changed."});
  ASSERT_TRUE(showing<TfrmMain>());
  EXPECT_FALSE(driver_.control<web::Region>("rgnDefaultPassword").visible());
  EXPECT_EQ(driver_.load().find("still has the default password"), std::string::npos);

  // Another administrator never sees it.
  clickMenu("mnuLogout");
  login("amy", "amy's password");
  EXPECT_FALSE(driver_.control<web::Region>("rgnDefaultPassword").visible());
}

}  // namespace
}  // namespace pages
