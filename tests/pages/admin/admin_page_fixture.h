// A logged-in session on a migrated database for the administration page tests, with a
// second connection to look at what the pages wrote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../user_page_test.h"
#include "db/connection.h"
#include "db/open.h"
#include "pages/schedule/main_page.h"
#include "web/controls.h"

namespace pages::testing {

using Texts = std::vector<std::string>;

class AdminPageTest : public UserPageTest {
 protected:
  AdminPageTest() : db_(db::open(databasePath())) {}

  std::string databasePath() const { return (home_.path() / "Data" / "PL.sqlite").string(); }
  db::Connection& db() { return *db_; }
  web::Page& page() { return driver_.page(); }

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

  std::unique_ptr<db::Connection> db_;
};

}  // namespace pages::testing
