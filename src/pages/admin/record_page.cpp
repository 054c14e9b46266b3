// The shared record pattern: opening, loading, clearing, locking, and the five buttons.
#include "pages/admin/record_page.h"

#include <stdexcept>

#include "data/colours.h"
#include "db/error.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// Runs a page that shows and edits one database record at a time, driven by a list of fields that
// the derived page registers in its constructor. Each field pairs a column with a control, and
// loading, clearing, locking and saving all walk that list, with std::visit choosing the branch
// for the control's type. onCreate fills the key pull-down and loads its first record; New and
// Edit then swap the pull-down for the key box, and showBrowse swaps it back. oldKey_ carries the
// original key from Edit to Save, and whether Save is enabled tells keyTyped if the details are
// already free.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded take its types from the lambdas in the braces. A visit that lacks a branch for
// one of the control types does not compile.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Builds only the shared controls. The key controls are created here and not in the header because
// their names come from key_. Nothing is loaded yet: the derived page has still to add its fields,
// and its keyList cannot be reached from a base constructor.
RecordPage::RecordPage(UserSessionState& state, const KeySpec& key, RecordPageStyle style)
    : web::Page(state), user_(state.user()), key_(key), style_(style) {
  cboKey_ = &rgnKey_.add<web::ComboBox>(key_.pullDown);
  edtKey_ = &rgnKey_.add<web::Edit>(key_.keyBox);
  lblKey_.setCaption(TranslateText(key_.caption)).setFor(*cboKey_);
  // The key box stands in for the pull-down while a new record is typed: the same caption names it.
  edtKey_->setMaxLength(key_.maxLength).setVisible(false).setLabelledBy(lblKey_);
  cboKey_->onChange([this] { guarded(&RecordPage::keyChosen); });
  edtKey_->onExit([this] { guarded(&RecordPage::keyBoxLeft); });
  edtKey_->onKeyUp([this] { guarded(&RecordPage::keyTyped); });
  edtKey_->setCssClass("q-key");
  lblKeyNote_ = &rgnKey_.add<web::Label>(
      "lblKeyNote", TranslateText("Type this first: the other fields unlock once it is filled in, because the "
                                  "record is kept under it."));
  lblKeyNote_->setCssClass("q-key-note").setVisible(false);

  // The subject is joined on before translation, so each full sentence, such as "Edit the current
  // client", is a text of its own to translate.
  const std::string& subject = key_.hintSubject;
  btnNew_.setCaption(TranslateText("New"));
  btnNew_.setHint(TranslateText("Clear fields to enter new " + subject));
  btnEdit_.setCaption(TranslateText("Edit"));
  btnEdit_.setHint(TranslateText("Edit the current " + subject));
  btnSave_.setCaption(TranslateText("Save"));
  btnSave_.setHint(TranslateText("Save changes to the current " + subject));
  btnDelete_.setCaption(TranslateText("Delete"));
  btnDelete_.setHint(TranslateText("Delete the current " + subject));
  btnOK_.setCaption(TranslateText("OK"));
  btnOK_.setHint(TranslateText("Exit"));
  btnOK_.setCssClass("q-primary");
  btnNew_.onClick([this] { guarded(&RecordPage::btnNewClick); });
  btnEdit_.onClick([this] { guarded(&RecordPage::btnEditClick); });
  btnSave_.onClick([this] { guarded(&RecordPage::btnSaveClick); });
  btnDelete_.onClick([this] { guarded(&RecordPage::btnDeleteClick); });
  btnOK_.onClick([this] { guarded(&RecordPage::btnOKClick); });
  // These wait for a record: loadKey enables Edit and Delete, while Save waits for a typed key or
  // for Edit.
  btnEdit_.setEnabled(false);
  btnSave_.setEnabled(false);
  btnDelete_.setEnabled(false);
  lblSaved_.setCaption(TranslateText("Saved.")).setCssClass("q-saved").setVisible(false);
}

