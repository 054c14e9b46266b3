// The fixture the page tests share: one user session on a fresh home, driven in process,
// with the page it shows and that page's controls at hand.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "support/session_home.h"
#include "web/testing/page_driver.h"

namespace pages::testing {

// Members are public so that tables of cases can arrange a page through the fixture.
class UserPageTest : public ::testing::Test {
 public:
  UserPageTest() : driver_(userSessionFactory(home_.environment())) {}

  session::TIWUserSession& user() { return driver_.session().state<UserSessionState>().user(); }
  // Whether the session's current page is a T.
  template <class T>
  bool showing() {
    return dynamic_cast<T*>(&driver_.page()) != nullptr;
  }
  // The current page's control `name`; throws when it has none of that name and type.
  template <class T>
  T& control(const std::string& name) {
    return driver_.control<T>(name);
  }

  session_testing::SessionHome home_;
  web::testing::PageDriver driver_;
};

}  // namespace pages::testing
