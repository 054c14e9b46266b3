// Delivery by SMTP through POCO's client session.
#pragma once

#include <chrono>

#include "mail/mail_transport.h"

namespace mail {

class SmtpTransport final : public MailTransport {
 public:
  // `timeout` bounds the connect and each exchange with the server.
  explicit SmtpTransport(std::chrono::milliseconds timeout = std::chrono::seconds(30)) : timeout_(timeout) {}

  // One connection per mail: connect, greet (and log in when the settings say so), send
  // the message as UTF-8 text, quit.
  void send(const engine::OutboxMail& mail, const SmtpSettings& settings) override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace mail
