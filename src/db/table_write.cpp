// Table objects: appending, editing, posting and deleting rows through prepared
// statements with bound values.
#include "db/table.h"

#include "db/error.h"
#include "db/sql_text.h"

namespace db {

// Changes rows by way of a copy: append() or edit() fills editRow_ and clears the marks in
// assigned_, setField() changes the copy and marks the column, and post() writes the marked
// columns, then brings rows_ and hidden_ in line. An error from the database while writing leaves
// the edit state as it was, so the row can be corrected and posted again, or cancelled. Updates
// and deletes find their row by identityCondition(), whose marks identityOf() must fill in the
// same column order.
void Table::setField(std::string_view column, Value value) {
  if (state_ != State::kEdit && state_ != State::kInsert) {
    throw Error("table " + name_ + " is not in edit or insert state; column " + std::string(column) +
                " cannot be set");
  }
  const std::size_t index = columnIndex(column);
  editRow_[index] = std::move(value);
  assigned_[index] = true;
}

void Table::append() {
  requireOpen();
  if (state_ != State::kBrowse) throw Error("table " + name_ + " already has a row being edited");
  // These nulls are not written as such: unassigned columns are left out of the INSERT, so the
  // database applies its defaults.
  editRow_.assign(info_.columns.size(), Value());
  assigned_.assign(info_.columns.size(), false);
  state_ = State::kInsert;
}

void Table::edit() {
  requireOpen();
  if (state_ != State::kBrowse) throw Error("table " + name_ + " already has a row being edited");
  ensureLoaded();
  if (!rows_.hasCurrent()) throw Error("table " + name_ + " has no current row to edit");
  editRow_.clear();
  // Copied so that cancel() only has to drop it, and so that rows_ keeps the old key values
  // postEdit() needs to find the row.
  for (std::size_t c = 0; c < info_.columns.size(); ++c) editRow_.push_back(rows_.at(rows_.position(), c));
  assigned_.assign(info_.columns.size(), false);
  state_ = State::kEdit;
}

void Table::cancel() {
  if (state_ == State::kEdit || state_ == State::kInsert) state_ = State::kBrowse;
  editRow_.clear();
}

void Table::checkLengths(const std::vector<Value>& row, const std::vector<bool>& assigned) const {
  for (std::size_t c = 0; c < row.size(); ++c) {
    const ColumnInfo& column = info_.columns[c];
    // Only text set during this edit is measured, so an untouched value that is already too long
    // does not block the post. With a limit of 10, 10 characters pass and 11 throw.
    if (!assigned[c] || !column.maxLength || row[c].kind() != ValueKind::kText) continue;
    const std::size_t length = utf8Length(row[c].text());
    if (length > static_cast<std::size_t>(*column.maxLength)) {
      throw Error(ErrorKind::kTooLong, "cannot write to table " + name_ + ": column " + column.name + " holds at most " +
                                           std::to_string(*column.maxLength) + " characters, the value has " +
                                           std::to_string(length));
    }
  }
}

void Table::post() {
  requireOpen();
  if (state_ == State::kInsert) {
    postInsert();
  } else if (state_ == State::kEdit) {
    postEdit();
  } else {
    throw Error("table " + name_ + " has no row being edited to post");
  }
}

// Keeps one statement per kind and set of assigned columns: an insert that sets the second and
// third of three columns has the key I011. A later post with the same set reuses the statement
// together with its list of columns to read back.
Table::Write& Table::writeFor(bool insert) {
  std::string key(1, insert ? 'I' : 'U');
  for (bool a : assigned_) key += a ? '1' : '0';
  Write& write = writes_[key];
  if (write.statement) return write;

  const Dialect& d = connection_.dialect();
  // Where the backend keeps the last rowid, reading it is cheaper than RETURNING (which
  // makes SQLite gather the returned rows in a temporary table).
  const bool rowIdKept = connection_.lastInsertRowId().has_value();
  std::string sql;
  if (insert) {
    std::string names, marks, returning;
    for (std::size_t c = 0; c < info_.columns.size(); ++c) {
      const std::string quoted = d.quoteIdentifier(info_.columns[c].name);
      if (assigned_[c]) {
        names += (names.empty() ? "" : ", ") + quoted;
        marks += marks.empty() ? "?" : ", ?";
      } else if (rowIdKept && info_.columns[c].identity) {
        write.rowIdColumn = c;
      } else {
        // Read back what the database filled in: the identity, defaults.
        returning += (returning.empty() ? "" : ", ") + quoted;
        write.returned.push_back(c);
      }
    }
    write.returnsHidden = hiddenIdentity_ && !rowIdKept;
    // Comes after the columns in write.returned, which is why postInsert() reads it at index
    // returned.size().
    if (write.returnsHidden) returning += (returning.empty() ? "" : ", ") + d.rowIdentity();
    // With nothing assigned, an empty column list would not be valid SQL, hence DEFAULT VALUES.
    sql = "INSERT INTO " + d.quoteIdentifier(name_) +
          (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
    if (!returning.empty()) sql += " RETURNING " + returning;
  } else {
    std::string sets;
    for (std::size_t c = 0; c < info_.columns.size(); ++c) {
      if (assigned_[c]) sets += (sets.empty() ? "" : ", ") + d.quoteIdentifier(info_.columns[c].name) + " = ?";
    }
    // The SET marks come before the WHERE marks, and postEdit() numbers its bindings the same way.
    sql = "UPDATE " + d.quoteIdentifier(name_) + " SET " + sets + " WHERE " + identityCondition();
    // A row's ctid changes with every update: read the new one back.
    if (hiddenIdentity_) sql += " RETURNING " + d.rowIdentity();
  }
  write.statement = connection_.prepare(sql);
  return write;
}

void Table::postInsert() {
  checkLengths(editRow_, assigned_);
  Write& write = writeFor(true);
  Statement& insert = *write.statement;
  insert.reset();
  int position = 0;
  for (std::size_t c = 0; c < info_.columns.size(); ++c) {
    // Positions count assigned columns only: if just the second and third are set, they take 1 and
    // 2.
    if (assigned_[c]) insert.bind(++position, editRow_[c]);
  }
  Value hidden;
  if (!write.returned.empty() || write.returnsHidden) {
    if (!insert.step()) throw Error("inserting into table " + name_ + " returned no row");
    for (std::size_t i = 0; i < write.returned.size(); ++i) editRow_[write.returned[i]] = insert.column(static_cast<int>(i));
    if (write.returnsHidden) hidden = insert.column(static_cast<int>(write.returned.size()));
    while (insert.step()) {
    }
  } else {
    insert.step();
  }
  insert.reset();
  if (const auto rowId = connection_.lastInsertRowId(); rowId && (write.rowIdColumn || hiddenIdentity_)) {
    if (write.rowIdColumn) editRow_[*write.rowIdColumn] = Value(*rowId);
    if (hiddenIdentity_) hidden = Value(*rowId);
  }

  // When no set was read, the new row replaces the one posted before, so a long run of appends
  // holds a single row. Otherwise it joins the end of the rows held, whatever its place in the
  // order.
  if (loaded_ == Loaded::kNothing || loaded_ == Loaded::kPosted) {
    rows_.reset(info_.columns.size());
    hidden_.clear();
    loaded_ = Loaded::kPosted;
  }
  const std::size_t at = rows_.append(std::move(editRow_));
  if (hiddenIdentity_) hidden_.push_back(std::move(hidden));
  rows_.moveTo(at);
  editRow_.clear();
  state_ = State::kBrowse;
}

std::vector<Value> Table::identityOf(std::size_t row) const {
  if (hiddenIdentity_) return {hidden_[row]};
  std::vector<Value> key;
  for (const std::string& column : info_.primaryKey) key.push_back(rows_.at(row, columnIndex(column)));
  return key;
}

std::string Table::identityCondition() const {
  const Dialect& d = connection_.dialect();
  if (hiddenIdentity_) return d.rowIdentity() + " = ?";
  std::string condition;
  for (const std::string& column : info_.primaryKey) {
    condition += (condition.empty() ? "" : " AND ") + d.quoteIdentifier(column) + " = ?";
  }
  return condition;
}

void Table::postEdit() {
  bool anyChange = false;
  for (bool a : assigned_) anyChange = anyChange || a;
  // With nothing assigned the SET list would be empty, so the edit ends without touching the
  // database.
  if (!anyChange) {
    cancel();
    return;
  }
  checkLengths(editRow_, assigned_);
  Statement& update = *writeFor(false).statement;
  update.reset();
  int position = 0;
  for (std::size_t c = 0; c < info_.columns.size(); ++c) {
    if (assigned_[c]) update.bind(++position, editRow_[c]);
  }
  const std::size_t row = rows_.position();
  // The identity comes from rows_, not editRow_: when a key is changed from 5 to 7, the WHERE
  // still has to look for 5.
  for (const Value& v : identityOf(row)) update.bind(++position, v);
  bool found = false;
  Value hidden;
  if (hiddenIdentity_) {
    // RETURNING gives a row only if the update matched one, so this step also tells whether the
    // row still exists.
    found = update.step();
    if (found) hidden = update.column(0);
    while (update.step()) {
    }
  } else {
    found = update.execute() > 0;
  }
  update.reset();
  if (!found) {
    throw Error("could not save the row of table " + name_ +
                ": it was deleted or changed by another connection since it was read");
  }
  // The row keeps its position even if the new values sort elsewhere or fall outside the range or
  // filter; only the next full read places it anew.
  for (std::size_t c = 0; c < info_.columns.size(); ++c) rows_.at(row, c) = std::move(editRow_[c]);
  if (hiddenIdentity_) hidden_[row] = std::move(hidden);
  editRow_.clear();
  state_ = State::kBrowse;
}

void Table::deleteRow() {
  requireOpen();
  if (state_ != State::kBrowse) throw Error("table " + name_ + " has a row being edited; post or cancel it first");
  ensureLoaded();
  if (!rows_.hasCurrent()) throw Error("table " + name_ + " has no current row to delete");
  const std::size_t row = rows_.position();
  Statement& remove = cached("DELETE FROM " + connection_.dialect().quoteIdentifier(name_) + " WHERE " +
                             identityCondition());
  int position = 0;
  for (const Value& v : identityOf(row)) remove.bind(++position, v);
  remove.execute();
  remove.reset();
  // Erased only after identityOf() has read the row; hidden_ loses the same index so that both
  // stay parallel.
  rows_.erase(row);
  if (hiddenIdentity_) hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace db
