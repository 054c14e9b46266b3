// TTextTable: opening from and closing to the file, the cursor, editing and bookmarks.
#include "util/text_table.h"

#include <algorithm>

#include "util/ascii.h"
#include "util/encoding.h"
#include "util/files.h"

namespace util {
namespace {

// Keeps a delimited text file in memory as a table with a cursor. open() loads the file into
// grid_, takes its first row as field names and derives fields_ from the contents; close() writes
// the grid back if modified_ is set. Edits and inserts collect in buffer_ and reach grid_ only
// through post(), which the cursor moves call for pending changes. state_ decides which of the two
// fieldValue reads and whether writing is allowed. Event handlers run around these steps, and an
// exception from a Before handler stops the step.
void fire(const TextTableEvents::Notify& handler, TTextTable& table) {
  if (handler) handler(table);
}

}  // namespace

TTextTable::~TTextTable() {
  try {
    close();
  } catch (const std::exception&) {
    // A destructor cannot report the failure; close() before destruction does.
  }
}

void TTextTable::setActive(bool active) {
  if (active) open();
  else close();
}

void TTextTable::open() {
  if (Active()) return;
  fire(events.BeforeOpen, *this);
  if (!fileName_.empty()) {
    try {
      TStrGrid loaded;
      loaded.setDivChar(DivChar());
      loaded.loadFromFile(fileName_);
      std::vector<std::string> names;
      if (loaded.RowCount() > 0) {
        for (int col = 0; col < loaded.ColCount(); ++col) names.push_back(loaded.cell(col, 0));
        // Removing the header row keeps the column count, so a file with only a header line still
        // accepts inserts.
        loaded.deleteRow(0);
      }
      // Reached only when loading succeeded, so grid and names are replaced together or not at
      // all.
      grid_ = std::move(loaded);
      fieldNames_ = std::move(names);
    } catch (const FileError&) {
      // An unreadable file opens whatever is kept from before (nothing, without KeepData).
    }
  }
  fields_.clear();
  for (int col = 0; col < static_cast<int>(fieldNames_.size()); ++col) {
    std::size_t longest = countCodePoints(fieldNames_[static_cast<std::size_t>(col)]);
    for (int row = 0; row < grid_.RowCount(); ++row) {
      longest = std::max(longest, countCodePoints(grid_.cell(col, row)));
    }
    // The size is the longest text in the column, header included, plus 5 characters of room: a
    // longest text of 12 gives 17. Reading and writing both cut values to it.
    fields_.push_back({fieldNames_[static_cast<std::size_t>(col)], static_cast<int>(longest) + 5});
  }
  // Row numbers serve as bookmarks. Three loaded rows become 1, 2 and 3, and the first new one
  // gets 4, so no two rows share a number. Reopening numbers them afresh, so bookmarks do not
  // carry over.
  for (int row = 0; row < grid_.RowCount(); ++row) grid_.setRowNumber(row, row + 1);
  nextIdentifier_ = grid_.RowCount() + 1;
  modified_ = false;
  state_ = DataSetState::kBrowse;
  current_ = isEmpty() ? -1 : 0;
  bof_ = true;
  eof_ = isEmpty();
  fire(events.AfterOpen, *this);
}

void TTextTable::close() {
  if (!Active()) return;
  fire(events.BeforeClose, *this);
  // A pending edit or insert is dropped here, not posted; call post() first to keep it.
  buffer_.clear();
  state_ = DataSetState::kBrowse;
  if (!fieldNames_.empty() && !fileName_.empty() && modified_) {
    // The header goes into a copy, so grid_ holds only data rows even when saving throws.
    TStrGrid file = grid_;
    file.insertRow(0, fieldNames_[0], 0);
    for (int col = 1; col < file.ColCount(); ++col) file.setCell(col, 0, fieldNames_[static_cast<std::size_t>(col)]);
    file.saveToFile(fileName_);  // on failure the table stays open with its changes
  }
  modified_ = false;
  // With keepData_ the rows and names stay for the next open(), which uses them if there is no
  // file name or the file cannot be read.
  if (!keepData_) {
    grid_.clear();
    fieldNames_.clear();
  }
  fields_.clear();
  state_ = DataSetState::kInactive;
  current_ = -1;
  bof_ = eof_ = true;
  fire(events.AfterClose, *this);
}

int TTextTable::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (equalsNoCase(fields_[i].FieldName, name)) return static_cast<int>(i);
  }
  return -1;
}

