// RecordPage: what the six record pages (categories, contacts, resources, logins, status
// values, topics) share: a key pull-down with a key box in its place, detail fields, and
// the buttons New, Edit, Save, Delete and OK, with the Browse, New and Edit modes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/record_store.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

// Where the pages differ in the shared pattern.
struct RecordPageStyle {
  // Lock makes the text boxes read-only and disables the pull-downs (categories, contacts,
  // status values), instead of disabling every field (resources, logins, topics).
  bool lockByReadOnly = false;
  // New keeps the details locked until the key box is left holding a key, and leaving it
  // unlocks them (all but logins and topics, which unlock at New).
  bool lockUntilKeyLeft = false;
  // Loading an empty key does nothing (resources, logins, topics); otherwise it clears.
  bool emptyKeyLoadsNothing = false;
  // A successful Save enables Delete as well as Edit.
  bool saveEnablesDelete = false;
  // Loading puts the key into the hidden key box too (categories, contacts).
  bool loadFillsKeyBox = false;
  // The details stay editable when the page opens (categories, contacts, status values).
  bool openUnlocked = false;
};

// The handlers of every record page, under their names on each page:
// - the key pull-down chosen (cboCategoryAsyncClick, cboStatusAsyncClick, cboContactAsyncClick,
//   cboResourceChange, cboLoginIDAsyncClick, cboTopicAsyncClick): keyChosen;
// - the key box left (edtCategoryAsyncExit, edtNameAsyncExit, ...): keyBoxLeft; a key typed
//   into it frees the details at once (keyTyped), so Tab goes on to the first field;
// - btnNewClick, btnEditClick, btnSaveClick, btnDeleteClick, btnOKClick.
// Every handler first checks that the logged-in level may manage data, on the server.
class RecordPage : public web::Page {
 public:
  // The level check; then the page's own opening (openRecords).
  void onCreate() final;

 protected:
  struct KeySpec {
    data::RecordTable table;
    std::string caption;     // "Category", "Name:", ...
    std::string pullDown;    // cboCategory
    std::string keyBox;      // edtCategory
    int maxLength;
    std::string hintSubject;  // "client", "resource" or "item", in the buttons' hints
  };
  RecordPage(UserSessionState& state, const KeySpec& key, RecordPageStyle style);

  // A detail field: its control and the column it shows.
  using FieldControl = std::variant<web::Edit*, web::ComboBox*, web::CheckBox*>;
  struct DetailField {
    std::string_view column;
    data::FieldKind kind;
    FieldControl control;
    std::string clearText;  // what Clear leaves in it ("True" ticks a check box)
    bool emptyIsZero = false;  // an empty number box is written as 0 instead of null
  };

  // Adds a captioned text box for `column` (maxLength 0: no limit); returns it.
  // A unit ("minutes") is shown after the box.
  web::Edit& addTextField(std::string caption, std::string name, std::string_view column, int maxLength,
                          data::FieldKind kind = data::FieldKind::kText, std::string unit = "");
  // A captioned pull-down of `items` for a text column.
  web::ComboBox& addChoiceField(std::string caption, std::string name, std::string_view column,
                                std::vector<std::string> items = {});
  web::CheckBox& addCheckField(std::string caption, std::string name, std::string_view column);
  // A pull-down of level letters ("" for none) that shows each letter with its meaning; the
  // letter is what is stored.
  web::ComboBox& addLevelField(std::string caption, std::string name, std::string_view column,
                               const std::vector<std::string>& letters);
  // The "Color:" text box with its hint, a swatch of the colour and a pull-down of the named
  // colours. The box takes a stored value, a colour name or #RRGGBB and shows the value.
  web::Edit& addColorField(std::string name, std::string_view column);
  // A captioned masked box that is never filled from the database and is written through
  // secretValue (logins' passwords).
  web::Edit& addSecretField(std::string caption, std::string name, std::string_view column, int maxLength);
  // The detail field of `column`; throws std::out_of_range when there is none.
  DetailField& field(std::string_view column);
  // A line of help below the fields.
  web::Label& addNote(std::string text);

