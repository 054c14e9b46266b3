// How the sender reaches the mail server: the delivery settings of section "MailOptions".
#pragma once

#include <cstdint>
#include <string>

namespace config {
struct TMail;
}

namespace mail {

struct SmtpSettings {
  std::string host = "mail";
  std::uint16_t port = 25;
  bool authentication = false;  // log in with `login` and `password`
  std::string login;
  std::string password;  // plain; never logged

  // The settings held by a configuration's TMail.
  static SmtpSettings From(const config::TMail& mail);
};

}  // namespace mail
