// TfrmManageSecurity: the logins with their password, level and colour. The built-in
// Administrator always exists with level "A".
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

class TfrmManageSecurity final : public RecordPage {
 public:
  explicit TfrmManageSecurity(UserSessionState& state);

 private:
  // Makes sure the Administrator exists (with the default password when it has to be
  // made again), then every login ID in key order.
  std::vector<std::string> keyList() override;
  // The key, then the level.
  std::optional<std::string> saveRefusal() override;
  void openRecords() override;
  void afterKeyBoxLeft() override;
  void afterRefill() override;
  // The hashed form a login checks; blanks at the ends are left out, as a login drops them.
  db::Value secretValue(const std::string& text) override;
  // Shows whether the Administrator still has the default password.
  void showDefaultPasswordNotice();
  // A login whose password or level changes, or which is deleted, is signed out of its
  // other sessions: rights it no longer has must not live on in an open browser.
  void beforeUpdate(const std::string& key) override;
  void afterUpdate(const std::string& key) override;
  void afterDelete(const std::string& key) override;

  std::optional<char> levelBefore_;  // of the login being saved; nullopt when none was stored

  web::Edit* edtPassword_ = nullptr;
  web::ComboBox* cboLevel_ = nullptr;
  web::Label* lblDefaultPassword_ = nullptr;
};

}  // namespace pages
