// The Calendar feeds page: the "Calendar feeds" token's life and the addresses it opens.
#include "pages/account/calendar_feeds_page.h"

#include <algorithm>
#include <vector>

#include "data/api_tokens.h"
#include "data/record_store.h"
#include "pages/account/feed_addresses.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

// Manages one API token with a fixed name and shows the calendar addresses built from its text.
// The text is known only right after creation and is held in tokenText_; the database serves to
// tell whether a token exists. Each button handler and a reload end in showState(), which derives
// captions, visible buttons and address fields from those two facts. makeToken() serves both
// creating and replacing, the latter after a confirmation.
TfrmCalendarFeeds::AddressField TfrmCalendarFeeds::addAddress(const std::string& name, const std::string& caption) {
  // The first three characters of the name are swapped for another prefix: "memAll" would give
  // "lblAll", "rgnAll" and "btnCopyAll". A name shorter than three characters makes substr throw.
  auto& label = rgnAddresses_.add<web::Label>("lbl" + name.substr(3), TranslateText(caption));
  auto& row = rgnAddresses_.add<web::Region>("rgn" + name.substr(3), web::Region::Layout::kRow);
  auto& text = row.add<web::Memo>(name, 1);
  text.setReadOnly(true).setCssClass("q-copy-text");
  label.setFor(text);
  row.add<web::Button>("btnCopy" + name.substr(3), TranslateText("Copy")).setCopySource(text);
  return {&label, &text};
}

TfrmCalendarFeeds::TfrmCalendarFeeds(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Calendar feeds"));
  rgnFeeds_.setCaption(TranslateText("Calendar feeds")).setCaptionHeading();
  lblFeedsIntro_.setCaption(
      TranslateText("Subscribe to these addresses in your calendar app to see the bookings there."));
  btnCreateFeedToken_.setCaption(TranslateText("Create feed token"));
  btnCreateFeedToken_.onClick([this] { btnCreateFeedTokenClick(); });
  btnReplaceFeedToken_.setCaption(TranslateText("Replace feed token"));
  btnReplaceFeedToken_.onClick([this] { btnReplaceFeedTokenClick(); });
  btnRevokeFeedToken_.setCaption(TranslateText("Revoke feed token"));
  btnRevokeFeedToken_.onClick([this] { btnRevokeFeedTokenClick(); });
  rgnAddresses_.setCssClass("q-feed-addresses");
  lblChooseResource_.setCaption(TranslateText("Resource:")).setFor(cboFeedResource_);
  std::vector<std::string> resources;
  // Taken by non-const reference so that a name the user may view can be moved into the list; the
  // others are left out.
  for (std::string& name : data::allResourceNames(*user_.DB)) {
    if (!session::viewResourceRefusal(user_, name)) resources.push_back(std::move(name));
  }
  // The first resource is chosen before showState() runs, which reads the choice to build the
  // resource addresses.
  cboFeedResource_.setItems(std::move(resources)).setItemIndex(0);
  cboFeedResource_.onChange([this] { cboFeedResourceChange(); });
  btnFeedsClose_.setCaption(TranslateText("Back to schedule"));
  btnFeedsClose_.setCancel(true).onClick([this] { showSchedule(session()); });
  showState();
}

void TfrmCalendarFeeds::onReload() {
  // Cleared first, so that showState() blanks the addresses and hides their region.
  tokenText_.clear();
  showState();
}

bool TfrmCalendarFeeds::hasToken() const {
  // The feed token is an ordinary API token recognised by its name, so one revoked on another page
  // counts as missing here.
  const std::vector<data::ApiToken> tokens = data::listApiTokens(*user_.DB, user_.Config.LoginID);
  return std::any_of(tokens.begin(), tokens.end(),
                     [](const data::ApiToken& token) { return token.name == kCalendarFeedTokenName; });
}

