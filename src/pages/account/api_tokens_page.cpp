// The API tokens page: create, list and revoke, with the rights checked at every event.
#include "pages/account/api_tokens_page.h"

#include <algorithm>
#include <string>

#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/user_session.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// Lets a user create, list and revoke API tokens, with times cut to the first 16 characters of
// their ISO text, which drops the seconds. The constructor wires the buttons and fills the list;
// fillList() loads shown_ and the pull-down together, so a chosen index leads back to a token.
// Creating puts the new text in a read-only field that a reload empties. Revoking passes through a
// confirmation, after which revoke() checks the rights again before it deletes.
std::string minutes(const util::DateTime& time) { return time.iso().substr(0, 16); }

}  // namespace

TfrmApiTokens::TfrmApiTokens(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("API tokens"));
  rgnTokens_.setCaption(TranslateText("API tokens")).setCaptionHeading();
  lblTokensIntro_.setCaption(TranslateText("A program signs in with a token and acts with its login's rights."));
  rgnNewToken_.setCaption(TranslateText("New token"));
  lblTokenName_.setCaption(TranslateText("Name:")).setFor(edtTokenName_);
  edtTokenName_.setMaxLength(static_cast<int>(data::kMaxApiTokenName));
  btnCreateToken_.setCaption(TranslateText("Create token"));
  btnCreateToken_.setDefault(true).onClick([this] { btnCreateTokenClick(); });

  rgnFreshToken_.setCaption(TranslateText("Your new token")).setCssClass("q-fresh-token");
  lblFreshToken_.setCaption(TranslateText("Token:")).setFor(memFreshToken_);
  memFreshToken_.setReadOnly(true).setCssClass("q-copy-text");
  btnCopyToken_.setCaption(TranslateText("Copy")).setCopySource(memFreshToken_);
  lblFreshNote_.setCaption(TranslateText("Copy it now: it will not be shown again."));
  // The page starts without a new token; this region appears once btnCreateTokenClick() has
  // succeeded.
  hideNewToken();

  lblNoTokens_.setCaption(TranslateText("No tokens."));
  lblRevokeToken_.setCaption(TranslateText("Token to revoke:")).setFor(cboRevokeToken_);
  btnRevokeToken_.setCaption(TranslateText("Revoke"));
  btnRevokeToken_.onClick([this] { btnRevokeTokenClick(); });
  btnTokensClose_.setCaption(TranslateText("Back to schedule"));
  btnTokensClose_.setCancel(true).onClick([this] { showSchedule(session()); });
  fillList();
  setFocus(edtTokenName_);
}

void TfrmApiTokens::onReload() {
  hideNewToken();
  fillList();
}

// Compared at each call rather than stored, so a changed level takes effect at the next event.
bool TfrmApiTokens::seesAllTokens() const { return user_.Config.AccessLevel == "A"; }

std::vector<data::ApiToken> TfrmApiTokens::visibleTokens() const {
  return seesAllTokens() ? data::listAllApiTokens(*user_.DB) : data::listApiTokens(*user_.DB, user_.Config.LoginID);
}

void TfrmApiTokens::fillList() {
  // The rows and choices below are built from shown_ in its order; btnRevokeTokenClick() relies on
  // that to turn an index into a token.
  shown_ = visibleTokens();
  const bool all = seesAllTokens();
  rgnTokenList_.setCaption(TranslateText(all ? "Tokens of every login" : "Your tokens"));
  std::vector<std::string> columns;
  if (all) columns.push_back(TranslateText("Login"));
  for (const char* title : {"Name", "Created", "Last used"}) columns.push_back(TranslateText(title));
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> choices;
  for (const data::ApiToken& token : shown_) {
    std::vector<std::string> row;
    // The login cell depends on the same flag as the login column, which keeps cells and titles
    // aligned.
    if (all) row.push_back(token.loginId);
    row.push_back(token.name);
    row.push_back(minutes(token.created));
    row.push_back(token.lastUsed ? minutes(*token.lastUsed) : TranslateText("Never"));
    rows.push_back(std::move(row));
    // For an administrator the login is added, as in "backup (ann)", so that equal names under
    // different logins can be told apart.
    choices.push_back(all ? token.name + " (" + token.loginId + ")" : token.name);
  }
  grdTokens_.setColumns(std::move(columns)).setPageSize(0).setRows(std::move(rows));
  grdTokens_.setVisible(!shown_.empty());
  lblNoTokens_.setVisible(shown_.empty());
  rgnRevoke_.setVisible(!shown_.empty());
  cboRevokeToken_.setItems(std::move(choices));
}

void TfrmApiTokens::hideNewToken() {
  // Emptied as well as hidden, so the control does not keep the token's text.
  memFreshToken_.setText("");
  rgnFreshToken_.setVisible(false);
}

void TfrmApiTokens::btnCreateTokenClick() {
  const data::ApiTokenCreation made =
      data::createApiToken(*user_.DB, user_.Config.LoginID, edtTokenName_.text(), user_.clock());
  // On a refusal the typed name stays for correction, and a token text shown earlier remains
  // visible.
  if (!made.created()) {
    alert(made.refusal);
    setFocus(edtTokenName_);
    return;
  }
  edtTokenName_.setText("");
  memFreshToken_.setText(made.text);
  rgnFreshToken_.setVisible(true);
  fillList();
  setFocus(memFreshToken_);
}

void TfrmApiTokens::btnRevokeTokenClick() {
  const int index = cboRevokeToken_.itemIndex();
  // Covers a pull-down with nothing chosen as well as an index beyond the list.
  if (index < 0 || index >= static_cast<int>(shown_.size())) {
    alert(TranslateText("Choose a token to revoke."));
    return;
  }
  const data::ApiToken token = shown_[index];
  // The id is captured, not the index: shown_ may be filled anew before the user answers, and the
  // index could then mean another token.
  const std::int64_t id = token.id;
  confirm(TranslateText("Revoke the token \"") + token.name + TranslateText("\"? Programs using it stop working at once."),
          [this, id] { revoke(id); });
}

void TfrmApiTokens::revoke(std::int64_t id) {
  // The list is read again: the token must still be one this login may see now.
  const std::vector<data::ApiToken> tokens = visibleTokens();
  const bool mayRevoke =
      std::any_of(tokens.begin(), tokens.end(), [id](const data::ApiToken& token) { return token.id == id; });
  if (!mayRevoke) {
    // Read only to choose the message: a token that still exists belongs to another login,
    // otherwise it has gone in the meantime.
    const std::vector<data::ApiToken> all = data::listAllApiTokens(*user_.DB);
    const bool exists =
        std::any_of(all.begin(), all.end(), [id](const data::ApiToken& token) { return token.id == id; });
    alert(TranslateText(exists ? "You can revoke only your own tokens." : "That token no longer exists."));
  } else if (!data::revokeApiToken(*user_.DB, id)) {
    // The token passed the check above but was gone by the time of the deletion.
    alert(TranslateText("That token no longer exists."));
  }
  // Done after a refusal too, so an outdated entry leaves the list.
  fillList();
}

}  // namespace pages
