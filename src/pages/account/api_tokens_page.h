// TfrmApiTokens: a user's tokens for programs. A new token's text is shown once; the list
// never shows a token's text. An administrator sees and revokes every login's tokens.
#pragma once

#include <cstdint>
#include <vector>

#include "data/api_tokens.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmApiTokens final : public web::Page {
 public:
  explicit TfrmApiTokens(UserSessionState& state);

  // A reload forgets the new token's text: it is shown with the answer that made it only.
  void onReload() override;

 private:
  void btnCreateTokenClick();
  void btnRevokeTokenClick();
  void revoke(std::int64_t id);
  // Every login's tokens for an administrator, the user's own otherwise; read afresh at each
  // event, so that a level taken away mid-session takes the rights with it.
  bool seesAllTokens() const;
  std::vector<data::ApiToken> visibleTokens() const;
  void fillList();
  void hideNewToken();

  session::TIWUserSession& user_;
  std::vector<data::ApiToken> shown_;  // the tokens the list and the pull-down show, in order
  web::Region& rgnTokens_ = add<web::Region>("rgnTokens", web::Region::Layout::kColumn);
  web::Label& lblTokensIntro_ = rgnTokens_.add<web::Label>("lblTokensIntro");
  web::Region& rgnNewToken_ = rgnTokens_.add<web::Region>("rgnNewToken", web::Region::Layout::kForm);
  web::Label& lblTokenName_ = rgnNewToken_.add<web::Label>("lblTokenName");
  web::Region& rgnTokenName_ = rgnNewToken_.add<web::Region>("rgnTokenName", web::Region::Layout::kRow);
  web::Edit& edtTokenName_ = rgnTokenName_.add<web::Edit>("edtTokenName");
  web::Button& btnCreateToken_ = rgnTokenName_.add<web::Button>("btnCreateToken");
  web::Region& rgnFreshToken_ = rgnTokens_.add<web::Region>("rgnFreshToken", web::Region::Layout::kColumn);
  web::Label& lblFreshNote_ = rgnFreshToken_.add<web::Label>("lblFreshNote");
  web::Region& rgnFreshForm_ = rgnFreshToken_.add<web::Region>("rgnFreshForm", web::Region::Layout::kForm);
  web::Label& lblFreshToken_ = rgnFreshForm_.add<web::Label>("lblFreshToken");
  web::Region& rgnFreshText_ = rgnFreshForm_.add<web::Region>("rgnFreshText", web::Region::Layout::kRow);
  web::Memo& memFreshToken_ = rgnFreshText_.add<web::Memo>("memFreshToken", 1);
  web::Button& btnCopyToken_ = rgnFreshText_.add<web::Button>("btnCopyToken");
  web::Region& rgnTokenList_ = rgnTokens_.add<web::Region>("rgnTokenList", web::Region::Layout::kColumn);
  web::DataGrid& grdTokens_ = rgnTokenList_.add<web::DataGrid>("grdTokens");
  web::Label& lblNoTokens_ = rgnTokenList_.add<web::Label>("lblNoTokens");
  web::Region& rgnRevoke_ = rgnTokenList_.add<web::Region>("rgnRevoke", web::Region::Layout::kForm);
  web::Label& lblRevokeToken_ = rgnRevoke_.add<web::Label>("lblRevokeToken");
  web::Region& rgnRevokeChoice_ = rgnRevoke_.add<web::Region>("rgnRevokeChoice", web::Region::Layout::kRow);
  web::ComboBox& cboRevokeToken_ = rgnRevokeChoice_.add<web::ComboBox>("cboRevokeToken");
  web::Button& btnRevokeToken_ = rgnRevokeChoice_.add<web::Button>("btnRevokeToken");
  web::Region& rgnButtons_ = rgnTokens_.add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& btnTokensClose_ = rgnButtons_.add<web::Button>("btnTokensClose");
};

}  // namespace pages
