// The data manager's views of rows: the paged grid, the detail form under it, and the
// four record tabs with their data-bound fields.
#include <algorithm>

#include "data/lists.h"
#include "data/record_store.h"
#include "db/error.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/data_manager/field_text.h"
#include "session/user_session.h"
#include "util/calendar.h"
#include "util/translate.h"

namespace pages {

using util::TranslateText;

// Adds the record tabs behind the "Detail" tab and lists each in recordTabs_ in the same order.
// activeRecordTab() relies on that order to turn a tab's index into a RecordTab, so a new tab has
// to be added to both at the same place.
void TfrmTables::buildRecordTabs() {
  using Kind = BoundField::Kind;
  using Lookup = BoundField::Lookup;
  // With room for four entries no emplace_back below moves the vector, so the references b, r, u
  // and w stay valid to the end of the method.
  recordTabs_.reserve(4);

  web::TabSheet& bookings = IWTabControl1_.addTab("tabBookings", TranslateText("Bookings"));
  RecordTab& b = recordTabs_.emplace_back(RecordTab{"bookings", {}});
  // Read-only even while a row is edited: typedValues() skips the field, so the ID is shown but
  // not posted from this tab.
  addField(bookings, b, "ID:", "ID", Kind::kText, Lookup::kNone, false, true);
  addField(bookings, b, "Date:", "StartDate", Kind::kText);
  addField(bookings, b, "Start time:", "StartTime", Kind::kText);
  addField(bookings, b, "End time:", "EndTime", Kind::kText);
  addField(bookings, b, "Resource:", "Resource", Kind::kPullDown, Lookup::kResources);
  addField(bookings, b, "End Date:", "EndDate", Kind::kText);
  addField(bookings, b, "Description:", "Description", Kind::kText, Lookup::kNone, true);
  addField(bookings, b, "Contact:", "Contact", Kind::kPullDown, Lookup::kContacts);
  addField(bookings, b, "Status:", "Status", Kind::kPullDown, Lookup::kStatus);
  // The first entry names std::pair so that the list's element type can be deduced; the plain
  // braces after it convert to that type.
  for (const auto& [caption, column] : {std::pair{"Freq:", "Freq"}, {"Color:", "Color"}, {"LoginID:", "LoginID"},
                                        {"Attendance:", "Attendance"}, {"Attendees:", "Attendees"},
                                        {"Catering:", "Catering"}}) {
    addField(bookings, b, caption, column, Kind::kText);
  }
  addField(bookings, b, "Notes:", "Notes", Kind::kText, Lookup::kNone, true);

  web::TabSheet& recur = IWTabControl1_.addTab("tabRecur", TranslateText("Recur"));
  RecordTab& r = recordTabs_.emplace_back(RecordTab{"Recur", {}});
  // Not read-only, unlike the ID of the bookings tab: what is typed here is posted with the row.
  addField(recur, r, "ID:", "ID", Kind::kText);
  addField(recur, r, "Recur Date:", "RecurDate", Kind::kText);

  web::TabSheet& unavailable = IWTabControl1_.addTab("tabResourcesUnavailable", TranslateText("Resources Unavailable"));
  RecordTab& u = recordTabs_.emplace_back(RecordTab{"ResourcesUnavailable", {}});
  addField(unavailable, u, "Resource:", "Resource", Kind::kPullDown, Lookup::kResources);
  addField(unavailable, u, "Day:", "Day", Kind::kDayChoice);
  addField(unavailable, u, "Time from:", "TimeFrom", Kind::kText);
  addField(unavailable, u, "Time to:", "TimeTo", Kind::kText);
  addField(unavailable, u, "Date from:", "DateFrom", Kind::kText);
  addField(unavailable, u, "Date to:", "DateTo", Kind::kText);

  web::TabSheet& waiting = IWTabControl1_.addTab("tabWaitingList", TranslateText("Waiting List"));
  RecordTab& w = recordTabs_.emplace_back(RecordTab{"WaitingList", {}});
  addField(waiting, w, "Date:", "RequestDate", Kind::kText);
  addField(waiting, w, "Start time:", "StartTime", Kind::kText);
  addField(waiting, w, "End time:", "EndTime", Kind::kText);
  addField(waiting, w, "Time length:", "TimeLength", Kind::kText);
  addField(waiting, w, "Description:", "Description", Kind::kText, Lookup::kNone, true);
  addField(waiting, w, "Contact:", "Contact", Kind::kPullDown, Lookup::kContacts);
  addField(waiting, w, "Resource:", "Resource", Kind::kPullDown, Lookup::kResources);
}

// Controls are named after the tab's table and the column: edtWaitingListContact...
web::Control& TfrmTables::addField(web::TabSheet& sheet, RecordTab& tab, const std::string& caption,
                                   const std::string& column, BoundField::Kind kind, BoundField::Lookup lookup,
                                   bool multiLine, bool readOnly) {
  // The first field of a sheet creates the form region and later fields find it again as the
  // sheet's first child. Nothing else may be put in front of it, or a second region of the same
  // name would be made.
  web::Region* form = sheet.children().empty() ? nullptr : dynamic_cast<web::Region*>(sheet.children().front().get());
  if (form == nullptr) form = &sheet.add<web::Region>("rgn" + tab.table + "Form", web::Region::Layout::kForm);
  // Only "bookings" gets a capital for the control names; the table name itself stays as it is.
  // Its Resource column gives the stem BookingsResource, and so lblBookingsResource and
  // cboBookingsResource.
  const std::string stem = (tab.table == "bookings" ? std::string("Bookings") : tab.table) + column;
  web::Label& label = form->add<web::Label>("lbl" + stem, TranslateText(caption));
  web::Control* control = nullptr;
  switch (kind) {
    case BoundField::Kind::kText:
      if (multiLine) {
        control = &form->add<web::Memo>("edt" + stem, 3);
      } else {
        control = &form->add<web::Edit>("edt" + stem);
      }
      break;
    case BoundField::Kind::kPullDown:
      control = &form->add<web::ComboBox>("cbo" + stem);
      break;
    case BoundField::Kind::kDayChoice: {
      // Every day (0, as an empty Day is read), or one weekday, 1 Sunday to 7 Saturday.
      std::vector<std::string> days{TranslateText("Every day")};
      // The days follow "Every day" in order, so an item's index is the Day value itself: item 0
      // is 0 and item 3 is weekday 3. fillRecordForm() and typedValues() use the index without
      // converting it.
      for (int weekday = 1; weekday <= 7; ++weekday) days.push_back(util::DayName(weekday));
      control = &form->add<web::RadioGroup>("rg" + stem, std::move(days)).setColumns(4);
      break;
    }
  }
  label.setFor(*control);
  // The pointer is borrowed, since the form owns the control. Later casts trust the kind stored
  // here, so each kind must keep the control class chosen in the switch above.
  tab.fields.push_back({column, kind, lookup, readOnly, control});
  return *control;
}

// Titles, cells and detail fields all pass through this one test. typedValues() reads only the
// columns in detailColumns_, which is why a column hidden here cannot be posted from the detail
// form either.
bool TfrmTables::hiddenInGrid(const data::TableBrowser& browser, std::size_t column) const {
  // Password hashes are never shown, nor written from here.
  return db::equalsIgnoreCase(browser.name(), "Security") &&
         db::equalsIgnoreCase(browser.info().columns[column].name, "Password");
}

// With followCurrent the page is moved to the one holding the current row; without it gridPage_
// stays where the pager left it, and the current row may then be on another page.
void TfrmTables::showGrid(bool followCurrent) {
  TableState& state = tableState(gridTable_);
  data::TableBrowser& browser = *state.browser;
  const util::LocaleSettings& locale = user_.Config.locale;
  const std::int64_t count = browser.rowCount();
  // Rounds up, and an empty table still has one page: 101 rows give (101 + 49) / 50 = 3 pages, 100
  // rows give 2, and 0 rows give 0, raised to 1.
  const int pages = std::max<int>(1, static_cast<int>((count + kGridPageSize - 1) / kGridPageSize));
  if (followCurrent && state.current) {
    // Integer division turns the row's position into a page counted from 0: position 120 is on
    // page 120 / 50 = 2.
    gridPage_ = static_cast<int>(browser.position(state.current->key) / kGridPageSize);
  }
  // turnGridPage() sets no upper limit, and the table may have shrunk since the last call, so the
  // page is brought into range here before any row is fetched.
  gridPage_ = std::clamp(gridPage_, 0, pages - 1);

  std::vector<std::string> titles;
  for (std::size_t c = 0; c < browser.info().columns.size(); ++c) {
    if (!hiddenInGrid(browser, c)) titles.push_back(browser.columnCaption(c));
  }
  std::vector<std::vector<std::string>> rows;
  // Rebuilt in step with the rows, so that gridKeys_[n] is the key of grid row n.
  // DBGrid1RowClick() depends on this to find the clicked row.
  gridKeys_.clear();
  int currentRow = -1;
  for (const data::BrowsedRow& row : browser.page(static_cast<std::int64_t>(gridPage_) * kGridPageSize, kGridPageSize)) {
    std::vector<std::string> cells;
    // Skips the same columns as the titles did, which keeps each cell under its own title.
    for (std::size_t c = 0; c < row.values.size(); ++c) {
      if (!hiddenInGrid(browser, c)) cells.push_back(DataFieldText(row.values[c], locale));
    }
    // Taken before the row is appended, so the size is this row's index. It stays -1 when the
    // current row is not on this page.
    if (state.current && row.key == state.current->key) currentRow = static_cast<int>(rows.size());
    rows.push_back(std::move(cells));
    gridKeys_.push_back(row.key);
  }
  const std::int64_t first = static_cast<std::int64_t>(gridPage_) * kGridPageSize;
  DBGrid1_.setColumns(std::move(titles)).setRows(std::move(rows)).setCurrentRow(currentRow);
  // The last number comes from the rows really fetched, not from the page size: on page 2 of 101
  // rows, first is 100 and one key was read, giving 101 to 101 of 101.
  lblRows_.setCaption(count == 0 ? TranslateText("No rows")
                                 : TranslateText("Rows") + " " + std::to_string(first + 1) + "\xE2\x80\x93" +
                                       std::to_string(first + static_cast<std::int64_t>(gridKeys_.size())) + " " +
                                       TranslateText("of") + " " + std::to_string(count));
  btnPriorPage_.setEnabled(gridPage_ > 0);
  btnNextPage_.setEnabled(gridPage_ + 1 < pages);
  rgnPager_.setEnabled(gridAllowed());
}

// The labels and edits are a fixed set made by the constructor. Field f is lent to column
// detailColumns_[f] of the grid's table, and fields left over are hidden.
void TfrmTables::fillDetailForm() {
  TableState& state = tableState(gridTable_);
  const data::TableBrowser& browser = *state.browser;
  // The grid's rows are edited in the form under it, which only a user who may use the
  // grid gets.
  const bool show = state.mode != Mode::kBrowse && gridAllowed();
  rgnDetailForm_.setVisible(show);
  detailColumns_.clear();
  for (std::size_t c = 0; c < browser.info().columns.size(); ++c) {
    if (!hiddenInGrid(browser, c)) detailColumns_.push_back(c);
  }
  for (std::size_t f = 0; f < detailEdits_.size(); ++f) {
    const bool used = f < detailColumns_.size();
    detailLabels_[f]->setVisible(used);
    detailEdits_[f]->setVisible(used);
    if (!used) continue;
    const db::ColumnInfo& column = browser.info().columns[detailColumns_[f]];
    detailLabels_[f]->setCaption(browser.columnCaption(detailColumns_[f]) + ":");
    // An identity column gets its value from the database, so it can be read but not typed;
    // typedValues() leaves it out as well.
    detailEdits_[f]->setReadOnly(column.identity);
    // During an insert state.current still holds the row the user came from, so that a cancel can
    // return to it. The mode has to be checked too, or the new row would start with the old row's
    // values.
    const bool fromRow = state.mode != Mode::kInsert && state.current;
    detailEdits_[f]->setText(fromRow ? DataFieldText(state.current->values[detailColumns_[f]], user_.Config.locale)
                                     : std::string());
  }
}

void TfrmTables::fillRecordForm(RecordTab& tab) {
  TableState& state = tableState(tab.table);
  const data::TableBrowser& browser = *state.browser;
  const bool editing = state.mode != Mode::kBrowse;
  const bool fromRow = state.mode != Mode::kInsert && state.current;
  const util::LocaleSettings& locale = user_.Config.locale;
  for (BoundField& field : tab.fields) {
    const auto index = browser.columnIndex(field.column);
    // A column the table does not have is treated like a null value, as is every field when there
    // is no row or one is being inserted.
    const db::Value value = fromRow && index ? state.current->values[*index] : db::Value();
    const std::string text = DataFieldText(value, locale);
    if (field.kind == BoundField::Kind::kDayChoice) {
      auto& choice = static_cast<web::RadioGroup&>(*field.control);
      // A null Day is shown as "Every day". A new row therefore starts with item 0 chosen, and
      // typedValues() posts 0 for it unless the user picks a weekday.
      const std::int64_t day = value.isNull() ? 0 : value.asInteger();
      // A stored number outside 0 to 7 has no item, so nothing is chosen instead of a wrong day.
      choice.setItemIndex(day >= 0 && day <= 7 ? static_cast<int>(day) : -1).setEnabled(editing);
    } else if (field.kind == BoundField::Kind::kPullDown) {
      auto& pullDown = static_cast<web::ComboBox&>(*field.control);
      std::vector<std::string> items;
      switch (field.lookup) {
        case BoundField::Lookup::kResources:
          items = data::allResourceNames(*user_.DB);
          break;
        case BoundField::Lookup::kContacts:
          items = data::ContactList(*user_.DB);
          break;
        case BoundField::Lookup::kStatus:
          items = data::StatusList(*user_.DB);
          break;
        case BoundField::Lookup::kNone:
          break;
      }
      // A stored value missing from the list is still shown, so posting keeps it.
      if (!text.empty() && std::find(items.begin(), items.end(), text) == items.end()) items.push_back(text);
      pullDown.setItems(std::move(items)).setText(text);
      // Pull-downs are switched by the mode alone; BoundField::readOnly is applied only to edits
      // and memos.
      pullDown.setEnabled(editing);
    } else if (auto* edit = dynamic_cast<web::Edit*>(field.control)) {
      edit->setText(text).setReadOnly(!editing || field.readOnly);
    } else if (auto* memo = dynamic_cast<web::Memo*>(field.control)) {
      memo->setText(text).setReadOnly(!editing || field.readOnly);
    }
  }
}

// Refills only the tab in front. The others are filled by IWTabControl1Change() when the user
// turns to them, from the same table states.
void TfrmTables::fillForms() {
  if (RecordTab* tab = activeRecordTab()) {
    fillRecordForm(*tab);
    return;
  }
  showGrid(true);
  fillDetailForm();
}

// Lists every field that may be written, whether or not the user changed it, and reads the
// controls of the tab in front. The state passed in must therefore belong to that tab's table.
std::vector<data::ColumnAssignment> TfrmTables::typedValues(TableState& state) {
  const data::TableBrowser& browser = *state.browser;
  const util::LocaleSettings& locale = user_.Config.locale;
  const bool inserting = state.mode == Mode::kInsert;
  std::vector<data::ColumnAssignment> values;
  // New rows get the database's defaults for what was left empty.
  const auto add = [&](const db::ColumnInfo& column, db::Value value, bool empty) {
    // Applies to inserts only. In an update an emptied field stays in the list, so clearing the
    // Contact pull-down sends a null and does not leave the old contact in place.
    if (inserting && empty) return;
    values.emplace_back(column.name, std::move(value));
  };
  if (RecordTab* tab = activeRecordTab()) {
    for (const BoundField& field : tab->fields) {
      const std::optional<std::size_t> index = browser.columnIndex(field.column);
      if (!index || field.readOnly) continue;
      const db::ColumnInfo* column = &browser.info().columns[*index];
      if (field.kind == BoundField::Kind::kDayChoice) {
        const int day = static_cast<web::RadioGroup&>(*field.control).itemIndex();
        // Item 0, "Every day", counts as a choice and is posted as 0 even in a new row; only -1,
        // no item chosen, is empty.
        add(*column, day < 0 ? db::Value() : db::Value(day), day < 0);
      } else if (field.kind == BoundField::Kind::kPullDown) {
        const std::string text = static_cast<web::ComboBox&>(*field.control).text();
        add(*column, text.empty() ? db::Value() : db::Value(text), text.empty());
      } else {
        // BoundField does not record whether a text field has several lines, so the control's own
        // class tells an edit from a memo.
        const auto* edit = dynamic_cast<web::Edit*>(field.control);
        const std::string text = edit != nullptr ? edit->text() : static_cast<web::Memo&>(*field.control).text();
        add(*column, DataFieldValue(text, *column, locale, browser.columnCaption(*index)), text.empty());
      }
    }
    return values;
  }
  // fillDetailForm() hides these fields from users without the grid; this check also keeps
  // whatever they contain from being posted.
  if (!gridAllowed()) return values;
  // The second bound matters for a table with more visible columns than the form has fields: the
  // columns past the last field have no control to read.
  for (std::size_t f = 0; f < detailColumns_.size() && f < detailEdits_.size(); ++f) {
    const db::ColumnInfo& column = browser.info().columns[detailColumns_[f]];
    if (column.identity) continue;
    const std::string& text = detailEdits_[f]->text();
    add(column, DataFieldValue(text, column, locale, browser.columnCaption(detailColumns_[f])), text.empty());
  }
  return values;
}

}  // namespace pages
