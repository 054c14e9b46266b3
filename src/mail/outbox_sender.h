// The background sender: delivers the notices waiting in the mail outbox, retrying a
// failed one later and later, and records each attempt's error on the mail itself.
// Saves and deletions never wait for it: they only write outbox rows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "mail/mail_transport.h"
#include "mail/smtp_settings.h"

namespace db {
class Connection;
}
namespace util {
class Clock;
}

namespace mail {

struct SenderOptions {
  std::chrono::milliseconds pollInterval{std::chrono::seconds(5)};  // between rounds
  // How long a claimed mail is kept from other senders; longer than any attempt takes.
  std::chrono::milliseconds lease{std::chrono::minutes(10)};
  std::chrono::milliseconds firstRetry{std::chrono::seconds(30)};  // doubled after each failure
  std::chrono::milliseconds longestRetry{std::chrono::hours(1)};
  int maxAttempts = 30;  // then the mail is given up (about a day with the defaults)
  int batchSize = 20;    // mails claimed per round
};

class OutboxSender {
 public:
  // Reads the current delivery settings for each round (the configuration may change).
  using SettingsSource = std::function<SmtpSettings()>;

  // The sender uses `connection` (its own, not a session's) from its thread only.
  // `transport` and `clock` must outlive it.
  OutboxSender(std::unique_ptr<db::Connection> connection, SettingsSource settings, MailTransport& transport,
               const util::Clock& clock, SenderOptions options = {});
  // Stops the background thread.
  ~OutboxSender();
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  // One round: claims the mails due now and tries each once. A failed mail keeps its
  // error and waits firstRetry × 2^(attempts-1), at most longestRetry; after
  // maxAttempts, or when it names no address, it is given up. Returns the number sent.
  // Throws db::Error. Not to be called while the background thread runs.
  int deliverDue();

  // Runs rounds in a background thread every pollInterval (sooner after wake()) until
  // stop(). A round that fails (the database is unreachable) is logged and the next
  // round tries again.
  void start();
  void stop();
  void wake();

 private:
  std::chrono::milliseconds retryDelay(int attempts) const;
  void run();

  std::unique_ptr<db::Connection> connection_;
  SettingsSource settings_;
  MailTransport& transport_;
  const util::Clock& clock_;
  SenderOptions options_;

  std::mutex mutex_;
  std::condition_variable signal_;
  bool stopping_ = false;
  bool woken_ = false;
  std::thread thread_;
};

}  // namespace mail
