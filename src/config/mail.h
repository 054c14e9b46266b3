// TMail: the mail settings of a session and the notice being composed.
#pragma once

#include <cstdint>
#include <string>

namespace config {

// How the connection to the mail server is protected.
enum class SmtpSecurity : int {
  kNone,      // plain SMTP
  kStartTls,  // plain connection upgraded with STARTTLS before anything else is
              // sent
  kSsl,       // TLS from the first byte (usually port 465)
};

// Loaded by TConfig from section "MailOptions" of the main settings file; the
// message fields are filled by the notice composer and hold the last notice
// until the next.
struct TMail {
  // Settings: their keys and defaults are declared in config/settings.cpp.
  bool NotifyAttendees{};  // notices go to a booking's attendees
  bool AutoNotify{};
  bool UseMAPI{};
  bool SendEMailReminder{};
  bool RemindPerson{};
  bool RemindResourceContact{};  // notices go to the resource's contacts
  double ReminderDayRange{};     // days
  bool Authentication{};
  std::string HostAddress;       // SMTP host
  std::string EMailLoginID;      // SMTP login
  std::string Domain;            // begins with "@"; forms the sender when no default sender is set
  std::string DefaultFromEMailAddress;
  std::uint16_t SMTPPort{};
  // The plain SMTP password (stored scrambled). Never logged or shown.
  std::string EMailPassword;
  // Settings kept in the file only (no control on the options page).
  SmtpSecurity SMTPSecurity{};    // "None", "STARTTLS" or "SSL"
  bool SMTPVerifyCertificate{};   // the server's certificate must be valid for HostAddress
  std::string SMTPCAFile;         // PEM certificates trusted besides the system's
  int MaxRecipients{};            // per notice; the rest are left out and logged
  bool AllowOutsideRecipients{};  // mail addresses no contact or user holds

  // The notice being composed.
  std::string MailTo;
  std::string MailCC;
  std::string MailFrom;
  std::string MailSubject;
  std::string MailBody;
};

}  // namespace config
