// TConfig: reading the main settings file and the templates, and writing them back.
#include "config/config.h"

#include <cstdint>
#include <optional>

#include "config/ini_file.h"
#include "config/key_reader.h"
#include "config/locale_section.h"
#include "config/stored_secret.h"
#include "util/ascii.h"
#include "util/files.h"

namespace config {

namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kWebOptions = "WebOptions";
constexpr std::string_view kScheduler = "Scheduler";
constexpr std::string_view kMailOptions = "MailOptions";
constexpr std::string_view kMailPasswordSection = "EMailPassword";
constexpr std::string_view kMailPasswordKey = "HostAddress";
constexpr std::string_view kDefaults = "Defaults";
constexpr std::string_view kDatabase = "Database";

// Day numbers of 0001-01-01 and 9999-12-31: the dates a day number may stand for.
constexpr int kFirstDayNumber = -693593;
constexpr int kLastDayNumber = 2958465;

// A value that names no mode is logged and taken as STARTTLS: a misspelt
// setting must not send the mail password in the clear.
SmtpSecurity readSmtpSecurity(const IniFile& ini, const TConfig& config) {
  const std::string value = ini.readString(kMailOptions, "SMTPSecurity", "None");
  for (const auto& [name, security] :
       {std::pair{"none", SmtpSecurity::kNone}, std::pair{"starttls", SmtpSecurity::kStartTls},
        std::pair{"ssl", SmtpSecurity::kSsl}}) {
    if (util::equalsNoCase(value, name)) return security;
  }
  config.AppendErrorLog("'" + value +
                        "' is not None, STARTTLS or SSL for key SMTPSecurity "
                        "in section [MailOptions] of " +
                        ini.path().string() + "; STARTTLS is used");
  return SmtpSecurity::kStartTls;
}

void defaultWhenEmpty(std::string& term, std::string_view word) {
  if (term.empty()) term = word;
}

}  // namespace

void TConfig::ReadOptions() {
  const util::DateTime stamp = util::fileModifiedTime(MainIniFile).value_or(clock_.now());
  if (LoadedStamp >= stamp) return;
  std::optional<IniFile> ini;
  try {
    ini.emplace(MainIniFile);
  } catch (const std::exception& failure) {
    // Unreadable: keep what we hold and try again at the next re-read.
    AppendErrorLog(failure.what());
    return;
  }
  LoadedStamp = stamp;
  TimeFormat = "h:nn AMPM";
  readOptionsFrom(*ini);
  readTemplates();
  defaultWhenEmpty(ResourceTerm, "Resource");
  defaultWhenEmpty(TopicTerm, "Topic");
  defaultWhenEmpty(NotesTerm, "Notes");
  defaultWhenEmpty(ContactTerm, "Contact");
  defaultWhenEmpty(ExtensionTerm, "Extension");
  defaultWhenEmpty(EquipmentTerm, "Equipment");
  defaultWhenEmpty(CateringTerm, "Catering");
  if (UseTwentyFourHourClock) TimeFormat = "h:nn";
}

