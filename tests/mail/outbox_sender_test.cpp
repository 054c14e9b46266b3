// The outbox sender against a real SMTP server: delivery, retry with growing waits once
// the server comes up, a refused login, mails that can never go, the lease between
// senders, and the background thread; on every database backend.
#include "mail/outbox_sender.h"

#include <gtest/gtest.h>

#include "config/mail.h"
#include "data/migrations.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "engine/outbox.h"
#include "mail/smtp_transport.h"
#include "smtp_sink.h"
#include "support/test_database.h"
#include "util/clock.h"

namespace mail {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Puts mails into the outbox table, lets a sender deliver them to a local SMTP sink and reads back
// what became of each row. The sink has its port from the start but answers only after start(), so
// a test can have the server down first and up later at the same address. The sender, the tests
// and any second sender use separate connections and meet in the table. Time comes from a fixed
// clock that a test moves on by hand, so retry waits and leases pass without sleeping.
class OutboxSenderTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base SetUp ends just that function. Without this return the migration would
    // run although the backend is skipped.
    if (IsSkipped()) return;
    data::migrate(connection());
    settings_.host = "127.0.0.1";
    settings_.port = sink_.port();
  }

  std::unique_ptr<OutboxSender> sender(SenderOptions options = {}) {
    // The settings go in as a function that reads settings_ when called, so a test's changes made
    // before then count.
    return std::make_unique<OutboxSender>(database().connect(), [this] { return settings_; }, transport_, clock_,
                                          options);
  }

  void enqueue(const std::string& to, const std::string& cc = {}, const std::string& subject = "Room 1 booked",
               const std::string& body = "Budget meeting") {
    config::TMail mail;
    mail.MailTo = to;
    mail.MailCC = cc;
    mail.MailFrom = "booking@example.org";
    mail.MailSubject = subject;
    mail.MailBody = body;
    engine::enqueueMail(connection(), mail, clock_.now());
  }

  struct Row {
    // 0 is waiting, 1 sent and 2 given up.
    int state;
    int attempts;
    std::string nextAttempt;
    std::string lastError;
  };
  // `id` is the position in ID order, counted from 0, not the ID column, so row(1) is the mail
  // enqueued second.
  Row row(std::int64_t id = 0) {
    auto query = connection().prepare("SELECT State,Attempts,NextAttempt,LastError FROM MailOutbox ORDER BY ID");
    for (std::int64_t i = 0; query->step(); ++i) {
      if (i != id) continue;
      return {static_cast<int>(query->column(0).asInteger()), static_cast<int>(query->column(1).asInteger()),
              query->column(2).asDateTime().iso(), query->column(3).asText()};
    }
    ADD_FAILURE() << "no outbox row " << id;
    return {};
  }

  util::FixedClock clock_{*util::DateTime::parseIso("2012-03-01 09:00")};
  testing::SmtpSink sink_;
  SmtpTransport transport_{seconds(5)};
  SmtpSettings settings_;
};

TEST_P(OutboxSenderTest, DeliversToEveryAddressOnceAndMarksTheMailSent) {
  // Mixes both separators, a name with its address in angle brackets and a bare name. To and Cc
  // end up in one recipient list, and Dan drops out for want of an address without holding up the
  // others. The accented letter forces the encoded form of the subject checked below.
  enqueue("Ann Lee <ann@example.org>; bob@example.org", "carl@example.org, Dan", "Réservation Room 1",
          "Budget meeting\r\nin Room 1");
  sink_.start();
  EXPECT_EQ(sender()->deliverDue(), 1);
  // Must stop the test on failure, since front() of an empty list is undefined.
  ASSERT_TRUE(sink_.waitFor(1, seconds(10)));
  const std::string message = sink_.messages().front();
  EXPECT_NE(message.find("X-RcptTo: ann@example.org, bob@example.org, carl@example.org"), std::string::npos) << message;
  EXPECT_NE(message.find("X-MailFrom: booking@example.org"), std::string::npos) << message;
  EXPECT_NE(message.find("Subject: =?UTF-8?"), std::string::npos) << message;
  EXPECT_NE(message.find("Budget meeting"), std::string::npos) << message;
  EXPECT_NE(message.find("Message-ID: <quorval-notice-"), std::string::npos) << message;
  const Row sent = row();
  EXPECT_EQ(sent.state, 1);
  EXPECT_EQ(sent.attempts, 1);
  EXPECT_EQ(sent.lastError, "");
  EXPECT_EQ(sender()->deliverDue(), 0) << "a sent mail is not sent again";
  EXPECT_EQ(sink_.messages().size(), 1u);
}

