// Sessions of the real pages kept by a session registry: a browser at the login page holds
// no database connection, and a login whose password or level changes is signed out of its
// other sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "db/open.h"
#include "pages/admin/users_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/schedule/change_password_page.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "session/password_hash.h"
#include "support/session_home.h"
#include "web/session_registry.h"
#include "web/testing/page_driver.h"

namespace pages {
namespace {

using web::testing::PageDriver;

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class SessionRights : public ::testing::Test {
 protected:
  SessionRights()
      : registry_(home_.clock(), web::SessionLimits{}, userSessionFactory(home_.environment()), showFirstPage, {}) {}

  void addLogin(const std::string& login, const std::string& password, const std::string& level) {
    db::open((home_.path() / "Data" / "PL.sqlite").string())
        ->execute("INSERT INTO Security (LoginID, Password, Level) VALUES (?, ?, ?)",
                  {login, session::hashPassword(password), level});
  }
  // A new browser at the login page.
  PageDriver& arrive() {
    browsers_.push_back(std::make_unique<PageDriver>(registry_.create()));
    browsers_.back()->load();
    return *browsers_.back();
  }
  // A new browser logged in as `login`, at the schedule page.
  PageDriver& signIn(const std::string& login, const std::string& password) {
    PageDriver& browser = arrive();
    browser.set("cboLogin", browser.control<web::ComboBox>("cboLogin").indexOf(login));
    browser.set("edtPassword", password);
    EXPECT_EQ(browser.fire("btnOK").alerts, std::vector<std::string>{});
    EXPECT_NE(dynamic_cast<TfrmMain*>(&browser.page()), nullptr);
    return browser;
  }

  session_testing::SessionHome home_;
  web::SessionRegistry registry_;
  std::vector<std::unique_ptr<PageDriver>> browsers_;
};

TEST_F(SessionRights, BrowsersAtTheLoginPageHoldNoDatabaseConnection) {
  addLogin("amy", "pw", "U");
  arrive();  // the shared logins table makes its one connection
  const std::size_t before = openDescriptors();
  for (int i = 0; i < 100; ++i) {
    PageDriver& browser = arrive();
    ASSERT_EQ(browser.control<web::ComboBox>("cboLogin").items(), (std::vector<std::string>{"Administrator", "amy"}));
  }
  // A failed login reads the login through the shared table as well.
  PageDriver& guesser = arrive();
  guesser.set("edtPassword", "guess");
  EXPECT_EQ(guesser.fire("btnOK").alerts, std::vector<std::string>{"Invalid password"});
  EXPECT_LE(openDescriptors(), before + 2);

  // The measure sees a connection when there is one: a login works on its own.
  signIn("amy", "pw");
  EXPECT_GT(openDescriptors(), before);
}

TEST_F(SessionRights, AChangedPasswordSignsTheLoginOutOfItsOtherSessions) {
  addLogin("amy", "old", "U");
  addLogin("bob", "pw", "U");
  PageDriver& changing = signIn("amy", "old");
  PageDriver& amyElsewhere = signIn("amy", "old");
  PageDriver& bob = signIn("bob", "pw");
  PageDriver& anonymous = arrive();

  changing.show<TfrmChangePassword>();
  changing.set("edtOldPassword", "old");
  changing.set("edtNewPassword", "a new one");
  changing.set("edtNewPassword2", "a new one");
  EXPECT_EQ(changing.fire("OKBtn").alerts, std::vector<std::string>{"Password changed."});
  EXPECT_TRUE(amyElsewhere.ended());
  EXPECT_FALSE(changing.ended());
  EXPECT_FALSE(bob.ended());
  EXPECT_FALSE(anonymous.ended());
  EXPECT_EQ(registry_.size(), 3u);
}

TEST_F(SessionRights, TheUsersPageSignsOutALoginWhosePasswordOrLevelChanges) {
  struct Case {
    const char* what;
    std::string password;  // typed in the password box; empty keeps the stored one
    int level;             // index in the level pull-down: "", "A", "S", "U"
    bool remove;           // Delete instead of Edit and Save
    bool signedOut;
  };
  const std::vector<Case> cases{
      {"new password", "fresh as daisies", 3, false, true},
      {"new level", "", 2, false, true},
      {"level empty, which is U as before", "", 0, false, false},
      {"colour only", "", 3, false, false},
      {"deleted", "", 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addLogin("amy", "pw", "U");
    PageDriver& amy = signIn("amy", "pw");
    PageDriver& admin = signIn("Administrator", "tulip");
    admin.show<TfrmManageSecurity>();
    admin.set("cboLoginID", admin.control<web::ComboBox>("cboLoginID").indexOf("amy"));
    admin.fire("cboLoginID", "change");
    if (c.remove) {
      admin.fire("btnDelete");
    } else {
      admin.fire("btnEdit");
      admin.set("edtPassword", c.password);
      admin.set("cboLevel", c.level);
      admin.set("cboColor", "7");
      EXPECT_EQ(admin.fire("btnSave").alerts, std::vector<std::string>{});
    }
    EXPECT_EQ(amy.ended(), c.signedOut);
    EXPECT_FALSE(admin.ended());
    registry_.endAll("next case");
    db::open((home_.path() / "Data" / "PL.sqlite").string())->execute("DELETE FROM Security WHERE LoginID='amy'");
  }
}

// The data manager edits the Security table directly: a login whose row changes there, or
// goes, is signed out as well.
TEST_F(SessionRights, TheDataManagerSignsOutALoginWhoseRowChanges) {
  addLogin("amy", "pw", "U");
  PageDriver& amy = signIn("amy", "pw");
  PageDriver& admin = signIn("Administrator", "tulip");
  admin.show<TfrmTables>();
  const auto& tables = admin.control<web::RadioGroup>("rgTableList").items();
  admin.set("rgTableList", static_cast<int>(std::find(tables.begin(), tables.end(), "Security") - tables.begin()));
  admin.fire("rgTableList");
  const auto field = [&admin](const std::string& column) {
    for (int i = 0; i < 16; ++i) {
      if (admin.control<web::Label>("lblDetail" + std::to_string(i)).caption() == column + ":") {
        return "edtDetail" + std::to_string(i);
      }
    }
    ADD_FAILURE() << "no field for " << column;
    return std::string();
  };
  const auto navigate = [&admin](const std::string& button) {
    return admin.fire("DBNavigator1", "click", {{"button", button}}).alerts;
  };
  navigate("last");
  ASSERT_EQ(admin.control<web::Edit>(field("LoginID")).text(), "amy");
  navigate("edit");
  admin.set(field("Level"), "S");
  EXPECT_EQ(navigate("post"), std::vector<std::string>{});
  EXPECT_TRUE(amy.ended());
  EXPECT_FALSE(admin.ended());

  PageDriver& again = signIn("amy", "pw");
  navigate("delete");
  EXPECT_TRUE(again.ended());
  EXPECT_FALSE(admin.ended());
}

}  // namespace
}  // namespace pages
