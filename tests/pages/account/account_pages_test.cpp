// The API tokens and Calendar feeds pages: a token's text shown once, revoking with the
// rights checked at the event, and feed addresses that carry a working token.
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "../admin/admin_page_fixture.h"
#include "data/api_tokens.h"
#include "pages/account/api_tokens_page.h"
#include "pages/account/calendar_feeds_page.h"

namespace pages::testing {
namespace {

// Drives the two token pages through events as a browser would and checks the outcome against the
// data layer. openAs() sets the login and level before it shows the page, then loads it.
// tokenFor() creates tokens without going through a page, and identityOf() tells whether a text
// still authenticates, which is how the tests prove that a token works or has been revoked.
// tokensIn() searches answers and pages for anything shaped like a token, so a leak is caught
// wherever it appears. The fixture's constructor adds amy and bob, the two logins these tests use.
class AccountPagesTest : public AdminPageTest {
 protected:
  AccountPagesTest() {
    db().execute("INSERT INTO Security (LoginID,Password,Level) VALUES ('amy','x','U'),('bob','x','U')");
  }
  template <class T>
  void openAs(const std::string& login, const std::string& level) {
    logInAs(login, level);
    driver_.session().show<T>();
    driver_.load();
  }
  std::string tokenFor(const std::string& login, const std::string& name) {
    return data::createApiToken(db(), login, name, user().clock()).text;
  }
  std::optional<data::ApiTokenIdentity> identityOf(const std::string& text) {
    return data::authenticateApiToken(db(), text, user().clock());
  }
  // Every token text in `text` (an answer or a page).
  std::string memo(const std::string& name) { return control<web::Memo>(name).text(); }
  static std::vector<std::string> tokensIn(const std::string& text) {
    // Compiled once and shared by all calls. A token that occurs twice is found twice, so a size
    // of 1 means it was shown exactly once.
    static const std::regex kToken("qvt_[0-9a-f]{64}");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), kToken), end; it != end; ++it) found.push_back(it->str());
    return found;
  }
};

TEST_F(AccountPagesTest, ANewTokenIsShownWithItsAnswerOnlyAndNeverAgain) {
  openAs<TfrmApiTokens>("amy", "U");
  type("edtTokenName", "door panel");
  const web::testing::EventResult made = driver_.fire("btnCreateToken");
  EXPECT_EQ(made.alerts, Texts{});
  // The whole answer is searched, not just the control meant to show the token, so a second copy
  // elsewhere would raise the count.
  const std::vector<std::string> shown = tokensIn(made.answer.dump());
  ASSERT_EQ(shown.size(), 1u);
  // Authenticating with the text read from the answer proves that it is the complete, usable token
  // and that it belongs to the login that asked.
  const auto identity = identityOf(shown[0]);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->loginId, "amy");
  EXPECT_EQ(identity->tokenName, "door panel");

  // A reload lists the token by name, without its text.
  const std::string reloaded = driver_.load();
  EXPECT_NE(reloaded.find("door panel"), std::string::npos);
  // Texts{} is the empty list: the page has no token text anywhere, hidden controls included if
  // they are rendered.
  EXPECT_EQ(tokensIn(reloaded), Texts{});
  EXPECT_FALSE(control<web::Region>("rgnFreshToken").visible());

  // The data layer's refusal of a second token of that name reaches the user as it is.
  type("edtTokenName", "door panel");
  const web::testing::EventResult again = driver_.fire("btnCreateToken");
  ASSERT_EQ(again.alerts.size(), 1u);
  EXPECT_NE(again.alerts[0].find("door panel"), std::string::npos) << again.alerts[0];
  EXPECT_EQ(tokensIn(again.answer.dump()), Texts{});
  // The refused attempt left nothing behind; the first token is still the only one.
  EXPECT_EQ(data::listApiTokens(db(), "amy").size(), 1u);
}

TEST_F(AccountPagesTest, RevokingAsksFirstAndStopsTheToken) {
  const std::string text = tokenFor("amy", "bot");
  openAs<TfrmApiTokens>("amy", "U");
  EXPECT_EQ(control<web::ComboBox>("cboRevokeToken").items(), Texts{"bot"});
  driver_.set("cboRevokeToken", 0);
  // The click only asks. Nothing is revoked until answer() delivers the user's reply, so the token
  // has to survive a "no".
  ASSERT_TRUE(driver_.fire("btnRevokeToken").confirmation);
  driver_.answer(false);
  EXPECT_TRUE(identityOf(text));

  driver_.set("cboRevokeToken", 0);
  driver_.fire("btnRevokeToken");
  EXPECT_EQ(driver_.answer(true).alerts, Texts{});
  EXPECT_FALSE(identityOf(text));
  // That was amy's only token, so the page falls back to its note for an empty list.
  EXPECT_TRUE(control<web::Label>("lblNoTokens").visible());
}

