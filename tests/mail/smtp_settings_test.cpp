// The delivery settings as the sender reads them from the settings file.
#include "mail/smtp_settings.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "support/temp_dir.h"
#include "util/clock.h"

namespace mail {
namespace {

// Writes a [MailOptions] section to a settings file in a temporary folder, loads it with TConfig
// and converts the result with SmtpSettings::From. A check thus covers the whole way from the text
// of a key to the setting the sender uses. Keys left out show the defaults, and unreadable values
// show the fallback and the entry in the error log.
config::TMail mailFromFile(const std::string& mailOptions, std::string* errorLog = nullptr) {
  testing_support::TempDir home;
  home.write("Data/Plenara.Ini", "[MailOptions]\r\n" + mailOptions);
  const util::FixedClock clock(*util::DateTime::parseIso("2024-03-15 10:30"));
  config::TConfig config(home.path(), clock, util::LocaleSettings::englishUnitedStates());
  config.LoadSettings();
  // `home` is local to this function, so the log has to be read out before the return.
  if (errorLog) *errorLog = home.read("Data/PlenaraErrors.log");
  return config.Mail;
}

SmtpSettings fromFile(const std::string& mailOptions, std::string* errorLog = nullptr) {
  return SmtpSettings::From(mailFromFile(mailOptions, errorLog));
}

TEST(SmtpSettings, SecurityCertificatesAndLimitsComeFromTheSettingsFile) {
  const SmtpSettings defaults = fromFile("");
  EXPECT_EQ(defaults.security, config::SmtpSecurity::kNone);
  EXPECT_TRUE(defaults.verifyCertificate);
  EXPECT_EQ(defaults.caFile, "");
  EXPECT_EQ(defaults.maxRecipients, 100);
  // Checked on TMail, before the conversion to SmtpSettings.
  EXPECT_FALSE(mailFromFile("").AllowOutsideRecipients);
  EXPECT_TRUE(mailFromFile("AllowOutsideRecipients=1\r\n").AllowOutsideRecipients);

  const SmtpSettings set = fromFile(
      "HostAddress=smtp.example.org\r\nSMTPPort=465\r\nSMTPSecurity="
      "ssl\r\nSMTPVerifyCertificate=0\r\n"
      "SMTPCAFile=/etc/quorval/mail-ca.pem\r\nMaxRecipients=250\r\n");
  EXPECT_EQ(set.host, "smtp.example.org");
  EXPECT_EQ(set.port, 465);
  EXPECT_EQ(set.security, config::SmtpSecurity::kSsl);
  EXPECT_FALSE(set.verifyCertificate);
  EXPECT_EQ(set.caFile, "/etc/quorval/mail-ca.pem");
  EXPECT_EQ(set.maxRecipients, 250);
  // Upper case here and lower-case "ssl" above: the case of the value makes no difference.
  EXPECT_EQ(fromFile("SMTPSecurity=STARTTLS\r\n").security, config::SmtpSecurity::kStartTls);

  std::string log;
  // One T is missing, and 0 is no usable limit. The first falls back to STARTTLS, not to the
  // default kNone of an absent key; the second falls back to the default of 100.
  const SmtpSettings misspelt = fromFile("SMTPSecurity=STARTLS\r\nMaxRecipients=0\r\n", &log);
  EXPECT_EQ(misspelt.security, config::SmtpSecurity::kStartTls) << "never the clear for a value it cannot read";
  EXPECT_EQ(misspelt.maxRecipients, 100);
  EXPECT_NE(log.find("'STARTLS' is not None, STARTTLS or SSL for key SMTPSecurity"), std::string::npos) << log;
}

}  // namespace
}  // namespace mail
