// The users page: passwords stored hashed and never shown, levels, and the Administrator.
#include "pages/admin/users_page.h"

#include <algorithm>

#include "data/record_store.h"
#include "engine/booking_rights.h"
#include "pages/admin/record_styles.h"
#include "session/password_hash.h"
#include "session/security.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {
const std::vector<std::string> kLevelChoices{"", "A", "S", "U"};
}

TfrmManageSecurity::TfrmManageSecurity(UserSessionState& state)
    : RecordPage(state, {{"Security", "LoginID"}, "Login ID:", "cboLoginID", "edtLoginID", 15, "item"}, kItemStyle) {
  // The page has no title of its own (the browser names it after the product); its heading is
  // the menu entry that opens it.
  setHeading(TranslateText("Manage Security"));
  // No length limit on the box, which would shorten a longer password without a word; the
  // save refuses one that is too long instead.
  edtPassword_ = &addSecretField("Password:", "edtPassword", "Password", 0);
  cboLevel_ = &addLevelField("Level:", "cboLevel", "Level", kLevelChoices);
  addColorField("cboColor", "Color");
  field("Color").emptyIsZero = true;
  lblDefaultPassword_ = &add<web::Label>("lblDefaultPassword");
  lblDefaultPassword_->setCaption(
      TranslateText("The Administrator account uses the default password until its password is changed."));
  lblDefaultPassword_->setCssClass("q-warning");
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageSecurity::keyList() {
  session::ensureAdministrator(user());
  return session::loginIDs(user());
}

void TfrmManageSecurity::openRecords() {
  RecordPage::openRecords();
  showDefaultPasswordNotice();
}

void TfrmManageSecurity::afterRefill() { showDefaultPasswordNotice(); }

void TfrmManageSecurity::showDefaultPasswordNotice() {
  const bool usesDefault = session::administratorUsesDefaultPassword(user());
  lblDefaultPassword_->setVisible(usesDefault);
  // The Administrator may have set their own password here: the schedule's notice follows.
  if (user().Config.LoginID == session::kAdministratorLogin) user().defaultPasswordInUse = usesDefault;
}

std::optional<std::string> TfrmManageSecurity::saveRefusal() {
  if (auto missing = keyMissing()) return missing;
  const std::string level = cboLevel_->text();
  if (!level.empty() && std::find(kLevelChoices.begin(), kLevelChoices.end(), level) == kLevelChoices.end()) {
    return level + " " + TranslateText("is not a valid security level.");
  }
  // An empty box sets no password (an update keeps the stored one; a new account has none
  // and cannot log in until one is set).
  const std::string_view password = util::trimBlanks(edtPassword_->text());
  const int minLength = user().Config.MinPasswordLength;
  if (!password.empty() && !session::passwordLongEnough(password, minLength)) {
    return session::passwordTooShortMessage(minLength);
  }
  if (!session::passwordFits(password)) return TranslateText(session::kPasswordTooLongMessage);
  return std::nullopt;
}

void TfrmManageSecurity::afterKeyBoxLeft() { setFocus(*edtPassword_); }

void TfrmManageSecurity::beforeUpdate(const std::string& key) {
  const auto stored = data::readRecord(*user().DB, {"Security", "LoginID"}, key, {"Level"});
  levelBefore_ = stored ? std::optional<char>(engine::effectiveLevel(stored->front().asText())) : std::nullopt;
}

void TfrmManageSecurity::afterUpdate(const std::string& key) {
  // An empty password box keeps the stored password.
  const bool passwordChanged = !edtPassword_->text().empty();
  const bool levelChanged = levelBefore_ && *levelBefore_ != engine::effectiveLevel(cboLevel_->text());
  if (passwordChanged || levelChanged) session().endOtherSessionsOf(key);
}

void TfrmManageSecurity::afterDelete(const std::string& key) { session().endOtherSessionsOf(key); }

db::Value TfrmManageSecurity::secretValue(const std::string& text) {
  return db::Value(session::hashPassword(util::trimBlanks(text)));
}

}  // namespace pages
