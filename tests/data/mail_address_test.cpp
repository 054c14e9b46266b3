// The mail-address checks and the strict reading of recipient texts.
#include "data/mail_address.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// Runs tables of texts through two address checks, the recipient and mailbox parsers, and the two
// functions that make text fit for a header or a message. The parsers work on whole entries: one
// that is not exactly one address is refused, not repaired. A control character spoils its entry
// in the parsers, becomes a blank in a header value and is written out as an escape by
// shownText().
TEST(IsInvalidEMail, RefusesWhatTheContactsPageMustNotStore) {
  struct Case {
    const char* text;
    bool invalid;
  };
  // The check wants one "@", a dot inside the domain but not at either end, and no letters such as
  // ü or ß. The "stra" literal is split because a hex escape would take the following "e" as
  // another digit.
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

using Addresses = std::vector<std::string>;

TEST(ParseRecipients, OneAddressPerEntryAndNothingElse) {
  struct Case {
    std::string text;
    Addresses addresses;
    std::size_t refused;  // entries that looked like addresses but are not one each
  };
  // One character more than the 64 that SMTP allows before the "@".
  const std::string longLocal(65, 'a');
  const std::vector<Case> cases = {
      {"", {}, 0},
      {"ann@example.org", {"ann@example.org"}, 0},
      {" ann@example.org ; bob@example.org,carl@example.org ",
       {"ann@example.org", "bob@example.org", "carl@example.org"},
       0},
      {"Ann Lee <ann@example.org>, \"Lee, Bob\" <bob@example.org>", {"ann@example.org", "bob@example.org"}, 0},
      {"\"Lee; Bob \\\"B\\\"\" <bob@example.org>;<carl@example.org>", {"bob@example.org", "carl@example.org"}, 0},
      {"Ann,Bob Lee,,;", {}, 0},  // names, not addresses: passed over quietly
      {"ann@example.org;ANN@Example.org", {"ann@example.org"}, 0},
      {"ann@localhost, o'neil+rooms@mail-1.example.org", {"ann@localhost", "o'neil+rooms@mail-1.example.org"}, 0},
      {"bad address@example.org; <>; ok@example.org", {"ok@example.org"}, 2},
      // Line breaks and other control characters: never an address, wherever
      // they are.
      {"ann@example.org\r\nRCPT TO:<eve@evil.example>", {}, 1},
      {"ann@example.org\r\n", {}, 1},
      {"ann@example.org\n, bob@example.org", {"bob@example.org"}, 1},
      {"Ann\r\nBcc: eve", {}, 1},
      {"Ann\tLee <ann@example.org>", {}, 1},
      {"ann@exa\x7Fmple.org", {}, 1},
      // More than one address in an entry.
      {"ann@example.org bob@example.org", {}, 1},
      {"Ann <ann@example.org> <bob@example.org>", {}, 1},
      {"Ann <ann@example.org>bob@example.org", {}, 1},
      {"ann@example.org <bob@example.org>", {}, 1},
      {"\"ann@example.org\" <bob@example.org>", {"bob@example.org"}, 0},  // a quoted name may hold anything printable
      {"a@b@example.org", {}, 1},
      // Not an address.
      {"Ann <ann@example.org", {}, 1},
      {"ann@example.org>", {}, 1},
      {"\"Ann <ann@example.org>", {}, 1},
      {".ann@example.org; ann.@example.org; a..b@example.org", {}, 3},
      {"ann@-example.org; ann@example..org; ann@example.org.; ann@; "
       "@example.org",
       {},
       5},
      {"ann@[127.0.0.1]; \"a b\"@example.org; ann(x)@example.org", {}, 3},
      {"m\xC3\xBCller@example.org", {}, 1},
      {longLocal + "@example.org", {}, 1},
  };
  for (const Case& c : cases) {
    const RecipientList list = parseRecipients(c.text);
    // shownText() keeps line breaks in a case from breaking up the failure message.
    EXPECT_EQ(list.addresses, c.addresses) << shownText(c.text);
    EXPECT_EQ(list.refused.size(), c.refused) << shownText(c.text);
  }
}

TEST(ParseMailbox, KeepsTheNameBesideTheAddress) {
  const auto named = parseMailbox(" \"Lee, Bob\" <bob@example.org> ");
  // Stops the test here on an empty result, since the next lines dereference it.
  ASSERT_TRUE(named);
  // The quotes and outer blanks are gone, and the comma inside the quotes did not end the entry.
  EXPECT_EQ(named->name, "Lee, Bob");
  EXPECT_EQ(named->address, "bob@example.org");
  const auto plain = parseMailbox("booking@example.org");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "");
  // The address in brackets is good by itself, but the line break before it refuses the whole
  // text.
  EXPECT_FALSE(parseMailbox("Booking\r\nBcc: eve@evil.example <booking@example.org>"));
}

TEST(MailHeaderText, EveryHeaderValueIsOneLine) {
  // Each run of control characters becomes a single blank, also at the end: "\n\n\r\n" gives one
  // blank, and a final "\r" leaves one behind. Bytes of UTF-8 letters pass unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Room 1 booked", "Room 1 booked"},
      {"Budget\r\nBcc: eve@evil.example", "Budget Bcc: eve@evil.example"},
      {"Budget\n\n\r\nX-Injected: 1", "Budget X-Injected: 1"},
      {"a\tb\x01"
       "c\x7F",
       "a b c "},
      {"R\xC3\xA9union\r", "R\xC3\xA9union "},
      {"", ""},
  };
  for (const auto& [text, clean] : cases) EXPECT_EQ(mailHeaderText(text), clean) << shownText(text);
}

TEST(ShownText, ControlCharactersAreWrittenOutAndLongTextsCut) {
  // CR and LF get their short escapes, other control characters two hex digits.
  EXPECT_EQ(shownText("a\r\nb\x01"), "a\\r\\nb\\x01");
  EXPECT_EQ(shownText("abcdef", 4), "abcd...");
  // The limit counts bytes. The é takes bytes three and four, so a limit of 3 would split it and
  // the text is cut after "ab".
  EXPECT_EQ(shownText("ab\xC3\xA9"
                      "cd",
                      3),
            "ab...")
      << "a character is never cut in two";
}

}  // namespace
}  // namespace data
