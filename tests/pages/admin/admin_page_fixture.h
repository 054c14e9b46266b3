// A logged-in session on a migrated database for the administration page tests, with a
// second connection to look at what the pages wrote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/open.h"
#include "pages/schedule/main_page.h"
#include "pages/user_session_state.h"
#include "support/session_home.h"
#include "web/controls.h"
#include "web/testing/page_driver.h"

namespace pages::testing {

using Texts = std::vector<std::string>;

class AdminPageTest : public ::testing::Test {
 protected:
  AdminPageTest() : driver_(userSessionFactory(home_.environment())), db_(db::open(databasePath())) {}

  std::string databasePath() const { return (home_.path() / "Data" / "PL.sqlite").string(); }
  db::Connection& db() { return *db_; }
  session::TIWUserSession& user() { return driver_.session().state<UserSessionState>().user(); }
  web::Page& page() { return driver_.page(); }
  template <class T>
  bool showing() {
    return dynamic_cast<T*>(&driver_.page()) != nullptr;
  }
  template <class T>
  T& control(const std::string& name) {
    return driver_.control<T>(name);
  }

  void logInAs(const std::string& login, const std::string& level) {
    user().Config.LoginID = login;
    user().Config.AccessLevel = level;
  }
  // Shows page T as the Administrator would open it; returns the alerts of opening.
  template <class T>
  Texts open(const std::string& level = "A") {
    logInAs("Administrator", level);
    driver_.session().show<T>();
    Texts alerts = driver_.session().outbox().alerts;
    driver_.load();
    return alerts;
  }

  // Fires an event; returns its alerts.
  Texts click(const std::string& name) { return driver_.fire(name).alerts; }
  Texts type(const std::string& name, const std::string& text) {
    driver_.set(name, text);
    return {};
  }
  // Types into a key box and leaves it.
  Texts leave(const std::string& name, const std::string& text) {
    driver_.set(name, text);
    return driver_.fire(name, "exit").alerts;
  }
  // Chooses an entry of a pull-down by its text and posts the change.
  Texts choose(const std::string& name, const std::string& entry) {
    driver_.set(name, control<web::ComboBox>(name).indexOf(entry));
    return driver_.fire(name, "change").alerts;
  }
  std::string text(const std::string& edit) { return control<web::Edit>(edit).text(); }
  std::string queryText(const std::string& sql) { return db().queryValue(sql).asText(); }

  session_testing::SessionHome home_;
  web::testing::PageDriver driver_;
  std::unique_ptr<db::Connection> db_;
};

}  // namespace pages::testing