// Registers the box in fields_, which is what makes it load, lock and save. The column is kept as
// a view, so its text must outlive the page; a string literal does.
web::Edit& RecordPage::addTextField(std::string caption, std::string name, std::string_view column, int maxLength,
                                    data::FieldKind kind, std::string unit) {
  // Drops the three-letter prefix, so "edtPhone" gives "lblPhone". It must be taken before name is
  // moved into the box.
  const std::string role = name.substr(3);
  web::Label& label = rgnFields_.add<web::Label>("lbl" + role, TranslateText(caption));
  // A box with a unit gets a row of its own to share with the unit's label, so that the pair fills
  // one cell of the form.
  web::Container& holder =
      unit.empty() ? static_cast<web::Container&>(rgnFields_)
                   : rgnFields_.add<web::Region>("rgn" + role, web::Region::Layout::kRow).setCssClass("q-with-unit");
  web::Edit& edit = holder.add<web::Edit>(std::move(name));
  if (!unit.empty()) holder.add<web::Label>("lbl" + role + "Unit", TranslateText(unit)).setCssClass("q-unit");
  label.setFor(edit);
  edit.setMaxLength(maxLength);
  fields_.push_back({column, kind, &edit, "", false});
  return edit;
}

web::ComboBox& RecordPage::addChoiceField(std::string caption, std::string name, std::string_view column,
                                          std::vector<std::string> items) {
  web::Label& label = rgnFields_.add<web::Label>("lbl" + name.substr(3), TranslateText(caption));
  web::ComboBox& combo = rgnFields_.add<web::ComboBox>(std::move(name), std::move(items));
  label.setFor(combo);
  fields_.push_back({column, data::FieldKind::kText, &combo, "", false});
  return combo;
}

// Captions are built in the order of letters, since the two lists are matched by position: an
// empty letter shows as "(none)", any other as the letter, a dash and its meaning.
web::ComboBox& RecordPage::addLevelField(std::string caption, std::string name, std::string_view column,
                                         const std::vector<std::string>& letters) {
  std::vector<std::string> captions;
  captions.reserve(letters.size());
  for (const std::string& letter : letters) {
    captions.push_back(letter.empty() ? TranslateText("(none)")
                                      : letter + " \u2013 " + TranslateText(session::levelName(letter)));
  }
  web::ComboBox& combo = addChoiceField(std::move(caption), std::move(name), column, letters);
  combo.setItemCaptions(std::move(captions));
  return combo;
}

web::CheckBox& RecordPage::addCheckField(std::string caption, std::string name, std::string_view column) {
  // The form's left column stays empty beside a box that carries its own caption.
  rgnFields_.add<web::Label>("lbl" + name.substr(3));
  web::CheckBox& check = rgnFields_.add<web::CheckBox>(std::move(name), TranslateText(caption));
  // The "False" is what clearFields compares with "True", so New leaves the box unticked unless
  // the page changes clearText.
  fields_.push_back({column, data::FieldKind::kBoolean, &check, "False", false});
  return check;
}

web::Edit& RecordPage::addColorField(std::string name, std::string_view column) {
  web::Label& label = rgnFields_.add<web::Label>("lblColor", TranslateText("Color:"));
  web::Region& picker =
      rgnFields_.add<web::Region>("rgnColor", web::Region::Layout::kRow).setCssClass("q-color-field");
  web::Edit& edit = picker.add<web::Edit>(std::move(name));
  const std::string hint = TranslateText("Determines shape of each booking in the schedule");
  label.setFor(edit).setHint(hint);
  edit.setHint(hint).setPlaceholder(TranslateText("255, Blue or #3366CC"));
  // The browser paints the swatch from the box's value.
  picker.add<web::Label>("lblColorSwatch").setCssClass("q-swatch").setHint(TranslateText("The colour chosen"));
  web::Label& namesLabel = picker.add<web::Label>("lblColorName", TranslateText("or choose:"));
  std::vector<std::string> names;
  for (const std::string_view colorName : data::colorNames()) names.emplace_back(colorName);
  // Only the text box is registered as a field. The pull-down of names is a helper that is never
  // saved, so clearing, loading and locking each handle it separately.
  colorNames_ = &picker.add<web::ComboBox>("cboColorName", std::move(names));
  namesLabel.setCssClass("q-unit").setFor(*colorNames_);
  colorBox_ = &edit;
  edit.onChange([this] { guarded(&RecordPage::colorTyped); });
  colorNames_->onChange([this] { guarded(&RecordPage::colorChosen); });
  fields_.push_back({column, data::FieldKind::kColor, &edit, "", false});
  return edit;
}

void RecordPage::colorTyped() {
  // A name or #RRGGBB is shown as the value it is stored as, so the box always shows what Save writes.
  if (const auto value = data::colorFromText(colorBox_->text())) colorBox_->setText(std::to_string(*value));
  showColorName();
}

