// Table objects: reading rows in index order and writing rows back with bound values.
#include "db/table.h"

#include <cstdint>
#include <iterator>

#include "db/error.h"
#include "db/sql_text.h"

namespace db {
namespace {
constexpr const char* kHiddenAlias = "qrow_identity";

}  // namespace

Table::Table(Connection& connection, std::string name) : connection_(connection), name_(std::move(name)) {}

Table::~Table() = default;

void Table::open() {
  if (active()) return;
  info_ = connection_.table(name_);
  for (NameCacheEntry& entry : nameCache_) entry = NameCacheEntry();
  name_ = info_.name;
  hiddenIdentity_ = info_.primaryKey.empty();
  loaded_ = Loaded::kNothing;
  rows_.reset(info_.columns.size());
  hidden_.clear();
  state_ = State::kBrowse;
}

void Table::close() {
  state_ = State::kClosed;
  loaded_ = Loaded::kNothing;
  rows_.reset(0);
  hidden_.clear();
  editRow_.clear();
  statements_.clear();
  writes_.clear();
}

const TableInfo& Table::info() const {
  requireOpen();
  return info_;
}

void Table::requireOpen() const {
  if (!active()) throw Error("table " + name_ + " is not open");
}

void Table::requireBrowse() const {
  requireOpen();
  if (state_ != State::kBrowse) {
    throw Error("table " + name_ + " has a row being edited; post or cancel it before moving");
  }
}

std::size_t Table::columnIndex(std::string_view column) const {
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(column.data()));
  const std::size_t home = ((address ^ column.size()) * 0x9E3779B97F4A7C15ull) >> 58;
  NameCacheEntry* free = nullptr;
  for (std::size_t probe = 0; probe < 4; ++probe) {
    NameCacheEntry& entry = nameCache_[(home + probe) % std::size(nameCache_)];
    if (entry.data == column.data() && entry.name == column) return entry.index;
    if (entry.data == nullptr) {
      free = &entry;
      break;
    }
  }
  for (std::size_t i = 0; i < info_.columns.size(); ++i) {
    const std::string& name = info_.columns[i].name;
    if (name.size() == column.size() && equalsIgnoreCase(name, column)) {
      if (free != nullptr) *free = NameCacheEntry{column.data(), std::string(column), i};
      return i;
    }
  }
  throw Error(ErrorKind::kNoSuchObject, "table " + name_ + " has no column " + std::string(column));
}

void Table::useIndex(std::string_view index) {
  requireBrowse();
  if (index.empty()) {
    indexColumns_.clear();
  } else {
    const IndexInfo* found = info_.findIndex(index);
    if (found == nullptr) {
      throw Error(ErrorKind::kNoSuchObject, "table " + name_ + " has no index " + std::string(index));
    }
    indexColumns_ = found->columns;
  }
  loaded_ = Loaded::kNothing;
}

void Table::setRange(const std::vector<std::string>& columns, std::vector<Value> low, std::vector<Value> high) {
  requireBrowse();
  if (columns.empty() || low.size() != columns.size() || high.size() != columns.size()) {
    throw Error("a range on table " + name_ + " needs one low and one high value per column");
  }
  rangeColumns_.clear();
  for (const std::string& column : columns) rangeColumns_.push_back(info_.columns[columnIndex(column)].name);
  rangeLow_ = std::move(low);
  rangeHigh_ = std::move(high);
  loaded_ = Loaded::kNothing;
}

void Table::cancelRange() {
  requireBrowse();
  rangeColumns_.clear();
  rangeLow_.clear();
  rangeHigh_.clear();
  loaded_ = Loaded::kNothing;
}

void Table::setFilter(std::string condition, std::vector<Value> params) {
  requireBrowse();
  filter_ = std::move(condition);
  filterParams_ = std::move(params);
  loaded_ = Loaded::kNothing;
}

void Table::clearFilter() { setFilter({}, {}); }

std::vector<std::string> Table::orderColumns() const {
  if (!rangeColumns_.empty()) return rangeColumns_;
  if (!indexColumns_.empty()) return indexColumns_;
  return info_.primaryKey;
}

std::string Table::selectSql(std::string extraCondition) const {
  const Dialect& d = connection_.dialect();
  std::string sql = "SELECT ";
  if (hiddenIdentity_) sql += d.rowIdentity() + " AS " + kHiddenAlias + ", ";
  for (std::size_t i = 0; i < info_.columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += d.quoteIdentifier(info_.columns[i].name);
  }
  sql += " FROM " + d.quoteIdentifier(name_);
  std::vector<std::string> conditions;
  if (!rangeColumns_.empty()) {
    std::string columns, marks;
    for (std::size_t i = 0; i < rangeColumns_.size(); ++i) {
      columns += (i > 0 ? ", " : "") + d.quoteIdentifier(rangeColumns_[i]);
      marks += i > 0 ? ", ?" : "?";
    }
    if (rangeColumns_.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
    conditions.push_back(columns + " >= " + marks + " AND " + columns + " <= " + marks);
  }
  if (!filter_.empty()) conditions.push_back("(" + filter_ + ")");
  if (!extraCondition.empty()) conditions.push_back(std::move(extraCondition));
  for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];

  std::vector<std::string> order = orderColumns();
  for (const std::string& key : info_.primaryKey) {
    bool present = false;
    for (const std::string& o : order) present = present || equalsIgnoreCase(o, key);
    if (!present) order.push_back(key);
  }
  sql += " ORDER BY ";
  for (std::size_t i = 0; i < order.size(); ++i) sql += (i > 0 ? ", " : "") + d.quoteIdentifier(order[i]);
  if (hiddenIdentity_) sql += std::string(order.empty() ? "" : ", ") + d.rowIdentity();
  return sql;
}

