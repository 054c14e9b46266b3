// The pull-down lists in key order, and the built-in Administrator login.
#include "data/lists.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace data::testing {
namespace {

using Names = std::vector<std::string>;

// Fills the lookup tables and compares the lists read from them. LoginList() also writes: it adds
// a missing Administrator and puts that login's level right, so its tests look at the Security row
// afterwards. The hasher only puts a prefix before the password, which lets a test see that the
// stored text went through it.
class Lists : public LookupTest {
 protected:
  PasswordHasher hasher = [](std::string_view password) { return "hashed:" + std::string(password); };
};

TEST_P(Lists, ListsAreInKeyOrder) {
  // Inserted out of order, so a list in insertion order would fail.
  for (const char* name : {"b", "A", "a", "B"}) {
    db().execute("INSERT INTO Categories (Category,Description) VALUES (?,?)", {name, std::string("d") + name});
    db().execute("INSERT INTO Contacts (Name) VALUES (?)", {name});
    db().execute("INSERT INTO Topics (Topic) VALUES (?)", {name});
    db().execute("INSERT INTO Status (Status,Description) VALUES (?,?)", {name, std::string("z") + name});
  }
  // Capitals sort before small letters on every backend, not "A", "a", "B", "b".
  const Names sorted{"A", "B", "a", "b"};
  EXPECT_EQ(CategoryList(db()), sorted);
  EXPECT_EQ(ContactList(db()), sorted);
  EXPECT_EQ(TopicList(db()), sorted);
  EXPECT_EQ(StatusList(db()), sorted);
  EXPECT_EQ(StatusDescriptionList(db()), (Names{"zA", "zB", "za", "zb"}));
}

TEST_P(Lists, LoginListOnAnEmptyTableAddsTheAdministrator) {
  // Set before the first LoginList() call, since that call stores the password.
  config().DefaultAdminPassword = "tulip";
  EXPECT_EQ(LoginList(db(), config(), hasher), Names{"Administrator"});
  EXPECT_EQ(db().queryValue("SELECT Password FROM Security WHERE LoginID='Administrator'").asText(), "hashed:tulip");
  EXPECT_EQ(db().queryValue("SELECT Level FROM Security WHERE LoginID='Administrator'").asText(), "A");
  // The second call finds the row and adds no other.
  EXPECT_EQ(LoginList(db(), config(), hasher), Names{"Administrator"});
}

TEST_P(Lists, LoginListRestoresTheAdministratorLevel) {
  // The row exists with the wrong level, so only Level changes to "A"; the password "kept" must
  // survive.
  db().execute("INSERT INTO Security (LoginID,Password,Level) VALUES (?,?,?)", {"Administrator", "kept", "U"});
  db().execute("INSERT INTO Security (LoginID,Password,Level) VALUES (?,?,?)", {"ann", "x", "U"});
  EXPECT_EQ(LoginList(db(), config(), hasher), (Names{"Administrator", "ann"}));
  EXPECT_EQ(db().queryValue("SELECT Level FROM Security WHERE LoginID='Administrator'").asText(), "A");
  EXPECT_EQ(db().queryValue("SELECT Password FROM Security WHERE LoginID='Administrator'").asText(), "kept");
}

QUORVAL_ON_ALL_BACKENDS(Lists);

}  // namespace
}  // namespace data::testing
