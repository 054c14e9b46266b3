// TfrmManageContacts: the contacts of bookings with their mail address, extension,
// login and addresses.
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

class TfrmManageContacts final : public RecordPage {
 public:
  explicit TfrmManageContacts(UserSessionState& state);

 private:
  std::vector<std::string> keyList() override;
  // The key, then the mail address when one is given.
  std::optional<std::string> saveRefusal() override;

  web::Edit* edtEMail_ = nullptr;
};

}  // namespace pages