  // --- What each page gives ---
  // The entries of the key pull-down, in the page's list order.
  virtual std::vector<std::string> keyList() = 0;
  // The page's checks of Save, in order; the first refusal's text, or nullopt.
  virtual std::optional<std::string> saveRefusal() = 0;
  // The opening of the page: by default the list, its first entry chosen and loaded.
  virtual void openRecords();
  // After the key box was left holding a key (logins move the focus on).
  virtual void afterKeyBoxLeft() {}
  // After the pull-down was refilled by Save (logins tell about the default password).
  virtual void afterRefill() {}
  // The stored form of a secret field's non-empty text.
  virtual db::Value secretValue(const std::string& text) { return db::Value(text); }
  // Around a Save that changes the stored record of `key` (its key before a rename): just
  // before the write, and once it has succeeded (logins end the other sessions of a login
  // whose password or level changed).
  virtual void beforeUpdate(const std::string& key) { (void)key; }
  virtual void afterUpdate(const std::string& key) { (void)key; }
  // After Delete removed the record of `key`.
  virtual void afterDelete(const std::string& key) { (void)key; }

  // --- The shared steps, for the pages' own use ---
  void loadKey(const std::string& key);
  void clearFields();
  void lock();
  void unlock();
  void refillKeys();
  // "You must enter an ID." when the key box is empty (as typed, not trimmed).
  std::optional<std::string> keyMissing() const;

  session::TIWUserSession& user() { return user_; }
  web::ComboBox& keyPullDown() { return *cboKey_; }
  web::Edit& keyBox() { return *edtKey_; }

 private:
  void keyChosen();
  void keyBoxLeft();
  void keyTyped();
  // The colour box left holding a text, and a named colour chosen.
  void colorTyped();
  void colorChosen();
  // Chooses the name of the colour box's value in the pull-down (none when it has no name).
  void showColorName();
  void btnNewClick();
  void btnEditClick();
  void btnSaveClick();
  void btnDeleteClick();
  void btnOKClick();
  // Runs `step` only while the logged-in level may manage data; otherwise says why.
  void guarded(void (RecordPage::*step)());
  // What Save writes for a field; nullopt leaves the column as it is.
  std::optional<db::Value> storedValue(const DetailField& detail, bool updating);
  std::vector<data::ColumnValue> columnValues(bool updating);
  void setLocked(bool locked);
  void setFieldsLocked(bool locked);
  void showBrowse();

  session::TIWUserSession& user_;
  KeySpec key_;
  RecordPageStyle style_;
  std::vector<DetailField> fields_;
  std::string_view secretColumn_;  // the column of the secret field; none when empty
  // The key the pull-down showed when Edit was pressed; empty after New.
  std::string oldKey_;

  web::Region& rgnPage_ = add<web::Region>("rgnPage", web::Region::Layout::kRow);
  web::Region& rgnFields_ = rgnPage_.add<web::Region>("rgnFields", web::Region::Layout::kForm);
  web::Label& lblKey_ = rgnFields_.add<web::Label>("lblKey");
  web::Region& rgnKey_ = rgnFields_.add<web::Region>("rgnKey", web::Region::Layout::kFlow);
  web::ComboBox* cboKey_ = nullptr;
  web::Edit* edtKey_ = nullptr;
  // Says why the details wait for the key; shown while a new record's key is awaited.
  web::Label* lblKeyNote_ = nullptr;
  // The colour field's box and its pull-down of names; null on pages without a colour.
  web::Edit* colorBox_ = nullptr;
  web::ComboBox* colorNames_ = nullptr;
  web::Region& rgnButtons_ = rgnPage_.add<web::Region>("rgnButtons", web::Region::Layout::kColumn);
  web::Button& btnNew_ = rgnButtons_.add<web::Button>("btnNew");
  web::Button& btnEdit_ = rgnButtons_.add<web::Button>("btnEdit");
  web::Button& btnSave_ = rgnButtons_.add<web::Button>("btnSave");
  web::Button& btnDelete_ = rgnButtons_.add<web::Button>("btnDelete");
  web::Button& btnOK_ = rgnButtons_.add<web::Button>("btnOK");
  // Says that the last Save went through; hidden again by the next step on the page.
  web::Label& lblSaved_ = add<web::Label>("lblSaved");
};

}  // namespace pages
