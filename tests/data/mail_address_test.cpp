// The two mail-address checks.
#include "data/mail_address.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(IsInvalidEMail, RefusesWhatTheContactsPageMustNotStore) {
  struct Case {
    const char* text;
    bool invalid;
  };
  const Case cases[] = {
      {"a@b.cd", false},           {"first.last@mail.example.org", false},
      {"a@b.", true},              {"@b.cd", true},
      {"a@b.cd.", true},           {"a@b.c.d.", true},  // a dot ends the domain
      {"a@b.c.de", false},
      {"a@.cd", true},             {"a @b.cd", true},
      {"", true},                  {"   ", true},
      {"ab.cd", true},             {"a@", true},
      {"a@b@c.de", true},          {"a@b", true},
      {"a@bc", true},              {"a..b@c.de", true},
      {"a(b)@c.de", true},         {"a@[1.2.3.4]", true},
      {"a:b@c.de", true},          {"m\xC3\xBCller@c.de", true},   // ü
      {"M\xC3\x9Cller@c.de", true},  // Ü folds onto ü
      {"stra\xC3\x9F" "e@c.de", true},  // ß
      {"a@\xC3\xA9", true},        // a one-character domain, counted in characters
  };
  for (const Case& c : cases) EXPECT_EQ(IsInvalidEMail(c.text), c.invalid) << c.text;
}

TEST(IsValidEMailAddress, AcceptsOnlyPlainAddresses) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"a@b.cd", true},     {"a@b.c", false},       {"a@bc.d", false},   {"first_last-1@mail.example.org", true},
      {"@bb.cd", false},    {"a@b..cd", false},     {"ab.cd", false},    {"a@b.cd@e", false},
      {"a b@c.de", false},  {"m\xC3\xBCller@c.de", false}, {"a@bcde", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEMailAddress(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace data
