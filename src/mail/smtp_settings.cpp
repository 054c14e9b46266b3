// Delivery settings from the configuration.
#include "mail/smtp_settings.h"

namespace mail {

// Copies the configuration's mail options into the sender's settings by position, so the values
// must follow SmtpSettings' field order.
SmtpSettings SmtpSettings::From(const config::TMail& mail) {
  return {mail.HostAddress,           mail.SMTPPort,      mail.Authentication,
          mail.EMailLoginID,          mail.EMailPassword, mail.SMTPSecurity,
          mail.SMTPVerifyCertificate, mail.SMTPCAFile,    mail.MaxRecipients};
}

}  // namespace mail
