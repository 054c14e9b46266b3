// The selector windows' entries, read from the record tables.
#include "data/option_lists.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "config/config.h"
#include "db/connection.h"

namespace data {
namespace {

// (key, value) rows of a two-column query, sorted by key bytes; the values in that order.
std::vector<std::string> valuesInKeyOrder(db::Connection& db, const std::string& sql,
                                          const std::vector<db::Value>& params = {}) {
  auto query = db.prepare(sql);
  // Parameter positions count from 1, the vector from 0.
  for (std::size_t i = 0; i < params.size(); ++i) query->bind(static_cast<int>(i) + 1, params[i]);
  std::vector<std::pair<std::string, std::string>> rows;
  while (query->step()) rows.emplace_back(query->column(0).asText(), query->column(1).asText());
  // Sorted here and not by ORDER BY, so the order does not depend on the database's collation.
  // Pairs compare by key and then by value, so two contacts of the same name come in the order of
  // their addresses.
  std::sort(rows.begin(), rows.end());
  std::vector<std::string> values;
  values.reserve(rows.size());
  for (auto& row : rows) values.push_back(std::move(row.second));
  return values;
}

}  // namespace

std::vector<std::string> ResourceOptions(db::Connection& db, const config::TConfig& config) {
  std::string sql = "SELECT Resource,Resource FROM Resources";
  std::vector<db::Value> params;
  if (config.HideEquipment) {
    // The NULL test is needed because a comparison with NULL is not true in SQL; without it,
    // resources that have no category would vanish from the list.
    sql += " WHERE (Category IS NULL OR Category<>?)";
    params.emplace_back("Equipment");
  }
  return valuesInKeyOrder(db, sql, params);
}

// Each contact row gives one entry: nothing is filtered, and an address shared by two contacts
// appears twice.
std::vector<std::string> ContactEMailOptions(db::Connection& db) {
  return valuesInKeyOrder(db, "SELECT Name,EMail FROM Contacts");
}

std::vector<std::string> EquipmentOptions(db::Connection& db) {
  return valuesInKeyOrder(db, "SELECT Resource,Resource FROM Resources WHERE Category=? AND Active=?",
                          {db::Value("Equipment"), db::Value(true)});
}

}  // namespace data
