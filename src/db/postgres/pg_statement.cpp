// Running PostgreSQL statements and reading their rows.
#include "db/postgres/pg_statement.h"

#include <libpq-fe.h>

#include "db/error.h"
#include "db/postgres/pg_connection.h"

namespace db {
namespace {

// "cached plan must not change result type"
bool resultColumnsChanged(const PGresult* result) {
  if (result == nullptr || PQresultStatus(result) != PGRES_FATAL_ERROR) return false;
  // A failure raised inside libpq carries no SQLSTATE, hence the null test. The code is compared
  // rather than the message, whose wording follows the server's language setting.
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  return state != nullptr && std::string_view(state) == "0A000";
}

}  // namespace

PgStatement::PgStatement(PgConnection& connection, std::string_view sql)
    : connection_(connection), sql_(sql), translated_(pg::translateParameters(sql)) {
  // Parameters start without a value, and run() sends those as SQL null, so a forgotten bind
  // raises no error here.
  params_.resize(translated_.parameterCount);
}

PgStatement::~PgStatement() { clearResult(); }

void PgStatement::clearResult() {
  if (result_ != nullptr) PQclear(result_);
  // Nulling the pointer keeps a later call from freeing the result twice, for instance in the
  // destructor after run() threw.
  result_ = nullptr;
}

void PgStatement::bind(int position, const Value& value) {
  if (position < 1 || position > translated_.parameterCount) {
    throw Error(ErrorKind::kNoSuchObject, "no parameter " + std::to_string(position) + " in the statement " + sql_);
  }
  // Binding after a step drops the old rows, so the next step() runs the statement again. The
  // other parameters keep their values.
  if (executed_) reset();
  if (value.isNull()) {
    params_[position - 1].reset();
  } else {
    params_[position - 1] = pg::inputText(value);
  }
}

void PgStatement::bind(std::string_view name, const Value& value) {
  // One leading marker is dropped, so ":id", "@id", "$id" and "id" find the same parameter.
  if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
  for (std::size_t i = 0; i < translated_.names.size(); ++i) {
    if (translated_.names[i] == name) {
      bind(static_cast<int>(i + 1), value);
      return;
    }
  }
  throw Error(ErrorKind::kNoSuchObject, "no parameter :" + std::string(name) + " in the statement " + sql_);
}

void PgStatement::clearBindings() {
  for (auto& p : params_) p.reset();
}

void PgStatement::run() {
  connection_.ensureConnected();
  std::vector<const char*> values(params_.size());
  std::vector<int> lengths(params_.size());
  for (std::size_t i = 0; i < params_.size(); ++i) {
    // These pointers borrow from params_, which must not change until the libpq call returns. A
    // null pointer means SQL null, while an empty text stays a non-null pointer.
    values[i] = params_[i] ? params_[i]->c_str() : nullptr;
    lengths[i] = params_[i] ? static_cast<int>(params_[i]->size()) : 0;
  }
  const int count = static_cast<int>(params_.size());
  clearResult();
  const std::string name = connection_.preparedName(translated_.text, count, sql_);
  if (!name.empty()) {
    result_ = PQexecPrepared(connection_.handle(), name.c_str(), count, values.data(), lengths.data(), nullptr, 0);
    // The server refuses a prepared text whose result columns changed since (another
    // connection altered a table it reads): it is prepared afresh on a later run, and run
    // unnamed now where no transaction has failed with it.
    if (resultColumnsChanged(result_)) {
      connection_.forgetPrepared(translated_.text);
      // Inside a transaction the failure has already aborted it, so a second attempt would be
      // refused as well; the failed result is kept and thrown below.
      if (connection_.transactionDepth() == 0) {
        clearResult();
        result_ = PQexecParams(connection_.handle(), translated_.text.c_str(), count, nullptr, values.data(),
                               lengths.data(), nullptr, 0);
      }
    }
  } else {
    result_ = PQexecParams(connection_.handle(), translated_.text.c_str(), count, nullptr, values.data(),
                           lengths.data(), nullptr, 0);
  }
  // libpq returns no result at all when memory runs out or the command cannot be sent.
  const ExecStatusType status = result_ != nullptr ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    // The error is built first because it is handed the result that clearResult() frees.
    Error failure = connection_.error(result_, "could not run a statement", sql_);
    clearResult();
    throw failure;
  }
  rowCount_ = status == PGRES_TUPLES_OK ? PQntuples(result_) : 0;
  const char* affected = PQcmdTuples(result_);
  // A command without a row count, such as CREATE TABLE, gives an empty text and so 0; an UPDATE
  // of three rows gives "3".
  changes_ = affected != nullptr && *affected != '\0' ? std::stoll(affected) : 0;
  const int columns = PQnfields(result_);
  names_.clear();
  types_.clear();
  for (int i = 0; i < columns; ++i) {
    names_.emplace_back(PQfname(result_, i));
    types_.push_back(PQftype(result_, i));
  }
}

bool PgStatement::step() {
  if (!executed_) {
    // Set before run(), so after a failure further steps return false instead of running the
    // statement again, until reset() or a bind.
    executed_ = true;
    row_ = -1;
    run();
  }
  // With two rows, row_ goes from -1 to 0, 1 and 2, giving true, true, false; it then stays at 2
  // however often step() is called.
  if (row_ < rowCount_) ++row_;
  return row_ < rowCount_;
}

void PgStatement::reset() {
  // Bindings and column names survive a reset; the rows do not.
  executed_ = false;
  row_ = -1;
  rowCount_ = 0;
  clearResult();
}

const std::string& PgStatement::columnName(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw Error(ErrorKind::kNoSuchObject, "no column " + std::to_string(index) + " in the result of " + sql_);
  }
  return names_[index];
}

Value PgStatement::column(int index) const {
  if (index < 0 || index >= columnCount()) {
    throw Error(ErrorKind::kNoSuchObject, "no column " + std::to_string(index) + " in the result of " + sql_);
  }
  if (result_ == nullptr || row_ < 0 || row_ >= rowCount_) {
    throw Error("no current row in the result of " + sql_);
  }
  // Asked first because PQgetvalue returns an empty text for null too.
  if (PQgetisnull(result_, row_, index)) return Value();
  const std::string_view text(PQgetvalue(result_, row_, index), static_cast<std::size_t>(PQgetlength(result_, row_, index)));
  return pg::fromResultText(types_[index], text);
}

}  // namespace db
