// TMail: the mail settings of a session and the notice being composed.
#pragma once

#include <cstdint>
#include <string>

namespace config {

// Loaded by TConfig from section "MailOptions" of the main settings file; the message
// fields are filled by the notice composer and hold the last notice until the next.
struct TMail {
  bool NotifyAttendees = false;        // notices go to a booking's attendees
  bool AutoNotify = false;
  bool UseMAPI = false;
  bool SendEMailReminder = false;
  bool RemindPerson = false;
  bool RemindResourceContact = false;  // notices go to the resource's contacts
  double ReminderDayRange = 1;         // days
  bool Authentication = false;
  std::string HostAddress = "mail";    // SMTP host
  std::string EMailLoginID;            // SMTP login
  std::string Domain;                  // begins with "@"; forms the sender when no default sender is set
  std::string DefaultFromEMailAddress;
  std::uint16_t SMTPPort = 25;
  // The plain SMTP password (stored scrambled). Never logged or shown.
  std::string EMailPassword;

  // The notice being composed.
  std::string MailTo;
  std::string MailCC;
  std::string MailFrom;
  std::string MailSubject;
  std::string MailBody;
};

}  // namespace config
