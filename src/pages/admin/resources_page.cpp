// The resources page: its fields, pull-downs and checks over the shared record pattern.
#include "pages/admin/resources_page.h"

#include <algorithm>

#include "data/lists.h"
#include "data/resource_list.h"
#include "pages/admin/record_styles.h"
#include "session/user_session.h"
#include "util/text.h"
#include "util/translate.h"

namespace pages {

using util::TranslateText;

namespace {
// The pull-down and the check in saveRefusal share this one list, so a level added here is both
// offered and accepted. It has no empty entry, which is why saveRefusal lets an empty level
// through separately.
const std::vector<std::string> kSecurityChoices{"A", "S", "U"};
}

// Pointers are kept just for the fields that openRecords or saveRefusal use later; the remaining
// ones are left to the base class.
TfrmManageResources::TfrmManageResources(UserSessionState& state)
    : RecordPage(state, {{"Resources", "Resource"}, "Resource:", "cboResource", "edtResource", 15, "resource"},
                 kResourceStyle) {
  setTitle(TranslateText("Manage ") + user().Config.ResourceTerm + TranslateText("s"));
  setHeading(title());
  addTextField("Description:", "edtDescription", "Description", 50);
  edtCap_ = &addTextField("Capacity:", "edtCap", "Capacity", 0, data::FieldKind::kInteger);
  edtCost_ = &addTextField("Cost:", "edtCost", "Cost", 0, data::FieldKind::kDecimal);
  edtSecurity_ = &addLevelField("Security:", "edtSecurity", "Security", kSecurityChoices);
  cboCategory_ = &addChoiceField("Category:", "cboCategory", "Category");
  addTextField("Equipment:", "edtEquip", "Equipment", 250);
  addTextField("Contacts:", "edtContacts", "EmailContacts", 100);
  cboColor_ = &addColorField("cboColor", "Color");
  // Found by its column name, so this must come after the addColorField that registers "Color".
  // The "0" matches what saveRefusal puts into an empty box.
  field("Color").clearText = "0";
  cboDefaultContact_ = &addChoiceField("Default contact:", "cboDefaultContact", "DefaultContact");
  cboDefaultTopic_ = &addChoiceField("Default topic:", "cboDefaultTopic", "DefaultTopic");
  addCheckField("Active", "chkActive", "Active");
  field("Active").clearText = "True";
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageResources::keyList() {
  return data::ResourceList(*user().DB, user().Config, data::ResourceListRequest{});
}

void TfrmManageResources::openRecords() {
  db::Connection& db = *user().DB;
  keyPullDown().setItems(keyList());
  cboCategory_->setItems(data::CategoryList(db));
  cboDefaultContact_->setItems(data::ContactList(db));
  cboDefaultTopic_->setItems(data::TopicList(db));
  // Comes after the list is filled, so no resource is chosen when the page is locked.
  keyPullDown().setItemIndex(-1);
  lock();
}

// The zeros are written into the boxes themselves, so they stay visible even when the save is then
// refused, for example for a missing key.
std::optional<std::string> TfrmManageResources::saveRefusal() {
  if (edtCap_->text().empty()) edtCap_->setText("0");
  if (edtCost_->text().empty()) edtCost_->setText("0");
  if (auto missing = keyMissing()) return missing;
  if (!util::IsDigits(edtCap_->text())) return edtCap_->text() + TranslateText(" is not a valid capacity.");
  if (!util::IsNumber(edtCost_->text(), user().Config.locale)) {
    return edtCost_->text() + TranslateText(" is not a valid cost.");
  }
  const std::string security = edtSecurity_->text();
  // The comparison is exact: "A" passes, "a" is refused.
  if (!security.empty() && std::find(kSecurityChoices.begin(), kSecurityChoices.end(), security) == kSecurityChoices.end()) {
    return security + " " + TranslateText("is not a valid security level.");
  }
  // Reached once every check has passed, so a refused save leaves an empty colour box empty.
  if (cboColor_->text().empty()) cboColor_->setText("0");
  return std::nullopt;
}

}  // namespace pages
