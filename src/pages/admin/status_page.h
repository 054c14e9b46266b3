// TfrmManageStatus: the status values and their descriptions, one record at a time.
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

class TfrmManageStatus final : public RecordPage {
 public:
  explicit TfrmManageStatus(UserSessionState& state);

 private:
  std::vector<std::string> keyList() override;
  std::optional<std::string> saveRefusal() override;
};

}  // namespace pages
