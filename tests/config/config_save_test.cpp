// Writing the configuration back: values, order, kept lines, passwords and failures.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/ini_file.h"
#include "config/stored_secret.h"
#include "config/templates.h"
#include "config_fixture.h"
#include "util/scramble.h"

namespace {

namespace fs = std::filesystem;
using config_testing::ConfigHome;

// Returns only the read, write and execute bits for owner, group and others; the mask removes the
// file type, so a regular private file gives 0600. If stat fails, the test is marked as failed and
// the zeroed struct makes the result 0.
unsigned permissionBits(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

// A locale that differs from the American one wherever stored text could be misread: day before
// month, dots in dates, a comma in decimals and a 24-hour clock. With it 0.5 is written as 0,5.
util::LocaleSettings germanLike() {
  util::LocaleSettings locale = util::LocaleSettings::englishUnitedStates();
  locale.shortDateFormat = "dd.MM.yyyy";
  locale.longTimeFormat = "HH:mm:ss";
  locale.dateSeparator = '.';
  locale.decimalSeparator = ',';
  locale.twentyFourHourClock = true;
  return locale;
}

// Every byte a stored value could trip over.
const std::string kAwkwardPassword = std::string("p=w;d\r\n \t\x01\xFF\xC3\xA4", 14);

// Gives the settings values away from their defaults, such as an Interval of 15 where the default
// is 30, so a key that is not saved or not read back shows up as a difference. Each value set here
// is checked in expectChanged, and the two must be changed together.
void changeEverything(config::TConfig& config) {
  config.Contact = true;
  config.AllowDoubleBooking = true;
  config.AllowPastBooking = false;
  config.HideEquipment = true;
  config.RestrictViewing = true;
  config.RestrictResourceViewing = true;
  config.SuperuserDataAccess = true;
  config.RequireBookingApproval = true;
  config.AllowSuperuserEdits = true;
  config.AllowUserEdits = false;
  config.AllowUserDeletes = false;
  config.LimitRAAG = true;
  config.ShowTopicHighlight = false;
  config.SidebarPosition = 2;
  config.BookingShape = 1;
  config.MinColWidth = 55;
  config.MinRowHeight = 21;
  config.ScheduleColor = 255;
  config.DefaultBookingColor = 65280;
  config.UnavailableColor = 536870911;
  config.HintDuration = 1000;
  config.AllowBookingXMonthsInAdvance = 6;
  config.AutoRefresh = true;
  config.RefreshRate = 90;
  // Turned off so that DefaultRecurEndDate has to return the date set in the next line; with it
  // on, a lost EndDate could go unnoticed there.
  config.DefaultEndDate = false;
  config.EndDate = util::Date::fromYmd(2030, 6, 30);
  config.CateringEmail = "food@example.org";
  config.ResourceTerm = "Room";
  config.TopicTerm = "Subject";
  config.NotesTerm = "Remarks";
  config.ContactTerm = "Host";
  config.ExtensionTerm = "Phone";
  config.EquipmentTerm = "Gear";
  config.CateringTerm = "Food";
  config.StartUpBulletin = true;
  config.BulletinUserDisable = false;
  config.EnableBlocks = true;
  config.BlocksMustContainSameType = true;
  config.BlockBookedIfResourceBooked = true;
  config.TopicPulldown = false;
  config.ContactPulldown = false;
  // A day from 22:00 to 06:15 crosses midnight. DayWrapsMidnight is not set here, because the load
  // after the save has to work it out from these two times.
  config.StartTime = util::Time::fromHms(22, 0);
  config.EndTime = util::Time::fromHms(6, 15);
  config.Interval = 15;
  config.LastRemindTimeStamp = util::Date::fromYmd(2024, 1, 2);
  // The 30 seconds are there on purpose: a stamp stored only to the minute would fail the
  // comparison.
  config.LastContactChange = util::DateTime(util::Date::fromYmd(2024, 2, 3), util::Time::fromHms(13, 45, 30));
  config.Mail.NotifyAttendees = true;
  config.Mail.AutoNotify = true;
  config.Mail.UseMAPI = true;
  config.Mail.SendEMailReminder = true;
  config.Mail.RemindPerson = true;
  config.Mail.RemindResourceContact = true;
  config.Mail.ReminderDayRange = 0.5;
  config.Mail.Authentication = true;
  config.Mail.HostAddress = "smtp.example.org";
  config.Mail.EMailLoginID = "booker";
  config.Mail.Domain = "@example.org";
  config.Mail.DefaultFromEMailAddress = "rooms@example.org";
  config.Mail.SMTPPort = 587;
  // This value holds an equals sign, a semicolon, line ends, bytes outside ASCII and, because its
  // length is given as 14, the zero byte that closes the literal. Written as plain text it would
  // break its line in the file.
  config.Mail.EMailPassword = kAwkwardPassword;
  config.ScheduleItemLines = {"%Topic%", "%Contact%"};
  config.MonthlyScheduleItemLines = {"%Resource%"};
}

// Expects a configuration loaded afresh, not the one that was changed, or it would prove nothing
// about the file. The flags are tested in two groups, those turned on and those turned off, so a
// failure there tells the group but not which flag it was.
void expectChanged(const config::TConfig& c) {
  EXPECT_TRUE(c.Contact && c.AllowDoubleBooking && c.HideEquipment && c.RestrictViewing && c.RestrictResourceViewing &&
              c.SuperuserDataAccess && c.RequireBookingApproval && c.AllowSuperuserEdits && c.LimitRAAG &&
              c.AutoRefresh && c.StartUpBulletin && c.EnableBlocks && c.BlocksMustContainSameType &&
              c.BlockBookedIfResourceBooked);
  EXPECT_FALSE(c.AllowPastBooking || c.AllowUserEdits || c.AllowUserDeletes || c.ShowTopicHighlight ||
               c.DefaultEndDate || c.BulletinUserDisable || c.TopicPulldown || c.ContactPulldown);
  EXPECT_EQ(c.SidebarPosition, 2);
  EXPECT_EQ(c.BookingShape, 1);
  EXPECT_EQ(c.MinColWidth, 55);
  EXPECT_EQ(c.MinRowHeight, 21);
  EXPECT_EQ(c.ScheduleColor, 255);
  EXPECT_EQ(c.DefaultBookingColor, 65280);
  EXPECT_EQ(c.UnavailableColor, 536870911);
  EXPECT_EQ(c.HintDuration, 1000);
  EXPECT_EQ(c.AllowBookingXMonthsInAdvance, 6);
  EXPECT_EQ(c.RefreshRate, 90);
  EXPECT_EQ(c.EndDate, util::Date::fromYmd(2030, 6, 30));
  EXPECT_EQ(c.DefaultRecurEndDate(), util::Date::fromYmd(2030, 6, 30));
  EXPECT_EQ(c.CateringEmail, "food@example.org");
  // The seven terms are joined into one string, so two terms stored under each other's keys would
  // fail as surely as a lost one.
  EXPECT_EQ(c.ResourceTerm + c.TopicTerm + c.NotesTerm + c.ContactTerm + c.ExtensionTerm + c.EquipmentTerm + c.CateringTerm,
            "RoomSubjectRemarksHostPhoneGearFood");
  EXPECT_EQ(c.StartTime, util::Time::fromHms(22, 0));
  EXPECT_EQ(c.EndTime, util::Time::fromHms(6, 15));
  EXPECT_TRUE(c.DayWrapsMidnight);
  EXPECT_EQ(c.Interval, 15);
  EXPECT_EQ(c.LastRemindTimeStamp, util::Date::fromYmd(2024, 1, 2));
  EXPECT_EQ(c.LastContactChange, util::DateTime(util::Date::fromYmd(2024, 2, 3), util::Time::fromHms(13, 45, 30)));
  EXPECT_TRUE(c.Mail.NotifyAttendees && c.Mail.AutoNotify && c.Mail.UseMAPI && c.Mail.SendEMailReminder &&
              c.Mail.RemindPerson && c.Mail.RemindResourceContact && c.Mail.Authentication);
  EXPECT_DOUBLE_EQ(c.Mail.ReminderDayRange, 0.5);
  EXPECT_EQ(c.Mail.HostAddress, "smtp.example.org");
  EXPECT_EQ(c.Mail.EMailLoginID, "booker");
  EXPECT_EQ(c.Mail.Domain, "@example.org");
  EXPECT_EQ(c.Mail.DefaultFromEMailAddress, "rooms@example.org");
  EXPECT_EQ(c.Mail.SMTPPort, 587);
  EXPECT_EQ(c.Mail.EMailPassword, kAwkwardPassword);
  EXPECT_EQ(c.ScheduleItemLines, (std::vector<std::string>{"%Topic%", "%Contact%"}));
  EXPECT_EQ(c.MonthlyScheduleItemLines, (std::vector<std::string>{"%Resource%"}));
}

// Runs the full round trip twice, once for each locale. The same locale must be given to both
// loads, because decimals are read in the locale's form: 0,5 written under the German-like
// settings would not be a valid number under the American ones.
TEST(ConfigSave, WhatIsSavedReadsBackTheSameInEveryLocale) {
  for (const auto& locale : {util::LocaleSettings::englishUnitedStates(), germanLike()}) {
    ConfigHome home;
    auto config = home.load(locale);
    changeEverything(*config);
    config->SaveOptions();
    // The log is checked before the values, so a save that failed is reported as that and not as a
    // long list of wrong settings.
    EXPECT_EQ(home.errorLog(), "");
    expectChanged(*home.load(locale));
  }
}

// The key HostAddress exists in two sections: under [MailOptions] it is the mail server, under
// [EMailPassword] it is the scrambled mail password. The section therefore has to be part of each
// lookup, or one value would overwrite the other.
TEST(ConfigSave, HostAddressIsStoredTwiceAndEachReadsBackToItsOwnSetting) {
  ConfigHome home;
  auto config = home.load();
  config->Mail.HostAddress = "smtp.example.org";
  config->Mail.EMailPassword = "s3cret";
  config->SaveOptions();

  // The file is opened directly as an IniFile to see the stored text, which the loaded
  // configuration would show only after unscrambling.
  const config::IniFile ini(config->MainIniFile);
  EXPECT_EQ(ini.value("MailOptions", "HostAddress"), "smtp.example.org");
  const auto stored = ini.value("EMailPassword", "HostAddress");
  // This has to stop the test when the key is missing, since the next lines read through the
  // optional.
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->find("s3cret"), std::string::npos);  // never in the clear
  // The stored form is the prefix "hex:" followed by the hex digits of the scrambled bytes. Hex
  // keeps bytes such as line ends out of the settings line.
  EXPECT_EQ(*stored, "hex:" + util::hexEncode(util::ScrambleText("s3cret", config::kMailPasswordStartKey)));

  const auto back = home.load();
  EXPECT_EQ(back->Mail.HostAddress, "smtp.example.org");
  EXPECT_EQ(back->Mail.EMailPassword, "s3cret");
}

// Starts without a settings file, so the order of lines is exactly the order in which SaveOptions
// writes its keys. A new setting must be added to the expected list at the place where it is
// written.
TEST(ConfigSave, KeysAreWrittenInTheirFixedOrder) {
  ConfigHome home;
  auto config = home.load();
  // An empty password still writes its key, which is why HostAddress appears under [EMailPassword]
  // in the list.
  config->Mail.EMailPassword.clear();
  config->SaveOptions();
  const std::string text = home.readData("Plenara.Ini");
  std::vector<std::string> names;
  // Cuts each line at its first equals sign. A section header has none, so find returns npos and
  // the whole line is kept, which puts headers and keys into one list.
  for (const auto& line : config::splitLines(text)) names.push_back(line.substr(0, line.find('=')));
  // GridState, LastRoom and DefaultAdminPassword are read at load but are absent here, because
  // SaveOptions does not write them.
  const std::vector<std::string> expected = {
      "[MailOptions]", "HostAddress", "NotifyAttendees", "AutoNotify", "Authentication", "UseMAPI", "EMailLoginID",
      "DefaultFromEMailAddress", "Domain", "SendEMailReminder", "RemindPerson", "RemindResourceContact",
      "ReminderDayRange", "SMTPPort",
      "[EMailPassword]", "HostAddress",
      "[Defaults]", "LastRemindTimeStamp", "LastContactChange",
      "[Options]", "CateringEmail", "ResourceTerm", "TopicTerm", "NotesTerm", "ContactTerm", "ExtensionTerm",
      "EquipmentTerm", "CateringTerm", "Contact", "RequireBookingApproval", "AllowSuperuserEdits", "AllowUserEdits",
      "AllowUserDeletes", "RestrictViewing", "RestrictResourceViewing", "SuperuserDataAccess", "AllowDoubleBooking",
      "AllowPastBooking", "HideEquipment", "LimitRAAG", "DefaultEndDate", "StartUpBulletin", "BulletinUserDisable",
      "EnableBlocks", "BlocksMustContainSameType", "BlockBookedIfResourceBooked", "EndDate", "MinColWidth",
      "MinRowHeight", "HintDuration", "AllowBookingXMonthsInAdvance", "ShowTopicHighlight", "AutoRefresh",
      "RefreshRate", "SidebarPosition", "BookingShape", "ScheduleColor", "DefaultBookingColor", "UnavailableColor",
      "[WebOptions]", "TopicPulldown", "ContactPulldown",
      "[Scheduler]", "StartTime", "EndTime", "Interval"};
  EXPECT_EQ(names, expected);
  // Day 73050 is 2099-12-31, 31045 days after 42005, which is 2015-01-01. The line end in front of
  // the name keeps the search from matching the tail of a longer key such as DefaultEndDate.
  EXPECT_NE(text.find("\r\nEndDate=73050\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nLastRemindTimeStamp=45365\r\n"), std::string::npos);  // 2024-03-14, whole days
  EXPECT_EQ(permissionBits(config->MainIniFile), 0600u);  // it holds the mail password
}

// A save changes its own keys inside the existing file and leaves the other lines as they stand.
// The date format shows the difference between file and memory: the load turns dd-MMM-yyyy into
// dd-MM-yyyy for use, but the stored text keeps its three M's.
TEST(ConfigSave, KeepsUnknownSectionsCommentsAndGarbage) {
  ConfigHome home;
  const std::string before =
      "; hand-written notes\r\n"
      "[Database]\r\nUrl=postgresql:///quorval\r\n"
      "[Locale]\r\nShortDateFormat=dd-MMM-yyyy\r\n"
      "[Options]\r\nDefaultAdminPassword=lily\r\nsome garbage line\r\nContact=1\r\n"
      "[Custom]\r\nKept=yes\r\n";
  home.writeData("Plenara.Ini", before);
  auto config = home.load();
  EXPECT_EQ(config->DefaultAdminPassword, "lily");
  config->SaveOptions();
  const std::string after = home.readData("Plenara.Ini");
  // The pieces are searched for one by one because the save adds keys between them. Where a header
  // and its key are given together, the match also proves that the key is still in its own
  // section.
  for (const char* kept : {"; hand-written notes\r\n", "[Database]\r\nUrl=postgresql:///quorval\r\n",
                           "[Locale]\r\nShortDateFormat=dd-MMM-yyyy\r\n", "some garbage line\r\n",
                           "[Custom]\r\nKept=yes\r\n", "DefaultAdminPassword=lily\r\n"}) {
    EXPECT_NE(after.find(kept), std::string::npos) << kept;
  }
  const config::IniFile ini(config->MainIniFile);
  EXPECT_EQ(ini.value("Options", "Contact"), "1");
  EXPECT_EQ(home.load()->databaseUrl(), "postgresql:///quorval");
}

// A password changed in memory stays there. One that was put into the file by hand is read and
// kept, but a save does not add the key.
TEST(ConfigSave, DefaultAdminPasswordIsNeverWritten) {
  ConfigHome home;
  auto config = home.load();
  config->DefaultAdminPassword = "changed";
  config->SaveOptions();
  EXPECT_EQ(home.readData("Plenara.Ini").find("DefaultAdminPassword"), std::string::npos);
}

// Takes two failures in turn: first a template that cannot be written, then the settings file
// itself. In both cases SaveOptions returns text naming the file, so the caller learns of the
// failure as well as the log.
TEST(ConfigSave, AFailedSaveIsLoggedAndLosesNothing) {
  ConfigHome home;
  home.writeData("Plenara.Ini", "[Scheduler]\r\nInterval=15\r\n");
  auto config = home.load();
  // A template that cannot be written is logged and the settings are still saved.
  fs::create_directories(home.dir / "Data" / "ScheduleItemScript.dt" / "in the way");
  config->Interval = 20;
  EXPECT_NE(config->SaveOptions().find("ScheduleItemScript.dt"), std::string::npos);
  EXPECT_NE(home.errorLog().find("could not write " + (config->DataFolder / "ScheduleItemScript.dt").string()),
            std::string::npos)
      << home.errorLog();
  // The new Interval reached the file although the template before it failed, so one failure does
  // not end the save.
  EXPECT_EQ(home.load()->Interval, 20);
  EXPECT_NE(home.readData("MonthlyScheduleItemScript.dt"), "");

  // A settings file that cannot be replaced is logged; the stored one stays whole.
  fs::remove(config->MainIniFile);
  // The regular file has to be removed first, because a folder cannot be created where a file
  // stands. The inner folder keeps the outer one from being empty, so it cannot simply be removed
  // or replaced.
  fs::create_directories(config->MainIniFile / "in the way");
  EXPECT_NE(config->SaveOptions().find(config->MainIniFile.string()), std::string::npos);
  // The message says "read" although this is a save: the existing file is read first so that its
  // other lines can be kept, and a failure there ends the attempt before anything is written.
  EXPECT_NE(home.errorLog().find("could not read " + config->MainIniFile.string()), std::string::npos)
      << home.errorLog();
  EXPECT_TRUE(fs::is_directory(config->MainIniFile / "in the way"));
}

// The database password is kept apart from the main settings, in the Plenara.Ini under Documents,
// and is written by its own method and not by SaveOptions here. It is read back by the ordinary
// load.
TEST(ConfigDatabasePassword, RoundTripsScrambledInAnOwnerOnlyFile) {
  ConfigHome home;
  auto config = home.load();
  config->DatabasePassword = kAwkwardPassword;
  config->WriteDatabasePassword();
  EXPECT_EQ(permissionBits(config->DocumentsIniFile), 0600u);
  const std::string stored = home.dir.read("Documents/Vantrel/Plenara.Ini");
  EXPECT_EQ(stored.find("p=w;d"), std::string::npos);
  // Searching backwards from position 0 tests whether the text starts with these lines. They come
  // first because this write created the file.
  EXPECT_EQ(stored.rfind("[Options]\r\nDBPassword=hex:", 0), 0u) << stored;
  EXPECT_EQ(home.load()->DatabasePassword, kAwkwardPassword);
}

// A value without the "hex:" prefix is taken as the shifted bytes themselves, so a password stored
// in the old form still works without being entered again.
TEST(ConfigDatabasePassword, ReadsARawValueFromAnOlderFile) {
  ConfigHome home;
  // The byte-shifted password written as it stands into a Windows-1252 file.
  home.dir.write("Documents/Vantrel/Plenara.Ini",
                 "[Options]\r\nDBPassword=" + util::ShiftBytes("secret", config::kDatabasePasswordShift) + "\r\n");
  EXPECT_EQ(home.load()->DatabasePassword, "secret");
}

TEST(ConfigDatabasePassword, WriteFailureIsLogged) {
  ConfigHome home;
  auto config = home.load();
  // The folder is put in the way only after the load, so the logged error can come only from the
  // write.
  fs::create_directories(config->DocumentsIniFile / "in the way");
  config->WriteDatabasePassword();
  EXPECT_NE(home.errorLog().find("could not read " + config->DocumentsIniFile.string()), std::string::npos)
      << home.errorLog();
}

}  // namespace