// An empty choice leaves the box alone, so a value without a name is not lost.
void RecordPage::colorChosen() {
  const std::string name = colorNames_->text();
  if (!name.empty()) colorBox_->setText(std::to_string(data::ColorValue(name)));
}

// Safe to call on every page: colorNames_ and colorBox_ are set together, so one null test covers
// both. Text that is no colour empties the choice.
void RecordPage::showColorName() {
  if (colorNames_ == nullptr) return;
  const auto value = data::colorFromText(colorBox_->text());
  colorNames_->setText(value ? data::ColorName(*value) : std::string());
}

// A page can have one secret field. A second call would replace secretColumn_, and the first field
// would then be loaded and shown like ordinary text.
web::Edit& RecordPage::addSecretField(std::string caption, std::string name, std::string_view column,
                                      int maxLength) {
  web::Edit& edit = addTextField(std::move(caption), std::move(name), column, maxLength);
  edit.setMasked(true);
  secretColumn_ = column;
  return edit;
}

// The reference points into fields_, so adding another field afterwards can leave it dangling.
// Finish with it first.
RecordPage::DetailField& RecordPage::field(std::string_view column) {
  for (DetailField& detail : fields_) {
    if (detail.column == column) return detail;
  }
  throw std::out_of_range("no field for column " + std::string(column));
}

web::Label& RecordPage::addNote(std::string text) {
  return add<web::Label>("lblNote", TranslateText(text)).setCssClass("q-note");
}

// Final, so that no page can open without the access check; a page changes its opening through
// openRecords.
void RecordPage::onCreate() {
  if (const auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    showSchedule(session());
    return;
  }
  openRecords();
}

