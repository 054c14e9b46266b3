// The one exception type of the database layer, with a classification of the failure
// so callers can tell a corrupt table or a busy database from any other error.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace db {

enum class ErrorKind {
  kGeneral,      // anything not listed below
  kCannotOpen,   // the file, folder or server could not be reached or opened
  kNotADatabase, // the file exists but is not a database
  kCorrupt,      // the database or one of its tables or indexes is damaged
  kBusy,         // another connection holds a lock and the wait timed out
  kConstraint,   // a key, NOT NULL or CHECK constraint refused a write
  kTooLong,      // a text is longer than its column holds
  kAuthentication,  // the server refused the user name or password
  kNoSuchObject, // a table, column or index that does not exist
};

// A failure of the database layer. The message names what failed and on what
// (the database file or the server URL without its password, and the statement), for the
// log; the reason is what may be shown to a user.
class Error : public std::runtime_error {
 public:
  // `reason`: the database's own words for the failure, without the statement or where the
  // database is. Empty: a plain sentence for the kind of failure.
  Error(ErrorKind kind, const std::string& message, std::string reason = {})
      : std::runtime_error(message), kind_(kind), reason_(std::move(reason)) {}
  explicit Error(const std::string& message) : Error(ErrorKind::kGeneral, message) {}
  // An error whose message names nothing internal (a user's own value, a table and a column),
  // so users are shown it as it is.
  static Error shown(ErrorKind kind, const std::string& message) { return Error(kind, message, message); }

  ErrorKind kind() const { return kind_; }
  // What went wrong, fit to show a user: it never holds a statement, a file path or a server
  // address (those are in what(), for the log).
  std::string reason() const;
  // True for damage a repair (reindex) may cure.
  bool isCorrupt() const { return kind_ == ErrorKind::kCorrupt; }
  bool isBusy() const { return kind_ == ErrorKind::kBusy; }

 private:
  ErrorKind kind_;
  std::string reason_;
};

}  // namespace db
