// Handing one mail of the outbox to a mail server.
#pragma once

#include <stdexcept>
#include <string>

#include "mail/smtp_settings.h"

namespace engine {
struct OutboxMail;
}

namespace mail {

// A mail that no attempt can deliver (it names no address); it is given up at once.
class UndeliverableMail : public std::runtime_error {
 public:
  explicit UndeliverableMail(const std::string& message) : std::runtime_error(message) {}
};

class MailTransport {
 public:
  virtual ~MailTransport() = default;
  // Delivers `mail` with `settings`. Throws UndeliverableMail when it can never be
  // delivered, and any other exception (with a message saying what failed) when this
  // attempt failed and a later one may succeed. Thread-safe.
  virtual void send(const engine::OutboxMail& mail, const SmtpSettings& settings) = 0;
};

}  // namespace mail