void RecordPage::guarded(void (RecordPage::*step)()) {
  if (const auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  // Hidden before the step runs, not after, so that btnSaveClick can show it again within the same
  // step.
  lblSaved_.setVisible(false);
  (this->*step)();
}

void RecordPage::openRecords() {
  cboKey_->setItems(keyList());
  cboKey_->setItemIndex(0);
  // With an empty list, pages that do not ignore an empty key still call loadKey, which clears the
  // fields if no record is found.
  if (!style_.emptyKeyLoadsNothing || !cboKey_->items().empty()) loadKey(cboKey_->text());
  if (!style_.openUnlocked) lock();
}

void RecordPage::loadKey(const std::string& key) {
  if (style_.emptyKeyLoadsNothing && key.empty()) return;
  std::vector<std::string_view> columns;
  for (const DetailField& detail : fields_) {
    // The secret is left out of the query itself, so it is not even read from the database.
    if (detail.column != secretColumn_) columns.push_back(detail.column);
  }
  const auto row = data::readRecord(*user_.DB, key_.table, key, columns);
  if (!row) {
    clearFields();
    return;
  }
  const util::LocaleSettings& locale = user_.Config.locale;
  // Counts the columns read, not the fields. If the second of three fields is the secret, the
  // third field takes value 1, not 2.
  std::size_t at = 0;
  for (DetailField& detail : fields_) {
    if (detail.column == secretColumn_) {
      // The stored password never goes to the browser.
      std::get<web::Edit*>(detail.control)->setText("");
      continue;
    }
    const db::Value& value = (*row)[at++];
    std::visit(Overloaded{[&](web::Edit* edit) { edit->setText(data::fieldText(value, locale)); },
                          [&](web::ComboBox* combo) { combo->setText(value.asText()); },
                          [&](web::CheckBox* check) { check->setChecked(!value.isNull() && value.asBoolean()); }},
               detail.control);
  }
  if (style_.loadFillsKeyBox) edtKey_->setText(key);
  // Has to follow the loop, because it reads the colour box that the loop has just filled.
  showColorName();
  btnEdit_.setEnabled(true);
  btnDelete_.setEnabled(true);
}

// Empties the page and disables Edit and Delete, as no record is shown any more. It leaves the
// locks alone; callers set those.
void RecordPage::clearFields() {
  edtKey_->setText("");
  for (DetailField& detail : fields_) {
    std::visit(Overloaded{[&](web::Edit* edit) { edit->setText(detail.clearText); },
                          [&](web::ComboBox* combo) { combo->setItemIndex(-1); },
                          [&](web::CheckBox* check) { check->setChecked(detail.clearText == "True"); }},
               detail.control);
  }
  showColorName();
  btnEdit_.setEnabled(false);
  btnDelete_.setEnabled(false);
  // Pull-downs among the details go to no entry (-1), but the key pull-down returns to its first,
  // which is what it shows when browsing resumes.
  cboKey_->setItemIndex(0);
}

void RecordPage::setLocked(bool locked) {
  // The key pull-down is never locked: Browse mode chooses records with it.
  if (style_.lockByReadOnly) {
    edtKey_->setReadOnly(locked);
  } else {
    edtKey_->setEnabled(!locked);
  }
  setFieldsLocked(locked);
}

// Separate from setLocked so that keyTyped can free the details without touching the key box being
// typed in. Pull-downs and check boxes are disabled under both styles; the style decides only how
// text boxes are locked.
void RecordPage::setFieldsLocked(bool locked) {
  const auto lockEdit = [&](web::Edit& edit) {
    if (style_.lockByReadOnly) {
      edit.setReadOnly(locked);
    } else {
      edit.setEnabled(!locked);
    }
  };
  if (colorNames_ != nullptr) colorNames_->setEnabled(!locked);
  for (DetailField& detail : fields_) {
    std::visit(Overloaded{[&](web::Edit* edit) { lockEdit(*edit); },
                          [&](web::ComboBox* combo) { combo->setEnabled(!locked); },
                          [&](web::CheckBox* check) { check->setEnabled(!locked); }},
               detail.control);
  }
}

void RecordPage::lock() { setLocked(true); }
void RecordPage::unlock() { setLocked(false); }

// Reads the list again because Save may have added or renamed a key, then chooses the saved one.
// The key box still holds it, since showBrowse hides the box without clearing it.
void RecordPage::refillKeys() {
  cboKey_->setItems(keyList());
  cboKey_->setText(edtKey_->text());
  afterRefill();
}

std::optional<std::string> RecordPage::keyMissing() const {
  if (edtKey_->text().empty()) return TranslateText("You must enter an ID.");
  return std::nullopt;
}

void RecordPage::keyChosen() { loadKey(cboKey_->text()); }

// A key of blanks counts as none, so the details stay locked. Otherwise the hook runs even when
// keyTyped had already freed them.
void RecordPage::keyBoxLeft() {
  if (util::trimBlanks(edtKey_->text()).empty()) return;
  keyTyped();
  afterKeyBoxLeft();
}

void RecordPage::keyTyped() {
  // Once Save is enabled the details are free already: sending them again would overwrite
  // what is being typed into them.
  if (btnSave_.enabled() || util::trimBlanks(edtKey_->text()).empty()) return;
  // Also serves as the mark that the details are free. After New, the first character of a key
  // enables Save and unlocks them, and later ones return above. Emptying the box again does not
  // disable Save; the page's saveRefusal has to catch that.
  btnSave_.setEnabled(true);
  if (style_.lockUntilKeyLeft) setFieldsLocked(false);
}

void RecordPage::btnNewClick() {
  cboKey_->setVisible(false);
  edtKey_->setVisible(true);
  btnEdit_.setEnabled(false);
  // Disabling Save is what lets keyTyped act on the first character of the new key.
  btnSave_.setEnabled(false);
  clearFields();
  lblKeyNote_->setVisible(style_.lockUntilKeyLeft);
  if (style_.lockUntilKeyLeft) {
    // lock covers the key box as well, so it is opened again straight away; otherwise no key could
    // be typed and the details would never unlock.
    lock();
    if (style_.lockByReadOnly) {
      edtKey_->setReadOnly(false);
    } else {
      edtKey_->setEnabled(true);
    }
  } else {
    unlock();
  }
  // An empty oldKey_ makes Save look for the typed key instead of the one edited before.
  oldKey_.clear();
  setFocus(*edtKey_);
}

void RecordPage::btnEditClick() {
  // Remembered before the key box can change, so that Save still finds the record when its key is
  // edited.
  oldKey_ = cboKey_->text();
  cboKey_->setVisible(false);
  edtKey_->setVisible(true);
  edtKey_->setText(oldKey_);
  lblKeyNote_->setVisible(false);
  btnEdit_.setEnabled(false);
  // An existing record already has a key, so Save is available at once, and keyTyped then does
  // nothing.
  btnSave_.setEnabled(true);
  unlock();
  setFocus(*edtKey_);
}

// Turns a control's content into a database value. No value means that columnValues leaves the
// column out of the write, which is how an untouched secret survives an update.
std::optional<db::Value> RecordPage::storedValue(const DetailField& detail, bool updating) {
  if (detail.column == secretColumn_) {
    const std::string& typed = std::get<web::Edit*>(detail.control)->text();
    // An empty box keeps the stored secret; a new record gets an empty one.
    if (!typed.empty()) return secretValue(typed);
    if (updating) return std::nullopt;
    return db::Value("");
  }
  const std::string text =
      std::visit(Overloaded{[](web::Edit* edit) { return edit->text(); },
                            [](web::ComboBox* combo) { return combo->text(); },
                            [](web::CheckBox* check) { return std::string(check->checked() ? "True" : "False"); }},
                 detail.control);
  // Comes before the parsing, which would otherwise treat the empty text by the field's kind.
  if (detail.emptyIsZero && text.empty()) return db::Value(0);
  return data::parseFieldText(text, detail.kind, detail.column, user_.Config.locale);
}

// The key column comes first and holds the key as typed now. After editing "Room1" to "Room2",
// this gives "Room2" while btnSaveClick looks the record up by "Room1".
std::vector<data::ColumnValue> RecordPage::columnValues(bool updating) {
  std::vector<data::ColumnValue> values;
  values.reserve(fields_.size() + 1);
  values.emplace_back(key_.table.keyColumn, db::Value(edtKey_->text()));
  for (const DetailField& detail : fields_) {
    if (auto value = storedValue(detail, updating)) values.emplace_back(detail.column, std::move(*value));
  }
  return values;
}

// Back to choosing records. Delete is not touched here, because its state depends on how the page
// got here: Save and Delete each settle it afterwards.
void RecordPage::showBrowse() {
  cboKey_->setVisible(true);
  cboKey_->setEnabled(true);
  edtKey_->setVisible(false);
  lblKeyNote_->setVisible(false);
  btnEdit_.setEnabled(true);
  btnSave_.setEnabled(false);
  lock();
}

// Checks, writes, then returns to browsing. Whether to update or insert is decided by counting the
// records under the lookup key, not by which button was pressed, so a key typed after New that is
// already in the table takes the update path.
void RecordPage::btnSaveClick() {
  if (const auto refusal = saveRefusal()) {
    alert(*refusal);
    return;
  }
  db::Connection& db = *user_.DB;
  const std::string lookupKey = oldKey_.empty() ? edtKey_->text() : oldKey_;
  if (data::countRecords(db, key_.table, lookupKey) > 0) {
    // A refused update (a key taken by another record, a value the column cannot hold) is
    // shown, and the page goes back to browsing as after a save.
    beforeUpdate(lookupKey);
    try {
      data::updateRecord(db, key_.table, lookupKey, columnValues(true));
      afterUpdate(lookupKey);
      lblSaved_.setVisible(true);
    } catch (const db::Error& error) {
      alert(error.reason());
    }
  } else {
    // A refused insert leaves the page as it was; the error reaches the user as an alert.
    data::insertRecord(db, key_.table, columnValues(false));
    lblSaved_.setVisible(true);
  }
  showBrowse();
  // New disabled Delete through clearFields. Pages without this style keep it disabled until a
  // record is loaded again.
  if (style_.saveEnablesDelete) btnDelete_.setEnabled(true);
  refillKeys();
}

// Deletes by the pull-down's key, not the key box, so a key half changed in Edit does not matter.
// If the deletion throws, the steps below are skipped and the list keeps the entry.
void RecordPage::btnDeleteClick() {
  const std::string key = cboKey_->text();
  if (!key.empty()) {
    data::deleteRecord(*user_.DB, key_.table, key);
    afterDelete(key);
  }
  showBrowse();
  const int index = cboKey_->itemIndex();
  if (index >= 0) {
    std::vector<std::string> items = cboKey_->items();
    items.erase(items.begin() + index);
    // The entry before the deleted one is chosen, or the last one when the first was deleted. With
    // four entries, deleting index 2 chooses 1 and deleting index 0 chooses 2, the last of the
    // three left. Deleting the only entry gives -1, no choice.
    const int next = index == 0 ? static_cast<int>(items.size()) - 1 : index - 1;
    cboKey_->setItems(std::move(items));
    cboKey_->setItemIndex(next);
  }
  // Setting the index only changes the pull-down; the neighbour's fields have to be loaded here.
  loadKey(cboKey_->text());
}

// Goes back to the schedule without saving what is in the fields.
void RecordPage::btnOKClick() { showSchedule(session()); }

}  // namespace pages
