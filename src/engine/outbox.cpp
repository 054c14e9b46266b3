// Rows of the mail outbox: enqueue, claim, and the result of each attempt.
#include "engine/outbox.h"

#include "config/mail.h"
#include "db/connection.h"
#include "db/transaction.h"

namespace engine {

void enqueueMail(db::Connection& db, const config::TMail& mail, util::DateTime now) {
  // `now` fills both CreatedAt and NextAttempt, so the mail can be claimed at once. Attempts is
  // the literal 0 in the SQL and has no entry in the value list.
  db.execute(
      "INSERT INTO MailOutbox (CreatedAt,MailTo,MailCC,MailFrom,MailSubject,MailBody,State,Attempts,NextAttempt) "
      "VALUES (?,?,?,?,?,?,?,0,?)",
      {now, mail.MailTo, mail.MailCC, mail.MailFrom, mail.MailSubject, mail.MailBody,
       static_cast<int>(OutboxState::kWaiting), now});
}

// Reading the due rows and moving their NextAttempt share one transaction, so that no other sender
// can take the same rows in between. State stays kWaiting throughout; only the later NextAttempt
// hides a claimed mail.
std::vector<OutboxMail> claimDueMail(db::Connection& db, util::DateTime now, std::chrono::milliseconds lease,
                                     int limit) {
  // With row locks, they decide who claims what, so the claim need not wait for saves.
  // Without, one writer at a time: taking the write lock first avoids a failed upgrade.
  const db::Dialect& dialect = db.dialect();
  db::Transaction transaction(db, dialect.locksRows() ? db::Transaction::Kind::kRead : db::Transaction::Kind::kWrite);
  std::vector<OutboxMail> mails;
  {
    auto query = db.prepare(
        "SELECT ID,MailTo,MailCC,MailFrom,MailSubject,MailBody,Attempts FROM MailOutbox "
        "WHERE State=? AND NextAttempt<=? ORDER BY NextAttempt,ID LIMIT ?" +
        dialect.skipLockedRows());
    query->bind(1, static_cast<int>(OutboxState::kWaiting));
    query->bind(2, now);
    query->bind(3, limit);
    while (query->step()) {
      // The count returned already includes this attempt: a stored 0 becomes 1 here, and the
      // update below writes that same number back.
      mails.push_back({query->column(0).asInteger(), query->column(1).asText(), query->column(2).asText(),
                       query->column(3).asText(), query->column(4).asText(), query->column(5).asText(),
                       static_cast<int>(query->column(6).asInteger()) + 1});
    }
  }
  // With a lease of 300000 ms, a mail claimed at 10:00 is not due again until 10:05, unless its
  // result is recorded first.
  const util::DateTime leaseEnd = now.addMillis(lease.count());
  auto claim = db.prepare("UPDATE MailOutbox SET Attempts=?, NextAttempt=? WHERE ID=?");
  for (const OutboxMail& mail : mails) {
    claim->bind(1, mail.attempts);
    claim->bind(2, leaseEnd);
    claim->bind(3, mail.id);
    claim->execute();
  }
  // Committing before returning means the caller delivers with the claim already stored and this
  // transaction no longer open.
  transaction.commit();
  return mails;
}

void markMailSent(db::Connection& db, std::int64_t id, util::DateTime now) {
  // Leaving kWaiting is what takes the row out of later claims. The error of an earlier failed
  // attempt is cleared.
  db.execute("UPDATE MailOutbox SET State=?, SentAt=?, LastError=NULL WHERE ID=?",
             {static_cast<int>(OutboxState::kSent), now, id});
}

void markMailFailed(db::Connection& db, std::int64_t id, std::string_view error,
                    std::optional<util::DateTime> retryAt) {
  // For a retry State stays kWaiting and `retryAt` replaces the lease end; giving up changes State
  // instead, so NextAttempt no longer matters. Attempts is untouched because the claim already
  // counted it.
  if (retryAt) {
    db.execute("UPDATE MailOutbox SET LastError=?, NextAttempt=? WHERE ID=?", {error, *retryAt, id});
  } else {
    db.execute("UPDATE MailOutbox SET LastError=?, State=? WHERE ID=?",
               {error, static_cast<int>(OutboxState::kGivenUp), id});
  }
}

}  // namespace engine
