// The mail outbox (table MailOutbox): composed notices stored in the transaction of the
// booking change they belong to, and the claims and results of the sender that
// delivers them. A mail is claimed for a lease; one that is neither sent nor failed
// before its lease ends (its sender died) is claimed again, so no notice is lost.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace config {
struct TMail;
}
namespace db {
class Connection;
}

namespace engine {

enum class OutboxState : int { kWaiting = 0, kSent = 1, kGivenUp = 2 };

struct OutboxMail {
  std::int64_t id = 0;
  std::string to;   // recipients as composed: the texts stored in the tables
  std::string cc;
  std::string from;
  std::string subject;
  std::string body;
  int attempts = 0;  // including the attempt this claim is for
};

// Stores the notice in the message fields of `mail` as waiting and due at `now`. Runs
// in the caller's transaction when there is one. Throws db::Error.
void enqueueMail(db::Connection& db, const config::TMail& mail, util::DateTime now);

// Claims up to `limit` waiting mails due at `now`, oldest first: counts the attempt and
// moves their next attempt to `now + lease`, in one short transaction. On PostgreSQL the
// rows are read with FOR UPDATE SKIP LOCKED, so senders in several processes never claim
// the same mail; on SQLite the claim holds the write lock. Throws db::Error.
std::vector<OutboxMail> claimDueMail(db::Connection& db, util::DateTime now, std::chrono::milliseconds lease,
                                     int limit);

// Marks a claimed mail as sent at `now`.
void markMailSent(db::Connection& db, std::int64_t id, util::DateTime now);
// Records a failed attempt with its error: the mail waits until `retryAt`, or, without
// one, is given up for good.
void markMailFailed(db::Connection& db, std::int64_t id, std::string_view error, std::optional<util::DateTime> retryAt);

}  // namespace engine
