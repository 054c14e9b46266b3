// TfrmManageResources: the bookable resources with their capacity, cost, level, category,
// colour, default contact and topic.
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

class TfrmManageResources final : public RecordPage {
 public:
  explicit TfrmManageResources(UserSessionState& state);

 private:
  std::vector<std::string> keyList() override;
  // Empty Capacity and Cost boxes become "0" first; then the key, Capacity (digits only),
  // Cost (a number), Security; last an empty Color box becomes "0".
  std::optional<std::string> saveRefusal() override;
  // Fills the pull-downs and chooses no resource: nothing is loaded until one is chosen.
  void openRecords() override;

  web::Edit* edtCap_ = nullptr;
  web::Edit* edtCost_ = nullptr;
  web::ComboBox* edtSecurity_ = nullptr;
  web::ComboBox* cboCategory_ = nullptr;
  web::Edit* cboColor_ = nullptr;
  web::ComboBox* cboDefaultContact_ = nullptr;
  web::ComboBox* cboDefaultTopic_ = nullptr;
};

}  // namespace pages
