// The pull-down lists of the pages: categories, contacts, status values and their
// descriptions, topics and logins. Each is in key order: the byte order of the texts
// (the order of their characters' code points), the same on every database.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace data {

// The stored form of a password (a one-way hash), as the login checks expect it.
using PasswordHasher = std::function<std::string(std::string_view password)>;

std::vector<std::string> CategoryList(db::Connection& db);           // Categories.Category
std::vector<std::string> ContactList(db::Connection& db);            // Contacts.Name
std::vector<std::string> StatusList(db::Connection& db);             // Status.Status
std::vector<std::string> StatusDescriptionList(db::Connection& db);  // Status.Description
std::vector<std::string> TopicList(db::Connection& db);              // Topics.Topic

// The built-in login "Administrator" always exists with level "A": when its row is
// missing it is added with the stored form (`hash`) of the DefaultAdminPassword
// setting; when its level is not "A" the level is set to "A".
void ensureAdministrator(db::Connection& db, const config::TConfig& config, const PasswordHasher& hash);

// ensureAdministrator, then every Security.LoginID.
std::vector<std::string> LoginList(db::Connection& db, const config::TConfig& config, const PasswordHasher& hash);

}  // namespace data