void TConfig::readOptionsFrom(const IniFile& ini) {
  // The locale first: times and decimals below are read in its forms.
  locale = readLocaleSection(ini, processLocale_);
  locale.shortDateFormat = numericMonthDateFormat(locale.shortDateFormat);
  UseTwentyFourHourClock = locale.twentyFourHourClock;
  databaseUrlSetting_ = ini.readString(kDatabase, "Url", "");

  const KeyReader read(ini, *this);
  Contact = read.boolean(kOptions, "Contact", false);
  AllowDoubleBooking = read.boolean(kOptions, "AllowDoubleBooking", false);
  AllowPastBooking = read.boolean(kOptions, "AllowPastBooking", true);
  HideEquipment = read.boolean(kOptions, "HideEquipment", false);
  RestrictViewing = read.boolean(kOptions, "RestrictViewing", false);
  RestrictResourceViewing = read.boolean(kOptions, "RestrictResourceViewing", false);
  SuperuserDataAccess = read.boolean(kOptions, "SuperuserDataAccess", false);
  RequireBookingApproval = read.boolean(kOptions, "RequireBookingApproval", false);
  AllowSuperuserEdits = read.boolean(kOptions, "AllowSuperuserEdits", false);
  AllowUserEdits = read.boolean(kOptions, "AllowUserEdits", true);
  AllowUserDeletes = read.boolean(kOptions, "AllowUserDeletes", true);
  LimitRAAG = read.boolean(kOptions, "LimitRAAG", false);
  ShowTopicHighlight = read.boolean(kOptions, "ShowTopicHighlight", true);
  SidebarPosition = read.integer(kOptions, "SidebarPosition", 0);
  BookingShape = read.integer(kOptions, "BookingShape", 0);
  MinColWidth = read.integer(kOptions, "MinColWidth", 40);
  MinRowHeight = read.integer(kOptions, "MinRowHeight", 30);
  ScheduleColor = read.integer(kOptions, "ScheduleColor", 16777215);
  DefaultBookingColor = read.integer(kOptions, "DefaultBookingColor", 16777215);
  UnavailableColor = read.integer(kOptions, "UnavailableColor", 8421504);
  HintDuration = read.integer(kOptions, "HintDuration", 2500);
  AllowBookingXMonthsInAdvance = read.integer(kOptions, "AllowBookingXMonthsInAdvance", 0);
  AutoRefresh = read.boolean(kOptions, "AutoRefresh", false);
  RefreshRate = read.integer(kOptions, "RefreshRate", 30);
  DefaultEndDate = read.boolean(kOptions, "DefaultEndDate", true);
  EndDate = DefaultEndDate ? kBuiltInRecurEndDate : read.dayNumber(kOptions, "EndDate", kBuiltInRecurEndDate);
  CateringEmail = read.text(kOptions, "CateringEmail");
  ResourceTerm = read.text(kOptions, "ResourceTerm");
  TopicTerm = read.text(kOptions, "TopicTerm");
  NotesTerm = read.text(kOptions, "NotesTerm");
  ContactTerm = read.text(kOptions, "ContactTerm");
  ExtensionTerm = read.text(kOptions, "ExtensionTerm");
  EquipmentTerm = read.text(kOptions, "EquipmentTerm");
  CateringTerm = read.text(kOptions, "CateringTerm");
  StartUpBulletin = read.boolean(kOptions, "StartUpBulletin", false);
  BulletinUserDisable = read.boolean(kOptions, "BulletinUserDisable", true);
  EnableBlocks = read.boolean(kOptions, "EnableBlocks", false);
  BlocksMustContainSameType = read.boolean(kOptions, "BlocksMustContainSameType", false);
  BlockBookedIfResourceBooked = read.boolean(kOptions, "BlockBookedIfResourceBooked", false);
  // Without blanks at its ends, as a typed password is checked; and never empty, as an empty
  // password never logs in: either would lock the Administrator out.
  DefaultAdminPassword = util::trimBlanks(read.text(kOptions, "DefaultAdminPassword", "tulip"));
  if (DefaultAdminPassword.empty()) DefaultAdminPassword = "tulip";
  // Up to the longest password taken (128 characters).
  MinPasswordLength = read.integer(kOptions, "MinPasswordLength", 8, 1, 128);

  TopicPulldown = read.boolean(kWebOptions, "TopicPulldown", true);
  ContactPulldown = read.boolean(kWebOptions, "ContactPulldown", true);

  StartTime = read.time(kScheduler, "StartTime", util::Time::fromHms(7, 0));
  EndTime = read.time(kScheduler, "EndTime", util::Time::fromHms(23, 30));
  // A slot of no minutes would never advance through the day.
  Interval = read.integer(kScheduler, "Interval", 30, 1);
  applyDerivedTimes();

  LastRemindTimeStamp = read.dayNumber(kDefaults, "LastRemindTimeStamp", clock_.today().addDays(-1));
  const util::DateTime now = clock_.now();
  const double contactChange = read.decimal(kDefaults, "LastContactChange", now.toDayFraction());
  LastContactChange = contactChange >= kFirstDayNumber && contactChange < kLastDayNumber + 1.0
                          ? util::DateTime::fromDayFraction(contactChange)
                          : now;

  Mail.NotifyAttendees = read.boolean(kMailOptions, "NotifyAttendees", false);
  Mail.AutoNotify = read.boolean(kMailOptions, "AutoNotify", false);
  Mail.UseMAPI = read.boolean(kMailOptions, "UseMAPI", false);
  Mail.SendEMailReminder = read.boolean(kMailOptions, "SendEMailReminder", false);
  Mail.RemindPerson = read.boolean(kMailOptions, "RemindPerson", false);
  Mail.RemindResourceContact = read.boolean(kMailOptions, "RemindResourceContact", false);
  Mail.ReminderDayRange = read.decimal(kMailOptions, "ReminderDayRange", 1);
  Mail.Authentication = read.boolean(kMailOptions, "Authentication", false);
  Mail.HostAddress = read.text(kMailOptions, "HostAddress", "mail");
  Mail.EMailLoginID = read.text(kMailOptions, "EMailLoginID");
  Mail.Domain = read.text(kMailOptions, "Domain");
  Mail.DefaultFromEMailAddress = read.text(kMailOptions, "DefaultFromEMailAddress");
  Mail.SMTPPort = static_cast<std::uint16_t>(read.integer(kMailOptions, "SMTPPort", 25, 0, 65535));
  Mail.SMTPSecurity = readSmtpSecurity(ini, *this);
  Mail.SMTPVerifyCertificate = read.boolean(kMailOptions, "SMTPVerifyCertificate", true);
  Mail.SMTPCAFile = read.text(kMailOptions, "SMTPCAFile");
  Mail.MaxRecipients = read.integer(kMailOptions, "MaxRecipients", 100, 1, 100000);
  Mail.AllowOutsideRecipients = read.boolean(kMailOptions, "AllowOutsideRecipients", false);
  const auto storedPassword = ini.value(kMailPasswordSection, kMailPasswordKey);
  Mail.EMailPassword = storedPassword ? readMailPassword(*storedPassword, ini.decodedFromWindows1252()) : "";
}

