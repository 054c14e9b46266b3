// Loading a session's configuration: defaults, derived values, templates, terms,
// re-reads, files left by older installations, and bad input.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/templates.h"
#include "config_fixture.h"
#include "util/files.h"

namespace {

namespace fs = std::filesystem;
using config_testing::ConfigHome;
using config_testing::kNow;

// Loads from a home whose Data folder holds no Plenara.Ini, so the values checked here come from
// the code's own fallbacks. load() builds the object and then runs LoadSettings, and only after
// that second step are the fields in the state a session starts with. A default changed in the
// code has to be changed here as well.
TEST(ConfigLoad, NoSettingsFileGivesEveryDefault) {
  ConfigHome home;
  const auto config = home.load();
  EXPECT_EQ(config->Interval, 30);
  EXPECT_EQ(config->StartTime, util::Time::fromHms(7, 0));
  EXPECT_EQ(config->EndTime, util::Time::fromHms(23, 30));
  EXPECT_DOUBLE_EQ(config->DayStartHour, 7.0);
  EXPECT_FALSE(config->DayWrapsMidnight);
  EXPECT_TRUE(config->DefaultEndDate);
  // Since DefaultEndDate is on, the method answers with the built-in date, 2099-12-31. The EndDate
  // field holds the same day, because no stored date replaced it.
  EXPECT_EQ(config->DefaultRecurEndDate(), util::Date::fromYmd(2099, 12, 31));
  EXPECT_EQ(config->EndDate, config::kBuiltInRecurEndDate);
  EXPECT_TRUE(config->AllowPastBooking);
  EXPECT_TRUE(config->AllowUserEdits);
  EXPECT_FALSE(config->RestrictViewing);
  EXPECT_EQ(config->MinRowHeight, 30);
  EXPECT_EQ(config->UnavailableColor, 8421504);
  EXPECT_EQ(config->RefreshRate, 30);
  EXPECT_EQ(config->DefaultAdminPassword, "tulip");
  // Both stamps come from the fixed clock at 2024-03-15 10:30: the reminder stamp is the day
  // before, 2024-03-14, so a first session still has today's reminders ahead of it, while the
  // contact stamp is the full instant.
  EXPECT_EQ(config->LastRemindTimeStamp, kNow.date().addDays(-1));
  EXPECT_EQ(config->LastContactChange, kNow);
  EXPECT_EQ(config->GridState, "N");
  EXPECT_EQ(config->LastRoom, "");
  EXPECT_EQ(config->ResourceTerm, "Resource");
  EXPECT_EQ(config->CateringTerm, "Catering");
  EXPECT_EQ(config->TimeFormat, "h:nn AMPM");
  EXPECT_EQ(config->Mail.HostAddress, "mail");
  EXPECT_EQ(config->Mail.SMTPPort, 25);
  EXPECT_DOUBLE_EQ(config->Mail.ReminderDayRange, 1.0);
  EXPECT_EQ(config->Mail.EMailPassword, "");
  EXPECT_EQ(config->DatabasePassword, "");
  EXPECT_EQ(config->databaseUrl(), "");
  // The template is held as separate lines, so it is joined again before it is compared with the
  // default, which is one string.
  EXPECT_EQ(config::joinLines(config->ScheduleItemLines), config::kDefaultScheduleItemScript);
  EXPECT_EQ(config->RejectionEMailScript.Subject, "Booking of resource %Resource% on %StartTime% has been rejected. ");
  EXPECT_EQ(config->CateringEMailScript.Body, "\r\nCatering requirements: %Catering%.");
  EXPECT_EQ(config->TrueLiteral, "True");
  EXPECT_EQ(config->FalseLiteral, "False");
  EXPECT_EQ(config->LoadedStamp, kNow);  // a missing file counts as changed now

  EXPECT_EQ(config->DataFolder, home.dir.path() / "Data");
  EXPECT_EQ(config->DatabaseFolder, config->DataFolder);
  EXPECT_EQ(config->ReportsFolder, home.dir.path() / "Data" / "Reports");
  EXPECT_EQ(config->MainIniFile, home.dir.path() / "Data" / "Plenara.Ini");
  EXPECT_EQ(config->DocumentsIniFile, home.dir.path() / "Documents" / "Vantrel" / "Plenara.Ini");
  EXPECT_TRUE(fs::is_directory(config->DocumentsFolder));
  EXPECT_FALSE(fs::exists(config->MainIniFile));  // nothing is created at load
  // A missing settings file is a normal first start, so it must leave no entry in the log.
  EXPECT_EQ(home.errorLog(), "");
}

// Checks two values computed from the stored times. 8:45 AM gives 8 + 45/60 = 8.75 as the start
// hour. 22:00 to 06:00 ends earlier in the day than it starts, so the day wraps past midnight;
// 07:00 to 23:30 does not.
TEST(ConfigLoad, DayStartAndWrapFollowStartAndEnd) {
  struct Case {
    const char* start;
    const char* end;
    double startHour;
    bool wraps;
  };
  const Case cases[] = {
      {"22:00", "06:00", 22.0, true},
      {"8:45 AM", "5:00 PM", 8.75, false},
      {"25:99", "nonsense", 7.0, false},  // wrong forms give the defaults 07:00 and 23:30
  };
  for (const auto& c : cases) {
    // A new home for each row keeps one row's settings file from reaching the next.
    ConfigHome home;
    home.writeData("Plenara.Ini", std::string("[Scheduler]\r\nStartTime=") + c.start + "\r\nEndTime=" + c.end + "\r\n");
    const auto config = home.load();
    EXPECT_DOUBLE_EQ(config->DayStartHour, c.startHour) << c.start;
    EXPECT_EQ(config->DayWrapsMidnight, c.wraps) << c.start;
  }
}

// Each file has a different shape: blank lines only, plain lines, a subject alone, a subject with
// a body, and no bytes at all. In an e-mail template the first line is the subject and the rest is
// the body, and a part that is missing takes its built-in text.
TEST(ConfigLoad, TemplateFiles) {
  ConfigHome home;
  home.writeData("ScheduleItemScript.dt", "  \r\n\t\r\n   \r\n");
  home.writeData("MonthlyScheduleItemScript.dt", "%Topic%\r\n%Notes%\r\n");
  home.writeData("DeletionEMailScript.dt", "Only a subject\r\n");
  home.writeData("AddedEMailScript.dt", "Added %Resource%\r\nLine one\r\nLine two\r\n");
  home.writeData("RequestEMailScript.dt", "");
  const auto config = home.load();
  // Spaces, tabs and line ends alone count as no template, so the default script is used instead
  // of an empty display.
  EXPECT_EQ(config::joinLines(config->ScheduleItemLines), config::kDefaultScheduleItemScript);
  EXPECT_EQ(config->MonthlyScheduleItemLines, (std::vector<std::string>{"%Topic%", "%Notes%"}));
  EXPECT_EQ(config->DeletionEMailScript.Subject, "Only a subject");
  // The defaults table is read by position: entry 1 belongs to the deletion mail and entry 2 to
  // the request mail. Reordering that table means changing these indexes.
  EXPECT_EQ(config->DeletionEMailScript.Body, config::kEMailTemplateDefaults[1].body);
  EXPECT_EQ(config->AddedEMailScript.Subject, "Added %Resource%");
  // The line end between the two body lines is kept, but the one that closes the file is dropped.
  EXPECT_EQ(config->AddedEMailScript.Body, "Line one\r\nLine two");
  EXPECT_EQ(config->RequestEMailScript.Subject, config::kEMailTemplateDefaults[2].subject);
  EXPECT_EQ(config->RequestEMailScript.Body, config::kEMailTemplateDefaults[2].body);
}

// A term that is empty or only spaces falls back to its built-in word, so labels are never blank.
// The byte E9 followed by a plain letter is not valid UTF-8, so the file is taken as Windows-1252
// and the letter is held in memory as the UTF-8 pair C3 A9.
TEST(ConfigLoad, EmptyTermsFallBackToTheirWordsAndWindows1252IsDecoded) {
  ConfigHome home;
  home.writeData("Plenara.Ini", "[Options]\r\nResourceTerm=\r\nTopicTerm=R\xE9union\r\nNotesTerm=   \r\n");
  const auto config = home.load();
  EXPECT_EQ(config->ResourceTerm, "Resource");
  EXPECT_EQ(config->TopicTerm, "R\xC3\xA9union");
  EXPECT_EQ(config->NotesTerm, "Notes");
}

// Three or four M's, which would print a month name, are cut to MM, while one or two M's stay as
// they are. The day and year parts and the separators are left alone, as in "MMMM d, yyyy"
// becoming "MM d, yyyy".
TEST(ConfigLoad, ShortDateFormatAlwaysHasANumericMonth) {
  const std::pair<const char*, const char*> cases[] = {
      {"dd-MMM-yyyy", "dd-MM-yyyy"},
      {"MMMM d, yyyy", "MM d, yyyy"},
      {"d/M/yyyy", "d/M/yyyy"},
      {"dd.MM.yyyy", "dd.MM.yyyy"},
  };
  for (const auto& [stored, shown] : cases) {
    ConfigHome home;
    home.writeData("Plenara.Ini", std::string("[Locale]\r\nShortDateFormat=") + stored + "\r\n");
    EXPECT_EQ(home.load()->locale.shortDateFormat, shown) << stored;
    // The same holds for a process locale that names its months.
    ConfigHome bare;
    // The second route to the same rule: this home has no settings file, so the format comes
    // straight from the locale passed to the constructor.
    util::LocaleSettings process = util::LocaleSettings::englishUnitedStates();
    process.shortDateFormat = stored;
    EXPECT_EQ(bare.load(process)->locale.shortDateFormat, shown) << stored;
  }
}

// Single fields of the process locale are replaced from [Locale], and an unusable one is passed
// over without affecting the others. The 24-hour switch also takes the AMPM part out of
// TimeFormat.
TEST(ConfigLoad, LocaleSectionAndTwentyFourHourClock) {
  ConfigHome home;
  // The mail range depends on the locale section: "2,5" is 2.5 only if the comma is already in
  // force as the decimal separator when [MailOptions] is read.
  home.writeData("Plenara.Ini",
                 "[Locale]\r\nTwentyFourHourClock=1\r\nDecimalSeparator=,\r\nLongTimeFormat=HH:mm:ss\r\n"
                 "DateSeparator=too long\r\n"
                 "[MailOptions]\r\nReminderDayRange=2,5\r\n[Database]\r\nUrl=postgresql:///quorval\r\n");
  auto config = home.load();
  EXPECT_TRUE(config->UseTwentyFourHourClock);
  EXPECT_EQ(config->TimeFormat, "h:nn");
  EXPECT_EQ(config->locale.decimalSeparator, ',');
  EXPECT_EQ(config->locale.dateSeparator, '/');  // unusable value: the process locale's
  EXPECT_DOUBLE_EQ(config->Mail.ReminderDayRange, 2.5);
  EXPECT_EQ(config->databaseUrl(), "postgresql:///quorval");
  // An override set on the object wins over the Url stored in the file.
  config->overrideDatabaseUrl("postgresql://other/db");
  EXPECT_EQ(config->databaseUrl(), "postgresql://other/db");
}

// ReadOptions compares the file's write time with the one from the last read and does nothing when
// they are equal. The stamp decides, not the content, which the three steps below show one at a
// time.
TEST(ConfigLoad, ReadOptionsReadsOnlyWhenTheFileChanged) {
  ConfigHome home;
  const fs::path ini = home.writeData("Plenara.Ini", "[Scheduler]\r\nInterval=15\r\n");
  // The stamp is kept so that it can be put back after the file gets new content.
  const auto written = fs::last_write_time(ini);
  auto config = home.load();
  ASSERT_EQ(config->Interval, 15);

  config->Interval = 99;  // a value only a re-read would overwrite
  config->ReadOptions();
  EXPECT_EQ(config->Interval, 99);

  home.writeData("Plenara.Ini", "[Scheduler]\r\nInterval=20\r\n");
  fs::last_write_time(ini, written);  // new content, same stamp: still not read
  config->ReadOptions();
  EXPECT_EQ(config->Interval, 99);

  // Only the stamp changes here; the 20 was already in the file. Five seconds is a large enough
  // step for file systems that store write times coarsely.
  fs::last_write_time(ini, written + std::chrono::seconds(5));
  config->ReadOptions();
  EXPECT_EQ(config->Interval, 20);
}

// GridState keeps the first character of the stored text, and an empty value gives N. The third
// row starts with a letter of two bytes, C3 89, so cutting after one byte would leave broken
// UTF-8.
TEST(ConfigLoad, DefaultsSection) {
  const std::pair<const char*, const char*> cases[] = {{"Week", "W"}, {"", "N"}, {"\xC3\x89t\xC3\xA9", "\xC3\x89"}};
  for (const auto& [stored, letter] : cases) {
    ConfigHome home;
    home.writeData("Plenara.Ini", std::string("[Defaults]\r\nGridState=") + stored + "\r\nLastRoom=Board Room\r\n");
    const auto config = home.load();
    EXPECT_EQ(config->GridState, letter) << stored;
    EXPECT_EQ(config->LastRoom, "Board Room");
  }
}

// Good and bad values are mixed in the same sections to show that each key is judged alone. A
// RefreshRate of 0 is a readable number and is kept, while port 70000 is a number too but lies
// above 65535, so it falls back to 25.
TEST(ConfigLoad, BadNumbersAreLoggedAndKeepTheirDefaults) {
  ConfigHome home;
  home.writeData("Plenara.Ini",
                 "[Scheduler]\r\nInterval=abc\r\n"
                 "[Options]\r\nMinRowHeight=45\r\nRefreshRate=0\r\nEndDate=soon\r\nDefaultEndDate=0\r\n"
                 "[MailOptions]\r\nSMTPPort=70000\r\nReminderDayRange=x\r\nHostAddress=smtp.example.org\r\n");
  const auto config = home.load();
  EXPECT_EQ(config->Interval, 30);
  EXPECT_EQ(config->MinRowHeight, 45);  // one bad key does not stop the others
  EXPECT_EQ(config->RefreshRate, 0);
  EXPECT_EQ(config->EndDate, config::kBuiltInRecurEndDate);
  // With DefaultEndDate off the stored EndDate would apply, but "soon" cannot be read, so the
  // built-in date remains.
  EXPECT_EQ(config->DefaultRecurEndDate(), config::kBuiltInRecurEndDate);
  EXPECT_EQ(config->Mail.SMTPPort, 25);
  EXPECT_DOUBLE_EQ(config->Mail.ReminderDayRange, 1.0);
  EXPECT_EQ(config->Mail.HostAddress, "smtp.example.org");

  const std::string log = home.errorLog();
  const std::string ini = (home.dir.path() / "Data" / "Plenara.Ini").string();
  // The whole message is matched, including the file's full path and the closing line end, so an
  // operator can find the exact key from the log alone.
  EXPECT_NE(log.find("'abc' is not a valid integer for key Interval in section [Scheduler] of " + ini + "\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("'soon'"), std::string::npos) << log;
  EXPECT_NE(log.find("'70000' is out of range for key SMTPPort"), std::string::npos) << log;
  EXPECT_NE(log.find("'x' is not a valid decimal number for key ReminderDayRange"), std::string::npos) << log;
}

// EndDate is stored as a day number, and 42005 stands for 2015-01-01. With DefaultEndDate off, the
// method returns this date and not the built-in 2099-12-31.
TEST(ConfigLoad, StoredEndDateIsUsedWhenTheDefaultIsOff) {
  ConfigHome home;
  home.writeData("Plenara.Ini", "[Options]\r\nDefaultEndDate=0\r\nEndDate=42005\r\n");
  const auto config = home.load();
  EXPECT_EQ(config->EndDate, util::Date::fromYmd(2015, 1, 1));
  EXPECT_EQ(config->DefaultRecurEndDate(), util::Date::fromYmd(2015, 1, 1));
}

// Files in the program folder move into Data, and old names in Data change to new ones, but a file
// already under the new name is never replaced. The order matters for the bulletin: the program
// folder's copy takes Bulletin.Dt first, so Bulletin.Dat has to stay where it is.
TEST(ConfigLoad, FilesOfOlderInstallationsAreMoved) {
  ConfigHome home;
  home.dir.write("Plenara.Ini", "[Scheduler]\r\nInterval=15\r\n");
  home.dir.write("Bulletin.Dt", "program folder bulletin");
  home.writeData("Bulletin.Dat", "old bulletin");
  home.writeData("Sites.Dat", "old sites");
  home.writeData("Sites.Dt", "current sites");
  // The control byte 07 in the content shows that the file is moved byte for byte and not passed
  // through a text conversion.
  home.writeData("ResBlcks.Dat", "Block\r\n\x07Room\r\n");

  const auto first = home.load();
  EXPECT_EQ(first->Interval, 30);  // the session that moves the file works with the defaults
  EXPECT_FALSE(fs::exists(home.dir / "Plenara.Ini"));
  EXPECT_EQ(home.readData("Plenara.Ini"), "[Scheduler]\r\nInterval=15\r\n");
  EXPECT_EQ(home.readData("Bulletin.Dt"), "program folder bulletin");
  EXPECT_EQ(home.readData("Bulletin.Dat"), "old bulletin");  // the new name was taken by then
  // Both names existed before the load, so neither file is touched.
  EXPECT_EQ(home.readData("Sites.Dat"), "old sites");
  EXPECT_EQ(home.readData("Sites.Dt"), "current sites");
  EXPECT_FALSE(fs::exists(home.dir / "Data" / "ResBlcks.Dat"));
  EXPECT_EQ(home.readData("ResourceBlocks.Dt"), "Block\r\n\x07Room\r\n");

  EXPECT_EQ(home.load()->Interval, 15);  // later sessions read the moved file
}

// The object is built by hand because the fields must be set between construction and
// LoadSettings, which home.load() runs in one go. Values left from before the load must not
// survive it.
TEST(ConfigLoad, SessionStateIsResetAtLoad) {
  ConfigHome home;
  config::TConfig config(home.dir.path(), home.clock, util::LocaleSettings::englishUnitedStates());
  config.AccessLevel = "A";
  config.TrueLiteral = "1";
  config.LoadSettings();
  EXPECT_EQ(config.AccessLevel, "");
  EXPECT_EQ(config.TrueLiteral, "True");
}

// A folder in place of the file exists but cannot be read, which is different from a missing file:
// it is logged, and the session still starts with the defaults.
TEST(ConfigLoad, UnreadableSettingsAreLoggedNotFatal) {
  ConfigHome home;
  fs::create_directories(home.dir / "Data" / "Plenara.Ini");  // a folder where the file should be
  const auto config = home.load();
  EXPECT_EQ(config->Interval, 30);
  EXPECT_NE(home.errorLog().find("could not read " + config->MainIniFile.string()), std::string::npos)
      << home.errorLog();
}

// Two things have to fail here. The folder at the Documents settings path causes a read error, and
// the missing Data folder keeps that error from reaching the log, so the operator message is the
// last way left to report it.
TEST(ConfigLoad, AnErrorLogThatCannotBeWrittenTellsTheOperator) {
  testing_support::TempDir bare;  // a home without a Data folder
  fs::create_directories(bare / "Documents" / "Vantrel" / "Plenara.Ini");
  std::vector<std::string> shown;
  util::setOperatorMessageHook([&](const std::string& text, const std::string& title) { shown.push_back(title + ": " + text); });
  util::FixedClock clock(kNow);
  config::TConfig config(bare.path(), clock, util::LocaleSettings::englishUnitedStates());
  config.LoadSettings();
  // The hook refers to the local list, so it is removed before that list goes away, and before the
  // ASSERT below, which can leave the test early.
  util::setOperatorMessageHook(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "Access Error: Could not access " + (bare / "Data" / "PlenaraErrors.log").string());
}

}  // namespace
