// The words a user is shown for a database failure.
#include "db/error.h"

namespace db {

std::string Error::reason() const {
  // The database's own words, when given, win over the sentence for the kind.
  if (!reason_.empty()) return reason_;
  // The switch has no default, so a compiler that warns about unhandled enum values can point out
  // a new kind that lacks a sentence here.
  switch (kind_) {
    case ErrorKind::kCannotOpen:
      return "Could not connect to the database.";
    case ErrorKind::kNotADatabase:
    case ErrorKind::kCorrupt:
      return "The database is damaged.";
    case ErrorKind::kBusy:
      return "The database is busy with another user's change; please try again.";
    case ErrorKind::kConstraint:
      return "The database refused the change: it would break one of its rules.";
    case ErrorKind::kTooLong:
      return "The database refused the change: a text is too long.";
    case ErrorKind::kAuthentication:
      return "The database refused the server's user name or password.";
    case ErrorKind::kNoSuchObject:
    // These kinds say too little about the cause for a sentence of their own, so they share the
    // closing one.
    case ErrorKind::kGeneral:
      break;
  }
  return "The database could not complete the request.";
}

}  // namespace db