void TfrmCalendarFeeds::showState() {
  const bool exists = hasToken();
  // Without a token in the database the held text opens nothing, so it is dropped before the state
  // is worked out.
  if (!exists) tokenText_.clear();
  // Three cases follow: text known (show the addresses), token present but text unknown (offer a
  // replacement), and no token (offer creation).
  const bool known = !tokenText_.empty();
  if (known) {
    lblFeedState_.setCaption(TranslateText("Copy the addresses now: they will not be shown again."));
  } else if (exists) {
    lblFeedState_.setCaption(
        TranslateText("The feed token is shown only when it is made. Replace it to see the addresses again."));
  } else {
    lblFeedState_.setCaption(TranslateText("You have no feed token yet. Create one to get your feed addresses."));
  }
  btnCreateFeedToken_.setVisible(!exists);
  btnReplaceFeedToken_.setVisible(exists);
  btnRevokeFeedToken_.setVisible(exists);
  rgnAddresses_.setVisible(known);
  const std::string& origin = session().origin();
  const FeedAddress mine = feedAddress(origin, "/calendar/mine.ics", tokenText_);
  const FeedAddress all = feedAddress(origin, "/calendar/all.ics", tokenText_);
  // The order must match the fields in general_, which are filled by index, and general_ may hold
  // at most these four.
  const std::string texts[] = {mine.web, mine.webcal, all.web, all.webcal};
  for (std::size_t i = 0; i < general_.size(); ++i) general_[i].text->setText(known ? texts[i] : std::string());
  // The resource addresses depend on the token too, so they are refreshed along with the general
  // ones.
  cboFeedResourceChange();
}

void TfrmCalendarFeeds::cboFeedResourceChange() {
  const std::string resource = cboFeedResource_.text();
  // Without a token text or a chosen resource both fields are emptied, and the address built below
  // is not shown.
  const bool shown = !tokenText_.empty() && !resource.empty();
  const FeedAddress address = feedAddress(session().origin(), resourceFeedPath(resource), tokenText_);
  resource_[0].text->setText(shown ? address.web : std::string());
  resource_[1].text->setText(shown ? address.webcal : std::string());
}

bool TfrmCalendarFeeds::makeToken(bool replace) {
  // The old token goes first, since the new one takes the same name. The result is ignored: if
  // there was none to revoke, creation can still go ahead.
  if (replace) data::revokeApiTokenByName(*user_.DB, user_.Config.LoginID, kCalendarFeedTokenName);
  const data::ApiTokenCreation made =
      data::createApiToken(*user_.DB, user_.Config.LoginID, kCalendarFeedTokenName, user_.clock());
  if (!made.created()) {
    alert(made.refusal);
    // When replacing, the old token may already be gone, so the page is brought up to date after a
    // refusal as well.
    showState();
    return false;
  }
  // Set before showState(), which fills and reveals the addresses only when the text is present.
  tokenText_ = made.text;
  showState();
  setFocus(*general_[0].text);
  return true;
}

// Needs no confirmation, as no existing token is revoked.
void TfrmCalendarFeeds::btnCreateFeedTokenClick() { makeToken(false); }

void TfrmCalendarFeeds::btnReplaceFeedTokenClick() {
  confirm(TranslateText("Replace the feed token? Calendars subscribed with the old addresses stop updating."),
          [this] { makeToken(true); });
}

void TfrmCalendarFeeds::btnRevokeFeedTokenClick() {
  confirm(TranslateText("Revoke the feed token? Calendars subscribed with its addresses stop updating."), [this] {
    // False is reported as no token to revoke, for instance when it was removed elsewhere while
    // the question was open; the page is refreshed either way.
    if (!data::revokeApiTokenByName(*user_.DB, user_.Config.LoginID, kCalendarFeedTokenName)) {
      alert(TranslateText("You have no feed token to revoke."));
    }
    tokenText_.clear();
    showState();
  });
}

}  // namespace pages
