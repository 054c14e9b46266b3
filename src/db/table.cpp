// Table objects: finding the table and its columns, and reading rows in index order.
#include "db/table.h"

#include <cstdint>
#include <iterator>

#include "db/error.h"

namespace db {
namespace {
// Reads a table into memory through a generated SELECT and moves a cursor over the rows held.
// useIndex(), setRange() and setFilter() only record what is wanted and set loaded_ back to
// kNothing; the next navigation or field access builds the text in selectSql(), binds
// selectParams() in matching order and fills rows_ through readRows(). open() has to come first,
// and moving or reordering is refused while a row is being edited. For tables without a primary
// key, hidden_ runs parallel to rows_.
constexpr const char* kHiddenAlias = "qrow_identity";

}  // namespace

Table::Table(Connection& connection, std::string name) : connection_(connection), name_(std::move(name)) {}

Table::~Table() = default;

void Table::open() {
  if (active()) return;
  info_ = connection_.table(name_);
  // The remembered indexes belong to the previous info_, whose columns may have stood in another
  // order.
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
  // The shift by 58 leaves the top 6 bits, a home slot from 0 to 63. The probes wrap around, so
  // home 62 tries 62, 63, 0 and 1.
  const std::size_t home = ((address ^ column.size()) * 0x9E3779B97F4A7C15ull) >> 58;
  NameCacheEntry* free = nullptr;
  for (std::size_t probe = 0; probe < 4; ++probe) {
    NameCacheEntry& entry = nameCache_[(home + probe) % std::size(nameCache_)];
    // An equal pointer is not enough: a buffer at the same address may hold another name by now,
    // so the text is compared with the copy as well.
    if (entry.data == column.data() && entry.name == column) return entry.index;
    if (entry.data == nullptr) {
      free = &entry;
      break;
    }
  }
  for (std::size_t i = 0; i < info_.columns.size(); ++i) {
    const std::string& name = info_.columns[i].name;
    if (name.size() == column.size() && equalsIgnoreCase(name, column)) {
      // With all four slots taken, free stays null and the name is searched for again on each
      // call.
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

// A range outranks the chosen index, and the index outranks the primary key. findKey() matches its
// values against these columns from the left.
std::vector<std::string> Table::orderColumns() const {
  if (!rangeColumns_.empty()) return rangeColumns_;
  if (!indexColumns_.empty()) return indexColumns_;
  return info_.primaryKey;
}

std::string Table::selectSql(std::string extraCondition) const {
  const Dialect& d = connection_.dialect();
  std::string sql = "SELECT ";
  // The identity goes first, so readRows() finds it at column 0 and the table's own columns from 1
  // on.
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
    // Columns a and b give (a, b) >= (?, ?) AND (a, b) <= (?, ?), which compares whole rows: from
    // low (1, 5) to high (3, 0), the row (2, 9) is inside. All low marks come before the high
    // ones.
    if (rangeColumns_.size() > 1) columns = "(" + columns + ")", marks = "(" + marks + ")";
    conditions.push_back(columns + " >= " + marks + " AND " + columns + " <= " + marks);
  }
  // The parentheses keep an OR inside the filter from splitting the conditions joined around it.
  if (!filter_.empty()) conditions.push_back("(" + filter_ + ")");
  if (!extraCondition.empty()) conditions.push_back(std::move(extraCondition));
  for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];

  std::vector<std::string> order = orderColumns();
  // Rows equal in the chosen columns would otherwise come in no fixed order, so missing key
  // columns are added to settle ties: an index on city with the key id sorts by city, then id.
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

// Follows the marks in selectSql(): low values, high values, then filter values. findKey() appends
// its key values after these because its condition comes last.
std::vector<Value> Table::selectParams() const {
  std::vector<Value> params = rangeLow_;
  params.insert(params.end(), rangeHigh_.begin(), rangeHigh_.end());
  params.insert(params.end(), filterParams_.begin(), filterParams_.end());
  return params;
}

// Values are bound rather than written into the text, so another range over the same columns finds
// the same statement here.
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
  // The rows of one key, or rows only posted, are not the whole set and are replaced here; next()
  // and prior() stay within them.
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
  // Must be taken before loadWhole(), which replaces rows_ and hidden_.
  if (loaded_ != Loaded::kNothing && rows_.hasCurrent()) identity = identityOf(rows_.position());
  loadWhole();
  // readRows() has already gone to the first row, and the cursor stays there when the old row is
  // gone.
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
  // A key may be shorter than the order: with order (a, b), one value finds all rows with that a.
  if (key.empty() || key.size() > order.size()) {
    throw Error("a key of " + std::to_string(key.size()) + " values for table " + name_ + " ordered by " +
                std::to_string(order.size()) + " columns");
  }
  std::string condition;
  for (std::size_t i = 0; i < key.size(); ++i) {
    condition += (i > 0 ? " AND " : "") + connection_.dialect().quoteIdentifier(order[i]) + " = ?";
  }
  // The current range and filter stay in the statement, so a row outside them is not found even
  // when its key matches.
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

}  // namespace db
