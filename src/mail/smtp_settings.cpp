// Delivery settings from the configuration.
#include "mail/smtp_settings.h"

#include "config/mail.h"

namespace mail {

SmtpSettings SmtpSettings::From(const config::TMail& mail) {
  return {mail.HostAddress, mail.SMTPPort, mail.Authentication, mail.EMailLoginID, mail.EMailPassword};
}

}  // namespace mail
