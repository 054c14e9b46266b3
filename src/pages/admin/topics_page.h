// TfrmManageTopics: the topics of bookings with their colour and usual duration.
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

class TfrmManageTopics final : public RecordPage {
 public:
  explicit TfrmManageTopics(UserSessionState& state);

 private:
  std::vector<std::string> keyList() override;
  std::optional<std::string> saveRefusal() override;
};

}  // namespace pages