void TTextTable::checkActive(std::string_view operation) const {
  if (!Active()) {
    throw DatabaseError("cannot " + std::string(operation) + " the text table " + fileName_ + ": it is closed");
  }
}

void TTextTable::checkBrowseMode() {
  // Every cursor move comes through here, so leaving a row posts its changes instead of losing
  // them.
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) post();
}

void TTextTable::scrollTo(int row, bool bof, bool eof) {
  fire(events.BeforeScroll, *this);
  current_ = row;
  bof_ = bof;
  eof_ = eof;
  fire(events.AfterScroll, *this);
}

void TTextTable::first() {
  checkActive("move in");
  checkBrowseMode();
  scrollTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void TTextTable::last() {
  checkActive("move in");
  checkBrowseMode();
  // In an empty table this gives -1, the mark for no current row.
  scrollTo(recordCount() - 1, isEmpty(), true);
}

bool TTextTable::next() {
  checkActive("move in");
  checkBrowseMode();
  // On the last row the cursor stays put and only eof_ is set: with 3 records at index 2, next()
  // returns false and the last record remains current.
  if (current_ + 1 < recordCount()) scrollTo(current_ + 1, false, false);
  else scrollTo(current_, bof_, true);
  return !eof_;
}

bool TTextTable::prior() {
  checkActive("move in");
  checkBrowseMode();
  if (current_ > 0) scrollTo(current_ - 1, false, false);
  else scrollTo(current_, true, eof_ && isEmpty());
  return !bof_;
}

std::optional<std::string> TTextTable::fieldValue(std::string_view name) const {
  const int index = fieldIndex(name);
  if (index < 0) throw DatabaseError("Field '" + std::string(name) + "' not found in " + fileName_);
  return fieldValue(index);
}

std::optional<std::string> TTextTable::fieldValue(int fieldIndex) const {
  checkActive("read");
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields_.size())) {
    throw DatabaseError("no field number " + std::to_string(fieldIndex) + " in " + fileName_);
  }
  std::string value;
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) {
    // During an edit or insert the unposted values are read, so handlers see what was just set.
    value = buffer_[static_cast<std::size_t>(fieldIndex)];
  } else if (hasCurrentRow()) {
    value = cutToCodePoints(grid_.cell(fieldIndex, current_),
                            static_cast<std::size_t>(fields_[static_cast<std::size_t>(fieldIndex)].Size));
  }
  // The file form cannot tell an empty cell from a missing value, so empty reads as null;
  // setFieldValue likewise stores null as an empty text.
  if (value.empty()) return std::nullopt;
  return value;
}

void TTextTable::setFieldValue(std::string_view name, std::optional<std::string_view> value) {
  const int index = fieldIndex(name);
  if (index < 0) throw DatabaseError("Field '" + std::string(name) + "' not found in " + fileName_);
  setFieldValue(index, value);
}

void TTextTable::setFieldValue(int fieldIndex, std::optional<std::string_view> value) {
  checkActive("write");
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) {
    throw DatabaseError("the text table " + fileName_ + " is not in edit or insert mode");
  }
  if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields_.size())) {
    throw DatabaseError("no field number " + std::to_string(fieldIndex) + " in " + fileName_);
  }
  const TextField& field = fields_[static_cast<std::size_t>(fieldIndex)];
  const std::string_view text = value.value_or(std::string_view());
  // These characters separate cells and rows in the file, which has no quoting, so one inside a
  // value would shift the cells when read back.
  if (text.find_first_of(std::string{DivChar(), '\r', '\n'}) != std::string_view::npos) {
    throw DatabaseError("a value of field " + field.FieldName +
                        " cannot hold the table's delimiter or a line break");
  }
  buffer_[static_cast<std::size_t>(fieldIndex)] = cutToCodePoints(text, static_cast<std::size_t>(field.Size));
}

void TTextTable::startRow(bool atEnd) {
  checkActive("insert into");
  checkBrowseMode();
  if (fields_.empty()) throw DatabaseError("cannot insert into the text table " + fileName_ + ": it has no fields");
  fire(events.BeforeInsert, *this);
  buffer_.assign(fields_.size(), std::string());
  // Only the position is fixed here; the grid gains the row in post(), so cancel() has no row to
  // remove.
  insertAt_ = atEnd || !hasCurrentRow() ? recordCount() : current_;
  // Set before OnNewRecord so that its handler can fill in defaults with setFieldValue.
  state_ = DataSetState::kInsert;
  fire(events.OnNewRecord, *this);
  fire(events.AfterInsert, *this);
}