void TConfig::SetDayTimes(util::Time start, util::Time end) {
  StartTime = start;
  EndTime = end;
  applyDerivedTimes();
}

void TConfig::applyDerivedTimes() {
  DayStartHour = StartTime.hour() + StartTime.minute() / 60.0;
  DayWrapsMidnight = StartTime > EndTime;
}

void TConfig::readTemplates() {
  // A template file that cannot be read is logged; what we hold stays.
  const auto readFile = [this](std::string_view name) -> std::optional<std::string> {
    const std::filesystem::path path = DataFolder / name;
    try {
      if (!std::filesystem::exists(path)) return std::nullopt;
      return util::ReadTextFile(path);
    } catch (const std::exception& failure) {
      AppendErrorLog(failure.what());
      return std::nullopt;
    }
  };

  const auto readItemScript = [&](std::string_view name, std::vector<std::string>& lines, std::string_view fallback) {
    if (const auto text = readFile(name)) lines = splitLines(*text);
    if (isBlankText(joinLines(lines))) lines = splitLines(fallback);
  };
  readItemScript(kScheduleItemScriptFile, ScheduleItemLines, kDefaultScheduleItemScript);
  readItemScript(kMonthlyScheduleItemScriptFile, MonthlyScheduleItemLines, kDefaultMonthlyScheduleItemScript);

  EMailTemplate* const templates[] = {&RejectionEMailScript, &DeletionEMailScript, &RequestEMailScript,
                                      &ApprovedEMailScript,  &ChangedEMailScript,  &AddedEMailScript,
                                      &CateringEMailScript};
  for (std::size_t i = 0; i < kEMailTemplateDefaults.size(); ++i) {
    const EMailTemplateDefault& defaults = kEMailTemplateDefaults[i];
    EMailTemplate& current = *templates[i];
    if (const auto text = readFile(defaults.fileName)) {
      const EMailTemplate fromFile = splitEMailTemplate(*text);
      if (!splitLines(*text).empty()) current.Subject = fromFile.Subject;
      current.Body = fromFile.Body;
    }
    if (isBlankText(current.Subject)) current.Subject = defaults.subject;
    if (isBlankText(current.Body)) current.Body = defaults.body;
  }
}

