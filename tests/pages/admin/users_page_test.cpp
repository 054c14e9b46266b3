// The users page: hashed passwords that never reach the browser, levels, colours, and the
// built-in Administrator.
#include <gtest/gtest.h>

#include "admin_page_fixture.h"
#include "pages/admin/users_page.h"
#include "session/password_hash.h"

namespace pages::testing {
namespace {

class UsersPageTest : public AdminPageTest {
 protected:
  std::string storedPassword(const std::string& login) {
    return queryText("SELECT Password FROM Security WHERE LoginID='" + login + "'");
  }
  bool defaultPasswordNoticeShown() { return control<web::Label>("lblDefaultPassword").visible(); }
};

TEST_F(UsersPageTest, ANewLoginGetsAHashedPasswordThatIsNeverShown) {
  open<TfrmManageSecurity>();
  EXPECT_EQ(control<web::ComboBox>("cboLoginID").items(), Texts{"Administrator"});
  EXPECT_TRUE(control<web::Edit>("edtPassword").masked());
  EXPECT_EQ(control<web::ComboBox>("cboLevel").items(), (Texts{"", "A", "S", "U"}));
  // Each letter shows its meaning and stays the option's value; the browser posts the index.
  const std::string html = driver_.load();
  const std::pair<const char*, const char*> options[] = {{"value=\"\" data-i=\"0\"", ">(none)</option>"},
                                                        {"value=\"A\" data-i=\"1\"", ">A \u2013 Administrator</option>"},
                                                        {"value=\"S\" data-i=\"2\"", ">S \u2013 Superuser</option>"},
                                                        {"value=\"U\" data-i=\"3\"", ">U \u2013 User</option>"}};
  for (const auto& [value, caption] : options) {
    const auto at = html.find(value);
    ASSERT_NE(at, std::string::npos) << value;
    // The caption belongs to this option: it comes before the next one.
    EXPECT_LT(html.find(caption, at), html.find("<option", at)) << caption;
  }
  click("btnNew");
  EXPECT_TRUE(control<web::Edit>("edtPassword").enabled());
  driver_.set("edtLoginID", "sam");
  EXPECT_EQ(driver_.fire("edtLoginID", "exit").answer.value("focus", ""), "edtPassword");
  type("edtPassword", " Secret 1 ");
  driver_.set("cboLevel", 2);  // "S"
  EXPECT_EQ(click("btnSave"), Texts{});
  const std::string stored = storedPassword("sam");
  EXPECT_TRUE(session::isHashedPassword(stored));
  EXPECT_TRUE(session::verifyPassword("Secret 1", stored));
  EXPECT_EQ(queryText("SELECT Level FROM Security WHERE LoginID='sam'"), "S");
  EXPECT_EQ(queryText("SELECT Color FROM Security WHERE LoginID='sam'"), "0");

  // Loading the login again leaves the password box empty and the page holds no hash.
  choose("cboLoginID", "Administrator");
  choose("cboLoginID", "sam");
  EXPECT_EQ(text("edtPassword"), "");
  EXPECT_EQ(control<web::ComboBox>("cboLevel").text(), "S");
  EXPECT_EQ(driver_.load().find("$argon2id$"), std::string::npos);
}

TEST_F(UsersPageTest, AnEmptyPasswordBoxKeepsTheStoredPassword) {
  db().execute("INSERT INTO Security (LoginID,Password,Level,Color) VALUES ('amy','plain','U',5)");
  open<TfrmManageSecurity>();
  choose("cboLoginID", "amy");
  EXPECT_EQ(text("cboColor"), "5");
  click("btnEdit");
  type("cboColor", "9");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(storedPassword("amy"), "plain");
  EXPECT_EQ(queryText("SELECT Color FROM Security WHERE LoginID='amy'"), "9");

  // A new login saved with an empty box has an empty password.
  click("btnNew");
  leave("edtLoginID", "bob");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(storedPassword("bob"), "");
}

TEST_F(UsersPageTest, LongPasswordsAreStoredWholeAndLongerOnesRefusedWithAMessage) {
  db().execute("INSERT INTO Security (LoginID,Password,Level) VALUES ('amy','plain','U')");
  open<TfrmManageSecurity>();
  // The box sets no limit of its own: the browser would shorten a longer password silently.
  EXPECT_EQ(control<web::Edit>("edtPassword").maxLength(), 0);
  std::string longest;
  for (int i = 0; i < 128; ++i) longest += "\xC3\xA9";  // 128 characters, 256 bytes
  struct Case {
    std::string typed;
    Texts messages;
    std::string stored;  // what the login's password then is
  };
  const std::vector<Case> cases{
      {"Office2026!", {}, "Office2026!"},
      {longest, {}, longest},
      {longest + "x", {std::string(session::kPasswordTooLongMessage)}, longest},
      {std::string(300, 'x'), {std::string(session::kPasswordTooLongMessage)}, longest},
      // At least 8 characters, not counting blanks at the ends; an accented letter is one.
      {"seven 7", {"Passwords must be at least 8 characters long."}, longest},
      {"   1234567  ", {"Passwords must be at least 8 characters long."}, longest},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       {"Passwords must be at least 8 characters long."},
       longest},
      {"\xC3\xA9t\xC3\xA9 2026", {}, "\xC3\xA9t\xC3\xA9 2026"},
  };
  for (const Case& c : cases) {
    open<TfrmManageSecurity>();  // a refused save leaves the page in Edit mode
    choose("cboLoginID", "amy");
    click("btnEdit");
    type("edtPassword", c.typed);
    EXPECT_EQ(click("btnSave"), c.messages) << c.typed.size();
    EXPECT_TRUE(session::verifyPassword(c.stored, storedPassword("amy"))) << c.typed.size();
  }
}

TEST_F(UsersPageTest, TheAdministratorComesBackWithTheDefaultPassword) {
  open<TfrmManageSecurity>();
  EXPECT_TRUE(defaultPasswordNoticeShown());
  // A new password hides the notice once the list is filled again.
  click("btnEdit");
  type("edtPassword", "rose garden");
  click("btnSave");
  EXPECT_FALSE(defaultPasswordNoticeShown());

  click("btnDelete");
  EXPECT_EQ(queryText("SELECT COUNT(*) FROM Security"), "0");
  // The next fill of the list (a save) makes it again, with the default password.
  click("btnNew");
  leave("edtLoginID", "sam");
  click("btnSave");
  EXPECT_EQ(control<web::ComboBox>("cboLoginID").items(), (Texts{"Administrator", "sam"}));
  EXPECT_TRUE(session::verifyPassword("tulip", storedPassword("Administrator")));
  EXPECT_TRUE(defaultPasswordNoticeShown());
}

TEST_F(UsersPageTest, TheMinimumLengthIsTheSetting) {
  db().execute("INSERT INTO Security (LoginID,Password,Level) VALUES ('amy','plain','U')");
  user().Config.MinPasswordLength = 12;
  open<TfrmManageSecurity>();
  choose("cboLoginID", "amy");
  click("btnEdit");
  type("edtPassword", "eleven 1234");
  EXPECT_EQ(click("btnSave"), Texts{"Passwords must be at least 12 characters long."});
  EXPECT_EQ(storedPassword("amy"), "plain");
  type("edtPassword", "twelve 12345");
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_TRUE(session::verifyPassword("twelve 12345", storedPassword("amy")));
}

TEST_F(UsersPageTest, TheAdministratorsLevelIsSetBackAfterASave) {
  open<TfrmManageSecurity>();
  click("btnEdit");
  driver_.set("cboLevel", 3);  // "U"
  EXPECT_EQ(click("btnSave"), Texts{});
  EXPECT_EQ(queryText("SELECT Level FROM Security WHERE LoginID='Administrator'"), "A");
}

}  // namespace
}  // namespace pages::testing
