// The contacts page: its fields and the mail-address check.
#include "pages/admin/contacts_page.h"

#include "data/lists.h"
#include "data/mail_address.h"
#include "pages/admin/record_styles.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace pages {

// Sets up a record page over the Contacts table, keyed by Name. RecordPage moves the values
// between the table and the boxes added here, and asks saveRefusal before it writes anything.
TfrmManageContacts::TfrmManageContacts(UserSessionState& state)
    : RecordPage(state, {{"Contacts", "Name"}, "Name:", "cboContact", "edtName", 50, "client"}, kListStyleWithKeyBox) {
  setTitle(util::TranslateText("Manage Contacts"));
  setHeading(title());
  addTextField("Extension:", "edtExtension", "Extension", 50);
  // Kept because saveRefusal reads this box on each Save; the other boxes are reached only through
  // RecordPage's field list.
  edtEMail_ = &addTextField("E-Mail:", "edtEMail", "EMail", 50);
  addTextField("LoginID:", "edtLoginID", "LoginID", 0);
  addTextField("Equipment:", "edtEquipment", "Equipment", 20);
  addTextField("Phone:", "edtPhone", "Phone", 20);
  addTextField("Address 1:", "edtAddress1", "Address1", 40);
  addTextField("Address 2:", "edtAddress2", "Address2", 40);
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageContacts::keyList() { return data::ContactList(*user().DB); }

std::optional<std::string> TfrmManageContacts::saveRefusal() {
  // The first refusal ends the checks, so a missing key is reported before a bad mail address.
  if (auto missing = keyMissing()) return missing;
  const std::string& mail = edtEMail_->text();
  // The address is optional: an empty box skips the check.
  if (!mail.empty() && data::IsInvalidEMail(mail)) return util::TranslateText("This is not a valid email address.");
  return std::nullopt;
}

}  // namespace pages
