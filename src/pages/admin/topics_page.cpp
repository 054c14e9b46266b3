// The topics page: colour and duration over the shared record pattern.
#include "pages/admin/topics_page.h"

#include "data/lists.h"
#include "pages/admin/record_styles.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace pages {

TfrmManageTopics::TfrmManageTopics(UserSessionState& state)
    : RecordPage(state, {{"Topics", "Topic"}, "Topic:", "cboTopic", "edtTopic", 15, "item"}, kItemStyle) {
  setTitle(util::TranslateText("Manage Topics"));
  setHeading(title());
  addColorField("cboColor", "Color");
  field("Color").clearText = "0";
  field("Color").emptyIsZero = true;
  // Minutes; an empty box is stored as no duration.
  addTextField("Duration:", "edtDuration", "Duration", 50, data::FieldKind::kInteger, "minutes");
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageTopics::keyList() { return data::TopicList(*user().DB); }

std::optional<std::string> TfrmManageTopics::saveRefusal() { return keyMissing(); }

}  // namespace pages