TEST_F(AccountPagesTest, OnlyAnAdministratorSeesAndRevokesAnotherLoginsToken) {
  struct Case {
    const char* level;
    bool demotedAfterOpening;  // the level drops to "U" while the page is open
    bool seesBob;
    bool revokesBob;
  };
  // Level "S" fares like "U": only "A" reaches another login's tokens. The last case opens the
  // page with "A" and so sees bob's token, but has lost the right by the time it revokes.
  const Case cases[] = {{"U", false, false, false},
                        {"S", false, false, false},
                        {"A", false, true, true},
                        {"A", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + (c.demotedAfterOpening ? " demoted" : ""));
    // Each case starts from an empty table, so the row counts below do not include tokens of the
    // case before.
    db().execute("DELETE FROM ApiTokens");
    tokenFor("amy", "mine");
    const std::string bobs = tokenFor("bob", "bobs");
    openAs<TfrmApiTokens>("amy", c.level);
    const Texts choices = control<web::ComboBox>("cboRevokeToken").items();
    EXPECT_EQ(control<web::DataGrid>("grdTokens").rows().size(), c.seesBob ? 2u : 1u);
    EXPECT_EQ(tokensIn(driver_.load()), Texts{});
    // Changes the level in the running session without reopening the page. The list still offers
    // bob's token, so only a check made at the event itself can refuse.
    if (c.demotedAfterOpening) user().Config.AccessLevel = "U";
    // The entry of bob's token, or one past the list as a forged event would post it.
    const auto at = std::find(choices.begin(), choices.end(), "bobs (bob)");
    // When the entry is missing, std::find() returns the end and the index equals the size of the
    // list: with amy's single token that is 1, where 0 is the only valid entry.
    driver_.set("cboRevokeToken", static_cast<int>(at - choices.begin()));
    const web::testing::EventResult asked = driver_.fire("btnRevokeToken");
    // A refusal may come before any question, and then there is nothing to answer.
    if (asked.confirmation) driver_.answer(true);
    EXPECT_EQ(identityOf(bobs).has_value(), !c.revokesBob);
    // amy's own token survives every case, so an index past the list must not fall back to one of
    // her entries.
    EXPECT_EQ(data::listApiTokens(db(), "amy").size(), 1u);
  }
}

TEST_F(AccountPagesTest, FeedAddressesCarryAWorkingTokenAndTheEncodedResourceName) {
  // The second name holds a blank and two accented letters as UTF-8 bytes. In a path the blank
  // must become %20 and the bytes C3 89 and C3 A9 become %C3%89 and %C3%A9.
  db().execute("INSERT INTO Resources (Resource,Active) VALUES ('Annex',?),('Salle \xC3\x89t\xC3\xA9 2',?)",
               {true, true});
  // The addresses expected below start with this origin, so it is set before the page opens.
  driver_.session().setOrigin("https://rooms.example.org");
  openAs<TfrmCalendarFeeds>("amy", "U");
  EXPECT_FALSE(control<web::Region>("rgnAddresses").visible());
  EXPECT_TRUE(control<web::Button>("btnCreateFeedToken").visible());

  driver_.fire("btnCreateFeedToken");
  choose("cboFeedResource", "Salle \xC3\x89t\xC3\xA9 2");
  const std::string mine = memo("memFeedMine");
  const std::string prefix = "https://rooms.example.org/calendar/mine.ics?token=";
  // Has to hold before the token is cut off behind the prefix: substr() throws when the text is
  // shorter than that.
  ASSERT_EQ(mine.substr(0, prefix.size()), prefix);
  const std::string token = mine.substr(prefix.size());
  const auto identity = identityOf(token);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->loginId, "amy");
  EXPECT_EQ(identity->tokenName, "Calendar feeds");
  // Differs from the https address in its scheme alone; the same token serves every address on the
  // page.
  EXPECT_EQ(memo("memFeedMineWebcal"), "webcal://rooms.example.org/calendar/mine.ics?token=" + token);
  EXPECT_EQ(memo("memFeedAll"), "https://rooms.example.org/calendar/all.ics?token=" + token);
  EXPECT_EQ(memo("memFeedResource"),
            "https://rooms.example.org/calendar/resource/Salle%20%C3%89t%C3%A9%202.ics?token=" + token);
  EXPECT_EQ(memo("memFeedResourceWebcal"),
            "webcal://rooms.example.org/calendar/resource/Salle%20%C3%89t%C3%A9%202.ics?token=" + token);

  // After a reload the token is no longer shown; replacing it stops the old addresses.
  EXPECT_EQ(tokensIn(driver_.load()), Texts{});
  EXPECT_FALSE(control<web::Region>("rgnAddresses").visible());
  ASSERT_TRUE(driver_.fire("btnReplaceFeedToken").confirmation);
  driver_.answer(true);
  // "token=" is six characters long, so the cut starts at the first character of the new token.
  const std::string replaced = memo("memFeedAll").substr(memo("memFeedAll").find("token=") + 6);
  // Replacing both ends the old token and issues a new one; checking only the new one would miss
  // an old address that still works.
  EXPECT_FALSE(identityOf(token));
  EXPECT_TRUE(identityOf(replaced));

  ASSERT_TRUE(driver_.fire("btnRevokeFeedToken").confirmation);
  driver_.answer(true);
  EXPECT_FALSE(identityOf(replaced));
  // Revoking leads back to the state the page opened in: a button to create a token and no
  // addresses.
  EXPECT_TRUE(control<web::Button>("btnCreateFeedToken").visible());
  EXPECT_FALSE(control<web::Region>("rgnAddresses").visible());
}

}  // namespace
}  // namespace pages::testing
