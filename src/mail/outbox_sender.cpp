// The outbox sender's rounds and its background thread.
#include "mail/outbox_sender.h"

#include <Poco/Logger.h>

#include <algorithm>
#include <exception>

#include "db/connection.h"
#include "engine/outbox.h"
#include "util/clock.h"

namespace mail {

// Claims due outbox mails in batches, hands each to the transport and writes the outcome back to
// its row. start() launches a thread on run(), which alternates deliverDue() rounds with waits on
// signal_; wake() cuts a wait short, and stop() ends the loop and joins the thread. mutex_ guards
// the two flags and is not held while mail is being delivered.
OutboxSender::OutboxSender(std::unique_ptr<db::Connection> connection, SettingsSource settings,
                           MailTransport& transport, const util::Clock& clock, SenderOptions options)
    : connection_(std::move(connection)),
      settings_(std::move(settings)),
      transport_(transport),
      clock_(clock),
      options_(options) {}

OutboxSender::~OutboxSender() { stop(); }

std::chrono::milliseconds OutboxSender::retryDelay(int attempts) const {
  std::chrono::milliseconds delay = options_.firstRetry;
  // With the defaults, attempts 1, 2 and 3 give 30, 60 and 120 s; attempt 8 doubles to 3840 s and
  // is cut to 3600. Stopping at the limit keeps a large count from overflowing.
  for (int i = 1; i < attempts && delay < options_.longestRetry; ++i) delay *= 2;
  return std::min(delay, options_.longestRetry);
}

int OutboxSender::deliverDue() {
  const std::vector<engine::OutboxMail> mails =
      engine::claimDueMail(*connection_, clock_.now(), options_.lease, options_.batchSize);
  if (mails.empty()) return 0;
  const SmtpSettings settings = settings_();
  Poco::Logger& log = Poco::Logger::get("mail");
  int sent = 0;
  for (const engine::OutboxMail& mail : mails) {
    try {
      transport_.send(mail, settings);
      engine::markMailSent(*connection_, mail.id, clock_.now());
      ++sent;
    } catch (const UndeliverableMail& error) {
      // No next time means no further attempt.
      engine::markMailFailed(*connection_, mail.id, error.what(), std::nullopt);
      log.warning("notice " + std::to_string(mail.id) + " given up: " + error.what());
    } catch (const std::exception& error) {
      if (mail.attempts >= options_.maxAttempts) {
        engine::markMailFailed(*connection_, mail.id, error.what(), std::nullopt);
        log.warning("notice " + std::to_string(mail.id) + " given up after " + std::to_string(mail.attempts) +
                    " attempts: " + error.what());
      } else {
        engine::markMailFailed(*connection_, mail.id, error.what(),
                               clock_.now().addMillis(retryDelay(mail.attempts).count()));
        log.information("notice " + std::to_string(mail.id) + " not delivered (attempt " +
                        std::to_string(mail.attempts) + "), will retry: " + error.what());
      }
    }
  }
  // Zero also when every claimed mail failed, so run() then waits instead of looping at once.
  return sent;
}

void OutboxSender::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void OutboxSender::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  signal_.notify_all();
  // Joined after the lock is released, because run() needs mutex_ to see stopping_.
  if (thread_.joinable()) thread_.join();
}

void OutboxSender::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  signal_.notify_all();
}

void OutboxSender::run() {
  for (;;) {
    try {
      // A full round may leave more mails due: go on until a round finds nothing.
      while (deliverDue() > 0) {
        // A stop is noticed between rounds; a batch already claimed is worked through first.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
    } catch (const std::exception& error) {
      Poco::Logger::get("mail").error(std::string("mail outbox round failed: ") + error.what());
    }
    std::unique_lock lock(mutex_);
    signal_.wait_for(lock, options_.pollInterval, [this] { return stopping_ || woken_; });
    if (stopping_) return;
    // Cleared before the next round, so a wake() arriving during that round still triggers
    // another.
    woken_ = false;
  }
}

}  // namespace mail
