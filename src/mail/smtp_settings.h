// How the sender reaches the mail server: the delivery settings of section
// "MailOptions".
#pragma once

#include <cstdint>
#include <string>

#include "config/mail.h"

namespace mail {

struct SmtpSettings {
  std::string host = "mail";
  std::uint16_t port = 25;
  bool authentication = false;  // log in with `login` and `password`
  std::string login;
  std::string password;  // plain; never logged
  config::SmtpSecurity security = config::SmtpSecurity::kNone;
  // With TLS: the server's certificate must chain to a trusted one and name
  // `host`.
  bool verifyCertificate = true;
  std::string caFile;       // PEM certificates trusted besides the system's; empty:
                            // the system's only
  int maxRecipients = 100;  // per mail; the rest are left out

  // The settings held by a configuration's TMail.
  static SmtpSettings From(const config::TMail& mail);
};

}  // namespace mail
