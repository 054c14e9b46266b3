// TfrmCalendarFeeds: the addresses a calendar app subscribes to for the user's bookings, all
// resources and one resource, each carrying the user's "Calendar feeds" token. A token's text
// is known only when it is made, so the addresses show after creating or replacing it.
#pragma once

#include <array>
#include <string>

#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmCalendarFeeds final : public web::Page {
 public:
  explicit TfrmCalendarFeeds(UserSessionState& state);

  // A reload forgets the token's text, and with it the addresses.
  void onReload() override;

 private:
  void btnCreateFeedTokenClick();
  void btnReplaceFeedTokenClick();
  void btnRevokeFeedTokenClick();
  void cboFeedResourceChange();
  // Makes the token (revoking the one before when `replace`); false after a refusal alert.
  bool makeToken(bool replace);
  bool hasToken() const;
  // Shows the state of the token and, while its text is known, the addresses.
  void showState();

  session::TIWUserSession& user_;
  std::string tokenText_;  // the token made on this page; empty when not known
  web::Region& rgnFeeds_ = add<web::Region>("rgnFeeds", web::Region::Layout::kColumn);
  web::Label& lblFeedsIntro_ = rgnFeeds_.add<web::Label>("lblFeedsIntro");
  web::Label& lblFeedState_ = rgnFeeds_.add<web::Label>("lblFeedState");
  web::Region& rgnFeedButtons_ = rgnFeeds_.add<web::Region>("rgnFeedButtons", web::Region::Layout::kRow);
  web::Button& btnCreateFeedToken_ = rgnFeedButtons_.add<web::Button>("btnCreateFeedToken");
  web::Button& btnReplaceFeedToken_ = rgnFeedButtons_.add<web::Button>("btnReplaceFeedToken");
  web::Button& btnRevokeFeedToken_ = rgnFeedButtons_.add<web::Button>("btnRevokeFeedToken");
  web::Region& rgnAddresses_ = rgnFeeds_.add<web::Region>("rgnAddresses", web::Region::Layout::kForm);

  // One address shown: its caption, the read-only text and its copy button.
  struct AddressField {
    web::Label* caption;
    web::Memo* text;
  };
  AddressField addAddress(const std::string& name, const std::string& caption);
  // The user's bookings and all resources, then one resource; each in its web and webcal form.
  std::array<AddressField, 4> general_ = {addAddress("memFeedMine", "My bookings:"),
                                          addAddress("memFeedMineWebcal", "My bookings (webcal):"),
                                          addAddress("memFeedAll", "All resources:"),
                                          addAddress("memFeedAllWebcal", "All resources (webcal):")};
  web::Label& lblChooseResource_ = rgnAddresses_.add<web::Label>("lblChooseResource");
  web::ComboBox& cboFeedResource_ = rgnAddresses_.add<web::ComboBox>("cboFeedResource");
  std::array<AddressField, 2> resource_ = {addAddress("memFeedResource", "This resource:"),
                                           addAddress("memFeedResourceWebcal", "This resource (webcal):")};
  web::Region& rgnButtons_ = rgnFeeds_.add<web::Region>("rgnFeedsButtons", web::Region::Layout::kRow);
  web::Button& btnFeedsClose_ = rgnButtons_.add<web::Button>("btnFeedsClose");
};

}  // namespace pages
