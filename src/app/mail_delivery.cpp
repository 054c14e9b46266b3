// Wires the outbox sender to the settings file and the SMTP transport.
#include "app/mail_delivery.h"

#include <pthread.h>

#include <csignal>

#include "config/config.h"
#include "db/open.h"
#include "mail/outbox_sender.h"
#include "mail/smtp_settings.h"
#include "mail/smtp_transport.h"

namespace app {
namespace {

class RunningMailDelivery final : public MailDelivery {
 public:
  RunningMailDelivery(const std::filesystem::path& home, const std::string& databaseLocation,
                      const std::string& databaseOverride, const util::Clock& clock)
      : settings_(home, clock) {
    if (!databaseOverride.empty()) settings_.overrideDatabaseUrl(databaseOverride);
    settings_.LoadSettings();
    // The settings object is used on the sender's thread only, one round at a time.
    sender_ = std::make_unique<mail::OutboxSender>(
        db::open(databaseLocation),
        [this] {
          settings_.ReadOptions();
          return mail::SmtpSettings::From(settings_.Mail);
        },
        transport_, clock);
    // The sender's thread inherits the signal mask of the thread that starts it: block the
    // stop signals there, so SIGINT/SIGTERM always reach the front-end that handles them
    // instead of ending the process from the sender's thread.
    sigset_t stopSignals;
    sigset_t previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    sender_->start();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  ~RunningMailDelivery() override { sender_->stop(); }

 private:
  config::TConfig settings_;
  mail::SmtpTransport transport_;
  std::unique_ptr<mail::OutboxSender> sender_;
};

}  // namespace

std::unique_ptr<MailDelivery> startMailDelivery(const std::filesystem::path& home, const std::string& databaseLocation,
                                                const std::string& databaseOverride, const util::Clock& clock) {
  return std::make_unique<RunningMailDelivery>(home, databaseLocation, databaseOverride, clock);
}

}  // namespace app