std::string TConfig::SaveOptions() {
  std::string firstFailure;
  const auto failed = [this, &firstFailure](const std::exception& failure) {
    AppendErrorLog(failure.what());
    if (firstFailure.empty()) firstFailure = failure.what();
  };
  try {
    IniFile ini(MainIniFile);
    ini.writeString(kMailOptions, "HostAddress", Mail.HostAddress);
    ini.writeBool(kMailOptions, "NotifyAttendees", Mail.NotifyAttendees);
    ini.writeBool(kMailOptions, "AutoNotify", Mail.AutoNotify);
    ini.writeBool(kMailOptions, "Authentication", Mail.Authentication);
    ini.writeBool(kMailOptions, "UseMAPI", Mail.UseMAPI);
    ini.writeString(kMailOptions, "EMailLoginID", Mail.EMailLoginID);
    ini.writeString(kMailPasswordSection, kMailPasswordKey, storeMailPassword(Mail.EMailPassword));
    ini.writeString(kMailOptions, "DefaultFromEMailAddress", Mail.DefaultFromEMailAddress);
    ini.writeString(kMailOptions, "Domain", Mail.Domain);
    ini.writeBool(kMailOptions, "SendEMailReminder", Mail.SendEMailReminder);
    ini.writeBool(kMailOptions, "RemindPerson", Mail.RemindPerson);
    ini.writeBool(kMailOptions, "RemindResourceContact", Mail.RemindResourceContact);
    ini.writeDecimal(kMailOptions, "ReminderDayRange", Mail.ReminderDayRange, locale);
    ini.writeInteger(kMailOptions, "SMTPPort", Mail.SMTPPort);
    ini.writeInteger(kDefaults, "LastRemindTimeStamp", LastRemindTimeStamp.dayNumber());

    ini.writeString(kOptions, "CateringEmail", CateringEmail);
    ini.writeString(kOptions, "ResourceTerm", ResourceTerm);
    ini.writeString(kOptions, "TopicTerm", TopicTerm);
    ini.writeString(kOptions, "NotesTerm", NotesTerm);
    ini.writeString(kOptions, "ContactTerm", ContactTerm);
    ini.writeString(kOptions, "ExtensionTerm", ExtensionTerm);
    ini.writeString(kOptions, "EquipmentTerm", EquipmentTerm);
    ini.writeString(kOptions, "CateringTerm", CateringTerm);
    ini.writeBool(kOptions, "Contact", Contact);
    ini.writeBool(kOptions, "RequireBookingApproval", RequireBookingApproval);
    ini.writeBool(kOptions, "AllowSuperuserEdits", AllowSuperuserEdits);
    ini.writeBool(kOptions, "AllowUserEdits", AllowUserEdits);
    ini.writeBool(kOptions, "AllowUserDeletes", AllowUserDeletes);
    ini.writeBool(kOptions, "RestrictViewing", RestrictViewing);
    ini.writeBool(kOptions, "RestrictResourceViewing", RestrictResourceViewing);
    ini.writeBool(kOptions, "SuperuserDataAccess", SuperuserDataAccess);
    ini.writeBool(kOptions, "AllowDoubleBooking", AllowDoubleBooking);
    ini.writeBool(kOptions, "AllowPastBooking", AllowPastBooking);
    ini.writeBool(kOptions, "HideEquipment", HideEquipment);
    ini.writeBool(kOptions, "LimitRAAG", LimitRAAG);
    ini.writeBool(kOptions, "DefaultEndDate", DefaultEndDate);
    ini.writeBool(kOptions, "StartUpBulletin", StartUpBulletin);
    ini.writeBool(kOptions, "BulletinUserDisable", BulletinUserDisable);
    ini.writeBool(kOptions, "EnableBlocks", EnableBlocks);
    ini.writeBool(kOptions, "BlocksMustContainSameType", BlocksMustContainSameType);
    ini.writeBool(kOptions, "BlockBookedIfResourceBooked", BlockBookedIfResourceBooked);
    ini.writeInteger(kOptions, "EndDate", EndDate.dayNumber());
    ini.writeInteger(kOptions, "MinColWidth", MinColWidth);
    ini.writeInteger(kOptions, "MinRowHeight", MinRowHeight);
    ini.writeInteger(kOptions, "HintDuration", HintDuration);
    ini.writeInteger(kOptions, "AllowBookingXMonthsInAdvance", AllowBookingXMonthsInAdvance);
    ini.writeBool(kOptions, "ShowTopicHighlight", ShowTopicHighlight);
    ini.writeBool(kOptions, "AutoRefresh", AutoRefresh);
    ini.writeInteger(kOptions, "RefreshRate", RefreshRate);
    ini.writeInteger(kOptions, "SidebarPosition", SidebarPosition);
    ini.writeInteger(kOptions, "BookingShape", BookingShape);
    ini.writeInteger(kOptions, "ScheduleColor", ScheduleColor);
    ini.writeInteger(kOptions, "DefaultBookingColor", DefaultBookingColor);
    ini.writeInteger(kOptions, "UnavailableColor", UnavailableColor);
    ini.writeBool(kWebOptions, "TopicPulldown", TopicPulldown);
    ini.writeBool(kWebOptions, "ContactPulldown", ContactPulldown);

    // A template that cannot be written is logged; the settings are still saved.
    const auto saveLines = [this, &failed](std::string_view name, const std::vector<std::string>& lines) {
      try {
        util::WriteTextFile(joinLines(lines), DataFolder / name);
      } catch (const std::exception& failure) {
        failed(failure);
      }
    };
    saveLines(kScheduleItemScriptFile, ScheduleItemLines);
    saveLines(kMonthlyScheduleItemScriptFile, MonthlyScheduleItemLines);

    ini.writeTime(kScheduler, "StartTime", StartTime, locale);
    ini.writeTime(kScheduler, "EndTime", EndTime, locale);
    ini.writeInteger(kScheduler, "Interval", Interval);
    ini.writeDecimal(kDefaults, "LastContactChange", LastContactChange.toDayFraction(), locale);
    ini.updateFile(util::FileAccess::kOwnerOnly);
  } catch (const std::exception& failure) {
    failed(failure);
  }
  return firstFailure;
}

}  // namespace config
