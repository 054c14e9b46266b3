// The status values page: its fields and checks over the shared record pattern.
#include "pages/admin/status_page.h"

#include "data/lists.h"
#include "pages/admin/record_styles.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace pages {

TfrmManageStatus::TfrmManageStatus(UserSessionState& state)
    : RecordPage(state, {{"Status", "Status"}, "Status:", "cboStatus", "edtStatus", 15, "client"},
                 kListStyle) {
  setTitle(util::TranslateText("Manage Status"));
  setHeading(title());
  addTextField("Description:", "edtDescription", "Description", 50);
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageStatus::keyList() { return data::StatusList(*user().DB); }

std::optional<std::string> TfrmManageStatus::saveRefusal() { return keyMissing(); }

}  // namespace pages