std::vector<Value> Table::selectParams() const {
  std::vector<Value> params = rangeLow_;
  params.insert(params.end(), rangeHigh_.begin(), rangeHigh_.end());
  params.insert(params.end(), filterParams_.begin(), filterParams_.end());
  return params;
}

Statement& Table::cached(const std::string& sql) {
  auto& slot = statements_[sql];
  if (!slot) slot = connection_.prepare(sql);
  return *slot;
}

void Table::loadWhole() {
  Statement& select = cached(selectSql({}));
  select.reset();
  const std::vector<Value> params = selectParams();
  for (std::size_t i = 0; i < params.size(); ++i) select.bind(static_cast<int>(i + 1), params[i]);
  readRows(select);
  loaded_ = Loaded::kWholeSet;
}

void Table::readRows(Statement& select) {
  rows_.reset(info_.columns.size());
  hidden_.clear();
  const int first = hiddenIdentity_ ? 1 : 0;
  while (select.step()) {
    if (hiddenIdentity_) hidden_.push_back(select.column(0));
    rows_.appendFrom(select, first);
  }
  select.reset();
  rows_.first();
}

void Table::ensureLoaded() {
  requireOpen();
  if (loaded_ == Loaded::kNothing) loadWhole();
}

void Table::first() {
  requireBrowse();
  if (loaded_ != Loaded::kWholeSet) loadWhole();
  rows_.first();
}

void Table::last() {
  requireBrowse();
  if (loaded_ != Loaded::kWholeSet) loadWhole();
  rows_.last();
}

void Table::next() {
  requireBrowse();
  ensureLoaded();
  rows_.next();
}

void Table::prior() {
  requireBrowse();
  ensureLoaded();
  rows_.prior();
}

bool Table::eof() {
  ensureLoaded();
  return rows_.eof();
}

bool Table::bof() {
  ensureLoaded();
  return rows_.bof();
}

std::size_t Table::recordCount() {
  ensureLoaded();
  return rows_.size();
}

void Table::refresh() {
  requireBrowse();
  std::vector<Value> identity;
  if (loaded_ != Loaded::kNothing && rows_.hasCurrent()) identity = identityOf(rows_.position());
  loadWhole();
  if (identity.empty()) return;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (identityOf(row) == identity) {
      rows_.moveTo(row);
      return;
    }
  }
}

bool Table::findKey(const std::vector<Value>& key) {
  requireBrowse();
  const std::vector<std::string> order = orderColumns();
  if (key.empty() || key.size() > order.size()) {
    throw Error("a key of " + std::to_string(key.size()) + " values for table " + name_ + " ordered by " +
                std::to_string(order.size()) + " columns");
  }
  std::string condition;
  for (std::size_t i = 0; i < key.size(); ++i) {
    condition += (i > 0 ? " AND " : "") + connection_.dialect().quoteIdentifier(order[i]) + " = ?";
  }
  Statement& select = cached(selectSql(condition));
  select.reset();
  std::vector<Value> params = selectParams();
  params.insert(params.end(), key.begin(), key.end());
  for (std::size_t i = 0; i < params.size(); ++i) select.bind(static_cast<int>(i + 1), params[i]);
  readRows(select);
  loaded_ = Loaded::kSomeRows;
  return !rows_.empty();
}

const Value& Table::field(std::string_view column) {
  requireOpen();
  const std::size_t index = columnIndex(column);
  if (state_ == State::kEdit || state_ == State::kInsert) return editRow_[index];
  ensureLoaded();
  if (!rows_.hasCurrent()) throw Error("table " + name_ + " has no current row");
  return rows_.at(rows_.position(), index);
}

std::vector<std::string> Table::fieldNames() const {
  requireOpen();
  std::vector<std::string> names;
  for (const ColumnInfo& column : info_.columns) names.push_back(column.name);
  return names;
}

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
    if (write.returnsHidden) returning += (returning.empty() ? "" : ", ") + d.rowIdentity();
    sql = "INSERT INTO " + d.quoteIdentifier(name_) +
          (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
    if (!returning.empty()) sql += " RETURNING " + returning;
  } else {
    std::string sets;
    for (std::size_t c = 0; c < info_.columns.size(); ++c) {
      if (assigned_[c]) sets += (sets.empty() ? "" : ", ") + d.quoteIdentifier(info_.columns[c].name) + " = ?";
    }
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
  for (const Value& v : identityOf(row)) update.bind(++position, v);
  bool found = false;
  Value hidden;
  if (hiddenIdentity_) {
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
  rows_.erase(row);
  if (hiddenIdentity_) hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace db