TEST_P(OutboxSenderTest, ServerDownThenUpIsRetriedWithGrowingWaits) {
  enqueue("ann@example.org");
  auto mailSender = sender();
  // The sink isn't started yet, so the connection fails. The result counts delivered mails, not
  // tries, and a failed one shows in the row alone.
  EXPECT_EQ(mailSender->deliverDue(), 0);
  Row first = row();
  EXPECT_EQ(first.state, 0);
  EXPECT_EQ(first.attempts, 1);
  // The try was at 09:00:00 and the first wait is 30 seconds. The second try at 09:00:30 doubles
  // it to 60, which gives 09:01:30.
  EXPECT_EQ(first.nextAttempt, "2012-03-01 09:00:30");
  EXPECT_NE(first.lastError.find("127.0.0.1:" + std::to_string(sink_.port())), std::string::npos) << first.lastError;
  // The clock hasn't moved, so the mail is not due and the call must not count as an attempt.
  EXPECT_EQ(mailSender->deliverDue(), 0);
  EXPECT_EQ(row().attempts, 1) << "not due before its wait is over";

  clock_.advanceMillis(30'000);
  EXPECT_EQ(mailSender->deliverDue(), 0);
  EXPECT_EQ(row().attempts, 2);
  EXPECT_EQ(row().nextAttempt, "2012-03-01 09:01:30") << "the second wait is twice the first";

  sink_.start();
  clock_.advanceMillis(60'000);
  EXPECT_EQ(mailSender->deliverDue(), 1);
  EXPECT_TRUE(sink_.waitFor(1, seconds(10)));
  EXPECT_EQ(row().state, 1);
  // Two failures and the delivery: the attempt that succeeds is counted too.
  EXPECT_EQ(row().attempts, 3);
}

TEST_P(OutboxSenderTest, RefusedLoginKeepsTheMailAndItsError) {
  settings_.authentication = true;
  settings_.login = "booking";
  settings_.password = "s3cret-word";
  enqueue("ann@example.org");
  sink_.start();
  EXPECT_EQ(sender()->deliverDue(), 0);
  const Row refused = row();
  // A refused login counts as a failure that may pass, so the mail keeps waiting instead of being
  // given up.
  EXPECT_EQ(refused.state, 0);
  EXPECT_FALSE(refused.lastError.empty());
  EXPECT_EQ(refused.lastError.find("s3cret-word"), std::string::npos) << "the password never goes into the error";
  EXPECT_EQ(sink_.messages().size(), 0u);
}

TEST_P(OutboxSenderTest, MailsThatCanNeverGoAreGivenUp) {
  // Neither entry holds an address, and no retry can change that: this row goes to state 2 on the
  // first run. The second mail is fine but finds no server, as the sink is never started here.
  enqueue("Ann Lee, Bob");
  enqueue("ann@example.org");
  SenderOptions options;
  options.maxAttempts = 2;
  options.firstRetry = milliseconds(1000);
  auto mailSender = sender(options);
  EXPECT_EQ(mailSender->deliverDue(), 0);
  EXPECT_EQ(row(0).state, 2) << "no address at all";
  EXPECT_NE(row(0).lastError.find("no mail address"), std::string::npos) << row(0).lastError;
  EXPECT_EQ(row(1).state, 0);
  // Exactly the first wait, so the second mail is due again. This is its second attempt, the limit
  // set above, and its failure makes the state final.
  clock_.advanceMillis(1000);
  EXPECT_EQ(mailSender->deliverDue(), 0);
  EXPECT_EQ(row(1).state, 2) << "given up after its last attempt";
  EXPECT_EQ(row(1).attempts, 2);
}

TEST_P(OutboxSenderTest, ClaimedMailIsKeptFromOtherSendersUntilItsLeaseEnds) {
  enqueue("ann@example.org");
  auto other = database().connect();
  // Claims the mail and never reports a result, as a sender that stops halfway would. The other
  // connection gets nothing while the lease of 600 seconds runs.
  const auto claimed = engine::claimDueMail(connection(), clock_.now(), seconds(600), 10);
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed.front().to, "ann@example.org");
  EXPECT_TRUE(engine::claimDueMail(*other, clock_.now(), seconds(600), 10).empty());
  // Moves the clock by exactly the lease: the mail is free at that moment, not one tick later.
  clock_.advanceMillis(600'000);
  const auto again = engine::claimDueMail(*other, clock_.now(), seconds(600), 10);
  ASSERT_EQ(again.size(), 1u) << "a sender that died leaves its mails to the others";
  // The claim itself raises the count, so a sender that dies in the middle still uses up an
  // attempt.
  EXPECT_EQ(again.front().attempts, 2);
}

TEST_P(OutboxSenderTest, ClaimPassesOverRowsAnotherSenderHoldsRightNow) {
  if (GetParam() != testing_support::Backend::kPostgres) GTEST_SKIP() << "row locks are PostgreSQL's";
  enqueue("ann@example.org");
  enqueue("bob@example.org");
  auto other = database().connect();
  // The row lock lasts as long as this transaction, so `holding` must stay open until the claim
  // below is done. Being declared after `other`, it also ends before that connection closes.
  db::Transaction holding(*other, db::Transaction::Kind::kRead);
  other->queryValue("SELECT ID FROM MailOutbox WHERE MailTo='ann@example.org' FOR UPDATE");
  const auto claimed = engine::claimDueMail(connection(), clock_.now(), seconds(600), 10);
  ASSERT_EQ(claimed.size(), 1u) << "the locked row is skipped, not waited for";
  EXPECT_EQ(claimed.front().to, "bob@example.org");
}

TEST_P(OutboxSenderTest, BackgroundThreadDeliversWithoutBeingAsked) {
  sink_.start();
  SenderOptions options;
  options.pollInterval = milliseconds(50);
  auto mailSender = sender(options);
  // The thread runs before there is any mail, so it has to find the new row by itself or through
  // wake().
  mailSender->start();
  enqueue("ann@example.org");
  mailSender->wake();
  EXPECT_TRUE(sink_.waitFor(1, seconds(10)));
  // The sink can have the message before the sender has marked its row, so the row is read only
  // after stop().
  mailSender->stop();
  EXPECT_EQ(row().state, 1);
}

QUORVAL_ON_ALL_BACKENDS(OutboxSenderTest);

}  // namespace
}  // namespace mail
