// Pull-down lists read whole and put in key order.
#include "data/lists.h"

#include <algorithm>

#include "config/config.h"
#include "db/connection.h"
#include "db/transaction.h"

namespace data {
namespace {

constexpr std::string_view kAdministrator = "Administrator";

// Every value of the first column of `sql`, null as empty text, in byte order.
std::vector<std::string> sortedColumn(db::Connection& db, const char* sql) {
  auto query = db.prepare(sql);
  std::vector<std::string> values;
  while (query->step()) values.push_back(query->column(0).asText());
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace

std::vector<std::string> CategoryList(db::Connection& db) {
  return sortedColumn(db, "SELECT Category FROM Categories");
}

std::vector<std::string> ContactList(db::Connection& db) { return sortedColumn(db, "SELECT Name FROM Contacts"); }

std::vector<std::string> StatusList(db::Connection& db) { return sortedColumn(db, "SELECT Status FROM Status"); }

std::vector<std::string> StatusDescriptionList(db::Connection& db) {
  return sortedColumn(db, "SELECT Description FROM Status");
}

std::vector<std::string> TopicList(db::Connection& db) { return sortedColumn(db, "SELECT Topic FROM Topics"); }

void ensureAdministrator(db::Connection& db, const config::TConfig& config, const PasswordHasher& hash) {
  // Under the write lock, so two sessions listing logins at once add the row once.
  db::Transaction transaction(db, db::Transaction::Kind::kWrite);
  auto row = db.prepare("SELECT Level FROM Security WHERE LoginID=?");
  row->bind(1, kAdministrator);
  if (!row->step()) {
    db.execute("INSERT INTO Security (LoginID,Password,Level) VALUES (?,?,?)",
               {db::Value(kAdministrator), db::Value(hash(config.DefaultAdminPassword)), db::Value("A")});
  } else if (row->column(0).asText() != "A") {
    row.reset();
    db.execute("UPDATE Security SET Level=? WHERE LoginID=?", {db::Value("A"), db::Value(kAdministrator)});
  }
  transaction.commit();
}

std::vector<std::string> LoginList(db::Connection& db, const config::TConfig& config, const PasswordHasher& hash) {
  ensureAdministrator(db, config, hash);
  return sortedColumn(db, "SELECT LoginID FROM Security");
}

}  // namespace data
