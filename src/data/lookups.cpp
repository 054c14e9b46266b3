// Single-value lookups, each one bound one-row query.
#include "data/lookups.h"

#include "data/blocks.h"
#include "db/connection.h"
#include "util/translate.h"

namespace data {
namespace {

// The first column of the first row of `sql` with `key` bound, or null.
db::Value lookup(db::Connection& db, const char* sql, std::string_view key) {
  // The key is bound rather than written into the SQL, so quotes in a name need no escaping.
  return db.queryValue(sql, {db::Value(key)});
}

// A missing row and a null column both come out as empty text, so callers cannot tell them apart.
std::string text(db::Connection& db, const char* sql, std::string_view key) {
  return lookup(db, sql, key).asText();
}

// Narrows the database's integer to the 32 bits used for colours and durations; a null reads as 0.
std::int32_t integer(db::Connection& db, const char* sql, std::string_view key) {
  return static_cast<std::int32_t>(lookup(db, sql, key).asInteger());
}

}  // namespace

std::string ResourceEmailContacts(db::Connection& db, std::string_view resource) {
  if (resource.empty()) return {};
  return text(db, "SELECT EmailContacts FROM Resources WHERE Resource=?", resource);
}

std::string ResourceDefaultContact(db::Connection& db, std::string_view resource) {
  if (resource.empty()) return {};
  return text(db, "SELECT DefaultContact FROM Resources WHERE Resource=?", resource);
}

std::string ResourceDefaultTopic(db::Connection& db, std::string_view resource) {
  if (resource.empty()) return {};
  return text(db, "SELECT DefaultTopic FROM Resources WHERE Resource=?", resource);
}

// There is no guard here, so an empty name is looked up like any other.
std::string ResourceCategory(db::Connection& db, std::string_view resource) {
  return text(db, "SELECT Category FROM Resources WHERE Resource=?", resource);
}

std::string ResourceCost(db::Connection& db, std::string_view resource) {
  if (resource.empty()) return {};
  return text(db, "SELECT Cost FROM Resources WHERE Resource=?", resource);
}

std::int32_t ResourceColor(db::Connection& db, std::string_view resource) {
  if (resource.empty()) return 0;
  return integer(db, "SELECT Color FROM Resources WHERE Resource=?", resource);
}

// Reads just the rows of the block's members into a small map and leaves the choice of the minimum
// to the overload that takes a map, so both follow one rule.
std::int32_t MinimumCapacity(db::Connection& db, const BlockFile& blocks, std::string_view name) {
  if (name.empty()) return 0;
  auto query = db.prepare("SELECT Capacity FROM Resources WHERE Resource=?");
  Capacities members;
  for (const std::string& member : blocks.BlockMembers(name)) {
    // One prepared statement serves every member, so the last run is cleared before the next name
    // is bound.
    query->reset();
    query->bind(1, member);
    // A name without a row in Resources, as a block's own name may be, is left out instead of
    // counting as 0. For a member listed twice the map keeps the first entry.
    if (query->step()) members.emplace(member, static_cast<std::int32_t>(query->column(0).asInteger()));
  }
  return MinimumCapacity(members, blocks, name);
}

// A null capacity is kept as 0, which is not the same as a name absent from the map: the 0 takes
// part in the minimum, the absent name does not.
Capacities resourceCapacities(db::Connection& db) {
  Capacities capacities;
  auto query = db.prepare("SELECT Resource,Capacity FROM Resources");
  while (query->step()) {
    capacities.emplace(query->column(0).asText(), static_cast<std::int32_t>(query->column(1).asInteger()));
  }
  return capacities;
}

std::int32_t MinimumCapacity(const Capacities& capacities, const BlockFile& blocks, std::string_view name) {
  if (name.empty()) return 0;
  std::int32_t minimum = 0;
  for (const std::string& member : blocks.BlockMembers(name)) {
    const auto found = capacities.find(member);
    if (found == capacities.end()) continue;
    // A running 0 is replaced by whatever comes next, so the order of the members matters:
    // capacities 30, 0, 12 give 30, then 0, then 12, while 30, 12, 0 end at 0.
    if (minimum == 0 || found->second < minimum) minimum = found->second;
  }
  return minimum;
}

std::string ContactEMail(db::Connection& db, std::string_view contact) {
  if (contact.empty()) return {};
  return text(db, "SELECT EMail FROM Contacts WHERE Name=?", contact);
}

std::string ContactExtension(db::Connection& db, std::string_view contact) {
  if (contact.empty()) return {};
  return text(db, "SELECT Extension FROM Contacts WHERE Name=?", contact);
}

std::int32_t LoginColor(db::Connection& db, std::string_view login) {
  return integer(db, "SELECT Color FROM Security WHERE LoginID=?", login);
}

std::int32_t TopicColor(db::Connection& db, std::string_view topic) {
  if (topic.empty()) return 0;
  return integer(db, "SELECT Color FROM Topics WHERE Topic=?", topic);
}

std::int32_t TopicDuration(db::Connection& db, std::string_view topic) {
  if (topic.empty()) return 0;
  return integer(db, "SELECT Duration FROM Topics WHERE Topic=?", topic);
}

std::string StatusDescription(db::Connection& db, std::string_view status) {
  if (status.empty()) return {};
  return text(db, "SELECT Description FROM Status WHERE Status=?", status);
}

std::string StatusForDescription(db::Connection& db, std::string_view description) {
  if (description.empty()) return {};
  // Several status values may share a description; the ordering decides which row comes first, and
  // lookup takes only that one.
  return text(db, "SELECT Status FROM Status WHERE Description=? ORDER BY Status", description);
}

std::string CategoryForDescription(db::Connection& db, std::string_view description) {
  if (description.empty()) return {};
  return text(db, "SELECT Category FROM Categories WHERE Description=? ORDER BY Category", description);
}

bool isAllCategory(std::string_view category) { return category == util::TranslateText("All"); }

bool ResourceInCategory(db::Connection& db, std::string_view resource, std::string_view category) {
  if (category.empty()) return false;
  // Answered without a query, so even a name that has no row in Resources counts as being in
  // "All".
  if (isAllCategory(category)) return true;
  auto query = db.prepare("SELECT Category FROM Resources WHERE Resource=?");
  query->bind(1, resource);
  return query->step() && query->column(0).asText() == category;
}

bool IsCancelledOccurrence(db::Connection& db, std::int64_t bookingId, util::Date date) {
  if (bookingId <= 0) return false;
  // Only the presence of a row matters, so a constant is selected and no column is read.
  auto query = db.prepare("SELECT 1 FROM Recur WHERE ID=? AND RecurDate=?");
  query->bind(1, bookingId);
  query->bind(2, date);
  return query->step();
}

bool raagIsEmpty(db::Connection& db) {
  // One row is enough to answer, so the query stops there instead of counting the table.
  auto query = db.prepare("SELECT 1 FROM RAAG LIMIT 1");
  return !query->step();
}

}  // namespace data