void TTextTable::insert() { startRow(false); }

void TTextTable::append() { startRow(true); }

// Runs the operation until it succeeds or the handler ends it. The action is preset to kFail, so a
// handler that leaves it alone has the exception rethrown; kAbort returns quietly, and any other
// value runs the whole operation again, its Before event included.
void TTextTable::runHandled(const TextTableEvents::Error& handler, const std::function<void()>& operation) {
  while (true) {
    try {
      operation();
      return;
    } catch (const std::exception& error) {
      if (!handler) throw;
      TextTableEvents::ErrorAction action = TextTableEvents::ErrorAction::kFail;
      handler(*this, error, action);
      if (action == TextTableEvents::ErrorAction::kFail) throw;
      if (action == TextTableEvents::ErrorAction::kAbort) return;
    }
  }
}

void TTextTable::edit() {
  checkActive("edit");
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) return;
  runHandled(events.OnEditError, [this] {
    if (!hasCurrentRow()) throw DatabaseError("No Records");
    fire(events.BeforeEdit, *this);
    // Emptied first because a retry would otherwise append the cells a second time.
    buffer_.clear();
    for (int col = 0; col < grid_.ColCount(); ++col) buffer_.push_back(grid_.cell(col, current_));
    state_ = DataSetState::kEdit;
    fire(events.AfterEdit, *this);
  });
}

void TTextTable::post() {
  checkActive("post to");
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) return;
  runHandled(events.OnPostError, [this] {
    fire(events.BeforePost, *this);
    if (state_ == DataSetState::kInsert) {
      // The number is used up on insertion and not given out again while the table stays open,
      // even if the row is deleted.
      grid_.insertRow(insertAt_, buffer_[0], nextIdentifier_++);
      current_ = insertAt_;
    }
    // Serves both modes: for an edit current_ is the edited row, for an insert the row just added.
    for (int col = 0; col < grid_.ColCount(); ++col) grid_.setCell(col, current_, buffer_[static_cast<std::size_t>(col)]);
    buffer_.clear();
    modified_ = true;
    state_ = DataSetState::kBrowse;
    bof_ = eof_ = false;
    fire(events.AfterPost, *this);
  });
}

void TTextTable::cancel() {
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) return;
  fire(events.BeforeCancel, *this);
  buffer_.clear();
  state_ = DataSetState::kBrowse;
  fire(events.AfterCancel, *this);
}

void TTextTable::deleteRecord() {
  checkActive("delete from");
  // The new row is not in the grid yet, so dropping the buffer is all the deletion needs.
  if (state_ == DataSetState::kInsert) {
    cancel();
    return;
  }
  runHandled(events.OnDeleteError, [this] {
    if (!hasCurrentRow()) throw DatabaseError("No Records");
    fire(events.BeforeDelete, *this);
    buffer_.clear();
    state_ = DataSetState::kBrowse;
    grid_.deleteRow(current_);
    modified_ = true;
    // Deleting the last of 3 rows moves the cursor from 2 to 1, and deleting the only row gives
    // -1; otherwise the following row takes the same index.
    if (current_ >= recordCount()) current_ = recordCount() - 1;
    bof_ = isEmpty();
    eof_ = isEmpty();
    fire(events.AfterDelete, *this);
  });
}

std::optional<TTextTable::Bookmark> TTextTable::bookmark() const {
  if (!Active() || !hasCurrentRow()) return std::nullopt;
  // The row number stays with its row when others are inserted or deleted, which an index would
  // not.
  return grid_.rowNumber(current_);
}

void TTextTable::gotoBookmark(Bookmark bookmark) {
  checkActive("move in");
  checkBrowseMode();
  const int row = grid_.findRow(bookmark);
  if (row < 0) throw DatabaseError("Bookmark not found");
  scrollTo(row, false, false);
}

int TTextTable::recNo() const { return Active() && hasCurrentRow() ? current_ + 1 : 0; }

void TTextTable::setRecNo(int recNo) {
  checkActive("move in");
  // An out-of-range number is ignored before checkBrowseMode, so a pending edit stays open.
  if (recNo < 1 || recNo > recordCount()) return;
  checkBrowseMode();
  scrollTo(recNo - 1, false, false);
}

}  // namespace util
